// The display-object commands: 1 GRAPHIC_SET creates and changes sprites and layers, 3
// GRAPHIC_DELETE removes them, 4 GRAPHIC_GET reads them back. Argument ids are those of the
// command catalog (graphic_set_arg, graphic_delete_arg, graphic_get_arg).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mv {

struct Engine;
struct Node;

inline constexpr int32_t kErrMissingSprite = 101230;
inline constexpr int32_t kErrNoOrderKey = 100240;
inline constexpr int32_t kErrShareMissing = 101250;
inline constexpr int32_t kErrLayerTakesNoPicture = 101280;
inline constexpr int32_t kErrCanvasNeedsBoth = 100243;
inline constexpr int32_t kErrCanvasNeedsPicture = 100244;
inline constexpr int32_t kErrPointNeedsBoth = 101295;

// Engine option 1 (OPTION_SET): GRAPHIC_SET on a missing sprite without a picture is an error.
inline constexpr int kOptionMissingSpriteIsError = 1;

int8_t command_graphic_set(Engine& engine);     // 1
int8_t command_graphic_delete(Engine& engine);  // 3
int8_t command_graphic_get(Engine& engine);     // 4

// The display node a script path names, of the kind its form gives (a trailing '/' names a
// layer), looked up without reporting a missing node or container. `path` gets the normalised
// path. Returns 0 (node set, or null when missing) or -1 after reporting a malformed path.
int find_display_node(Engine& engine, std::string_view name, Node*& node, std::string& path);

// A rule or overlay path as a record keeps it: at most 260 bytes, never half a character.
std::string cut_display_name(std::string_view text);

}  // namespace mv
