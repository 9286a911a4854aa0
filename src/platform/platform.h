// The platform layer the engine calls: one interface per area, owned here, chosen at start.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/dialogs.h"

namespace mv::platform {

struct Platform {
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Dialogs> dialogs;
};

}  // namespace mv::platform
