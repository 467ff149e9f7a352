// Effect files through the loader (memory files, no loader thread: the
// passes run here): the upgrade of old versions, the refused ones, the
// textures an enabled selection switch asks for, the numbered model
// variants, and a file given up while its resources load.
#include "engine/effect/effect_load.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/tagged_object.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_gpu_resource.h"
#include "platform/file/file.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/error_notice.h"

namespace ovn {
namespace {

using test::EffectFileWriter;

// Loads effect files built in memory and checks the state, notices, textures and models that come
// out. The fixture's load points one handle at a path and runs loader passes until it settles; the
// give-up test and the empty-core check instead drive a LoadEffect through process by hand. An
// emitter's flag1 is matched against the global selection mask, where switch 0 is bit 39 and
// switch 1 is bit 40. The notice list, the mask, the model factory and RecordedModel's statics
// outlive a test, so SetUp and TearDown reset them around each one.
constexpr std::uint64_t kSwitch0 = std::uint64_t{1} << 39;
constexpr std::uint64_t kSwitch1 = std::uint64_t{1} << 40;

// Counts exact matches of the whole text, so a notice with one more character, even a missing
// newline, is not counted. Without a notice list the result is 0.
std::uint64_t noticeCount(const std::string& text) {
  std::uint64_t n = 0;
  ErrorMessage* list = ErrorMessage::instance_;
  for (std::uint64_t i = 0; list && i < list->count(); ++i) n += text == list->entry(i)->text ? 1 : 0;
  return n;
}

// A model object that records what it was asked to load; it loads until
// held is cleared.
struct RecordedModel : EffectModelObject {
  // The records are static because the effect creates and owns the models through the factory; the
  // test never holds an object it could ask. They keep the call order, which the variant test
  // compares.
  static std::vector<std::string> loads;
  static bool held;
  // Constructions minus destructions, so a value other than 0 at the end of a test means a model
  // was leaked or destroyed twice.
  static int alive;
  RecordedModel() { ++alive; }
  ~RecordedModel() override { --alive; }
  void load(const char* path) override { loads.push_back(path); }
  bool isLoading() override { return held; }
};
std::vector<std::string> RecordedModel::loads;
bool RecordedModel::held = false;
int RecordedModel::alive = 0;
EffectModelObject* makeRecordedModel() { return new ("TestModel") RecordedModel(); }

// One emitter drawing with image 0 (kind, model name and variant count as
// given) under the selection bits flag1.
EffectFileWriter oneImage(std::uint64_t flag1, std::int32_t kind = 0, const char* model = "",
                          std::uint32_t variants = 0) {
  EffectFileWriter w;
  // The colour name has an extension and the alpha name has none, so both forms of texture path
  // are covered. The distortion name stays unset.
  w.addImage()
      .text(offsetof(NB_IMAGE, name), "spark.tga")
      .text(offsetof(NB_IMAGE, alphaName), "spark_a")
      .i32(offsetof(NB_IMAGE, kind), kind)
      .text(offsetof(NB_IMAGE, modelName), model)
      .u32(offsetof(NB_IMAGE, modelVariantCount), variants);
  w.addEpm().u64(offsetof(NB_EPM, flag1), flag1).i32(offsetof(NB_EPM, lifeFrames), 10);
  return w;
}

class EffectLoadTest : public ::testing::Test {
protected:
  void SetUp() override {
    ErrorMessage::create();
    Loader::create();
    loader_ = Loader::getInstance();
    // The mask is static in the emitter system and not owned by the loader, so the old value is
    // kept for TearDown.
    mask_ = EffectEmitterSystem::selectionMask();
    // As the application leaves them: switch 0 on, switch 1 off.
    EffectEmitterSystem::setSelectionMask((mask_ | kSwitch0) & ~kSwitch1);
    RecordedModel::loads.clear();
    RecordedModel::held = false;
  }
  void TearDown() override {
    // The handle is a member and would otherwise be destroyed after TearDown, when the loader no
    // longer exists.
    handle_.release(true);
    Loader::destroy();
    setEffectModelFactory(nullptr);
    EffectEmitterSystem::setSelectionMask(mask_);
    platform::file::clearMemoryFiles();
    ErrorMessage::destroy();
    // Checked last, after the handle and the loader are gone, since either could still keep a
    // model alive before that.
    EXPECT_EQ(RecordedModel::alive, 0);
  }
  void addFile(const char* path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path, bytes.data(), bytes.size());
  }
  // Loads path to its final state, running loader passes here.
  LoadState load(const char* path) {
    handle_.load(path);
    // The bound of 1000 passes turns a load that never settles into a wrong state in the caller's
    // check instead of an endless loop.
    for (int pass = 0; pass < 1000 && handle_.isLoading(); ++pass) loader_->update();
    return handle_.getState();
  }
  const LoadEffect* core() const { return dynamic_cast<const LoadEffect*>(handle_.core()); }

