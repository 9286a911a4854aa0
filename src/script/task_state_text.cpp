/*
 * Writes a task's position and stacks as letters and reads them back. The writer and the parser
 * must go through the fields in the same order and widths, as nothing in the text names a field; a
 * change to one needs the same change in the other. Parsing fills a separate TaskState, which the
 * caller can check against the scripts before apply_task_state copies it into a live task.
 */
#include "script/task_state_text.h"

namespace mv {

namespace {

constexpr size_t kSourceNameLimit = 262;

// Writes the highest four bits first: 0x1F in two letters is 1 then 15, giving "bp".
void put(std::string& out, uint32_t value, int letters) {
  for (int i = letters - 1; i >= 0; i--) {
    out += static_cast<char>('a' + ((value >> (4 * i)) & 0xF));
  }
}
void put8(std::string& out, int32_t v) { put(out, static_cast<uint32_t>(v) & 0xFF, 2); }
// Keeps the low 32 bits only: a loop counter of 2^32 + 5 is written as 5.
void put32(std::string& out, int64_t v) { put(out, static_cast<uint32_t>(v), 8); }

// Reads letters from the text; any fault fails it for good.
struct LetterReader {
  std::string_view text;
  size_t pos = 0;
  bool ok = true;

  // Once ok is false it is never set again, so the parser can read on and test it later. Eight
  // letters fill the 32 bits exactly.
  uint32_t get(int letters) {
    uint32_t v = 0;
    for (int i = 0; i < letters; i++) {
      if (pos >= text.size() || text[pos] < 'a' || text[pos] > 'p') {
        ok = false;
        return 0;
      }
      v = (v << 4) | static_cast<uint32_t>(text[pos++] - 'a');
    }
    return v;
  }
  uint8_t get8() { return static_cast<uint8_t>(get(2)); }
  int32_t get32() { return static_cast<int32_t>(get(8)); }
  // A depth must fit the stacks (0 to 15); a text that says otherwise is damaged.
  int8_t depth() {
    uint8_t d = get8();
    // The letters "ba" mean 16 and are refused; returning 0 also keeps the level loop that follows
    // from running.
    if (d >= kTaskStackDepth) {
      ok = false;
      return 0;
    }
    return static_cast<int8_t>(d);
  }
};

}  // namespace

std::string make_task_state_text(const TaskRecord& task, std::string_view source_name) {
  std::string out;
  // The marker is the bytes 1 to 8, written as "abacadaeafagahai".
  for (int b = 1; b <= 8; b++) {
    put8(out, b);
  }
  put8(out, task.loop_depth);
  for (int i = 0; i < task.loop_depth && i < kTaskStackDepth; i++) {
    const ConditionalLoopLevel& l = task.loops[static_cast<size_t>(i)];
    put8(out, l.saved_repeat_depth);
    put32(out, l.start);
    put32(out, l.exit);
  }
  put8(out, task.state_byte_after_loops);
  put8(out, task.call_depth);
  for (int i = 0; i < task.call_depth && i < kTaskStackDepth; i++) {
    const CallLevel& c = task.calls[static_cast<size_t>(i)];
    put8(out, c.saved_loop_depth);
    put8(out, c.saved_repeat_depth);
    put32(out, c.return_index);
    put32(out, c.return_script);  // a 16-bit number in a 32-bit field
  }
  put8(out, task.repeat_depth);
  for (int i = 0; i < task.repeat_depth && i < kTaskStackDepth; i++) {
    const CountedLoopLevel& r = task.repeats[static_cast<size_t>(i)];
    put8(out, r.saved_loop_depth);
    put32(out, r.body_start);
    put32(out, r.exit);
    put32(out, r.counter);
    put32(out, r.limit);
  }
  put8(out, task.state_byte_after_repeats);
  put32(out, task.message_wait_value);
  put32(out, task.command_index);
  // The name follows its length as raw bytes, not as letters, and is written in full; only the
  // parser shortens it.
  put32(out, static_cast<int64_t>(source_name.size()));
  out.append(source_name);
  return out;
}

// Works on a local state and moves it to out at the very end, so a failed parse leaves out
// unchanged.
bool parse_task_state_text(std::string_view text, TaskState& out) {
  LetterReader r{text};
  for (uint32_t b = 1; b <= 8; b++) {
    if (r.get(2) != b || !r.ok) {
      return false;
    }
  }
  TaskState s;
  s.loop_depth = r.depth();
  for (int i = 0; i < s.loop_depth && r.ok; i++) {
    ConditionalLoopLevel& l = s.loops[static_cast<size_t>(i)];
    // Saved depths are taken as they come; their range is checked by restore_task_state, not here.
    l.saved_repeat_depth = static_cast<int8_t>(r.get8());
    l.start = r.get32();
    l.exit = r.get32();
  }
  s.state_byte_after_loops = r.get8();
  s.call_depth = r.depth();
  for (int i = 0; i < s.call_depth && r.ok; i++) {
    CallLevel& c = s.calls[static_cast<size_t>(i)];
    c.saved_loop_depth = static_cast<int8_t>(r.get8());
    c.saved_repeat_depth = static_cast<int8_t>(r.get8());
    c.return_index = r.get32();
    c.return_script = static_cast<uint16_t>(r.get32());
  }
  s.repeat_depth = r.depth();
  for (int i = 0; i < s.repeat_depth && r.ok; i++) {
    CountedLoopLevel& l = s.repeats[static_cast<size_t>(i)];
    l.saved_loop_depth = static_cast<int8_t>(r.get8());
    l.body_start = r.get32();
    l.exit = r.get32();
    l.counter = r.get32();  // sign-extended from the low 32 bits
    l.limit = r.get32();
  }
  s.state_byte_after_repeats = r.get8();
  s.message_wait_value = r.get32();
  s.command_index = r.get32();
  uint32_t length = r.get(8);
  // The position never passes the end of the text, so the subtraction cannot wrap. Anything after
  // the name is ignored.
  if (!r.ok || length > text.size() - r.pos) {
    return false;
  }
  // The full length had to be present above, even though a longer name is then cut.
  s.source_name = std::string(text.substr(r.pos, std::min<size_t>(length, kSourceNameLimit)));
  out = std::move(s);
  return true;
}

void apply_task_state(TaskRecord& task, const TaskState& s) {
  task.loop_depth = s.loop_depth;
  task.loops = s.loops;
  task.state_byte_after_loops = s.state_byte_after_loops;
  task.call_depth = s.call_depth;
  // Copied field by field, since assigning whole levels would overwrite the task's call parameters
  // and results with the blank ones in the state.
  for (size_t i = 0; i < task.calls.size(); i++) {
    task.calls[i].return_index = s.calls[i].return_index;
    task.calls[i].return_script = s.calls[i].return_script;
    task.calls[i].saved_loop_depth = s.calls[i].saved_loop_depth;
    task.calls[i].saved_repeat_depth = s.calls[i].saved_repeat_depth;
  }
  task.repeat_depth = s.repeat_depth;
  task.repeats = s.repeats;
  task.state_byte_after_repeats = s.state_byte_after_repeats;
  task.message_wait_value = s.message_wait_value;
  task.command_index = s.command_index;
}

}  // namespace mv
