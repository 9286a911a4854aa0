/*
 * Applies a script's tray icon settings and turns clicks on the icon into window actions.
 * command_tray_icon stores picture and tip in the menus' TrayState before it shows the icon, so a
 * call that gives only one of them keeps the other from earlier. It fills the tray's popup table
 * last. serve_tray_clicks never opens that menu itself: it leaves a request through request_menu.
 */
#include "ui/menu_tray.h"

#include <cstring>
#include <string>
#include <vector>

#include "catalog/command_catalog.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "graphics/display_commands.h"
#include "graphics/display_object.h"
#include "graphics/graphics_state.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "ui/cursor.h"
#include "ui/menu_attach.h"
#include "ui/menu_build.h"
#include "ui/menu_tree.h"
#include "ui/ui_state.h"

namespace mv {

namespace {

// レイヤサイズが 16x16 ではありません。
const char kNotSixteen[] =
    "\x83\x8C\x83" "C\x83\x84\x83T\x83" "C\x83Y\x82\xAA 16x16 \x82\xC5\x82\xCD\x82\xA0\x82"
    "\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B";

constexpr size_t kIconRowBytes = static_cast<size_t>(platform::kTrayIconSide) * 4;

// The object's 16 rows of 64 bytes; another size says so and leaves the program's icon.
std::vector<uint8_t> icon_pixels(Engine& engine, const DisplayObject& o) {
  // The buffer is measured as well as the sides, because the copy reads 64 * 16 = 1024 bytes
  // whatever the object says its size is.
  if (o.width == platform::kTrayIconSide && o.height == platform::kTrayIconSide &&
      o.pixels.size() >= kIconRowBytes * platform::kTrayIconSide) {
    return {o.pixels.begin(), o.pixels.begin() + kIconRowBytes * platform::kTrayIconSide};
  }
  if (engine.platform.dialogs) {
    show_cursor_now(engine);
    platform::MessageBoxRequest box;
    box.caption = engine.script->config.caption;
    box.text = kNotSixteen;
    box.icon = platform::BoxIcon::Warning;
    engine.platform.dialogs->message_box(box);
  }
  // The caller stores this empty result, so a picture of the wrong size also drops an icon set
  // earlier.
  return {};
}

}  // namespace

int8_t command_tray_icon(Engine& engine) {
  namespace id = tray_icon_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  TrayState& tray = engine.ui->menus.tray;
  if (args.given(id::icon)) {
    Node* icon_node = nullptr;
    std::string path;
    if (find_display_node(engine, argument_text(engine, id::icon), icon_node, path) != 0) {
      return -1;
    }
    const DisplayObject* icon_object = display_object(icon_node);
    // Finding no display object is not an error, but it ends the command here: tip, show and menu
    // of the same call are not looked at.
    if (icon_object == nullptr) {
      return 0;
    }
    tray.icon = icon_pixels(engine, *icon_object);
  }
  if (args.given(id::tip)) {
    // The cut falls between characters: 62 single-byte characters followed by a double-byte one
    // leave 62 bytes.
    tray.tip = std::string(sjis_prefix(argument_text(engine, id::tip), kTrayTipBytes));
  }
  if (argument_number(engine, id::show) == 1) {
    if (!engine.platform.tray && !tray.probed) {
      // Asked once: a desktop without a status-notifier watcher has no tray for this run.
      tray.probed = true;
      engine.platform.tray = platform::make_status_notifier_tray("morvel");
    }
    // Set even when the desktop has no tray, which is why remove_tray_icon tests the platform
    // pointer as well.
    tray.shown = true;
    if (engine.platform.tray) {
      engine.platform.tray->show({tray.icon, tray.tip});
    }
  } else {
    remove_tray_icon(engine);
  }
  if (!args.given(id::menu)) {
    return 0;
  }
  std::string menu;
  if (normalise_menu_path(engine, argument_text(engine, id::menu), menu) < 0) {
    return -1;
  }
  Node* group = find_menu_node(engine, menu, true);
  // A missing group leaves the tray table as it was.
  if (group == nullptr) {
    return 0;
  }
  build_popup_table(engine, kTrayTable, group);
  return 0;
}

void serve_tray_clicks(Engine& engine) {
  if (!engine.platform.tray || !engine.platform.windows) {
    return;
  }
  std::vector<platform::TrayClick> clicks;
  // Polled before the window test, so clicks that arrive while there is no main window are fetched
  // and not acted on.
  engine.platform.tray->poll(clicks);
  const WindowRecord& main = engine.ui->windows.records[0];
  if (main.window == platform::kNoWindow) {
    return;
  }
  for (platform::TrayClick click : clicks) {
    if (click == platform::TrayClick::DoubleClick) {
      engine.platform.windows->show(main.window, true);
      engine.platform.windows->restore(main.window);
    }
    // Every kind of click reaches this call; a double click has first shown and restored the
    // window, which may be hidden or minimised.
    engine.platform.windows->bring_to_front(main.window);
    if (click != platform::TrayClick::Context) {
      continue;
    }
    // The last mouse position in the record stands in when there is no input system to ask.
    platform::CursorPoint at{main.mouse_x, main.mouse_y};
    if (engine.platform.input) {
      at = engine.platform.input->cursor_position(main.window);
    }
    request_menu(engine, 2, at.x, at.y);
  }
}

void remove_tray_icon(Engine& engine) {
  TrayState& tray = engine.ui->menus.tray;
  if (tray.shown && engine.platform.tray) {
    engine.platform.tray->remove();
  }
  tray.shown = false;
}

}  // namespace mv
