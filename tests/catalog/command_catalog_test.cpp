/*
 * Pins the command catalog to what scripts and handlers count on. One table fixes the name and
 * kind of every command slot, a second fixes selected arguments by id, and between them a walk
 * over the whole catalog checks rules that each argument has to meet. An argument's id is its
 * position in its command's list, so inserting or removing an entry moves all ids after it; the
 * second table is there to catch such shifts. The tests only read the catalog and can run in any
 * order.
 */
#include "catalog/command_catalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace mv::catalog {
namespace {

// The command table by slot. "" with a slot kind marks the slots that carry no command name.
struct Slot {
  int number;
  std::string_view name;
  // Defaults to Command, so a row with a name needs only two values and just the unnamed slots
  // state their kind.
  SlotKind kind = SlotKind::Command;
};

constexpr SlotKind kArgs = SlotKind::ArgumentOnly;
constexpr SlotKind kEmpty = SlotKind::Empty;
constexpr SlotKind kNone = SlotKind::Unused;

// Rows are looked up by their number, not by their place in the table, so the number has to be
// right in each row. A renamed command must be changed here as well as in the catalog.
constexpr Slot kSlots[] = {
    {0, "", kArgs},           {1, "GRAPHIC_SET"},      {2, "GRAPHIC_EFFECT"},
    {3, "GRAPHIC_DELETE"},    {4, "GRAPHIC_GET"},      {5, "CLIPBOARD_SET"},
    {6, "CLIPBOARD_GET"},     {7, "CSV_READ"},         {8, "CSV_COUNT"},
    {9, "WATCH_ADD"},         {10, "MESSAGE_BOX"},     {11, "LOOP_TEST"},
    {12, "END"},              {13, "OPTION_SET"},      {14, "", kArgs},
    {15, "FILE"},             {16, "FILE_QUERY"},      {17, "FLASH_OPEN"},
    {18, "FLASH_CLOSE"},      {19, "FLASH_GET"},       {20, "DECLARE_REAL"},
    {21, "TEXT_STYLE_SET"},   {22, "TEXT_STYLE_GET"},  {23, "FRAME_RATE"},
    {24, "", kNone},          {25, "", kNone},         {26, "", kNone},
    {27, "", kNone},          {28, "GOTO"},            {29, "CALL"},
    {30, "LOOP_BEGIN"},       {31, "LOOP_EXIT"},       {32, "LOOP_BREAK"},
    {33, "LOOP_CONTINUE"},    {34, "LOOP_END"},        {35, "INPUT_OPTIONS"},
    {36, "DECLARE_NUMBER"},   {37, "", kEmpty},        {38, "LABEL_EXISTS"},
    {39, "ASSIGN"},           {40, "LOAD_DATA"},       {41, "REPEAT_BEGIN"},
    {42, "REPEAT_BREAK"},     {43, "REPEAT_CONTINUE"}, {44, "REPEAT_END"},
    {45, "", kNone},          {46, "MATH"},            {47, "MENU_SET"},
    {48, "MENU_POPUP"},       {49, "MENU_DELETE"},     {50, "MENU_GET"},
    {51, "MIDI_PLAY"},        {52, "", kArgs},         {53, "", kArgs},
    {54, "CURSOR"},           {55, "MOVIE_PLAY"},      {56, "MOVIE_CLOSE"},
    {57, "MOVIE_GET"},        {58, "", kArgs},         {59, "", kEmpty},
    {60, "REG_READ"},         {61, "RETURN"},          {62, "", kEmpty},
    {63, "MESSAGE_END"},      {64, "", kEmpty},        {65, "", kEmpty},
    {66, "", kEmpty},         {67, "", kNone},         {68, "SAVE_DATA"},
    {69, "SAVE_PENDING_CLEAR"}, {70, "", kArgs},       {71, "SOUND_SET"},
    {72, "SOUND_DELETE"},     {73, "SOUND_GET"},       {74, "DECLARE_TEXT"},
    {75, "TIMER_CONTROL"},    {76, "TASK_SET"},        {77, "TASK_END"},
    {78, "TASK_GET"},         {79, "MESSAGE_SET"},     {80, "MESSAGE_GET"},
    {81, "TRAY_ICON"},        {82, "", kArgs},         {83, "VARIABLE_CONVERT"},
    {84, "VARIABLE_INFO"},    {85, "MESSAGE_PRINT"},   {86, "WAIT"},
    {87, "WINDOW_SET"},       {88, "WINDOW_HIDE"},     {89, "WINDOW_GET"},
    {90, "MESSAGE_APPEND"},   {91, "IMAGE_SET_SHOW"},  {92, "IMAGE_SET_FREE"},
    {93, "IMAGE_SET_GET"},    {94, "SYSTEM"},          {95, "", kNone},
    {96, "", kNone},          {97, "", kNone},         {98, "", kNone},
    {99, "", kNone},
};
// Ties the row count to the catalog's size: a slot added on one side only stops the build instead
// of going untested.
static_assert(std::size(kSlots) == kCommandCount);

TEST(CommandCatalog, EverySlotHasItsCommand) {
  // An ASSERT, because the loop below looks up every slot number and means little if the catalog
  // has another size.
  ASSERT_EQ(command_specs().size(), static_cast<size_t>(kCommandCount));
  for (const Slot& slot : kSlots) {
    SCOPED_TRACE(slot.number);
    const CommandSpec& spec = command_spec(slot.number);
    EXPECT_EQ(spec.name, slot.name);
    EXPECT_EQ(spec.slot, slot.kind);
    if (slot.kind != SlotKind::Command) {
      // Nothing is decoded in these slots by argument id, so they describe no arguments.
      EXPECT_TRUE(spec.arguments.empty());
    } else {
      // The way back from name to number: slot 12 must be called END, and looking up END must give
      // 12 again.
      EXPECT_EQ(find_command(slot.name), slot.number);
    }
  }
  // Unnamed slots such as 0 and 14 store an empty name, so a plain search by name would find one
  // of them; the lookup has to refuse it.
  EXPECT_EQ(find_command(""), -1);
  EXPECT_EQ(find_command("graphic_set"), -1);  // names are exact
  EXPECT_EQ(find_command("NO_SUCH_COMMAND"), -1);
  // Numbers just outside the table on either side must still give a usable, empty spec. The lower
  // one, -1, is also what find_command returns for an unknown name, so a failed lookup passed
  // straight on is covered.
  EXPECT_EQ(command_spec(-1).slot, SlotKind::Unused);
  EXPECT_TRUE(command_spec(kCommandCount).arguments.empty());
}

// Accepts a lower-case letter followed by lower-case letters, digits or underscores: "atan2" and
// "bottom_colour" pass, "2x" and "Label" do not. The empty test has to come first, because front()
// on an empty view is undefined.
bool is_argument_word(std::string_view name) {
  if (name.empty() || name.front() < 'a' || name.front() > 'z') {
    return false;
  }
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
      return false;
    }
  }
  return true;
}

