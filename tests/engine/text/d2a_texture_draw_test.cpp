// The texture object's draw: what each variant queues into the DrawHelper
// or leaves out, where the quad stands for either corner rule, its shadow
// copies, and a clip object shown through the mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/device/graphics_context.h"
#include "engine/text/d2a_box_objects.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_texture.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/draw_error_log.h"

namespace ovn {
namespace {

template <class V>
void key(D2aKeyList<V>& channel, V value) {
  channel.allocate(1);
  channel.keyAt(0)->value = value;
}

// x, y, w, h, pri, alpha (colour white), UV 0 to 1.
void place(D2aCommon& object, float x, float y, float w, float h, float pri, float alpha = 255.0f) {
  const float position[5] = {x, y, w, h, pri};
  for (int c = 0; c < 5; ++c) key(object.varPos.channels[c], position[c]);
  for (int c = 0; c < 4; ++c) key(object.varColor.channels[c], c == 0 ? alpha : 255.0f);
  if (object.type == D2aCommon::kTypeTexture) {
    auto& texture = static_cast<D2aTexture&>(object);
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int c = 0; c < 4; ++c) {
      key(texture.varUv_.channels[c], uv[c]);
      key(texture.varUvMask_.channels[c], uv[c]);
    }
  }
}

struct Bounds {
  float left, top, right, bottom;
};

template <class Vertex>
Bounds boundsOf(const Vertex* v, std::uint32_t first, std::uint32_t count) {
  Bounds b{v[first].x, v[first].y, v[first].x, v[first].y};
  for (std::uint32_t i = first; i < first + count; ++i) {
    b.left = std::min(b.left, v[i].x);
    b.right = std::max(b.right, v[i].x);
    b.top = std::min(b.top, v[i].y);
    b.bottom = std::max(b.bottom, v[i].y);
  }
  return b;
}

void expectBounds(const Bounds& b, float left, float top, float right, float bottom, const char* what) {
  EXPECT_NEAR(b.left, left, 1e-3f) << what;
  EXPECT_NEAR(b.top, top, 1e-3f) << what;
  EXPECT_NEAR(b.right, right, 1e-3f) << what;
  EXPECT_NEAR(b.bottom, bottom, 1e-3f) << what;
}

class D2aTextureDrawTest : public test::DrawTest {
protected:
  void SetUp() override {
    test::DrawTest::SetUp();
    setDepthMode(false);
    data_.reserveObjects(4, 1, 1, 0, 0, 0, 0, 0, false);
  }
  D2aTexture* texture() { return static_cast<D2aTexture*>(data_.createObject(D2aCommon::kTypeTexture, ++nextId_)); }
  void drawAll() {
    data_.variables.evaluateAll(0.0f);
    data_.draw(0.0f);
    helper_->flush(-1);
  }

