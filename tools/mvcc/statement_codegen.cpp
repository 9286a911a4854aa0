/*
 * Turns parsed statements into numbered command records and checks how labels are used across the
 * program. Labels have to be collected from every script first, because compiling a script fills
 * in where each one stands and logs the constant references to them; the label check reads both
 * and so comes last. Within a script, one forward pass emits the commands, a stack of open blocks
 * supplies the nesting levels, and a flag tracks whether control can reach the next command.
 */
#include "statement_codegen.h"

#include <optional>
#include <utility>

#include "catalog/check_kinds.h"
#include "catalog/command_catalog.h"
#include "constant_folding.h"
#include "expression_codegen.h"
#include "system_names.h"

namespace mv::mvcc {

namespace {

// Command numbers the statements compile to.
enum : uint8_t {
  kLoopTest = 11,
  kEnd = 12,
  kGoto = 28,
  kCall = 29,
  kLoopBegin = 30,
  kLoopExit = 31,
  kLoopBreak = 32,
  kLoopContinue = 33,
  kLoopEnd = 34,
  kAssign = 39,
  kRepeatBegin = 41,
  kRepeatBreak = 42,
  kRepeatContinue = 43,
  kRepeatEnd = 44,
  kReturn = 61,
  kMessageEnd = 63,
  kMessageSet = 79,
  kMessagePrint = 85,
  kMessageAppend = 90,
  kDeclareReal = 20,
  kDeclareNumber = 36,
  kDeclareText = 74,
  kTaskSet = 76,
  kGraphicSet = 1,
  kMoviePlay = 55,
  kSoundSet = 71,
};

// Variables the call results are read from, by type.
constexpr int32_t kResultInteger = 38;
constexpr int32_t kResultReal = 39;
constexpr int32_t kResultText = 40;

// An open block. Its id comes from a counter in the context, so the ids from the outermost block
// inward identify one place in the nesting, which check_labels compares.
struct Construct {
  enum class Kind : uint8_t { If, While, Repeat };
  Kind kind;
  int id;
  bool broken = false;  // some `break` leaves it
};

// A record whose length field waits for a command index.
struct Fixup {
  // Positions rather than pointers, because commands_ may reallocate while the rest of the block
  // is emitted.
  size_t command;
  size_t argument;
};

// The position in the table is the operator number stored in the record: '=' gives 0, '+=' gives 1
// and '^=' gives 8.
uint8_t assignment_operator(std::string_view op) {
  static constexpr std::string_view kOps[] = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};
  for (uint8_t i = 0; i < 9; i++) {
    if (kOps[i] == op) return i;
  }
  return 0xFF;
}

uint8_t target_selector(ValueType t) {
  return t == ValueType::Real ? kSelectorReal : t == ValueType::Text ? kSelectorText : kSelectorInteger;
}

// Compiles one script in one forward pass. An instance serves a single run, because run() moves
// the command list out. Labels, references, media names and block ids go to the shared context;
// commands and open blocks stay here.
class StatementCompiler {
 public:
  StatementCompiler(const ScriptUnit& unit, int script, StatementContext& context)
      : unit_(unit), script_(script), context_(context),
        expressions_{context.diagnostics, context.symbols, script} {}

  std::vector<build::CommandRecord> run() {
    falls_ = false;  // a script is entered only through its labels
    block(unit_.body);
    if (falls_ && !commands_.empty()) {
      SourcePos last{unit_.file, commands_.back().line, 1};
      context_.diagnostics.warning(last, "the script can run past its last command (line " +
                                             std::to_string(last.line) +
                                             "); end it with END, 'goto' or 'return'");
    }
    // After an error the body may be cut short, which would make this warning wrong.
    if (context_.diagnostics.error_count() != 0) labels_here_.clear();
    // A label takes the index of the next command to be emitted, so an index equal to the final
    // count has nothing behind it. With 5 commands, indexes 0 to 4 exist and a label at 5 is
    // reported.
    for (size_t index : labels_here_) {
      const LabelInfo& label = context_.labels.labels[index];
      if (label.command_index == static_cast<int32_t>(commands_.size())) {
        context_.diagnostics.warning(label.pos, "label '" + label.name +
                                                    "' has no command after it");
      }
    }
    return std::move(commands_);
  }

 private:
  const ScriptUnit& unit_;
  int script_;
  StatementContext& context_;
  ExpressionContext expressions_;
  std::vector<build::CommandRecord> commands_;
  std::vector<Construct> open_;
  // True when control can run from the commands so far into the next one. Labels record it as
  // falls_into, and run() reads it at the end of the script.
  bool falls_ = true;
  // Source line stamped on each emitted record. 'while' and 'repeat' set it back before their
  // closing commands, since compiling the body has moved it on.
  int32_t line_ = 0;
  // Indexes into the shared label list, not pointers, since do_return may append to that list and
  // move its elements.
  std::vector<size_t> labels_here_;
  int message_count_ = 0;

  Diagnostics& diagnostics() { return context_.diagnostics; }
  void error(SourcePos pos, std::string message) { diagnostics().error(pos, std::move(message)); }

  int32_t next_index() const { return static_cast<int32_t>(commands_.size()); }

