// Environment variables set for one test, and private user folders for tests that reach them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace mv::test {

// Sets an environment variable for one test and puts the old value back.
struct ScopedEnv {
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    old_ = had_ ? old : "";
    set(value);
  }
  ~ScopedEnv() { set(had_ ? old_.c_str() : nullptr); }
  void set(const char* value) {
    if (value != nullptr) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// HOME and the XDG data and configuration folders inside `root`, for one test: whatever a
// game saves, registers or installs for its user goes there and never to the machine's user.
struct PrivateHome {
  explicit PrivateHome(const std::filesystem::path& root)
      : home("HOME", (root / "home").c_str()),
        data("XDG_DATA_HOME", (root / "home" / "data").c_str()),
        config("XDG_CONFIG_HOME", (root / "home" / "config").c_str()) {}
  ScopedEnv home;
  ScopedEnv data;
  ScopedEnv config;
};

}  // namespace mv::test
