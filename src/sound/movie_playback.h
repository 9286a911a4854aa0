// Movies played over the main window's picture: the two ways of playing (a graph, or the MCI
// device) as the movie commands drive them, the volume each is given, and the frame step that
// shows the movie and notices its end.
#pragma once

#include <cstdint>

namespace mv {

struct Engine;

// Volume 0..256 as the graph's attenuation in hundredths of a decibel (-10000..0).
int32_t graph_attenuation(int64_t volume);
// Volume 0..256 as the MCI device's level 0..1000, and that level as an attenuation.
int64_t mci_volume(int64_t volume);
int32_t mci_attenuation(int64_t level);

// Plays the named movie from its start with the stored rectangle and volume; 0, or -1 after
// reporting (the graph's failures; the MCI device fails silently).
int play_movie(Engine& engine);
// Stops the movie; the MCI device stays open.
void stop_movie(Engine& engine);
// Releases the player and the MCI device and forgets the movie.
void close_movie(Engine& engine);
// Gives the stored volume to the playing movie.
void apply_movie_volume(Engine& engine);

// Once a frame, after the command passes: brings the playing movie up to the clock, draws its
// frame into the main window's picture and shows it, and on its end clears the playing flag so
// that drawing resumes. 0, or -1 when the picture could not be shown.
int update_movie(Engine& engine);
// While true the frame tick neither composes nor presents: the movie owns the picture.
bool movie_covers_window(const Engine& engine);
// Shutdown: the player and the MCI device are released.
void release_movie(Engine& engine);

}  // namespace mv