  size_t emit(uint8_t number, std::vector<build::ArgumentRecord> arguments = {}) {
    commands_.push_back({number, std::move(arguments), line_});
    return commands_.size() - 1;
  }

  static build::ArgumentRecord record(uint8_t id, const CompiledExpression& e, uint8_t op = 0) {
    build::ArgumentRecord r;
    r.id = id;
    r.selector = e.selector;
    r.operator_kind = op;
    r.expression = e.code.bytes();
    return r;
  }

  // An argument that holds a command index instead of an expression. The 0 is a placeholder until
  // patch() fills in the target, so each such record needs a patch later.
  static build::ArgumentRecord target_record(uint8_t id) {
    build::ArgumentRecord r;
    r.id = id;
    r.length_field = 0;
    return r;
  }

  void patch(const Fixup& f, int32_t index) {
    commands_[f.command].arguments[f.argument].length_field = index;
  }

  // The two kinds of level are counted apart. With an 'if', a 'while' and a 'repeat' open, this
  // gives 2 and repeat_depth gives 1.
  int loop_depth() const {
    int n = 0;
    for (const Construct& c : open_) n += c.kind != Construct::Kind::Repeat;
    return n;
  }
  int repeat_depth() const { return static_cast<int>(open_.size()) - loop_depth(); }

  std::vector<int> construct_ids() const {
    std::vector<int> ids;
    for (const Construct& c : open_) ids.push_back(c.id);
    return ids;
  }

  // On false nothing was pushed, so callers return without compiling the body or popping. Labels
  // inside that body are never placed, which check_labels allows for.
  bool open_construct(Construct::Kind kind, SourcePos pos) {
    bool repeat = kind == Construct::Kind::Repeat;
    if ((repeat ? repeat_depth() : loop_depth()) >= kLoopLevelLimit) {
      error(pos, repeat ? "more than 15 nested 'repeat' blocks"
                        : "more than 15 nested 'if' and 'while' blocks");
      return false;
    }
    open_.push_back({kind, context_.next_construct++});
    return true;
  }

  std::optional<CompiledExpression> value(const Expr& e, ExpressionOptions options = {}) {
    return compile_expression(e, expressions_, options);
  }

  // A condition: a number; a real one is compared with 0 so that 0.5 counts as true.
  std::optional<CompiledExpression> condition(const Expr& e) {
    std::optional<CompiledExpression> c = value(e);
    if (!c) return c;
    if (c->type == ValueType::Text) {
      error(e.pos, "a condition must be a number; compare texts with '==' or '!='");
      return std::nullopt;
    }
    if (c->type == ValueType::Real) c->code.integer(0).op('!');
    return c;
  }

  void block(const std::vector<Stmt>& body) {
    for (const Stmt& s : body) statement(s);
  }

  // Cases that return look after falls_ themselves. Those that break share the assignment at the
  // end, so control is taken to run on after them, even after an 'if' whose branches all leave.
  void statement(const Stmt& s) {
    line_ = s.pos.line;
    switch (s.kind) {
      case Stmt::Kind::Label: label(s); return;
      case Stmt::Kind::Goto: jump(s); return;
      case Stmt::Kind::Call: call(s); break;
      case Stmt::Kind::Return: do_return(s); return;
      case Stmt::Kind::Assign: assign(s); break;
      case Stmt::Kind::Command: command(s); return;
      case Stmt::Kind::If: if_statement(s); break;
      case Stmt::Kind::While: while_statement(s); return;
      case Stmt::Kind::Repeat: repeat_statement(s); return;
      case Stmt::Kind::Break:
      case Stmt::Kind::Continue: leave(s); return;
      case Stmt::Kind::Message: message(s); break;
    }
    falls_ = true;
  }

  // Completes the entry that collect_labels made with the position, nesting and enclosing blocks.
  // falls_ has to be read before it is set to true, otherwise every label would count as reached
  // from above.
  void label(const Stmt& s) {
    auto it = context_.labels.by_bytes.find(s.label_bytes);
    if (it == context_.labels.by_bytes.end()) return;  // a duplicate, already reported
    LabelInfo& info = context_.labels.labels[it->second];
    // The table holds one entry per name. A second definition finds the first one's entry, and
    // comparing script, line and file keeps it from overwriting that entry.
    if (info.script != script_ || info.pos.line != s.pos.line || info.pos.file != s.pos.file) return;
    info.command_index = next_index();
    info.loop_depth = static_cast<uint8_t>(loop_depth());
    info.repeat_depth = static_cast<uint8_t>(repeat_depth());
    info.constructs = construct_ids();
    info.falls_into = falls_;
    labels_here_.push_back(it->second);
    falls_ = true;
  }

  void reference(LabelReference::Kind kind, SourcePos pos, const std::string& bytes) {
    context_.labels.references.push_back({kind, pos, bytes, script_, construct_ids()});
  }

