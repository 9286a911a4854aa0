/*
 * Turns the text of one script into a ScriptUnit: a tree of statements plus declarations, includes
 * and configuration entries. The text is split into lines once, and parse_block classifies each
 * line: message lines are cut into pieces directly, while other statements are lexed into Tokens
 * and parsed by recursive descent. The cursor line_ is shared by all levels, so a nested block or
 * a continued statement moves it on for its caller too. A fault is reported and then thrown as
 * StatementFailed, which is caught per line so that parsing can go on after it.
 */
#include "parser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/command_catalog.h"
#include "lexer.h"
#include "line_shape.h"
#include "misspellings.h"

namespace mv::mvcc {

namespace {

// Tokens of one statement with a cursor.
struct Tokens {
  std::vector<Token> list;
  size_t k = 0;
  SourcePos end_pos;  // just past the last token, for "expected ... at end of line"

  // Looking past the last token yields a shared default token, so callers can look ahead without
  // testing the length.
  const Token& peek(size_t ahead = 0) const {
    static const Token kEnd;
    return k + ahead < list.size() ? list[k + ahead] : kEnd;
  }
  bool at_end() const { return k >= list.size(); }
  SourcePos pos() const { return at_end() ? end_pos : list[k].pos; }
  bool is(std::string_view punct, size_t ahead = 0) const {
    const Token& t = peek(ahead);
    return t.kind == TokenKind::Punct && t.text == punct;
  }
  bool is_word(std::string_view word) const {
    return peek().kind == TokenKind::Identifier && peek().text == word;
  }
  // At the end the cursor stays put and an End token placed at end_pos comes back, which lets an
  // error point just behind the last token.
  Token next() { return at_end() ? Token{TokenKind::End, end_pos, "", 0, 0} : list[k++]; }
};

// Thrown to abandon the current statement after its fault has been reported; caught per line.
struct StatementFailed {};

// Made for one script and run once: the constructor splits the lines, run() consumes them, and
// line_ only ever moves forward.
class Parser {
 public:
  Parser(std::string_view text, ParseContext& context, ScriptUnit& unit)
      : context_(context), unit_(unit) {
    // A UTF-8 byte order mark would otherwise become part of the first line and spoil its
    // classification and columns.
    if (text.starts_with("\xEF\xBB\xBF")) {
      text.remove_prefix(3);
    }
    size_t start = 0;
    // The '<=' keeps the piece after the last newline, even when it is empty: 'a', newline, 'b',
    // newline gives three lines, and an empty text gives one.
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (line.ends_with("\r")) line.remove_suffix(1);
      lines_.push_back(line);
      start = end + 1;
    }
  }

  void run() {
    // At depth 0 no block is open, so tokens coming back mean a stray '}'. Parsing ends at that
    // line.
    std::optional<Tokens> close = parse_block(unit_.body, 0);
    if (close) {
      error(close->list.front().pos, "'}' without an open block");
    }
  }

 private:
  ParseContext& context_;
  ScriptUnit& unit_;
  // Views into the text given to the constructor, which must outlive the parser.
  std::vector<std::string_view> lines_;
  size_t line_ = 0;  // next line to read
  int expression_depth_ = 0;

  Diagnostics& diagnostics() { return context_.diagnostics; }
  void error(SourcePos pos, std::string message) { diagnostics().error(pos, std::move(message)); }
  // Never returns, and callers count on it: parse_primary has no return value to offer after its
  // last fail().
  [[noreturn]] void fail(SourcePos pos, std::string message) {
    error(pos, std::move(message));
    throw StatementFailed{};
  }

  // Turns a byte offset into a position counted from 1, with the column in characters: after one
  // three-byte character, byte 3 is column 2. A byte that starts no valid character counts as one
  // column, so the loop always advances.
  SourcePos pos_at(size_t line_index, size_t byte) const {
    std::string_view line = lines_[line_index];
    int column = 1;
    for (size_t i = 0; i < byte && i < line.size(); column++) {
      size_t n = utf8_char_length(line, i);
      i += n == 0 ? 1 : n;
    }
    return {unit_.file, static_cast<int>(line_index + 1), column};
  }

