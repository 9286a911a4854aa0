// Reports shared by the pack reader's steps.
#pragma once

#include <string_view>

namespace mv {

struct Engine;

// A pack whose header or entry table cannot be used: the format error naming the pack, with the
// exact fault in the information log.
void report_damaged_pack(Engine& engine, std::string_view path, const char* why);

// An entry whose stored bytes cannot be used: the damaged-file error naming pack and file.
void report_damaged_entry(Engine& engine, std::string_view path, std::string_view name,
                          const char* why);

}  // namespace mv