  // The label argument of GOTO and CALL: a constant text, resolved by the engine at load.
  std::optional<build::ArgumentRecord> label_argument(const Stmt& s, LabelReference::Kind kind) {
    if (s.target) {
      std::optional<CompiledExpression> e = value(*s.target);
      if (!e) return std::nullopt;
      if (e->type != ValueType::Text) {
        error(s.target->pos, "a computed label must be a text");
        return std::nullopt;
      }
      // The target is not known until run time, so any label might be meant; check_labels then
      // drops its warning about unreached labels for the whole program.
      context_.labels.computed_reference = true;
      return record(0, *e);
    }
    reference(kind, s.pos, s.label_bytes);
    CompiledExpression e;
    e.code.text(s.label_bytes);
    e.type = ValueType::Text;
    e.selector = kSelectorText;
    return record(0, e);
  }

  void jump(const Stmt& s) {
    if (std::optional<build::ArgumentRecord> label = label_argument(s, LabelReference::Kind::Goto)) {
      emit(kGoto, {std::move(*label)});
    }
    // Cleared even when the label had an error, so that one fault does not also bring a
    // fall-through warning.
    falls_ = false;
  }

  // Parameters and results are positional; each one's id depends on its type. The first real
  // shares its id with the eighth integer, so eight values may not start with a real.
  bool positional_values(const std::vector<Expr>& values, int integer_id, int real_id, int text_id,
                         std::string_view what, std::vector<build::ArgumentRecord>& out) {
    if (values.size() > static_cast<size_t>(kParameterLimit)) {
      error(values[kParameterLimit].pos, "at most 8 " + std::string(what) + "s");
      return false;
    }
    bool ok = true;
    // The loop goes on after a value that fails, so the others are checked too. The output may
    // then be incomplete, and callers must drop it on false.
    for (size_t k = 0; k < values.size(); k++) {
      std::optional<CompiledExpression> e = value(values[k]);
      if (!e) {
        ok = false;
        continue;
      }
      // The id carries both type and position: the third value, k = 2, gets integer_id + 2 as an
      // integer and text_id + 2 as a text.
      int base = e->type == ValueType::Integer ? integer_id : e->type == ValueType::Real ? real_id : text_id;
      if (e->type == ValueType::Text && e->real_arithmetic) e->selector = kSelectorText;
      out.push_back(record(static_cast<uint8_t>(base + static_cast<int>(k)), *e));
      if (k == 0 && e->type == ValueType::Real && values.size() == kParameterLimit) {
        error(values[0].pos, "with 8 " + std::string(what) +
                                 "s the first may not be a real: the engine reads its argument "
                                 "as the eighth integer; pass it as a later " + std::string(what) +
                                 " or in a variable");
        ok = false;
      }
    }
    return ok;
  }

  // Parameters go into the CALL itself; results come back through one assignment per target,
  // placed right after it. Every target is compiled before anything is emitted, so a call with a
  // fault in any part yields no commands.
  void call(const Stmt& s) {
    std::optional<build::ArgumentRecord> label = label_argument(s, LabelReference::Kind::Call);
    std::vector<build::ArgumentRecord> arguments;
    bool ok = label.has_value();
    if (label) arguments.push_back(std::move(*label));
    // positional_values stands on the left of && so that it runs, and reports its faults, even
    // when the label has already failed.
    ok = positional_values(s.values, call_arg::first_int, call_arg::first_real,
                           call_arg::first_text, "parameter", arguments) && ok;
    std::vector<std::pair<CompiledTarget, int>> results;
    for (size_t k = 0; k < s.results.size(); k++) {
      if (k >= static_cast<size_t>(kParameterLimit)) {
        error(s.results[k].pos, "at most 8 results");
        ok = false;
        break;
      }
      std::optional<CompiledTarget> t = writable_target(s.results[k], "=");
      if (!t) {
        ok = false;
        continue;
      }
      results.emplace_back(std::move(*t), static_cast<int>(k + 1));
    }
    if (!ok) return;
    emit(kCall, std::move(arguments));
    for (auto& [target, k] : results) {
      ValueType type = target.variable.type;
      // The target's type picks the variable to read, and k counts from 1. A second result stored
      // into a text variable reads element 2 of variable 40; a first one stored into an integer
      // reads element 1 of variable 38.
      int32_t source = type == ValueType::Integer ? kResultInteger
                       : type == ValueType::Real  ? kResultReal
                                                  : kResultText;
      CompiledExpression from;
      from.type = type;
      from.selector = target_selector(type);
      from.code.open_array(static_cast<uint16_t>(source)).integer(k).close_array();
      build::ArgumentRecord to;
      to.id = 0;
      to.selector = target_selector(type);
      to.expression = target.code.bytes();
      emit(kAssign, {std::move(to), record(1, from)});
    }
  }

  void do_return(const Stmt& s) {
    std::vector<build::ArgumentRecord> arguments;
    if (!positional_values(s.values, return_arg::first_int, return_arg::first_real,
                           return_arg::first_text, "result", arguments)) {
      falls_ = false;
      return;
    }
    if (!open_.empty()) {
      // RETURN keeps the loop depths it finds, so blocks still open here are first left through
      // a jump to a label of depth 0 standing on the RETURN itself.
      LabelInfo hidden;
      // The GOTO takes the next index and the RETURN the one after, and nothing may be emitted
      // between them. In script 2 with 17 commands so far, the GOTO is command 17, the RETURN is
      // 18 and the label is 'mvcc return 2 18'. Script and index together keep the names of
      // different returns apart.
      hidden.bytes = "mvcc return " + std::to_string(script_) + " " + std::to_string(next_index() + 1);
      hidden.name = hidden.bytes;
      hidden.script = script_;
      hidden.pos = s.pos;
      hidden.command_index = next_index() + 1;
      // Set by hand because the GOTO below is not logged through reference(), so check_labels
      // would not see that the label is used.
      hidden.referenced = true;
      hidden.hidden = true;
      CompiledExpression name;
      name.code.text(hidden.bytes);
      name.selector = kSelectorText;
      context_.labels.by_bytes[hidden.bytes] = context_.labels.labels.size();
      context_.labels.labels.push_back(std::move(hidden));
      emit(kGoto, {record(0, name)});
    }
    emit(kReturn, std::move(arguments));
    falls_ = false;
  }