  Loader* loader_ = nullptr;
  LH_Effect handle_;
  std::uint64_t mask_ = 0;
};

// ---- Versions ----

TEST_F(EffectLoadTest, TheCurrentVersionIsUsedAsReadWithoutAWarning) {
  const std::vector<std::uint8_t> bytes = oneImage(kSwitch0).bytes();
  addFile("fx/spark.eff", bytes);
  ASSERT_EQ(load("fx/spark.eff"), LOAD_STATE_READY);
  EXPECT_EQ(handle_.getSize(), bytes.size());  // not copied into an upgrade buffer
  // The only notices are the missing textures'.
  for (std::uint64_t i = 0; i < ErrorMessage::instance_->count(); ++i) {
    // The 19 characters are the whole of "LoadError: fx/spark", the start shared by the notices
    // for fx/spark.dds and fx/spark_a.dds.
    EXPECT_EQ(std::strncmp(ErrorMessage::instance_->entry(i)->text, "LoadError: fx/spark", 19), 0);
  }
  const EffectData* data = handle_.getEffectData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->version, 0x66u);
  EXPECT_STREQ(data->path, "fx/spark.eff");
  ASSERT_NE(data->gpuResources, nullptr);
  EXPECT_EQ(memory::taggedArrayCount(data->gpuResources), 1u);
  // The GPU resource refers to the emitter inside the loaded data itself, not to a copy.
  EXPECT_EQ(data->gpuResources[0].epm, &data->epms[0]);
}

TEST_F(EffectLoadTest, OldVersionsWarnOnlyUpToTheFiftyFourthAndAreUpgraded) {
  struct Case {
    std::uint16_t version;
    bool warns;
  } cases[] = {{0x36, true}, {0x37, false}, {0x27, true}};
  // 0x36 is 54 and still warns, 0x37 is 55 and loads silently, and 0x27 is the lowest version
  // accepted here: the next test sees 0x26 refused. All three end as version 0x66.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    while (ErrorMessage::instance_->count() > 0) ErrorMessage::instance_->removeAt(0);
    const std::string path = "fx/old" + std::to_string(c.version) + ".eff";
    const std::vector<std::uint8_t> bytes = test::sampleEffect(c.version, 2).bytes();
    addFile(path.c_str(), bytes);
    ASSERT_EQ(load(path.c_str()), LOAD_STATE_READY);
    char warning[256];
    // The version is printed as eight hexadecimal digits, 00000036 for 0x36, while the path
    // carries it in decimal: fx/old54.eff.
    std::snprintf(warning, sizeof(warning), "[Eff] Warning: old eff version!  ver:%08x  %s\n", c.version,
                  path.c_str());
    EXPECT_EQ(noticeCount(warning), c.warns ? 1u : 0u);
    ASSERT_NE(handle_.getEffectData(), nullptr);
    EXPECT_EQ(handle_.getEffectData()->version, 0x66u);
    EXPECT_EQ(handle_.getEffectData()->epmCount, 2u);
    // An upgraded file reports the size of its new buffer, so it no longer equals the number of
    // bytes read.
    EXPECT_NE(handle_.getSize(), bytes.size());
  }
}

