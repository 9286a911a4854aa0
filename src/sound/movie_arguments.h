// What the movie and Flash commands share: positions combined by the argument's operator, and the
// file that must open for reading.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace mv {

struct Engine;
struct DecodedArguments;

// The value combined with the given argument by its operator (a division by zero keeps it).
void combine_argument(const DecodedArguments& args, int id, int64_t& value);

// The file of the game folder that `name` (canonical) denotes, when it opens for reading.
std::optional<std::filesystem::path> readable_movie_file(Engine& engine, const std::string& name);

}  // namespace mv
