// The command catalog: for each of the 100 command numbers its name and, per argument id, the
// argument's name, value kind and check kind. The engine's handlers read their arguments by the ids
// below and the compiler writes this same table into the command list file, so the two cannot
// drift apart. Plain constant data; links nothing but the standard library.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace mv::catalog {

inline constexpr int kCommandCount = 100;
// Argument ids index 96-entry tables in the argument decoder, so no command has more.
inline constexpr int kArgumentIdLimit = 96;

// How the decoder evaluates an argument before the handler runs.
enum ValueKind : uint8_t {
  kNumber = 0,  // a 64-bit integer
  kText = 1,    // a text
  kRaw = 2,     // not evaluated: the handler evaluates the expression (or reads the record) itself
};

// The range check the decoder applies to a number argument's value. Kinds 3 to 21, 24 and 25 test
// the low 32 bits only.
enum CheckKind : uint8_t {
  kCheckNone = 0,
  kCheckNonNegative = 1,  // v >= 0
  kCheckPositive = 2,     // v >= 1
  kCheck0To1 = 3,
  kCheck0To2 = 4,
  kCheck0To3 = 5,
  kCheck1To3 = 6,
  kCheck0To4 = 7,
  kCheck1To8 = 8,
  kCheck0To15 = 9,
  kCheck0To18 = 10,
  kCheck0To256 = 11,
  kCheck1To256 = 12,
  kCheck0To512 = 13,
  kCheck0To1024 = 14,
  kCheck1To1024 = 15,
  kCheck128To1024 = 16,
  kCheck0To2048 = 17,
  kCheck1To2048 = 18,
  kCheck16To2048 = 19,
  kCheck128To2048 = 20,
  kCheck1To8192 = 21,
  kCheckColourOrNone = 22,  // -1, or 0..16777215
  kCheckColour = 23,        // 0..16777215
  kCheckScreenX = 24,       // 0..configured screen width - 1
  kCheckScreenY = 25,       // 0..configured screen height - 1
  kCheckWindowIndex = 26,   // 0..3, with its own errors for negative and too large values
};
inline constexpr int kCheckKindCount = 27;

struct ArgumentSpec {
  std::string_view name;  // lower case; shown in error messages and written by authors
  uint8_t value_kind = kRaw;
  uint8_t check_kind = kCheckNone;
  // A gap in the ids, listed so that later ids keep their place: the engine reads nothing there
  // and the compiler must refuse it.
  bool reserved = false;
  // The argument names an element of a number variable that the handler reads or writes itself
  // (not a value): anything else, a literal or a text variable, is refused.
  bool number_element = false;
  // The handler combines the number with the current value by the operator written with it; any
  // other argument takes its value as given, so the compiler warns at `+=` and the like there.
  bool combines = false;
};

// What the command table runs in a slot.
enum class SlotKind : uint8_t {
  Command,       // a named command with its own handler
  ArgumentOnly,  // decodes its arguments and does nothing else
  Empty,         // does nothing, decodes nothing
  Unused,        // the default handler: an unknown command
};

struct CommandSpec {
  std::string_view name;  // empty for every slot that is not a named command
  SlotKind slot = SlotKind::Unused;
  std::span<const ArgumentSpec> arguments;  // indexed by argument id
};

// All 100 slots, indexed by command number.
std::span<const CommandSpec> command_specs();
// The slot of a command number; an unused, empty spec outside 0..99.
const CommandSpec& command_spec(int number);
// The command number of a name (exact, upper case), or -1.
int find_command(std::string_view name);
// The id of a command's argument by name, or -1; reserved ids never match.
int find_argument(const CommandSpec& command, std::string_view name);

}  // namespace mv::catalog

