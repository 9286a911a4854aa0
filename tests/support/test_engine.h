// A fresh engine on the headless platform, with its own scratch folder for logs and game data.
#pragma once

#include <filesystem>
#include <string>

#include "platform/headless/headless.h"
#include "core/engine.h"

namespace mv::test {

struct TestEngine {
  TestEngine();
  ~TestEngine();
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  // Writes a file under the scratch folder (creating folders) and returns its path.
  std::filesystem::path write_file(const std::string& relative, const std::string& bytes);
  std::string read_file(const std::string& relative) const;

  Engine engine;
  platform::HeadlessDialogs* dialogs = nullptr;
  platform::HeadlessClock* clock = nullptr;
  std::filesystem::path dir;  // scratch folder, removed afterwards
};

}  // namespace mv::test
