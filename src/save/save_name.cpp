/*
 * Normalises a script's save name in place, then rejects it or completes it with the extension.
 */
#include "save/save_name.h"

#include "common/sjis.h"

namespace mv {

namespace {

constexpr size_t kSaveNameLimit = 32;

bool has_single_byte(std::string_view text, char c) {
  // The second byte of a two-byte character can equal '\\' (0x5C), so the text is walked by whole
  // characters.
  for (size_t i = 0; i < text.size(); i += sjis_char_size(text, i)) {
    if (sjis_char_size(text, i) == 1 && text[i] == c) {
      return true;
    }
  }
  return false;
}

bool ends_with_extension(std::string_view name) {
  return name.size() >= 3 && sjis_equal_ignore_case(name.substr(name.size() - 3), ".sd");
}

}  // namespace

SaveFault make_save_file_name(std::string_view given, std::string& name) {
  name.assign(given.substr(0, given.find('\0')));  // the terminated form
  sjis_lower_ascii(name);
  sjis_replace_byte(name, '/', '\\');
  // Measured before the extension is added: 32 bytes pass and may become 35.
  if (name.size() > kSaveNameLimit) {
    return save_fault(kErrSaveNameLong);
  }
  if (has_single_byte(name, '\\')) {
    return save_fault(kErrSaveNameFolder);
  }
  if (!ends_with_extension(name)) {
    name += ".sd";
  }
  return {};
}

}  // namespace mv
