/*
 * Puts frames on the screen, either through an SDL renderer and a texture or by scaling into the
 * window surface on the processor. If the path is still undecided, the first window attached
 * settles it, and `on_surface` then tells the drawing code which way a window goes. A frame passes
 * its checks in present, is stored by upload, drawn by draw and shown by show_drawn. Because the
 * frame is stored, a repaint or a read-back can draw it again without the caller. The strip is a
 * second picture, blended over the top left corner in full screen.
 */
#include "platform/sdl/sdl_present.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/sdl_windows.h"

namespace mv::platform {

namespace {

// Lets a unique_ptr own a surface, so early returns free it too.
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be; hence the unsigned cast.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// The parts of the surface outside `picture` (already inside it), painted black.
void fill_bars(SDL_Surface& target, const SDL_Rect& picture) {
  const Uint32 black = SDL_MapRGB(target.format, 0, 0, 0);
  // The upper and lower bars span the full width and the side bars just the picture's rows, so
  // nothing is filled twice. A 640x480 picture at (80, 0) in an 800x480 target gives two side bars
  // of 80x480 and two empty ones, which the loop skips.
  const SDL_Rect bars[] = {
      {0, 0, target.w, picture.y},
      {0, picture.y + picture.h, target.w, target.h - picture.y - picture.h},
      {0, picture.y, picture.x, picture.h},
      {picture.x + picture.w, picture.y, target.w - picture.x - picture.w, picture.h},
  };
  for (const SDL_Rect& r : bars) {
    if (r.w > 0 && r.h > 0) {
      SDL_FillRect(&target, &r, black);
    }
  }
}

// Scales all of `source` onto `to` (inside the target): nearest at whole factors, else
// bilinear where SDL can (32-bit pixels, at least two source pixels across and down).
bool stretch(SDL_Surface& source, const SDL_Rect* from, SDL_Surface& target, SDL_Rect to,
             bool nearest) {
  const int w = from != nullptr ? from->w : source.w;
  const int h = from != nullptr ? from->h : source.h;
  // Equal sizes need no scaling. SDL_BlitSurface writes the clipped rectangle back through its
  // last argument, so it is given a copy.
  if (w == to.w && h == to.h) {
    SDL_Rect at = to;
    return SDL_BlitSurface(&source, from, &target, &at) == 0;
  }
  if (!nearest && source.format->BytesPerPixel == 4 && w >= 2 && h >= 2) {
    return SDL_SoftStretchLinear(&source, from, &target, &to) == 0;
  }
  // Also taken by sources one pixel wide or high and by other pixel sizes. SDL_SoftStretch wants
  // both surfaces in the same format, which paint_frame sees to beforehand.
  return SDL_SoftStretch(&source, from, &target, &to) == 0;
}

}  // namespace

// A forced path wins over the device check, and its case does not matter. A device that was found
// gives just Undecided, since its presence does not prove that OpenGL will draw on it.
PresentPath first_present_path(std::string_view forced, bool gpu_device) {
  const std::string asked = lower(forced);
  if (asked == "surface") {
    return PresentPath::Surface;
  }
  if (asked == "renderer") {
    return PresentPath::Renderer;
  }
  return gpu_device ? PresentPath::Undecided : PresentPath::Surface;
}

bool gpu_device_present() {
#if defined(__linux__)
  std::error_code ec;
  // With an error code, opening a missing /dev/dri gives an empty range instead of throwing, and
  // the check goes on to the NVIDIA device.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().starts_with("renderD")) {
      return true;
    }
  }
  return std::filesystem::exists("/dev/nvidiactl", ec);
#else
  return true;  // no cheap sign elsewhere: the renderer tells
#endif
}

