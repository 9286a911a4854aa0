// The authors' command reference must list exactly the catalog's commands and arguments.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/command_catalog.h"
#include "shell/command_table.h"

namespace mv::catalog {
namespace {

struct DocRow {
  std::string id, name, value, check;
};

// Splits a table row at its bars and strips the spaces around each cell: "| 3 | `x` |" gives "3"
// and "`x`". Nothing after the closing bar means no further cell, and a cell of spaces alone
// becomes "", so a blank column keeps its place.
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string cell;
  std::getline(in, cell, '|');  // before the first bar
  while (std::getline(in, cell, '|')) {
    size_t first = cell.find_first_not_of(' ');
    size_t last = cell.find_last_not_of(' ');
    out.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return out;
}

// Section heading "### <number> `NAME`" to the argument rows of its table.
std::map<std::string, std::vector<DocRow>> read_reference(const std::string& path) {
  std::map<std::string, std::vector<DocRow>> out;
  std::ifstream in(path);
  std::string line;
  std::vector<DocRow>* current = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("### ", 0) == 0) {
      // A heading makes its entry even when no table follows, which is how a command without
      // arguments is found. The pointer stays good while more sections are added, because std::map
      // does not move its elements.
      current = &out[line.substr(4)];
    } else if (line.rfind("## ", 0) == 0) {
      current = nullptr;
    } else if (current != nullptr && line.rfind("| ", 0) == 0) {
      std::vector<std::string> c = cells(line);
      // Only rows whose first cell starts with a digit are arguments; this drops the column titles
      // and the dashes under them.
      if (c.size() >= 4 && !c[0].empty() && std::isdigit(static_cast<unsigned char>(c[0][0]))) {
        current->push_back({c[0], c[1], c[2], c[3]});
      }
    }
  }
  return out;
}

// Gives the wording the reference must use for a check kind. The list is indexed by the kind, so
// its order must follow the catalog's numbering; kind 3, for example, reads "0..1".
std::string check_label(uint8_t kind) {
  static const char* const labels[kCheckKindCount] = {
      "",         "≥ 0",       "≥ 1",       "0..1",      "0..2",
      "0..3",     "1..3",      "0..4",      "1..8",      "0..15",
      "0..18",    "0..256",    "1..256",    "0..512",    "0..1024",
      "1..1024",  "128..1024", "0..2048",   "1..2048",   "16..2048",
      "128..2048", "1..8192",  "-1 or 0..16777215",      "0..16777215",
      "0..screen width - 1",   "0..screen height - 1",   "0..3"};
  return kind < kCheckKindCount ? labels[kind] : "?";
}

TEST(CommandReference, ListsEveryCommandAndArgument) {
  const auto reference = read_reference(std::string(MORVEL_SOURCE_DIR) + "/docs/commands.md");
  ASSERT_FALSE(reference.empty()) << "docs/commands.md not found or empty";
  const char* const value_words[] = {"number", "text", "raw"};
  size_t named = 0;
  for (int n = 0; n < kCommandCount; n++) {
    const CommandSpec& spec = command_spec(n);
    if (spec.slot != SlotKind::Command) {
      continue;
    }
    named++;
    const std::string heading = std::to_string(n) + " `" + std::string(spec.name) + "`";
    SCOPED_TRACE(heading);
    auto it = reference.find(heading);
    ASSERT_NE(it, reference.end()) << "no section";
    std::vector<DocRow> expected;
    // The id is the argument's place in the specification, counted over reserved ones too: with
    // argument 1 reserved, the rows expected are 0 and 2.
    for (size_t id = 0; id < spec.arguments.size(); id++) {
      const ArgumentSpec& a = spec.arguments[id];
      if (!a.reserved) {
        expected.push_back({std::to_string(id), "`" + std::string(a.name) + "`",
                            value_words[a.value_kind], check_label(a.check_kind)});
      }
    }
    // The loop below indexes both lists with one counter, so unequal lengths must end the test
    // here.
    ASSERT_EQ(it->second.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
      EXPECT_EQ(it->second[i].id, expected[i].id);
      EXPECT_EQ(it->second[i].name, expected[i].name);
      EXPECT_EQ(it->second[i].value, expected[i].value);
      EXPECT_EQ(it->second[i].check, expected[i].check);
    }
  }
  // Each named command has found a heading of its own by now, so a larger count means surplus
  // sections.
  EXPECT_EQ(reference.size(), named) << "sections for commands the catalog does not have";
}

// The rows of the "runs yet" table: command number to (name cell, "yes" or "no").
std::map<int, std::pair<std::string, std::string>> read_runs_table(const std::string& path) {
  std::map<int, std::pair<std::string, std::string>> out;
  std::ifstream in(path);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      // Set anew at each "## " heading, so the table's section ends at the next one; a "### "
      // heading does not end it.
      inside = line == "## Which commands the engine runs yet";
    } else if (inside && line.rfind("| ", 0) == 0) {
      std::vector<std::string> c = cells(line);
      if (c.size() >= 3 && !c[0].empty() && std::isdigit(static_cast<unsigned char>(c[0][0]))) {
        // The digit check above means std::stoi finds a number to convert. A number listed twice
        // keeps its last row.
        out[std::stoi(c[0])] = {c[1], c[2]};
      }
    }
  }
  return out;
}

TEST(CommandReference, SaysWhichCommandsTheEngineRuns) {
  const auto runs = read_runs_table(std::string(MORVEL_SOURCE_DIR) + "/docs/commands.md");
  ASSERT_FALSE(runs.empty()) << "no \"runs yet\" table in docs/commands.md";
  const CommandTable table = make_command_table();
  size_t named = 0;
  for (int n = 0; n < kCommandCount; n++) {
    const CommandSpec& spec = command_spec(n);
    if (spec.slot != SlotKind::Command) {
      continue;
    }
    named++;
    SCOPED_TRACE(std::to_string(n) + " " + std::string(spec.name));
    auto it = runs.find(n);
    ASSERT_NE(it, runs.end()) << "no row";
    EXPECT_EQ(it->second.first, "`" + std::string(spec.name) + "`");
    // A command counts as run when its slot in the engine's table has a handler, so adding a
    // handler also means changing the document.
    const bool handled = table[static_cast<size_t>(n)].handler != nullptr;
    EXPECT_EQ(it->second.second, handled ? "yes" : "no")
        << (handled ? "the engine runs it: mark it yes" : "the engine does not run it yet");
  }
  EXPECT_EQ(runs.size(), named) << "rows for commands the catalog does not have";
}

}  // namespace
}  // namespace mv::catalog
