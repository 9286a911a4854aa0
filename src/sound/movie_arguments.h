// What the movie and Flash commands share: the file and the rectangle in the main window their
// commands give, positions combined by the argument's operator, and the file that must open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace mv {

struct Engine;
struct DecodedArguments;

// The file (canonical, at most 260 bytes) and where it is shown, in main-window client pixels.
struct ShownPlace {
  std::string file;
  int64_t left = 0;
  int64_t top = 0;
  int64_t width = 0;
  int64_t height = 0;
};

struct PlaceArgumentIds {
  int file;
  int left;
  int top;
  int width;
  int height;
};

// The position and size arguments combined with the old values by their operators (a division by
// zero keeps the value); then a named file is checked and kept, and what the call did not give is
// reset to the whole main window. 1 when a file was named, 0 when not, -1 after reporting 104060.
int take_place_arguments(Engine& engine, const DecodedArguments& args, const PlaceArgumentIds& ids,
                         ShownPlace& place);

// The file of the game folder that `name` (canonical) denotes, when it opens for reading.
std::optional<std::filesystem::path> readable_movie_file(Engine& engine, const std::string& name);

}  // namespace mv