// Visits unnamed slots too, but their argument lists are empty, so the inner loop does nothing for
// them. Failures are reported with the command's name and the argument id from the two traces.
TEST(CommandCatalog, ArgumentsAreWellFormed) {
  for (const CommandSpec& command : command_specs()) {
    SCOPED_TRACE(command.name);
    // A list exactly as long as the limit is allowed, since its last id is then one below the
    // limit.
    EXPECT_LE(command.arguments.size(), static_cast<size_t>(kArgumentIdLimit));
    // Created anew for each command: names must be unique within a command, while TASK_SET and
    // TASK_END may both have a "name".
    std::set<std::string_view> seen;
    for (size_t id = 0; id < command.arguments.size(); id++) {
      const ArgumentSpec& a = command.arguments[id];
      SCOPED_TRACE(id);
      EXPECT_TRUE(is_argument_word(a.name)) << a.name;
      EXPECT_TRUE(seen.insert(a.name).second) << "duplicate name " << a.name;
      // Inclusive because kRaw is itself a valid kind, and taken here as the highest; a kind added
      // after it would need this bound moved. The check kind is compared with a count, so there
      // the bound is exclusive.
      EXPECT_LE(a.value_kind, kRaw);
      EXPECT_LT(a.check_kind, kCheckKindCount);
      // The decoder applies the check to the number slot whatever the value kind, so a check on
      // a text or raw argument would test a value left there by an earlier command.
      if (a.value_kind != kNumber) {
        EXPECT_EQ(a.check_kind, kCheckNone) << a.name;
      }
      // A reserved entry holds its position so that the ids after it stay put. It still needs a
      // well-formed, unique name, but looking that name up must fail, so that no script can pass
      // the argument.
      if (a.reserved) {
        EXPECT_EQ(a.value_kind, kRaw) << "a reserved id must not be evaluated";
        EXPECT_EQ(find_argument(command, a.name), -1);
      } else {
        EXPECT_EQ(find_argument(command, a.name), static_cast<int>(id));
      }
    }
    // back() needs a non-empty list. A reserved entry at the end has no later id to hold in place
    // and can simply be left out.
    if (!command.arguments.empty()) {
      EXPECT_FALSE(command.arguments.back().reserved) << "a trailing gap serves no id";
    }
  }
}

