/*
 * Turns the text of an input script into a list of timed actions sorted by frame, or into one
 * error that names the file and line. Data goes from the file's bytes to lines, from each line to
 * tokens, and from the tokens to one action, or two when a press also needs its release. The line
 * loop takes the frame from the front and the window number from the back, so the action parser
 * sees only the tokens between. The first bad line ends the parse, and the caller then gets no
 * actions at all.
 */
#include "platform/headless/input_script.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/virtual_keys.h"

namespace mv::platform {

namespace {

// The quoted flag outlives the quote marks because later steps depend on it: a quoted word is
// never a number, a comment mark or the window suffix, while texts and paths must be quoted.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line at blanks; "..." is one token, with \" and \\ inside.
bool tokenize(std::string_view line, std::vector<Token>& tokens, std::string& problem) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      i++;
      continue;
    }
    Token t;
    if (c == '"') {
      t.quoted = true;
      i++;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // A backslash before any other character stays as it is, so "C:\dir" needs no doubling.
        // One that should end the text must be doubled, since \" would put a quote mark in the
        // text instead of closing it.
        if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          d = line[i++];
        }
        t.text.push_back(d);
      }
      if (!closed) {
        problem = "a quoted text is not closed";
        return false;
      }
      // The length is measured after the escapes are resolved, and only quoted tokens have this
      // limit.
      if (t.text.size() > kMaxScriptString) {
        problem = "a quoted text is longer than " + std::to_string(kMaxScriptString) + " bytes";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        t.text.push_back(line[i++]);
      }
    }
    tokens.push_back(std::move(t));
  }
  return true;
}

// Accepts a whole decimal number from lo to hi, both included. On failure the value is left
// untouched.
bool parse_int(const Token& t, int lo, int hi, int& value) {
  if (t.quoted) {
    return false;
  }
  const char* begin = t.text.data();
  const char* end = begin + t.text.size();
  // from_chars takes a minus sign but no plus sign, so the plus is stepped over here.
  if (begin != end && *begin == '+') {
    begin++;
  }
  long long v = 0;
  auto [stop, ec] = std::from_chars(begin, end, v);
  // Testing stop against end refuses trailing characters: "12x" stops at the x and fails. Numbers
  // too big for long long come back through ec, and the range test makes the later cast to int
  // lossless.
  if (ec != std::errc() || stop != end || begin == end || v < lo || v > hi) {
    return false;
  }
  value = static_cast<int>(v);
  return true;
}

bool parse_button(const Token& t, int& button) {
  if (t.text == "left") {
    button = kVkLeftButton;
  } else if (t.text == "right") {
    button = kVkRightButton;
  } else if (t.text == "middle") {
    button = kVkMiddleButton;
  } else {
    return false;
  }
  return true;
}

// A cursor over the tokens of one line. It refers to the caller's vector, which must stay alive
// and unchanged; take() checks nothing, so each caller tests left() first.
struct LineParser {
  const std::vector<Token>& tokens;
  size_t next;          // first token after "at FRAME"
  size_t end;           // tokens before a trailing "window N"
  std::string problem;

  size_t left() const { return end - next; }
  const Token& take() { return tokens[next++]; }
};

