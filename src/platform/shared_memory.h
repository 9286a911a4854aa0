// Named shared memory blocks that two processes of one user map together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace mv::platform {

class SharedMemory {
 public:
  SharedMemory() = default;
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;
  ~SharedMemory() { close(); }

  // Makes a new zero-filled block only this user can open (a stale one of the same name is
  // replaced); its name is removed again on close. False with `error`.
  bool create(const std::string& name, size_t size, std::string& error);
  // Maps an existing block, whole; `error` when there is none or it cannot be mapped.
  bool open(const std::string& name, std::string& error);
  void close();

  std::span<uint8_t> bytes() { return {data_, size_}; }
  bool is_open() const { return data_ != nullptr; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  std::string name_;  // set when this side created it
};

}  // namespace mv::platform