// Ids, value kinds and checks that the engine's handlers and argument checks depend on.
struct Expected {
  std::string_view command;
  int id;
  std::string_view name;
  uint8_t value_kind;
  // Rows that leave this out still test it: they require that the argument has no check at all.
  uint8_t check_kind = kCheckNone;
};

// A selection, not the full catalog. Numbered groups are mostly pinned at their first and last
// member, so an entry slipped in between shows up at the end: OPTION_SET has option0 at id 2 and
// option93 at 95, which leaves room for exactly the 94 options. In CALL the reals start at real2,
// so real2 to real8 take ids 9 to 15 and text1 follows at 16.
constexpr Expected kExpected[] = {
    // Task commands: label text, real parameters evaluated by the handler, a result element.
    {"TASK_SET", 0, "name", kText},
    {"TASK_SET", 1, "order", kNumber},
    {"TASK_SET", 2, "label", kText},
    {"TASK_SET", 3, "int1", kNumber},
    {"TASK_SET", 10, "int8", kNumber},
    {"TASK_SET", 11, "real1", kRaw},
    {"TASK_SET", 18, "real8", kRaw},
    {"TASK_SET", 19, "run1", kNumber},
    {"TASK_SET", 20, "run2", kNumber},
    {"TASK_SET", 21, "state", kText},
    {"TASK_SET", 22, "rerun", kNumber},
    {"TASK_END", 0, "name", kText},
    {"TASK_GET", 1, "result", kNumber},
    {"TASK_GET", 2, "exists", kNumber},
    {"TASK_GET", 14, "state", kNumber},
    {"WAIT", 0, "frames", kNumber, kCheckNonNegative},
    {"WAIT", 1, "ms", kNumber, kCheckNonNegative},
    // Flow control: labels and jump targets live in the record, not in a value.
    {"GOTO", 0, "label", kRaw},
    {"CALL", 0, "label", kRaw},
    {"CALL", 1, "int1", kRaw},
    {"CALL", 8, "int8", kRaw},
    {"CALL", 9, "real2", kRaw},
    {"CALL", 15, "real8", kRaw},
    {"CALL", 16, "text1", kRaw},
    {"CALL", 23, "text8", kRaw},
    {"RETURN", 0, "int1", kRaw},
    {"RETURN", 7, "int8", kRaw},
    {"RETURN", 14, "real8", kRaw},
    {"RETURN", 15, "text1", kRaw},
    {"RETURN", 22, "text8", kRaw},
    {"LOOP_BEGIN", 0, "condition", kNumber},
    {"LOOP_BEGIN", 1, "otherwise", kRaw},
    {"LOOP_BEGIN", 2, "exit", kRaw},
    {"LOOP_TEST", 0, "condition", kNumber},
    {"LOOP_TEST", 1, "otherwise", kRaw},
    {"LOOP_BREAK", 0, "count", kNumber},
    {"LOOP_CONTINUE", 0, "count", kNumber},
    {"REPEAT_BEGIN", 0, "count", kNumber},
    {"REPEAT_BEGIN", 1, "exit", kRaw},
    {"REPEAT_BREAK", 0, "count", kNumber},
    {"REPEAT_CONTINUE", 0, "count", kNumber},
    {"END", 0, "relaunch", kNumber},
    {"LABEL_EXISTS", 0, "label", kText},
    {"LABEL_EXISTS", 1, "result", kNumber},
    {"LABEL_EXISTS", 2, "exists", kNumber},
    {"OPTION_SET", 2, "option0", kNumber},
    {"OPTION_SET", 95, "option93", kNumber},
    {"INPUT_OPTIONS", 2, "third", kNumber},
    {"MESSAGE_PRINT", 0, "value", kRaw},
    // MATH reads the elements the decode recorded, so operands and result are numbers.
    {"MATH", 0, "result", kNumber},
    {"MATH", 1, "x", kNumber},
    {"MATH", 2, "y", kNumber},
    {"MATH", 3, "text", kText},
    {"MATH", 4, "sin", kNumber},
    {"MATH", 13, "atan2", kNumber},
    {"MATH", 21, "crc", kNumber},
    // Variables: declared and assigned targets are evaluated by the handlers themselves.
    {"DECLARE_NUMBER", 0, "variable", kRaw},
    {"DECLARE_NUMBER", 1, "initial", kNumber},
    {"DECLARE_REAL", 0, "variable", kRaw},
    {"DECLARE_REAL", 1, "initial", kRaw},
    {"DECLARE_TEXT", 0, "variable", kRaw},
    {"DECLARE_TEXT", 1, "initial", kText},
    {"ASSIGN", 0, "target", kRaw},
    {"ASSIGN", 1, "value", kRaw},
    {"VARIABLE_CONVERT", 0, "source", kRaw},
    {"VARIABLE_CONVERT", 1, "target", kRaw},
    {"VARIABLE_CONVERT", 2, "convert", kNumber},
    {"VARIABLE_CONVERT", 10, "resize", kNumber},
    {"VARIABLE_INFO", 0, "variable", kRaw},
    {"VARIABLE_INFO", 4, "dimension", kNumber, kCheck1To8},
    {"VARIABLE_INFO", 6, "type", kNumber},
    // Plain text the handler copies as it is must never reach the evaluator.
    {"MESSAGE_APPEND", 0, "text", kRaw},
    {"GRAPHIC_EFFECT", 4, "value", kRaw},
    // Checks that keep a value out of what the handler can take.
    {"FRAME_RATE", 0, "fps", kNumber, kCheckPositive},
    {"GRAPHIC_SET", 2, "alpha", kNumber, kCheck0To256},
    {"GRAPHIC_SET", 24, "tint", kNumber, kCheckColour},
    {"GRAPHIC_SET", 28, "effect", kNumber, kCheck0To1},
    {"GRAPHIC_SET", 36, "blend", kNumber},
    {"GRAPHIC_EFFECT", 10, "width", kNumber, kCheck1To8192},
    {"TEXT_STYLE_SET", 4, "bottom_colour", kNumber, kCheckColourOrNone},
    {"CURSOR", 5, "x", kNumber, kCheckScreenX},
    {"CURSOR", 6, "y", kNumber, kCheckScreenY},
    {"WINDOW_SET", 0, "window", kNumber, kCheckWindowIndex},
    {"WINDOW_HIDE", 0, "window", kNumber, kCheckWindowIndex},
    {"WINDOW_GET", 0, "window", kNumber, kCheckWindowIndex},
    {"FILE", 9, "cache", kNumber, kCheck0To4},
    {"SAVE_DATA", 2, "slot", kNumber, kCheck1To1024},
    {"LOAD_DATA", 2, "slot", kNumber, kCheck1To1024},
    {"SOUND_SET", 10, "level", kNumber, kCheck0To256},
    {"SOUND_SET", 11, "pan", kNumber, kCheck0To512},
    {"MOVIE_PLAY", 6, "volume", kNumber, kCheck0To256},
};

TEST(CommandCatalog, IdsAndKindsTheEngineReliesOn) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(std::string(e.command) + " " + std::string(e.name));
    int number = find_command(e.command);
    // The ASSERTs leave the whole test, so rows after a missing command or a list that is too
    // short are not checked in that run. The EXPECTs further down let the loop go on and report
    // every mismatch.
    ASSERT_GE(number, 0);
    const CommandSpec& spec = command_spec(number);
    // Has to stop the test before the list is indexed, because reading past its end is undefined.
    ASSERT_LT(static_cast<size_t>(e.id), spec.arguments.size());
    const ArgumentSpec& a = spec.arguments[static_cast<size_t>(e.id)];
    EXPECT_EQ(a.name, e.name);
    // A reserved entry may carry the expected name and still be out of reach for scripts, so
    // matching the name alone is not enough.
    EXPECT_FALSE(a.reserved);
    EXPECT_EQ(a.value_kind, e.value_kind);
    EXPECT_EQ(a.check_kind, e.check_kind);
  }
}

}  // namespace
}  // namespace mv::catalog