// Searches for a part of the string, because drivers add details around the name: "llvmpipe (256
// bits)" counts as software.
bool is_software_gl(std::string_view gl_renderer) {
  const std::string name = lower(gl_renderer);
  for (const char* rasteriser :
       {"llvmpipe", "softpipe", "swrast", "software rasterizer", "basic render driver"}) {
    if (name.find(rasteriser) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// A null renderer counts as not hardware, so the result of a failed SDL_CreateRenderer can be
// passed straight in.
bool renderer_is_hardware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 ||
      (info.flags & SDL_RENDERER_ACCELERATED) == 0) {
    return false;
  }
  const std::string name = info.name != nullptr ? info.name : "";
  // SDL flags its OpenGL renderers as accelerated even when a software rasteriser does the work,
  // so for these the driver's own string has to decide.
  if (!name.starts_with("opengl")) {
    return true;  // Direct3D, Metal: a system driver that draws on the GPU
  }
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  // Looked up at run time, so this code needs no link to an OpenGL library. If the function or its
  // string is missing, the renderer counts as software.
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* gl = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  return gl != nullptr && !is_software_gl(reinterpret_cast<const char*>(gl));
}

bool paint_frame(SDL_Surface& target, const FrameView* frame, const PicturePlacement& p) {
  // Having nothing to show is not an error: the whole target turns black and the result tells
  // whether that fill worked.
  if (frame == nullptr || p.width <= 0 || p.height <= 0) {
    return SDL_FillRect(&target, nullptr, SDL_MapRGB(target.format, 0, 0, 0)) == 0;
  }
  // XRGB8888 is the bytes blue, green, red, unused on little-endian machines.
  SurfacePtr source(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(frame->pixels), frame->width, frame->height, 32, frame->stride,
      SDL_PIXELFORMAT_RGB888));
  // Up to here the source merely borrows the frame's pixels. A target of another format needs a
  // converted copy, as the software stretch works between equal formats.
  if (source != nullptr && source->format->format != target.format->format) {
    source.reset(SDL_ConvertSurface(source.get(), target.format, 0));
  }
  if (source == nullptr) {
    return false;
  }
  // With blending off, the equal-size blit replaces the target's pixels instead of mixing with
  // them.
  SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
  SDL_Rect to{p.x, p.y, p.width, p.height};
  SDL_Rect from{0, 0, frame->width, frame->height};
  // Example: a 640 pixel wide frame at scale 2 and x 0 is 1280 wide. In a target 1001 wide, from.w
  // is ceil(1001 / 2) = 501 and to.w is min(1001, 1002) = 1001. Rounding up keeps the column that
  // is partly visible, and the minimum keeps the result inside the target.
  if (p.x + p.width > target.w || p.y + p.height > target.h) {
    // A window smaller than the picture shows its top-left part: the source pixels that fit.
    from.w = std::min(frame->width, static_cast<int>(std::ceil((target.w - p.x) / p.scale)));
    from.h = std::min(frame->height, static_cast<int>(std::ceil((target.h - p.y) / p.scale)));
    to.w = std::min(target.w - p.x, static_cast<int>(std::lround(from.w * p.scale)));
    to.h = std::min(target.h - p.y, static_cast<int>(std::lround(from.h * p.scale)));
  }
  // A picture that starts at or beyond the target's right or lower edge has no visible part, so
  // the target is simply black.
  if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) {
    return SDL_FillRect(&target, nullptr, SDL_MapRGB(target.format, 0, 0, 0)) == 0;
  }
  // Uses the cut rectangle, since fill_bars expects a picture that lies inside the target.
  fill_bars(target, to);
  return stretch(*source, &from, target, to, p.integer_scale);
}

// ---- the windows' presentation ---------------------------------------------------------------

