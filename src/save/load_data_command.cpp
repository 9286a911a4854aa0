// LOAD_DATA: one slot of a save file into a variable or a new image object. Everything is
// checked before anything changes, so a refused slot leaves every variable and object as it was.
#include <optional>
#include <string>
#include <vector>

#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "core/object_tree.h"
#include "graphics/display_commands.h"
#include "graphics/display_object.h"
#include "save/image_payload.h"
#include "save/save_commands.h"
#include "save/save_file_io.h"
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

namespace id = load_data_arg;

// Here the slot number in the context is a fixed 0. The type keeps its default 0 except when a
// variable payload is refused, where the target's type is passed along for the message.
SaveFaultContext context_for(std::string_view name, uint8_t type = 0) {
  return {id::file, id::slot, name, 0, type};
}

// The new object replaces the one at the path, with the same order key.
int8_t load_image(Engine& engine, std::span<const uint8_t> payload, std::string_view given) {
  SavedImage image;
  // This check runs before the display tree is touched, so a bad payload returns with the old
  // object still in place. image.pixels is a span and owns no bytes, so the payload must stay
  // alive until the copies below.
  if (SaveFault fault = check_image_payload(payload, image)) {
    return report_save_fault(engine, fault, context_for(given));
  }
  ObjectTree& tree = engine.trees.display;
  std::string path;
  // A negative form means the path was refused, and form 1 selects the layer branch below.
  const int form = normalise_path(engine, given, tree.current_group, false, path);
  if (form < 0) {
    return -1;
  }
  // Resolved before the old node is deleted, so a path without a usable container returns with the
  // tree as it was.
  Node* container = resolve_container(engine, path, tree.root);
  if (container == nullptr) {
    return -1;
  }
  const bool layer = form == 1;
  // The search asks for the kind of node about to be created: a group for a layer, otherwise an
  // object.
  Node* old = find_named_child(engine, container, last_component(path),
                               layer ? kNodeGroup : kNodeObject);
  // The key must be read before delete_display_node, because old may not be used after it. An old
  // node with key 7 gives the new one key 7; with no old node the key is 0.
  const int64_t key = old != nullptr ? old->order_key : 0;
  if (old != nullptr) {
    delete_display_node(engine, old);
  }
  if (layer) {
    Node* node = create_layer(engine, path, image.width, image.height, key);
    DisplayObject* object = display_object(node);
    if (object == nullptr) {
      return -1;
    }
    // std::copy does no bounds check, so the new object must already hold as many bytes as the
    // image: a 3 x 2 image copies 24.
    std::copy(image.pixels.begin(), image.pixels.end(), object->pixels.begin());
    return 0;
  }
  Node* node = create_node_at(engine, path, engine.trees.display.root, kNodeObject, key);
  if (node == nullptr) {
    return -1;
  }
  DisplayObject* object = create_display_object(engine, node);
  // The node already exists at this point, so a failure has to release it; otherwise a node
  // without its pixels would stay behind at the path.
  if (object == nullptr ||
      !allocate_object_pixels(engine, *object, image.width, image.height, last_component(path))) {
    release_display_node(engine, node);
    return -1;
  }
  std::copy(image.pixels.begin(), image.pixels.end(), object->pixels.begin());
  mark_dirty_in_parents(node);
  return 0;
}

// A null v stands for a system variable: just the type is filled in, and the other fields keep the
// defaults of VariableTarget.
VariableTarget target_of(Engine& engine, const VariableReference& ref, const Variable* v) {
  VariableTarget target;
  if (v == nullptr) {
    target.type = variable_type(engine, ref.variable);
    return target;
  }
  target.type = v->type;
  target.whole = ref.whole;
  target.dimension_count = v->dimension_count;
  target.dimension_sizes = v->dimension_sizes;
  return target;
}

// Numbers are found by index, but texts are read one after another through text_offset. The caller
// must therefore start text_offset at 0, keep it between calls and pass i in rising order.
int store_saved(Engine& engine, int32_t variable, int64_t element, const SavedValues& values,
                int64_t i, size_t& text_offset) {
  if (values.type == kTypeInteger) {
    return store_number(engine, variable, element, saved_integer(values, i));
  }
  if (values.type == kTypeReal) {
    return store_real(engine, variable, element, saved_real(values, i));
  }
  return store_text(engine, variable, element, next_saved_text(values, text_offset));
}

