/*
 * Turns a fault in a pack or an entry into two messages: a log line with the exact reason, then
 * the numbered error, which does not carry that reason.
 */
#include "files/pack_errors.h"

#include <string>

#include "core/logs.h"
#include "core/errors.h"

namespace mv {

void report_damaged_pack(Engine& engine, std::string_view path, const char* why) {
  // The copy supplies the terminating zero that %s needs and a string_view may lack.
  std::string p(path);
  write_info_line(engine, "", "[%s] damaged pack: %s", p.c_str(), why);
  report(engine, 104120, 1, {path});
}

void report_damaged_entry(Engine& engine, std::string_view path, std::string_view name,
                          const char* why) {
  std::string p(path);
  std::string n(name);
  write_info_line(engine, "", "[%s] damaged entry [%s]: %s", p.c_str(), n.c_str(), why);
  report(engine, 104100, 1, {path, name});
}

}  // namespace mv
