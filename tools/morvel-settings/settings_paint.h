// Drawing the settings window into a picture with the engine's dialog font layer, in the look of
// the engine's own boxes.
#pragma once

#include "platform/dialog_paint.h"
#include "settings_form.h"

namespace mv::settings {

void paint_form(const SettingsForm& form, const FormLayout& layout, platform::DialogGlyphs& glyphs,
                platform::DialogPicture& picture);

}  // namespace mv::settings
