// The desktop's clipboard, as text. The engine speaks Shift-JIS; the backend converts to and from
// the desktop's UTF-8 (a character code page 932 cannot write becomes '?').
#pragma once

#include <string>
#include <string_view>

namespace mv::platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void set_text(std::string_view sjis) = 0;
  // False when the clipboard holds no text.
  virtual bool get_text(std::string& sjis) = 0;
};

// The clipboard of one process, for the headless backend and tests.
class MemoryClipboard final : public Clipboard {
 public:
  void set_text(std::string_view sjis) override {
    text_.assign(sjis);
    has_text_ = true;
  }
  bool get_text(std::string& sjis) override {
    sjis = text_;
    return has_text_;
  }

 private:
  std::string text_;
  bool has_text_ = false;
};

}  // namespace mv::platform
