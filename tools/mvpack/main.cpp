// mvpack: packs a game folder into .mpf archives, lists and extracts them, and appends an archive
// to the engine executable.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/version.h"
#include "commands.h"
#include "files/appended_archive.h"
#include "files/pack_file.h"
#include "files/pack_format.h"
#include "output_file.h"
#include "platform/text_encoding.h"

namespace fs = std::filesystem;

namespace mvpack {

// Gives back exit status 1, so a command can print its reason and leave in one statement, as
// append does with "return fail(error)".
int fail(const std::string& message) {
  std::fprintf(stderr, "mvpack: %s\n", message.c_str());
  return 1;
}

// Differs from fail() only in the status: 2 tells a calling script that the command line was
// unusable, not that the work failed.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "mvpack: %s\n", message.c_str());
  return 2;
}

// Prints in the same form as fail() but returns nothing, since the run goes on after a warning.
void warn(const std::string& message) { std::fprintf(stderr, "mvpack: %s\n", message.c_str()); }

// The mask can be read only by setting it, so it is set to 0 and put back at once. It belongs to
// the whole process, so a file that another thread creates between the two calls would get no
// mask. With a mask of 022 the result is 0644.
unsigned new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

// Uses the platform layer's converter, not the pair of functions in mvpack's own text_encoding.h.
bool utf8_name(const std::string& sjis, std::string& utf8) {
  return mv::platform::sjis_to_utf8(sjis, utf8);
}

namespace {

// Written out by fputs and not as a format string, so a percent sign here would need no doubling.
// The defaults and limits are plain text: a change to an option has to be repeated here by hand.
constexpr char kUsage[] =
    "usage:\n"
    "  mvpack create OUT.mpf DIR [--store] [--level N] [--recovery] [--version N] [--threads N]\n"
    "                [--split [SIZE]]\n"
    "      Packs every file below DIR. Names are the paths relative to DIR, lower case, with '\\'\n"
    "      between folders. --store writes no zlib streams, --level sets the zlib level (1-9,\n"
    "      default 6; 0 stores), --recovery adds a record that repairs one damaged 1 KiB block\n"
    "      per file, --version sets the format version (default 234), --threads the number of\n"
    "      compressing threads (default: one per usable processor; the pack is the same for\n"
    "      any). Pictures, sounds, movies and archives that are compressed already (by name, or\n"
    "      when their first 64 KiB do not shrink) are stored without trying.\n"
    "      A pack holds at most 4 GiB; files that might not fit are refused before anything is\n"
    "      written. --split writes as many packs as they need instead, each at most SIZE bytes\n"
    "      (K, M or G for KiB, MiB or GiB; default 4294967295, just under 4 GiB): OUT.mpf,\n"
    "      OUT2.mpf, OUT3.mpf, ..., which the engine reads together; packs left by an earlier\n"
    "      split into more are removed. A file larger than SIZE is refused.\n"
    "      A symlinked file is packed under its own name; a link loop is skipped. Name the\n"
    "      pack update1.mpf ... update9.mpf to make an update pack.\n"
    "  mvpack list PACK\n"
    "      Prints the pack's version and entry count, then one line per entry under a header:\n"
    "      type (none, bmp, png, jpeg, gif, wav, ogg, psd), compression (stored or zlib), plain\n"
    "      size, stored size, offset and name.\n"
    "  mvpack extract PACK DIR\n"
    "      Writes every entry below DIR, repairing damaged ones where a record allows. Entries\n"
    "      the engine would not serve (a repeated or damaged name, an unknown type) are\n"
    "      skipped and the exit status is 1.\n"
    "  mvpack append ENGINE PACK OUT\n"
    "      Writes OUT: the engine executable with PACK appended, the only pack it then reads.\n"
    "  mvpack --help | --version\n"
    "Every output is written whole or not at all: on a failure the old file stays as it was.\n"
    "Exit status: 0 done, 1 failed (the reason is on stderr), 2 a command line it cannot use.\n";

// A file that does not open and one whose length cannot be told both end up as length -1, so one
// check and one message cover them. The message takes its reason from errno, so no other call may
// come before it.
bool read_whole(const fs::path& path, std::vector<uint8_t>& out, std::string& error) {
  mv::FilePtr f = mv::open_for_reading(path);
  const int64_t length = f ? mv::file_length(f.get()) : -1;
  if (length < 0) {
    error = path.string() + ": cannot open for reading (" + std::strerror(errno) + ")";
    return false;
  }
  if (!mv::read_at(f.get(), 0, static_cast<size_t>(length), out)) {
    error = path.string() + ": read error";
    return false;
  }
  return true;
}

}  // namespace