  // A variable that a statement stores into, checked for the operator.
  std::optional<CompiledTarget> writable_target(const Expr& e, std::string_view op) {
    std::optional<CompiledTarget> t = compile_target(e, expressions_);
    if (!t) return t;
    const ResolvedVariable& v = t->variable;
    if (v.system && !v.writable) {
      error(e.pos, "system variable '" + e.text + "' cannot be written");
      return std::nullopt;
    }
    if (v.system && op != "=") {
      error(e.pos, "system variables take '=' only");
      return std::nullopt;
    }
    if (v.type == ValueType::Text && op != "=" && op != "+=") {
      error(e.pos, "a text variable takes '=' and '+=' only");
      return std::nullopt;
    }
    return t;
  }

  void assign(const Stmt& s) {
    std::optional<CompiledTarget> target = writable_target(*s.lhs, s.op);
    std::optional<CompiledExpression> v = value(*s.rhs);
    if (!target || !v) return;
    // Text and numbers do not mix, but an integer and a real may: the target and the value each
    // keep their own selector, and no conversion is emitted here.
    ValueType type = target->variable.type;
    if (type == ValueType::Text && v->type != ValueType::Text) {
      error(s.rhs->pos, "a text variable needs a text; convert the number with str()");
      return;
    }
    if (type != ValueType::Text && v->type == ValueType::Text) {
      error(s.rhs->pos, "a number variable needs a number; convert the text with int()");
      return;
    }
    build::ArgumentRecord to;
    to.id = 0;
    to.selector = target_selector(type);
    to.operator_kind = assignment_operator(s.op);
    to.expression = target->code.bytes();
    emit(kAssign, {std::move(to), record(1, *v)});
  }

  // The first condition becomes kLoopBegin and later ones kLoopTest; each body but the last ends
  // in kLoopExit, and one kLoopEnd closes the whole. Take three branches, the last without a
  // condition, with one command per body: begin 0, body 1, exit 2, test 3, body 4, exit 5, body 6,
  // end 7. The begin gets 3 as otherwise and 7 as exit, and the test gets 6 as otherwise.
  void if_statement(const Stmt& s) {
    if (!open_construct(Construct::Kind::If, s.pos)) return;
    std::vector<Fixup> exits;
    std::optional<Fixup> otherwise;
    for (size_t b = 0; b < s.branches.size(); b++) {
      const Branch& branch = s.branches[b];
      bool more = b + 1 < s.branches.size();
      line_ = branch.pos.line;
      if (otherwise) patch(*otherwise, next_index());
      otherwise.reset();
      if (branch.condition) {
        std::vector<build::ArgumentRecord> arguments;
        if (std::optional<CompiledExpression> c = condition(*branch.condition)) {
          arguments.push_back(record(loop_begin_arg::condition, *c));
        }
        if (more) arguments.push_back(target_record(loop_begin_arg::otherwise));
        if (b == 0) arguments.push_back(target_record(loop_begin_arg::exit));
        size_t at = emit(b == 0 ? kLoopBegin : kLoopTest, std::move(arguments));
        // Targets are located from the end of the list, because the condition's record is missing
        // after a fault. A kLoopBegin with more branches ends in otherwise and exit, so otherwise
        // is at n - 2; a kLoopTest has it at n - 1.
        size_t n = commands_[at].arguments.size();
        if (b == 0) exits.push_back({at, n - 1});
        if (more) otherwise = Fixup{at, n - (b == 0 ? 2 : 1)};
      }
      falls_ = true;
      block(branch.body);
      if (more) {
        line_ = s.branches[b + 1].pos.line;
        emit(kLoopExit);
      }
    }
    int32_t end = static_cast<int32_t>(emit(kLoopEnd));
    if (otherwise) patch(*otherwise, end);
    for (const Fixup& f : exits) patch(f, end);
    open_.pop_back();
  }

  // Emits begin, body, continue and end. If the begin is command 10 and the body is one command,
  // the continue is 12 and the end 13, and 13 is patched in as the exit. Without a condition the
  // begin carries the exit alone and the loop counts as endless.
  void while_statement(const Stmt& s) {
    if (!open_construct(Construct::Kind::While, s.pos)) return;
    std::vector<build::ArgumentRecord> arguments;
    if (s.condition) {
      if (std::optional<CompiledExpression> c = condition(*s.condition)) {
        arguments.push_back(record(loop_begin_arg::condition, *c));
      }
    }
    arguments.push_back(target_record(loop_begin_arg::exit));
    size_t begin = emit(kLoopBegin, std::move(arguments));
    falls_ = true;
    block(s.body);
    line_ = s.pos.line;
    emit(kLoopContinue);
    int32_t end = static_cast<int32_t>(emit(kLoopEnd));
    patch({begin, commands_[begin].arguments.size() - 1}, end);
    leave_loop(s.condition.has_value());
  }

