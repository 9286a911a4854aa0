// The demo game compiles without a message and runs to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "catalog/command_catalog.h"
#include "compiled_game.h"
#include "script/arguments.h"
#include "shell/engine.h"

namespace mv::test {
namespace {

std::string g_printed;

int8_t record_print(Engine& engine) {
  if (decode_arguments(engine) != 0) return -1;
  g_printed += argument_text(engine, message_print_arg::value) + "\n";
  return 0;
}

TEST(Demo, CompilesAndRuns) {
  const char* data = std::getenv("MORVEL_TEST_DATA");
  ASSERT_NE(data, nullptr);
  std::string path = (std::filesystem::path(data) / ".." / ".." / "games" / "demo" / "main.mvs")
                         .lexically_normal()
                         .string();
  CompiledGame g;
  g.result = mvcc::compile({path}, mvcc::read_source_file);
  ASSERT_TRUE(g.result.ok()) << g.messages();
  EXPECT_EQ(g.result.diagnostics.warning_count(), 0u) << g.messages();
  ASSERT_TRUE(g.start());
  g.run.engine.script.command_table[85].handler = record_print;
  g_printed.clear();
  g.run.run(2);
  EXPECT_TRUE(g.run.engine.flags.halted);  // by END
  EXPECT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.integer("total"), 55);
  EXPECT_EQ(g.integer("squares", 4), 25);
  // "ようこそ、MORVEL へ。" and "1 から 5 までの二乗の和は 55 です。" in code page 932
  EXPECT_EQ(g_printed,
            "\x82\xE6\x82\xA4\x82\xB1\x82\xBB\x81\x41MORVEL \x82\xD6\x81\x42\n"
            "1 \x82\xA9\x82\xE7 5 \x82\xDC\x82\xC5\x82\xCC\x93\xF1\x8F\xE6\x82\xCC\x98\x61\x82\xCD 55 "
            "\x82\xC5\x82\xB7\x81\x42\n");
}

}  // namespace
}  // namespace mv::test
