// Save file names as scripts give them: lower-cased (ASCII), '/' taken as '\\', at most 32 bytes,
// no folder, ".sd" added when missing.
#pragma once

#include <string>
#include <string_view>

#include "save/save_format.h"

namespace mv {

// The file name inside the save folder, or 102160 (too long) or 102150 (names a folder);
// `name` then holds the name the error shows.
SaveFault make_save_file_name(std::string_view given, std::string& name);

}  // namespace mv
