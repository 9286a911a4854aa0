#include "compositor/blender.h"

namespace mv::compositor {

std::unique_ptr<Blender> make_blender(const FastRows& fast) {
  auto blender = std::make_unique<Blender>();
  build_blend_tables(blender->tables);
  blender->fast = fast;
  blender->rows = make_row_table(fast);
  return blender;
}

}  // namespace mv::compositor