// Argument ids per command, for the handlers. Where the meaning of an id is not obvious from its
// name, the catalog's table (command_catalog.cpp) and docs/commands.md say what it does.
namespace mv {

// 1 GRAPHIC_SET
namespace graphic_set_arg {
inline constexpr int path = 0;
inline constexpr int visible = 1;
inline constexpr int alpha = 2;
inline constexpr int x = 3;
inline constexpr int y = 4;
inline constexpr int width = 5;
inline constexpr int height = 6;
inline constexpr int order = 7;
inline constexpr int tile_width = 8;
inline constexpr int tile_height = 9;
inline constexpr int mip = 10;
inline constexpr int texture = 11;
inline constexpr int capture = 12;
inline constexpr int bake = 13;
inline constexpr int tx = 14;
inline constexpr int ty = 15;
inline constexpr int sx = 16;
inline constexpr int sy = 17;
inline constexpr int yaw = 18;
inline constexpr int pitch = 19;
inline constexpr int roll = 20;
inline constexpr int ox = 21;
inline constexpr int oy = 22;
inline constexpr int tone = 23;
inline constexpr int tint = 24;
inline constexpr int tag = 25;
inline constexpr int overlay = 26;
inline constexpr int overlay_level = 27;
inline constexpr int effect = 28;
inline constexpr int file = 29;
inline constexpr int share = 30;
inline constexpr int mask = 31;
inline constexpr int progress = 33;
inline constexpr int rule = 34;
inline constexpr int softness = 35;
inline constexpr int blend = 36;
}  // namespace graphic_set_arg

// 2 GRAPHIC_EFFECT
namespace graphic_effect_arg {
inline constexpr int path = 0;
inline constexpr int dest = 1;
inline constexpr int dest2 = 2;
inline constexpr int value = 4;
inline constexpr int text = 5;
inline constexpr int x0 = 6;
inline constexpr int y0 = 7;
inline constexpr int x1 = 8;
inline constexpr int y1 = 9;
inline constexpr int width = 10;
inline constexpr int height = 11;
inline constexpr int left = 12;
inline constexpr int right = 13;
inline constexpr int top = 14;
inline constexpr int bottom = 15;
inline constexpr int nearest = 16;
inline constexpr int bilinear = 17;
inline constexpr int bicubic = 18;
inline constexpr int supersample = 19;
inline constexpr int resample = 20;
inline constexpr int rotate = 21;
inline constexpr int saturation = 22;
inline constexpr int colour_tone = 23;
inline constexpr int sepia = 24;
inline constexpr int paste = 25;
inline constexpr int paste_fade = 26;
inline constexpr int crossfade = 27;
inline constexpr int diff_mask = 28;
inline constexpr int same_mask = 29;
inline constexpr int trim = 30;
inline constexpr int pad = 31;
inline constexpr int brightness = 32;
inline constexpr int threshold = 33;
inline constexpr int vflip = 34;
inline constexpr int hflip = 35;
inline constexpr int mosaic = 36;
inline constexpr int blur = 37;
inline constexpr int scatter = 38;
inline constexpr int negative = 39;
inline constexpr int fill = 40;
inline constexpr int fill_alpha = 41;
inline constexpr int fill_argb = 42;
inline constexpr int draw = 43;
inline constexpr int clone = 44;
inline constexpr int copy = 45;
inline constexpr int swap = 46;
inline constexpr int swap_all = 47;
inline constexpr int upload = 48;
inline constexpr int first_selector = 16;
}  // namespace graphic_effect_arg

// 3 GRAPHIC_DELETE
namespace graphic_delete_arg {
inline constexpr int path = 0;
}  // namespace graphic_delete_arg

// 4 GRAPHIC_GET
namespace graphic_get_arg {
inline constexpr int path = 0;
inline constexpr int exists = 1;
inline constexpr int visible = 2;
inline constexpr int alpha = 3;
inline constexpr int x = 4;
inline constexpr int y = 5;
inline constexpr int order = 6;
inline constexpr int progress = 8;
inline constexpr int rule = 9;
inline constexpr int softness = 10;
inline constexpr int blend = 11;
inline constexpr int width = 12;
inline constexpr int height = 13;
inline constexpr int colour = 14;
inline constexpr int opacity = 15;
inline constexpr int pixel = 16;
inline constexpr int colour_at = 17;
inline constexpr int edge = 18;
inline constexpr int result = 19;
inline constexpr int px = 20;
inline constexpr int py = 21;
inline constexpr int first_selector = 1;
}  // namespace graphic_get_arg

// 5 CLIPBOARD_SET
namespace clipboard_set_arg {
inline constexpr int set = 0;
inline constexpr int text = 1;
}  // namespace clipboard_set_arg

// 6 CLIPBOARD_GET
namespace clipboard_get_arg {
inline constexpr int get = 0;
inline constexpr int result = 1;
}  // namespace clipboard_get_arg

// 7 CSV_READ
namespace csv_read_arg {
inline constexpr int file = 0;
inline constexpr int result = 1;
}  // namespace csv_read_arg

// 8 CSV_COUNT
namespace csv_count_arg {
inline constexpr int file = 0;
inline constexpr int count = 1;
inline constexpr int result = 2;
}  // namespace csv_count_arg

// 9 WATCH_ADD
namespace watch_add_arg {
inline constexpr int variable = 0;
inline constexpr int label = 2;
}  // namespace watch_add_arg

// 10 MESSAGE_BOX
namespace message_box_arg {
inline constexpr int caption = 0;
inline constexpr int text = 1;
inline constexpr int initial = 9;
inline constexpr int input = 10;
inline constexpr int result = 11;
inline constexpr int okcancel = 13;
inline constexpr int yesno = 14;
inline constexpr int yesnocancel = 15;
inline constexpr int dialog = 16;
inline constexpr int limit = 17;
inline constexpr int button = 18;
inline constexpr int icon = 19;
inline constexpr int silent = 20;
}  // namespace message_box_arg

// 11 LOOP_TEST
namespace loop_test_arg {
inline constexpr int condition = 0;
inline constexpr int otherwise = 1;
}  // namespace loop_test_arg

// 12 END
namespace end_arg {
inline constexpr int relaunch = 0;
}  // namespace end_arg

// 13 OPTION_SET
namespace option_set_arg {
inline constexpr int first_option = 2;
inline constexpr int option_count = 94;
}  // namespace option_set_arg

// 15 FILE
namespace file_arg {
inline constexpr int file = 0;
inline constexpr int dest = 1;
inline constexpr int folder = 2;
inline constexpr int params = 3;
inline constexpr int path = 4;
inline constexpr int bmp = 5;
inline constexpr int png = 6;
inline constexpr int jpeg = 7;
inline constexpr int level = 8;
inline constexpr int cache = 9;
inline constexpr int cache2 = 10;
inline constexpr int mkdir = 11;
inline constexpr int copy = 12;
inline constexpr int remove = 13;
inline constexpr int run = 14;
inline constexpr int runwait = 15;
}  // namespace file_arg

// 16 FILE_QUERY
namespace file_query_arg {
inline constexpr int folder = 0;
inline constexpr int file = 1;
inline constexpr int image = 2;
inline constexpr int sound = 3;
inline constexpr int exists = 4;
inline constexpr int size = 5;
inline constexpr int program = 6;
inline constexpr int result = 7;
}  // namespace file_query_arg

// 17 FLASH_OPEN
namespace flash_open_arg {
inline constexpr int file = 0;
inline constexpr int open = 1;
inline constexpr int left = 2;
inline constexpr int top = 3;
inline constexpr int width = 4;
inline constexpr int height = 5;
inline constexpr int user = 6;
}  // namespace flash_open_arg

// 19 FLASH_GET
namespace flash_get_arg {
inline constexpr int playing = 0;
inline constexpr int left = 1;
inline constexpr int top = 2;
inline constexpr int width = 3;
inline constexpr int height = 4;
inline constexpr int frame = 5;
inline constexpr int user = 6;
inline constexpr int frames = 7;
inline constexpr int result = 8;
}  // namespace flash_get_arg

// 20 DECLARE_REAL
namespace declare_real_arg {
inline constexpr int variable = 0;
inline constexpr int initial = 1;
}  // namespace declare_real_arg

// 21 TEXT_STYLE_SET
namespace text_style_set_arg {
inline constexpr int font = 0;
inline constexpr int face = 1;
inline constexpr int smooth = 2;
inline constexpr int top_colour = 3;
inline constexpr int bottom_colour = 4;
inline constexpr int blend = 5;
inline constexpr int size = 6;
inline constexpr int line = 7;
inline constexpr int bold = 8;
}  // namespace text_style_set_arg

// 22 TEXT_STYLE_GET
namespace text_style_get_arg {
inline constexpr int font = 0;
inline constexpr int face = 1;
inline constexpr int smooth = 2;
inline constexpr int top_colour = 3;
inline constexpr int bottom_colour = 4;
inline constexpr int blend = 5;
inline constexpr int size = 6;
inline constexpr int line = 7;
inline constexpr int bold = 8;
inline constexpr int fonts = 9;
inline constexpr int zero = 10;
inline constexpr int foreign = 11;
inline constexpr int advance = 12;
inline constexpr int glyph_height = 13;
inline constexpr int text = 15;
inline constexpr int result = 16;
}  // namespace text_style_get_arg

// 23 FRAME_RATE
namespace frame_rate_arg {
inline constexpr int fps = 0;
inline constexpr int skip = 1;
}  // namespace frame_rate_arg

// 28 GOTO
namespace goto_arg {
inline constexpr int label = 0;
}  // namespace goto_arg

// 29 CALL
namespace call_arg {
inline constexpr int label = 0;
inline constexpr int int1 = 1;
inline constexpr int int2 = 2;
inline constexpr int int3 = 3;
inline constexpr int int4 = 4;
inline constexpr int int5 = 5;
inline constexpr int int6 = 6;
inline constexpr int int7 = 7;
inline constexpr int int8 = 8;
inline constexpr int real2 = 9;
inline constexpr int real3 = 10;
inline constexpr int real4 = 11;
inline constexpr int real5 = 12;
inline constexpr int real6 = 13;
inline constexpr int real7 = 14;
inline constexpr int real8 = 15;
inline constexpr int text1 = 16;
inline constexpr int text2 = 17;
inline constexpr int text3 = 18;
inline constexpr int text4 = 19;
inline constexpr int text5 = 20;
inline constexpr int text6 = 21;
inline constexpr int text7 = 22;
inline constexpr int text8 = 23;
inline constexpr int first_int = 1;
inline constexpr int first_real = 8;
inline constexpr int first_text = 16;
inline constexpr int real1 = 8;  // also int8 (see the catalog's table)
}  // namespace call_arg

// 30 LOOP_BEGIN
namespace loop_begin_arg {
inline constexpr int condition = 0;
inline constexpr int otherwise = 1;
inline constexpr int exit = 2;
}  // namespace loop_begin_arg

// 32 LOOP_BREAK
namespace loop_break_arg {
inline constexpr int count = 0;
}  // namespace loop_break_arg

// 33 LOOP_CONTINUE
namespace loop_continue_arg {
inline constexpr int count = 0;
}  // namespace loop_continue_arg

// 35 INPUT_OPTIONS
namespace input_options_arg {
inline constexpr int key_scan = 0;
inline constexpr int input = 1;
inline constexpr int third = 2;
}  // namespace input_options_arg

// 36 DECLARE_NUMBER
namespace declare_number_arg {
inline constexpr int variable = 0;
inline constexpr int initial = 1;
}  // namespace declare_number_arg

// 38 LABEL_EXISTS
namespace label_exists_arg {
inline constexpr int label = 0;
inline constexpr int result = 1;
inline constexpr int exists = 2;
}  // namespace label_exists_arg

// 39 ASSIGN
namespace assign_arg {
inline constexpr int target = 0;
inline constexpr int value = 1;
}  // namespace assign_arg

// 40 LOAD_DATA
namespace load_data_arg {
inline constexpr int path = 0;
inline constexpr int file = 1;
inline constexpr int slot = 2;
inline constexpr int variable = 3;
}  // namespace load_data_arg

// 41 REPEAT_BEGIN
namespace repeat_begin_arg {
inline constexpr int count = 0;
inline constexpr int exit = 1;
}  // namespace repeat_begin_arg

// 42 REPEAT_BREAK
namespace repeat_break_arg {
inline constexpr int count = 0;
}  // namespace repeat_break_arg

// 43 REPEAT_CONTINUE
namespace repeat_continue_arg {
inline constexpr int count = 0;
}  // namespace repeat_continue_arg

// 46 MATH
namespace math_arg {
inline constexpr int result = 0;
inline constexpr int x = 1;
inline constexpr int y = 2;
inline constexpr int text = 3;
inline constexpr int sin = 4;
inline constexpr int cos = 5;
inline constexpr int tan = 6;
inline constexpr int asin = 7;
inline constexpr int acos = 8;
inline constexpr int sinh = 9;
inline constexpr int cosh = 10;
inline constexpr int tanh = 11;
inline constexpr int atan = 12;
inline constexpr int atan2 = 13;
inline constexpr int sqrt = 14;
inline constexpr int abs = 15;
inline constexpr int exp = 16;
inline constexpr int log = 17;
inline constexpr int log10 = 18;
inline constexpr int pow = 19;
inline constexpr int random = 20;
inline constexpr int crc = 21;
inline constexpr int first_operation = 4;
}  // namespace math_arg

// 47 MENU_SET
namespace menu_set_arg {
inline constexpr int path = 0;
inline constexpr int caption = 1;
inline constexpr int order = 2;
inline constexpr int visible = 3;
inline constexpr int enabled = 4;
inline constexpr int checked = 5;
inline constexpr int command = 6;
}  // namespace menu_set_arg

// 48 MENU_POPUP
namespace menu_popup_arg {
inline constexpr int path = 0;
inline constexpr int show = 1;
}  // namespace menu_popup_arg

// 49 MENU_DELETE
namespace menu_delete_arg {
inline constexpr int path = 0;
}  // namespace menu_delete_arg

// 50 MENU_GET
namespace menu_get_arg {
inline constexpr int result = 0;
inline constexpr int path = 1;
inline constexpr int caption = 2;
inline constexpr int exists = 3;
inline constexpr int order = 4;
inline constexpr int visible = 5;
inline constexpr int enabled = 6;
inline constexpr int checked = 7;
inline constexpr int command = 8;
}  // namespace menu_get_arg

// 51 MIDI_PLAY
namespace midi_play_arg {
inline constexpr int file = 0;
inline constexpr int play = 1;
}  // namespace midi_play_arg

// 54 CURSOR
namespace cursor_arg {
inline constexpr int mode = 0;
inline constexpr int delay = 1;
inline constexpr int on_move = 2;
inline constexpr int on_click = 3;
inline constexpr int on_wheel = 4;
inline constexpr int x = 5;
inline constexpr int y = 6;
inline constexpr int shape = 7;
}  // namespace cursor_arg

// 55 MOVIE_PLAY
namespace movie_play_arg {
inline constexpr int file = 0;
inline constexpr int play = 1;
inline constexpr int left = 2;
inline constexpr int top = 3;
inline constexpr int width = 4;
inline constexpr int height = 5;
inline constexpr int volume = 6;
}  // namespace movie_play_arg

// 57 MOVIE_GET
namespace movie_get_arg {
inline constexpr int playing = 0;
inline constexpr int left = 1;
inline constexpr int top = 2;
inline constexpr int width = 3;
inline constexpr int height = 4;
inline constexpr int volume = 5;
inline constexpr int result = 6;
}  // namespace movie_get_arg

// 60 REG_READ
namespace reg_read_arg {
inline constexpr int key = 0;
inline constexpr int value = 1;
inline constexpr int result = 2;
}  // namespace reg_read_arg

// 61 RETURN
namespace return_arg {
inline constexpr int int1 = 0;
inline constexpr int int2 = 1;
inline constexpr int int3 = 2;
inline constexpr int int4 = 3;
inline constexpr int int5 = 4;
inline constexpr int int6 = 5;
inline constexpr int int7 = 6;
inline constexpr int int8 = 7;
inline constexpr int real2 = 8;
inline constexpr int real3 = 9;
inline constexpr int real4 = 10;
inline constexpr int real5 = 11;
inline constexpr int real6 = 12;
inline constexpr int real7 = 13;
inline constexpr int real8 = 14;
inline constexpr int text1 = 15;
inline constexpr int text2 = 16;
inline constexpr int text3 = 17;
inline constexpr int text4 = 18;
inline constexpr int text5 = 19;
inline constexpr int text6 = 20;
inline constexpr int text7 = 21;
inline constexpr int text8 = 22;
inline constexpr int first_int = 0;
inline constexpr int first_real = 7;
inline constexpr int first_text = 15;
inline constexpr int real1 = 7;  // also int8 (see the catalog's table)
}  // namespace return_arg

// 63 MESSAGE_END
namespace message_end_arg {
inline constexpr int marker = 0;
}  // namespace message_end_arg

// 68 SAVE_DATA
namespace save_data_arg {
inline constexpr int path = 0;
inline constexpr int file = 1;
inline constexpr int slot = 2;
inline constexpr int variable = 3;
}  // namespace save_data_arg

// 71 SOUND_SET
namespace sound_set_arg {
inline constexpr int path = 0;
inline constexpr int enabled = 1;
inline constexpr int file = 2;
inline constexpr int play = 3;
inline constexpr int pause = 4;
inline constexpr int fade = 5;
inline constexpr int start = 6;
inline constexpr int loop = 7;
inline constexpr int loop_end = 8;
inline constexpr int plays = 9;
inline constexpr int level = 10;
inline constexpr int pan = 11;
inline constexpr int frequency = 12;
inline constexpr int check = 13;
}  // namespace sound_set_arg

// 72 SOUND_DELETE
namespace sound_delete_arg {
inline constexpr int path = 0;
}  // namespace sound_delete_arg

// 73 SOUND_GET
namespace sound_get_arg {
inline constexpr int path = 0;
inline constexpr int loaded = 1;
inline constexpr int enabled = 2;
inline constexpr int playing = 3;
inline constexpr int paused = 4;
inline constexpr int level = 5;
inline constexpr int pan = 6;
inline constexpr int frequency = 7;
inline constexpr int file = 8;
inline constexpr int decoder = 9;
inline constexpr int start = 10;
inline constexpr int loop = 11;
inline constexpr int loop_end = 12;
inline constexpr int plays = 13;
inline constexpr int played = 14;
inline constexpr int position = 15;
inline constexpr int length = 16;
inline constexpr int channels = 17;
inline constexpr int bits = 18;
inline constexpr int rate = 19;
inline constexpr int byte_rate = 20;
inline constexpr int data_rate = 21;
inline constexpr int result = 22;
}  // namespace sound_get_arg

// 74 DECLARE_TEXT
namespace declare_text_arg {
inline constexpr int variable = 0;
inline constexpr int initial = 1;
}  // namespace declare_text_arg

// 75 TIMER_CONTROL
namespace timer_control_arg {
inline constexpr int flag = 0;
inline constexpr int background = 1;
inline constexpr int timer1 = 2;
inline constexpr int timer2 = 3;
inline constexpr int timer3 = 4;
inline constexpr int timer4 = 5;
inline constexpr int first_timer = 2;
}  // namespace timer_control_arg

// 76 TASK_SET
namespace task_set_arg {
inline constexpr int name = 0;
inline constexpr int order = 1;
inline constexpr int label = 2;
inline constexpr int int1 = 3;
inline constexpr int int2 = 4;
inline constexpr int int3 = 5;
inline constexpr int int4 = 6;
inline constexpr int int5 = 7;
inline constexpr int int6 = 8;
inline constexpr int int7 = 9;
inline constexpr int int8 = 10;
inline constexpr int real1 = 11;
inline constexpr int real2 = 12;
inline constexpr int real3 = 13;
inline constexpr int real4 = 14;
inline constexpr int real5 = 15;
inline constexpr int real6 = 16;
inline constexpr int real7 = 17;
inline constexpr int real8 = 18;
inline constexpr int run1 = 19;
inline constexpr int run2 = 20;
inline constexpr int state = 21;
inline constexpr int rerun = 22;
inline constexpr int first_int = 3;
inline constexpr int first_real = 11;
}  // namespace task_set_arg

// 77 TASK_END
namespace task_end_arg {
inline constexpr int name = 0;
}  // namespace task_end_arg

// 78 TASK_GET
namespace task_get_arg {
inline constexpr int name = 0;
inline constexpr int result = 1;
inline constexpr int exists = 2;
inline constexpr int run1 = 3;
inline constexpr int run2 = 4;
inline constexpr int order = 5;
inline constexpr int source = 6;
inline constexpr int line = 7;
inline constexpr int marker1 = 8;
inline constexpr int marker2 = 9;
inline constexpr int loops = 10;
inline constexpr int calls = 11;
inline constexpr int repeats = 12;
inline constexpr int script = 13;
inline constexpr int state = 14;
inline constexpr int first_selector = 2;
}  // namespace task_get_arg

// 79 MESSAGE_SET
namespace message_set_arg {
inline constexpr int path = 0;
inline constexpr int mode = 1;
inline constexpr int advance1 = 2;
inline constexpr int advance2 = 3;
inline constexpr int advance3 = 4;
inline constexpr int advance4 = 5;
inline constexpr int skip1 = 6;
inline constexpr int skip2 = 7;
inline constexpr int skip3 = 8;
inline constexpr int skip4 = 9;
inline constexpr int delay = 10;
inline constexpr int newline = 11;
inline constexpr int page = 12;
inline constexpr int line_break = 13;
inline constexpr int page_break = 14;
inline constexpr int click = 15;
inline constexpr int reset = 16;
inline constexpr int end_newline = 17;
inline constexpr int end_page = 18;
inline constexpr int end_click = 19;
inline constexpr int first_advance = 2;
inline constexpr int first_skip = 6;
}  // namespace message_set_arg

// 80 MESSAGE_GET
namespace message_get_arg {
inline constexpr int mode = 1;
inline constexpr int x = 2;
inline constexpr int y = 3;
inline constexpr int waiting = 4;
inline constexpr int end_newline = 5;
inline constexpr int end_page = 6;
inline constexpr int end_click = 7;
inline constexpr int result = 8;
}  // namespace message_get_arg

// 81 TRAY_ICON
namespace tray_icon_arg {
inline constexpr int show = 0;
inline constexpr int tip = 1;
inline constexpr int icon = 2;
inline constexpr int menu = 3;
}  // namespace tray_icon_arg

// 83 VARIABLE_CONVERT
namespace variable_convert_arg {
inline constexpr int source = 0;
inline constexpr int target = 1;
inline constexpr int convert = 2;
inline constexpr int chars = 3;
inline constexpr int bytes = 4;
inline constexpr int length = 5;
inline constexpr int wide = 6;
inline constexpr int narrow = 7;
inline constexpr int upper = 8;
inline constexpr int lower = 9;
inline constexpr int resize = 10;
}  // namespace variable_convert_arg

// 84 VARIABLE_INFO
namespace variable_info_arg {
inline constexpr int variable = 0;
inline constexpr int result = 1;
inline constexpr int kind = 2;
inline constexpr int count = 3;
inline constexpr int dimension = 4;
inline constexpr int length = 5;
inline constexpr int type = 6;
}  // namespace variable_info_arg

// 85 MESSAGE_PRINT
namespace message_print_arg {
inline constexpr int value = 0;
}  // namespace message_print_arg

// 86 WAIT
namespace wait_arg {
inline constexpr int frames = 0;
inline constexpr int ms = 1;
}  // namespace wait_arg

// 87 WINDOW_SET
namespace window_set_arg {
inline constexpr int window = 0;
inline constexpr int caption = 1;
inline constexpr int drawable = 2;
inline constexpr int visible = 3;
inline constexpr int x = 4;
inline constexpr int y = 5;
inline constexpr int width = 7;
inline constexpr int height = 8;
inline constexpr int front = 9;
inline constexpr int maximise = 10;
inline constexpr int fullscreen = 11;
inline constexpr int minimise = 12;
inline constexpr int option = 13;
inline constexpr int minimisable = 14;
inline constexpr int close = 15;
inline constexpr int root = 16;
inline constexpr int menu = 17;
inline constexpr int shape = 18;
inline constexpr int drag = 19;
}  // namespace window_set_arg

// 88 WINDOW_HIDE
namespace window_hide_arg {
inline constexpr int window = 0;
}  // namespace window_hide_arg

// 89 WINDOW_GET
namespace window_get_arg {
inline constexpr int window = 0;
inline constexpr int result = 1;
inline constexpr int open = 2;
inline constexpr int drawable = 3;
inline constexpr int visible = 4;
inline constexpr int active = 5;
inline constexpr int caption = 6;
inline constexpr int x = 7;
inline constexpr int y = 8;
inline constexpr int width = 10;
inline constexpr int height = 11;
inline constexpr int fullscreen = 12;
inline constexpr int minimised = 13;
}  // namespace window_get_arg

// 90 MESSAGE_APPEND
namespace message_append_arg {
inline constexpr int text = 0;
}  // namespace message_append_arg

// 91 IMAGE_SET_SHOW
namespace image_set_show_arg {
inline constexpr int path = 0;
inline constexpr int file = 1;
inline constexpr int index = 2;
}  // namespace image_set_show_arg

// 93 IMAGE_SET_GET
namespace image_set_get_arg {
inline constexpr int result = 0;
inline constexpr int count = 1;
}  // namespace image_set_get_arg

// 94 SYSTEM
namespace system_arg {
inline constexpr int function = 0;
inline constexpr int result = 1;
inline constexpr int s1 = 2;
inline constexpr int s2 = 3;
inline constexpr int s3 = 4;
inline constexpr int n1 = 5;
inline constexpr int n2 = 6;
inline constexpr int n3 = 7;
inline constexpr int n4 = 8;
}  // namespace system_arg

}  // namespace mv
