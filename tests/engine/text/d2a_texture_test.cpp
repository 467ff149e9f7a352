// Texture objects: the slot rotation, the file a name loads, the loading
// poll, shared textures, and UV channels passed through their formulas on
// any drawing thread.
#include "engine/text/d2a_texture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_parse_tree.h"
#include "platform/file/file.h"
#include "tests/engine/render/device/render_device_fixture.h"
#include "tests/support/dds_writer.h"

namespace ovn {
namespace {

// A channel with a single key has that key's value at any frame, so the UV test can evaluate at
// frame 0 and compare with the number given here.
void uvKey(D2aKeyList<float>& channel, float value) {
  channel.allocate(1);
  channel.keyAt(0)->value = value;
}

// Compiles texts into data's formula block, back to back, with "this" as
// the input; returns their starts.
std::vector<const std::uint8_t*> compileInto(D2aData& data, const std::vector<const char*>& texts) {
  // This takes two passes. The first adds up the room each text may need, so the block is sized
  // once before any start is taken: the starts are raw pointers into the block, and resizing it
  // later could leave them dangling.
  D2aGlobalParse parse;
  parse.variables_ = &data.variables;
  parse.thisBinding_.input = true;
  std::int32_t total = 0;
  for (const char* text : texts) {
    parse.reparse(text);
    total += parse.maxByteCodeSize();
  }
  data.formulaByteCode.resize(static_cast<std::uint32_t>(total));
  std::vector<const std::uint8_t*> starts;
  std::int32_t at = 0;
  for (const char* text : texts) {
    parse.reparse(text);
    starts.push_back(data.formulaByteCode.data() + at);
    // The position moves on by the bytes really written, not by the maximum counted above, so the
    // codes stand without gaps.
    at += parse.writeByteCode(data.formulaByteCode.data() + at, &data.formulaValues);
  }
  return starts;
}

class D2aTextureSlots : public RenderDeviceTest {
protected:
  void SetUp() override {
    RenderDeviceTest::SetUp();
    ErrorMessage::create();
    Loader::create();
    data_.reserveObjects(2, 0, 0, 0, 0, 0, 0, 0, false);
    texture_ = static_cast<D2aTexture*>(data_.createObject(D2aCommon::kTypeTexture, 1));
    ASSERT_NE(texture_, nullptr);
  }
  // The data goes first, while the loader its textures loaded through still exists; the rest is
  // undone in the reverse order of SetUp.
  void TearDown() override {
    data_.clear();
    Loader::destroy();
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    RenderDeviceTest::TearDown();
  }
  // The number of passes is bounded, so a load that never ends fails the caller's next isBusy
  // check instead of hanging the test.
  void settle() {
    Loader* loader = Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }

