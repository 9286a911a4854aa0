/*
 * Turns the program's arguments into a filled RunOptions, or into one error text for the user.
 * parse_command_line walks the list once from left to right; its lambdas value and number take an
 * option's value from the argument after it and move the walk past that argument. Words that match
 * no option become the game folder or arguments for the game's scripts. Conflicts between the
 * clock options are judged after the walk, so their order does not matter. After a false result
 * the options may be partly filled.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>

namespace mv {

// The extern declaration in the header gives this array external linkage; without it a const at
// namespace scope stays private to its source file and main could not link to it. The lowest
// values and the limit of eight arguments stated here are written out again in parse_command_line,
// so they have to change together.
const char kUsage[] =
    "usage: morvel [options] [GAME_DIR] [ARGUMENT...]\n"
    "Runs the game in GAME_DIR (default: the folder of the executable). Up to eight further\n"
    "arguments are passed to the game's scripts; /mvcfg or /info as the first one start the\n"
    "settings program or show the licence notice instead. MIDI music needs the plug-in\n"
    "mvmid.so beside this executable, in GAME_DIR or in the installed library folder\n"
    "(built with FluidSynth; see the README).\n"
    "\n"
    "options:\n"
    "  --headless              run without a window (also chosen when no display exists)\n"
    "  --frames N              stop after N frames (N from 1)\n"
    "  --input FILE            scripted input; headless runs only (see docs/keys.md)\n"
    "  --dump-frame N:FILE     write the picture after frame N (from 1) as a PNG ('last' for\n"
    "                          the end); a frame the run never reaches is an error\n"
    "  --capture-audio FILE    headless: write the mixed sound of the run to FILE (WAV)\n"
    "  --real-clock            headless: run on the real clock and the real date\n"
    "  --virtual-clock         headless: run on a virtual clock that moves only when the\n"
    "                          engine waits (the default)\n"
    "  --start-time TIME       virtual clock: the date scripts see at the start, as\n"
    "                          YYYY-MM-DDTHH:MM:SS (default 2000-01-01T00:00:00)\n"
    "  --workers N             use at most N compositor threads, the composing one included\n"
    "                          (default: mvcfg.dat's thread limit, else 2), when mvcfg.dat\n"
    "                          switches processor use on\n"
    "  --watchdog N            stop a script that runs N commands without waiting (0: never)\n"
    "  --watchdog-ms MS        real clock: stop a frame whose commands run MS milliseconds\n"
    "                          (default 5000; 0: never)\n"
    "  --scale MODE            how the picture fills a larger window or the full screen, its\n"
    "                          aspect kept: fit (default; crisp at whole factors), integer\n"
    "                          (whole factors only) or smooth\n"
    "  --trace FILE            write every command run, with its script, line and task, to FILE\n"
    "  --watch                 restart the game at its start label whenever a .mvs source of\n"
    "                          its folder changes; the restart recompiles the game through\n"
    "                          its compiler (mvcc at GAME_DIR/system/MVCom/MVCom)\n"
    "  --allow-outside-files   let the game's scripts read, write and start files outside\n"
    "                          the game's folders (only for games you trust)\n"
    "  --help                  show this help and exit\n"
    "  --version               show the version and exit\n";

namespace {

// The whole text must be one decimal number. from_chars stops at the first character that does not
// fit, and p == end then refuses the rest: "12x", "+5", " 5" and the empty text fail, "-5" passes.
// A number beyond 64 bits fails through ec. For "12x" out already holds 12, so it counts only when
// the result is true.
bool parse_number(const std::string& text, int64_t& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// YYYY-MM-DDTHH:MM:SS, each field in its calendar range.
bool parse_start_time(const std::string& text, platform::WallTime& t) {
  int fields[6] = {};
  int consumed = 0;
  // %n stores the number of characters read and does not count in the result of sscanf, hence 6
  // and not 7. %2d is also content with one digit: "2000-1-1T0:0:0" plus five letters has 19
  // characters and yields six fields, but consumed is 14, so it is refused.
  if (text.size() != 19 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &fields[0], &fields[1], &fields[2],
                  &fields[3], &fields[4], &fields[5], &consumed) != 6 ||
      consumed != 19) {
    return false;
  }
  t = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
  // February stands here with 29 days, and the return line takes the last one back outside leap
  // years: 2024-02-29 passes, while 2023-02-29 and 2100-02-29 fail (2100 divides by 100 but not by
  // 400).
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  // The month is tested before it indexes kDays, because month 0 or 13 would read outside the
  // table; && stops there. t is overwritten even when the answer is false.
  return t.year >= 1970 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= kDays[t.month - 1] && (t.month != 2 || t.day <= 28 || leap) && t.hour <= 23 &&
         t.minute <= 59 && t.second <= 59;
}

// The start-up switches the game's first argument may be; anything else first is the game folder.
bool is_switch(const std::string& a) {
  // Only the argument's side is lowered, so s has to be given in lower case. With both ends
  // passed, std::equal also compares lengths: "/MVCFG" matches, "/info2" does not. The cast is
  // needed because tolower is undefined for negative char values.
  auto same = [&](const char* s) {
    return std::equal(a.begin(), a.end(), s, s + std::char_traits<char>::length(s),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == y; });
  };
  return same("/mvcfg") || same("/info");
}

}  // namespace

// Expects a freshly made RunOptions: dumps and arguments are appended to, and a field whose option
// is absent keeps its value, which is how -1, 0 and empty come to mean "not given".
bool parse_command_line(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
  o.command_line = args;
  bool have_game = false;
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& a = args[i];
    // Advancing i keeps the loop from reading the value as an argument of its own. The next
    // argument is taken whatever it looks like, so "--trace --watch" traces to a file named
    // "--watch". a stays bound to the option, so messages built afterwards still name it.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value (see morvel --help)";
        return false;
      }
      out = args[++i];
      return true;
    };
    // out may already be changed when this fails, as with a number below lowest; the callers
    // therefore return false at once.
    auto number = [&](int64_t& out, int64_t lowest) {
      std::string text;
      if (!value(text)) {
        return false;
      }
      if (!parse_number(text, out) || out < lowest) {
        error = "option " + a + " takes a whole number of at least " + std::to_string(lowest) +
                ", not '" + text + "'";
        return false;
      }
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--real-clock") {
      o.real_clock = true;
    } else if (a == "--virtual-clock") {
      o.virtual_clock = true;
    } else if (a == "--frames") {
      // A lowest value of 1 also keeps the user from entering -1, which stands for running until
      // the game ends.
      if (!number(o.frames, 1)) return false;
    } else if (a == "--trace") {
      if (!value(o.trace)) return false;
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--allow-outside-files") {
      o.allow_outside_files = true;
    } else if (a == "--watchdog") {
      // 0 is accepted as a setting of its own, apart from -1, which marks the default.
      if (!number(o.watchdog, 0)) return false;
    } else if (a == "--watchdog-ms") {
      if (!number(o.watchdog_ms, 0)) return false;
    } else if (a == "--start-time") {
      std::string text;
      platform::WallTime t;
      if (!value(text)) return false;
      if (!parse_start_time(text, t)) {
        error = "--start-time takes YYYY-MM-DDTHH:MM:SS from 1970 on, not '" + text + "'";
        return false;
      }
      o.start_time = t;
    } else if (a == "--workers") {
      int64_t n = 0;
      if (!number(n, 1)) return false;
      // Capped before the narrowing to 32 bits: 200 becomes 64, and a huge 64-bit number cannot
      // wrap. As 0 is refused above, workers == 0 still means that the option was not given.
      o.workers = static_cast<int32_t>(std::min<int64_t>(n, 64));
    } else if (a == "--scale") {
      std::string mode;
      if (!value(mode)) return false;
      if (mode == "fit") {
        o.scale = platform::ScaleMode::Fit;
      } else if (mode == "integer") {
        o.scale = platform::ScaleMode::Integer;
      } else if (mode == "smooth") {
        o.scale = platform::ScaleMode::Smooth;
      } else {
        error = "--scale takes fit, integer or smooth, not '" + mode + "'";
        return false;
      }
    } else if (a == "--input") {
      if (!value(o.input_script)) return false;
    } else if (a == "--capture-audio") {
      if (!value(o.capture_audio)) {
        return false;
      }
    } else if (a == "--dump-frame") {
      std::string text;
      if (!value(text)) return false;
      // The first colon splits the text, so the path may contain more of them. "12:a.png" gives
      // frame 12 and path "a.png"; "last:a.png" skips parse_number and leaves frame at -1, the
      // mark for the end of the run; "5:" and ":a.png" are refused.
      size_t colon = text.find(':');
      FrameDump dump;
      if (colon == std::string::npos || colon + 1 == text.size() ||
          (text.substr(0, colon) != "last" &&
           (!parse_number(text.substr(0, colon), dump.frame) || dump.frame < 1))) {
        error = "--dump-frame takes N:FILE.png (N from 1) or last:FILE.png, not '" + text + "'";
        return false;
      }
      dump.path = text.substr(colon + 1);
      o.dumps.push_back(dump);
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      // Reached after the game folder too, so a script argument cannot start with "--" and more
      // characters. A bare "--" or a single dash, as in "-x", passes on to the branches below.
      error = "unknown option '" + a + "' (see morvel --help)";
      return false;
    } else if (!have_game && !is_switch(a)) {
      // A leading /mvcfg or /info goes to the arguments instead and leaves have_game false, so the
      // next plain word can still name the folder.
      o.game_dir = a;
      have_game = true;
    } else if (o.arguments.size() < 8) {
      o.arguments.push_back(a);
    } else {
      error = "at most eight arguments go to the game; '" + a + "' is one too many";
      return false;
    }
  }
  // Two separate flags are kept so that this contradiction can be noticed; a single one would let
  // the later option win silently.
  if (o.real_clock && o.virtual_clock) {
    error = "--real-clock and --virtual-clock exclude each other";
    return false;
  }
  if (o.real_clock && o.start_time) {
    error = "--start-time sets the virtual clock's date; --real-clock runs on the real one";
    return false;
  }
  return true;
}

}  // namespace mv
