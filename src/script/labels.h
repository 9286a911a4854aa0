// Labels: named command positions, found by the CRC-32 of the name through a first-index table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include "script/script_state.h"

namespace mv {

struct Engine;
struct LabelTable;

// The label file's bytes into engine.script->labels. 0, or -1 after reporting.
int parse_labels(Engine& engine, std::span<const uint8_t> bytes);

// Index of the label with exactly this name, or -1.
int32_t find_label(const LabelTable& labels, std::string_view name);

}  // namespace mv
