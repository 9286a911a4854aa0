#include "sound/movie_arguments.h"

#include <fstream>

#include "core/engine.h"
#include "files/native_path.h"
#include "script/arguments.h"
#include "script/variables.h"

namespace mv {

void combine_argument(const DecodedArguments& args, int id, int64_t& value) {
  if (args.given(id)) {
    const ArgumentSlot& slot = args.of(id);
    apply_integer_operator(value, slot.operator_kind, slot.number);
  }
}

std::optional<std::filesystem::path> readable_movie_file(Engine& engine, const std::string& name) {
  auto path = find_native_path(engine.paths.data_folder, name);
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec) ||
      !std::ifstream(*path, std::ios::binary).good()) {
    return std::nullopt;
  }
  return path;
}

}  // namespace mv