  // Closes the innermost loop: what follows runs when the loop can end (a condition or a count)
  // or a `break` leaves it; after an endless loop nothing does.
  void leave_loop(bool can_end) {
    // The mark has to be read before the pop discards the loop. leave() sets it for a 'break'
    // aimed at this loop, even from inside a deeper one.
    falls_ = can_end || open_.back().broken;
    open_.pop_back();
  }

  void repeat_statement(const Stmt& s) {
    if (!open_construct(Construct::Kind::Repeat, s.pos)) return;
    CompiledExpression count;
    count.type = ValueType::Integer;
    if (s.condition) {
      std::optional<CompiledExpression> c = value(*s.condition);
      if (c && c->type == ValueType::Text) {
        error(s.condition->pos, "'repeat' needs a number of times");
        c.reset();
      }
      if (c) count = std::move(*c);
    } else {
      count.code.integer(-1);  // endless: the count the engine never reaches
    }
    // Both records are always present, so the exit can be patched at argument 1 even when a faulty
    // count left its expression empty.
    size_t begin = emit(kRepeatBegin, {record(repeat_begin_arg::count, count),
                                       target_record(repeat_begin_arg::exit)});
    falls_ = true;
    block(s.body);
    line_ = s.pos.line;
    int32_t end = static_cast<int32_t>(emit(kRepeatEnd));
    patch({begin, 1}, end);
    leave_loop(s.condition.has_value());
  }

  // `break n` and `continue n` leave the n-th enclosing loop. A conditional loop is left by
  // counting every `if` and `while` level up to it, a counted loop by counting `repeat` levels;
  // either command restores the other kind's depth saved with that loop.
  void leave(const Stmt& s) {
    bool is_break = s.kind == Stmt::Kind::Break;
    int64_t loops = 0;
    int conditional = 0;
    int counted = 0;
    Construct* target = nullptr;
    // Walks from the innermost block outward, counting both kinds of level on the way. For 'break
    // 2' inside an 'if' in a 'repeat' in a 'while', the 'if' makes conditional 1, the 'repeat'
    // makes counted 1 and loops 1, and the 'while' makes conditional 2 and loops 2. The target is
    // the 'while', so kLoopBreak is emitted with 2 levels and the counted level goes unused.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
      if (it->kind == Construct::Kind::Repeat) {
        counted++;
      } else {
        conditional++;
      }
      if (it->kind != Construct::Kind::If && ++loops == s.count) {
        target = &*it;
        break;
      }
    }
    falls_ = false;
    if (target == nullptr) {
      error(s.pos, std::string(is_break ? "'break" : "'continue") +
                       (s.count > 1 ? " " + std::to_string(s.count) : "") + "' needs " +
                       (s.count > 1 ? std::to_string(s.count) + " enclosing loops" : "an enclosing loop"));
      return;
    }
    if (is_break) target->broken = true;
    bool repeat = target->kind == Construct::Kind::Repeat;
    int levels = repeat ? counted : conditional;
    uint8_t number = repeat ? (is_break ? kRepeatBreak : kRepeatContinue)
                            : (is_break ? kLoopBreak : kLoopContinue);
    std::vector<build::ArgumentRecord> arguments;
    // A single level is written as a command without an argument; the count is added for two or
    // more.
    if (levels != 1) {
      CompiledExpression n;
      n.code.integer(levels);
      arguments.push_back(record(0, n));
    }
    emit(number, std::move(arguments));
  }

  // Each piece becomes a command stamped with the piece's own line, while the closing marker holds
  // the line of the message statement as a whole.
  void message(const Stmt& s) {
    message_count_++;
    for (const MessagePiece& piece : s.pieces) {
      line_ = piece.pos.line;
      switch (piece.kind) {
        case MessagePiece::Kind::Text: {
          build::ArgumentRecord text;
          text.id = message_append_arg::text;
          text.selector = kSelectorText;
          text.expression.assign(piece.text.begin(), piece.text.end());
          emit(kMessageAppend, {std::move(text)});
          break;
        }
        case MessagePiece::Kind::Click: message_code(message_set_arg::click); break;
        case MessagePiece::Kind::NewLine: message_code(message_set_arg::newline); break;
        case MessagePiece::Kind::NewPage: message_code(message_set_arg::page); break;
        case MessagePiece::Kind::Print: print(*piece.value); break;
      }
    }
    message_end(s.pos.line);
  }

  void message_code(int id) {
    CompiledExpression one;
    one.code.integer(1);
    emit(kMessageSet, {record(static_cast<uint8_t>(id), one)});
  }

  void print(const Expr& e) {
    std::optional<CompiledExpression> v = value(e);
    if (!v) return;
    if (v->type == ValueType::Text && v->real_arithmetic) {
      error(e.pos, "a printed text cannot use real numbers; print the real on its own: {value}");
      return;
    }
    emit(kMessagePrint, {record(message_print_arg::value, *v)});
  }

