// A generated file written whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mv::fullgame {

// False with `error` when the file cannot be made or written in full.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace mv::fullgame
