// The demo game compiles without a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "compiled_game.h"

namespace mv::test {
namespace {

// The pictures come from the build (games/demo); the demo_headless test runs the whole game.
TEST(Demo, CompilesWithoutAMessage) {
  const char* data = std::getenv("MORVEL_TEST_DATA");
  ASSERT_NE(data, nullptr);
  std::string path = (std::filesystem::path(data) / ".." / ".." / "games" / "demo" / "main.mvs")
                         .lexically_normal()
                         .string();
  CompiledGame g;
  g.result = mvcc::compile({path}, mvcc::read_source_file);
  ASSERT_TRUE(g.result.ok()) << g.messages();
  EXPECT_EQ(g.result.diagnostics.warning_count(), 0u) << g.messages();
}

}  // namespace
}  // namespace mv::test
