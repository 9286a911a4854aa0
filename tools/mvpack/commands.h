// The mvpack commands and the helpers they share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mvpack {

using Args = std::vector<std::string_view>;

int create(const Args& args);
int list(const Args& args);
int extract(const Args& args);
int append(const Args& args);

// Prints "mvpack: message" on stderr and returns the failure status, 1.
int fail(const std::string& message);
// The same for a command line that cannot be used; returns 2, as mvcc and morvel do.
int usage_error(const std::string& message);
void warn(const std::string& message);

// The permissions a new file gets here (0666 less the umask).
unsigned new_file_mode();

// A Shift-JIS name as UTF-8, or nothing when it is no valid Shift-JIS.
bool utf8_name(const std::string& sjis, std::string& utf8);

}  // namespace mvpack
