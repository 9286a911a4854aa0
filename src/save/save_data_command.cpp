// SAVE_DATA and SAVE_PENDING_CLEAR.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "graphics/display_commands.h"
#include "graphics/display_object.h"
#include "save/image_payload.h"
#include "save/save_commands.h"
#include "save/save_file_io.h"
#include "save/save_file_limit.h"
#include "save/save_folders.h"
#include "save/save_name.h"
#include "save/save_reports.h"
#include "save/save_state.h"
#include "save/slot_stream.h"
#include "save/variable_payload.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace mv {

namespace {

namespace id = save_data_arg;

// The slot is filled in just for the report about a slot that is already pending; elsewhere it
// stays 0.
SaveFaultContext context_for(std::string_view name = {}, int64_t slot = 0) {
  return {id::file, id::slot, name, slot, 0};
}

// A system variable's element as a one-element variable, so that it saves like any other.
Variable system_element(Engine& engine, const VariableReference& ref) {
  // The value is copied into element 0 whatever ref.element was, which is why variable_payload
  // encodes the result with element 0 and whole set to false. A type that is neither real nor text
  // is read as an integer, and a null text becomes an empty string.
  Variable v;
  v.type = variable_type(engine, ref.variable);
  v.element_count = 1;
  if (v.type == kTypeReal) {
    v.reals = {read_real(engine, ref.variable, ref.element)};
  } else if (v.type == kTypeText) {
    const std::string* text = read_text(engine, ref.variable, ref.element);
    v.texts = {text != nullptr ? *text : std::string()};
  } else {
    v.integers = {read_integer(engine, ref.variable, ref.element)};
  }
  return v;
}

// System variables go through the temporary from system_element, while user variables are encoded
// directly, either whole or as the one element the reference names.
SaveFault variable_payload(Engine& engine, std::vector<uint8_t>& payload) {
  VariableReference ref;
  if (!argument_reference(engine, id::variable, ref)) {
    return save_fault(kErrVariableMissing);
  }
  if (ref.variable < kFirstUserVariable) {
    return encode_variable_payload(system_element(engine, ref), false, 0, payload);
  }
  const Variable* v = find_variable(engine, ref.variable);
  if (v == nullptr) {
    return save_fault(kErrVariableMissing);
  }
  return encode_variable_payload(*v, ref.whole, ref.element, payload);
}

// Builds slot n's body from the object or the variable. 0, or -1 after reporting.
int8_t prepare_slot(Engine& engine, const DisplayObject* object, int slot) {
  // Must come before the indexing below: slot 1 maps to bodies[0] and slot 1024 to bodies[1023],
  // and anything else would fall outside the array.
  if (!slot_in_range(slot)) {
    return report_save_fault(engine, save_fault(kErrSaveMalformed, "a slot outside 1 to 1024"),
                             context_for());
  }
  // A reference into the pending set, so make_record_body writes straight into the slot. A body
  // that is not empty is what marks the slot as taken.
  std::vector<uint8_t>& body = engine.save->pending.bodies[static_cast<size_t>(slot - 1)];
  // A prepared slot is not overwritten; it has to be written to a file or cleared before it can be
  // prepared again.
  if (!body.empty()) {
    return report_save_fault(engine, save_fault(kErrSaveSlotPending), context_for({}, slot));
  }
  std::vector<uint8_t> payload;
  // A null object means that the command's variable argument is to be saved. Encoding goes to a
  // local payload, so a fault here leaves the slot free.
  SaveFault fault = object != nullptr ? encode_image_payload(*object, payload)
                                      : variable_payload(engine, payload);
  if (fault) {
    return report_save_fault(engine, fault, context_for());
  }
  const uint8_t kind = object != nullptr ? kSlotKindImage : kSlotKindVariable;
  if (make_record_body(kind, payload, engine.save->pending.scratch, body) != StreamResult::Ok) {
    body.clear();  // a slot that could not be compressed stays free
    engine.save->status = kSaveStatusNotCompressed;
    return show_compress_error(engine);
  }
  return 0;
}

// Writes every pending slot to the file; the slots are free afterwards, written or not.
int8_t write_pending(Engine& engine, std::string_view given) {
  std::string name;
  // A refused name returns before anything is cleared, so the prepared slots are still pending
  // afterwards.
  if (SaveFault fault = make_save_file_name(given, name)) {
    return report_save_fault(engine, fault, context_for(name));
  }
  const SaveFolders folders = save_folders_for(engine.paths.data_folder);
  // The existing file may be found at another path than the one chosen for writing;
  // write_save_file takes both, so that the old records can be carried over.
  const std::optional<std::filesystem::path> old_path = find_save_file(folders, name);
  std::string error;
  const std::filesystem::path path = save_file_for_writing(folders, name, error);
  SaveWrite write;
  std::error_code ec;
  // The limit on the number of files applies just when the target does not exist yet, so saving
  // over an existing file is not counted against it.
  if (!path.empty() && !std::filesystem::exists(path, ec)) {
    error = new_save_file_refusal(path.parent_path());
    if (!error.empty()) {
      clear_pending_slots(engine.save->pending);
      return show_write_failure(engine, error);
    }
  }
  if (!path.empty()) {
    write = write_save_file(old_path.value_or(std::filesystem::path()), path,
                            engine.save->pending);
  }
  // Must follow the write, which reads the bodies, and precedes the tests of its outcome, so
  // success and failure both free the slots.
  clear_pending_slots(engine.save->pending);
  if (write.fault) {
    return report_save_fault(engine, write.fault, context_for(name));
  }
  // With an empty path no write was tried and `write` kept its defaults, so the reason comes from
  // save_file_for_writing; otherwise it comes from the write itself.
  if (!write.written) {
    engine.save->status = kSaveStatusNotWritten;
    return show_write_failure(engine, path.empty() ? error : write.error);
  }
  engine.save->status = kSaveStatusDone;
  return 0;
}

}  // namespace

int8_t command_save_data(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  const DisplayObject* object = nullptr;
  if (args.given(id::path)) {
    const std::string& given = args.of(id::path).text;
    Node* node = nullptr;
    std::string path;
    if (find_display_node(engine, given, node, path) != 0) {
      return -1;
    }
    object = display_object(node);
    if (object == nullptr) {
      return report_save_fault(engine, save_fault(kErrSaveObjectMissing), context_for(given));
    }
  }
  // Preparing comes before writing, so one command with both a slot and a file includes the new
  // slot in that file. If preparing fails, nothing is written. Without a file argument the slot
  // stays pending for a later command.
  if (args.given(id::slot) && prepare_slot(engine, object, slot_argument(engine, id::slot)) != 0) {
    return -1;
  }
  if (args.given(id::file)) {
    return write_pending(engine, args.of(id::file).text);
  }
  return 0;
}

// Leaves engine.save->status as the previous command set it.
int8_t command_save_pending_clear(Engine& engine) {
  clear_pending_slots(engine.save->pending);
  return 0;
}

}  // namespace mv
