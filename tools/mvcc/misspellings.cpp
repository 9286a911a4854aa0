#include "misspellings.h"

#include <algorithm>
#include <vector>

#include "catalog/command_catalog.h"

namespace mv::mvcc {

size_t edit_distance(std::string_view a, std::string_view b) {
  // Optimal string alignment: two neighbours swapped ("retrun") count as one edit.
  const size_t w = b.size() + 1;
  std::vector<size_t> d((a.size() + 1) * w);
  auto at = [&](size_t i, size_t j) -> size_t& { return d[i * w + j]; };
  for (size_t i = 0; i <= a.size(); i++) at(i, 0) = i;
  for (size_t j = 0; j <= b.size(); j++) at(0, j) = j;
  for (size_t i = 1; i <= a.size(); i++) {
    for (size_t j = 1; j <= b.size(); j++) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(a.size(), b.size());
}

std::string_view nearest_name(std::string_view word, std::span<const std::string_view> names,
                              size_t limit) {
  std::string_view best;
  size_t best_distance = limit + 1;
  for (std::string_view name : names) {
    size_t d = edit_distance(word, name);
    if (d < best_distance) {
      best = name;
      best_distance = d;
    }
  }
  return best;
}

std::string_view nearest_command(std::string_view word, size_t limit) {
  std::string upper(word);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::vector<std::string_view> names;
  for (const catalog::CommandSpec& spec : catalog::command_specs()) {
    if (spec.slot == catalog::SlotKind::Command) names.push_back(spec.name);
  }
  return nearest_name(upper, names, limit);
}

}  // namespace mv::mvcc