// Builds the output as the prepared engine bytes followed directly by the pack. Both inputs are
// checked before the output is opened, so a refused engine or pack creates no temporary file. OUT
// may name one of the inputs: the engine is in memory by then, and the pack stays readable through
// its open handle until the rename at the end.
int append(const Args& args) {
  if (args.size() != 3) {
    return usage_error("append needs ENGINE, PACK and OUT (see mvpack --help)");
  }
  const fs::path engine_path(args[0]);
  const std::string pack_path(args[1]);
  std::vector<uint8_t> engine;
  std::string error;
  if (!read_whole(engine_path, engine, error)) {
    return fail(error);
  }
  // The pack is copied through in pieces, never held whole.
  mv::FilePtr pack = mv::open_for_reading(pack_path);
  const int64_t pack_size = pack ? mv::file_length(pack.get()) : -1;
  std::vector<uint8_t> piece;
  if (pack_size < 0) {
    return fail(pack_path + ": cannot open for reading (" + std::strerror(errno) + ")");
  }
  // Only the magic is looked at; the entry table is not read here. The minimum keeps the read
  // inside a file shorter than 4 bytes.
  if (!mv::read_at(pack.get(), 0, std::min<size_t>(4, static_cast<size_t>(pack_size)), piece) ||
      !mv::has_pack_magic(piece)) {
    return fail(pack_path + ": the pack does not start with the pack magic");
  }
  if (!mv::make_appended_head(engine, error)) {
    return fail(engine_path.string() + ": " + error);
  }
  std::error_code ec;
  // The output takes the engine's permissions, so an executable engine gives an executable result.
  const fs::perms mode = fs::status(engine_path, ec).permissions();
  OutputFile file;
  if (!file.open(fs::path(args[2]), error) || !file.append(engine, error)) {
    return fail(error);
  }
  engine = {};
  // Copies in pieces of at most 1 MiB: a pack of 2.5 MiB goes through as 1, 1 and 0.5 MiB. The
  // remainder is above zero whenever the loop body runs, so a piece is never asked for with size
  // 0. An early return here leaves the cleanup to OutputFile's destructor.
  for (uint64_t at = 0; at < static_cast<uint64_t>(pack_size); at += piece.size()) {
    const size_t n = static_cast<size_t>(
        std::min<uint64_t>(size_t{1} << 20, static_cast<uint64_t>(pack_size) - at));
    if (!mv::read_at(pack.get(), at, n, piece)) {
      return fail(pack_path + ": read error");
    }
    if (!file.append(piece, error)) {
      return fail(error);
    }
  }
  if (!file.commit(static_cast<unsigned>(mode), error)) {
    return fail(error);
  }
  return 0;
}

}  // namespace mvpack

int main(int argc, char** argv) {
  // The views point into argv, which lives as long as the program, so nothing is copied.
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(mvpack::kUsage, stderr);
    return 2;
  }
  // Looks at every argument, not just the first, and comes before any command runs: "mvpack create
  // a.mpf dir --help" prints the help and packs nothing. A folder called "-h" therefore has to be
  // given as "./-h".
  if (std::find_if(args.begin(), args.end(),
                   [](std::string_view a) { return a == "--help" || a == "-h"; }) != args.end()) {
    std::fputs(mvpack::kUsage, stdout);
    return 0;
  }
  std::string_view command = args[0];
  if (command == "--version") {  // create's own --version N is the pack format's
    std::printf("mvpack %s\n", mv::kVersion);
    return 0;
  }
  // Drops the command word, so each command counts its own operands from 0.
  mvpack::Args rest(args.begin() + 1, args.end());
  if (command == "create") {
    return mvpack::create(rest);
  }
  if (command == "list") {
    return mvpack::list(rest);
  }
  if (command == "extract") {
    return mvpack::extract(rest);
  }
  if (command == "append") {
    return mvpack::append(rest);
  }
  return mvpack::usage_error("unknown command " + std::string(command) + " (see mvpack --help)");
}
