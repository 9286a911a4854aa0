// Start-up of text: the font list, the default font and the message step.
#pragma once

#include <cstdint>
#include <string_view>

namespace mv {

struct Engine;
struct TextState;

// Builds the font list (once), selects the default font and installs the command loop's message
// step and the message queue variables. Without any usable font text draws nothing; the information log says why.
void start_text(Engine& engine);

// The font index a face name selects: the face of exactly that name, else the installed face
// standing in for a well-known Windows face name; -1 when there is none.
int32_t find_font(const TextState& text, std::string_view name);

}  // namespace mv
