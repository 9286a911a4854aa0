/*
 * Holds the table of polled keys and two stateless lookups over the same one-byte code space. One
 * folds the code of a left or right modifier into the code both sides share. The other turns text
 * into a code, searching the table first and reading the text as a decimal number only when no
 * name fits. The table thus serves both as the polling list and as the set of accepted spellings.
 */
#include "platform/virtual_keys.h"

#include <charconv>

#include "common/sjis.h"

namespace mv::platform {

// Codes ascend. The array size must match the entries: missing ones would be filled with code 0
// and an empty name, which an empty text would then match. Mouse buttons are not listed.
const std::array<VirtualKey, 117> kPolledKeys = {{
    {0x08, "VK_BACK"},     {0x09, "VK_TAB"},      {0x0D, "VK_RETURN"},   {0x10, "VK_SHIFT"},
    {0x11, "VK_CONTROL"},  {0x12, "VK_MENU"},     {0x13, "VK_PAUSE"},    {0x1B, "VK_ESCAPE"},
    {0x20, "VK_SPACE"},    {0x21, "VK_PRIOR"},    {0x22, "VK_NEXT"},     {0x23, "VK_END"},
    {0x24, "VK_HOME"},     {0x25, "VK_LEFT"},     {0x26, "VK_UP"},       {0x27, "VK_RIGHT"},
    {0x28, "VK_DOWN"},     {0x2C, "VK_SNAPSHOT"}, {0x2D, "VK_INSERT"},   {0x2E, "VK_DELETE"},
    {0x2F, "VK_HELP"},     {0x30, "0"},           {0x31, "1"},           {0x32, "2"},
    {0x33, "3"},           {0x34, "4"},           {0x35, "5"},           {0x36, "6"},
    {0x37, "7"},           {0x38, "8"},           {0x39, "9"},           {0x41, "A"},
    {0x42, "B"},           {0x43, "C"},           {0x44, "D"},           {0x45, "E"},
    {0x46, "F"},           {0x47, "G"},           {0x48, "H"},           {0x49, "I"},
    {0x4A, "J"},           {0x4B, "K"},           {0x4C, "L"},           {0x4D, "M"},
    {0x4E, "N"},           {0x4F, "O"},           {0x50, "P"},           {0x51, "Q"},
    {0x52, "R"},           {0x53, "S"},           {0x54, "T"},           {0x55, "U"},
    {0x56, "V"},           {0x57, "W"},           {0x58, "X"},           {0x59, "Y"},
    {0x5A, "Z"},           {0x60, "VK_NUMPAD0"},  {0x61, "VK_NUMPAD1"},  {0x62, "VK_NUMPAD2"},
    {0x63, "VK_NUMPAD3"},  {0x64, "VK_NUMPAD4"},  {0x65, "VK_NUMPAD5"},  {0x66, "VK_NUMPAD6"},
    {0x67, "VK_NUMPAD7"},  {0x68, "VK_NUMPAD8"},  {0x69, "VK_NUMPAD9"},  {0x6A, "VK_MULTIPLY"},
    {0x6B, "VK_ADD"},      {0x6C, "VK_SEPARATOR"}, {0x6D, "VK_SUBTRACT"}, {0x6E, "VK_DECIMAL"},
    {0x6F, "VK_DIVIDE"},   {0x70, "VK_F1"},       {0x71, "VK_F2"},       {0x72, "VK_F3"},
    {0x73, "VK_F4"},       {0x74, "VK_F5"},       {0x75, "VK_F6"},       {0x76, "VK_F7"},
    {0x77, "VK_F8"},       {0x78, "VK_F9"},       {0x79, "VK_F10"},      {0x7A, "VK_F11"},
    {0x7B, "VK_F12"},      {0x7C, "VK_F13"},      {0x7D, "VK_F14"},      {0x7E, "VK_F15"},
    {0x7F, "VK_F16"},      {0x80, "VK_F17"},      {0x81, "VK_F18"},      {0x82, "VK_F19"},
    {0x83, "VK_F20"},      {0x84, "VK_F21"},      {0x85, "VK_F22"},      {0x86, "VK_F23"},
    {0x87, "VK_F24"},      {0x90, "VK_NUMLOCK"},  {0x91, "VK_SCROLL"},   {0xA0, "VK_LSHIFT"},
    {0xA1, "VK_RSHIFT"},   {0xA2, "VK_LCONTROL"}, {0xA3, "VK_RCONTROL"}, {0xA4, "VK_LMENU"},
    {0xA5, "VK_RMENU"},    {0xBA, "VK_OEM_1"},    {0xBB, "VK_OEM_PLUS"}, {0xBC, "VK_OEM_COMMA"},
    {0xBD, "VK_OEM_MINUS"}, {0xBE, "VK_OEM_PERIOD"}, {0xBF, "VK_OEM_2"}, {0xC0, "VK_OEM_3"},
    {0xDB, "VK_OEM_4"},    {0xDC, "VK_OEM_5"},    {0xDD, "VK_OEM_6"},    {0xDE, "VK_OEM_7"},
    {0xE2, "VK_OEM_102"},
}};

// A shared code such as 0x10 is not a side and gives 0 as well.
uint8_t modifier_of_side(uint8_t code) {
  switch (code) {
    case 0xA0:
    case 0xA1:
      return 0x10;
    case 0xA2:
    case 0xA3:
      return 0x11;
    case 0xA4:
    case 0xA5:
      return 0x12;
    default:
      return 0;
  }
}

// Since names win over numbers, "7" is the digit key 0x37 and not code 7, while "13" matches no
// name and becomes code 13, the Return key. Code 7 can be written "07".
std::optional<uint8_t> virtual_key_from_name(std::string_view name) {
  for (const VirtualKey& key : kPolledKeys) {
    if (sjis_equal_ignore_case(key.name, name)) {
      return key.code;
    }
  }
  unsigned value = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  // The whole text has to be digits: "12x" stops early and is refused, as are an empty text, a
  // sign, "0" and "256". A code missing from the table is accepted, so "1" aside, mouse buttons
  // cannot be confused with digits only by writing "01", "02" or "04".
  if (ec == std::errc() && end == name.data() + name.size() && value >= 1 && value <= 255) {
    return static_cast<uint8_t>(value);
  }
  return std::nullopt;
}

}  // namespace mv::platform