  D2aData data_;
  D2aTexture* texture_ = nullptr;
};

TEST_F(D2aTextureSlots, EachPictureTakesTheNextSlotAndNamesItsFile) {
  const char* names[4] = {"a", "b", "c", "d"};
  // The index starts at 0 and moves before the picture is stored: (0+1)%3 is 1, then 2, then 0 and
  // 1 again. Slot 0 is therefore filled third.
  const std::int32_t slots[4] = {1, 2, 0, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(texture_->setTexture(names[i], true));
    EXPECT_EQ(texture_->textureIndex_, slots[i]);
    EXPECT_EQ(texture_->currentTexture_, &texture_->textures_[slots[i]]);
  }
  EXPECT_STREQ(texture_->texName.c_str(), "d");
  struct Case {
    const char* name;
    const char* file;
  };
  // "_jp" becomes the language placeholder "_xx", which the loader
  // localises: "_us" in language 1.
  const std::int32_t language = getLanguageIndex();
  setLanguageIndex(1);
  // Everything up to the last separator of either kind is dropped, and a dot inside a folder name
  // does not count as an extension. "jp" without the underscore stays as it is. A name with
  // nothing left before the extension, as "" and ".dds", loads the white picture.
  const Case cases[] = {
      {"ui/tex/logo_jp.dds", "logo_us.dds"}, {"x_jp", "x_us.dds"}, {"jp", "jp.dds"}, {"", "sys_white.dds"},
      {"a\\b.c/name", "name.dds"},           {"x.y/name", "name.dds"}, {".dds", "sys_white.dds"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(texture_->setTexture(c.name, true)) << c.name;
    EXPECT_STREQ(texture_->currentTexture_->handle_.getPath(), c.file) << c.name;
  }
  // The language is global state, so it is put back for the tests that follow.
  setLanguageIndex(static_cast<std::uint32_t>(language));
  // Without load the slot moves and nothing loads; a name too long for the
  // file name buffer is refused.
  const std::int32_t before = texture_->textureIndex_;
  EXPECT_FALSE(texture_->setTexture("other", false));
  EXPECT_EQ(texture_->textureIndex_, (before + 1) % 3);
  EXPECT_STRNE(texture_->currentTexture_->handle_.getPath(), "other.dds");
  EXPECT_FALSE(texture_->setTexture(std::string(252, 'n').c_str(), true));
  // 251 characters, ".dds" and the terminator make 256 bytes, and this is the longest name taken;
  // one more character is refused above.
  EXPECT_TRUE(texture_->setTexture(std::string(251, 'n').c_str(), true));
  texture_->releaseTextures();
  EXPECT_EQ(texture_->textureIndex_, 0);
}

TEST_F(D2aTextureSlots, MasksAndTheLoadingPoll) {
  // An empty mask name is refused and the slot stays, unlike setTexture, which loads the white
  // picture for an empty name.
  EXPECT_FALSE(texture_->setMaskTexture("", true));
  EXPECT_EQ(texture_->maskIndex_, 0);
  EXPECT_TRUE(texture_->maskName.empty());
  EXPECT_FALSE(texture_->isBusy());
  ASSERT_TRUE(texture_->setMaskTexture("mask.dds", true));
  EXPECT_EQ(texture_->maskIndex_, 1);
  EXPECT_STREQ(texture_->currentMask_->handle_.getPath(), "mask.dds");
  // Still loading: seen only with the mask flag.
  EXPECT_FALSE(texture_->isBusy());
  texture_->flags |= D2aCommon::kFlagMask;
  EXPECT_TRUE(texture_->isBusy());
  EXPECT_TRUE(data_.isBusy());
  settle();
  EXPECT_FALSE(texture_->isBusy());
  texture_->releaseMaskTextures();
  EXPECT_EQ(texture_->maskIndex_, 0);
}

TEST_F(D2aTextureSlots, SharedTexturesTakeTheNextSlotOnceReady) {
  Texture notReady;
  EXPECT_EQ(texture_->setTextureObject(notReady), nullptr);
  EXPECT_EQ(texture_->textureIndex_, 0);
  platform::file::addMemoryFile("pic.dds", test::makeDds2D(4, 4, 1, 87).bytes().data(),
                                test::makeDds2D(4, 4, 1, 87).bytes().size());
  Texture ready;
  ready.loadSync("pic.dds");
  ASSERT_TRUE(ready.isReady());
  // Both calls share the surface of the ready texture. setTextureObject also gives the slot a
  // loader handle, while setTextureResource leaves the handle empty.
  Texture* slot = texture_->setTextureObject(ready);
  ASSERT_EQ(slot, &texture_->textures_[1]);
  EXPECT_EQ(slot->getSurface().resource_, ready.getSurface().resource_);
  EXPECT_NE(slot->handle_.core(), nullptr);
  slot = texture_->setTextureResource(ready);
  ASSERT_EQ(slot, &texture_->textures_[2]);
  EXPECT_EQ(slot->getSurface().resource_, ready.getSurface().resource_);
  EXPECT_EQ(slot->handle_.core(), nullptr);
  // Masks count their own slots: the index goes from 0 to 1 here although the picture index
  // already stands at 2.
  EXPECT_EQ(texture_->setMaskTextureObject(ready), &texture_->maskTextures_[1]);
  EXPECT_FALSE(texture_->isBusy());
}

TEST(D2aTextureUv, FormulasReplaceTheirChannelsOnBothDrawThreads) {
  D2aData data;
  data.reserveObjects(1, 0, 0, 0, 0, 0, 0, 0, false);
  auto* texture = static_cast<D2aTexture*>(data.createObject(D2aCommon::kTypeTexture, 1));
  ASSERT_NE(texture, nullptr);
  // The name lets a formula reach the texture's own channels: "bar.u1" is channel 2, which holds
  // 0.75.
  texture->varUv_.nameId = crc32String("bar");
  const float uv[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (int c = 0; c < 4; ++c) {
    uvKey(texture->varUv_.channels[c], uv[c]);
    uvKey(texture->varUvMask_.channels[c], uv[c]);
  }
  // Formulas and getUv work on current values, not on keys, so the table has to be evaluated
  // first.
  data.variables.evaluateAll(0.0f);
  const std::vector<const std::uint8_t*> starts = compileInto(data, {"this*2", "MAX(this,bar.u1)"});
  texture->setUvFormula(starts[0], 0);
  texture->setUvFormula(starts[1], 1);
  texture->setUvFormula(starts[0], 4);  // no such channel
  float out[4];
  float mask[4];
  texture->getUv(out, mask);
  // u0 is 0.25*2 = 0.5 and v0 is MAX(0.5, 0.75) = 0.75; u1 and v1 have no formula and keep their
  // values. These numbers are exact in binary, so plain equality holds.
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[1], 0.75f);
  EXPECT_EQ(out[2], 0.75f);
  EXPECT_EQ(out[3], 1.0f);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(mask[c], uv[c]) << c;
  // The mask has formulas of its own: only its v1 changes, from 1.0 to 2.0, and its u0 stays 0.25.
  texture->setMaskUvFormula(starts[0], 3);
  // The input is each call's own: two threads evaluating at once agree.
  std::atomic<int> wrong{0};
  auto draw = [&] {
    for (int i = 0; i < 20000; ++i) {
      float u[4];
      float m[4];
      texture->getUv(u, m);
      if (u[0] != 0.5f || u[1] != 0.75f || m[3] != 2.0f || m[0] != 0.25f) wrong.fetch_add(1);
    }
  };
  std::thread first(draw);
  std::thread second(draw);
  first.join();
  second.join();
  EXPECT_EQ(wrong.load(), 0);
  // Parent size: untouched without nine-slicing, the root's with it.
  float size[2] = {-1.0f, -1.0f};
  texture->getParentSize(size);
  EXPECT_EQ(size[0], -1.0f);
  texture->enable = 1;
  data.variables.evaluateAll(0.0f);
  texture->getParentSize(size);
  EXPECT_EQ(size[0], 1.0f);
  EXPECT_EQ(size[1], 1.0f);
}

}  // namespace
}  // namespace ovn