  D2aData data_;
  std::uint16_t nextId_ = 0;
};

// The top-left rule: (10, 20) 100 x 50 is drawn centred at (60, 45) with
// its pivot at the corner (-50, -25 from the centre); the centre rule
// turns it about (10, 20).
TEST_F(D2aTextureDrawTest, TheQuadStandsByItsCornerOrItsCentre) {
  struct Case {
    const char* what;
    std::uint32_t flags;
    float degrees;
    Bounds expected;
  };
  const Case cases[] = {
      {"corner", 0, 0.0f, {10.0f, 20.0f, 110.0f, 70.0f}},
      {"corner turned about the corner", 0, 90.0f, {-40.0f, 20.0f, 10.0f, 120.0f}},
      {"centre", D2aCommon::kFlagCentred, 0.0f, {-40.0f, -5.0f, 60.0f, 45.0f}},
      {"centre turned about the centre", D2aCommon::kFlagCentred, 90.0f, {-15.0f, -30.0f, 35.0f, 70.0f}},
  };
  for (const Case& c : cases) {
    D2aData data;
    data.reserveObjects(1, 0, 0, 0, 0, 0, 0, 0, false);
    auto* object = static_cast<D2aTexture*>(data.createObject(D2aCommon::kTypeTexture, 1));
    place(*object, 10.0f, 20.0f, 100.0f, 50.0f, 2.0f);
    object->flags = c.flags;
    key(object->varRotation.channels[0], c.degrees);
    data.variables.evaluateAll(0.0f);
    data.draw(0.0f);
    helper_->flush(-1);
    const auto list = commands<DrawHelper::ComDrawTexture>();
    ASSERT_EQ(list.size(), 1u) << c.what;
    ASSERT_EQ(list[0]->vertexCount_, 4u);
    const Bounds b = boundsOf(static_cast<const ColorTexVertex*>(list[0]->vertices_), 0, 4);
    expectBounds(b, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom, c.what);
    nextLists();
  }
}

TEST_F(D2aTextureDrawTest, ShadowCopiesFollowInTheirOrderOneStepBehind) {
  D2aTexture* object = texture();
  place(*object, 10.0f, 20.0f, 100.0f, 50.0f, 5.0f);
  object->sdwType = 2;
  key(object->varSdwOfs.channels[0], 3.0f);
  for (int c = 0; c < 4; ++c) key(object->varSdwCol.channels[c], c == 0 ? 0.5f : 0.0f);
  drawAll();
  const auto list = entries();
  ASSERT_EQ(list.size(), 2u);
  const bool objectFirst = list[0]->key < list[1]->key;
  const RenderCommand* objectEntry = objectFirst ? list[0] : list[1];
  const RenderCommand* copiesEntry = objectFirst ? list[1] : list[0];
  EXPECT_NEAR(copiesEntry->key - objectEntry->key, 0.001f, 1e-6f);
  const auto* copies = static_cast<const DrawHelper::ComDrawTexture*>(copiesEntry->item);
  ASSERT_EQ(copies->vertexCount_, 16u);
  EXPECT_EQ(copies->texture_, &helper_->whiteTexture_);
  const auto* v = static_cast<const ColorTexVertex*>(copies->vertices_);
  EXPECT_EQ(v[0].color, vertexColor(0x80000000u));  // shadow alpha 0.5 under a full object
  const float offsets[4][2] = {{3, 0}, {0, 3}, {-3, 0}, {0, -3}};
  for (std::uint32_t i = 0; i < 4; ++i) {
    const Bounds b = boundsOf(v, 4 * i, 4);
    expectBounds(b, 10.0f + offsets[i][0], 20.0f + offsets[i][1], 110.0f + offsets[i][0], 70.0f + offsets[i][1],
                 "copy");
  }
}

TEST_F(D2aTextureDrawTest, EachVariantQueuesItsCallOrNothing) {
  struct Case {
    const char* what;
    std::uint32_t flags;
    std::int32_t blend;
    float alpha;
    std::uint8_t slice;
    std::size_t commands;
    std::uint32_t shader;
    std::uint32_t blendKind;
    std::uint32_t vertices;
  };
  const Case cases[] = {
      {"alpha 0.001 packs to 0, shadow neither", 0, 0, 0.255f, 0, 0, 0, 0, 0},
      {"masked, untextured, negative blend", 0x8 | 0x400, -1, 255.0f, 0, 0, 0, 0, 0},
      {"hidden", D2aCommon::kFlagHidden, 0, 255.0f, 0, 0, 0, 0, 0},
      {"plain", 0, 1, 255.0f, 0, 1, DrawHelper::kShaderTexture, 1, 4},
      {"negative blend: blending off", 0, -1, 255.0f, 0, 1, DrawHelper::kShaderTextureOpaque, 7, 4},
      {"masked", 0x8, 2, 255.0f, 0, 1, DrawHelper::kShaderTextureMask, 3, 4},
      {"masked, untextured: the mask's shape", 0x8 | 0x400, 0, 255.0f, 0, 1, 9, 0, 4},
      {"sliced", 0, 0, 255.0f, 1, 1, DrawHelper::kShaderTexture, 0, 16},
      {"sliced, masked", 0x8, 0, 255.0f, 1, 1, DrawHelper::kShaderTextureMask, 0, 16},
  };
  for (const Case& c : cases) {
    D2aData data;
    data.reserveObjects(1, 0, 0, 0, 0, 0, 0, 0, false);
    auto* object = static_cast<D2aTexture*>(data.createObject(D2aCommon::kTypeTexture, 1));
    place(*object, 0.0f, 0.0f, 40.0f, 20.0f, 1.0f, c.alpha);
    object->flags = c.flags;
    object->sdwType = 1;
    object->enable = c.slice;
    object->border_l = object->border_r = object->border_t = object->border_b = 4.0f;
    key(object->varBlendType.channels[0], c.blend);
    for (int ch = 0; ch < 4; ++ch) key(object->varSdwCol.channels[ch], 1.0f);
    data.variables.evaluateAll(0.0f);
    data.draw(0.0f);
    helper_->flush(-1);
    // The shadow copy joins a command of its own one step behind.
    const auto list = commands<DrawHelper::ComDrawTexCommon>();
    ASSERT_EQ(list.size(), c.commands == 0 ? 0u : 2u) << c.what;
    if (c.commands > 0) {
      const auto all = entries();
      const auto* drawn = all[0]->key < all[1]->key ? list[0] : list[1];
      EXPECT_EQ(drawn->shaderId_, c.shader) << c.what;
      EXPECT_EQ(drawn->blendKind_, c.blendKind) << c.what;
      EXPECT_EQ(drawn->vertexCount_, c.vertices) << c.what;
      if (c.flags == (0x8 | 0x400)) {
        EXPECT_EQ(drawn->texture_, &helper_->whiteTexture_) << "the mask slot, empty";
      }
    }
    nextLists();
  }
}

// A clip object that is a texture with its picture shows through this
// object's mask, before this object; one that is no texture is ignored.
TEST_F(D2aTextureDrawTest, AClipTextureShowsThroughTheMask) {
  D2aTexture* object = texture();
  D2aTexture* source = texture();
  D2aCommon* message = data_.createObject(D2aCommon::kTypeMessage, 9);
  place(*object, 0.0f, 0.0f, 40.0f, 20.0f, 1.0f);
  place(*source, 5.0f, 5.0f, 10.0f, 10.0f, 3.0f, 127.5f);
  place(*message, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
  source->flags = D2aCommon::kFlagHidden;  // drawn only through the clip
  object->setClipObject(message);
  drawAll();
  EXPECT_EQ(entries().size(), 1u);
  nextLists();

  const std::uint32_t pixels[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  ASSERT_TRUE(source->currentTexture_->createWithData(2, 2, 28, pixels));
  object->setClipObject(source);
  drawAll();
  ASSERT_EQ(entries().size(), 2u);
  const DrawHelper::ComDrawTextureMask* projected = nullptr;
  for (const RenderCommand* entry : entries()) {
    const auto* command = dynamic_cast<const DrawHelper::ComDrawTextureMask*>(entry->item);
    if (command && command->texture_ == source->currentTexture_) projected = command;
  }
  ASSERT_NE(projected, nullptr);
  EXPECT_EQ(projected->maskTexture_, &helper_->whiteTexture_);  // the object's mask slot is empty
  const auto* v = static_cast<const MaskVertex*>(projected->vertices_);
  // Placed by this object's box; the source's alpha times this object's.
  expectBounds(boundsOf(v, 0, 4), 0.0f, 0.0f, 40.0f, 20.0f, "projected");
  EXPECT_EQ(v[0].color >> 24, 0x80u);
}

// A picture part without its picture still draws (the white texture shows)
// and says so, naming its layout and part; so does a part placed wholly off
// the screen while the layout rests, and no other: one its clip rectangle
// leaves out (a list's row scrolled past its view) shows nothing by design.
TEST_F(D2aTextureDrawTest, APartThatCannotShowItsPictureIsADrawError) {
  test::DrawErrorLog log;
  data_.sourcePath.assignCStr("title_l_top_00.d2b");
  const float width = static_cast<float>(GraphicsContext::getInstance()->width2D_);
  D2aTexture* missing = texture();  // id 1: its slot holds no picture
  place(*missing, 10.0f, 20.0f, 100.0f, 50.0f, 1.0f);
  missing->texName.assignCStr("ui_logo");
  D2aTexture* plain = texture();  // id 2: untextured, off the screen
  place(*plain, width + 10.0f, 20.0f, 100.0f, 50.0f, 1.0f);
  plain->flags = D2aCommon::kFlagUntextured;
  D2aTexture* edge = texture();  // id 3: untextured, partly on the screen
  place(*edge, -50.0f, 20.0f, 100.0f, 50.0f, 1.0f);
  edge->flags = D2aCommon::kFlagUntextured;
  D2aTexture* clipped = texture();  // id 4: untextured, off the screen below its list's view
  place(*clipped, 10.0f, 2000.0f, 100.0f, 50.0f, 1.0f);
  clipped->flags = D2aCommon::kFlagUntextured;
  clipped->clipRect = {1, 0, 0, 400, 300};
  drawAll();
  drawAll();
  const std::vector<std::string> whileMoving = {
      "DrawError: layout title_l_top_00.d2b part 1: texture \"ui_logo\" not loaded"};
  EXPECT_EQ(log.lines(), whileMoving);
  data_.checkPlacement = true;
  drawAll();
  drawAll();
  const std::vector<std::string> atRest = {
      whileMoving[0], "DrawError: layout title_l_top_00.d2b part 2: placed wholly off the screen"};
  EXPECT_EQ(log.lines(), atRest);
}

}  // namespace
}  // namespace ovn
