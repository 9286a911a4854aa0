// The command list of the test fixture and the fuzz targets: the commands under test with
// their argument ids, value kinds and check kinds.
#include "script/script_files.h"
#include "script_fixture.h"

namespace mv::test {

namespace {

// Most arguments take check kind 0; a caller passes another one where the test needs it.
build::ArgumentSpec number(const char* name, uint8_t check = 0) {
  return {name, kValueNumber, check};
}
build::ArgumentSpec raw(const char* name) { return {name, kValueRaw, 0}; }
build::ArgumentSpec text(const char* name) { return {name, kValueText, 0}; }

}  // namespace

// A command's number is its index in this list, and an argument's id is its position in the
// command, so inserting an entry in the middle renumbers those after it.
std::vector<build::CommandSpec> fixture_commands() {
  std::vector<build::CommandSpec> commands(100);
  // Slots not filled in below keep these names and take no arguments.
  for (size_t i = 0; i < commands.size(); i++) {
    commands[i].name = "CMD" + std::to_string(i);
  }
  commands[0].name = "ARGS";
  // Position and check kind coincide: a0 to a26 have ids 0 to 26, which puts t at 27 and r at 28.
  for (int kind = 0; kind <= 26; kind++) {
    commands[0].arguments.push_back(
        {"a" + std::to_string(kind), kValueNumber, static_cast<uint8_t>(kind)});
  }
  commands[0].arguments.push_back(text("t"));
  commands[0].arguments.push_back(raw("r"));
  commands[20] = {"DECLARE_REAL", {raw("target"), raw("initial")}};
  // Value kind 3 is what the label tests use in their records for command 28.
  commands[28] = {"GOTO", {{"label", 3, 0}}};
  commands[29] = {"CALL", {text("label"), number("p1")}};
  commands[36] = {"DECLARE_NUMBER", {raw("target"), number("initial")}};
  commands[39] = {"ASSIGN", {raw("target"), raw("value")}};
  commands[74] = {"DECLARE_TEXT", {raw("target"), text("initial")}};
  commands[83] = {"VARIABLE_CONVERT",
                  {number("source"), number("target"), number("value"), number("chars"),
                   number("bytes"), number("length"), number("wide"), number("narrow"),
                   number("upper"), number("lower"), number("resize")}};
  // dimension, id 4, is the one argument here with a check kind of its own.
  commands[84] = {"VARIABLE_INFO",
                  {number("variable"), number("target"), number("kind"), number("count"),
                   number("dimension", 8), number("characters"), number("type")}};
  return commands;
}

}  // namespace mv::test
