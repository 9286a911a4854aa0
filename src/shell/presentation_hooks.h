// Connects the composed pictures of the four windows to the platform's windows.
#pragma once

namespace mv {

struct Engine;

void connect_presentation(Engine& engine);

}  // namespace mv