  // The record's first two words become the task's message markers: the script number times
  // 65536 and the message's source line.
  void message_end(int32_t line) {
    // The script number is split over two byte fields and the line goes into the length field.
    // Script 300 is 0x012C, so the selector gets 0x2C, which is 44, and the operator gets 1.
    build::ArgumentRecord marker;
    marker.id = message_end_arg::marker;
    marker.selector = static_cast<uint8_t>(script_ & 0xFF);
    marker.operator_kind = static_cast<uint8_t>((script_ >> 8) & 0xFF);
    marker.length_field = line;
    emit(kMessageEnd, {std::move(marker)});
  }

  // Compiles a command written by its catalogue name. Records keep the order of the source, and
  // each one's id is the argument's position in the catalogue entry. Faults are gathered in ok, so
  // the remaining arguments are still examined before the command is dropped.
  void command(const Stmt& s) {
    int number = catalog::find_command(s.name);
    const catalog::CommandSpec& spec = catalog::command_spec(number);
    falls_ = s.name != "END";
    // Commands with a statement form are refused here, as emitting them directly would bypass the
    // block stack, the target patching and the label log.
    if (const char* instead = statement_for(number)) {
      error(s.pos, s.name + " is written as " + instead);
      return;
    }
    if (number == kMessageEnd) {
      if (!s.arguments.empty()) error(s.arguments[0].pos, "MESSAGE_END takes no arguments");
      message_end(s.pos.line);
      return;
    }
    std::vector<build::ArgumentRecord> arguments;
    std::vector<bool> given(spec.arguments.size(), false);
    bool ok = true;
    for (const CommandArgument& a : s.arguments) {
      int id = catalog::find_argument(spec, a.name);
      if (id < 0) {
        error(a.pos, s.name + " has no argument '" + a.name + "'" + argument_names(spec));
        ok = false;
        continue;
      }
      if (given[static_cast<size_t>(id)]) {
        error(a.pos, "argument '" + a.name + "' is given twice");
        ok = false;
        continue;
      }
      given[static_cast<size_t>(id)] = true;
      std::optional<build::ArgumentRecord> r =
          command_argument(static_cast<uint8_t>(number), spec.arguments[static_cast<size_t>(id)], a);
      if (!r) {
        ok = false;
        continue;
      }
      r->id = static_cast<uint8_t>(id);
      arguments.push_back(std::move(*r));
      note_media_name(static_cast<uint8_t>(number), id, a);
    }
    if (arguments.size() > 255) {
      error(s.pos, "more than 255 arguments");
      ok = false;
    }
    if (ok) emit(static_cast<uint8_t>(number), std::move(arguments));
  }

  // Constant file names of pictures, sounds and movies, so that --check can look for them.
  void note_media_name(uint8_t number, int id, const CommandArgument& a) {
    using Kind = MediaReference::Kind;
    std::optional<Kind> kind;
    if (number == kGraphicSet && id == graphic_set_arg::file) kind = Kind::Picture;
    if (number == kSoundSet && id == sound_set_arg::file) kind = Kind::Sound;
    if (number == kMoviePlay && id == movie_play_arg::file) kind = Kind::Movie;
    if (!kind) return;
    std::optional<Constant> c = fold_constant(a.value);
    if (c && c->type == ValueType::Text && !c->text.empty()) {
      context_.media.push_back({*kind, c->text, a.value.pos});
    }
  }

  static std::string argument_names(const catalog::CommandSpec& spec) {
    std::string names;
    int listed = 0;
    for (const catalog::ArgumentSpec& a : spec.arguments) {
      if (a.reserved || listed == 12) continue;
      names += (names.empty() ? "" : ", ") + std::string(a.name);
      listed++;
    }
    if (names.empty()) return "; it takes none";
    return "; it takes " + names + (listed == 12 ? ", ..." : "");
  }

  // A `result` argument names the variable the command stores into: a value there, or a system
  // variable scripts cannot write, would only fail when the line runs.
  bool stores_into_variable(const CommandArgument& a) {
    if (a.value.kind != Expr::Kind::Variable) {
      error(a.value.pos, "argument '" + a.name + "' names the variable that receives the result, "
                         "not a value");
      return false;
    }
    // The target is compiled for its checks alone; the record uses the value that command_argument
    // has already compiled.
    std::optional<CompiledTarget> t = compile_target(a.value, expressions_);
    if (t && t->variable.system && !t->variable.writable) {
      error(a.value.pos, "system variable '" + a.value.text + "' cannot be written");
      return false;
    }
    return t.has_value();
  }

