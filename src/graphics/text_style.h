// The text style commands.
#pragma once

#include <cstdint>

namespace mv {

struct Engine;

int8_t command_text_style_set(Engine& engine);  // 21
int8_t command_text_style_get(Engine& engine);  // 22

}  // namespace mv
