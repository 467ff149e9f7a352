// Effect packages: the text read by position, malformed texts, the length
// once the node effects have loaded; the handles of effects and packages
// with the switch variant and the release of what was started from them.
#include "engine/effect/effect_package.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <deque>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_manager.h"
#include "platform/file/file.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/effect_package_files.h"

namespace ovn {
namespace {

using test::EfpNodeSpec;
using test::EfpPackageWriter;

// Checks effect packages first as bare text and then as loaded files. The text tests hand a string
// straight to the package's update and read the nodes it fills, with no manager or loader alive.
// The load tests write packages and effects as memory files, pump the loader until their handles
// settle, and drive the effect manager frame by frame. The fixture owns the singletons and the
// handles, and the handles have to go before the manager and the loader. The emitter selection
// mask is static, so it is saved and put back around each load test.
constexpr std::uint64_t kEverySelection = std::uint64_t{0x1F} << 39;

// The package of text, parsed without a loader (node effects request
// nothing, so it completes at once).
struct Parsed {
  // The text is often a temporary that is gone once the Parsed is built, while the tests read
  // names and labels afterwards. The package therefore has to hold its own copies.
  explicit Parsed(const std::string& text) { package.update(text.data(), static_cast<std::uint32_t>(text.size())); }
  EfpPackage package;
};

// EffectLine goes in before the body because it sizes the node list: an Effect that comes ahead of
// it has no node to fill. The count is written as given, so -1 becomes num="-1".
std::string line(const std::string& body, int version = 4, int nodes = 1) {
  return "<EffectSequencer version=\"" + std::to_string(version) + "\"><EffectLine num=\"" + std::to_string(nodes) +
         "\"/>" + body + "</EffectSequencer>";
}

// ---- Reading ----

TEST(EffectPackageText, NodeValuesAreReadByPosition) {
  const Parsed p(line(
      "<Effect file=\"a.eff\" on=\"1\"><Frame s=\"10\" e=\"40\"/><Pos x=\"1\" y=\"2\" z=\"3\"/>"
      "<Rot x=\"180\" y=\"0\" z=\"90\"/><Scl s=\"2.5\"/><Color a=\"0.5\" r=\"1\" g=\"0\" b=\"0\"/>"
      "<Parent t=\"5\" h=\"0x1A2B\" x=\"label\" f=\"3\" v=\"12\"/>"
      "<RandomBone num=\"2\"><Node hash=\"0x10\"/><Node hash=\"0xFFFFFFFF\"/></RandomBone></Effect>"));
  const EfpPackage& package = p.package;
  EXPECT_EQ(package.state, EfpPackage::kStateComplete);
  EXPECT_EQ(package.version, 4);
  EXPECT_EQ(package.loopEnd, 0);  // no EffectLoop: no loop
  ASSERT_EQ(package.nodes.count(), 1u);
  const EfpNode& n = package.nodes[0];
  EXPECT_EQ(n.active, 1u);
  EXPECT_EQ(n.startFrame, 10);
  EXPECT_EQ(n.endFrame, 40);
  EXPECT_EQ(n.position[2], 3.0f);
  // The text gives degrees and the node holds radians: 180 becomes 3.1415927 and 90 becomes
  // 1.5707964.
  EXPECT_EQ(n.rotation[0], 3.1415927f);
  EXPECT_FLOAT_EQ(n.rotation[2], 1.5707964f);
  EXPECT_EQ(n.scale, 2.5f);
  // The text lists alpha first, the node stores it last: a=0.5 r=1 g=0 b=0 becomes {1, 0, 0, 0.5}.
  const float color[4] = {1.0f, 0.0f, 0.0f, 0.5f};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(n.color[i], color[i]) << i;
  EXPECT_EQ(n.parentType, 5);
  EXPECT_EQ(n.parentHash, 0x1A2Bu);
  EXPECT_STREQ(n.parentText, "label");
  EXPECT_EQ(n.parentFlags, 3u);
  EXPECT_EQ(n.parentValue, 12);
  ASSERT_EQ(n.randomBones.count(), 2u);
  EXPECT_EQ(n.randomBones[0].hash, 0x10u);
  // The largest 32-bit value has to survive, which a parse into a signed 32-bit number would not
  // give.
  EXPECT_EQ(n.randomBones[1].hash, 0xFFFFFFFFu);
  EXPECT_EQ(n.randomBones[1].valid, 1);
  // The node's effect has no loader to load from: the package ends there.
  EXPECT_EQ(package.durationFrames, 1);
  // The node's own end frame of 40 does not count here, since a node without a loaded effect adds
  // nothing to the length.
  EXPECT_EQ(package.lastFrame, 1);
}

TEST(EffectPackageText, OlderVersionsNameNodesAndKeepTheirFlagRules) {
  struct Case {
    int version;
    std::string parent;
    std::uint32_t hash, flags;
    std::int32_t value;
  };
  // In version 2 the text's own bit 3 is dropped before bit 0 is copied to it: f=1 gives 1 | 8 =
  // 9, while f=8 gives 0. In version 1 a value of 0 is stored as -1.
  const Case cases[] = {
      // Version 3: names; their ids are kept.
      {3, "<Parent t=\"4\" n=\"Bip01 Head\" x=\"\" f=\"1\" v=\"0\"/>", crc32String("Bip01 Head"), 1, 0},
      // Version 2: flag bit 0 also sets bit 3.
      {2, "<Parent t=\"4\" n=\"Bip01\" x=\"\" f=\"1\" v=\"7\"/>", crc32String("Bip01"), 9, 7},
      {2, "<Parent t=\"4\" n=\"Bip01\" x=\"\" f=\"8\" v=\"7\"/>", crc32String("Bip01"), 0, 7},
      // Version 1: a value of 0 means never.
      {1, "<Parent t=\"4\" n=\"Bip01\" x=\"\" f=\"0\" v=\"0\"/>", crc32String("Bip01"), 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Before version 4 the bones are given by name as well, so the hash has to come from the name
    // and not from a number in the text.
    const Parsed p(line("<Effect file=\"a\" on=\"1\">" + c.parent +
                            "<RandomBone num=\"1\"><Node name=\"Bip01 Spine\"/></RandomBone></Effect>",
                        c.version));
    const EfpNode& n = p.package.nodes[0];
    EXPECT_EQ(n.parentHash, c.hash);
    EXPECT_EQ(n.parentFlags, c.flags);
    EXPECT_EQ(n.parentValue, c.value);
    EXPECT_EQ(n.randomBones[0].hash, crc32String("Bip01 Spine"));
    EXPECT_STREQ(n.randomBones[0].name, "Bip01 Spine");
  }
  const Parsed named(line("<Effect file=\"a\" on=\"1\"><Parent t=\"4\" n=\"Bip01\"/></Effect>", 3));
  EXPECT_STREQ(named.package.nodes[0].parentName, "Bip01");
}

TEST(EffectPackageText, MalformedTextsYieldFewerNodesOrDefaults) {
  const std::string longName(80, 'n');
  struct Case {
    const char* what;
    std::string text;
    std::uint32_t nodes;
  } cases[] = {
      {"elements before the line", "<Effect file=\"a\" on=\"1\"><Frame s=\"5\" e=\"6\"/></Effect><EffectLine num=\"1\"/>",
       1},
      {"more effects than nodes", line("<Effect file=\"a\" on=\"1\"/><Effect file=\"b\" on=\"1\"><Frame s=\"9\" e=\"9\"/></Effect>"), 1},
      {"a negative count", line("", 4, -1), 0},
      {"a huge count", line("", 4, EfpPackage::kMaxNodes + 1), 0},
      {"no text", "", 0},
      {"not XML", "\x82\xa0\x3c<<<>>\"\"/>", 0},
  };
  // A malformed text still ends as complete, never as a failure. An Effect read before the line
  // finds no node, so its frames 5 and 6 are lost and the line then makes one default node. With
  // one node and two Effects, the second must not write its 9 over the first. A count above
  // kMaxNodes is refused whole and not cut down to the limit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Parsed p(c.text);
    EXPECT_EQ(p.package.state, EfpPackage::kStateComplete);
    ASSERT_EQ(p.package.nodes.count(), c.nodes);
    if (c.nodes > 0) {
      EXPECT_EQ(p.package.nodes[0].startFrame, 0);  // untouched defaults
      EXPECT_EQ(p.package.nodes[0].endFrame, 2000);
    }
  }
  // Bones beyond their list, lists refused, names kept bounded.
  const Parsed bones(line("<Effect file=\"a\" on=\"1\"><RandomBone num=\"1\"><Node h=\"0x1\"/><Node h=\"0x2\"/>"
                          "</RandomBone><Parent t=\"1\" n=\"0x0\" x=\"" + longName + "\"/></Effect>"
                          "<Effect file=\"b\" on=\"1\"><RandomBone num=\"-2\"><Node h=\"0x3\"/></RandomBone></Effect>",
                          4, 2));
  ASSERT_EQ(bones.package.nodes[0].randomBones.count(), 1u);
  // The attribute is called h here and hash in the first test, yet both are read, because its
  // place in the element decides and not its name.
  EXPECT_EQ(bones.package.nodes[0].randomBones[0].hash, 1u);
  // The label of 80 characters is cut to 35 and still ends in a terminator.
  EXPECT_EQ(std::strlen(bones.package.nodes[0].parentText), 35u);
  // A negative count leaves the list empty, and the Node inside it is dropped.
  EXPECT_EQ(bones.package.nodes[1].randomBones.count(), 0u);
  // A second line replaces the first; the node index runs on.
  const Parsed again(line("<Effect file=\"a\" on=\"1\"/><EffectLine num=\"3\"/><Effect file=\"b\" on=\"0\"/>", 4, 2));
  ASSERT_EQ(again.package.nodes.count(), 3u);
  EXPECT_EQ(again.package.nodes[0].active, 1u);
  // Effect b is the second Effect of the text, so its on="0" lands in node 1 although a new line
  // came between the two.
  EXPECT_EQ(again.package.nodes[1].active, 0u);
  // Throw blocks are skipped whole.
  const Parsed thrown(line("<Effect file=\"a\" on=\"1\"><Throw><Frame s=\"7\" e=\"8\"/></Throw><Scl s=\"4\"/></Effect>"));
  EXPECT_EQ(thrown.package.nodes[0].startFrame, 0);
  // The scale after the block is still read, so skipping stops at the closing Throw tag. The Frame
  // inside it would otherwise have set the start to 7.
  EXPECT_EQ(thrown.package.nodes[0].scale, 4.0f);
}

// ---- Loading ----

class EffectPackageLoadTest : public ::testing::Test {
protected:
  void SetUp() override {
    ErrorMessage::create();
    Loader::create();
    loader_ = Loader::getInstance();
    // Saved before it is overwritten, because the mask is static and outlives this test.
    mask_ = EffectEmitterSystem::selectionMask();
    EffectEmitterSystem::setSelectionMask(kEverySelection);
    EffectManager::create(16, 64, 16, false);
    effects_ = EffectManager::getInstance();
  }
  // Runs roughly against the order of SetUp. The handles go first, while the manager and the
  // loader they work with still exist, since letting a handle go also ends emitters in the
  // manager.
  void TearDown() override {
    effectHandles_.clear();
    packages_.clear();
    EffectManager::destroyInstance();
    Loader::destroy();
    platform::file::clearMemoryFiles();
    EffectEmitterSystem::setSelectionMask(mask_);
    ErrorMessage::destroy();
  }
  template <class Handle>
  void settle(Handle& handle) {
    // The limit of 1000 passes keeps a load that never ends from hanging the test. Nothing is
    // reported when it is reached, so callers have to check data() themselves.
    for (int pass = 0; pass < 1000 && handle.isLoading(); ++pass) loader_->update();
  }
  // The number in the path is the count before the new handle is added, so a test's first package
  // is fx/p0.efp. The length test opens it again under that name.
  EfpHandle& loadPackage(const EfpPackageWriter& writer) {
    const std::string path = "fx/p" + std::to_string(packages_.size()) + ".efp";
    test::addPackageFile(path, writer);
    packages_.emplace_back();
    packages_.back().load(path.c_str());
    settle(packages_.back());
    return packages_.back();
  }
  EffectHandle& loadEffect(const char* name) {
    effectHandles_.emplace_back();
    effectHandles_.back().load(name);
    settle(effectHandles_.back());
    return effectHandles_.back();
  }
  void frame() {
    effects_->update(1.0f / 30.0f);
    effects_->postUpdate();
  }

