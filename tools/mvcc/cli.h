// The mvcc command line: options, compiling, writing the mvbin folder and the optional pack.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mv::mvcc {

// Exit statuses: 0 compiled, 1 the sources have errors or the output could not be written,
// 2 the command line is wrong.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mv::mvcc
