// The two fixed secrets of the pack format, shared by the engine and the pack tool so the two can
// never drift apart: the name key K and the name-length permutation P.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace mv {

// Every name byte is stored as the complement of (plain byte XOR kNameKey).
inline constexpr uint8_t kNameKey = 0xA7;

// The permutation is the identity with these twelve disjoint pairs exchanged.
inline constexpr std::array<std::pair<uint8_t, uint8_t>, 12> kNameLengthSwaps = {{
    {3, 201}, {9, 88}, {14, 250}, {21, 67}, {27, 133}, {32, 176},
    {40, 119}, {46, 224}, {53, 98}, {61, 189}, {72, 155}, {80, 242},
}};

constexpr std::array<uint8_t, 256> make_name_length_permutation() {
  std::array<uint8_t, 256> p{};
  for (size_t i = 0; i < p.size(); i++) {
    p[i] = static_cast<uint8_t>(i);
  }
  for (const auto& [a, b] : kNameLengthSwaps) {
    std::swap(p[a], p[b]);
  }
  return p;
}

constexpr std::array<uint8_t, 256> invert_permutation(const std::array<uint8_t, 256>& p) {
  std::array<uint8_t, 256> inv{};
  for (size_t i = 0; i < p.size(); i++) {
    inv[p[i]] = static_cast<uint8_t>(i);
  }
  return inv;
}

// The name length of an entry is kNameLengthPermutation[255 - stored length byte].
inline constexpr std::array<uint8_t, 256> kNameLengthPermutation = make_name_length_permutation();
inline constexpr std::array<uint8_t, 256> kNameLengthInverse =
    invert_permutation(kNameLengthPermutation);

constexpr uint8_t decode_name_length(uint8_t stored) {
  return kNameLengthPermutation[static_cast<size_t>(255 - stored)];
}
constexpr uint8_t encode_name_length(uint8_t length) {
  return static_cast<uint8_t>(255 - kNameLengthInverse[length]);
}
constexpr uint8_t decode_name_byte(uint8_t stored) {
  return static_cast<uint8_t>(~stored ^ kNameKey);
}
constexpr uint8_t encode_name_byte(uint8_t plain) { return static_cast<uint8_t>(~(plain ^ kNameKey)); }

}  // namespace mv
