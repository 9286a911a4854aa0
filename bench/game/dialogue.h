// Japanese dialogue for the synthetic game: speakers, spoken lines and narration, varied by
// number so that no two neighbouring messages are alike.
#pragma once

#include <cstdint>
#include <string>

namespace mv::fullgame {

// A speaker's name (UTF-8).
std::string speaker_name(uint32_t n);
// One line of speech in 「」 or of narration, at most about 30 full-width characters.
std::string spoken_line(uint32_t n);
std::string narration_line(uint32_t n);
// The two sides of a choice.
std::string choice_text(uint32_t n);

}  // namespace mv::fullgame
