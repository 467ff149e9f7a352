// The game booted over damaged copies of the sample resource tree: every
// file that the boot reads is cut to half its size, cut to zero bytes, has
// every byte made zero (its size kept), and has 64 random bytes flipped (a
// fixed seed). Each boot must run its steps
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
//
// Last, every file the boot reads is made 64 MiB large (sparse), half the
// files in each of two boots: each must be refused unread, with one load
// error giving both sizes, and the process's peak memory must stay near a
// normal boot's.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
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

enum class Damage { kHalf, kEmpty, kZeros, kFlip };

const char* nameOf(Damage damage) {
  switch (damage) {
    case Damage::kHalf: return "cut to half";
    case Damage::kEmpty: return "cut to zero bytes";
    case Damage::kZeros: return "every byte zero";
    default: return "64 bytes flipped";
  }
}

std::vector<std::uint8_t> damaged(const SampleFile& file, Damage damage, std::mt19937& random) {
  std::vector<std::uint8_t> bytes = file.bytes;
  switch (damage) {
    case Damage::kHalf: bytes.resize(bytes.size() / 2); break;
    case Damage::kEmpty: bytes.clear(); break;
    case Damage::kZeros: std::fill(bytes.begin(), bytes.end(), std::uint8_t{0}); break;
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

// The files the boot's steps read.
std::vector<const SampleFile*> readByTheBoot(const std::vector<SampleFile>& files) {
  std::vector<const SampleFile*> read;
  for (const SampleFile& file : files) {
    if (file.use == SampleUse::kChecked || file.use == SampleUse::kLenient) read.push_back(&file);
  }
  return read;
}

// The files the boot's steps read, in batches of about size: round-robin
// over the files, moving a file named by another file of its batch, or by
// a file that one names in turn, to the next batch (to a batch of its own
// where every batch holds one).
std::vector<std::vector<const SampleFile*>> batches(const std::vector<SampleFile>& files, std::size_t size) {
  const std::vector<const SampleFile*> read = readByTheBoot(files);
  const std::size_t count = (read.size() + size - 1) / size;
  std::vector<std::vector<const SampleFile*>> out(count);
  // Whether ancestor names file, or names a file that names it.
  auto names = [&files](const SampleFile& ancestor, const SampleFile& file) {
    std::string by = file.namedBy;
    for (std::size_t depth = 0; !by.empty() && depth < files.size(); ++depth) {
      if (by == ancestor.path) return true;
      const auto parent = std::find_if(files.begin(), files.end(), [&by](const SampleFile& f) { return f.path == by; });
      by = parent == files.end() ? std::string() : parent->namedBy;
    }
    return false;
  };
  auto conflicts = [&names](const std::vector<const SampleFile*>& batch, const SampleFile& file) {
    for (const SampleFile* other : batch) {
      if (names(*other, file) || names(file, *other)) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < read.size(); ++i) {
    std::size_t b = i % count;
    for (std::size_t tries = 0; tries < count && conflicts(out[b], *read[i]); ++tries) b = (b + 1) % count;
    // A chain of names longer than the batches are many gets a batch more.
    if (conflicts(out[b], *read[i])) {
      b = out.size();
      out.emplace_back();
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
  for (const std::vector<const SampleFile*>& batch : batches(files, batchSize())) {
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

INSTANTIATE_TEST_SUITE_P(Damages, SampleTreeDamage,
                         ::testing::Values(Damage::kHalf, Damage::kEmpty, Damage::kZeros, Damage::kFlip),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           switch (info.param) {
                             case Damage::kHalf: return "Half";
                             case Damage::kEmpty: return "Empty";
                             case Damage::kZeros: return "Zeros";
                             default: return "Flip";
                           }
                         });

// ---- Files larger than their kind can be ----

constexpr std::uint64_t kOversize = 64ull << 20;

// The process's peak resident memory (VmHWM), in bytes; 0 when unknown.
std::uint64_t peakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
  }
  return 0;
}

// Starts the peak over where the kernel allows it. Where it does not, the
// peak only grows: the normal boot is measured first, so a later boot's
// peak past twice it is still its own.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The boot over a copy of the tree whose given files are 64 MiB sparse files
// (no disk or memory cost unless read): the boot's steps must end. Returns
// the peak resident memory of the boot; *loadErrors gets its load errors.
std::uint64_t bootOverOversized(const std::vector<SampleFile>& files, const std::vector<const SampleFile*>& oversized,
                                std::vector<std::string>* loadErrors) {
  ovn::test::TempDirectory tree;
  std::string error;
  EXPECT_TRUE(ovn::test::writeSampleTree(files, tree.path(), &error)) << error;
  EXPECT_TRUE(tree.writeFile("win_config.ini", "ScreenWidth\t320\r\nScreenHeight\t180\r\n"));
  for (const SampleFile* file : oversized) {
    EXPECT_EQ(::truncate(tree.join(file->path).c_str(), static_cast<off_t>(kOversize)), 0) << file->path;
  }
  resetPeak();
  {
    SampleBoot boot(tree.path());
    EXPECT_TRUE(boot.started());
    EXPECT_LT(boot.runUntilStepsDone(kFrameLimit), kFrameLimit) << "the boot's steps never ended";
    if (loadErrors) *loadErrors = boot.loadErrors();
  }
  return peakResidentBytes();
}

// Every file the boot reads, 64 MiB large: each loader refuses its file
// before reading it, with one load error giving both sizes, and the boot
// ends its steps. Reading any one of them whole would add 64 MiB to the
// process's peak, which stays below twice a normal boot's. Two boots (a
// third for a chain of three names), as a file named by another (a stage's
// set) is read only when that one is sound.
TEST(SampleTreeOversize, EveryFileIsRefusedUnreadWithOneNotice) {
  const std::vector<SampleFile> files = ovn::test::buildSampleTree();
  const std::uint64_t normalPeak = bootOverOversized(files, {}, nullptr);
  ASSERT_GT(normalPeak, 0u) << "no peak memory to compare with";

  const std::size_t half = (readByTheBoot(files).size() + 1) / 2;
  for (const std::vector<const SampleFile*>& batch : batches(files, half)) {
    std::string list;
    for (const SampleFile* file : batch) list += "\n  " + file->path;
    SCOPED_TRACE("64 MiB:" + list);

    std::vector<std::string> errors;
    const std::uint64_t peak = bootOverOversized(files, batch, &errors);
    EXPECT_LT(peak, 2 * normalPeak) << "a normal boot's peak is " << normalPeak << " bytes";
    for (const SampleFile* file : batch) {
      // A streamed pack's data file is opened, never read whole: each entry
      // is read under the limit of the kind that asks for it.
      if (file->path.size() > 3 && file->path.compare(file->path.size() - 3, 3, ".pk") == 0) continue;
      // One load each, event.bin too: its two readers (the event sequences,
      // then the stage sets) share one.
      const std::string named = "LoadError: " + file->path;
      const std::string refusal = named + " (" + std::to_string(kOversize) + " bytes, more than the ";
      std::int32_t naming = 0;
      std::int32_t refused = 0;
      for (const std::string& text : errors) {
        naming += text == named || text.rfind(named + " (", 0) == 0;
        refused += text.rfind(refusal, 0) == 0;
      }
      EXPECT_EQ(refused, 1) << file->path << " was not refused with both sizes";
      EXPECT_EQ(naming, refused) << file->path << " has other load errors";
    }
  }
}

}  // namespace
}  // namespace vask::test
