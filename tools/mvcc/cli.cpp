/*
 * Turns the command-line arguments into a compiled game folder and an exit status. parse_options
 * fills an Options, run_cli passes its files and settings to compile, and the CompileResult that
 * comes back carries output files, messages and success through the remaining steps. The optional
 * media check comes before the messages are printed, and write_file is reached after the last ok()
 * test, so a program with errors writes no output. Shader file, loose files and pack follow in
 * that order because each step uses the file list left by the one before. The single argument 'mv'
 * bypasses all this and goes to serve_compiler_link.
 */
#include "cli.h"

#include <filesystem>
#include <fstream>

#include "compiler.h"
#include "media_check.h"
#include "serve_link.h"
#include "shader_file.h"
#include "common/version.h"
#include "files/pack_writer.h"

namespace mv::mvcc {

namespace {

constexpr const char* kUsage =
    "usage: mvcc [-o OUTDIR] [--lang ja|en] [--pack OUT.mpf] [--shaders] [--check GAMEDIR]\n"
    "            FILES...\n"
    "Compiles MORVEL script sources (UTF-8) into OUTDIR/mvbin (default: the current folder).\n"
    "  -o OUTDIR        folder that receives mvbin/; each script's source name is stored\n"
    "                   relative to it, where the engine's editor jump looks for it\n"
    "  --lang ja|en     language of the engine's error texts (default ja)\n"
    "  --pack OUT.mpf   also pack the compiled files into a pack archive\n"
    "  --check GAMEDIR  warn about constant picture, sound and movie names that no file of\n"
    "                   GAMEDIR (loose or in its .mpf packs) answers\n"
    "  --shaders        also write mvbin/mvs.mbn with the engine's own pixel shaders\n"
    "  -h, --help       show this help\n"
    "  --version        show the version\n"
    "Started by the engine as system/MVCom/MVCom below a game's folder with the one argument\n"
    "'mv', it compiles every .mvs file of that folder and hands the result to the engine.\n"
    "Each file is one script, numbered in the order given from 0 (the first file is script 0);\n"
    "files named by include are added once each. The game starts at the label *SYSTEM_START,\n"
    "which one of the files must hold.\n";

struct Options {
  std::string out_dir = ".";
  std::string pack;
  std::string check_dir;
  bool shaders = false;
  CompileOptions compile;
  std::vector<std::string> files;
};

// 0 parsed, 1 help shown, 2 a usage error (reported).
int parse_options(const std::vector<std::string>& args, Options& o, std::ostream& out,
                  std::ostream& err) {
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and moves i past it, so the loop does not see
    // it again as a file or an option: in '-o out a.mvs', i goes from 0 to 1 here and the loop
    // resumes at 2 with the script.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        err << "mvcc: error: " << a << " needs a value\n" << kUsage;
        return false;
      }
      into = args[++i];
      return true;
    };
    // Help and version end the parse at once, so arguments after them are not looked at and a
    // missing file list is not reported.
    if (a == "-h" || a == "--help") {
      out << kUsage;
      return 1;
    } else if (a == "--version") {
      out << "mvcc " << kVersion << "\n";
      return 1;
    } else if (a == "-o") {
      if (!value(o.out_dir)) return 2;
    } else if (a == "--shaders") {
      o.shaders = true;
    } else if (a == "--pack") {
      if (!value(o.pack)) return 2;
    } else if (a == "--check") {
      if (!value(o.check_dir)) return 2;
    } else if (a == "--lang") {
      std::string lang;
      if (!value(lang)) return 2;
      if (lang == "ja") {
        o.compile.language = catalog::Language::Japanese;
      } else if (lang == "en") {
        o.compile.language = catalog::Language::English;
      } else {
        err << "mvcc: error: --lang takes ja or en, not '" << lang << "'\n";
        return 2;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone '-' does not get here: the length test above lets it through as a file name.
      err << "mvcc: error: unknown option '" << a << "'\n" << kUsage;
      return 2;
    } else {
      o.files.push_back(a);
    }
  }
  if (o.files.empty()) {
    err << "mvcc: error: no source files given\n" << kUsage;
    return 2;
  }
  return 0;
}

// The file's name in the output folder: '\\' becomes '/'.
std::string relative_path(const std::string& engine_name) {
  std::string out = engine_name;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

bool write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                std::ostream& err) {
  // The error code is not looked at: a folder that cannot be made shows up as a failed open below,
  // and a bare file name has an empty parent path, with nothing to create.
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test flushes the buffer, so a write that fails late is noticed too; a
  // failed open or write has already marked the stream, and one test covers all three.
  f.close();
  if (!f) {
    err << "mvcc: error: cannot write '" << path.string() << "'; check that the folder is writable\n";
    return false;
  }
  return true;
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && args[0] == "mv") {
    return serve_compiler_link(err);
  }
  Options o;
  int parsed = parse_options(args, o, out, err);
  // Showing help or the version counts as success, so 1 becomes exit status 0.
  if (parsed != 0) return parsed == 1 ? 0 : 2;

  o.compile.output_folder = o.out_dir;
  CompileResult result = compile(o.files, read_source_file, o.compile);
  if (result.ok() && !o.check_dir.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(o.check_dir, ec)) {
      err << "mvcc: error: --check: '" << o.check_dir << "' is not a folder\n";
      return 2;
    }
    check_media_names(result, o.check_dir);
  }
  err << result.diagnostics.text();
  if (!result.ok()) {
    err << result.diagnostics.error_count() << " error(s); nothing written\n";
    return 1;
  }
  // Joins the list before both loops below, so the shader file is written loose and also goes into
  // the pack.
  if (o.shaders) result.files.push_back({kShaderFileName, default_shader_file()});
  for (const CompiledFile& f : result.files) {
    // The first failure ends the run; files written before it stay on disk.
    if (!write_file(std::filesystem::path(o.out_dir) / relative_path(f.name), f.bytes, err)) {
      return 1;
    }
  }
  if (!o.pack.empty()) {
    std::vector<PackSource> sources;
    for (const CompiledFile& f : result.files) {
      sources.push_back({canonical_pack_name(relative_path(f.name)), f.bytes});
    }
    std::vector<uint8_t> pack;
    std::string error;
    if (!write_pack(std::move(sources), PackWriteOptions{}, pack, error)) {
      err << "mvcc: error: cannot build the pack: " << error << "\n";
      return 1;
    }
    // The pack path is used as given, not taken relative to the output folder.
    if (!write_file(o.pack, pack, err)) return 1;
  }
  return 0;
}

}  // namespace mv::mvcc
