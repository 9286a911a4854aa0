// The SDL output behind open_audio_device: the mixer fed from SDL's audio callback.
#pragma once

#include <memory>
#include <string>

#include "platform/audio_device.h"

namespace mv::platform {

// Null with SDL's reason when no audio output can be opened.
std::unique_ptr<AudioDevice> open_sdl_audio_device(std::string& error);

}  // namespace mv::platform
