// sample_tree: writes the sample resource tree (tests/support/sample_tree.h).
//
//   sample_tree [--without-file PATH] [--without-text KEY] [--without-glyph U+XXXX] TREE [WINPATH]
//
// Writes the tree afresh into the folder TREE (a file the generator no
// longer writes does not survive a rebuild) and, with WINPATH, writes that
// working-directory file naming TREE's absolute path, so the game binary
// beside it boots over the tree. The --without options write a copy that
// lacks one thing the game draws: the file PATH (relative to the tree's
// root), the text entry KEY, the glyph of font 0 for the character code;
// each must be in the tree. Exit code 0 on success, 1 on a failure (with a
// message on standard error), 2 on a bad command line.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/sample_tree.h"

namespace fs = std::filesystem;

namespace {

struct Without {
  std::string file;
  std::string textKey;
  std::uint16_t glyph = 0;
};

// Leaves out of files what without names; false, with error set, for a
// thing the tree does not hold.
bool leaveOut(const Without& without, std::vector<ovn::test::SampleFile>* files, std::string* error) {
  const auto replace = [&](const std::string& path, std::vector<std::uint8_t> bytes, const std::string& what) {
    for (ovn::test::SampleFile& file : *files) {
      if (file.path != path) continue;
      if (file.bytes == bytes) break;
      file.bytes = std::move(bytes);
      return true;
    }
    *error = "the tree holds no " + what;
    return false;
  };
  if (!without.file.empty()) {
    const auto before = files->size();
    std::erase_if(*files, [&](const ovn::test::SampleFile& file) { return file.path == without.file; });
    if (files->size() == before) {
      *error = "the tree holds no file " + without.file;
      return false;
    }
  }
  if (!without.textKey.empty() &&
      !replace("resource/common/database/text/jp/TarvisTextDB.bin", ovn::test::sampleTextFile(without.textKey),
               "text " + without.textKey)) {
    return false;
  }
  if (without.glyph != 0 &&
      !replace("resource/common/fontglyph/font_sample_00.gly", ovn::test::sampleGlyphFile(without.glyph),
               "glyph of that code in font 0")) {
    return false;
  }
  return true;
}

bool readCode(const std::string& text, std::uint16_t* code) {
  if (text.size() < 3 || text.size() > 6 || text.compare(0, 2, "U+") != 0 ||
      text.find_first_not_of("0123456789ABCDEFabcdef", 2) != std::string::npos) {
    return false;
  }
  *code = static_cast<std::uint16_t>(std::strtoul(text.c_str() + 2, nullptr, 16));
  return *code != 0;
}

}  // namespace

int main(int argc, char** argv) {
  Without without;
  std::vector<std::string> places;
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool valued = arg == "--without-file" || arg == "--without-text" || arg == "--without-glyph";
    if (!valued) {
      places.push_back(arg);
      continue;
    }
    if (i + 1 == argc || argv[i + 1][0] == '\0') {
      usage = true;
      break;
    }
    const std::string value = argv[++i];
    if (arg == "--without-file") without.file = value;
    if (arg == "--without-text") without.textKey = value;
    if (arg == "--without-glyph" && !readCode(value, &without.glyph)) usage = true;
  }
  if (usage || places.empty() || places.size() > 2) {
    std::fprintf(stderr, "usage: %s [--without-file PATH] [--without-text KEY] [--without-glyph U+XXXX] TREE [WINPATH]\n",
                 argv[0]);
    return 2;
  }
  std::error_code ec;
  const fs::path tree = fs::absolute(places[0], ec);
  const fs::path staging = tree.string() + ".new";
  fs::remove_all(staging, ec);
  std::string error;
  std::vector<ovn::test::SampleFile> files = ovn::test::buildSampleTree();
  if (!leaveOut(without, &files, &error) || !ovn::test::writeSampleTree(files, staging.string(), &error)) {
    std::fprintf(stderr, "sample_tree: %s\n", error.c_str());
    return 1;
  }
  fs::remove_all(tree, ec);
  fs::rename(staging, tree, ec);
  if (ec) {
    std::fprintf(stderr, "sample_tree: cannot move %s to %s: %s\n", staging.c_str(), tree.c_str(), ec.message().c_str());
    return 1;
  }
  if (places.size() == 2) {
    std::ofstream winpath(places[1], std::ios::binary | std::ios::trunc);
    winpath << tree.string() << "\n";
    if (!winpath) {
      std::fprintf(stderr, "sample_tree: cannot write %s\n", places[1].c_str());
      return 1;
    }
  }
  return 0;
}
