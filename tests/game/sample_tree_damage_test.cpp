// The game booted over damaged copies of the sample resource tree: every
// file that the boot reads is cut to half its size, cut to zero bytes, and
// has 64 random bytes flipped (a fixed seed). Each boot must run its steps
// to the end and at least 300 frames, shut down cleanly, and report every
// cut file its steps read ("LoadError" or a notice naming it); a flipped
// file may still be valid (a texel, a text), so it must only not break the
// game. The sanitizer builds run the same boots.
//
// To keep the cost low, one boot damages a batch of files at once, each in
// its own way; a file whose name another file gives (a stage's set) is
// never in the batch of that file. A failure lists the batch; the
// environment variable VASK_DAMAGE_BATCH=1 damages one file per boot (any
// batch size may be given) to find the file at fault.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

using ovn::test::SampleFile;
using ovn::test::SampleUse;

enum class Damage { kHalf, kEmpty, kFlip };

const char* nameOf(Damage damage) {
  switch (damage) {
    case Damage::kHalf: return "cut to half";
    case Damage::kEmpty: return "cut to zero bytes";
    default: return "64 bytes flipped";
  }
}

std::vector<std::uint8_t> damaged(const SampleFile& file, Damage damage, std::mt19937& random) {
  std::vector<std::uint8_t> bytes = file.bytes;
  switch (damage) {
    case Damage::kHalf: bytes.resize(bytes.size() / 2); break;
    case Damage::kEmpty: bytes.clear(); break;
    case Damage::kFlip:
      for (int i = 0; i < 64 && !bytes.empty(); ++i) {
        const std::size_t at = random() % bytes.size();
        bytes[at] ^= static_cast<std::uint8_t>(1 + random() % 255);
      }
      break;
  }
  return bytes;
}

// Files per boot: the 57 files the boot's steps read make five batches, a
// boot of about three seconds each.
constexpr std::size_t kBatchSize = 12;

std::size_t batchSize() {
  const char* text = std::getenv("VASK_DAMAGE_BATCH");
  const long size = text ? std::strtol(text, nullptr, 10) : 0;
  return size > 0 ? static_cast<std::size_t>(size) : kBatchSize;
}
// The boot's steps end in about 250 frames over the sample tree.
constexpr std::int32_t kFrameLimit = 3000;
constexpr std::int32_t kFramesPerBoot = 300;

bool reported(const std::vector<std::string>& notices, const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  for (const std::string& notice : notices) {
    if (notice.find(name) != std::string::npos) return true;
  }
  return false;
}

// The files the boot's steps read, in batches: round-robin over the files,
// moving a file named by another file of its batch to the next batch.
std::vector<std::vector<const SampleFile*>> batches(const std::vector<SampleFile>& files) {
  std::vector<const SampleFile*> read;
  for (const SampleFile& file : files) {
    if (file.use == SampleUse::kChecked || file.use == SampleUse::kLenient) read.push_back(&file);
  }
  const std::size_t size = batchSize();
  const std::size_t count = (read.size() + size - 1) / size;
  std::vector<std::vector<const SampleFile*>> out(count);
  auto holds = [](const std::vector<const SampleFile*>& batch, const std::string& path) {
    for (const SampleFile* file : batch) {
      if (file->path == path || file->namedBy == path) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < read.size(); ++i) {
    std::size_t b = i % count;
    for (std::size_t tries = 0; tries < count; ++tries, b = (b + 1) % count) {
      if (!holds(out[b], read[i]->namedBy) && !holds(out[b], read[i]->path)) break;
    }
    out[b].push_back(read[i]);
  }
  return out;
}

class SampleTreeDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(SampleTreeDamage, EveryBootEndsCleanlyAndReportsItsCutFiles) {
  const Damage damage = GetParam();
  const std::vector<SampleFile> files = ovn::test::buildSampleTree();
  std::mt19937 random(20240611u);
  for (const std::vector<const SampleFile*>& batch : batches(files)) {
    std::string list;
    for (const SampleFile* file : batch) list += "\n  " + file->path;
    SCOPED_TRACE(std::string(nameOf(damage)) + ":" + list);

    ovn::test::TempDirectory tree;
    std::string error;
    ASSERT_TRUE(ovn::test::writeSampleTree(files, tree.path(), &error)) << error;
    ASSERT_TRUE(tree.writeFile("win_config.ini", "ScreenWidth\t320\r\nScreenHeight\t180\r\n"));
    for (const SampleFile* file : batch) ASSERT_TRUE(tree.writeFile(file->path, damaged(*file, damage, random)));

    std::vector<std::string> notices;
    {
      SampleBoot boot(tree.path());
      ASSERT_TRUE(boot.started());
      EXPECT_LT(boot.runUntilStepsDone(kFrameLimit), kFrameLimit) << "the boot's steps never ended";
      boot.runFrames(kFramesPerBoot - boot.frames());
      notices = boot.notices();
    }
    if (damage == Damage::kFlip) continue;
    for (const SampleFile* file : batch) {
      if (file->use != SampleUse::kChecked) continue;
      EXPECT_TRUE(reported(notices, file->path)) << file->path << " was not reported";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Damages, SampleTreeDamage, ::testing::Values(Damage::kHalf, Damage::kEmpty, Damage::kFlip),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           return info.param == Damage::kHalf ? "Half" : info.param == Damage::kEmpty ? "Empty" : "Flip";
                         });

}  // namespace
}  // namespace vask::test
