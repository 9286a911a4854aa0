// The media-name resolver: scripts name pictures and sounds by a path that may omit the file
// extension; this finds the file through the same lookups as load file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/load_file.h"

namespace mv {

enum MediaKind : uint8_t { kMediaPicture = 0, kMediaSound = 1 };

// Brings the name into canonical form (normalised path, ASCII lower case, '\\' separators). A name
// that ends with one of the kind's extensions is looked up as it is; otherwise the kind's
// extension order is tried. On a hit the record's source and type are filled and `resolved` holds
// the name that was found; the caller then loads it with load_file(..., resolve = false).
// Returns 0 found, 1 nothing found, -1 a lookup failed.
int resolve_media_name(Engine& engine, std::string_view name, MediaKind kind, FileRecord& record,
                       std::string& resolved);

}  // namespace mv