bool SdlWindows::attach_presenter(Window& w, std::string& error) {
  // An undecided path tries a renderer and keeps it if it draws on a GPU; otherwise the renderer
  // is destroyed and the surface is taken. The answer stays in path_, so later windows skip the
  // test.
  if (path_ != PresentPath::Surface) {
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
    if (path_ == PresentPath::Undecided) {
      path_ = renderer_is_hardware(w.renderer) ? PresentPath::Renderer : PresentPath::Surface;
      if (path_ == PresentPath::Surface && w.renderer != nullptr) {
        SDL_DestroyRenderer(w.renderer);
        w.renderer = nullptr;
      }
    }
  }
  // A failure here does not change path_: the next window tries its own surface again before it
  // falls back to a renderer.
  if (path_ == PresentPath::Surface && attach_surface(w)) {
    return true;
  }
  // Also where the video driver has no window surfaces of its own (SDL 2's Wayland).
  if (w.renderer == nullptr) {
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
  }
  if (w.renderer == nullptr) {
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (w.renderer == nullptr) {
    error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
    return false;
  }
  return true;
}

// Textures go before the renderer that made them, because SDL_DestroyRenderer frees its textures
// and their pointers would dangle. A frame kept in memory for the surface path survives, as
// has_frame is cleared only along with a renderer.
void SdlWindows::release_renderer(Window& w) {
  if (w.texture != nullptr) {
    SDL_DestroyTexture(w.texture);
    w.texture = nullptr;
  }
  if (w.strip != nullptr) {
    SDL_DestroyTexture(w.strip);  // made again from its pixels when next drawn
    w.strip = nullptr;
    w.strip_changed = true;
  }
  if (w.renderer != nullptr) {
    SDL_DestroyRenderer(w.renderer);
    w.renderer = nullptr;
    w.has_frame = false;  // it was in the texture
  }
}

// The renderer has to go first: SDL does not allow a window surface and a renderer on the same
// window.
bool SdlWindows::attach_surface(Window& w) {
  release_renderer(w);
  w.on_surface = SDL_GetWindowSurface(w.window) != nullptr;
  return w.on_surface;
}

void SdlWindows::drawable_size(const Window& w, int& width, int& height) const {
  if (w.on_surface) {
    // Not the surface's size: that would make a new surface, here also inside the hit test.
    SDL_GetWindowSizeInPixels(w.window, &width, &height);
    return;
  }
  // The size in points stands in if the output size cannot be read. On a high-DPI display the two
  // differ: 800x600 points may be 1600x1200 pixels.
  SDL_GetWindowSize(w.window, &width, &height);
  int dw = 0, dh = 0;
  if (SDL_GetRendererOutputSize(w.renderer, &dw, &dh) == 0) {
    width = dw;
    height = dh;
  }
}

// Draws but does not show; callers follow with show_drawn. read_back depends on this split to draw
// without changing what is on screen.
void SdlWindows::draw(Window& w) {
  const bool strip = w.full_screen && !w.strip_pixels.empty();
  if (w.on_surface) {
    // Asked for at each draw, because a resize makes the earlier surface invalid.
    if (SDL_Surface* s = SDL_GetWindowSurface(w.window)) {
      paint_frame(*s, w.has_frame ? &w.kept_view : nullptr, placement_of(w));
      if (strip) {
        paint_strip(*s, w);
      }
    }
    return;
  }
  // The clear paints the bars too, and it is needed each time because the back buffer's content is
  // undefined after a present.
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  if (w.has_frame) {
    PicturePlacement p = placement_of(w);
    // Set at each draw, because resizing the window can change the factor from whole to broken
    // while the texture stays the same.
    SDL_SetTextureScaleMode(w.texture,
                            p.integer_scale ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_Rect dst{p.x, p.y, p.width, p.height};
    SDL_RenderCopy(w.renderer, w.texture, nullptr, &dst);
  }
  // Drawn last so that it lies over the picture. If its texture cannot be made, the picture is
  // still shown.
  if (strip && strip_texture(w)) {
    SDL_Rect at{0, 0, w.strip_width, w.strip_height};
    SDL_RenderCopy(w.renderer, w.strip, nullptr, &at);
  }
}

void SdlWindows::paint_strip(SDL_Surface& target, Window& w) {
  // ARGB8888 is the bytes blue, green, red, alpha on little-endian machines.
  SurfacePtr strip(SDL_CreateRGBSurfaceWithFormatFrom(w.strip_pixels.data(), w.strip_width,
                                                      w.strip_height, 32, w.strip_width * 4,
                                                      SDL_PIXELFORMAT_ARGB8888));
  if (strip != nullptr) {
    // Blending lets the picture show through where the strip is transparent. The strip is drawn at
    // its own size, not scaled with the picture.
    SDL_SetSurfaceBlendMode(strip.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect at{0, 0, w.strip_width, w.strip_height};
    SDL_BlitSurface(strip.get(), nullptr, &target, &at);
  }
}

bool SdlWindows::strip_texture(Window& w) {
  if (w.strip != nullptr && !w.strip_changed) {
    return true;
  }
  if (w.strip == nullptr) {
    w.strip = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888,
                                SDL_TEXTUREACCESS_STREAMING, w.strip_width, w.strip_height);
    if (w.strip == nullptr) {
      return false;
    }
    SDL_SetTextureBlendMode(w.strip, SDL_BLENDMODE_BLEND);
  }
  // A failed update leaves the strip marked as changed, so the next draw tries again.
  w.strip_changed = SDL_UpdateTexture(w.strip, nullptr, w.strip_pixels.data(),
                                      w.strip_width * 4) != 0;
  return !w.strip_changed;
}

void SdlWindows::show_strip(WindowId window, const FrameView* strip) {
  Window* w = find(window);
  if (w == nullptr) {
    return;
  }
  // A null or malformed strip counts as none, which removes the one shown before.
  const bool usable = strip != nullptr && strip->pixels != nullptr && strip->width > 0 &&
                      strip->height > 0 && strip->width <= kMaxFrameSide &&
                      strip->height <= kMaxFrameSide && strip->stride >= strip->width * 4;
  // A texture cannot change its size, so it is dropped here and strip_texture makes a new one. A
  // strip of the same size keeps its texture and just sends new pixels.
  if (w->strip != nullptr && (!usable || w->strip_width != strip->width ||
                              w->strip_height != strip->height)) {
    SDL_DestroyTexture(w->strip);
    w->strip = nullptr;
  }
  w->strip_pixels.clear();
  if (usable) {
    copy_packed(*strip, w->strip_pixels);
    w->strip_width = strip->width;
    w->strip_height = strip->height;
    w->strip_changed = true;
  }
  // In a window the pixels are merely kept; enter_full_screen draws them later.
  if (w->full_screen) {
    draw(*w);
    show_drawn(*w);
  }
}

void SdlWindows::repaint(const SDL_WindowEvent& e) {
  Window* w = find_sdl(e.windowID);
  // After these events the shown pixels may be lost or no longer fit the window, so the stored
  // frame is drawn again.
  if (w != nullptr && (e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SHOWN ||
                       e.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                       e.event == SDL_WINDOWEVENT_RESTORED)) {
    draw(*w);
    show_drawn(*w);
  }
}

// The caller's pixels may change or go away after present returns, while repaints still need them.
// The surface path therefore keeps a packed copy, and the renderer path keeps the frame in its
// texture.
bool SdlWindows::upload(Window& w, const FrameView& frame) {
  if (w.on_surface) {
    copy_packed(frame, w.kept);
    w.kept_view = {w.kept.data(), frame.width, frame.height, frame.width * 4};
  } else {
    if (w.texture == nullptr || w.frame_width != frame.width ||
        w.frame_height != frame.height) {
      if (w.texture != nullptr) {
        SDL_DestroyTexture(w.texture);
      }
      // XRGB8888 is the bytes blue, green, red, unused on little-endian machines.
      w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888,
                                    SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
      // Cleared until the new texture has been filled, so that a failure below leaves draw with a
      // black picture rather than a null or empty texture.
      w.has_frame = false;
      if (w.texture == nullptr) {
        return false;
      }
      SDL_SetTextureBlendMode(w.texture, SDL_BLENDMODE_NONE);
    }
    if (SDL_UpdateTexture(w.texture, nullptr, frame.pixels, frame.stride) != 0) {
      return false;
    }
  }
  w.frame_width = frame.width;
  w.frame_height = frame.height;
  w.has_frame = true;
  return true;
}

void SdlWindows::show_drawn(Window& w) {
  if (w.on_surface) {
    SDL_UpdateWindowSurface(w.window);
  } else {
    SDL_RenderPresent(w.renderer);
  }
}

int SdlWindows::present(WindowId window, const FrameView& frame) {
  Window* w = find(window);
  // The size tests come before frame.width * 4, so that product is formed only for widths within
  // kMaxFrameSide. Rows may be longer than the picture, but not shorter.
  if (w == nullptr || frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 ||
      frame.width > kMaxFrameSide || frame.height > kMaxFrameSide ||
      frame.stride < frame.width * 4) {
    return -1;
  }
  if (!upload(*w, frame)) {
    return -1;
  }
  draw(*w);
  show_drawn(*w);
  return 0;
}

void SdlWindows::blank(WindowId window) {
  if (Window* w = find(window)) {
    // The stored pixels or texture stay in place, so a next frame of the same size can reuse the
    // texture.
    w->has_frame = false;
    draw(*w);
    show_drawn(*w);
  }
}

bool SdlWindows::read_back(WindowId window, std::vector<uint8_t>& pixels, int& width,
                           int& height, std::string& error) {
  Window* w = find(window);
  if (w == nullptr) {
    error = "no window " + std::to_string(window);
    return false;
  }
  if (w->on_surface) {
    SDL_Surface* shown = SDL_GetWindowSurface(w->window);
    SurfacePtr copy(shown != nullptr ? SDL_CreateRGBSurfaceWithFormat(0, shown->w, shown->h, 32,
                                                                      shown->format->format)
                                     : nullptr);
    // Paints the stored frame again into the copy, which has the window surface's size and format,
    // so the scaling matches what the window shows.
    bool ok = copy != nullptr &&
              paint_frame(*copy, w->has_frame ? &w->kept_view : nullptr, placement_of(*w));
    if (ok) {
      width = copy->w;
      height = copy->h;
      pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
      ok = SDL_ConvertPixels(width, height, copy->format->format, copy->pixels, copy->pitch,
                             SDL_PIXELFORMAT_BGRA32, pixels.data(), width * 4) == 0;
    }
    if (!ok) {
      error = std::string("cannot read the window back: ") + SDL_GetError();
    }
    return ok;
  }
  if (SDL_GetRendererOutputSize(w->renderer, &width, &height) != 0) {
    error = std::string("cannot read the drawable size: ") + SDL_GetError();
    return false;
  }
  // Drawn into a texture of the drawable's size: a window's own pixels are undefined where the
  // window is covered or not yet on screen.
  SDL_Texture* target = nullptr;
  if (SDL_RenderTargetSupported(w->renderer)) {
    target = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               width, height);
  }
  // The target has the output's size, so draw places the picture as it does for the window.
  // Without a target the back buffer is drawn and read before it is presented.
  if (target != nullptr) {
    SDL_SetRenderTarget(w->renderer, target);
  }
  draw(*w);
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  bool ok = SDL_RenderReadPixels(w->renderer, nullptr, SDL_PIXELFORMAT_BGRA32, pixels.data(),
                                 width * 4) == 0;
  if (!ok) {
    error = std::string("cannot read the window back: ") + SDL_GetError();
  }
  // The renderer must be pointed back at the window, or later frames would not reach the screen.
  if (target != nullptr) {
    SDL_SetRenderTarget(w->renderer, nullptr);
    SDL_DestroyTexture(target);
  }
  return ok;
}

}  // namespace mv::platform
