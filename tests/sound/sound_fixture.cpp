/*
 * Builds the inputs for the sound tests: a scratch folder, shell tools run in it, and WAV images
 * assembled byte by byte. riff_image joins chunks into a file image, fmt_payload supplies the
 * contents of a format chunk, and loaded_sound wraps an image in a SoundObject as if it had been
 * read from disk. Sizes in the images can be overridden, so tests can also produce files whose
 * headers disagree with their contents.
 */
#include "sound/sound_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace mv::sound::test {

ScratchFolder::ScratchFolder() {
  std::string pattern = ::testing::TempDir() + "morvel_sound_XXXXXX";
  // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) != nullptr) {
    folder_ = buffer.data();
  }
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool run_tool(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The shell's own "command -v" exits with 0 when it can find the name.
bool have_tool(const char* name) { return run_tool(std::string("command -v ") + name); }

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::unique_ptr<SoundObject> loaded_sound(std::vector<uint8_t> image, DecoderKind kind) {
  auto sound = std::make_unique<SoundObject>();
  sound->decoder = kind;
  // The size must be read before the move below empties the image.
  sound->file_size = static_cast<uint32_t>(image.size());
  sound->file_data = std::move(image);
  return sound;
}

std::vector<uint8_t> filled_second(const SoundObject& sound) {
  const uint8_t* p = sound.decode_buffer.get();
  return std::vector<uint8_t>(p, p + sound.byte_rate);
}

std::vector<uint8_t> riff_image(const std::vector<RawChunk>& chunks, const char* form,
                                int64_t riff_size) {
  std::vector<uint8_t> body(form, form + 4);
  for (const RawChunk& c : chunks) {
    body.insert(body.end(), c.id.begin(), c.id.end());
    // A declared size replaces the number in the header alone; payload and padding still follow
    // the real length.
    const uint32_t size = c.declared < 0 ? static_cast<uint32_t>(c.payload.size())
                                         : static_cast<uint32_t>(c.declared);
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(size >> (8 * i)));
    body.insert(body.end(), c.payload.begin(), c.payload.end());
    // RIFF chunks start on even offsets, and the pad byte is not counted in the chunk's size.
    if (c.payload.size() & 1) body.push_back(0);
  }
  // The size covers the form and the chunks but not the 8 header bytes: a 16-byte and a 3-byte
  // chunk give 4 + 24 + 12 = 40 in a 48-byte image.
  const uint32_t riff = riff_size < 0 ? static_cast<uint32_t>(body.size())
                                      : static_cast<uint32_t>(riff_size);
  std::vector<uint8_t> image = {'R', 'I', 'F', 'F'};
  for (int i = 0; i < 4; ++i) image.push_back(static_cast<uint8_t>(riff >> (8 * i)));
  image.insert(image.end(), body.begin(), body.end());
  return image;
}

std::vector<uint8_t> fmt_payload(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  // For 16-bit stereo at 48000 Hz this is 4 bytes per frame, which makes 192000 bytes per second.
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  const uint32_t byte_rate = rate * align;
  std::vector<uint8_t> p;
  auto put = [&p](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) p.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(tag, 2);
  put(channels, 2);
  put(rate, 4);
  put(byte_rate, 4);
  put(align, 2);
  put(bits, 2);
  return p;
}

}  // namespace mv::sound::test
