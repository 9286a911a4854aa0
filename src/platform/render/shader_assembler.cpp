// The ps_2_0 assembler: one statement a line, `//` and `;` comments, the version first. What a
// shader may read is checked here, so the interpreter never meets a register it does not have.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/render/pixel_shader.h"

namespace mv::render {
namespace {

// One row per instruction name. The source count leaves out the destination, so a statement must
// have one operand more than it.
struct OpcodeInfo {
  const char* name;
  Opcode op;
  uint8_t sources;
  bool scalar;  // reads one component (a replicate swizzle)
};

// Names are in lower case because statement() lowers its text before comparing.
constexpr OpcodeInfo kOpcodes[] = {
    {"mov", Opcode::mov, 1, false}, {"add", Opcode::add, 2, false},
    {"sub", Opcode::sub, 2, false}, {"mul", Opcode::mul, 2, false},
    {"mad", Opcode::mad, 3, false}, {"lrp", Opcode::lrp, 3, false},
    {"cmp", Opcode::cmp, 3, false}, {"dp3", Opcode::dp3, 2, false},
    {"dp4", Opcode::dp4, 2, false}, {"rcp", Opcode::rcp, 1, true},
    {"rsq", Opcode::rsq, 1, true},  {"min", Opcode::min, 2, false},
    {"max", Opcode::max, 2, false}, {"abs", Opcode::abs, 1, false},
    {"frc", Opcode::frc, 1, false}, {"texld", Opcode::texld, 2, false},
};

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Empty pieces are kept, so "r0,,r1" gives three operands and the middle one is rejected later
// instead of shifting the others.
std::vector<std::string> split_operands(std::string_view s) {
  std::vector<std::string> parts;
  while (true) {
    const size_t comma = s.find(',');
    parts.emplace_back(trim(s.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return parts;
}

// Position and colour letters share the same numbers and may be mixed; -1 marks any other
// character.
int component_of(char c) {
  switch (c) {
    case 'x': case 'r': return 0;
    case 'y': case 'g': return 1;
    case 'z': case 'b': return 2;
    case 'w': case 'a': return 3;
    default: return -1;
  }
}

// State of a single pass over the source. Each statement is checked against what earlier lines
// declared or wrote, so declarations must come before use. Parsing functions return false after
// storing a message, and the first failure ends the pass.
struct Assembler {
  int line = 0;
  std::string error;
  PixelShader shader;
  // One bit per component, x in bit 0 to w in bit 3, gathered from the write masks of the
  // instructions accepted so far.
  std::array<uint8_t, kShaderTemps> written{};  // components written so far per temp
  bool output_written = false;
  int arithmetic = 0;
  int texture_reads = 0;

  // Returns false so that a check can report and leave in one statement.
  bool fail(const std::string& what) {
    error = "(" + std::to_string(line) + "): error: " + what;
    return false;
  }

  // "r3" -> file and index; the whole text must be a register name.
  bool parse_register(std::string_view text, RegisterFile& file, uint8_t& index) {
    // Counts the leading letters; what follows them is taken as the register number.
    size_t digits = 0;
    while (digits < text.size() && std::isalpha(static_cast<unsigned char>(text[digits]))) digits++;
    const std::string_view name = text.substr(0, digits);
    const std::string_view number = text.substr(digits);
    int limit = 0;
    if (name == "r") {
      file = RegisterFile::temp, limit = kShaderTemps;
    } else if (name == "t") {
      file = RegisterFile::texcoord, limit = kShaderTexcoords;
    } else if (name == "v") {
      file = RegisterFile::colour, limit = kShaderColours;
    } else if (name == "c") {
      file = RegisterFile::constant, limit = kShaderConstants;
    } else if (name == "s") {
      file = RegisterFile::sampler, limit = kShaderSamplers;
    } else if (name == "oc") {
      file = RegisterFile::output, limit = 1;
    } else {
      return fail("unknown register '" + std::string(text) + "'");
    }
    // At most two characters are accepted, which also keeps the sum below far from overflow.
    if (number.empty() || number.size() > 2) return fail("bad register '" + std::string(text) + "'");
    int n = 0;
    for (char ch : number) {
      if (!std::isdigit(static_cast<unsigned char>(ch))) {
        return fail("bad register '" + std::string(text) + "'");
      }
      n = n * 10 + (ch - '0');
    }
    // This limit lets later code use the index for array access and bit shifts without checking
    // again.
    if (n >= limit) return fail("register '" + std::string(text) + "' out of range");
    index = static_cast<uint8_t>(n);
    return true;
  }

  // Without a dot the mask is all four components. The file is checked after the mask, so a bad
  // mask is reported before a register that cannot be written.
  bool parse_destination(std::string_view text, bool saturate, Destination& d) {
    const size_t dot = text.find('.');
    if (!parse_register(text.substr(0, dot), d.file, d.index)) return false;
    d.saturate = saturate;
    d.mask = 0xF;
    if (dot != std::string_view::npos) {
      const std::string_view m = text.substr(dot + 1);
      d.mask = 0;
      int last = -1;
      for (char ch : m) {
        const int k = component_of(ch);
        // Components must strictly rise, which rejects repeats and wrong order. An unknown letter
        // is -1 and fails too, as last starts at -1. For example, .xz gives mask 5, while .zx
        // stops at x because 0 <= 2.
        if (k <= last) return fail("bad write mask '." + std::string(m) + "'");
        d.mask = static_cast<uint8_t>(d.mask | (1 << k));
        last = k;
      }
      if (d.mask == 0) return fail("empty write mask");
    }
    // The output has no per-component tracking, so a partial write is refused and one accepted
    // write counts as complete.
    if (d.file == RegisterFile::output && d.mask != 0xF) {
      return fail("oC0 must be written with all components");
    }
    if (d.file != RegisterFile::temp && d.file != RegisterFile::output) {
      return fail("'" + std::string(text) + "' cannot be written");
    }
    return true;
  }

  // `reads`: the components (before the swizzle) the instruction reads from this source.
  bool parse_source(std::string_view text, uint8_t reads, Source& s) {
    s.negate = !text.empty() && text.front() == '-';
    // Trimmed again so that a space after the minus sign is allowed.
    if (s.negate) text = trim(text.substr(1));
    const size_t dot = text.find('.');
    if (!parse_register(text.substr(0, dot), s.file, s.index)) return false;
    s.swizzle = {0, 1, 2, 3};
    if (dot != std::string_view::npos) {
      const std::string_view w = text.substr(dot + 1);
      if (w.empty() || w.size() > 4) return fail("bad swizzle '." + std::string(w) + "'");
      for (size_t k = 0; k < 4; k++) {
        // A short swizzle repeats its last letter: .x becomes xxxx and .xy becomes xyyy.
        const int c = component_of(w[std::min(k, w.size() - 1)]);
        if (c < 0) return fail("bad swizzle '." + std::string(w) + "'");
        s.swizzle[k] = static_cast<uint8_t>(c);
      }
    }
    switch (s.file) {
      case RegisterFile::output: return fail("oC0 cannot be read");
      case RegisterFile::texcoord:
        if (!(shader.texcoords & (1u << s.index))) {
          return fail("t" + std::to_string(s.index) + " is read but not declared");
        }
        break;
      case RegisterFile::colour:
        if (!(shader.colours & (1u << s.index))) {
          return fail("v" + std::to_string(s.index) + " is read but not declared");
        }
        break;
      // Reading a constant needs no earlier def; the bit records that the shader uses it.
      case RegisterFile::constant: shader.constants_read |= 1u << s.index; break;
      case RegisterFile::temp: {
        // Maps the components read through the swizzle to those of the register. With reads 0x3
        // and .zw, z and w are needed, mask 0xC, and both must have been written by earlier
        // instructions. Unread components may be unwritten.
        uint8_t needed = 0;
        for (size_t k = 0; k < 4; k++) {
          if (reads & (1u << k)) needed = static_cast<uint8_t>(needed | (1 << s.swizzle[k]));
        }
        if ((written[s.index] & needed) != needed) {
          return fail("r" + std::to_string(s.index) + " is read before it is written");
        }
        break;
      }
      case RegisterFile::sampler: break;
    }
    return true;
  }

  // Copies the text because strtof needs a terminated string. The whole operand must be consumed,
  // so "1.0f" is rejected.
  bool parse_float(std::string_view text, float& value) {
    const std::string s(text);
    if (s.empty()) return fail("missing number");
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    value = std::strtof(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE) return fail("bad number '" + s + "'");
    return true;
  }

  // Operands are the constant register and its four values. The defined bit is set only after all
  // four have parsed.
  bool statement_def(const std::vector<std::string>& ops) {
    if (ops.size() != 5) return fail("def takes a constant and four numbers");
    RegisterFile file;
    uint8_t index = 0;
    if (!parse_register(ops[0], file, index)) return false;
    if (file != RegisterFile::constant) return fail("def needs a constant register");
    for (int k = 0; k < 4; k++) {
      if (!parse_float(ops[static_cast<size_t>(k) + 1], shader.defined[index][static_cast<size_t>(k)])) {
        return false;
      }
    }
    shader.defined_constants |= 1u << index;
    return true;
  }

  // The kind is what follows "dcl" in the word: empty for t and v registers, "_2d" for samplers.
  // Anything after a dot in the operand is dropped, so "dcl t0.xy" declares the whole of t0.
  bool statement_dcl(std::string_view kind, const std::vector<std::string>& ops) {
    if (ops.size() != 1 || ops[0].empty()) return fail("dcl takes one register");
    const std::string_view text = ops[0];
    const size_t dot = text.find('.');
    RegisterFile file;
    uint8_t index = 0;
    if (!parse_register(text.substr(0, dot), file, index)) return false;
    if (kind == "_2d") {
      if (file != RegisterFile::sampler) return fail("dcl_2d needs a sampler");
      shader.samplers = static_cast<uint16_t>(shader.samplers | (1u << index));
      return true;
    }
    if (!kind.empty()) return fail("unknown declaration 'dcl" + std::string(kind) + "'");
    if (file == RegisterFile::texcoord) {
      shader.texcoords = static_cast<uint8_t>(shader.texcoords | (1u << index));
      return true;
    }
    if (file == RegisterFile::colour) {
      shader.colours = static_cast<uint8_t>(shader.colours | (1u << index));
      return true;
    }
    return fail("dcl needs a texture coordinate or colour register");
  }

  // Checks one instruction and appends it to the code. Sources are checked before the destination
  // is marked as written, so an instruction cannot satisfy its own read: "add r0, r0, c0" fails if
  // r0 has not been written before.
  bool statement_instruction(const OpcodeInfo& info, bool saturate,
                             const std::vector<std::string>& ops) {
    if (ops.size() != static_cast<size_t>(info.sources) + 1 || ops[0].empty()) {
      return fail(std::string(info.name) + " takes " + std::to_string(info.sources + 1) +
                  " operands");
    }
    Instruction in;
    in.op = info.op;
    in.source_count = info.sources;
    // Parsed first because its mask decides which source components a component-wise instruction
    // reads.
    if (!parse_destination(ops[0], saturate, in.destination)) return false;
    // Component-wise instructions read only the components they write.
    const uint8_t reads = info.op == Opcode::dp3     ? 0x7
                          : info.op == Opcode::dp4   ? 0xF
                          : info.op == Opcode::texld ? 0x3
                          : info.scalar              ? 0x1
                                                     : in.destination.mask;
    for (uint8_t k = 0; k < info.sources; k++) {
      if (!parse_source(ops[static_cast<size_t>(k) + 1], reads, in.sources[k])) return false;
      const Source& s = in.sources[k];
      const bool wants_sampler = info.op == Opcode::texld && k == 1;
      // Only the second source of texld may be a sampler, and it must be one; this test catches
      // both mistakes.
      if ((s.file == RegisterFile::sampler) != wants_sampler) {
        return fail(wants_sampler ? "texld reads through a sampler" : "a sampler is not a value");
      }
      if (wants_sampler && !(shader.samplers & (1u << s.index))) {
        return fail("s" + std::to_string(s.index) + " is used but not declared");
      }
      // "rcp r0, r1" fails because a missing swizzle means xyzw. With r1.w all four entries are w,
      // so checking only the first component for earlier writes is enough.
      if (info.scalar && !(s.swizzle[0] == s.swizzle[1] && s.swizzle[1] == s.swizzle[2] &&
                           s.swizzle[2] == s.swizzle[3])) {
        return fail(std::string(info.name) + " needs a single-component source");
      }
    }
    if (info.op == Opcode::texld) {
      const Source& coord = in.sources[0];
      if (coord.file != RegisterFile::texcoord && coord.file != RegisterFile::temp) {
        return fail("texld reads its address from a t or r register");
      }
      // Texture reads and arithmetic have separate limits. The count rises before the test, so
      // exactly the maximum is still accepted.
      if (++texture_reads > kMaxTextureReads) return fail("too many texture instructions");
    } else if (++arithmetic > kMaxArithmetic) {
      return fail("too many arithmetic instructions");
    }
    if (info.op == Opcode::texld && in.destination.file != RegisterFile::temp) {
      return fail("texld writes a temporary register");
    }
    if (in.destination.file == RegisterFile::temp) {
      // Writes accumulate: r0.xy followed by r0.zw gives mask 0xF, and r0 can then be read whole.
      uint8_t& w = written[in.destination.index];
      w = static_cast<uint8_t>(w | in.destination.mask);
    } else {
      // Only temp and output pass parse_destination, so this branch means oC0.
      output_written = true;
    }
    shader.code.push_back(in);
    return true;
  }

  // Handles one line already stripped of comments and blanks. The first such line must be the
  // version; after it the leading word selects a definition, a declaration or an instruction.
  bool statement(std::string_view text, bool& have_version) {
    // A lower-case copy makes the language case-insensitive. It has to outlive rest, which is a
    // view into it.
    const std::string s = lower(text);
    size_t end = 0;
    while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) end++;
    const std::string word = s.substr(0, end);
    const std::string_view rest = trim(std::string_view(s).substr(end));
    if (!have_version) {
      if (word != "ps_2_0" && word != "ps.2.0") return fail("the shader must start with ps_2_0");
      if (!rest.empty()) return fail("unexpected text after the version");
      have_version = true;
      return true;
    }
    const std::vector<std::string> ops =
        rest.empty() ? std::vector<std::string>{} : split_operands(rest);
    // def and dcl are taken before modifiers are stripped; otherwise the "_2d" of a declaration
    // would be read as an unknown modifier.
    if (word == "def") return statement_def(ops);
    if (word.rfind("dcl", 0) == 0) return statement_dcl(std::string_view(word).substr(3), ops);
    std::string_view name = word;
    bool saturate = false;
    // Modifiers: _sat clamps the result to 0..1; _pp (partial precision) changes nothing here.
    while (true) {
      // Modifiers come off from the right, so mad_sat_pp loses _pp, then _sat, and leaves mad;
      // either order works.
      const size_t under = name.rfind('_');
      if (under == std::string_view::npos) break;
      const std::string_view mod = name.substr(under);
      if (mod == "_sat") {
        saturate = true;
      } else if (mod != "_pp") {
        return fail("unknown modifier '" + std::string(mod) + "'");
      }
      name = name.substr(0, under);
    }
    for (const OpcodeInfo& info : kOpcodes) {
      if (name == info.name) return statement_instruction(info, saturate, ops);
    }
    return fail("unknown instruction '" + std::string(name) + "'");
  }
};

}  // namespace

// Assembles into a local object and moves it out at the end, so a failure sets only error and
// leaves the caller's shader as it was. A success leaves error unchanged.
bool assemble_pixel_shader(std::string_view source, PixelShader& shader, std::string& error) {
  Assembler a;
  bool have_version = false;
  while (!source.empty()) {
    // Blank and comment lines count too, so messages carry the line number of the source text.
    a.line++;
    const size_t nl = source.find('\n');
    std::string_view text = source.substr(0, nl);
    source = nl == std::string_view::npos ? std::string_view{} : source.substr(nl + 1);
    const size_t slashes = text.find("//");
    const size_t semicolon = text.find(';');
    // npos is the largest size_t, so the minimum is the earlier comment mark, or the whole line
    // when there is none. Trimming also removes a carriage return at the end.
    text = trim(text.substr(0, std::min(slashes, semicolon)));
    if (text.empty()) continue;
    if (!a.statement(text, have_version)) {
      error = a.error;
      return false;
    }
  }
  if (!have_version) {
    a.line = std::max(a.line, 1);
    a.fail("the shader must start with ps_2_0");
    error = a.error;
    return false;
  }
  // This can be decided only after the last statement, so the message carries the number of the
  // last line.
  if (!a.output_written) {
    a.fail("oC0 is never written");
    error = a.error;
    return false;
  }
  shader = std::move(a.shader);
  return true;
}

}  // namespace mv::render
