// MESSAGE_GET: one field of the message window into a variable element.
#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "graphics/message_window.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace mv {

// Only one field is stored per call: the table is searched in its listed order and the first field
// the script asked for wins. A call that gives both x and waiting stores pen_x and ignores
// waiting.
int8_t command_message_get(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  namespace id = message_get_arg;
  const DecodedArguments& args = engine.script->arguments;
  // With no result variable there is nowhere to store a field, so the command succeeds without
  // doing anything.
  if (!args.given(id::result)) {
    return 0;
  }
  const MessageWindow& w = *engine.message;
  const struct {
    int arg;
    int64_t value;
  } fields[] = {{id::mode, w.mode},           {id::x, w.pen_x},
                {id::y, w.pen_y},             {id::waiting, w.waiting},
                {id::end_newline, w.end_newline}, {id::end_page, w.end_page},
                {id::end_click, w.end_click}};
  for (const auto& f : fields) {
    if (args.given(f.arg)) {
      const VariableReference& target = args.of(id::result).reference;
      return store_number(engine, target.variable, target.element, f.value) < 0 ? -1 : 0;
    }
  }
  return 0;
}

}  // namespace mv