  Loader* loader_ = nullptr;
  EffectManager* effects_ = nullptr;
  // A deque keeps its elements in place when it grows at the end. The references returned by
  // loadPackage and loadEffect, and the handle addresses given to the manager, stay valid through
  // later loads; a vector would break them.
  std::deque<EfpHandle> packages_;
  std::deque<EffectHandle> effectHandles_;
  std::uint64_t mask_ = 0;
};

// An effect of one emitter: start 0, emission emitFrames, life lifeFrames.
std::vector<std::uint8_t> timedEffect(std::int32_t emitFrames, std::int32_t lifeFrames) {
  test::EffectFileWriter w;
  w.addImage();
  test::addPlayableEpm(w).i32(offsetof(NB_EPM, emitFrames), emitFrames).i32(offsetof(NB_EPM, lifeFrames), lifeFrames);
  return w.bytes();
}

TEST_F(EffectPackageLoadTest, TheLengthCapsEachNodesEmissionAtItsFrames) {
  test::addNodeEffectFile("timed.eff", timedEffect(100, 20));
  EfpPackageWriter writer;
  EfpNodeSpec n;
  n.file = "timed.eff";
  n.startFrame = 10;
  n.endFrame = 40;
  EfpNodeSpec inactive = n;
  inactive.active = 0;
  inactive.endFrame = 30;
  EfpNodeSpec failed = n;  // its file is missing: left out of the length
  failed.file = "missing.eff";
  failed.endFrame = 0;
  writer.nodes = {n, inactive, failed};
  const EfpHandle& package = loadPackage(writer);
  // A node whose file is missing does not fail the package: the data is there and only that node
  // is left out.
  ASSERT_NE(package.data(), nullptr);
  // The emission is capped at 30 frames: 30 - 1 + 20 = 49, plus the start.
  EXPECT_EQ(package.getDurationFrames(), 59);
  // The last frame is the node's own end, without the particles' remaining life. Without the cap
  // the duration would have been 10 + 100 - 1 + 20 = 129.
  EXPECT_EQ(package.data()->lastFrame, 40);
  const std::uint32_t size = package.data()->nodes[0].effect.getFileSize();
  EXPECT_GT(size, 0u);
  // What the active nodes loaded.
  EXPECT_EQ(package.getTotalFileSize(), size);
  SimpleVector<EffectFileEntry> files;
  package.collectEffects(files);
  // The inactive node names the same file and the failed node has none, so a single entry remains.
  // Its path carries the directory that the node's bare file name leaves out.
  ASSERT_EQ(files.count(), 1u);
  EXPECT_STREQ(files[0].path, "resource/common/efp/timed.eff");
  EXPECT_EQ(files[0].size, size);
  // The text is freed once parsed.
  EXPECT_EQ(package.handle().getData(), nullptr);

  // The same package loads on the calling thread too.
  EfpHandle sync;
  sync.loadSync("fx/p0.efp");
  ASSERT_NE(sync.data(), nullptr);
  EXPECT_EQ(sync.data(), package.data());  // one shared core
}

TEST_F(EffectPackageLoadTest, ForcedSwitchLoadingAsksForTheSwitchVariant) {
  struct Case {
    const char* name;
    const char* asked;
  } cases[] = {
      {"fx/ef_a.eff", "fx/ef_a_switch.eff"},
      {"fx/ef_a_switch.eff", "fx/ef_a_switch.eff"},
      {"fx/ef_a", "fx/ef_a.eff"},  // no '.': unchanged, then the handle's extension
  };
  for (bool force : {true, false}) {
    effects_->setSwitchLoadForce(force);
    for (const Case& c : cases) {
      // None of these files is added. The path is already set when the load is requested, so the
      // loop does not wait for a result.
      EffectHandle handle;
      handle.load(c.name);
      // With forcing off, a name with a '.' is asked for as written. One without it still gets the
      // handle's extension, so fx/ef_a expects fx/ef_a.eff in both rounds.
      EXPECT_STREQ(handle.handle().getPath(), force ? c.asked : (std::strchr(c.name, '.') ? c.name : c.asked))
          << c.name;
    }
  }
  // Not for a synchronous load.
  effects_->setSwitchLoadForce(true);
  // The loop ended with forcing off, so it had to be turned on again: otherwise an unchanged path
  // would prove nothing.
  EffectHandle sync;
  sync.loadSync("fx/ef_b.eff");
  EXPECT_STREQ(sync.handle().getPath(), "fx/ef_b.eff");

  // A variant that would not fit is not made: a cut name names another file.
  char buffer[Loader::kPathCapacity];
  // The name has 248 + 4 = 252 characters. With "_switch" it would have 259 and need 260 bytes
  // with its terminator. The check depends on kPathCapacity lying between the two.
  const std::string stem(248, 'x');
  const std::string longest = stem + ".eff";
  std::snprintf(buffer, sizeof(buffer), "%s", longest.c_str());
  applySwitchVariant(buffer, sizeof(buffer));
  EXPECT_EQ(longest, buffer);
  // The whole name is just 42 characters, so it is the length of the extension that stops the
  // variant here, not the room in the buffer.
  const std::string longExtension = "a." + std::string(40, 'e');
  std::snprintf(buffer, sizeof(buffer), "%s", longExtension.c_str());
  applySwitchVariant(buffer, sizeof(buffer));
  EXPECT_EQ(longExtension, buffer);
  std::snprintf(buffer, sizeof(buffer), "dir.v/a.efp");
  // The text takes 12 bytes with its terminator but the call is told 8. It has to leave the text
  // as it is, neither extended nor cut.
  applySwitchVariant(buffer, 8);  // "dir.v_switch/a.efp"'s room is not there
  EXPECT_STREQ(buffer, "dir.v/a.efp");
}

TEST_F(EffectPackageLoadTest, ReleasingAHandleEndsWhatWasStartedFromIt) {
  test::addNodeEffectFile("long.eff", timedEffect(1000, 10));
  EfpPackageWriter writer;
  EfpNodeSpec n;
  n.file = "long.eff";
  writer.nodes = {n};
  EfpHandle& package = loadPackage(writer);
  const float at[4] = {};
  // The two starts differ only in their id, 1 and 2, so both run side by side from one handle. A
  // result of 0 would mean that nothing was started.
  ASSERT_NE(effects_->play(&package, nullptr, nullptr, at, at, 1.0f, nullptr, 1, this, 1, 0, -1, -1), 0u);
  ASSERT_NE(effects_->play(&package, nullptr, nullptr, at, at, 1.0f, nullptr, 1, this, 2, 0, -1, -1), 0u);
  frame();
  EXPECT_EQ(effects_->emitterSystem().liveEmitterCount(), 2u);
  package.release();
  EXPECT_EQ(effects_->requestCount(), 0u);
  // No frame runs between the release and this walk, so emitters may still be in the live list.
  // What counts is that those found there are marked finished.
  for (const EffectEmitter* e = effects_->emitterSystem().liveEmitters(); e; e = e->next) EXPECT_TRUE(e->finished);

  // An effect handle let go: its emitters end; the file stays until the
  // retire pass has returned them, frames later than the release.
  EffectHandle& effect = loadEffect(test::nodeEffectPath("long.eff").c_str());
  ASSERT_NE(effects_->playEffect(&effect, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, this, 3, 0, 0, -1), 0u);
  effect.release();
  EXPECT_EQ(effect.data(), nullptr);
  // The loader's frames advance together with the manager's, so a file freed too early would go
  // while the emitters still use it.
  for (int i = 0; i < 3; ++i) {
    loader_->updateFrame();
    effects_->update(1.0f / 30.0f);
  }
  effects_->postUpdate();
  EXPECT_EQ(effects_->emitterSystem().liveEmitterCount(), 0u);
  // Collecting comes after the live count has reached 0. The frame that follows shows that the
  // manager can go on once the file has been given up.
  loader_->collect(true);
  frame();
}

TEST_F(EffectPackageLoadTest, AFailedFileLeavesItsHandleWithoutData) {
  EffectHandle& effect = loadEffect("fx/none.eff");
  EXPECT_FALSE(effect.isLoading());
  EXPECT_EQ(effect.data(), nullptr);
  EXPECT_EQ(effect.getDurationFrames(), 0u);
  // A handle without data starts nothing, and the caller learns it from the 0 returned.
  EXPECT_EQ(effects_->playEffect(&effect, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, this, 1, 0, 0, -1), 0u);
  EfpHandle empty;
  empty.load("");
  EXPECT_EQ(empty.handle().core(), nullptr);
  EXPECT_EQ(empty.getDurationFrames(), 0);
  EXPECT_EQ(empty.getTotalFileSize(), 0u);
}

}  // namespace
}  // namespace ovn
