// The per-frame Direct3D pass: device-loss recovery, every texture object of the first window
// drawn onto the 800 x 600 target, and the read-back for the capture layer; and bake, which
// turns one texture object's rendering into its own pixels.
#pragma once

namespace mv {

struct Engine;
struct Node;
struct DisplayObject;

// Draws all tiles of one object with its rule (rule_softness of 1 or more) or overlay texture,
// alpha on or off, in a blend mode. 0 (also when it has no textures), or -1 after the failing
// call's log line.
int draw_texture_object(Engine& engine, const DisplayObject& object, const DisplayObject* rule,
                        const DisplayObject* overlay, bool alpha_on, int blend_mode);

// Only while a capture layer is set: its captured picture becomes the layer's background
// (GraphicsState::captured), and the layer is marked to be composed again over it. Run by
// compose_window for the first window when the scene changed.
void direct3d_pass(Engine& engine);

// GRAPHIC_SET's bake: the object's pixels become an 800 x 600 picture of its rendering alone.
// 0, or -1 after a report.
int bake(Engine& engine, Node* node);

}  // namespace mv
