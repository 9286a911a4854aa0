/*
 * Writes a main script, then chapters of scenes, each file built in memory and saved whole. The
 * main script holds the start, the shared subroutines and the end; each scene ends with a jump to
 * the next scene, the next chapter or the end. A line count runs through everything, and each
 * chapter's length is set from what is still to be written. Scene numbers run on across chapters,
 * because labels, pictures, sounds and message texts are all derived from them.
 */
#include "script_writer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "dialogue.h"

namespace mv::fullgame {

namespace {

constexpr int kLinesPerScene = 40;
constexpr int kLinesPerChapter = 10000;

// Pads with zeros to at least `digits`: scene 7 becomes scene_00007, and a longer number just
// grows wider. The result is cut at 31 characters.
std::string numbered(const char* prefix, int n, int digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%0*d", prefix, digits, n);
  return buffer;
}

std::string scene_label(int scene) { return numbered("scene_", scene, 5); }
std::string chapter_label(int chapter) { return numbered("chapter_", chapter, 2); }
std::string chapter_file(int chapter) { return numbered("chapter", chapter, 2) + ".mvs"; }

// A text of the script language: the names hold backslashes, written doubled.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Appends lines and counts them.
struct Script {
  std::string text;
  long lines = 0;
  // The text passed in must hold no line break of its own, or the count falls behind the text.
  void line(const std::string& s) {
    text += s;
    text += '\n';
    lines++;
  }
};

std::string main_header(int chapters) {
  std::string s =
      "// A synthetic game of commercial size, written by make_full_game.\n"
      "config {\n"
      "  width = 1280\n"
      "  height = 720\n"
      "  caption = \"MORVEL 長編ゲーム\"\n"
      "}\n"
      "\n"
      "int choice\n"
      "int picked\n"
      "int frames\n"
      "\n";
  // The chapters are included by name, so this range must match the files write_scripts saves.
  for (int c = 1; c <= chapters; c++) {
    s += "include " + quoted(chapter_file(c)) + "\n";
  }
  return s;
}

// The start, the message window, the subroutines the chapters call, the end.
void write_main(Script& out, int chapters) {
  std::string text = main_header(chapters);
  // write_scene calls show_chara and choose and jumps to game_end, so these labels and the order
  // of their arguments must agree with it.
  text +=
      "\n"
      "*SYSTEM_START\n"
      "GRAPHIC_SET path=\"box\", file=\"\", width=1200, height=180, x=40, y=520, order=4, "
      "visible=1, alpha=160\n"
      "GRAPHIC_SET path=\"text\", file=\"\", width=1140, height=156, x=70, y=532, order=5, "
      "visible=1\n"
      "GRAPHIC_EFFECT path=\"text\", fill_alpha=1, value=0\n"
      "// Ctrl held skips; 1 and 2 answer a choice.\n"
      "MESSAGE_SET path=\"text\", advance1=1, advance2=13, skip1=17, delay=30, end_click=1, "
      "end_page=1\n"
      "TEXT_STYLE_SET size=28, line=36, top_colour=0xFFFFFF, bottom_colour=0xC0D0FF\n"
      "MESSAGE_SET page=1\n"
      "TASK_SET name=\"frames\", label=\"count_frames\"\n"
      "goto " + chapter_label(1) + "\n"
      "\n"
      "// Counts the frames, for the end to write into debuglog.txt.\n"
      "*count_frames\n"
      "while {\n"
      "  frames += 1\n"
      "  WAIT frames=1\n"
      "}\n"
      "\n"
      "// A character's picture at an x position.\n"
      "*show_chara\n"
      "GRAPHIC_SET path=\"chara\", file=arg_text[1], x=arg_int[2], y=0, order=1, visible=1\n"
      "return\n"
      "\n"
      "// Shows two answers and waits for key 1 or 2; returns the one pressed.\n"
      "*choose\n"
      "MESSAGE_SET end_click=0, end_page=0\n"
      "どうしよう？\n"
      "１．{arg_text[1]}\n"
      "２．{arg_text[2]}\n"
      "\n"
      "picked = 0\n"
      "while picked == 0 {\n"
      "  WAIT frames=1\n"
      "  if key[49] > 0 {\n"
      "    picked = 1\n"
      "  } elif key[50] > 0 {\n"
      "    picked = 2\n"
      "  }\n"
      "}\n"
      "MESSAGE_SET reset=1, end_click=1, end_page=1\n"
      "return picked\n"
      "\n"
      "*game_end\n"
      "SYSTEM function=51, s1=\"frames \" + str(frames)\n"
      "END\n";
  size_t start = 0;
  // Splits the text so that each line is counted. A last piece without a line break would be
  // dropped, so the text must end with one.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    out.line(text.substr(start, end - start));
  }
}

// Numbers the scenes draw on, so that every picture and sound is used over the game.
struct Plan {
  GameSize size;
  int scenes = 0;           // the estimate the intervals are set from
  // Both intervals must be at least 1, as write_scene takes remainders by them.
  int choice_every = 1;     // scenes between choices
  int music_every = 1;      // scenes between changes of music
};

// Writes 2 to 4 lines, the last one blank. Message 8 (8 % 3 = 2, even) is two lines of narration;
// message 3 is a speaker and two spoken lines; message 4 is a speaker and one spoken line ending
// in [c].
void write_message(Script& out, uint32_t n) {
  if (n % 3 == 2) {
    out.line(narration_line(n));
    if (n % 2 == 0) out.line(narration_line(n + 1));
  } else {
    out.line("【" + speaker_name(n) + "】");
    out.line(spoken_line(n) + (n % 4 == 0 ? "[c]" : ""));
    if (n % 2 == 1) out.line(spoken_line(n + 5));
  }
  out.line("");
}

// The other side of a choice: a few lines, then back to the story.
void write_branch(Script& out, int scene, const std::string& next) {
  // The label must match the goto written in write_scene.
  out.line("*" + scene_label(scene) + "_b");
  write_message(out, static_cast<uint32_t>(scene) * 31);
  out.line("goto " + next);
}

void write_scene(Script& out, const Plan& plan, int scene, const std::string& next) {
  const GameSize& size = plan.size;
  const long start = out.lines;
  out.line("*" + scene_label(scene));
  // Scene 0 passes this test, so the game opens with music. At full scale music_every is 100, and
  // scene 200 plays 200 / 100 % 50 + 1 = 3, bgm03.
  if (scene % plan.music_every == 0) {
    out.line("SOUND_SET path=\"bgm\", file=" +
             quoted(music_name(scene / plan.music_every % size.music + 1)) +
             ", level=160, play=1");
  }
  // The remainder plus 1 stays within 1 to the count, the numbers the picture files carry.
  out.line("GRAPHIC_SET path=\"bg\", file=" + quoted(background_name(scene % size.backgrounds + 1)) +
           ", order=0, visible=1");
  out.line("SOUND_SET path=\"se\", file=" + quoted(effect_name(scene % size.effects + 1)) +
           ", plays=1, play=1");
  // A scene uses fewer than 13 messages, so neighbouring scenes share no message number.
  uint32_t message = static_cast<uint32_t>(scene) * 13;
  // The length is a target, not a limit: at 35 lines one more round can add a call and four lines,
  // and the ending comes after that.
  for (int k = 0; out.lines - start < kLinesPerScene - 4; k++) {
    if (k % 3 == 0) {
      // The figure changes every third message. Its x offset runs from -320 to 320 in steps of
      // 160: character 3 gets 160 and character 5 gets -320.
      const int chara = (scene * 2 + k / 3) % size.characters + 1;
      out.line("call show_chara(" + quoted(character_name(chara)) + ", " +
               std::to_string((chara % 5 - 2) * 160) + ")");
    }
    write_message(out, message++);
  }
  // The last scene of each interval offers a choice, except the one that ends the game.
  const bool choice = scene % plan.choice_every == plan.choice_every - 1 && next != "game_end";
  if (choice) {
    out.line("call choose(" + quoted(choice_text(static_cast<uint32_t>(scene) * 2)) + ", " +
             quoted(choice_text(static_cast<uint32_t>(scene) * 2 + 1)) + ") -> choice");
    out.line("if choice == 2 {");
    out.line("  goto " + scene_label(scene) + "_b");
    out.line("}");
  }
  // Answer 1 falls through to this jump. It also keeps the story from running into the branch
  // written below it.
  out.line("goto " + next);
  out.line("");
  if (choice) {
    write_branch(out, scene, next);
    out.line("");
  }
}

bool save(const std::filesystem::path& path, const std::string& text, std::string& error) {
  // Binary mode keeps the line breaks as written on every platform.
  std::ofstream file(path, std::ios::binary);
  file << text;
  // Closing flushes the last bytes, so testing the stream afterwards also catches a failure there.
  file.close();
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

std::string background_name(int n) { return numbered("bg\\bg", n, 4); }
std::string character_name(int n) { return numbered("ch\\ch", n, 4); }
std::string music_name(int n) { return numbered("sound\\bgm", n, 2); }
std::string effect_name(int n) { return numbered("sound\\se", n, 3); }

long write_scripts(const std::filesystem::path& folder, const GameSize& size, std::string& error) {
  // Rounds up: 200,000 lines make 20 chapters, while 200 lines would make 1 and are raised to 2.
  const int chapters = std::max(2, (size.lines + kLinesPerChapter - 1) / kLinesPerChapter);
  Script main;
  write_main(main, chapters);
  if (!save(folder / "main.mvs", main.text, error)) return -1;

  Plan plan{size};
  plan.scenes = std::max(chapters, size.lines / kLinesPerScene);
  plan.choice_every = std::clamp(plan.scenes / 5, 1, 100);
  plan.music_every = std::max(1, plan.scenes / size.music);

  long total = main.lines;
  int scene = 0;
  for (int c = 1; c <= chapters; c++) {
    // Shares the remaining lines among the remaining chapters, so an overrun in one is made up by
    // the later ones. With 6,000 lines left for 3 chapters, each gets 2,000.
    const long budget = (size.lines - total) / (chapters - c + 1);
    Script chapter;
    chapter.line("// Chapter " + std::to_string(c) + " of the synthetic game.");
    chapter.line("*" + chapter_label(c));
    for (bool last = false; !last;) {
      // Settled before the scene is written, because its closing jump depends on it. Even a budget
      // of 0 or less gives a chapter one scene.
      last = chapter.lines + kLinesPerScene >= budget;
      const std::string next =
          !last ? scene_label(scene + 1) : c < chapters ? chapter_label(c + 1) : "game_end";
      write_scene(chapter, plan, scene++, next);
    }
    if (!save(folder / chapter_file(c), chapter.text, error)) return -1;
    total += chapter.lines;
  }
  return total;
}

}  // namespace mv::fullgame