int8_t load_variable(Engine& engine, std::span<const uint8_t> payload, std::string_view name) {
  VariableReference ref;
  if (!argument_reference(engine, id::variable, ref)) {
    return report_save_fault(engine, save_fault(kErrVariableMissing), context_for(name));
  }
  // Ids below kFirstUserVariable have no Variable to look up, so a null v is normal for them; from
  // that id upwards null means the variable does not exist.
  const Variable* v = ref.variable >= kFirstUserVariable ? find_variable(engine, ref.variable)
                                                        : nullptr;
  if (ref.variable >= kFirstUserVariable && v == nullptr) {
    return report_save_fault(engine, save_fault(kErrVariableMissing), context_for(name));
  }
  const VariableTarget target = target_of(engine, ref, v);
  SavedValues values;
  // Type and shape are compared before the first store, so a payload that does not fit changes no
  // element.
  if (SaveFault fault = check_variable_payload(payload, target, values)) {
    return report_save_fault(engine, fault, context_for(name, target.type));
  }
  // A whole array takes value i into element i, so 6 values fill elements 0 to 5. Otherwise the
  // store goes to the element the script named.
  const bool whole = target.whole && target.dimension_count > 0;
  size_t text_offset = 0;
  for (int64_t i = 0; i < values.count; i++) {
    if (store_saved(engine, ref.variable, whole ? i : ref.element, values, i, text_offset) < 0) {
      return -1;
    }
  }
  return 0;
}

}  // namespace

int8_t command_load_data(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  std::string name;
  if (SaveFault fault = make_save_file_name(argument_text(engine, id::file), name)) {
    return report_save_fault(engine, fault, context_for(name));
  }
  const std::optional<std::filesystem::path> path =
      find_save_file(save_folders_for(engine.paths.data_folder), name);
  if (!path) {
    return report_save_fault(engine, save_fault(kErrSaveFileMissing), context_for(name));
  }
  SlotRecord record;
  // Without a slot argument the slot is 0, which slot_in_range refuses, so the result is a missing
  // slot and the file is not opened. The range test also protects the reader, which computes a
  // directory position from slot - 1.
  const int slot = args.given(id::slot) ? slot_argument(engine, id::slot) : 0;
  SaveFault fault = slot_in_range(slot) ? load_slot_record(*path, slot, record)
                                        : save_fault(kErrSaveSlotMissing);
  // Tested ahead of the general fault branch, which would otherwise take this fault too and report
  // it without the memory status and message.
  if (fault.code == kErrSaveOutOfMemory) {
    engine.save->status = kSaveStatusOutOfMemory;
    return show_load_memory_error(engine);
  }
  if (fault) {
    return report_save_fault(engine, fault, context_for(name));
  }
  std::vector<uint8_t> payload;
  switch (inflate_payload(record.stream, record.plain_size, payload)) {
    case StreamResult::OutOfMemory:
      engine.save->status = kSaveStatusOutOfMemory;
      return show_load_memory_error(engine);
    case StreamResult::Damaged:
      engine.save->status = kSaveStatusDamaged;
      return show_load_error(engine);
    case StreamResult::Ok:
      break;
  }
  int8_t loaded;
  // The path argument decides what the slot must hold: an image when it is given, a variable when
  // it is not. A mismatch is reported before either loader runs.
  if (args.given(id::path)) {
    if (record.kind != kSlotKindImage) {
      return report_save_fault(engine, save_fault(kErrSaveVariableIntoImage), context_for(name));
    }
    loaded = load_image(engine, payload, args.of(id::path).text);
  } else if (record.kind != kSlotKindVariable) {
    return report_save_fault(engine, save_fault(kErrSaveImageIntoVariable), context_for(name));
  } else {
    loaded = load_variable(engine, payload, name);
  }
  if (loaded == 0) {
    engine.save->status = kSaveStatusDone;
  }
  return loaded;
}

}  // namespace mv