  // Lexes the statement that starts on line `line_ - 1` at byte `from`, continuing onto the
  // following lines while brackets are open or the line ends with a comma.
  Tokens lex_statement(size_t from) {
    Tokens t;
    LexContext lex{context_.diagnostics, context_.encoder};
    // The caller has already stepped line_ past the first line of the statement, hence the minus
    // one.
    size_t index = line_ - 1;
    size_t byte = from;
    for (;;) {
      std::string_view line = lines_[index];
      // Remembers the count so that a trailing comma asks for more only if this very line added
      // tokens. After a comma, a line without tokens ends the statement; inside open brackets it
      // does not.
      size_t before = t.list.size();
      if (!lex_line(line.substr(byte), pos_at(index, byte), lex, t.list)) {
        throw StatementFailed{};
      }
      t.end_pos = pos_at(index, line.size());
      // Counted afresh over the whole list for every added line, because the pointers in open
      // would not survive the growth of the list.
      int depth = 0;
      std::vector<const Token*> open;  // brackets not yet closed, innermost last
      for (const Token& token : t.list) {
        if (token.kind != TokenKind::Punct) continue;
        if (token.text == "(" || token.text == "[") {
          depth++;
          open.push_back(&token);
        }
        const char* opener = token.text == ")" ? "(" : token.text == "]" ? "[" : nullptr;
        if (opener != nullptr) {
          depth--;
          if (!open.empty() && open.back()->text == opener) open.pop_back();
        }
      }
      bool more = depth > 0 || (t.list.size() > before && t.list.back().kind == TokenKind::Punct &&
                                t.list.back().text == ",");
      if (!more) break;
      if (line_ >= lines_.size()) {
        if (!open.empty()) {
          // Where the author opened it is what needs fixing, not the end of the file.
          fail(open.back()->pos, "'" + open.back()->text + "' is never closed");
        }
        // Only a trailing comma leads here, since any bracket still counted as open has been
        // reported above.
        fail(t.end_pos, "the statement is not finished at the end of the file");
      }
      // Taking the line here moves line_ on, so parse_block will not read it again as a statement
      // of its own.
      index = line_++;
      byte = 0;
    }
    return t;
  }

  void expect_end(Tokens& t) {
    if (!t.at_end()) {
      fail(t.pos(), "unexpected '" + describe(t.peek()) + "' at the end of the statement");
    }
  }

  static std::string describe(const Token& token) {
    switch (token.kind) {
      case TokenKind::End: return "end of line";
      case TokenKind::Text: return "text";
      case TokenKind::Integer:
      case TokenKind::Real: return "number";
      default: return token.text;
    }
  }

  void expect_punct(Tokens& t, std::string_view punct, std::string_view what) {
    if (!t.is(punct)) {
      fail(t.pos(), "expected '" + std::string(punct) + "' " + std::string(what) + ", found '" +
                        describe(t.peek()) + "'");
    }
    t.next();
  }

  std::string expect_identifier(Tokens& t, std::string_view what) {
    if (t.peek().kind != TokenKind::Identifier) {
      fail(t.pos(), "expected " + std::string(what) + ", found '" + describe(t.peek()) + "'");
    }
    return t.next().text;
  }

  // ---- expressions ----

  struct Level {
    std::array<std::string_view, 4> ops;
  };
  // Binary operators from the loosest to the tightest, in the order of C; the index is the level.
  // An array has room for four, and the slots left over are empty views.
  static constexpr std::array<Level, 9> kLevels = {{
      {{"||"}},
      {{"&&"}},
      {{"|"}},
      {{"^"}},
      {{"&"}},
      {{"==", "!="}},
      {{"<", ">", "<=", ">="}},
      {{"+", "-"}},
      {{"*", "/", "%"}},
  }};

  Expr parse_expression(Tokens& t) { return parse_level(t, 0); }

