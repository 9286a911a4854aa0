// SOUND_SET, SOUND_DELETE and SOUND_GET: the script side of sound objects. Every change goes to
// the sound thread as a request; the commands wait only where the script depends on the outcome.
#include "sound/sound_commands.h"

#include <memory>
#include <string>

#include "catalog/command_catalog.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/errors.h"
#include "graphics/media_name.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "sound/sound_playback.h"
#include "sound/sound_thread.h"

namespace mv {

namespace {

using sound::Request;
using sound::SoundObject;
using sound::SoundPhase;

constexpr int32_t kErrNoMemory = 100010;
constexpr int32_t kErrNotASound = 100030;
constexpr int32_t kErrFileForGroup = 101292;
constexpr int64_t kNewNodeKey = 1;

// The node a script path names in the sound tree, or null; 1 in `group` for a group path.
int find_sound_node(Engine& engine, std::string_view name, Node*& node, std::string& path,
                    bool& group) {
  node = nullptr;
  ObjectTree& tree = engine.trees.sound;
  const int kind = normalise_path(engine, name, tree.current_group, false, path);
  // Only a path that cannot be normalised returns -1. A path that names nothing returns 0 with
  // `node` left null, and each command decides what that means.
  if (kind < 0) {
    return -1;
  }
  group = kind == 1;
  // Each '/' closes one component, which is looked up under the node reached so far. For "a/b/c"
  // the loop finds a and then b, and leaves c for the lookup after it. A missing component makes
  // `at` null, which ends the walk.
  Node* at = tree.root;
  size_t start = 0;
  for (size_t i = 0; i < path.size() && at != nullptr;) {
    // The index moves by whole Shift-JIS characters, so only a single-byte '/' is taken as a
    // separator.
    const size_t n = sjis_char_size(path, i);
    if (n == 1 && path[i] == '/') {
      at = find_named_child(engine, at, std::string_view(path).substr(start, i - start), -1);
      start = i + 1;
    }
    i += n;
  }
  // The last component is looked up by kind, so a group path cannot return an object, nor an
  // object path a group.
  if (at != nullptr) {
    node = find_named_child(engine, at, std::string_view(path).substr(start),
                            group ? kNodeGroup : kNodeObject);
  }
  return 0;
}

// Adds the node under the engine lock, because the sound thread walks the same tree. Returns null
// when the node or its record could not be made.
Node* create_sound_node(Engine& engine, const std::string& path, bool group) {
  EngineLockGuard lock(engine.lock);
  Node* node = create_node_at(engine, path, engine.trees.sound.root,
                              group ? kNodeGroup : kNodeObject, kNewNodeKey);
  if (node != nullptr) {
    // The nothrow form turns a failed allocation into a script error and a null result instead of
    // an exception.
    auto record = std::unique_ptr<sound::SoundRecord>(new (std::nothrow) sound::SoundRecord());
    if (!record) {
      report_in_script(engine, kErrNoMemory, 1);
      return nullptr;
    }
    node->record = std::move(record);
  }
  return node;
}

// Queues and returns at once. The ring is served in the order it was filled, so later requests for
// the same node take effect after this one.
void request(Engine& engine, Node* node, Request operation, int32_t value) {
  sound::queue_request(engine, node, operation, value);
}

// Waits on the value queue_request returned, so the wait is for this very request. The caller must
// not hold the engine lock here: the pass that serves the ring runs under it.
void request_and_wait(Engine& engine, Node* node, Request operation, int32_t value,
                      const char* name = nullptr) {
  sound::wait_until_served(engine, sound::queue_request(engine, node, operation, value, name));
}

// The sound thread changes the state during its pass, so it is copied under the lock.
SoundPhase state_of(Engine& engine, const SoundObject& o) {
  EngineLockGuard lock(engine.lock);
  return o.state;
}

// Step 2 of SOUND_SET: a new file on the object. 1 when the command goes on, 0 when it ends
// quietly (no such file), -1 after a report.
int load_new_file(Engine& engine, Node* node, SoundObject& o, const std::string& name) {
  // The old sound has to go first, since load_sound_data returns -1010 while the object still
  // holds file data. This comes before the new name is looked up, so a name that resolves to
  // nothing still ends the old sound.
  if (state_of(engine, o) != SoundPhase::Idle) {
    sound::queue_request(engine, node, Request::Unload, 0);
    sound::wait_until_idle(engine, o);
  }
  FileRecord record;
  std::string resolved;
  const int found = resolve_media_name(engine, name, kMediaSound, record, resolved);
  if (found < 0) {
    return -1;
  }
  if (found == 1) {
    return 0;
  }
  // A name the request's buffer cannot hold would load another file: refused with the type error.
  if ((record.type != 5 && record.type != 6) || resolved.size() >= sound::kRequestNameBytes) {
    report_in_script(engine, kErrNotASound, 1, {name});
    return -1;
  }
  {
    EngineLockGuard lock(engine.lock);
    // Set before the Load request is queued, so the sound thread finds the decoder kind in place
    // when it serves the load.
    o.decoder = record.type == 5 ? sound::DecoderKind::Wav : sound::DecoderKind::Ogg;
  }
  request_and_wait(engine, node, Request::Load, 0, resolved.c_str());
  return 1;
}

}  // namespace

// Applies the arguments in a fixed order, whatever order the script used: file, enabled,
// positions, plays, pan, frequency, level, play and finally pause. All requests pass through one
// ring in that order, so a single command can load, set up and start a sound.
int8_t command_sound_set(Engine& engine) {
  namespace id = sound_set_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  // Without sound the command succeeds and does nothing, but only after decoding, so argument
  // errors still fail it.
  if (!engine.sound->available) {
    return 0;
  }
  const DecodedArguments& args = engine.script->arguments;
  auto number = [&args](int i) { return static_cast<int32_t>(args.of(i).number); };
  Node* node = nullptr;
  std::string path;
  bool group = false;
  const std::string name = args.given(id::path) ? args.of(id::path).text : std::string();
  if (find_sound_node(engine, name, node, path, group) != 0) {
    return -1;
  }
  // Four cases for a path with no node yet: a group with a file is an error, a group without one
  // is created, an object with a file is created, and an object without one ends the command
  // quietly.
  if (node == nullptr) {
    if (group && args.given(id::file)) {
      report_in_script(engine, kErrFileForGroup, 1, {name});
      return -1;
    }
    if (!group && !args.given(id::file)) {
      return 0;
    }
    node = create_sound_node(engine, path, group);
    if (node == nullptr) {
      return -1;
    }
  }
  SoundObject* object = sound::sound_of(node);
  if (object == nullptr) {
    return 0;
  }
  SoundObject& o = *object;
  if (args.given(id::file)) {
    const int r = load_new_file(engine, node, o, args.of(id::file).text);
    if (r <= 0) {
      return static_cast<int8_t>(r);
    }
  }
  // The flag alone reaches no device buffer. The unchanged level is queued again behind it so that
  // the sound thread has a volume request to serve.
  if (args.given(id::enabled)) {
    int32_t level = 0;
    {
      EngineLockGuard lock(engine.lock);
      o.enabled = static_cast<uint8_t>(number(id::enabled));
      level = o.level;
    }
    request(engine, node, Request::SetLevelNow, level);
  }
  // Queues one request for each argument the script gave, in the order of the list.
  auto forward = [&](std::initializer_list<std::pair<int, Request>> pairs) {
    for (const auto& [arg, operation] : pairs) {
      if (args.given(arg)) {
        request(engine, node, operation, number(arg));
      }
    }
  };
  // Positions go ahead of Play, because start_playback seeks to start_position at the moment the
  // sound starts.
  forward({{id::start, Request::SetStartPosition},
           {id::loop, Request::SetLoopBack},
           {id::loop_end, Request::SetLoopEnd}});
  // plays_requested is written directly because track() compares the completed count with it and
  // start_playback copies it into loops_remaining.
  if (args.given(id::plays)) {
    {
      EngineLockGuard lock(engine.lock);
      o.plays_requested = number(id::plays);
    }
    request(engine, node, Request::SetLoops, number(id::plays));
  }
  forward({{id::pan, Request::SetPan},
           {id::frequency, Request::SetFrequency},
           {id::check, Request::Check}});
  // When `play` is in the same command, the level is queued as the value the fade ends at. Alone,
  // it is set at once.
  if (args.given(id::level)) {
    request(engine, node, args.given(id::play) ? Request::SetFadeTarget : Request::SetLevelNow,
            number(id::level));
  }
  if (args.given(id::play)) {
    const int32_t fade = args.given(id::fade) ? number(id::fade) : 0;
    // Only 1 starts the sound; any other value stops it. The start is waited for, while a stop is
    // just queued, since a fade-out runs on over later passes.
    if (number(id::play) == 1) {
      request_and_wait(engine, node, Request::Play, fade);
    } else {
      request(engine, node, Request::Stop, fade);
    }
  }
  if (args.given(id::pause)) {
    // Any value but 1 is sent as 0, so the request carries a plain on or off.
    request_and_wait(engine, node, Request::Pause, number(id::pause) == 1 ? 1 : 0);
  }
  return 0;
}

namespace {

// Removes a node with everything below it, children first. It must be called without the engine
// lock, because it waits for the sound thread.
void delete_sound_node(Engine& engine, Node* node) {
  if (sound::is_group(node)) {
    // Each recursive call unlinks and frees the child, so first_child moves on by itself. A saved
    // sibling pointer is not needed.
    while (Node* child = node->first_child) {
      delete_sound_node(engine, child);
    }
  }
  // Waiting for the unload itself, not only for idle: an idle node's request must be served
  // before the node is freed.
  request_and_wait(engine, node, Request::Unload, 0);
  if (SoundObject* o = sound::sound_of(node)) {
    sound::wait_until_idle(engine, *o);
  }
  // The lock is taken only now: held any earlier, it would keep the sound thread from serving the
  // unload waited for above.
  EngineLockGuard lock(engine.lock);
  unlink(node);
  free_node(engine.trees.store, node);
}

}  // namespace

// A path that names nothing is not an error. When the command returns 0 for an existing node, that
// node and its children are already freed.
int8_t command_sound_delete(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  Node* node = nullptr;
  std::string path;
  bool group = false;
  const std::string name =
      args.given(sound_delete_arg::path) ? args.of(sound_delete_arg::path).text : std::string();
  if (find_sound_node(engine, name, node, path, group) != 0) {
    return -1;
  }
  if (node != nullptr) {
    delete_sound_node(engine, node);
  }
  return 0;
}

namespace {

// Reads fields the sound thread changes, so the caller holds the engine lock.
int64_t selected_value(const SoundObject& o, int selector) {
  namespace id = sound_get_arg;
  switch (selector) {
    case id::loaded: return o.decoder != sound::DecoderKind::None ? 1 : 0;
    case id::enabled: return o.enabled;
    case id::playing: return sound::sounding(o) ? 1 : 0;
    case id::paused: return o.paused;
    case id::level: return o.level;
    case id::pan: return o.pan;
    case id::frequency: return o.frequency;
    case id::decoder: return static_cast<int64_t>(o.decoder);
    case id::start: return o.start_position;
    case id::loop: return o.loop_back_position;
    case id::loop_end: return o.loop_end;
    case id::plays: return o.plays_requested;
    case id::played: return o.plays_completed;
    // Bytes become milliseconds: at 176400 bytes per second, 88200 bytes played give 500. The rate
    // is 0 until a stream has been opened, hence the check.
    case id::position: return o.byte_rate == 0 ? 0 : o.bytes_played * 1000 / o.byte_rate;
    case id::length: return o.total_length;
    case id::channels: return o.format.channels;
    case id::bits: return o.format.bits_per_sample;
    case id::rate: return o.format.sample_rate;
    default: return o.byte_rate;  // byte_rate and data_rate
  }
}

}  // namespace

int8_t command_sound_get(Engine& engine) {
  namespace id = sound_get_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(id::result)) {
    return 0;
  }
  const VariableReference& target = args.of(id::result).reference;
  Node* node = nullptr;
  std::string path;
  bool group = false;
  const std::string name = args.given(id::path) ? args.of(id::path).text : std::string();
  if (find_sound_node(engine, name, node, path, group) != 0) {
    return -1;
  }
  // sound_of takes a null node, so a path without a node and a node without a sound record both
  // clear the result element.
  const SoundObject* o = sound::sound_of(node);
  if (o == nullptr) {
    return clear_element(engine, target.variable, target.element) < 0 ? -1 : 0;
  }
  // Copies the value under the lock and releases it before writing the script variable, which
  // keeps the sound thread's wait short.
  auto store = [&](int selector) {
    if (selector == id::file) {
      std::string file;
      {
        EngineLockGuard lock(engine.lock);
        file = o->file_name.data();
      }
      return store_text(engine, target.variable, target.element, file);
    }
    int64_t value = 0;
    {
      EngineLockGuard lock(engine.lock);
      value = selected_value(*o, selector);
    }
    return store_number(engine, target.variable, target.element, value);
  };
  // Among these selectors the first one given, by argument number, is stored and ends the command.
  // The rest are not looked at.
  for (int selector = id::loaded; selector <= id::frequency; ++selector) {
    if (args.given(selector)) {
      return store(selector) < 0 ? -1 : 0;
    }
  }
  const int in_turn[] = {id::decoder, id::file,   id::start,    id::loop,  id::loop_end,
                         id::plays,   id::played, id::position, id::length, id::channels,
                         id::bits,    id::rate,   id::byte_rate, id::data_rate};
  // Every store goes to the same variable and element, so when several are given, the one latest
  // in this list is written last.
  for (int selector : in_turn) {
    if (args.given(selector) && store(selector) < 0) {
      return -1;
    }
  }
  return 0;
}

}  // namespace mv
