// How a window's frames reach the screen: through SDL's renderer where a GPU draws, else through
// the window surface, into which the picture is scaled on the processor. Without a GPU a renderer
// would load a software OpenGL (tens of megabytes of Mesa and LLVM) to do the same work.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "platform/picture_placement.h"
#include "platform/window_system.h"

namespace mv::platform {

enum class PresentPath : uint8_t {
  Undecided,  // a GPU may be there: the first window's renderer tells
  Renderer,   // SDL's renderer scales and shows the picture
  Surface,    // the window surface; the picture is scaled on the processor
};

// The path a video session starts with. `forced` is MORVEL_PRESENT's value: "surface" or
// "renderer" choose that path; anything else leaves the choice to the machine, where the surface
// is taken at once when no GPU device exists that a renderer could draw with.
PresentPath first_present_path(std::string_view forced, bool gpu_device_present);

// Whether the machine has a device a GPU driver draws through (a DRM render node, NVIDIA's
// device), without loading any OpenGL.
bool gpu_device_present();

// Whether an OpenGL renderer string names one of the software rasterisers.
bool is_software_gl(std::string_view gl_renderer);

// Whether `renderer` draws on a GPU: accelerated, and for OpenGL not a software rasteriser.
// An OpenGL renderer's context must be current (it is after SDL_CreateRenderer).
bool renderer_is_hardware(SDL_Renderer* renderer);

// Paints `frame` (null: none) into `target` where `placement` puts it, black around it; a
// whole-number factor of `placement` scales by nearest neighbour, any other bilinearly. False
// with SDL's error.
bool paint_frame(SDL_Surface& target, const FrameView* frame, const PicturePlacement& placement);

}  // namespace mv::platform
