// Helper of the desktop tests: paints the message box a game shows with MESSAGE_BOX CAPTION TEXT
// (an OK box) the way the SDL backend does, with the installed fonts, and writes it as a PNG
// for a screenshot to be searched for.
//
//   dialog_picture OUT.png CAPTION TEXT     CAPTION and TEXT in UTF-8
#include <cstdio>
#include <memory>
#include <string>

#include "platform/dialog_layout.h"
#include "platform/dialog_paint.h"
#include "platform/fonts/font_system.h"
#include "platform/headless/frame_png.h"
#include "platform/text_encoding.h"

int main(int argc, char** argv) {
  using namespace mv::platform;
  if (argc != 4) {
    std::fprintf(stderr, "usage: dialog_picture OUT.png CAPTION TEXT\n");
    return 2;
  }
  std::string error;
  std::unique_ptr<fonts::FontSystem> fonts = fonts::make_font_system({}, error);
  const int32_t face = fonts ? dialog_face(*fonts) : -1;
  if (face < 0) {
    std::fprintf(stderr, "dialog_picture: no font to draw with (%s)\n", error.c_str());
    return 2;
  }
  MessageBoxRequest request;
  utf8_to_sjis(argv[2], request.caption);
  utf8_to_sjis(argv[3], request.text);
  const DialogSpec spec = message_box_spec(request);
  DialogGlyphs glyphs(*fonts, face, kDialogFontHeight);
  const DialogLayout layout = lay_out_dialog(spec, glyphs.height(), glyphs.line_cell());
  DialogPicture picture;
  paint_dialog(spec, layout, start_dialog(spec), glyphs, picture);
  const FrameView view{picture.bgra.data(), picture.width, picture.height, picture.width * 4};
  if (!write_frame_png(argv[1], view, error)) {
    std::fprintf(stderr, "dialog_picture: %s\n", error.c_str());
    return 2;
  }
  return 0;
}
