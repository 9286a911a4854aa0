// CSV_READ and CSV_COUNT: a comma-separated file, through the file access layer, into a text
// array or a count.
#include <string>

#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "files/load_file.h"
#include "files/pack_writer.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "ui/csv_reader.h"
#include "ui/dialog_commands.h"

namespace mv {

namespace {

// The elements of the named file; false when it could not be loaded (already reported).
bool read_csv(Engine& engine, const std::string& file, std::vector<std::string>& elements) {
  FileRecord record;
  if (load_file(engine, record, canonical_pack_name(file), true, true) != 0) {
    return false;
  }
  elements = csv_elements(record.data);
  return true;
}

}  // namespace

int8_t command_csv_read(Engine& engine) {
  namespace id = csv_read_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  std::vector<std::string> elements;
  if (!read_csv(engine, argument_text(engine, id::file), elements)) {
    return -1;
  }
  VariableReference target;
  if (!argument_reference(engine, id::result, target)) {
    return 0;
  }
  for (size_t n = 0; n < elements.size(); n++) {
    if (store_text(engine, target.variable, static_cast<int64_t>(n), elements[n]) < 0) {
      return -1;
    }
  }
  return 0;
}

int8_t command_csv_count(Engine& engine) {
  namespace id = csv_count_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(id::count)) {
    return 0;
  }
  std::vector<std::string> elements;
  if (!read_csv(engine, argument_text(engine, id::file), elements)) {
    return -1;
  }
  if (!args.given(id::result)) {
    return 0;
  }
  const VariableReference& target = args.of(id::result).reference;
  return store_number(engine, target.variable, target.element,
                      static_cast<int64_t>(elements.size())) < 0
             ? -1
             : 0;
}

}  // namespace mv
