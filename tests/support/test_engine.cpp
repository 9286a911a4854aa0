/*
 * Builds a headless engine around a randomly named folder in the system's temporary directory,
 * points its paths and logs there, and deletes the folder on destruction. The file helpers resolve
 * names against that same folder, so a file a test writes lands where the engine has its data
 * folder.
 */
#include "support/test_engine.h"

#include <fstream>
#include <random>
#include <sstream>

#include "shell/engine_states.h"

namespace mv::test {

TestEngine::TestEngine() {
  engine.platform = platform::make_headless_platform();
  // Tests read what the windows showed after the engine has moved on.
  static_cast<platform::HeadlessWindows*>(engine.platform.windows.get())->keep_frames = true;
  make_engine_states(engine);
  // Both pointers are borrowed from engine.platform, and the unchecked casts rely on
  // make_headless_platform having filled it.
  dialogs = static_cast<platform::HeadlessDialogs*>(engine.platform.dialogs.get());
  clock = static_cast<platform::HeadlessClock*>(engine.platform.clock.get());
  std::random_device rd;
  dir = std::filesystem::temp_directory_path() /
        ("morvel-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  engine.paths.executable_folder = dir.string() + "/";
  engine.paths.data_folder = dir.string() + "/";
  engine.logs.info_path = (dir / "info.txt").string();
  engine.logs.debug_path = (dir / "debuglog.txt").string();
}

TestEngine::~TestEngine() {
  // The error_code overload reports a failed removal without throwing, which in a destructor would
  // end the program.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

std::filesystem::path TestEngine::write_file(const std::string& relative, const std::string& bytes) {
  std::filesystem::path path = dir / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string TestEngine::read_file(const std::string& relative) const {
  std::ifstream in(dir / relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace mv::test
