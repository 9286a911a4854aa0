// Finding display nodes by script path without reporting what is missing: commands that treat a
// missing object as "nothing to do".
#include <string>

#include "common/sjis.h"
#include "graphics/display_commands.h"
#include "graphics/display_object.h"
#include "core/engine.h"

namespace mv {

int find_display_node(Engine& engine, std::string_view name, Node*& node, std::string& path) {
  node = nullptr;
  ObjectTree& tree = engine.trees.display;
  const int is_layer = normalise_path(engine, name, tree.current_group, false, path);
  if (is_layer < 0) {
    return -1;
  }
  Node* at = tree.root;
  std::string_view p = path;
  size_t start = 0;
  for (size_t i = 0; i < p.size() && at != nullptr;) {
    const size_t n = sjis_char_size(p, i);
    if (n == 1 && p[i] == '/') {
      at = find_named_child(engine, at, p.substr(start, i - start), -1);
      start = i + 1;
    }
    i += n;
  }
  if (at != nullptr) {
    node = find_named_child(engine, at, p.substr(start), is_layer == 1 ? kNodeGroup : kNodeObject);
  }
  return 0;
}

std::string cut_display_name(std::string_view text) {
  return std::string(sjis_prefix(text, kDisplayNameLimit));
}

}  // namespace mv
