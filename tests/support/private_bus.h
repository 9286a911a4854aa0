// A dbus-daemon of a test's own, with no service folders, so that no program of the machine is
// started on it; the session bus address points at it while it lives.
#pragma once

#include <string>

namespace mv::test {

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool up() const { return !address_.empty() && pid_ > 0; }
  const std::string& address() const { return address_; }

 private:
  std::string address_, saved_;
  long pid_ = 0;
  bool had_ = false;
};

}  // namespace mv::test
