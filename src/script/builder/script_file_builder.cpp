/*
 * Turns plain structs into the bytes of the script data files. Each public function fills a
 * Writer, which appends little-endian fields to one growing vector, and returns that vector. Most
 * start from with_header(), and some then pad to a fixed offset from the start of the file before
 * going on. Counts and lengths stored in one or two bytes pass through checked_u8 or checked_u16,
 * which throw instead of cutting the value. The compiled script is the one built in parts: four
 * areas grow side by side and are joined at the end.
 */
#include "script/builder/script_file_builder.h"

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "common/checksum.h"
#include "script/script_format.h"

namespace mv::build {

namespace {

// Little-endian fields appended to a byte vector.
struct Writer {
  Bytes out;

  void u8(uint8_t v) { out.push_back(v); }
  void u16(uint16_t v) { le(v, 2); }
  void u32(uint32_t v) { le(v, 4); }
  void i32(int32_t v) { le(static_cast<uint32_t>(v), 4); }
  void i64(int64_t v) { le(static_cast<uint64_t>(v), 8); }
  void f64(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    le(bits, 8);
  }
  void bytes(std::span<const uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); }
  void text(std::string_view t) { out.insert(out.end(), t.begin(), t.end()); }
  void terminated(std::string_view t) {
    text(t);
    u8(0);
  }
  void zeros(size_t n) { out.insert(out.end(), n, 0); }
  // The offset counts from the start of the file, header included. Output already past it is left
  // alone, so the fields before it must fit in the gap.
  void pad_to(size_t offset) {
    if (out.size() < offset) {
      zeros(offset - out.size());
    }
  }
  // Writes the n lowest bytes, lowest first, and drops the rest: 0x1234 with n = 2 gives 34 12.
  void le(uint64_t v, int n) {
    for (int i = 0; i < n; i++) {
      out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
  }
};

// Bytes 0 to 7: a tag and the version (the variable table's loader checks the version).
Writer with_header() {
  Writer w;
  w.out.reserve(64);  // GCC 12 at -O3 reads a first insert into an empty vector as an overflow
  w.text("MVBN");
  w.i32(kScriptDataVersion);
  return w;
}

// Without the check a count of 256 would be stored as 0 while 256 records followed it.
uint8_t checked_u8(size_t v, const char* what) {
  if (v > 0xFF) {
    throw std::length_error(what);
  }
  return static_cast<uint8_t>(v);
}

uint16_t checked_u16(size_t v, const char* what) {
  if (v > 0xFFFF) {
    throw std::length_error(what);
  }
  return static_cast<uint16_t>(v);
}

}  // namespace

Bytes configuration_file(const Configuration& c) {
  Writer w = with_header();
  w.pad_to(kConfigScreenWidthOffset);
  w.i32(c.screen_width);
  w.i32(c.screen_height);
  w.i32(c.initial_show);
  // Both order arrays have a fixed size, 8 and 4 bytes, so they carry no length field.
  w.bytes(c.image_extension_order);
  w.bytes(c.sound_extension_order);
  w.i32(c.tick_thread);
  w.i32(c.debug);
  w.i32(c.sound);
  w.i32(c.resizable_frame);
  w.i32(c.window_placement);
  w.pad_to(kConfigCaptionLengthOffset);
  w.u16(checked_u16(c.caption.size(), "caption longer than 65535 bytes"));
  w.text(c.caption);
  return w.out;
}

Bytes error_text_file(std::span<const ErrorTextEntry> entries) {
  Writer w = with_header();
  w.i32(static_cast<int32_t>(entries.size()));
  w.pad_to(kErrorTextEntriesOffset);
  for (const ErrorTextEntry& e : entries) {
    w.i32(e.code);
    // No length is stored, so the zero byte alone marks the end and the text must not contain one
    // itself.
    w.terminated(e.text);
  }
  return w.out;
}

Bytes command_list_file(std::span<const CommandSpec> commands,
                        std::span<const std::string> errno_texts,
                        const std::array<uint8_t, 256>& byte_table) {
  Writer w = with_header();
  w.i32(static_cast<int32_t>(commands.size()));
  w.pad_to(kCommandEntriesOffset);
  for (const CommandSpec& command : commands) {
    w.terminated(command.name);
    w.u8(checked_u8(command.arguments.size(), "more than 255 arguments"));
    for (const ArgumentSpec& argument : command.arguments) {
      w.terminated(argument.name);
      w.u8(argument.value_kind);
      w.u8(argument.check_kind);
    }
  }
  // The number of texts is fixed and not stored. Missing ones become a lone zero byte and surplus
  // ones are dropped, which keeps the byte table right behind the last text.
  for (size_t i = 0; i < kErrnoTextCount; i++) {
    w.terminated(i < errno_texts.size() ? std::string_view(errno_texts[i]) : std::string_view());
  }
  w.bytes(byte_table);
  return w.out;
}

Bytes variable_table_file(int32_t highest_variable, int32_t data_count, int32_t version) {
  // The header is written by hand because the version is a parameter here, where with_header()
  // always puts kScriptDataVersion.
  Writer w;
  w.text("MVBN");
  w.i32(version);
  w.i32(highest_variable);
  w.i32(data_count);
  return w.out;
}

Bytes script_list_file(std::span<const ScriptListEntry> entries) {
  Writer w = with_header();
  w.i32(static_cast<int32_t>(entries.size()));
  for (const ScriptListEntry& e : entries) {
    w.i32(e.number);
    // The name is preceded by its length and has no terminator; the zero trailer follows it
    // directly.
    w.i32(static_cast<int32_t>(e.source_name.size()));
    w.text(e.source_name);
    w.zeros(kScriptListEntryTrailer);
  }
  return w.out;
}

Bytes declaration_file(std::span<const DeclarationSpec> declarations) {
  Writer w = with_header();
  w.u16(checked_u16(declarations.size(), "more than 65535 declarations"));
  for (const DeclarationSpec& d : declarations) {
    w.u8(d.scope);
    w.u16(d.script_number);
    w.u16(d.variable);
    w.u8(d.type);
    w.u8(checked_u8(d.dimension_sizes.size(), "more than 255 dimensions"));
    for (int32_t size : d.dimension_sizes) {
      w.i32(size);
    }
    // The type decides the form of the initial value: 8 bytes for an integer or a real, a 16-bit
    // length and the expression for a text. Any other type writes nothing after its dimensions.
    if (d.type == 1) {
      w.i64(d.initial_integer);
    } else if (d.type == 2) {
      w.f64(d.initial_real);
    } else if (d.type == 3) {
      w.u16(checked_u16(d.initial_text.size(), "initial text expression too long"));
      w.bytes(d.initial_text);
    }
  }
  return w.out;
}

// Labels are grouped by the top byte of their name's CRC. Each table entry holds the position of
// the first label in the given order with that byte, or the label count when there is none. With
// three labels whose CRCs start with 10, 2A and 2A, entry 0x10 is 0, entry 0x2A is 1 and the
// unused ones are 3. The labels are not sorted here, so their order is up to the caller.
Bytes label_file(std::span<const LabelSpec> labels) {
  const uint32_t none = static_cast<uint32_t>(labels.size());
  std::array<uint32_t, kLabelFirstIndexCount> first_index;
  first_index.fill(none);
  std::vector<uint32_t> crcs;
  for (size_t i = 0; i < labels.size(); i++) {
    uint32_t crc = crc32(labels[i].name);
    crcs.push_back(crc);
    uint32_t& first = first_index[crc >> 24];
    // Only the first label of a group sets the entry; later ones with the same top byte leave it.
    if (first == none) {
      first = static_cast<uint32_t>(i);
    }
  }
  first_index[0] = 0;  // the loader takes entry 0 as 0 whatever is stored
  Writer w = with_header();
  w.i32(static_cast<int32_t>(labels.size()));
  for (uint32_t first : first_index) {
    w.u32(first);
  }
  for (size_t i = 0; i < labels.size(); i++) {
    const LabelSpec& label = labels[i];
    w.u8(checked_u8(label.name.size(), "label name longer than 255 bytes"));
    w.text(label.name);
    w.u32(crcs[i]);
    w.i32(label.command_index);
    w.u16(label.script_number);
    w.u8(label.loop_depth);
    w.u8(label.repeat_depth);
  }
  return w.out;
}

// Argument and line records are not tied to their command by an index. They follow in command
// order, so a reader finds a command's arguments by adding up the argument counts before it.
Bytes script_file(std::span<const CommandRecord> commands) {
  Writer stream;
  Writer arguments;
  Writer expressions;
  Writer lines;
  for (const CommandRecord& command : commands) {
    stream.u8(command.number);
    stream.u8(checked_u8(command.arguments.size(), "more than 255 argument records"));
    stream.u16(0);
    for (const ArgumentRecord& a : command.arguments) {
      // Taken before the expression is appended, and relative to the expression area, not the
      // file: expressions of 5 and 3 bytes get offsets 0 and 5.
      int32_t offset = static_cast<int32_t>(expressions.out.size());
      arguments.u8(a.id);
      arguments.u8(0);
      arguments.u8(a.selector);
      arguments.u8(a.operator_kind);
      // A given length_field replaces the expression's size, even when it is 0. The offset is
      // still written, so every argument record takes 12 bytes.
      arguments.i32(a.length_field ? *a.length_field : static_cast<int32_t>(a.expression.size()));
      arguments.i32(offset);
      expressions.bytes(a.expression);
    }
    lines.i32(command.line);
  }
  Writer w = with_header();
  w.i32(static_cast<int32_t>(commands.size()));
  // The sizes must be listed in the same order as the areas below, since no area has a tag or
  // offset of its own.
  for (const Writer* area : {&stream, &arguments, &expressions, &lines}) {
    w.i32(static_cast<int32_t>(area->out.size()));
  }
  w.pad_to(kScriptAreasOffset);
  for (Writer* area : {&stream, &arguments, &expressions, &lines}) {
    // Each area is scrambled separately and only once complete; the header and the sizes stay
    // plain.
    scramble_area(area->out);
    w.bytes(area->out);
  }
  return w.out;
}

}  // namespace mv::build
