// The compiled files read through load_file, from loose files in a scratch game folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "script/builder/expression_builder.h"
#include "script/builder/script_file_builder.h"
#include "script/labels.h"
#include "script/script_files.h"
#include "script/variables.h"
#include "support/test_engine.h"
#include "script/script_state.h"

namespace mv {
namespace {

using test::TestEngine;

std::string as_string(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A complete small game: every file of mvbin, and compiled script 0.
void write_game(TestEngine& t) {
  const build::ErrorTextEntry texts[] = {{300001, "game text"}};
  const build::CommandSpec commands[] = {{"A", {}}};
  const build::ScriptListEntry scripts[] = {{0, "main.txt"}, {1, "missing.txt"}};
  const build::DeclarationSpec declarations[] = {{1, 0, 1000, 1, {}, 5, 0, {}},
                                                 {2, 0, 1001, 1, {}, 6, 0, {}}};
  const build::LabelSpec labels[] = {{"SYSTEM_START", 0, 0, 0, 0}};
  const build::CommandRecord script[] = {{12, {}, 1}};
  t.write_file("mvbin/mvcfg.mbn", as_string(build::configuration_file({})));
  t.write_file("mvbin/mve.mbn", as_string(build::error_text_file(texts)));
  t.write_file("mvbin/mvc.mbn", as_string(build::command_list_file(commands)));
  t.write_file("mvbin/mvt.mbn", as_string(build::variable_table_file(1100, 0)));
  t.write_file("mvbin/mvt_list.mbn", as_string(build::script_list_file(scripts)));
  t.write_file("mvbin/mvv.mbn", as_string(build::declaration_file(declarations)));
  t.write_file("mvbin/mvl.mbn", as_string(build::label_file(labels)));
  t.write_file("mvbin/mvt00000.mbn", as_string(build::script_file(script)));
}

TEST(ScriptLoading, LoadsAGame) {
  TestEngine t;
  write_game(t);
  ASSERT_EQ(load_configuration_script(t.engine), 0) << t.engine.errors.message;
  ASSERT_EQ(load_script_files(t.engine), 0) << t.engine.errors.message;
  EXPECT_EQ(read_integer(t.engine, 1000, 0), 5);  // global
  EXPECT_EQ(read_integer(t.engine, 1001, 0), 0);  // local to script 0, not loaded yet
  EXPECT_EQ(find_label(t.engine.script->labels, "SYSTEM_START"), 0);

  ASSERT_EQ(load_script(t.engine, 0), 1);
  EXPECT_EQ(read_integer(t.engine, 1001, 0), 6);
  // Loaded once: the file is not needed again.
  std::filesystem::remove(t.dir / "mvbin/mvt00000.mbn");
  EXPECT_EQ(load_script(t.engine, 0), 1);
  EXPECT_TRUE(t.dialogs->records.empty());

  // A script a task needs that is missing is reported, and its slot stays empty.
  EXPECT_EQ(load_script(t.engine, 1), 0);
  ASSERT_EQ(t.dialogs->records.size(), 1u);
  EXPECT_NE(t.engine.errors.message.find("mvt00001.mbn"), std::string::npos);
  EXPECT_EQ(t.engine.script->script_list.scripts[1], nullptr);
}

TEST(ScriptLoading, MissingFiles) {
  {
    // The label file is optional: its absence fails the load without a message.
    TestEngine t;
    write_game(t);
    std::filesystem::remove(t.dir / "mvbin/mvl.mbn");
    EXPECT_EQ(load_script_files(t.engine), -1);
    EXPECT_TRUE(t.dialogs->records.empty());
  }
  {
    TestEngine t;
    write_game(t);
    std::filesystem::remove(t.dir / "mvbin/mvc.mbn");
    EXPECT_EQ(load_script_files(t.engine), -1);
    ASSERT_EQ(t.dialogs->records.size(), 1u);
    EXPECT_NE(t.engine.errors.message.find("mvc.mbn"), std::string::npos);
  }
}

}  // namespace
}  // namespace mv
