/*
 * Plays one movie into the main window's picture, in step with the platform clock. Starting opens
 * a player for the stored file; the frame step then advances it, copies a new frame into the
 * picture, presents it, and drops the player at the end. All of this shares one movie record,
 * whose playing flag gates the frame step and tells others that the movie covers the window.
 */
#include "sound/movie_playback.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/engine.h"
#include "core/errors.h"
#include "core/logs.h"
#include "graphics/display_object.h"
#include "graphics/graphics_state.h"
#include "sound/movie_arguments.h"
#include "sound/movie_state.h"

namespace mv {

namespace {

constexpr int32_t kErrEmptyName = 101510;
constexpr int32_t kErrGraph = 101520;

DisplayObject* main_picture(Engine& engine) {
  return display_object(engine.graphics->windows[0].root);
}

// The frame into the picture at the movie's rectangle, clipped to the picture.
void draw_frame(const platform::MovieChunk& frame, const MovieState& m, DisplayObject& picture) {
  const auto fw = static_cast<int64_t>(m.place.width);
  const auto fh = static_cast<int64_t>(m.place.height);
  // The frame must have exactly the stored rectangle's size. A script can change the width or
  // height while the player runs, and frames of the old size are then skipped, since the row
  // arithmetic below would pick the wrong pixels.
  if (frame.pixels.size() != static_cast<size_t>(fw * fh * 4)) {
    return;
  }
  const int64_t x0 = std::max<int64_t>(m.place.left, 0);
  const int64_t y0 = std::max<int64_t>(m.place.top, 0);
  const int64_t x1 = std::min<int64_t>(m.place.left + fw, picture.width);
  const int64_t y1 = std::min<int64_t>(m.place.top + fh, picture.height);
  if (x0 >= x1 || y0 >= y1 ||
      picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height * 4) {
    return;
  }
  for (int64_t y = y0; y < y1; y++) {
    // With a left of -10 and a width of 100 in a wide enough picture, x0 is 0 and x1 is 90, so
    // each row starts 10 pixels into the frame.
    const uint8_t* from = frame.pixels.data() + ((y - m.place.top) * fw + (x0 - m.place.left)) * 4;
    uint8_t* to = picture.pixels.data() + (y * picture.width + x0) * 4;
    std::memcpy(to, from, static_cast<size_t>(x1 - x0) * 4);
  }
}

int show_picture(Engine& engine) {
  GraphicsState& g = *engine.graphics;
  const DisplayObject* picture = main_picture(engine);
  if (picture == nullptr || picture->pixels.empty()) {
    return 0;
  }
  g.windows[0].drawn = true;
  if (g.present_hook == nullptr) {
    return 0;
  }
  const platform::FrameView view{picture->pixels.data(), picture->width, picture->height,
                                 picture->width * 4};
  return g.present_hook(engine, 0, view);
}

// The movie's end, as the graph's completion event or the MCI notification reports it.
void movie_finished(Engine& engine) {
  MovieState& m = *engine.movie;
  m.player.reset();
  m.playing = false;
  // Drawing resumes over the whole picture, movie pixels included.
  if (DisplayObject* picture = main_picture(engine)) {
    invalidate_all(*picture);
    mark_self_dirty(engine.graphics->windows[0].root);
  }
}

}  // namespace

int32_t graph_attenuation(int64_t volume) {
  if (volume <= 0) {
    return -10000;
  }
  // Forty times the logarithm, in hundredths of a decibel: 256 gives 0, 128 gives -1204, and
  // louder values are clamped to 0.
  const double db = std::trunc(std::log10(static_cast<double>(volume) * 0.00390625) * 40 * 100);
  return static_cast<int32_t>(std::clamp(db, -10000.0, 0.0));
}

int64_t mci_volume(int64_t volume) { return volume * 1000 / 256; }

int32_t mci_attenuation(int64_t level) {
  if (level <= 0) {
    return -10000;
  }
  // Half the graph's slope: volume 128 becomes level 500, which gives -602 here.
  const double db = std::log10(static_cast<double>(level) / 1000.0) * 20 * 100;
  return static_cast<int32_t>(std::clamp(db, -10000.0, 0.0));
}

void apply_movie_volume(Engine& engine) {
  MovieState& m = *engine.movie;
  if (m.player) {
    m.player->set_volume(m.method == MovieMethod::Graph ? graph_attenuation(m.volume)
                                                        : mci_attenuation(mci_volume(m.volume)));
  }
}

int play_movie(Engine& engine) {
  MovieState& m = *engine.movie;
  const bool graph = m.method == MovieMethod::Graph;
  if (graph && m.place.file.empty()) {
    report_in_script(engine, kErrEmptyName, 0);
    return -1;
  }
  // The old player goes first, so a failed open leaves no movie playing.
  m.player.reset();
  m.mci_open = false;
  m.playing = false;
  const auto path = readable_movie_file(engine, m.place.file);
  std::string error = "the file cannot be read";
  platform::MovieOutput out;
  // Clamping before the narrowing cast keeps a huge size from wrapping, and stopping one past the
  // limit leaves it recognisable as too large.
  out.width = static_cast<int>(std::clamp<int64_t>(m.place.width, 0, platform::kMovieMaxShownSide + 1));
  out.height =
      static_cast<int>(std::clamp<int64_t>(m.place.height, 0, platform::kMovieMaxShownSide + 1));
  if (path) {
    m.player = platform::MoviePlayer::open(path->string(), out, engine.platform.audio.get(), error);
  }
  if (!m.player) {
    write_info_line(engine, "", "movie %s: %s", m.place.file.c_str(), error.c_str());
    if (graph) {
      report_in_script(engine, kErrGraph, 0);
      return -1;
    }
    return 0;  // the MCI device fails silently
  }
  m.mci_open = !graph;
  // Set before the start so that the sound begins at the stored volume.
  apply_movie_volume(engine);
  m.player->start(engine.platform.clock->now_ms());
  m.playing = true;
  return 0;
}

// File, rectangle and volume stay, so the movie can be played again from its start without being
// named.
void stop_movie(Engine& engine) {
  MovieState& m = *engine.movie;
  m.player.reset();
  m.playing = false;
}

void close_movie(Engine& engine) {
  MovieState& m = *engine.movie;
  m.player.reset();
  m.place.file.clear();
  m.playing = false;
  m.mci_open = false;
  // Back to the initial volume; the rectangle and the method are kept.
  m.volume = 256;
}

int update_movie(Engine& engine) {
  MovieState& m = *engine.movie;
  if (!m.playing || !m.player) {
    return 0;
  }
  int result = 0;
  if (m.player->advance(engine.platform.clock->now_ms())) {
    if (DisplayObject* picture = main_picture(engine)) {
      draw_frame(m.player->frame(), m, *picture);
      result = show_picture(engine);
    }
  }
  // Checked after drawing, so a frame delivered by the last advance is still shown before the
  // player is released.
  if (m.player->ended() && (m.method == MovieMethod::Graph || m.mci_open)) {
    movie_finished(engine);
  }
  return result;
}

bool movie_covers_window(const Engine& engine) { return engine.movie->playing; }

void release_movie(Engine& engine) { close_movie(engine); }

}  // namespace mv