  // Reads a tighter operand, then folds in operators of this level from left to right, so '10 - 4
  // - 3' becomes '(10 - 4) - 3'. In '1 + 2 * 3' the right side of '+' is read one level tighter
  // and takes '2 * 3' whole.
  Expr parse_level(Tokens& t, size_t level) {
    if (level == kLevels.size()) return parse_unary(t);
    Expr left = parse_level(t, level + 1);
    for (;;) {
      const Token& token = t.peek();
      bool match = false;
      if (token.kind == TokenKind::Punct) {
        for (std::string_view op : kLevels[level].ops) {
          if (!op.empty() && token.text == op) match = true;
        }
      }
      if (!match) return left;
      Expr e;
      e.kind = Expr::Kind::Binary;
      e.pos = token.pos;
      e.op = t.next().text;
      e.operands.push_back(std::move(left));
      e.operands.push_back(parse_level(t, level + 1));
      left = std::move(e);
    }
  }

  Expr parse_unary(Tokens& t) {
    if (++expression_depth_ > kNestingLimit) {
      fail(t.pos(), "expression nested too deeply");
    }
    Expr out;
    // Prefix operators nest to the right and bind tighter than every binary one: '-a * b' is '(-a)
    // * b'.
    if (t.is("-") || t.is("+") || t.is("!") || t.is("~")) {
      out.kind = Expr::Kind::Unary;
      out.pos = t.peek().pos;
      out.op = t.next().text;
      out.operands.push_back(parse_unary(t));
    } else {
      out = parse_primary(t);
    }
    expression_depth_--;
    return out;
  }

  Expr parse_primary(Tokens& t) {
    Token token = t.next();
    Expr e;
    e.pos = token.pos;
    switch (token.kind) {
      case TokenKind::Integer:
        e.kind = Expr::Kind::Integer;
        e.integer = token.integer;
        return e;
      case TokenKind::Real:
        e.kind = Expr::Kind::Real;
        e.real = token.real;
        return e;
      case TokenKind::Text:
        e.kind = Expr::Kind::Text;
        e.text = token.text;
        return e;
      case TokenKind::Identifier:
        // Only a '(' right after makes these words a conversion; otherwise they are read as
        // variable names.
        if ((token.text == "int" || token.text == "str") && t.is("(")) {
          t.next();
          e.kind = Expr::Kind::Convert;
          e.op = token.text;
          e.operands.push_back(parse_expression(t));
          expect_punct(t, ")", "to close the conversion");
          return e;
        }
        e.kind = Expr::Kind::Variable;
        e.text = token.text;
        if (t.is("[")) {
          t.next();
          e.indexed = true;
          // At least one index is required, as parse_expression refuses the ']' of an empty list.
          // For 'a[1, 2]' the operands are the two indexes in order.
          for (;;) {
            e.operands.push_back(parse_expression(t));
            if (!t.is(",")) break;
            t.next();
          }
          expect_punct(t, "]", "to close the index list");
        }
        return e;
      case TokenKind::Punct:
        if (token.text == "(") {
          Expr inner = parse_expression(t);
          expect_punct(t, ")", "to close the parenthesis");
          // Parentheses leave no node of their own; the shape of the tree already holds the
          // grouping.
          return inner;
        }
        [[fallthrough]];
      default:
        fail(token.pos, "expected a value, found '" + describe(token) + "'");
    }
  }

  Expr parse_lvalue(Tokens& t) {
    if (t.peek().kind != TokenKind::Identifier) {
      fail(t.pos(), "expected a variable, found '" + describe(t.peek()) + "'");
    }
    Expr e = parse_primary(t);
    // An identifier in front does not settle it: 'int(x)' begins with one too but is a conversion,
    // which cannot be assigned to.
    if (e.kind != Expr::Kind::Variable) {
      fail(e.pos, "expected a variable");
    }
    return e;
  }

  // ---- messages ----

