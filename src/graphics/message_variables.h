// The message window's queues as system variables.
#pragma once

namespace mv {

struct Engine;

// Start-up: system variables 66 (the text queue) and 67 (the control queue) read and write the
// message window.
void install_message_variables(Engine& engine);

}  // namespace mv
