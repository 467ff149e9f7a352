/*
 * Gathers the sample tree as a list in memory and writes it to disk in a separate step, so a
 * caller can read or alter the list without touching the disk. One list passes through the
 * builders of all areas in turn, and their order sets the order of writing.
 */
#include "tests/support/sample_tree.h"

#include <filesystem>

#include "tests/support/byte_writer.h"
#include "tests/support/sample_tree_parts.h"

namespace ovn::test {
namespace detail {

void add(SampleFiles& files, const std::string& path, std::vector<std::uint8_t> bytes, SampleUse use,
         const std::string& namedBy) {
  files.push_back({path, std::move(bytes), use, namedBy});
}

std::vector<std::uint8_t> textBytes(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

std::vector<std::uint8_t> recordFile(const std::vector<KeyedRecordTable>& tables) {
  return writeKeyedRecordFile(10, tables).bytes;
}

std::vector<std::uint8_t> cellFile(const std::vector<KeyedCellTable>& tables) { return writeKeyedCellFile(9, tables).bytes; }

// Steps by 8 with last included, after the entries already in more: 16 to 32 adds 16, 24 and 32,
// but 16 to 30 only 16 and 24.
std::vector<std::uint32_t> textRange(std::uint32_t first, std::uint32_t last, std::vector<std::uint32_t> more) {
  for (std::uint32_t at = first; at <= last; at += 8) more.push_back(at);
  return more;
}

}  // namespace detail

std::vector<SampleFile> buildSampleTree() {
  detail::SampleFiles files;
  detail::addSystemFiles(files);
  detail::addHeroFiles(files);
  detail::addStageFiles(files);
  detail::addEnemyAreaFiles(files);
  detail::addBattleFiles(files);
  detail::addMenuFiles(files);
  detail::addDialogFiles(files);
  detail::addSceneFiles(files);
  detail::addStageWidgetFiles(files);
  detail::addViewerFiles(files);
  detail::addDebugStageFiles(files);
  return files;
}

// Stops at the first failure and leaves the files already written in place; error may be null.
// Paths must be relative, as an absolute one would replace root when joined.
bool writeSampleTree(const std::vector<SampleFile>& files, const std::string& root, std::string* error) {
  for (const SampleFile& file : files) {
    if (!writeFile((std::filesystem::path(root) / file.path).string(), file.bytes)) {
      if (error) *error = "cannot write " + root + "/" + file.path;
      return false;
    }
  }
  return true;
}

}  // namespace ovn::test