TEST_F(EffectLoadTest, TooOldAndDamagedFilesFail) {
  std::vector<std::uint8_t> old = oneImage(kSwitch0).bytes();
  // Byte 4 is the low byte of the version, so this turns a well-formed current file into version
  // 0x26. The notices below show that the warning for old files comes before the error that
  // refuses it.
  old[4] = 0x26;
  addFile("fx/ancient.eff", old);
  EXPECT_EQ(load("fx/ancient.eff"), LOAD_STATE_FAILED);
  EXPECT_TRUE(test::hasErrorNotice("[Eff] Warning: old eff version!  ver:00000026  fx/ancient.eff\n"));
  EXPECT_TRUE(test::hasErrorNotice("[Eff] Error: too old eff version!  ver:00000026  fx/ancient.eff\n"));
  EXPECT_TRUE(test::hasErrorNotice("LoadError: fx/ancient.eff"));
  EXPECT_EQ(handle_.getData(), nullptr);
  EXPECT_EQ(handle_.getEffectData(), nullptr);

  // 0x45 is an old version that needs an upgrade, so the bad table must be caught on the upgrade
  // path too.
  EffectFileWriter damaged = test::sampleEffect(0x45, 1);
  damaged.corruption = EffectFileWriter::Corruption::TablePastEnd;
  addFile("fx/damaged.eff", damaged.bytes());
  EXPECT_EQ(load("fx/damaged.eff"), LOAD_STATE_FAILED);
  EXPECT_TRUE(test::hasErrorNotice("LoadError: fx/damaged.eff"));
  addFile("fx/short.eff", {'E', 'F'});
  EXPECT_EQ(load("fx/short.eff"), LOAD_STATE_FAILED);

  // A core read without bytes gets none later: it fails, not waits.
  LoadEffect empty("fx/empty.eff");
  empty.setState(LOAD_STATE_READ);
  EXPECT_EQ(empty.process(), LOAD_STATE_FAILED);
}

// ---- Textures ----

TEST_F(EffectLoadTest, ImagesGetTexturesOnlyForAnEnabledSwitch) {
  addFile("fx/a.eff", oneImage(kSwitch0).bytes());
  addFile("fx/b.eff", oneImage(kSwitch1).bytes());
  ASSERT_EQ(load("fx/a.eff"), LOAD_STATE_READY);
  // The reference points into the data of the effect the handle now holds; it must not be used
  // after the handle loads fx/b.eff below.
  const EffImageSlot& slot = handle_.getEffectData()->imageSlots[0];
  ASSERT_NE(slot.textures, nullptr);
  // Beside the effect, the extension replaced by "dds"; clamped.
  EXPECT_STREQ(slot.textures->color.handle_.getPath(), "fx/spark.dds");
  EXPECT_STREQ(slot.textures->alpha.handle_.getPath(), "fx/spark_a.dds");
  EXPECT_EQ(slot.textures->distortion.handle_.core(), nullptr);  // no name, no texture
  EXPECT_EQ(slot.textures->color.addressU_, 3);
  EXPECT_EQ(slot.textures->color.addressV_, 3);

  // Used only with flag1 bit 40 while switch 1 is off: no textures.
  ASSERT_EQ(load("fx/b.eff"), LOAD_STATE_READY);
  EXPECT_EQ(handle_.getEffectData()->imageSlots[0].textures, nullptr);
}