// Reads one action (after "at FRAME") into one or two actions.
bool parse_action(LineParser& p, ScriptAction& action, bool& with_up) {
  with_up = false;
  if (p.left() == 0) {
    p.problem = "the action is missing after the frame";
    return false;
  }
  const std::string word = p.take().text;
  struct Simple {
    const char* word;
    ScriptActionKind kind;
  };
  static constexpr Simple kSimple[] = {
      {"close", ScriptActionKind::Close},       {"activate", ScriptActionKind::Activate},
      {"deactivate", ScriptActionKind::Deactivate}, {"minimise", ScriptActionKind::Minimise},
      {"maximise", ScriptActionKind::Maximise}, {"restore", ScriptActionKind::Restore},
      {"raise", ScriptActionKind::Raise},       {"quit", ScriptActionKind::Quit},
  };
  for (const Simple& s : kSimple) {
    if (word == s.word) {
      action.kind = s.kind;
      if (p.left() != 0) {
        p.problem = "'" + word + "' takes no arguments";
        return false;
      }
      return true;
    }
  }
  if (word == "key") {
    if (p.left() != 2) {
      p.problem = "expected: key down|up|press KEY";
      return false;
    }
    const std::string how = p.take().text;
    const Token& key = p.take();
    auto code = virtual_key_from_name(key.text);
    if (!code) {
      p.problem = "unknown key '" + key.text + "' (names are listed in docs/keys.md)";
      return false;
    }
    action.a = *code;
    if (how == "down" || how == "press") {
      action.kind = ScriptActionKind::KeyDown;
      with_up = how == "press";
    } else if (how == "up") {
      action.kind = ScriptActionKind::KeyUp;
    } else {
      p.problem = "expected: key down|up|press KEY";
      return false;
    }
    return true;
  }
  if (word == "click") {
    // The count is tested first, so the short circuit keeps take() from running past the last
    // token. The branches below rely on the same order.
    if (p.left() != 1 || !parse_button(p.take(), action.a)) {
      p.problem = "expected: click left|right|middle";
      return false;
    }
    action.kind = ScriptActionKind::ButtonDown;
    with_up = true;
    return true;
  }
  if (word == "button") {
    // With a wrong count the word stays empty, which matches neither "down" nor "up", so the test
    // below fails before it takes a token.
    const std::string how = p.left() == 2 ? p.take().text : std::string();
    if ((how != "down" && how != "up") || !parse_button(p.take(), action.a)) {
      p.problem = "expected: button down|up left|right|middle";
      return false;
    }
    action.kind = how == "down" ? ScriptActionKind::ButtonDown : ScriptActionKind::ButtonUp;
    return true;
  }
  if (word == "mouse" || word == "resize") {
    bool mouse = word == "mouse";
    int lo = mouse ? -kMaxScriptCoordinate : 1;
    int hi = mouse ? kMaxScriptCoordinate : kMaxScriptWindowSize;
    // The two calls run left to right, so X or the width lands in a, and Y or the height in b.
    if (p.left() != 2 || !parse_int(p.take(), lo, hi, action.a) ||
        !parse_int(p.take(), lo, hi, action.b)) {
      p.problem = mouse ? "expected: mouse X Y (within +-" + std::to_string(hi) + ")"
                        : "expected: resize WIDTH HEIGHT (1 to " + std::to_string(hi) + ")";
      return false;
    }
    action.kind = mouse ? ScriptActionKind::Mouse : ScriptActionKind::Resize;
    return true;
  }
  if (word == "wheel") {
    if (p.left() != 1 || !parse_int(p.take(), -kMaxScriptWheel, kMaxScriptWheel, action.a) ||
        action.a == 0) {
      p.problem = "expected: wheel NOTCHES (nonzero, within +-" +
                  std::to_string(kMaxScriptWheel) + ")";
      return false;
    }
    action.kind = ScriptActionKind::Wheel;
    return true;
  }
  if (word == "answer") {
    static constexpr struct {
      const char* word;
      BoxAnswer answer;
    } kAnswers[] = {{"ok", BoxAnswer::Ok},
                    {"cancel", BoxAnswer::Cancel},
                    {"yes", BoxAnswer::Yes},
                    {"no", BoxAnswer::No}};
    if (p.left() == 1) {
      const std::string choice = p.take().text;
      // "edit" has a kind of its own and carries no value; the other four words share one kind and
      // put their BoxAnswer in a.
      if (choice == "edit") {
        action.kind = ScriptActionKind::Edit;
        return true;
      }
      for (const auto& a : kAnswers) {
        if (choice == a.word) {
          action.kind = ScriptActionKind::Answer;
          action.a = static_cast<int>(a.answer);
          return true;
        }
      }
    }
    p.problem = "expected: answer ok|cancel|yes|no|edit";
    return false;
  }
  if (word == "input") {
    // Looks at the token before taking it, so an unquoted word is refused.
    if (p.left() != 1 || !p.tokens[p.next].quoted) {
      p.problem = "expected: input \"TEXT\"";
      return false;
    }
    action.strings.push_back(p.take().text);
    action.kind = ScriptActionKind::Input;
    return true;
  }
  if (word == "text" || word == "drop") {
    bool text = word == "text";
    // "text" takes exactly one string, while "drop" takes one or more and gathers them in the
    // order written.
    if (p.left() == 0 || (text && p.left() != 1)) {
      p.problem = text ? "expected: text \"TEXT\"" : "expected: drop \"PATH\" [\"PATH\"...]";
      return false;
    }
    while (p.left() > 0) {
      const Token& t = p.take();
      if (!t.quoted) {
        p.problem = "'" + t.text + "' must be in double quotes";
        return false;
      }
      action.strings.push_back(t.text);
    }
    action.kind = text ? ScriptActionKind::Text : ScriptActionKind::Drop;
    return true;
  }
  p.problem = "unknown action '" + word + "'";
  return false;
}

// Kinds that may not carry a "window N" suffix; the line parser refuses the pair.
bool windowless(ScriptActionKind kind) {
  return kind == ScriptActionKind::Raise || kind == ScriptActionKind::Quit ||
         kind == ScriptActionKind::Answer || kind == ScriptActionKind::Input ||
         kind == ScriptActionKind::Edit;
}

}  // namespace

