// FLASH_OPEN, FLASH_CLOSE and FLASH_GET.
#pragma once

#include <cstdint>

namespace mv {

struct Engine;

int8_t command_flash_open(Engine& engine);   // 17
int8_t command_flash_close(Engine& engine);  // 18
int8_t command_flash_get(Engine& engine);    // 19

}  // namespace mv