  static int columns(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); n++) {
      size_t k = utf8_char_length(s, i);
      i += k == 0 ? 1 : k;
    }
    return n;
  }

  // Appends the pieces of one message line (`from` is the byte where its text starts).
  void parse_message_line(size_t index, size_t from, Stmt& message, bool& joined) {
    std::string_view line = lines_[index];
    while (!line.empty() && blank(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    bool join_next = false;
    // The size test spares a line that is nothing but its leading '\\', where that character marks
    // dialogue and does not join. Blanks in front of a joining '\\' stay in the text.
    if (line.size() > from && line.back() == '\\') {
      join_next = true;
      line.remove_suffix(1);
    }
    std::string text;
    SourcePos at = pos_at(index, from);
    SourcePos text_pos = at;
    // Plain text collects until a code or value interrupts it, and this stores the run as one
    // piece. The explicit clear() is needed because a moved-from string has no specified content.
    auto flush = [&]() {
      if (!text.empty()) {
        message.pieces.push_back({MessagePiece::Kind::Text, text_pos, std::move(text), {}});
        text.clear();
      }
    };
    // Here i counts bytes while at.column counts characters, so each branch has to advance both.
    // 'Hi[c]{x}!' yields the text 'Hi', a click wait, a printed value and the text '!'.
    size_t i = from;
    while (i < line.size()) {
      char c = line[i];
      // Has to come before the code and value cases: '[[c]' is the text '[c]', not a click wait.
      if ((c == '[' || c == '{') && i + 1 < line.size() && line[i + 1] == c) {
        if (text.empty()) text_pos = at;
        text += c;
        i += 2;
        at.column += 2;
        continue;
      }
      if (c == '[') {
        size_t close = line.find(']', i);
        // A '[' without its ']' leaves the code empty, which ends in the same error as an unknown
        // code.
        std::string_view code =
            close == std::string_view::npos ? std::string_view() : line.substr(i + 1, close - i - 1);
        MessagePiece::Kind kind;
        if (code == "c") {
          kind = MessagePiece::Kind::Click;
        } else if (code == "n") {
          kind = MessagePiece::Kind::NewLine;
        } else if (code == "p") {
          kind = MessagePiece::Kind::NewPage;
        } else {
          error(at, "unknown message code; use [c] (click wait), [n] (new line), [p] (new page) "
                    "or write '[[' for a '['");
          return;
        }
        flush();
        message.pieces.push_back({kind, at, "", {}});
        // Each accepted code is three characters long, brackets included.
        at.column += 3;
        i = close + 1;
        continue;
      }
      if (c == '{') {
        size_t close = closing_brace(line, i + 1);
        if (close == std::string_view::npos) {
          error(at, "'{' in a message starts a value and needs its '}'; write '{{' for a '{'");
          return;
        }
        flush();
        std::string_view inner = line.substr(i + 1, close - i - 1);
        // The failure must be caught here, because parse_block calls this method outside its own
        // try and the exception would abandon the enclosing statements as well.
        try {
          Tokens t;
          LexContext lex{context_.diagnostics, context_.encoder};
          // The value begins one column after its '{', so errors inside the braces point into the
          // script line.
          SourcePos inner_pos{at.file, at.line, at.column + 1};
          if (!lex_line(inner, inner_pos, lex, t.list)) {
            return;
          }
          t.end_pos = {at.file, at.line, inner_pos.column + columns(inner)};
          if (t.list.empty()) {
            fail(at, "'{}' in a message needs a value between the braces");
          }
          Expr value = parse_expression(t);
          expect_end(t);
          message.pieces.push_back({MessagePiece::Kind::Print, at, "", std::move(value)});
        } catch (const StatementFailed&) {
          return;
        }
        // The two braces plus the characters between them.
        at.column += 2 + columns(inner);
        i = close + 1;
        continue;
      }
      size_t n = utf8_char_length(line, i);
      // A byte that starts no valid character is handed on alone, so the loop still moves forward
      // and the encoder gets to see it.
      size_t take = n == 0 ? 1 : n;
      if (text.empty()) text_pos = at;
      context_.encoder.encode(line.substr(i, take), at, diagnostics(), text);
      i += take;
      at.column++;
    }
    flush();
    joined = join_next;
  }

  // The '}' that ends a value started at `from`, skipping texts in quotes.
  static size_t closing_brace(std::string_view line, size_t from) {
    // In '{"}"}' the first '}' lies inside quotes and is passed over. Within quotes a backslash
    // also hides the next byte, so an escaped quote does not end the text.
    bool quoted = false;
    for (size_t i = from; i < line.size(); i++) {
      if (quoted && line[i] == '\\') {
        i++;
      } else if (line[i] == '"') {
        quoted = !quoted;
      } else if (!quoted && line[i] == '}') {
        return i;
      }
    }
    return std::string_view::npos;
  }

  // ---- statements ----

  // Reads statements into `out` until a '}' line (returned with its tokens) or the end of file.
  std::optional<Tokens> parse_block(std::vector<Stmt>& out, int depth) {
    // The message statement that message lines join; a plain index, since GCC takes an optional
    // here for one read before it is set.
    constexpr size_t kNoMessage = SIZE_MAX;
    // Consecutive message lines share one statement, and from the second line on a NewLine piece
    // goes in between unless the line before asked to be joined. A blank line, a statement or a
    // reported misspelling ends the run.
    size_t open_message = kNoMessage;
    bool joined = false;
    while (line_ < lines_.size()) {
      size_t index = line_++;
      std::string_view line = lines_[index];
      size_t indent = indent_of(line);
      std::string_view trimmed = line.substr(indent);
      LineKind kind = classify(trimmed);
      // Skipped before the message state is reset, so a comment between two message lines does not
      // split them.
      if (kind == LineKind::Comment) continue;
      // A leading '\\' declares the line dialogue, so the search for misspelled statements is left
      // out.
      if (kind == LineKind::Message && trimmed[0] != '\\') {
        if (std::optional<std::string> fault = misspelled_statement(trimmed)) {
          error(pos_at(index, indent), *fault);
          open_message = kNoMessage;
          joined = false;
          continue;
        }
      }
      if (kind == LineKind::Message) {
        // The '\\' that marks dialogue is not part of the text.
        size_t from = indent + (trimmed[0] == '\\' ? 1 : 0);
        if (open_message == kNoMessage) {
          Stmt m;
          m.kind = Stmt::Kind::Message;
          m.pos = pos_at(index, from);
          out.push_back(std::move(m));
          open_message = out.size() - 1;
        } else if (!joined) {
          out[open_message].pieces.push_back({MessagePiece::Kind::NewLine, pos_at(index, from), "", {}});
        }
        parse_message_line(index, from, out[open_message], joined);
        continue;
      }
      open_message = kNoMessage;
      joined = false;
      if (kind == LineKind::Blank) continue;
      try {
        if (kind == LineKind::Close) {
          // The tokens go back to whoever opened the block, because an 'elif' or 'else' may follow
          // the '}' on the same line.
          return close_line(index, indent);
        }
        // Labels are cut from the raw line and never go through the lexer.
        if (kind == LineKind::Label) {
          parse_label(index, indent, out);
          continue;
        }
        Tokens t = lex_statement(indent);
        parse_statement(t, out, depth);
      } catch (const StatementFailed&) {
        // Reported; go on with the next line. A line that starts with a keyword may have been
        // meant as dialogue.
        if (is_keyword(trimmed.substr(0, word_length(trimmed)))) {
          diagnostics().append_to_last("; if this line is dialogue, begin it with '\\'");
        }
      }
    }
    return std::nullopt;
  }

  // The tokens of a '}' line; a line that does not lex still closes its block.
  Tokens close_line(size_t index, size_t indent) {
    try {
      return lex_statement(indent);
    } catch (const StatementFailed&) {
      Tokens t;
      // Stands in for the broken line so that callers still find the '}' they take first.
      t.list.push_back({TokenKind::Punct, pos_at(index, indent), "}", 0, 0});
      t.end_pos = t.list.back().pos;
      return t;
    }
  }

  void parse_label(size_t index, size_t indent, std::vector<Stmt>& out) {
    std::string_view line = lines_[index];
    size_t begin = indent + 1;
    size_t n = word_length(line.substr(begin));
    SourcePos pos = pos_at(index, indent);
    if (n == 0) {
      fail(pos, "a label needs a name after '*'");
    }
    if (!rest_is_empty(line.substr(begin + n))) {
      fail(pos_at(index, begin + n), "a label stands alone on its line");
    }
    Stmt s;
    s.kind = Stmt::Kind::Label;
    s.pos = pos;
    s.name = std::string(line.substr(begin, n));
    // The name keeps its source spelling, while label_bytes receives the encoded form.
    label_bytes(s.name, pos_at(index, begin), s.label_bytes);
    out.push_back(std::move(s));
  }

  void label_bytes(const std::string& name, SourcePos pos, std::string& bytes) {
    if (!context_.encoder.encode(name, pos, diagnostics(), bytes)) {
      throw StatementFailed{};
    }
    // The limit applies to the encoded bytes, not to the characters of the source.
    if (bytes.size() > kLabelNameLimit) {
      fail(pos, "label name longer than 255 bytes");
    }
  }

  // The first word selects the form, tested in the order keyword, command, assignment, so a
  // variable that shares a command's name cannot be assigned to. Includes, declarations and
  // configuration go straight into unit_ and return early; the other forms fill s, which joins the
  // tree only once it has parsed completely.
  void parse_statement(Tokens& t, std::vector<Stmt>& out, int depth) {
    const Token first = t.peek();
    if (first.kind != TokenKind::Identifier) {
      fail(first.pos, "expected a statement");
    }
    const std::string& word = first.text;
    Stmt s;
    s.pos = first.pos;
    if (word == "if") {
      parse_if(t, s, depth);
    } else if (word == "while" || word == "repeat") {
      t.next();
      s.kind = word == "while" ? Stmt::Kind::While : Stmt::Kind::Repeat;
      // A loop without an expression leaves the condition unset.
      if (!t.is("{")) s.condition = parse_expression(t);
      expect_punct(t, "{", "to open the loop's block");
      // The body starts on the next line, so nothing may share the line with the '{'.
      expect_end(t);
      Tokens close = parse_body(s.body, depth, s.pos);
      close.next();
      expect_end(close);
    } else if (word == "break" || word == "continue") {
      t.next();
      s.kind = word == "break" ? Stmt::Kind::Break : Stmt::Kind::Continue;
      if (!t.at_end()) {
        Token n = t.next();
        if (n.kind != TokenKind::Integer || n.integer < 1) {
          fail(n.pos, "'" + word + "' takes a count of loops from 1 up");
        }
        s.count = n.integer;
      }
      expect_end(t);
    } else if (word == "goto" || word == "call") {
      t.next();
      s.kind = word == "goto" ? Stmt::Kind::Goto : Stmt::Kind::Call;
      parse_target(t, s);
      if (s.kind == Stmt::Kind::Call) parse_call_rest(t, s);
      expect_end(t);
    } else if (word == "return") {
      t.next();
      s.kind = Stmt::Kind::Return;
      if (!t.at_end()) parse_list(t, s.values);
      expect_end(t);
    } else if (word == "include") {
      t.next();
      if (depth > 0) fail(first.pos, "'include' belongs at the top level of a file");
      Token path = t.next();
      if (path.kind != TokenKind::Text) fail(path.pos, "'include' takes a file name in quotes");
      expect_end(t);
      // Only noted with its position; no file is opened here.
      unit_.includes.emplace_back(first.pos, path.text);
      return;
    } else if (word == "global" || word == "local" || word == "int" || word == "real" ||
               word == "text") {
      if (depth > 0) fail(first.pos, "declarations belong at the top level of a file");
      parse_declaration(t);
      return;
    } else if (word == "config") {
      t.next();
      if (depth > 0) fail(first.pos, "the 'config' block belongs at the top level of a file");
      expect_punct(t, "{", "to open the configuration block");
      expect_end(t);
      // Reads the lines of the block itself, up to its '}', as they are entries and not
      // statements.
      parse_config(first.pos);
      return;
    } else if (word == "elif" || word == "else") {
      fail(first.pos, "'" + word + "' must follow the '}' of an 'if' on the same line");
    } else if (catalog::find_command(word) >= 0) {
      t.next();
      s.kind = Stmt::Kind::Command;
      s.name = word;
      // A command may have no arguments at all. Names are only collected here, without a look at
      // whether the command has such an argument.
      while (!t.at_end()) {
        CommandArgument a;
        a.pos = t.pos();
        a.name = expect_identifier(t, "an argument name");
        if (t.peek().kind != TokenKind::Punct || !is_assign_op(t.peek().text)) {
          fail(t.pos(), "expected '=' after the argument name '" + a.name + "'");
        }
        a.op = t.next().text;
        a.value = parse_expression(t);
        s.arguments.push_back(std::move(a));
        if (t.at_end()) break;
        expect_punct(t, ",", "between arguments");
      }
    } else {
      s.kind = Stmt::Kind::Assign;
      s.lhs = parse_lvalue(t);
      if (t.peek().kind != TokenKind::Punct || !is_assign_op(t.peek().text)) {
        fail(t.pos(), "expected an assignment operator");
      }
      s.op = t.next().text;
      s.rhs = parse_expression(t);
      expect_end(t);
    }
    out.push_back(std::move(s));
  }

  // Reads one expression or more; a caller that allows an empty list has to test for it
  // beforehand.
  void parse_list(Tokens& t, std::vector<Expr>& out) {
    for (;;) {
      out.push_back(parse_expression(t));
      if (!t.is(",")) return;
      t.next();
    }
  }

  // Accepts three forms: a name with or without '*', a quoted text, or an expression in
  // parentheses. The first two fill name and label_bytes; the third sets only target, leaving the
  // label to be worked out later.
  void parse_target(Tokens& t, Stmt& s) {
    if (t.is("*")) t.next();
    Token token = t.peek();
    if (token.kind == TokenKind::Identifier) {
      t.next();
      s.name = token.text;
      label_bytes(token.text, token.pos, s.label_bytes);
    } else if (token.kind == TokenKind::Text) {
      t.next();
      s.name = token.text;
      // The token's text is taken as the label's bytes as it is, without another pass through the
      // encoder.
      s.label_bytes = token.text;
      if (s.label_bytes.size() > kLabelNameLimit) fail(token.pos, "label name longer than 255 bytes");
    } else if (t.is("(")) {
      t.next();
      s.target = parse_expression(t);
      expect_punct(t, ")", "to close the computed label");
    } else {
      fail(token.pos, "expected a label name or a label text in parentheses");
    }
  }

  void parse_call_rest(Tokens& t, Stmt& s) {
    if (t.is("(")) {
      t.next();
      // Empty parentheses are allowed and mean the same as none.
      if (!t.is(")")) parse_list(t, s.values);
      expect_punct(t, ")", "to close the parameter list");
    }
    if (t.is("->")) {
      t.next();
      for (;;) {
        // Results are read as variables and not as expressions, since they receive values.
        s.results.push_back(parse_lvalue(t));
        if (!t.is(",")) break;
        t.next();
      }
    }
  }

  // Parses a block's statements and returns the tokens of the line that closes it.
  Tokens parse_body(std::vector<Stmt>& body, int depth, SourcePos opener) {
    // The top level has depth 0, so exactly kNestingLimit blocks may lie inside one another. This
    // bounds the recursion from parse_block through parse_statement and back.
    if (depth + 1 > kNestingLimit) {
      fail(opener, "blocks nested too deeply");
    }
    std::optional<Tokens> close = parse_block(body, depth + 1);
    // The file has ended by now, so the error points at the opener. An enclosing block then finds
    // no more lines either and reports its own missing '}'.
    if (!close) {
      fail(opener, "block is not closed: a '}' is missing");
    }
    return std::move(*close);
  }

  void parse_if(Tokens& t, Stmt& s, int depth) {
    s.kind = Stmt::Kind::If;
    Branch first;
    first.pos = t.next().pos;
    first.condition = parse_expression(t);
    expect_punct(t, "{", "to open the 'if' block");
    expect_end(t);
    s.branches.push_back(std::move(first));
    for (;;) {
      // Each round fills the newest branch and gets its closing line, which may open the next one.
      // 'if a {', '} elif b {', '} else {', '}' makes three branches, the last without a
      // condition.
      Tokens close = parse_body(s.branches.back().body, depth, s.branches.back().pos);
      close.next();  // '}'
      if (close.at_end()) return;
      // A missing condition is what marks an 'else', and that has to be the last branch.
      if (s.branches.back().condition == std::nullopt) {
        fail(close.pos(), "nothing may follow the '}' of an 'else' block");
      }
      Branch next;
      next.pos = close.pos();
      if (close.is_word("elif")) {
        close.next();
        next.condition = parse_expression(close);
      } else if (close.is_word("else")) {
        close.next();
      } else {
        fail(close.pos(), "expected 'elif' or 'else' after '}'");
      }
      expect_punct(close, "{", "to open the block");
      expect_end(close);
      s.branches.push_back(std::move(next));
    }
  }

  void parse_declaration(Tokens& t) {
    // Holds the scope and type shared by the whole line; each variable starts as a copy and adds
    // its own name, sizes and initial value.
    Declaration d;
    d.pos = t.pos();
    if (t.is_word("global") || t.is_word("local")) {
      d.local = t.next().text == "local";
    }
    std::string type = expect_identifier(t, "'int', 'real' or 'text'");
    if (type == "int") {
      d.type = ValueType::Integer;
    } else if (type == "real") {
      d.type = ValueType::Real;
    } else if (type == "text") {
      d.type = ValueType::Text;
    } else {
      fail(d.pos, "expected 'int', 'real' or 'text' in the declaration");
    }
    for (;;) {
      Declaration one = d;
      one.pos = t.pos();
      one.name = expect_identifier(t, "a variable name");
      if (t.is("[")) {
        t.next();
        parse_list(t, one.dimensions);
        expect_punct(t, "]", "to close the sizes");
      }
      if (t.is("=")) {
        t.next();
        one.initial = parse_expression(t);
      }
      // Stored one by one, so the variables before a faulty one on the same line stay declared.
      unit_.declarations.push_back(std::move(one));
      if (t.at_end()) return;
      expect_punct(t, ",", "between declared variables");
    }
  }

  void parse_config(SourcePos opener) {
    // The second block is reported but still read, so its entries are not mistaken for statements;
    // they are added to those of the first.
    if (unit_.config_pos) {
      error(opener, "a second 'config' block in this file");
    }
    unit_.config_pos = opener;
    while (line_ < lines_.size()) {
      size_t index = line_++;
      std::string_view line = lines_[index];
      size_t indent = indent_of(line);
      std::string_view trimmed = line.substr(indent);
      if (trimmed.empty() || trimmed.starts_with("//")) continue;
      try {
        Tokens t = lex_statement(indent);
        if (t.is("}")) {
          t.next();
          expect_end(t);
          return;
        }
        ConfigEntry e;
        e.pos = t.pos();
        e.key = expect_identifier(t, "a configuration key");
        expect_punct(t, "=", "after the configuration key");
        parse_list(t, e.values);
        expect_end(t);
        // A faulty entry never gets this far: the catch below drops it and the loop goes on with
        // the next line.
        unit_.config.push_back(std::move(e));
      } catch (const StatementFailed&) {
      }
    }
    // Reached only when the lines run out, so the error names the line that opened the block.
    error(opener, "the 'config' block is not closed: a '}' is missing");
  }
};

}  // namespace

// Adds to the unit, whose file must already be set because each position copies it. There is no
// return value: faults show only in context.diagnostics, and a faulty script still leaves the
// statements that did parse.
void parse_script(std::string_view text, ParseContext& context, ScriptUnit& unit) {
  Parser parser(text, context, unit);
  parser.run();
}

}  // namespace mv::mvcc