TEST_F(EffectLoadTest, TheLastHandleGoneWhileTexturesLoadGivesUp) {
  // The core driven by hand, as the loader's passes would.
  const std::vector<std::uint8_t> bytes = oneImage(kSwitch0).bytes();
  // One byte more than the file is allocated for the closing zero. The test does not free the
  // buffer: storeData passes it to the core.
  auto* buffer = static_cast<std::uint8_t*>(memory::allocateAligned(16, bytes.size() + 1, "test", 0));
  std::memcpy(buffer, bytes.data(), bytes.size());
  buffer[bytes.size()] = 0;
  LoadEffect effect("fx/a.eff");
  effect.storeData(buffer, static_cast<std::uint32_t>(bytes.size()));
  effect.setState(LOAD_STATE_READ);
  EXPECT_EQ(effect.process(), LOAD_STATE_READ);  // set up, textures asked for
  const Texture& color = effect.effectData().imageSlots[0].textures->color;
  // No loader runs passes in this test after the request, so the texture stays loading and the
  // core can be caught while it waits.
  ASSERT_TRUE(color.handle_.isLoading());
  EXPECT_EQ(effect.process(), LOAD_STATE_READ);  // still waiting
  // This drops the core's last reference. The next process call then answers ABANDONED, where the
  // one before it answered READ.
  effect.release(false);
  EXPECT_EQ(effect.process(), LOAD_STATE_ABANDONED);
}

// ---- Model variants ----

TEST_F(EffectLoadTest, ModelVariantsAreNumberedFromOneAtTheMarker) {
  setEffectModelFactory(&makeRecordedModel);
  struct Case {
    const char* model;
    std::uint32_t variants;
    std::vector<std::string> loads;
    std::uint32_t storedCount;
    bool error;
  } cases[] = {
      {"ring_anm_123.mdl", 3, {"fx/ring_anm_001.mdl", "fx/ring_anm_002.mdl", "fx/ring_anm_003.mdl"}, 3, false},
      {"ring.mdl", 3, {"fx/ring.mdl"}, 1, true},
      {"ring_anm_7.mdl", 0, {"fx/ring_anm_7.mdl"}, 1, false},
      // The marker at the very end: the number is written after it.
      {"x_anm_", 2, {"fx/x_anm_001", "fx/x_anm_002"}, 2, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    RecordedModel::loads.clear();
    while (ErrorMessage::instance_->count() > 0) ErrorMessage::instance_->removeAt(0);
    const std::string path = "fx/m" + std::to_string(n++) + ".eff";
    addFile(path.c_str(), oneImage(kSwitch0, 4, c.model, c.variants).bytes());
    ASSERT_EQ(load(path.c_str()), LOAD_STATE_READY);
    EXPECT_EQ(RecordedModel::loads, c.loads);
    const EffectData* data = handle_.getEffectData();
    EXPECT_EQ(data->images[0].modelVariantCount, c.storedCount);
    ASSERT_NE(data->imageSlots[0].models, nullptr);
    // The last index is tested because the model array must be as long as the count written back
    // to the image.
    EXPECT_NE(data->imageSlots[0].models[c.storedCount - 1], nullptr);
    EXPECT_EQ(noticeCount("[Eff] ERROR: Cannot find [_anm] in " + path + "\n"), c.error ? 1u : 0u);
  }
}

TEST_F(EffectLoadTest, ExternalModelsWaitForTheirFilesAndGoWithTheEffect) {
  addFile("fx/m.eff", oneImage(kSwitch0, 4, "ring_anm_001.mdl", 2).bytes());
  // Without a factory a kind-4 image has no models.
  ASSERT_EQ(load("fx/m.eff"), LOAD_STATE_READY);
  EXPECT_EQ(handle_.getEffectData()->imageSlots[0].models, nullptr);
  // The finished effect has no models, so it is released and collected here; the load below must
  // build it again with the factory set.
  handle_.release(true);
  loader_->collect(true);

  setEffectModelFactory(&makeRecordedModel);
  RecordedModel::held = true;
  handle_.load("fx/m.eff");
  // Twenty passes are far more than the load needs, so READ afterwards shows that it waits for the
  // held models and is not merely slow.
  for (int pass = 0; pass < 20; ++pass) loader_->update();
  EXPECT_EQ(handle_.getState(), LOAD_STATE_READ);
  EXPECT_EQ(RecordedModel::alive, 2);
  RecordedModel::held = false;
  loader_->update();
  EXPECT_EQ(handle_.getState(), LOAD_STATE_READY);
  handle_.release(true);
  loader_->collect(true);
  EXPECT_EQ(RecordedModel::alive, 0);
}

}  // namespace
}  // namespace ovn