// The actions are cleared at the start and filled only once every line has passed, so a failure
// leaves them empty.
bool parse_input_script(std::string_view text, std::string_view file_name,
                        std::vector<ScriptAction>& actions, std::string& error) {
  actions.clear();
  std::vector<ScriptAction> out;
  int line_number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    std::string_view line = text.substr(pos, eol == std::string_view::npos ? eol : eol - pos);
    pos = eol == std::string_view::npos ? text.size() : eol + 1;
    line_number++;

    std::vector<Token> tokens;
    std::string problem;
    auto fail = [&](const std::string& why) {
      error = std::string(file_name) + ":" + std::to_string(line_number) + ": " + why;
      return false;
    };
    if (line.find('\0') != std::string_view::npos) {
      return fail("the line holds a NUL byte (the file is not a text file, or is damaged)");
    }
    if (!tokenize(line, tokens, problem)) {
      return fail(problem);
    }
    // An unquoted token holds at least one character, so text[0] exists; the quoted test comes
    // first because "" gives an empty token. A # opens a comment only at the start of the line's
    // first token.
    if (tokens.empty() || (!tokens[0].quoted && tokens[0].text[0] == '#')) {
      continue;
    }
    int frame = 0;
    if (tokens.size() < 2 || tokens[0].text != "at" ||
        !parse_int(tokens[1], 0, static_cast<int>(kMaxScriptFrame), frame)) {
      return fail("expected: at FRAME ACTION (FRAME from 0 to " +
                  std::to_string(kMaxScriptFrame) + ")");
    }
    ScriptAction action;
    action.frame = static_cast<uint32_t>(frame);
    action.line = line_number;
    LineParser p{tokens, 2, tokens.size(), {}};
    int window = 0;
    // Four tokens are the least that can hold a frame and a suffix. "at 5 window 2" passes here,
    // end drops from 4 to 2, and the parser reports a missing action.
    bool has_window = tokens.size() >= 4 && !tokens[tokens.size() - 2].quoted &&
                      tokens[tokens.size() - 2].text == "window";
    if (has_window) {
      if (!parse_int(tokens.back(), 1, 1000, window)) {
        return fail("expected: window N (N from 1, in the order windows were opened)");
      }
      p.end -= 2;
    }
    bool with_up = false;
    if (!parse_action(p, action, with_up)) {
      return fail(p.problem);
    }
    if (has_window && windowless(action.kind)) {
      return fail("this action belongs to no window");
    }
    // Stays 0 when no window was named; script numbers start at 1, so the two can't be confused.
    action.window = static_cast<WindowId>(window);
    out.push_back(action);
    if (with_up) {
      // The release is a copy with the same key or button, window and line number. "at 10 key
      // press KEY" gives KeyDown at frame 10 and KeyUp at frame 11.
      action.frame++;
      action.kind = action.kind == ScriptActionKind::KeyDown ? ScriptActionKind::KeyUp
                                                             : ScriptActionKind::ButtonUp;
      out.push_back(action);
    }
  }
  // Lines may come in any frame order, and releases are added ahead of later lines, so a sort is
  // needed. It must be stable to keep script order within a frame: after "at 5 click left", a
  // "mouse" line at frame 6 still follows the release at frame 6.
  std::stable_sort(out.begin(), out.end(), [](const ScriptAction& x, const ScriptAction& y) {
    return x.frame < y.frame;
  });
  actions = std::move(out);
  return true;
}

// Failures before the parse leave the actions as the caller passed them; from there on
// parse_input_script's rules hold.
bool load_input_script(const std::string& path, std::vector<ScriptAction>& actions,
                       std::string& error) {
  std::error_code ec;
  // Tested first because some systems let a folder be opened as a stream and fail only on reading.
  // The error_code form doesn't throw, and a missing path goes on to the open error below.
  if (std::filesystem::is_directory(path, ec)) {
    error = "the input script " + path + " is a folder; name the script file inside it";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the input script " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buffer[65536];
  // The last read usually comes up short and fails, yet its bytes count, hence the gcount test. A
  // file of 70000 bytes gives 65536, then 4464, then 0, which ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    // Checked after each block, so an oversized file is given up early instead of being read
    // whole.
    if (text.size() > kMaxInputScriptBytes) {
      error = "the input script " + path + " is larger than " +
              std::to_string(kMaxInputScriptBytes) + " bytes";
      return false;
    }
  }
  // Reaching the end of the file sets other flags than bad(), so only a real read error stops
  // here.
  if (in.bad()) {
    error = "cannot read the input script " + path;
    return false;
  }
  return parse_input_script(text, path, actions, error);
}

}  // namespace mv::platform
