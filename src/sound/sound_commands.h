// The sound commands: SOUND_SET (71), SOUND_DELETE (72), SOUND_GET (73) and MIDI_PLAY (51).
#pragma once

#include <cstdint>

namespace mv {

struct Engine;

int8_t command_sound_set(Engine& engine);
int8_t command_sound_delete(Engine& engine);
int8_t command_sound_get(Engine& engine);
int8_t command_midi_play(Engine& engine);

}  // namespace mv