  // A constant number is checked as the engine will check it, so that the fault shows now at its
  // column rather than as a stop when the line runs.
  bool constant_in_range(const catalog::ArgumentSpec& spec, const CommandArgument& a) {
    // A range that depends on the screen cannot be checked while both dimensions are 0, so the
    // value passes.
    if (spec.check_kind == catalog::kCheckNone ||
        (catalog::screen_check(spec.check_kind) && context_.screen_width == 0 &&
         context_.screen_height == 0)) {
      return true;
    }
    std::optional<Constant> c = fold_constant(a.value);
    // Anything but a constant integer passes here and is left to the engine's own check.
    if (!c || c->type != ValueType::Integer) return true;
    int64_t v = c->integer;
    catalog::CheckFailure failed = catalog::check_value(spec.check_kind, v, context_.screen_width,
                                                        context_.screen_height);
    if (failed.code == 0) return true;
    std::string range;
    // Codes without wording of their own print both bounds: a value of 5 against bounds 0 and 3
    // reads 'is 5, outside 0..3'.
    switch (failed.code) {
      case 101010: range = "below " + std::to_string(failed.bounds[0]); break;
      case 101020: range = "neither -1 nor in 0..16777215"; break;
      case 101030: range = "outside 0..16777215"; break;
      case 101220: range = "negative"; break;
      case 101210: range = "above 3"; break;
      default:
        range = "outside " + std::to_string(failed.bounds[0]) + ".." +
                std::to_string(failed.bounds[1]);
        break;
    }
    error(a.value.pos, "argument '" + a.name + "' is " + std::to_string(v) + ", " + range +
                           " (the engine would stop with error " + std::to_string(failed.code) +
                           ")");
    return false;
  }

  // Compiles one argument; command() sets the id afterwards. Appended text and declared variables
  // are handled first and return early, while a task's label is noted and then compiled like an
  // ordinary value. The later checks follow the catalogue entry.
  std::optional<build::ArgumentRecord> command_argument(uint8_t number, const catalog::ArgumentSpec& spec,
                                                        const CommandArgument& a) {
    uint8_t op = assignment_operator(a.op);
    // Numbers 0 to 4 are '=' to '/='. This turns away '%=' to '^=', which are 5 to 8, and the 0xFF
    // of an unknown operator.
    if (op > 4) {
      error(a.pos, "command arguments take '=', '+=', '-=', '*=' or '/='");
      return std::nullopt;
    }
    if (number == kMessageAppend) {
      std::optional<Constant> c = fold_constant(a.value);
      if (!c || c->type != ValueType::Text) {
        error(a.value.pos, "MESSAGE_APPEND takes a constant text; print values with MESSAGE_PRINT");
        return std::nullopt;
      }
      // The folded text is stored as raw bytes, as in message(), and not as an expression, so a
      // value computed at run time has no place here.
      build::ArgumentRecord r;
      r.selector = kSelectorText;
      r.expression.assign(c->text.begin(), c->text.end());
      return r;
    }
    bool declares = number == kDeclareNumber || number == kDeclareReal || number == kDeclareText;
    if (declares && spec.name == "variable") {
      // A declaration names the variable itself, so the target's code is stored, with the integer
      // selector even for a real or a text.
      std::optional<CompiledTarget> t = compile_target(a.value, expressions_, {false, true});
      if (!t) return std::nullopt;
      if (t->variable.system) {
        error(a.value.pos, "only user variables can be declared");
        return std::nullopt;
      }
      build::ArgumentRecord r;
      r.selector = kSelectorInteger;
      r.operator_kind = op;
      r.expression = t->code.bytes();
      return r;
    }
    // A constant label is logged so that check_labels can insist that it stands outside every
    // block; anything else counts as computed.
    if (number == kTaskSet && spec.name == "label") {
      std::optional<Constant> c = fold_constant(a.value);
      if (c && c->type == ValueType::Text) {
        reference(LabelReference::Kind::Task, a.value.pos, c->text);
      } else {
        context_.labels.computed_reference = true;
      }
    }
    std::optional<CompiledExpression> v = value(a.value, {spec.value_kind == catalog::kRaw, false});
    if (!v) return std::nullopt;
    const std::string where = "argument '" + a.name + "'";
    // The record keeps the operator as written, so this is a warning and compilation goes on.
    if (op != 0 && !spec.combines) {
      context_.diagnostics.warning(
          a.pos, where + " of " + std::string(catalog::command_spec(number).name) +
                     " takes its value as given: '" + a.op + "' acts as '=' (write '" + a.name +
                     "=' to say so)");
    }
    if (spec.name == "result" && spec.value_kind != catalog::kRaw && !stores_into_variable(a)) {
      return std::nullopt;
    }
    if (spec.number_element &&
        (a.value.kind != Expr::Kind::Variable || v->type == ValueType::Text)) {
      error(a.value.pos, where + " names a number variable or array element, not a value" +
                             std::string(a.value.kind == Expr::Kind::Variable
                                             ? " (this one holds text)"
                                             : "; assign the value to a variable first"));
      return std::nullopt;
    }
    switch (spec.value_kind) {
      case catalog::kNumber:
        if (v->type == ValueType::Text) {
          // A result element is named by the variable itself, whatever its type.
          if (a.value.kind != Expr::Kind::Variable) {
            error(a.value.pos, where + " takes a number; convert the text with int()");
            return std::nullopt;
          }
          v->selector = kSelectorInteger;
        }
        if (!constant_in_range(spec, a)) return std::nullopt;
        break;
      case catalog::kText:
        if (v->type != ValueType::Text) {
          error(a.value.pos, where + " takes a text; convert the number with str()");
          return std::nullopt;
        }
        break;
      default:
        break;
    }
    return record(0, *v, op);
  }
};

