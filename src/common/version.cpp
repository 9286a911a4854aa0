#include "common/version.h"

namespace mv {

const char kVersion[] = MORVEL_VERSION;

}  // namespace mv
