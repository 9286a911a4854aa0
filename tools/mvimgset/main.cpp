// mvimgset: packs JPEG pictures into one image set, entry n being the n-th file named.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/version.h"
#include "files/image_set_format.h"
#include "platform/durable_file.h"

namespace {

// Holds the whole image set in memory and touches the output only in the last step. main reads
// each picture and tests its first bytes, then builds one buffer: the magic, the count, a zero
// word, the table of offsets, the table of sizes and at last the scrambled pictures. replace_file
// gets that buffer in one call, so an error before it leaves OUTPUT as it was.
constexpr char kUsage[] =
    "usage: mvimgset OUTPUT PICTURE.jpg...\n"
    "       mvimgset --help | --version\n"
    "Writes the image set OUTPUT from the JPEG pictures in the order given; a game shows\n"
    "entry N (counting from 0) with IMAGE_SET_SHOW. OUTPUT is replaced only when it is\n"
    "written completely.\n";

bool read_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "read error";
    return false;
  }
  return true;
}

// Low byte first, whatever the machine's own order: 0x00000102 is written as 02 01 00 00.
void put_word(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; i++) {
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    std::printf("mvimgset %s\n", mv::kVersion);
    return 0;
  }
  if (args.size() < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const size_t count = args.size() - 1;
  std::vector<std::vector<uint8_t>> entries(count);
  for (size_t i = 0; i < count; i++) {
    std::string error;
    if (!read_file(args[i + 1], entries[i], error)) {
      std::fprintf(stderr, "mvimgset: cannot read %s: %s\n", args[i + 1].c_str(), error.c_str());
      return 1;
    }
    const std::vector<uint8_t>& e = entries[i];
    // The size test comes first, so an empty or tiny file is refused before its bytes are indexed.
    if (e.size() < 3 || e[0] != 0xFF || e[1] != 0xD8 || e[2] != 0xFF) {
      std::fprintf(stderr, "mvimgset: %s is not a JPEG picture\n", args[i + 1].c_str());
      return 1;
    }
  }
  std::vector<uint8_t> out(mv::kImageSetMagic, mv::kImageSetMagic + 8);
  put_word(out, static_cast<uint32_t>(count));
  put_word(out, 0);
  // Offsets count from the start of the file, past the header and two 4-byte table words per
  // picture: 3 pictures put the first one 24 bytes after the header.
  uint64_t offset = mv::kImageSetHeaderSize + 8 * count;
  for (const std::vector<uint8_t>& e : entries) {
    // The sum is kept in 64 bits so that it cannot wrap before this test, which also keeps the
    // 32-bit casts of offsets and sizes exact.
    if (offset + e.size() > 0x7FFFFFFF) {
      std::fputs("mvimgset: the pictures together are larger than 2 GiB\n", stderr);
      return 1;
    }
    put_word(out, static_cast<uint32_t>(offset));
    offset += e.size();
  }
  for (const std::vector<uint8_t>& e : entries) {
    put_word(out, static_cast<uint32_t>(e.size()));
  }
  // The size table is already written by now, so scrambling has to leave each entry's length
  // unchanged.
  for (std::vector<uint8_t>& e : entries) {
    mv::scramble_image_set_entry(e);
    out.insert(out.end(), e.begin(), e.end());
  }
  std::string error;
  if (!mv::platform::replace_file(args[0], out, error)) {
    std::fprintf(stderr, "mvimgset: %s\n", error.c_str());
    return 1;
  }
  std::printf("mvimgset: wrote %zu pictures to %s\n", count, args[0].c_str());
  return 0;
}