// Recurses through bodies and branches so that labels inside blocks are found too. One table
// serves all the scripts, so a name used in two scripts is a duplicate, and the first definition
// keeps the entry.
void collect(const std::vector<Stmt>& body, int script, ProgramLabels& labels,
             Diagnostics& diagnostics) {
  for (const Stmt& s : body) {
    if (s.kind == Stmt::Kind::Label) {
      auto it = labels.by_bytes.find(s.label_bytes);
      if (it != labels.by_bytes.end()) {
        const LabelInfo& first = labels.labels[it->second];
        diagnostics.error(s.pos, "label '" + s.name + "' is defined twice (first at " +
                                     diagnostics.file_name(first.pos.file) + ":" +
                                     std::to_string(first.pos.line) + ")");
        continue;
      }
      LabelInfo info;
      info.bytes = s.label_bytes;
      info.name = s.name;
      info.script = script;
      info.pos = s.pos;
      labels.by_bytes[s.label_bytes] = labels.labels.size();
      labels.labels.push_back(std::move(info));
    }
    collect(s.body, script, labels, diagnostics);
    for (const Branch& b : s.branches) collect(b.body, script, labels, diagnostics);
  }
}

// Tells whether a jump's place lies within all the label's blocks. A label in blocks 4, 7 can be
// reached from 4, 7, 9, but not from 4 alone or from 4, 8. An empty list is a prefix of any other,
// so a label outside all blocks passes.
bool is_prefix(const std::vector<int>& prefix, const std::vector<int>& of) {
  if (prefix.size() > of.size()) return false;
  for (size_t i = 0; i < prefix.size(); i++) {
    if (prefix[i] != of[i]) return false;
  }
  return true;
}

}  // namespace

// Gives the source form of a command that has one, and null for a command that may be written by
// name. command() goes on compiling only on null.
const char* statement_for(int number) {
  switch (number) {
    case kGoto: return "'goto'";
    case kCall: return "'call'";
    case kReturn: return "'return'";
    case kLoopBegin: case kLoopTest: case kLoopExit: case kLoopEnd: return "'if' or 'while'";
    case kLoopBreak: case kRepeatBreak: return "'break'";
    case kLoopContinue: case kRepeatContinue: return "'continue'";
    case kRepeatBegin: case kRepeatEnd: return "'repeat'";
    case kAssign: return "an assignment such as 'x = 1'";
    default: return nullptr;
  }
}

// Has to finish for all scripts before the first is compiled, since label() ignores names missing
// from the table. The position in the vector must equal the script number later given to
// compile_statements.
void collect_labels(const std::vector<ScriptUnit>& scripts, ProgramLabels& labels,
                    Diagnostics& diagnostics) {
  for (size_t script = 0; script < scripts.size(); script++) {
    collect(scripts[script].body, static_cast<int>(script), labels, diagnostics);
  }
}

std::vector<build::CommandRecord> compile_statements(const ScriptUnit& unit, int script,
                                                     StatementContext& context) {
  StatementCompiler compiler(unit, script, context);
  return compiler.run();
}

// Needs every script compiled, so that the reference list and the command indexes are complete.
// Faulty references are reported where the label is used, unreached labels where they are defined.
void check_labels(ProgramLabels& labels, Diagnostics& diagnostics) {
  for (const LabelReference& r : labels.references) {
    auto it = labels.by_bytes.find(r.bytes);
    if (it == labels.by_bytes.end()) {
      diagnostics.error(r.pos, "no label is named '" + r.bytes + "'");
      continue;
    }
    LabelInfo& label = labels.labels[it->second];
    label.referenced = true;
    // The label was never placed, for example in a block refused for its nesting, so its enclosing
    // blocks are unknown.
    if (label.command_index < 0) continue;
    if (r.kind == LabelReference::Kind::Goto) {
      // A 'goto' may leave blocks or stay within them but not enter one. The second test keeps
      // labels inside blocks out of reach of other scripts, whatever the block ids are.
      if (!is_prefix(label.constructs, r.constructs) ||
          (label.script != r.script && !label.constructs.empty())) {
        diagnostics.error(r.pos, "'goto " + label.name +
                                     "' jumps into a block from outside it; jump to a label "
                                     "outside the block or before it");
      }
    } else if (!label.constructs.empty()) {
      // For 'call' and tasks the blocks around the use do not matter: the label has to stand
      // outside every block, even when both share one.
      diagnostics.error(r.pos, std::string(r.kind == LabelReference::Kind::Call ? "'call" : "a task at '") +
                                   (r.kind == LabelReference::Kind::Call ? " " : "") + label.name +
                                   "' starts inside a block; put the label outside every block");
    }
  }
  if (labels.computed_reference) return;
  for (const LabelInfo& label : labels.labels) {
    // The first label of a script needs a reference to pass, since run() starts with falls_ false.
    // SYSTEM_START is exempt, and labels that were never placed are passed over.
    if (!label.referenced && !label.falls_into && label.command_index >= 0 &&
        label.bytes != "SYSTEM_START") {
      diagnostics.warning(label.pos, "label '" + label.name +
                                         "' is never reached: nothing jumps to it and the code "
                                         "before it does not run on into it");
    }
  }
}

}  // namespace mv::mvcc
