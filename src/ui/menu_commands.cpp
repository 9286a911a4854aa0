// MENU_SET, MENU_POPUP, MENU_DELETE and MENU_GET: the script side of the menu tree.
#include "ui/menu_commands.h"

#include <memory>
#include <string>

#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "core/errors.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/task_commands.h"
#include "script/variables.h"
#include "ui/menu_attach.h"
#include "ui/menu_build.h"
#include "ui/menu_tree.h"
#include "ui/ui_state.h"

namespace mv {

namespace {

constexpr int32_t kErrNoOrderKey = 100240;
constexpr int32_t kErrNoCaption = 100260;

struct Lookup {
  std::string path;
  bool group = false;
  Node* node = nullptr;
};

// The node a path argument names (null when missing). False after reporting a bad path.
bool look_up(Engine& engine, int id, Lookup& out) {
  const int form = normalise_menu_path(engine, argument_text(engine, id), out.path);
  if (form < 0) {
    return false;
  }
  // The form of the path decides whether a missing node is created as a group or as a plain item.
  out.group = form == 1;
  out.node = find_menu_node(engine, out.path, out.group);
  return true;
}

// Every node made here gets an entry at once, since the menu builder shows a node without one as a
// separator. Null means the node could not be created.
Node* create_entry(Engine& engine, const Lookup& at, int64_t key) {
  Node* node = create_node_at(engine, at.path, engine.trees.menu.root,
                              at.group ? kNodeGroup : kNodeObject, key);
  if (node == nullptr) {
    return nullptr;
  }
  node->record = std::make_unique<MenuEntry>();
  return node;
}

}  // namespace

// Creates the named node or changes an existing one. It edits the tree only: a bar already built
// shows the change after rebuild_window_menu, a popup after it is built again.
int8_t command_menu_set(Engine& engine) {
  namespace id = menu_set_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  Lookup at;
  if (!look_up(engine, id::path, at)) {
    return -1;
  }
  if (at.node == nullptr) {
    // A new node needs both a caption and an order key, and both are checked before anything is
    // created. When both are missing, the caption is the one reported.
    if (!args.given(id::caption)) {
      report_in_script(engine, kErrNoCaption, 1,
                       {command_name(engine), argument_text(engine, id::path)});
      return -1;
    }
    if (!args.given(id::order)) {
      report_in_script(engine, kErrNoOrderKey, 1, {command_name(engine)});
      return -1;
    }
    const ArgumentSlot& order = args.of(id::order);
    // A new node has no key yet, so the operator works on 1 instead.
    at.node = create_entry(engine, at, computed_key(1, order.operator_kind, order.number));
    if (at.node == nullptr) {
      return -1;
    }
  } else if (args.given(id::order)) {
    const ArgumentSlot& order = args.of(id::order);
    // For an existing node the operator works on its present key, so a script can move an item
    // relative to where it stands.
    set_order_key(at.node, computed_key(at.node->order_key, order.operator_kind, order.number));
  }
  MenuEntry* e = menu_entry(at.node);
  if (e == nullptr) {  // the menu group itself: it carries no entry of its own yet
    at.node->record = std::make_unique<MenuEntry>();
    e = menu_entry(at.node);
  }
  // Only the arguments given are written; the other fields keep their values, or the entry's
  // defaults on a new node.
  if (args.given(id::caption)) {
    e->caption = menu_caption(argument_text(engine, id::caption));
  }
  if (args.given(id::visible)) {
    e->visible = static_cast<uint8_t>(argument_number(engine, id::visible));
  }
  if (args.given(id::enabled)) {
    e->enabled = static_cast<int16_t>(argument_number(engine, id::enabled));
  }
  if (args.given(id::checked)) {
    e->checked = static_cast<uint8_t>(argument_number(engine, id::checked));
  }
  if (args.given(id::command)) {
    e->command = argument_number(engine, id::command);
  }
  return 0;
}

int8_t command_menu_popup(Engine& engine) {
  namespace id = menu_popup_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  Lookup at;
  if (!look_up(engine, id::path, at)) {
    return -1;
  }
  // A missing node, a path to a plain item or a show value other than 1 is no error: nothing opens
  // and the script goes on.
  if (at.node == nullptr || at.node->kind != kNodeGroup ||
      argument_number(engine, id::show) != 1) {
    return 0;
  }
  // The table is built now but opened by a later frame tick, so tree changes in between do not
  // reach this popup.
  build_popup_table(engine, kPopupTable, at.node);
  const WindowRecord& main = engine.ui->windows.records[0];
  // This is the position inside the picture from the last poll; the bar's rows are added when the
  // request is served.
  request_menu(engine, 1, main.mouse_x, main.mouse_y);
  return 0;
}

int8_t command_menu_delete(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  Lookup at;
  if (!look_up(engine, menu_delete_arg::path, at)) {
    return -1;
  }
  // Deleting a node that does not exist counts as success.
  if (at.node != nullptr) {
    delete_menu_node(engine, at.node);
  }
  return 0;
}

int8_t command_menu_get(Engine& engine) {
  namespace id = menu_get_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  // Without a result variable the command ends before the path is looked at, so a bad path goes
  // unreported here.
  if (!args.given(id::result)) {
    return 0;
  }
  const VariableReference& target = args.of(id::result).reference;
  Lookup at;
  if (!look_up(engine, id::path, at)) {
    return -1;
  }
  const MenuEntry* e = menu_entry(at.node);
  if (at.node == nullptr) {
    // A missing node clears the target element, which is how a script can tell it from an existing
    // one when it asks for existence.
    return clear_element(engine, target.variable, target.element) < 0 ? -1 : 0;
  }
  // A node without an entry, such as the menu group itself, answers with the values a new entry
  // would have.
  const MenuEntry defaults;
  if (e == nullptr) {
    e = &defaults;
  }
  auto store = [&](int64_t value) {
    return store_number(engine, target.variable, target.element, value) < 0 ? -1 : 0;
  };
  if (args.given(id::exists)) {
    return static_cast<int8_t>(store(1));
  }
  // One call answers one question: the first selector given in this order wins. With both order
  // and command given, only the order key is stored.
  const std::pair<int, int64_t> in_turn[] = {{id::visible, e->visible},
                                             {id::enabled, e->enabled},
                                             {id::order, at.node->order_key},
                                             {id::checked, e->checked},
                                             {id::command, e->command}};
  for (const auto& [selector, value] : in_turn) {
    if (args.given(selector)) {
      return static_cast<int8_t>(store(value));
    }
  }
  // The caption comes last and needs a text variable; with any other type nothing is stored and
  // the command still succeeds.
  if (args.given(id::caption) && variable_type(engine, target.variable) == kTypeText) {
    return store_text(engine, target.variable, target.element, e->caption) < 0 ? -1 : 0;
  }
  return 0;
}

}  // namespace mv
