// The command catalog's table. One row per argument, written with its id constant from the
// header; by_id keeps a command's rows only when every row stands at its own id, so the table and
// the constants the handlers use cannot disagree.
//
// Value kinds: numbers are decoded before the handler runs. Raw is for what the handler evaluates
// itself: real values, jump targets and label names resolved at load, call parameters, and
// variables named as references (declared, assigned, a whole array). Result elements are numbers:
// the decode records the element the expression names, whatever the element's type.
#include "catalog/command_catalog.h"

#include <array>
#include <cstddef>

namespace mv::catalog {

namespace {

struct Row {
  int id;
  ArgumentSpec spec;
};

template <size_t N>
constexpr std::array<ArgumentSpec, N> by_id(const Row (&rows)[N]) {
  static_assert(N <= kArgumentIdLimit, "more argument ids than the decoder can address");
  std::array<ArgumentSpec, N> out{};
  for (size_t i = 0; i < N; i++) {
    if (rows[i].id != static_cast<int>(i)) {
      throw "an argument row is not at its id";  // stops the constant evaluation: a build error
    }
    out[i] = rows[i].spec;
  }
  return out;
}

#define ARG(command, name, value, check) \
  Row { command##_arg::name, ArgumentSpec{#name, value, check, false} }
// A number the handler combines with the current value by the operator written with it (`x+=4`).
#define SUM(command, name, value, check) \
  Row { command##_arg::name, ArgumentSpec{#name, value, check, false, false, true} }
#define ELEMENT(command, name) \
  Row { command##_arg::name, ArgumentSpec{#name, kNumber, kCheckNone, false, true} }
#define GAP(id) \
  Row { id, ArgumentSpec{"reserved" #id, kRaw, kCheckNone, true} }
#define OPT(i) \
  Row { option_set_arg::first_option + i, ArgumentSpec{"option" #i, kNumber, kCheckNone, false} }

// 1 GRAPHIC_SET
// Blend modes are not range-checked: texture objects use Direct3D modes beyond the 19 software
// modes, and the compositor refuses modes it does not have. Sizes are bounded by the largest
// picture the decoders accept.
constexpr auto kGraphicSet = by_id({
    ARG(graphic_set, path, kText, kCheckNone),
    ARG(graphic_set, visible, kNumber, kCheckNone),
    SUM(graphic_set, alpha, kNumber, kCheck0To256),
    SUM(graphic_set, x, kNumber, kCheckNone),
    SUM(graphic_set, y, kNumber, kCheckNone),
    ARG(graphic_set, width, kNumber, kCheck1To8192),
    ARG(graphic_set, height, kNumber, kCheck1To8192),
    SUM(graphic_set, order, kNumber, kCheckNone),
    ARG(graphic_set, tile_width, kNumber, kCheckNone),
    ARG(graphic_set, tile_height, kNumber, kCheckNone),
    ARG(graphic_set, mip, kNumber, kCheckNone),
    ARG(graphic_set, texture, kNumber, kCheckNone),
    ARG(graphic_set, capture, kNumber, kCheckNone),
    ARG(graphic_set, bake, kNumber, kCheckNone),
    SUM(graphic_set, tx, kNumber, kCheckNone),
    SUM(graphic_set, ty, kNumber, kCheckNone),
    SUM(graphic_set, sx, kNumber, kCheckNone),
    SUM(graphic_set, sy, kNumber, kCheckNone),
    SUM(graphic_set, yaw, kNumber, kCheckNone),
    SUM(graphic_set, pitch, kNumber, kCheckNone),
    SUM(graphic_set, roll, kNumber, kCheckNone),
    SUM(graphic_set, ox, kNumber, kCheckNone),
    SUM(graphic_set, oy, kNumber, kCheckNone),
    SUM(graphic_set, tone, kNumber, kCheck0To256),
    SUM(graphic_set, tint, kNumber, kCheckColour),
    SUM(graphic_set, tag, kNumber, kCheckNone),
    ARG(graphic_set, overlay, kText, kCheckNone),
    SUM(graphic_set, overlay_level, kNumber, kCheck0To256),
    SUM(graphic_set, effect, kNumber, kCheck0To1),
    ARG(graphic_set, file, kText, kCheckNone),
    ARG(graphic_set, share, kText, kCheckNone),
    ARG(graphic_set, mask, kText, kCheckNone),
    GAP(32),
    SUM(graphic_set, progress, kNumber, kCheck0To256),
    ARG(graphic_set, rule, kText, kCheckNone),
    ARG(graphic_set, softness, kNumber, kCheckNone),
    ARG(graphic_set, blend, kNumber, kCheckNone),
});

// 2 GRAPHIC_EFFECT
// The value is evaluated by the handler once it knows the operation (each checks its own maximum).
constexpr auto kGraphicEffect = by_id({
    ARG(graphic_effect, path, kText, kCheckNone),
    ARG(graphic_effect, dest, kText, kCheckNone),
    ARG(graphic_effect, dest2, kText, kCheckNone),
    GAP(3),
    ARG(graphic_effect, value, kRaw, kCheckNone),
    ARG(graphic_effect, text, kText, kCheckNone),
    ARG(graphic_effect, x0, kNumber, kCheckNone),
    ARG(graphic_effect, y0, kNumber, kCheckNone),
    ARG(graphic_effect, x1, kNumber, kCheckNone),
    ARG(graphic_effect, y1, kNumber, kCheckNone),
    ARG(graphic_effect, width, kNumber, kCheck1To8192),
    ARG(graphic_effect, height, kNumber, kCheck1To8192),
    ARG(graphic_effect, left, kNumber, kCheckNone),
    ARG(graphic_effect, right, kNumber, kCheckNone),
    ARG(graphic_effect, top, kNumber, kCheckNone),
    ARG(graphic_effect, bottom, kNumber, kCheckNone),
    ARG(graphic_effect, nearest, kNumber, kCheckNone),
    ARG(graphic_effect, bilinear, kNumber, kCheckNone),
    ARG(graphic_effect, bicubic, kNumber, kCheckNone),
    ARG(graphic_effect, supersample, kNumber, kCheckNone),
    ARG(graphic_effect, resample, kNumber, kCheckNone),
    ARG(graphic_effect, rotate, kNumber, kCheckNone),
    ARG(graphic_effect, saturation, kNumber, kCheckNone),
    ARG(graphic_effect, colour_tone, kNumber, kCheckNone),
    ARG(graphic_effect, sepia, kNumber, kCheckNone),
    ARG(graphic_effect, paste, kNumber, kCheckNone),
    ARG(graphic_effect, paste_fade, kNumber, kCheckNone),
    ARG(graphic_effect, crossfade, kNumber, kCheckNone),
    ARG(graphic_effect, diff_mask, kNumber, kCheckNone),
    ARG(graphic_effect, same_mask, kNumber, kCheckNone),
    ARG(graphic_effect, trim, kNumber, kCheckNone),
    ARG(graphic_effect, pad, kNumber, kCheckNone),
    ARG(graphic_effect, brightness, kNumber, kCheckNone),
    ARG(graphic_effect, threshold, kNumber, kCheckNone),
    ARG(graphic_effect, vflip, kNumber, kCheckNone),
    ARG(graphic_effect, hflip, kNumber, kCheckNone),
    ARG(graphic_effect, mosaic, kNumber, kCheckNone),
    ARG(graphic_effect, blur, kNumber, kCheckNone),
    ARG(graphic_effect, scatter, kNumber, kCheckNone),
    ARG(graphic_effect, negative, kNumber, kCheckNone),
    ARG(graphic_effect, fill, kNumber, kCheckNone),
    ARG(graphic_effect, fill_alpha, kNumber, kCheckNone),
    ARG(graphic_effect, fill_argb, kNumber, kCheckNone),
    ARG(graphic_effect, draw, kNumber, kCheckNone),
    ARG(graphic_effect, clone, kNumber, kCheckNone),
    ARG(graphic_effect, copy, kNumber, kCheckNone),
    ARG(graphic_effect, swap, kNumber, kCheckNone),
    ARG(graphic_effect, swap_all, kNumber, kCheckNone),
    ARG(graphic_effect, upload, kNumber, kCheckNone),
});

// 3 GRAPHIC_DELETE
constexpr auto kGraphicDelete = by_id({
    ARG(graphic_delete, path, kText, kCheckNone),
});

// 4 GRAPHIC_GET
// A point off the screen reads -1 rather than failing, so the point is not range-checked.
constexpr auto kGraphicGet = by_id({
    ARG(graphic_get, path, kText, kCheckNone),
    ARG(graphic_get, exists, kNumber, kCheckNone),
    ARG(graphic_get, visible, kNumber, kCheckNone),
    ARG(graphic_get, alpha, kNumber, kCheckNone),
    ARG(graphic_get, x, kNumber, kCheckNone),
    ARG(graphic_get, y, kNumber, kCheckNone),
    ARG(graphic_get, order, kNumber, kCheckNone),
    GAP(7),
    ARG(graphic_get, progress, kNumber, kCheckNone),
    ARG(graphic_get, rule, kNumber, kCheckNone),
    ARG(graphic_get, softness, kNumber, kCheckNone),
    ARG(graphic_get, blend, kNumber, kCheckNone),
    ARG(graphic_get, width, kNumber, kCheckNone),
    ARG(graphic_get, height, kNumber, kCheckNone),
    ARG(graphic_get, colour, kNumber, kCheckNone),
    ARG(graphic_get, opacity, kNumber, kCheckNone),
    ARG(graphic_get, pixel, kNumber, kCheckNone),
    ARG(graphic_get, colour_at, kNumber, kCheckNone),
    ARG(graphic_get, edge, kNumber, kCheckNone),
    ARG(graphic_get, result, kNumber, kCheckNone),
    ARG(graphic_get, px, kNumber, kCheckNone),
    ARG(graphic_get, py, kNumber, kCheckNone),
});

// 5 CLIPBOARD_SET
constexpr auto kClipboardSet = by_id({
    ARG(clipboard_set, set, kNumber, kCheckNone),
    ARG(clipboard_set, text, kText, kCheckNone),
});

// 6 CLIPBOARD_GET
constexpr auto kClipboardGet = by_id({
    ARG(clipboard_get, get, kNumber, kCheckNone),
    ARG(clipboard_get, result, kNumber, kCheckNone),
});

// 7 CSV_READ
// The array is named as a whole, not read as a value.
constexpr auto kCsvRead = by_id({
    ARG(csv_read, file, kText, kCheckNone),
    ARG(csv_read, result, kRaw, kCheckNone),
});

// 8 CSV_COUNT
constexpr auto kCsvCount = by_id({
    ARG(csv_count, file, kText, kCheckNone),
    ARG(csv_count, count, kNumber, kCheckNone),
    ARG(csv_count, result, kNumber, kCheckNone),
});

// 9 WATCH_ADD
// The handler evaluates the first record again to learn which element it names.
constexpr auto kWatchAdd = by_id({
    ARG(watch_add, variable, kRaw, kCheckNone),
    GAP(1),
    ARG(watch_add, label, kText, kCheckNone),
});

// 10 MESSAGE_BOX
constexpr auto kMessageBox = by_id({
    ARG(message_box, caption, kText, kCheckNone),
    ARG(message_box, text, kText, kCheckNone),
    GAP(2),
    GAP(3),
    GAP(4),
    GAP(5),
    GAP(6),
    GAP(7),
    GAP(8),
    ARG(message_box, initial, kText, kCheckNone),
    ARG(message_box, input, kNumber, kCheckNone),
    ARG(message_box, result, kNumber, kCheckNone),
    GAP(12),
    ARG(message_box, okcancel, kNumber, kCheckNone),
    ARG(message_box, yesno, kNumber, kCheckNone),
    ARG(message_box, yesnocancel, kNumber, kCheckNone),
    ARG(message_box, dialog, kNumber, kCheckNone),
    ARG(message_box, limit, kNumber, kCheckNone),
    ARG(message_box, button, kNumber, kCheckNone),
    ARG(message_box, icon, kNumber, kCheckNone),
    ARG(message_box, silent, kNumber, kCheckNone),
});

// 11 LOOP_TEST
// Jump targets are command indexes that the compiler stores in the record's length field.
constexpr auto kLoopTest = by_id({
    ARG(loop_test, condition, kNumber, kCheckNone),
    ARG(loop_test, otherwise, kRaw, kCheckNone),
});

// 12 END
constexpr auto kEnd = by_id({
    ARG(end, relaunch, kNumber, kCheckNone),
});

// 13 OPTION_SET
// Switch i is argument id i + 2. Ids stop at 95, the largest id the decoder can address, so
// switches 94 to 99 cannot be set.
constexpr auto kOptionSet = by_id({
    GAP(0),
    GAP(1),
    OPT(0), OPT(1), OPT(2), OPT(3), OPT(4), OPT(5), OPT(6), OPT(7),
    OPT(8), OPT(9), OPT(10), OPT(11), OPT(12), OPT(13), OPT(14), OPT(15),
    OPT(16), OPT(17), OPT(18), OPT(19), OPT(20), OPT(21), OPT(22), OPT(23),
    OPT(24), OPT(25), OPT(26), OPT(27), OPT(28), OPT(29), OPT(30), OPT(31),
    OPT(32), OPT(33), OPT(34), OPT(35), OPT(36), OPT(37), OPT(38), OPT(39),
    OPT(40), OPT(41), OPT(42), OPT(43), OPT(44), OPT(45), OPT(46), OPT(47),
    OPT(48), OPT(49), OPT(50), OPT(51), OPT(52), OPT(53), OPT(54), OPT(55),
    OPT(56), OPT(57), OPT(58), OPT(59), OPT(60), OPT(61), OPT(62), OPT(63),
    OPT(64), OPT(65), OPT(66), OPT(67), OPT(68), OPT(69), OPT(70), OPT(71),
    OPT(72), OPT(73), OPT(74), OPT(75), OPT(76), OPT(77), OPT(78), OPT(79),
    OPT(80), OPT(81), OPT(82), OPT(83), OPT(84), OPT(85), OPT(86), OPT(87),
    OPT(88), OPT(89), OPT(90), OPT(91), OPT(92), OPT(93),
});

// 15 FILE
// Cache groups index a four-entry table: 0 (no group) to 4.
constexpr auto kFile = by_id({
    ARG(file, file, kText, kCheckNone),
    ARG(file, dest, kText, kCheckNone),
    ARG(file, folder, kText, kCheckNone),
    ARG(file, params, kText, kCheckNone),
    ARG(file, path, kText, kCheckNone),
    ARG(file, bmp, kNumber, kCheckNone),
    ARG(file, png, kNumber, kCheckNone),
    ARG(file, jpeg, kNumber, kCheckNone),
    ARG(file, level, kNumber, kCheckNone),
    ARG(file, cache, kNumber, kCheck0To4),
    ARG(file, cache2, kNumber, kCheck0To4),
    ARG(file, mkdir, kNumber, kCheckNone),
    ARG(file, copy, kNumber, kCheckNone),
    ARG(file, remove, kNumber, kCheckNone),
    ARG(file, run, kNumber, kCheckNone),
    ARG(file, runwait, kNumber, kCheckNone),
});

// 16 FILE_QUERY
constexpr auto kFileQuery = by_id({
    ARG(file_query, folder, kText, kCheckNone),
    ARG(file_query, file, kText, kCheckNone),
    ARG(file_query, image, kText, kCheckNone),
    ARG(file_query, sound, kText, kCheckNone),
    ARG(file_query, exists, kNumber, kCheckNone),
    ARG(file_query, size, kNumber, kCheckNone),
    ARG(file_query, program, kNumber, kCheckNone),
    ARG(file_query, result, kNumber, kCheckNone),
});

// 17 FLASH_OPEN
constexpr auto kFlashOpen = by_id({
    ARG(flash_open, file, kText, kCheckNone),
    ARG(flash_open, open, kNumber, kCheckNone),
    SUM(flash_open, left, kNumber, kCheckNone),
    SUM(flash_open, top, kNumber, kCheckNone),
    SUM(flash_open, width, kNumber, kCheckNone),
    SUM(flash_open, height, kNumber, kCheckNone),
    ARG(flash_open, user, kNumber, kCheckNone),
});

// 19 FLASH_GET
constexpr auto kFlashGet = by_id({
    ARG(flash_get, playing, kNumber, kCheckNone),
    ARG(flash_get, left, kNumber, kCheckNone),
    ARG(flash_get, top, kNumber, kCheckNone),
    ARG(flash_get, width, kNumber, kCheckNone),
    ARG(flash_get, height, kNumber, kCheckNone),
    ARG(flash_get, frame, kNumber, kCheckNone),
    ARG(flash_get, user, kNumber, kCheckNone),
    ARG(flash_get, frames, kNumber, kCheckNone),
    ARG(flash_get, result, kNumber, kCheckNone),
});

// 20 DECLARE_REAL
// The target is evaluated in declare mode by the handler, which reads its indices as sizes.
constexpr auto kDeclareReal = by_id({
    ARG(declare_real, variable, kRaw, kCheckNone),
    ARG(declare_real, initial, kRaw, kCheckNone),
});

// 21 TEXT_STYLE_SET
// The font number is checked by the handler against the installed fonts.
constexpr auto kTextStyleSet = by_id({
    SUM(text_style_set, font, kNumber, kCheckNone),
    ARG(text_style_set, face, kText, kCheckNone),
    ARG(text_style_set, smooth, kNumber, kCheck0To1),
    SUM(text_style_set, top_colour, kNumber, kCheckColour),
    SUM(text_style_set, bottom_colour, kNumber, kCheckColourOrNone),
    SUM(text_style_set, blend, kNumber, kCheck0To1),
    SUM(text_style_set, size, kNumber, kCheck0To256),
    SUM(text_style_set, line, kNumber, kCheck0To256),
    SUM(text_style_set, bold, kNumber, kCheck0To1),
});

// 22 TEXT_STYLE_GET
constexpr auto kTextStyleGet = by_id({
    ARG(text_style_get, font, kNumber, kCheckNone),
    ARG(text_style_get, face, kNumber, kCheckNone),
    ARG(text_style_get, smooth, kNumber, kCheckNone),
    ARG(text_style_get, top_colour, kNumber, kCheckNone),
    ARG(text_style_get, bottom_colour, kNumber, kCheckNone),
    ARG(text_style_get, blend, kNumber, kCheckNone),
    ARG(text_style_get, size, kNumber, kCheckNone),
    ARG(text_style_get, line, kNumber, kCheckNone),
    ARG(text_style_get, bold, kNumber, kCheckNone),
    ARG(text_style_get, fonts, kNumber, kCheckNone),
    ARG(text_style_get, zero, kNumber, kCheckNone),
    ARG(text_style_get, foreign, kNumber, kCheckNone),
    ARG(text_style_get, advance, kNumber, kCheckNone),
    ARG(text_style_get, glyph_height, kNumber, kCheckNone),
    GAP(14),
    ARG(text_style_get, text, kText, kCheckNone),
    ARG(text_style_get, result, kNumber, kCheckNone),
});

// 23 FRAME_RATE
// Pacing divides by the frame rate, so it must be at least 1.
constexpr auto kFrameRate = by_id({
    ARG(frame_rate, fps, kNumber, kCheckPositive),
    ARG(frame_rate, skip, kNumber, kCheckNone),
});

// 28 GOTO
// A constant label is resolved at load into the record itself; otherwise the handler evaluates the
// text.
constexpr auto kGoto = by_id({
    ARG(goto, label, kRaw, kCheckNone),
});

// 29 CALL
// Parameters are positional: parameter k is an integer (id k), a real (id k+7) or a text (id k+15),
// all evaluated by the handler, which tries the integer id first. Id 8 is therefore both integer
// parameter 8 and real parameter 1: the compiler refuses a call of eight parameters whose first is
// a real, and an integer eighth parameter after a text first one.
constexpr auto kCall = by_id({
    ARG(call, label, kRaw, kCheckNone),
    ARG(call, int1, kRaw, kCheckNone),
    ARG(call, int2, kRaw, kCheckNone),
    ARG(call, int3, kRaw, kCheckNone),
    ARG(call, int4, kRaw, kCheckNone),
    ARG(call, int5, kRaw, kCheckNone),
    ARG(call, int6, kRaw, kCheckNone),
    ARG(call, int7, kRaw, kCheckNone),
    ARG(call, int8, kRaw, kCheckNone),
    ARG(call, real2, kRaw, kCheckNone),
    ARG(call, real3, kRaw, kCheckNone),
    ARG(call, real4, kRaw, kCheckNone),
    ARG(call, real5, kRaw, kCheckNone),
    ARG(call, real6, kRaw, kCheckNone),
    ARG(call, real7, kRaw, kCheckNone),
    ARG(call, real8, kRaw, kCheckNone),
    ARG(call, text1, kRaw, kCheckNone),
    ARG(call, text2, kRaw, kCheckNone),
    ARG(call, text3, kRaw, kCheckNone),
    ARG(call, text4, kRaw, kCheckNone),
    ARG(call, text5, kRaw, kCheckNone),
    ARG(call, text6, kRaw, kCheckNone),
    ARG(call, text7, kRaw, kCheckNone),
    ARG(call, text8, kRaw, kCheckNone),
});

// 30 LOOP_BEGIN
// Jump targets are command indexes that the compiler stores in the record's length field.
constexpr auto kLoopBegin = by_id({
    ARG(loop_begin, condition, kNumber, kCheckNone),
    ARG(loop_begin, otherwise, kRaw, kCheckNone),
    ARG(loop_begin, exit, kRaw, kCheckNone),
});

// 32 LOOP_BREAK
constexpr auto kLoopBreak = by_id({
    ARG(loop_break, count, kNumber, kCheckNone),
});

// 33 LOOP_CONTINUE
constexpr auto kLoopContinue = by_id({
    ARG(loop_continue, count, kNumber, kCheckNone),
});

// 35 INPUT_OPTIONS
constexpr auto kInputOptions = by_id({
    ARG(input_options, key_scan, kNumber, kCheckNone),
    ARG(input_options, input, kNumber, kCheckNone),
    ARG(input_options, third, kNumber, kCheckNone),
});

// 36 DECLARE_NUMBER
// The target is evaluated in declare mode by the handler, which reads its indices as sizes.
constexpr auto kDeclareNumber = by_id({
    ARG(declare_number, variable, kRaw, kCheckNone),
    ARG(declare_number, initial, kNumber, kCheckNone),
});

// 38 LABEL_EXISTS
constexpr auto kLabelExists = by_id({
    ARG(label_exists, label, kText, kCheckNone),
    ARG(label_exists, result, kNumber, kCheckNone),
    ARG(label_exists, exists, kNumber, kCheckNone),
});

// 39 ASSIGN
// The handler takes target and value by record order and evaluates each by the target's type.
constexpr auto kAssign = by_id({
    ARG(assign, target, kRaw, kCheckNone),
    ARG(assign, value, kRaw, kCheckNone),
});

// 40 LOAD_DATA
// The variable is a reference (a whole array or one element), evaluated by the handler.
constexpr auto kLoadData = by_id({
    ARG(load_data, path, kText, kCheckNone),
    ARG(load_data, file, kText, kCheckNone),
    ARG(load_data, slot, kNumber, kCheck1To1024),
    ARG(load_data, variable, kRaw, kCheckNone),
});

// 41 REPEAT_BEGIN
// The exit is a command index that the compiler stores in the record's length field.
constexpr auto kRepeatBegin = by_id({
    ARG(repeat_begin, count, kNumber, kCheckNone),
    ARG(repeat_begin, exit, kRaw, kCheckNone),
});

// 42 REPEAT_BREAK
constexpr auto kRepeatBreak = by_id({
    ARG(repeat_break, count, kNumber, kCheckNone),
});

// 43 REPEAT_CONTINUE
constexpr auto kRepeatContinue = by_id({
    ARG(repeat_continue, count, kNumber, kCheckNone),
});

// 46 MATH
// Result and operands are elements of number variables: the handler reads and writes them by
// their types.
constexpr auto kMath = by_id({
    ELEMENT(math, result),
    ELEMENT(math, x),
    ELEMENT(math, y),
    ARG(math, text, kText, kCheckNone),
    ARG(math, sin, kNumber, kCheckNone),
    ARG(math, cos, kNumber, kCheckNone),
    ARG(math, tan, kNumber, kCheckNone),
    ARG(math, asin, kNumber, kCheckNone),
    ARG(math, acos, kNumber, kCheckNone),
    ARG(math, sinh, kNumber, kCheckNone),
    ARG(math, cosh, kNumber, kCheckNone),
    ARG(math, tanh, kNumber, kCheckNone),
    ARG(math, atan, kNumber, kCheckNone),
    ARG(math, atan2, kNumber, kCheckNone),
    ARG(math, sqrt, kNumber, kCheckNone),
    ARG(math, abs, kNumber, kCheckNone),
    ARG(math, exp, kNumber, kCheckNone),
    ARG(math, log, kNumber, kCheckNone),
    ARG(math, log10, kNumber, kCheckNone),
    ARG(math, pow, kNumber, kCheckNone),
    ARG(math, random, kNumber, kCheckNone),
    ARG(math, crc, kNumber, kCheckNone),
});

// 47 MENU_SET
constexpr auto kMenuSet = by_id({
    ARG(menu_set, path, kText, kCheckNone),
    ARG(menu_set, caption, kText, kCheckNone),
    SUM(menu_set, order, kNumber, kCheckNone),
    ARG(menu_set, visible, kNumber, kCheckNone),
    ARG(menu_set, enabled, kNumber, kCheckNone),
    ARG(menu_set, checked, kNumber, kCheckNone),
    ARG(menu_set, command, kNumber, kCheckNone),
});

// 48 MENU_POPUP
constexpr auto kMenuPopup = by_id({
    ARG(menu_popup, path, kText, kCheckNone),
    ARG(menu_popup, show, kNumber, kCheckNone),
});

// 49 MENU_DELETE
constexpr auto kMenuDelete = by_id({
    ARG(menu_delete, path, kText, kCheckNone),
});

// 50 MENU_GET
constexpr auto kMenuGet = by_id({
    ARG(menu_get, result, kNumber, kCheckNone),
    ARG(menu_get, path, kText, kCheckNone),
    ARG(menu_get, caption, kNumber, kCheckNone),
    ARG(menu_get, exists, kNumber, kCheckNone),
    ARG(menu_get, order, kNumber, kCheckNone),
    ARG(menu_get, visible, kNumber, kCheckNone),
    ARG(menu_get, enabled, kNumber, kCheckNone),
    ARG(menu_get, checked, kNumber, kCheckNone),
    ARG(menu_get, command, kNumber, kCheckNone),
});

// 51 MIDI_PLAY
constexpr auto kMidiPlay = by_id({
    ARG(midi_play, file, kText, kCheckNone),
    ARG(midi_play, play, kNumber, kCheckNone),
});

// 54 CURSOR
// The cursor is moved to a point on the main window, so x and y are screen positions.
constexpr auto kCursor = by_id({
    ARG(cursor, mode, kNumber, kCheck0To2),
    ARG(cursor, delay, kNumber, kCheckNonNegative),
    ARG(cursor, on_move, kNumber, kCheck0To1),
    ARG(cursor, on_click, kNumber, kCheck0To1),
    ARG(cursor, on_wheel, kNumber, kCheck0To1),
    ARG(cursor, x, kNumber, kCheckScreenX),
    ARG(cursor, y, kNumber, kCheckScreenY),
    ARG(cursor, shape, kNumber, kCheckNone),
});

// 55 MOVIE_PLAY
constexpr auto kMoviePlay = by_id({
    ARG(movie_play, file, kText, kCheckNone),
    ARG(movie_play, play, kNumber, kCheckNone),
    SUM(movie_play, left, kNumber, kCheckNone),
    SUM(movie_play, top, kNumber, kCheckNone),
    SUM(movie_play, width, kNumber, kCheckNone),
    SUM(movie_play, height, kNumber, kCheckNone),
    ARG(movie_play, volume, kNumber, kCheck0To256),
});

// 57 MOVIE_GET
constexpr auto kMovieGet = by_id({
    ARG(movie_get, playing, kNumber, kCheckNone),
    ARG(movie_get, left, kNumber, kCheckNone),
    ARG(movie_get, top, kNumber, kCheckNone),
    ARG(movie_get, width, kNumber, kCheckNone),
    ARG(movie_get, height, kNumber, kCheckNone),
    ARG(movie_get, volume, kNumber, kCheckNone),
    ARG(movie_get, result, kNumber, kCheckNone),
});

// 60 REG_READ
constexpr auto kRegRead = by_id({
    ARG(reg_read, key, kText, kCheckNone),
    ARG(reg_read, value, kText, kCheckNone),
    ARG(reg_read, result, kNumber, kCheckNone),
});

// 61 RETURN
// Results are positional: result k is an integer (id k-1), a real (id k+6) or a text (id k+14), all
// evaluated by the handler, which tries the integer id first. Id 7 is therefore both integer result
// 8 and real result 1: the compiler refuses a return of eight results whose first is a real, and an
// integer eighth result after a text first one.
constexpr auto kReturn = by_id({
    ARG(return, int1, kRaw, kCheckNone),
    ARG(return, int2, kRaw, kCheckNone),
    ARG(return, int3, kRaw, kCheckNone),
    ARG(return, int4, kRaw, kCheckNone),
    ARG(return, int5, kRaw, kCheckNone),
    ARG(return, int6, kRaw, kCheckNone),
    ARG(return, int7, kRaw, kCheckNone),
    ARG(return, int8, kRaw, kCheckNone),
    ARG(return, real2, kRaw, kCheckNone),
    ARG(return, real3, kRaw, kCheckNone),
    ARG(return, real4, kRaw, kCheckNone),
    ARG(return, real5, kRaw, kCheckNone),
    ARG(return, real6, kRaw, kCheckNone),
    ARG(return, real7, kRaw, kCheckNone),
    ARG(return, real8, kRaw, kCheckNone),
    ARG(return, text1, kRaw, kCheckNone),
    ARG(return, text2, kRaw, kCheckNone),
    ARG(return, text3, kRaw, kCheckNone),
    ARG(return, text4, kRaw, kCheckNone),
    ARG(return, text5, kRaw, kCheckNone),
    ARG(return, text6, kRaw, kCheckNone),
    ARG(return, text7, kRaw, kCheckNone),
    ARG(return, text8, kRaw, kCheckNone),
});

// 63 MESSAGE_END
// Nothing is decoded: the handler copies the record's first two words as they are.
constexpr auto kMessageEnd = by_id({
    ARG(message_end, marker, kRaw, kCheckNone),
});

// 68 SAVE_DATA
// The variable is a reference (a whole array or one element), evaluated by the handler.
constexpr auto kSaveData = by_id({
    ARG(save_data, path, kText, kCheckNone),
    ARG(save_data, file, kText, kCheckNone),
    ARG(save_data, slot, kNumber, kCheck1To1024),
    ARG(save_data, variable, kRaw, kCheckNone),
});

// 71 SOUND_SET
constexpr auto kSoundSet = by_id({
    ARG(sound_set, path, kText, kCheckNone),
    ARG(sound_set, enabled, kNumber, kCheckNone),
    ARG(sound_set, file, kText, kCheckNone),
    ARG(sound_set, play, kNumber, kCheckNone),
    ARG(sound_set, pause, kNumber, kCheckNone),
    ARG(sound_set, fade, kNumber, kCheckNone),
    ARG(sound_set, start, kNumber, kCheckNone),
    ARG(sound_set, loop, kNumber, kCheckNone),
    ARG(sound_set, loop_end, kNumber, kCheckNone),
    ARG(sound_set, plays, kNumber, kCheckNone),
    ARG(sound_set, level, kNumber, kCheck0To256),
    ARG(sound_set, pan, kNumber, kCheck0To512),
    ARG(sound_set, frequency, kNumber, kCheck0To512),
    ARG(sound_set, check, kNumber, kCheckNone),
});

// 72 SOUND_DELETE
constexpr auto kSoundDelete = by_id({
    ARG(sound_delete, path, kText, kCheckNone),
});

// 73 SOUND_GET
constexpr auto kSoundGet = by_id({
    ARG(sound_get, path, kText, kCheckNone),
    ARG(sound_get, loaded, kNumber, kCheckNone),
    ARG(sound_get, enabled, kNumber, kCheckNone),
    ARG(sound_get, playing, kNumber, kCheckNone),
    ARG(sound_get, paused, kNumber, kCheckNone),
    ARG(sound_get, level, kNumber, kCheckNone),
    ARG(sound_get, pan, kNumber, kCheckNone),
    ARG(sound_get, frequency, kNumber, kCheckNone),
    ARG(sound_get, file, kNumber, kCheckNone),
    ARG(sound_get, decoder, kNumber, kCheckNone),
    ARG(sound_get, start, kNumber, kCheckNone),
    ARG(sound_get, loop, kNumber, kCheckNone),
    ARG(sound_get, loop_end, kNumber, kCheckNone),
    ARG(sound_get, plays, kNumber, kCheckNone),
    ARG(sound_get, played, kNumber, kCheckNone),
    ARG(sound_get, position, kNumber, kCheckNone),
    ARG(sound_get, length, kNumber, kCheckNone),
    ARG(sound_get, channels, kNumber, kCheckNone),
    ARG(sound_get, bits, kNumber, kCheckNone),
    ARG(sound_get, rate, kNumber, kCheckNone),
    ARG(sound_get, byte_rate, kNumber, kCheckNone),
    ARG(sound_get, data_rate, kNumber, kCheckNone),
    ARG(sound_get, result, kNumber, kCheckNone),
});

// 74 DECLARE_TEXT
// The target is evaluated in declare mode by the handler, which reads its indices as sizes.
constexpr auto kDeclareText = by_id({
    ARG(declare_text, variable, kRaw, kCheckNone),
    ARG(declare_text, initial, kText, kCheckNone),
});

// 75 TIMER_CONTROL
constexpr auto kTimerControl = by_id({
    ARG(timer_control, flag, kNumber, kCheckNone),
    ARG(timer_control, background, kNumber, kCheckNone),
    ARG(timer_control, timer1, kNumber, kCheckNone),
    ARG(timer_control, timer2, kNumber, kCheckNone),
    ARG(timer_control, timer3, kNumber, kCheckNone),
    ARG(timer_control, timer4, kNumber, kCheckNone),
});

// 76 TASK_SET
// Real parameters are evaluated as reals by the handler.
constexpr auto kTaskSet = by_id({
    ARG(task_set, name, kText, kCheckNone),
    SUM(task_set, order, kNumber, kCheckNone),
    ARG(task_set, label, kText, kCheckNone),
    ARG(task_set, int1, kNumber, kCheckNone),
    ARG(task_set, int2, kNumber, kCheckNone),
    ARG(task_set, int3, kNumber, kCheckNone),
    ARG(task_set, int4, kNumber, kCheckNone),
    ARG(task_set, int5, kNumber, kCheckNone),
    ARG(task_set, int6, kNumber, kCheckNone),
    ARG(task_set, int7, kNumber, kCheckNone),
    ARG(task_set, int8, kNumber, kCheckNone),
    ARG(task_set, real1, kRaw, kCheckNone),
    ARG(task_set, real2, kRaw, kCheckNone),
    ARG(task_set, real3, kRaw, kCheckNone),
    ARG(task_set, real4, kRaw, kCheckNone),
    ARG(task_set, real5, kRaw, kCheckNone),
    ARG(task_set, real6, kRaw, kCheckNone),
    ARG(task_set, real7, kRaw, kCheckNone),
    ARG(task_set, real8, kRaw, kCheckNone),
    ARG(task_set, run1, kNumber, kCheckNone),
    ARG(task_set, run2, kNumber, kCheckNone),
    ARG(task_set, state, kText, kCheckNone),
    ARG(task_set, rerun, kNumber, kCheckNone),
});

// 77 TASK_END
constexpr auto kTaskEnd = by_id({
    ARG(task_end, name, kText, kCheckNone),
});

// 78 TASK_GET
constexpr auto kTaskGet = by_id({
    ARG(task_get, name, kText, kCheckNone),
    ARG(task_get, result, kNumber, kCheckNone),
    ARG(task_get, exists, kNumber, kCheckNone),
    ARG(task_get, run1, kNumber, kCheckNone),
    ARG(task_get, run2, kNumber, kCheckNone),
    ARG(task_get, order, kNumber, kCheckNone),
    ARG(task_get, source, kNumber, kCheckNone),
    ARG(task_get, line, kNumber, kCheckNone),
    ARG(task_get, marker1, kNumber, kCheckNone),
    ARG(task_get, marker2, kNumber, kCheckNone),
    ARG(task_get, loops, kNumber, kCheckNone),
    ARG(task_get, calls, kNumber, kCheckNone),
    ARG(task_get, repeats, kNumber, kCheckNone),
    ARG(task_get, script, kNumber, kCheckNone),
    ARG(task_get, state, kNumber, kCheckNone),
});

// 79 MESSAGE_SET
constexpr auto kMessageSet = by_id({
    ARG(message_set, path, kText, kCheckNone),
    ARG(message_set, mode, kNumber, kCheck0To1),
    ARG(message_set, advance1, kNumber, kCheckNone),
    ARG(message_set, advance2, kNumber, kCheckNone),
    ARG(message_set, advance3, kNumber, kCheckNone),
    ARG(message_set, advance4, kNumber, kCheckNone),
    ARG(message_set, skip1, kNumber, kCheckNone),
    ARG(message_set, skip2, kNumber, kCheckNone),
    ARG(message_set, skip3, kNumber, kCheckNone),
    ARG(message_set, skip4, kNumber, kCheckNone),
    ARG(message_set, delay, kNumber, kCheckNonNegative),
    ARG(message_set, newline, kNumber, kCheckNone),
    ARG(message_set, page, kNumber, kCheckNone),
    ARG(message_set, line_break, kNumber, kCheckNone),
    ARG(message_set, page_break, kNumber, kCheckNone),
    ARG(message_set, click, kNumber, kCheckNone),
    ARG(message_set, reset, kNumber, kCheckNone),
    ARG(message_set, end_newline, kNumber, kCheckNone),
    ARG(message_set, end_page, kNumber, kCheckNone),
    ARG(message_set, end_click, kNumber, kCheckNone),
});

// 80 MESSAGE_GET
constexpr auto kMessageGet = by_id({
    GAP(0),
    ARG(message_get, mode, kNumber, kCheckNone),
    ARG(message_get, x, kNumber, kCheckNone),
    ARG(message_get, y, kNumber, kCheckNone),
    ARG(message_get, waiting, kNumber, kCheckNone),
    ARG(message_get, end_newline, kNumber, kCheckNone),
    ARG(message_get, end_page, kNumber, kCheckNone),
    ARG(message_get, end_click, kNumber, kCheckNone),
    ARG(message_get, result, kNumber, kCheckNone),
});

// 81 TRAY_ICON
constexpr auto kTrayIcon = by_id({
    ARG(tray_icon, show, kNumber, kCheckNone),
    ARG(tray_icon, tip, kText, kCheckNone),
    ARG(tray_icon, icon, kText, kCheckNone),
    ARG(tray_icon, menu, kText, kCheckNone),
});

// 83 VARIABLE_CONVERT
// Source and target are references whose types decide the conversion; the handler evaluates them.
constexpr auto kVariableConvert = by_id({
    ARG(variable_convert, source, kRaw, kCheckNone),
    ARG(variable_convert, target, kRaw, kCheckNone),
    ARG(variable_convert, convert, kNumber, kCheckNone),
    ARG(variable_convert, chars, kNumber, kCheckNone),
    ARG(variable_convert, bytes, kNumber, kCheckNone),
    ARG(variable_convert, length, kNumber, kCheckNone),
    ARG(variable_convert, wide, kNumber, kCheckNone),
    ARG(variable_convert, narrow, kNumber, kCheckNone),
    ARG(variable_convert, upper, kNumber, kCheckNone),
    ARG(variable_convert, lower, kNumber, kCheckNone),
    ARG(variable_convert, resize, kNumber, kCheckNone),
});

// 84 VARIABLE_INFO
// The variable may be named whole, so the handler evaluates the reference itself.
constexpr auto kVariableInfo = by_id({
    ARG(variable_info, variable, kRaw, kCheckNone),
    ARG(variable_info, result, kNumber, kCheckNone),
    ARG(variable_info, kind, kNumber, kCheckNone),
    ARG(variable_info, count, kNumber, kCheckNone),
    ARG(variable_info, dimension, kNumber, kCheck1To8),
    ARG(variable_info, length, kNumber, kCheckNone),
    ARG(variable_info, type, kNumber, kCheckNone),
});

// 85 MESSAGE_PRINT
// The handler turns the value into text by its selector.
constexpr auto kMessagePrint = by_id({
    ARG(message_print, value, kRaw, kCheckNone),
});

// 86 WAIT
// A negative wait would count down for about 2^32 frames or milliseconds; it is refused.
constexpr auto kWait = by_id({
    ARG(wait, frames, kNumber, kCheckNonNegative),
    ARG(wait, ms, kNumber, kCheckNonNegative),
});

// 87 WINDOW_SET
// Window indexes address the four windows 0 to 3; client sizes take the configured screen size's
// bounds.
constexpr auto kWindowSet = by_id({
    ARG(window_set, window, kNumber, kCheckWindowIndex),
    ARG(window_set, caption, kText, kCheckNone),
    ARG(window_set, drawable, kNumber, kCheckNone),
    ARG(window_set, visible, kNumber, kCheckNone),
    SUM(window_set, x, kNumber, kCheckNone),
    SUM(window_set, y, kNumber, kCheckNone),
    GAP(6),
    ARG(window_set, width, kNumber, kCheck128To2048),
    ARG(window_set, height, kNumber, kCheck16To2048),
    ARG(window_set, front, kNumber, kCheckNone),
    ARG(window_set, maximise, kNumber, kCheckNone),
    ARG(window_set, fullscreen, kNumber, kCheckNone),
    ARG(window_set, minimise, kNumber, kCheckNone),
    ARG(window_set, option, kNumber, kCheckNone),
    ARG(window_set, minimisable, kNumber, kCheckNone),
    ARG(window_set, close, kNumber, kCheckNone),
    ARG(window_set, root, kText, kCheckNone),
    ARG(window_set, menu, kText, kCheckNone),
    ARG(window_set, shape, kText, kCheckNone),
    ARG(window_set, drag, kText, kCheckNone),
});

// 88 WINDOW_HIDE
// Window indexes address the four windows 0 to 3; client sizes take the configured screen size's
// bounds.
constexpr auto kWindowHide = by_id({
    ARG(window_hide, window, kNumber, kCheckWindowIndex),
});

// 89 WINDOW_GET
// Window indexes address the four windows 0 to 3; client sizes take the configured screen size's
// bounds.
constexpr auto kWindowGet = by_id({
    ARG(window_get, window, kNumber, kCheckWindowIndex),
    ARG(window_get, result, kNumber, kCheckNone),
    ARG(window_get, open, kNumber, kCheckNone),
    ARG(window_get, drawable, kNumber, kCheckNone),
    ARG(window_get, visible, kNumber, kCheckNone),
    ARG(window_get, active, kNumber, kCheckNone),
    ARG(window_get, caption, kNumber, kCheckNone),
    ARG(window_get, x, kNumber, kCheckNone),
    ARG(window_get, y, kNumber, kCheckNone),
    GAP(9),
    ARG(window_get, width, kNumber, kCheckNone),
    ARG(window_get, height, kNumber, kCheckNone),
    ARG(window_get, fullscreen, kNumber, kCheckNone),
    ARG(window_get, minimised, kNumber, kCheckNone),
});

// 90 MESSAGE_APPEND
// The record holds plain text rather than an expression: it must never be evaluated.
constexpr auto kMessageAppend = by_id({
    ARG(message_append, text, kRaw, kCheckNone),
});

// 91 IMAGE_SET_SHOW
constexpr auto kImageSetShow = by_id({
    ARG(image_set_show, path, kText, kCheckNone),
    ARG(image_set_show, file, kText, kCheckNone),
    ARG(image_set_show, index, kNumber, kCheckNone),
});

// 93 IMAGE_SET_GET
constexpr auto kImageSetGet = by_id({
    ARG(image_set_get, result, kNumber, kCheckNone),
    ARG(image_set_get, count, kNumber, kCheckNone),
});

// 94 SYSTEM
constexpr auto kSystem = by_id({
    ARG(system, function, kNumber, kCheckNone),
    ARG(system, result, kNumber, kCheckNone),
    ARG(system, s1, kText, kCheckNone),
    ARG(system, s2, kText, kCheckNone),
    ARG(system, s3, kText, kCheckNone),
    ARG(system, n1, kNumber, kCheckNone),
    ARG(system, n2, kNumber, kCheckNone),
    ARG(system, n3, kNumber, kCheckNone),
    ARG(system, n4, kNumber, kCheckNone),
});

constexpr CommandSpec kCommands[kCommandCount] = {
    /*  0 */ {"", SlotKind::ArgumentOnly, {}},
    /*  1 */ {"GRAPHIC_SET", SlotKind::Command, kGraphicSet},
    /*  2 */ {"GRAPHIC_EFFECT", SlotKind::Command, kGraphicEffect},
    /*  3 */ {"GRAPHIC_DELETE", SlotKind::Command, kGraphicDelete},
    /*  4 */ {"GRAPHIC_GET", SlotKind::Command, kGraphicGet},
    /*  5 */ {"CLIPBOARD_SET", SlotKind::Command, kClipboardSet},
    /*  6 */ {"CLIPBOARD_GET", SlotKind::Command, kClipboardGet},
    /*  7 */ {"CSV_READ", SlotKind::Command, kCsvRead},
    /*  8 */ {"CSV_COUNT", SlotKind::Command, kCsvCount},
    /*  9 */ {"WATCH_ADD", SlotKind::Command, kWatchAdd},
    /* 10 */ {"MESSAGE_BOX", SlotKind::Command, kMessageBox},
    /* 11 */ {"LOOP_TEST", SlotKind::Command, kLoopTest},
    /* 12 */ {"END", SlotKind::Command, kEnd},
    /* 13 */ {"OPTION_SET", SlotKind::Command, kOptionSet},
    /* 14 */ {"", SlotKind::ArgumentOnly, {}},
    /* 15 */ {"FILE", SlotKind::Command, kFile},
    /* 16 */ {"FILE_QUERY", SlotKind::Command, kFileQuery},
    /* 17 */ {"FLASH_OPEN", SlotKind::Command, kFlashOpen},
    /* 18 */ {"FLASH_CLOSE", SlotKind::Command, {}},
    /* 19 */ {"FLASH_GET", SlotKind::Command, kFlashGet},
    /* 20 */ {"DECLARE_REAL", SlotKind::Command, kDeclareReal},
    /* 21 */ {"TEXT_STYLE_SET", SlotKind::Command, kTextStyleSet},
    /* 22 */ {"TEXT_STYLE_GET", SlotKind::Command, kTextStyleGet},
    /* 23 */ {"FRAME_RATE", SlotKind::Command, kFrameRate},
    /* 24 */ {"", SlotKind::Unused, {}},
    /* 25 */ {"", SlotKind::Unused, {}},
    /* 26 */ {"", SlotKind::Unused, {}},
    /* 27 */ {"", SlotKind::Unused, {}},
    /* 28 */ {"GOTO", SlotKind::Command, kGoto},
    /* 29 */ {"CALL", SlotKind::Command, kCall},
    /* 30 */ {"LOOP_BEGIN", SlotKind::Command, kLoopBegin},
    /* 31 */ {"LOOP_EXIT", SlotKind::Command, {}},
    /* 32 */ {"LOOP_BREAK", SlotKind::Command, kLoopBreak},
    /* 33 */ {"LOOP_CONTINUE", SlotKind::Command, kLoopContinue},
    /* 34 */ {"LOOP_END", SlotKind::Command, {}},
    /* 35 */ {"INPUT_OPTIONS", SlotKind::Command, kInputOptions},
    /* 36 */ {"DECLARE_NUMBER", SlotKind::Command, kDeclareNumber},
    /* 37 */ {"", SlotKind::Empty, {}},
    /* 38 */ {"LABEL_EXISTS", SlotKind::Command, kLabelExists},
    /* 39 */ {"ASSIGN", SlotKind::Command, kAssign},
    /* 40 */ {"LOAD_DATA", SlotKind::Command, kLoadData},
    /* 41 */ {"REPEAT_BEGIN", SlotKind::Command, kRepeatBegin},
    /* 42 */ {"REPEAT_BREAK", SlotKind::Command, kRepeatBreak},
    /* 43 */ {"REPEAT_CONTINUE", SlotKind::Command, kRepeatContinue},
    /* 44 */ {"REPEAT_END", SlotKind::Command, {}},
    /* 45 */ {"", SlotKind::Unused, {}},
    /* 46 */ {"MATH", SlotKind::Command, kMath},
    /* 47 */ {"MENU_SET", SlotKind::Command, kMenuSet},
    /* 48 */ {"MENU_POPUP", SlotKind::Command, kMenuPopup},
    /* 49 */ {"MENU_DELETE", SlotKind::Command, kMenuDelete},
    /* 50 */ {"MENU_GET", SlotKind::Command, kMenuGet},
    /* 51 */ {"MIDI_PLAY", SlotKind::Command, kMidiPlay},
    /* 52 */ {"", SlotKind::ArgumentOnly, {}},
    /* 53 */ {"", SlotKind::ArgumentOnly, {}},
    /* 54 */ {"CURSOR", SlotKind::Command, kCursor},
    /* 55 */ {"MOVIE_PLAY", SlotKind::Command, kMoviePlay},
    /* 56 */ {"MOVIE_CLOSE", SlotKind::Command, {}},
    /* 57 */ {"MOVIE_GET", SlotKind::Command, kMovieGet},
    /* 58 */ {"", SlotKind::ArgumentOnly, {}},
    /* 59 */ {"", SlotKind::Empty, {}},
    /* 60 */ {"REG_READ", SlotKind::Command, kRegRead},
    /* 61 */ {"RETURN", SlotKind::Command, kReturn},
    /* 62 */ {"", SlotKind::Empty, {}},
    /* 63 */ {"MESSAGE_END", SlotKind::Command, kMessageEnd},
    /* 64 */ {"", SlotKind::Empty, {}},
    /* 65 */ {"", SlotKind::Empty, {}},
    /* 66 */ {"", SlotKind::Empty, {}},
    /* 67 */ {"", SlotKind::Unused, {}},
    /* 68 */ {"SAVE_DATA", SlotKind::Command, kSaveData},
    /* 69 */ {"SAVE_PENDING_CLEAR", SlotKind::Command, {}},
    /* 70 */ {"", SlotKind::ArgumentOnly, {}},
    /* 71 */ {"SOUND_SET", SlotKind::Command, kSoundSet},
    /* 72 */ {"SOUND_DELETE", SlotKind::Command, kSoundDelete},
    /* 73 */ {"SOUND_GET", SlotKind::Command, kSoundGet},
    /* 74 */ {"DECLARE_TEXT", SlotKind::Command, kDeclareText},
    /* 75 */ {"TIMER_CONTROL", SlotKind::Command, kTimerControl},
    /* 76 */ {"TASK_SET", SlotKind::Command, kTaskSet},
    /* 77 */ {"TASK_END", SlotKind::Command, kTaskEnd},
    /* 78 */ {"TASK_GET", SlotKind::Command, kTaskGet},
    /* 79 */ {"MESSAGE_SET", SlotKind::Command, kMessageSet},
    /* 80 */ {"MESSAGE_GET", SlotKind::Command, kMessageGet},
    /* 81 */ {"TRAY_ICON", SlotKind::Command, kTrayIcon},
    /* 82 */ {"", SlotKind::ArgumentOnly, {}},
    /* 83 */ {"VARIABLE_CONVERT", SlotKind::Command, kVariableConvert},
    /* 84 */ {"VARIABLE_INFO", SlotKind::Command, kVariableInfo},
    /* 85 */ {"MESSAGE_PRINT", SlotKind::Command, kMessagePrint},
    /* 86 */ {"WAIT", SlotKind::Command, kWait},
    /* 87 */ {"WINDOW_SET", SlotKind::Command, kWindowSet},
    /* 88 */ {"WINDOW_HIDE", SlotKind::Command, kWindowHide},
    /* 89 */ {"WINDOW_GET", SlotKind::Command, kWindowGet},
    /* 90 */ {"MESSAGE_APPEND", SlotKind::Command, kMessageAppend},
    /* 91 */ {"IMAGE_SET_SHOW", SlotKind::Command, kImageSetShow},
    /* 92 */ {"IMAGE_SET_FREE", SlotKind::Command, {}},
    /* 93 */ {"IMAGE_SET_GET", SlotKind::Command, kImageSetGet},
    /* 94 */ {"SYSTEM", SlotKind::Command, kSystem},
    /* 95 */ {"", SlotKind::Unused, {}},
    /* 96 */ {"", SlotKind::Unused, {}},
    /* 97 */ {"", SlotKind::Unused, {}},
    /* 98 */ {"", SlotKind::Unused, {}},
    /* 99 */ {"", SlotKind::Unused, {}},
};

#undef ARG
#undef SUM
#undef ELEMENT
#undef GAP
#undef OPT

constexpr CommandSpec kUnusedSlot{};

}  // namespace

std::span<const CommandSpec> command_specs() { return kCommands; }

const CommandSpec& command_spec(int number) {
  return number >= 0 && number < kCommandCount ? kCommands[number] : kUnusedSlot;
}

int find_command(std::string_view name) {
  if (name.empty()) {
    return -1;
  }
  for (int i = 0; i < kCommandCount; i++) {
    if (kCommands[i].name == name) {
      return i;
    }
  }
  return -1;
}

int find_argument(const CommandSpec& command, std::string_view name) {
  for (size_t i = 0; i < command.arguments.size(); i++) {
    const ArgumentSpec& argument = command.arguments[i];
    if (!argument.reserved && argument.name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace mv::catalog
