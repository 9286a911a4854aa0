/*
 * Turns the bytes of mvcfg.dat into 32 little-endian words and back, and decides for each known
 * setting whether its word counts or the built-in value stands in. A read goes through words_of,
 * or through built_in_file when there is no file; mended then applies effective_value to each
 * table entry, and write_settings stores what bytes_of gives. Words that no table entry names are
 * carried along untouched by mended.
 */
#include "settings_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/byte_reader.h"
#include "platform/durable_file.h"

namespace mv::settings {

namespace {

bool accepted(const Setting& s, uint32_t value) {
  if (s.choices.empty()) return value >= s.low && value <= s.high;
  return find_choice(s, value) != nullptr;
}

}  // namespace

SettingsFile words_of(const std::vector<uint8_t>& bytes) {
  SettingsFile file;
  file.existed = true;
  // A last word cut short is dropped whole: 10 bytes fill words 0 and 1, and the rest stay zero.
  for (size_t i = 0; i < kWordCount && 4 * i + 4 <= bytes.size(); i++) {
    file.words[i] = load_le32(bytes.data() + 4 * i);
  }
  return file;
}

SettingsFile built_in_file() {
  SettingsFile file;
  for (const Setting& s : all_settings()) {
    file.words[static_cast<size_t>(s.word)] = s.built_in;
  }
  return file;
}

uint32_t effective_value(const Setting& setting, const SettingsFile& file) {
  const uint32_t raw = file.words[static_cast<size_t>(setting.word)];
  // A workers word of 65 is above its limit of 64, so its built-in 0 comes back.
  return accepted(setting, raw) ? raw : setting.built_in;
}

SettingsFile mended(const SettingsFile& file) {
  SettingsFile out = file;
  for (const Setting& s : all_settings()) {
    out.words[static_cast<size_t>(s.word)] = effective_value(s, file);
  }
  return out;
}

std::vector<uint8_t> bytes_of(const SettingsFile& file) {
  std::vector<uint8_t> bytes;
  bytes.reserve(4 * kWordCount);
  for (uint32_t w : file.words) {
    for (int b = 0; b < 4; b++) bytes.push_back(static_cast<uint8_t>(w >> (8 * b)));
  }
  return bytes;
}

std::string settings_path(const std::string& folder) {
  if (folder.empty()) return "mvcfg.dat";
  return folder.back() == '/' ? folder + "mvcfg.dat" : folder + "/mvcfg.dat";
}

bool read_settings(const std::string& folder, SettingsFile& file, std::string& error) {
  const std::string path = settings_path(folder);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // errno must still hold the reason the open failed, so no other call may come between the open
    // and this test.
    if (errno == ENOENT) {
      file = built_in_file();
      return true;
    }
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  // The engine reads no more than the 32 words; a longer file's tail is not a setting.
  std::vector<uint8_t> bytes(4 * kWordCount);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file under 128 bytes sets the end and fail flags but not bad, so it goes on as a short file.
  if (in.bad()) {
    error = "cannot read " + path + ": read error";
    return false;
  }
  bytes.resize(static_cast<size_t>(in.gcount()));
  file = words_of(bytes);
  return true;
}

bool write_settings(const std::string& folder, const SettingsFile& file, std::string& error) {
  return platform::replace_file(settings_path(folder), bytes_of(file), error);
}

}  // namespace mv::settings
