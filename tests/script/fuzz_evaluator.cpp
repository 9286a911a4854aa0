// Runs arbitrary bytes as expression bytecode in every mode, in declare mode and in
// constant-check mode, over a few declared variables of each type.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/headless/headless.h"
#include "script/evaluator.h"
#include "script/script_files.h"
#include "script/variables.h"
#include "core/engine.h"
#include "shell/engine_states.h"
#include "script/script_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mv;
  // Built anew for each input, so a result depends on that input alone and can be reproduced.
  Engine engine;
  make_engine_states(engine);
  engine.platform = platform::make_headless_platform();
  // Numbers 0 to 1009 exist, but storage is created for 1000 to 1003 only; an expression can thus
  // hit a declared variable, an undeclared one or a number beyond the table.
  engine.script->variables.resize(1010);
  const int64_t grid[] = {3, 4};
  create_integer_storage(engine, engine.script->variables[1000], grid, 5);
  // Takes only the first dimension of grid, giving 3 reals beside the 3 by 4 integers and texts.
  create_real_storage(engine, engine.script->variables[1001], std::span<const int64_t>(grid, 1), 1.5);
  create_text_storage(engine, engine.script->variables[1002], grid, "text");
  create_integer_storage(engine, engine.script->variables[1003], {}, -1);

  std::span<const uint8_t> expression(data, size);
  std::string out;
  integer_of_integer_expression(engine, expression);
  integer_of_real_expression(engine, expression);
  real_of_real_expression(engine, expression);
  text_expression(engine, expression, out);
  text_expression_real(engine, expression, out);
  EvaluatorState& ev = engine.script->evaluator;
  ev.declare_mode = true;
  integer_of_integer_expression(engine, expression);
  // Switched off before the next flag goes on, so the two special modes are run separately.
  ev.declare_mode = false;
  ev.constant_check = true;
  text_expression(engine, expression, out);
  ev.constant_check = false;
  return out.size() <= kTextLimit ? 0 : 1;
}
