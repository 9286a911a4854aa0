/*
 * Builds the table that leads from a command number to its name and handler. A first loop gives
 * every slot its number, its catalog name and a null handler; the assignments after it put the
 * handlers in by number. They are grouped roughly by subject and not by number, and their order
 * among themselves has no effect as long as each number appears once. The result is returned by
 * value, and make_engine_states stores it in the script state.
 */
#include "shell/command_table.h"

#include "catalog/command_catalog.h"
#include "graphics/display_commands.h"
#include "graphics/graphic_effect.h"
#include "graphics/image_set.h"
#include "graphics/message_window.h"
#include "graphics/text_style.h"
#include "save/save_commands.h"
#include "script/flow_commands.h"
#include "script/task_commands.h"
#include "script/variable_commands.h"
#include "shell/timer_commands.h"
#include "sound/flash_commands.h"
#include "sound/movie_commands.h"
#include "sound/sound_commands.h"
#include "system/system_commands.h"
#include "ui/cursor.h"
#include "ui/dialog_commands.h"
#include "ui/menu_commands.h"
#include "ui/menu_tray.h"
#include "ui/window_commands.h"

namespace mv {

// To add a command, give its number a handler below and keep the number in step with the catalog,
// since the name comes from there by the same index. Nothing here checks that a handler fits its
// name. Rows 24 to 27, 45 and 67 are given no handler and stay null, so code that calls through
// the table has to expect that.
CommandTable make_command_table() {
  CommandTable table{};
  // Has to run before the handlers are set, because it replaces whole rows and would put null
  // back. The row number is narrowed to 8 bits, so the slots must stay within 0 to 255: slot 256
  // would be numbered 0.
  for (int i = 0; i < kCommandSlots; i++) {
    // Catalog names are literals, so their views end with a terminator.
    table[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), catalog::command_spec(i).name.data(),
                                     nullptr};
  }
  // Seven rows share this handler and the next six share another; a row needing behaviour of its
  // own has to leave its list, or a later assignment must override it.
  for (int n : {0, 14, 52, 53, 58, 70, 82}) {
    table[static_cast<size_t>(n)].handler = command_argument_only;
  }
  for (int n : {37, 59, 62, 64, 65, 66}) {
    table[static_cast<size_t>(n)].handler = command_empty;
  }
  table[1].handler = command_graphic_set;
  table[2].handler = command_graphic_effect;
  table[5].handler = command_clipboard_set;
  table[6].handler = command_clipboard_get;
  table[7].handler = command_csv_read;
  table[8].handler = command_csv_count;
  table[9].handler = command_watch_add;
  table[10].handler = command_message_box;
  // Numbers run out of order from here on, so search for the index before adding a row: a second
  // assignment to the same one would silently replace the first.
  table[91].handler = command_image_set_show;
  table[92].handler = command_image_set_free;
  table[93].handler = command_image_set_get;
  table[3].handler = command_graphic_delete;
  table[4].handler = command_graphic_get;
  table[11].handler = command_loop_test;
  table[12].handler = command_end;
  table[13].handler = command_option_set;
  table[15].handler = command_file;
  table[16].handler = command_file_query;
  table[17].handler = command_flash_open;
  table[18].handler = command_flash_close;
  table[19].handler = command_flash_get;
  table[47].handler = command_menu_set;
  table[48].handler = command_menu_popup;
  table[49].handler = command_menu_delete;
  table[50].handler = command_menu_get;
  table[60].handler = command_reg_read;
  table[81].handler = command_tray_icon;
  // 94 is the highest row set by hand; kCommandSlots has to be at least 95 for the loop above to
  // number and name it.
  table[94].handler = command_system;
  table[23].handler = command_frame_rate;
  table[28].handler = command_goto;
  table[29].handler = command_call;
  table[30].handler = command_loop_begin;
  table[31].handler = command_loop_exit;
  table[32].handler = command_loop_break;
  table[33].handler = command_loop_continue;
  table[34].handler = command_loop_end;
  table[35].handler = command_input_options;
  table[38].handler = command_label_exists;
  table[41].handler = command_repeat_begin;
  table[42].handler = command_repeat_break;
  table[43].handler = command_repeat_continue;
  table[44].handler = command_repeat_end;
  table[46].handler = command_math;
  table[51].handler = command_midi_play;
  table[54].handler = command_cursor;
  table[55].handler = command_movie_play;
  table[56].handler = command_movie_close;
  table[57].handler = command_movie_get;
  table[61].handler = command_return;
  table[71].handler = command_sound_set;
  table[72].handler = command_sound_delete;
  table[73].handler = command_sound_get;
  table[75].handler = command_timer_control;
  table[76].handler = command_task_set;
  table[77].handler = command_task_end;
  table[78].handler = command_task_get;
  table[63].handler = command_message_end;
  table[79].handler = command_message_set;
  table[80].handler = command_message_get;
  table[21].handler = command_text_style_set;
  table[22].handler = command_text_style_get;
  table[85].handler = command_message_print;
  table[86].handler = command_wait;
  table[90].handler = command_message_append;
  table[20].handler = command_declare_real;
  table[36].handler = command_declare_number;
  table[39].handler = command_assign;
  table[74].handler = command_declare_text;
  table[83].handler = command_variable_convert;
  table[84].handler = command_variable_info;
  table[40].handler = command_load_data;
  table[68].handler = command_save_data;
  table[69].handler = command_save_pending_clear;
  table[87].handler = command_window_set;
  table[88].handler = command_window_hide;
  table[89].handler = command_window_get;
  return table;
}

}  // namespace mv
