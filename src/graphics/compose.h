// The software composition walk: each frame, the dirty rectangles of a window's root layer are
// recomposed from the layer's children, nested layers first.
#pragma once

namespace mv {

struct Engine;
struct Node;

// Composes every child layer of the layer at `node` (each once), then the layer's dirty
// rectangles from its children. A nested layer is then blended into its
// parent as an opaque picture; a top-level one keeps its alpha. 0, or -1 after a report (a rule
// picture of another size, a bad rule path) or a refused job.
int compose_layer(Engine& engine, Node* node, bool nested);

// The frame's composition of window 0..3: nothing when the window has no root, its root is
// hidden or the window is not shown; otherwise, for the first window after the Direct3D pass
// when the Direct3D setting is on and the scene changed, the root layer, when anything in it
// changed. 0, or -1 when the composition failed.
int compose_window(Engine& engine, int window);

// A frame's composition, used by the frame tick and the tests: compose_window for the four
// windows in order, stopping at the first failure (-1).
int compose_windows(Engine& engine);

}  // namespace mv
