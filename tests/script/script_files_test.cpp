/*
 * Builds script files in memory, some of them damaged, loads them and checks the tables in
 * engine.script and the reports. The parsers return 0 or -1, while install_script returns 1 when
 * the script is loaded and 0 when it is refused. Loading has an order: parse_declarations only
 * stores its records, initialise_variables applies the global ones, and installing a script
 * applies that script's own. Labels have to be parsed before a script is installed, because
 * constant label arguments are looked up at that moment. The later tests cut or alter good files
 * and require a report and unchanged tables.
 */
#include "script/script_files.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/byte_reader.h"
#include "common/checksum.h"
#include "script/labels.h"
#include "script/variables.h"
#include "script_fixture.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {
namespace {

using build::Expression;
using test::arg;
using test::ScriptFixture;

Expression E() { return {}; }

// Width and height may both be 0, but not just one of them; otherwise 128 to 2048 by 16 to 2048 is
// accepted. The caption may have up to 128 bytes and the tick setting is 0 or 1. The rows sit on
// both sides of these limits.
TEST(ConfigurationScript, Checks) {
  const struct {
    int32_t width, height;
    size_t caption;
    int32_t tick;
    const char* code;
  } cases[] = {
      {0, 0, 5, 0, ""},  // the desktop size
      {0, 480, 5, 0, "901020"},
      {640, 0, 5, 0, "901020"},
      {128, 16, 5, 1, ""},
      {127, 16, 5, 0, "901020"},
      {128, 15, 5, 0, "901020"},
      {2048, 2048, 5, 0, ""},
      {2049, 480, 5, 0, "901020"},
      {640, 2049, 5, 0, "901020"},
      {640, 480, 128, 0, ""},
      {640, 480, 129, 0, "901000"},
      {2049, 480, 129, 0, "901020"},  // the size is checked first
      {640, 480, 5, 2, "901020"},
      {640, 480, 5, -1, "901020"},
  };
  for (const auto& c : cases) {
    // A new fixture per row keeps the report of one row from being read as that of the next.
    ScriptFixture f;
    build::Configuration config;
    config.screen_width = c.width;
    config.screen_height = c.height;
    config.caption = std::string(c.caption, 'c');
    config.tick_thread = c.tick;
    int result = parse_configuration(f.engine, build::configuration_file(config));
    // The expected code also decides the expected result: a row with a code wants -1, one without
    // wants 0.
    EXPECT_EQ(result, c.code[0] ? -1 : 0) << c.width << "x" << c.height;
    EXPECT_EQ(f.error_code(), c.code) << c.width << "x" << c.height << " " << c.caption;
  }
}

TEST(ConfigurationScript, Fields) {
  ScriptFixture f;
  build::Configuration config;
  config.screen_width = 800;
  config.screen_height = 600;
  config.initial_show = 0x101;  // only the low byte counts
  // The file has eight places for image extensions and four for sound, of which the first five and
  // the first two are kept; the 9s stand in the places that must be ignored.
  config.image_extension_order = {3, 2, 1, 5, 4, 9, 9, 9};
  config.sound_extension_order = {1, 2, 9, 9};
  config.debug = 1;
  config.caption = "";
  ASSERT_EQ(parse_configuration(f.engine, build::configuration_file(config)), 0);
  const ScriptConfig& c = f.engine.script->config;
  EXPECT_EQ(c.screen_width, 800);
  EXPECT_EQ(c.initial_show, 1);
  EXPECT_EQ(c.image_extension_order, (std::array<uint8_t, 5>{3, 2, 1, 5, 4}));
  EXPECT_EQ(c.sound_extension_order, (std::array<uint8_t, 2>{1, 2}));
  EXPECT_EQ(c.caption, " ");  // an empty caption becomes one space
  EXPECT_TRUE(f.engine.errors.debug_mode);
  config.debug = 2;  // only 1 turns the debug functions on
  // Parsing again into the same engine shows that the flag is also turned off, not merely left as
  // it was.
  ASSERT_EQ(parse_configuration(f.engine, build::configuration_file(config)), 0);
  EXPECT_FALSE(f.engine.errors.debug_mode);
}

TEST(ScriptFiles, TablesLoad) {
  ScriptFixture f;
  const build::CommandSpec commands[] = {{"ZERO", {}}, {"ONE", {{"x", 1, 3}, {"y", 2, 0}}}};
  const std::string errno_texts[] = {"no error", "not permitted"};
  // Only the last of the 256 entries is set, so a table read short or from a shifted position
  // would fail the check.
  std::array<uint8_t, 256> table{};
  table[255] = 7;
  ASSERT_EQ(parse_command_list(f.engine, build::command_list_file(commands, errno_texts, table)), 0);
  const CommandList& list = f.engine.script->command_list;
  ASSERT_EQ(list.commands.size(), 2u);
  EXPECT_EQ(list.commands[1].name, "ONE");
  ASSERT_EQ(list.commands[1].arguments.size(), 2u);
  EXPECT_EQ(list.commands[1].arguments[0].check_kind, 3);
  EXPECT_EQ(list.commands[1].arguments[1].name, "y");
  EXPECT_EQ(list.errno_texts[1], "not permitted");
  // Only two texts were supplied; the remaining places still exist and read as empty, so a lookup
  // by error number needs no special case.
  EXPECT_EQ(list.errno_texts[36], "");
  EXPECT_EQ(list.byte_table[255], 7);

  ASSERT_EQ(parse_variable_table(f.engine, build::variable_table_file(1500, 42)), 0);
  // The file names the highest variable number, and as numbering starts at 0 the table has one
  // entry more.
  EXPECT_EQ(f.engine.script->variables.size(), 1501u);
  EXPECT_EQ(read_integer(f.engine, 68, 0), 42);
  EXPECT_EQ(parse_variable_table(f.engine, build::variable_table_file(1500, 42, 301)), -1);
  EXPECT_EQ(f.error_code(), "105000");

  // Listed out of order on purpose: a name goes to the place given by its number, not by its
  // position in the file.
  const build::ScriptListEntry scripts[] = {{1, "b.txt"}, {0, "a.txt"}};
  ASSERT_EQ(parse_script_list(f.engine, build::script_list_file(scripts)), 0);
  EXPECT_EQ(f.engine.script->script_list.source_names[0], "a.txt");
  EXPECT_EQ(f.engine.script->script_list.scripts.size(), 2u);
  // Two entries allow the numbers 0 and 1, so 2 leaves a gap and is refused.
  const build::ScriptListEntry beyond[] = {{0, "a.txt"}, {2, "c.txt"}};
  EXPECT_EQ(parse_script_list(f.engine, build::script_list_file(beyond)), -1);
  EXPECT_EQ(f.error_code(), "901030");

  const build::ErrorTextEntry texts[] = {{300001, "first %d"}, {300002, "second"}};
  ASSERT_EQ(parse_error_texts(f.engine, build::error_text_file(texts)), 0);
  // The text comes back with its %d still in place; filling it in is not part of the lookup.
  EXPECT_EQ(lookup_error_text(f.engine.errors, 300001), "first %d");
  EXPECT_EQ(lookup_error_text(f.engine.errors, 300002), "second");
}

TEST(ScriptFiles, DeclarationsInitialiseVariables) {
  ScriptFixture f;
  std::vector<build::DeclarationSpec> d(4);
  // The one initial value goes to all 2 * 3 = 6 elements, which is why the last one, 5, is checked
  // below.
  d[0] = {1, 0, 1000, 1, {2, 3}, -7, 0, {}};
  d[1] = {1, 0, 1001, 2, {}, 0, 2.5, {}};
  // The initial text is an expression: escapes and joins work as anywhere else.
  d[2] = {1, 0, 1002, 3, {2}, 0, 0, E().raw_text('"', "a\\tb\"").text("c").op('+').bytes()};
  d[3] = {2, 1, 1003, 1, {}, 9, 0, {}};  // local to script 1
  ASSERT_EQ(parse_declarations(f.engine, build::declaration_file(d)), 0);
  // With -1 the global declarations are applied and those local to a script are passed over, so
  // 1003 has no type until script 1 is installed.
  ASSERT_EQ(initialise_variables(f.engine, -1), 0);
  // A reference to the live table, so the check after install_script sees the new value.
  const auto& vars = f.engine.script->variables;
  EXPECT_EQ(vars[1000].element_count, 6);
  EXPECT_EQ(vars[1000].integers[5], -7);
  EXPECT_EQ(vars[1001].reals[0], 2.5);
  EXPECT_EQ(vars[1002].texts[1], "a\tbc");
  EXPECT_EQ(vars[1003].type, kTypeNone);

  // Loading script 1 applies its local declarations.
  ASSERT_EQ(install_script(f.engine, 1, build::script_file({})), 1);
  EXPECT_EQ(vars[1003].integers[0], 9);

  d.push_back({1, 0, 1201, 1, {}, 0, 0, {}});  // beyond the table
  // Parsing does not compare variable numbers with the table, so 1201 passes here and fails in the
  // next step, when the variable would be set up.
  ASSERT_EQ(parse_declarations(f.engine, build::declaration_file(d)), 0);
  EXPECT_EQ(initialise_variables(f.engine, -1), -1);
  EXPECT_EQ(f.error_code(), "900070");

  // Too many dimensions, in contrast, are caught while the file is parsed, and the report names
  // the file.
  build::DeclarationSpec nine_dimensions = {1, 0, 1000, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 0, {}};
  f.clear_error();
  EXPECT_EQ(parse_declarations(f.engine, build::declaration_file({&nine_dimensions, 1})), -1);
  EXPECT_NE(f.message().find("mvbin\\mvv.mbn"), std::string::npos);
}

TEST(Labels, FindByCrcAndName) {
  ScriptFixture f;
  // A name whose CRC has 0 in its top byte: entry 0 of the first-index table is always 0, so
  // it is searched from the first label.
  std::string top_zero;
  // Tries L0, L1 and so on; about one name in 256 has a CRC with that top byte, so the search is
  // short.
  for (int i = 0; top_zero.empty(); i++) {
    std::string name = "L" + std::to_string(i);
    if ((crc32(name) >> 24) == 0) {
      top_zero = name;
    }
  }
  // find_label answers with the position in this list, which the checks below rely on: "loop" is 1
  // whatever its CRC.
  const build::LabelSpec labels[] = {
      {"SYSTEM_START", 0, 0, 0, 0}, {"loop", 7, 1, 2, 3}, {top_zero, 9, 2, 0, 0}};
  ASSERT_EQ(parse_labels(f.engine, build::label_file(labels)), 0);
  const LabelTable& table = f.engine.script->labels;
  EXPECT_EQ(find_label(table, "SYSTEM_START"), 0);
  EXPECT_EQ(find_label(table, "loop"), 1);
  EXPECT_EQ(find_label(table, top_zero), 2);
  // Names are compared with their case, so "LOOP" is not found although "loop" exists.
  EXPECT_EQ(find_label(table, "LOOP"), -1);
  EXPECT_EQ(find_label(table, "missing"), -1);
  // The numbers after a label's name are, in order, command index, script number, loop depth and
  // repeat depth: 7, 1, 2 and 3 for "loop".
  EXPECT_EQ(table.labels[1].command_index, 7);
  EXPECT_EQ(table.labels[1].script_number, 1);
  EXPECT_EQ(table.labels[1].loop_depth, 2);
  EXPECT_EQ(table.labels[1].repeat_depth, 3);
}

TEST(CompiledScript, LoadsUnscrambledOnce) {
  ScriptFixture f;
  const std::vector<build::CommandRecord> commands = {
      {36, {arg(0, E().variable(1000)), arg(1, E().byte(5))}, 10},
      {12, {}, 11},
      {0, {arg(3, E().dword(1))}, 12},
  };
  std::vector<uint8_t> bytes = build::script_file(commands);
  ASSERT_EQ(install_script(f.engine, 2, bytes), 1);
  const Script& s = *f.engine.script->script_list.scripts[2];
  EXPECT_EQ(s.command_count, 3);
  EXPECT_EQ(s.command_number(0), 36);
  EXPECT_EQ(s.argument_count(0), 2);
  // Byte offsets of 12-byte argument records: command 0 has two, so command 1 starts at 24, and as
  // it has none, command 2 starts at 24 too.
  EXPECT_EQ(s.first_argument, (std::vector<uint32_t>{0, 24, 24}));
  EXPECT_EQ(s.lines, (std::vector<int32_t>{10, 11, 12}));
  EXPECT_EQ(s.arguments[24 + kArgumentIdField], 3);
  // The second record of command 0. Its expression's length is at byte 4 and its offset into the
  // expression area at byte 8.
  const uint8_t* record = &s.arguments[12];
  std::span<const uint8_t> expression(s.expressions.data() + load_le32(record + 8),
                                      load_le32(record + 4));
  // Evaluating the bytes straight from the loaded script shows they need no further decoding.
  EXPECT_EQ(integer_of_integer_expression(f.engine, expression), 5);

  // A second request finds the script loaded and does not look at the bytes again.
  const uint8_t garbage[] = {1, 2, 3};
  EXPECT_EQ(install_script(f.engine, 2, garbage), 1);
  // The same bytes loaded as script 2, so it is the number 3 that is refused and not the content.
  EXPECT_EQ(install_script(f.engine, 3, bytes), 0);
  EXPECT_EQ(f.error_code(), "901030");
}

TEST(CompiledScript, ConstantLabelsAreResolvedAtLoad) {
  ScriptFixture f;
  // Two labels come before TARGET so that its index, 2, cannot be mistaken for a field left at 0
  // or 1.
  const build::LabelSpec labels[] = {{"A", 0, 0, 0, 0}, {"B", 0, 0, 0, 0}, {"TARGET", 4, 1, 0, 0}};
  ASSERT_EQ(parse_labels(f.engine, build::label_file(labels)), 0);
  const std::vector<build::CommandRecord> commands = {
      {28, {arg(0, E().text("TAR").text("GET").op('+'), 3)}, 1},
      {28, {arg(0, E().text("TARGET").variable(1000).op('+'), 3)}, 2},  // not constant
      {28, {arg(0, E().text("NOWHERE"), 3)}, 3},
      {29, {arg(1, E().byte(1), 1, 4), arg(0, E().text("B"), 3, 2)}, 4},
      {29, {arg(0, E().text("X").variable(1000).op('+'), 3, 2)}, 5},
  };
  ASSERT_EQ(install_script(f.engine, 0, build::script_file(commands))
            , 1);
  EXPECT_EQ(f.message(), "");  // the variable does not exist: reported only when run
  const Script& s = *f.engine.script->script_list.scripts[0];
  // Finds the nth 12-byte record of a command, counting from the command's first argument.
  auto record = [&](int command, int n) { return &s.arguments[s.first_argument[command] + 12 * n]; };
  // A resolved label replaces the expression length: 0x10000000 marks it and the low part is the
  // label index, here 2 for the joined "TAR" and "GET".
  EXPECT_EQ(load_le32(record(0, 0) + 4), 0x10000000u + 2);
  EXPECT_EQ(load_le32(record(1, 0) + 4), E().text("TARGET").variable(1000).op('+').bytes().size());
  // An unknown name is no error at load; the record keeps its expression and is left for run time.
  EXPECT_EQ(load_le32(record(2, 0) + 4), E().text("NOWHERE").bytes().size());
  // Two single bytes read as one number: kind 1 is the low byte and 4 the high one. In a label
  // record of command 29 the same two bytes are overwritten with the label index instead.
  EXPECT_EQ(load_le16(record(3, 0) + 2), 0x0401);  // a parameter record keeps its bytes
  EXPECT_EQ(load_le16(record(3, 1) + 2), 1);       // label B
  EXPECT_EQ(load_le16(record(4, 0) + 2), 0);       // cleared, left for run time
  // The loader borrows this evaluator flag; left on, it would keep later evaluations from
  // reporting their errors.
  EXPECT_FALSE(f.engine.script->evaluator.constant_check);
}

TEST(CompiledScript, InconsistentHeadersAreRefused) {
  ScriptFixture f;
  const std::vector<build::CommandRecord> commands = {{0, {arg(0, E().byte(1))}, 1}, {12, {}, 2}};
  const std::vector<uint8_t> good = build::script_file(commands);
  using Patch = std::function<void(std::vector<uint8_t>&)>;
  // Each patch spoils one value of a good file with two commands. The correct stream size is 2 * 4
  // = 8, so 12 is wrong, and 4 bytes of line table hold one line where two are needed. 0xFFFFFFF0
  // is -16 when read as signed. The last row leaves the header alone and changes a byte of the
  // command stream, which starts at 32.
  const struct {
    const char* what;
    Patch patch;
  } cases[] = {
      {"stream size is not 4 per command", [](auto& b) { store_le32(&b[12], 12); }},
      {"line table too small", [](auto& b) { store_le32(&b[24], 4); }},
      {"negative area", [](auto& b) { store_le32(&b[20], 0xFFFFFFF0u); }},
      {"areas beyond the file", [](auto& b) { store_le32(&b[20], 1000); }},
      {"more commands than the header says fit", [](auto& b) { store_le32(&b[8], 1000); }},
      {"argument records beyond their area", [](auto& b) { b[32 + 1] ^= 0x7F; }},
  };
  for (const auto& c : cases) {
    // Patches a copy, so the damage of one row does not add to the next.
    std::vector<uint8_t> bytes = good;
    c.patch(bytes);
    f.clear_error();
    // A script already in its place counts as loaded and its bytes are not looked at, so the place
    // has to be empty for the damaged file to be read at all.
    f.engine.script->script_list.scripts[0].reset();
    EXPECT_EQ(install_script(f.engine, 0, bytes), 0) << c.what;
    EXPECT_NE(f.message().find("mvbin\\mvt00000.mbn"), std::string::npos) << c.what;
    // The place stays empty after a refusal, so a half-read script can never be run.
    EXPECT_EQ(f.engine.script->script_list.scripts[0], nullptr) << c.what;
  }
}

// Every file cut anywhere is refused with a report naming it, and the tables loaded before
// stay as they were.
TEST(ScriptFiles, TruncatedFilesAreRefusedAndLoseNothing) {
  using Parser = int (*)(Engine&, std::span<const uint8_t>);
  const build::ErrorTextEntry texts[] = {{300001, "one"}};
  const build::CommandSpec commands[] = {{"A", {{"x", 0, 1}}}};
  const build::ScriptListEntry scripts[] = {{0, "a.txt"}};
  const build::DeclarationSpec declarations[] = {{1, 0, 1000, 3, {2}, 0, 0, E().text("t").bytes()}};
  const build::LabelSpec labels[] = {{"L", 0, 0, 0, 0}};
  const struct {
    const char* name;
    Parser parse;
    std::vector<uint8_t> bytes;
  } files[] = {
      {"mvbin\\mvcfg.mbn", parse_configuration, build::configuration_file({})},
      {"mvbin\\mve.mbn", parse_error_texts, build::error_text_file(texts)},
      {"mvbin\\mvc.mbn", parse_command_list, build::command_list_file(commands)},
      {"mvbin\\mvt.mbn", parse_variable_table, build::variable_table_file(1100, 0)},
      {"mvbin\\mvt_list.mbn", parse_script_list, build::script_list_file(scripts)},
      {"mvbin\\mvv.mbn", parse_declarations, build::declaration_file(declarations)},
      {"mvbin\\mvl.mbn", parse_labels, build::label_file(labels)},
  };
  for (const auto& file : files) {
    ScriptFixture f;
    // The whole file is loaded first, so there are filled tables that the cut versions could
    // spoil.
    ASSERT_EQ(file.parse(f.engine, file.bytes), 0) << file.name;
    const size_t errors = f.engine.errors.table.size();
    const size_t commands_loaded = f.engine.script->command_list.commands.size();
    const size_t variables = f.engine.script->variables.size();
    const size_t labels_loaded = f.engine.script->labels.labels.size();
    // Runs from the empty file to one that lacks only its last byte.
    for (size_t n = 0; n < file.bytes.size(); n++) {
      f.clear_error();
      // A copy of exactly n bytes, so the sanitizer sees any read past the end.
      std::vector<uint8_t> cut(file.bytes.begin(), file.bytes.begin() + static_cast<long>(n));
      EXPECT_EQ(file.parse(f.engine, cut), -1) << file.name << " cut to " << n;
      EXPECT_NE(f.message().find(file.name), std::string::npos) << file.name << " cut to " << n;
    }
    // After the cuts the four table sizes must be those of the good load, so a parser may replace
    // a table only once the entire file has proved readable.
    EXPECT_EQ(f.engine.errors.table.size(), errors) << file.name;
    EXPECT_EQ(f.engine.script->command_list.commands.size(), commands_loaded) << file.name;
    EXPECT_EQ(f.engine.script->variables.size(), variables) << file.name;
    EXPECT_EQ(f.engine.script->labels.labels.size(), labels_loaded) << file.name;
  }
  // Compiled scripts likewise.
  ScriptFixture f;
  const std::vector<uint8_t> script = build::script_file(
      std::vector<build::CommandRecord>{{0, {arg(0, E().byte(1)), arg(1, E().text("x"))}, 3}});
  // No reset is needed between the cuts, because a refused script leaves its place empty.
  for (size_t n = 0; n < script.size(); n++) {
    std::vector<uint8_t> cut(script.begin(), script.begin() + static_cast<long>(n));
    EXPECT_EQ(install_script(f.engine, 0, cut), 0) << "cut to " << n;
  }
  // The complete file still loads after the failed attempts, so they leave nothing that blocks a
  // later one.
  EXPECT_EQ(install_script(f.engine, 0, script), 1);
}

TEST(ScriptFiles, CountsBeyondTheirLimitsAreRefused) {
  ScriptFixture f;
  // The entries have empty texts, and the arguments below are default ones, so the count is the
  // only thing that can be refused.
  std::vector<build::ErrorTextEntry> texts(257, {1, ""});
  EXPECT_EQ(parse_error_texts(f.engine, build::error_text_file(texts)), -1);
  build::CommandSpec many_arguments{"A", std::vector<build::ArgumentSpec>(97)};
  EXPECT_EQ(parse_command_list(f.engine, build::command_list_file({&many_arguments, 1})), -1);
  EXPECT_EQ(parse_variable_table(f.engine, build::variable_table_file(70000, 0)), -1);
  // The table has one entry more than the highest number, so -1 would mean an empty table, and
  // that is refused as well.
  EXPECT_EQ(parse_variable_table(f.engine, build::variable_table_file(-1, 0)), -1);
}

TEST(ScriptFiles, ReportsCarryTheScriptAndLine) {
  ScriptFixture f;
  f.load(std::vector<build::CommandRecord>{{12, {}, 41}, {12, {}, 42}}, 1);
  std::string file;
  int32_t line = 0;
  ASSERT_TRUE(current_script_location(f.engine, file, line));
  EXPECT_EQ(file, "main.txt");
  EXPECT_EQ(line, 42);
  report_in_script(f.engine, 107010, 1);
  EXPECT_NE(f.message().find("main.txt\n"), std::string::npos);
  EXPECT_NE(f.message().find("\nline 42\n"), std::string::npos);  // the fixture's texts are English
  // Without a running task there is no script or line to name, and the function says so by
  // returning false.
  f.engine.script->current_task = nullptr;
  EXPECT_FALSE(current_script_location(f.engine, file, line));
}

}  // namespace
}  // namespace mv
