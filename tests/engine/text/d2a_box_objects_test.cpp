// Frame, line, window and collision objects: what their draws queue into
// the DrawHelper, and the hit areas of frames, collisions and textures.
#include "engine/text/d2a_box_objects.h"

#include <gtest/gtest.h>

#include "engine/text/d2a_blend_type.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_manager.h"
#include "engine/text/d2a_texture.h"
#include "tests/engine/render/draw/draw_fixture.h"

namespace ovn {
namespace {

// Gives channel one key at frame 0 holding value.
void boxKey(D2aKeyList<float>& channel, float value) {
  channel.allocate(1);
  channel.keyAt(0)->value = value;
}

// A box's channels: x, y, w, h, pri and alpha, r, g, b (0 to 255).
void place(D2aCommon& object, float x, float y, float w, float h, float pri, float alpha = 255.0f) {
  const float position[5] = {x, y, w, h, pri};
  for (int c = 0; c < 5; ++c) boxKey(object.varPos.channels[c], position[c]);
  const float color[4] = {alpha, 255.0f, 0.0f, 0.0f};
  for (int c = 0; c < 4; ++c) boxKey(object.varColor.channels[c], color[c]);
}

class D2aObjectDrawTest : public test::DrawTest {
protected:
  void SetUp() override {
    test::DrawTest::SetUp();
    setDepthMode(false);
    data_.reserveObjects(1, 0, 2, 2, 0, 2, 0, 2, false);
  }
  void TearDown() override {
    D2aManager::destroy();
    test::DrawTest::TearDown();
  }
  template <class T>
  T* make(std::uint16_t typeCode) {
    return static_cast<T*>(data_.createObject(typeCode, ++nextId_));
  }
  // The channels' current values at frame 0, then every object's draw.
  void drawAll() {
    data_.variables.evaluateAll(0.0f);
    data_.draw(0.0f);
    helper_->flush(-1);
  }

  D2aData data_;
  std::uint16_t nextId_ = 0;
};

TEST_F(D2aObjectDrawTest, FrameWithOutlineQueuesItselfThenEightShadowCopies) {
  auto* frame = make<D2aFrame>(D2aCommon::kTypeFrame);
  place(*frame, 10.0f, 20.0f, 30.0f, 40.0f, 5.0f, 127.5f);
  frame->sdwType = 3;
  boxKey(frame->varSdwOfs.channels[0], 2.0f);
  // The shadow colour is taken as stored: alpha 1.0 is full.
  const float shadow[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  for (int c = 0; c < 4; ++c) boxKey(frame->varSdwCol.channels[c], shadow[c]);
  drawAll();
  const std::vector<const RenderCommand*> list = entries();
  ASSERT_EQ(list.size(), 2u);
  // The layer's list is ordered by key: find each command by its depth.
  const bool objectFirst = list[0]->key < list[1]->key;
  const RenderCommand* objectEntry = objectFirst ? list[0] : list[1];
  const RenderCommand* copiesEntry = objectFirst ? list[1] : list[0];
  const auto* object = static_cast<const DrawHelper::ComDrawTexture*>(objectEntry->item);
  const auto* copies = static_cast<const DrawHelper::ComDrawTexture*>(copiesEntry->item);
  EXPECT_EQ(object->texture_, &helper_->whiteTexture_);
  ASSERT_EQ(object->vertexCount_, 4u);
  ASSERT_EQ(copies->vertexCount_, 32u);
  const auto* v = static_cast<const ColorTexVertex*>(object->vertices_);
  EXPECT_EQ(v[0].x, 10.0f);
  EXPECT_EQ(v[0].y, 20.0f);
  EXPECT_EQ(v[3].x, 40.0f);
  EXPECT_EQ(v[3].y, 60.0f);
  EXPECT_EQ(v[0].color, vertexColor(0x80FF0000u));
  // Shadow alpha 1.0 under alpha 0.5: 127.5 rounds to 0x80.
  const auto* s = static_cast<const ColorTexVertex*>(copies->vertices_);
  EXPECT_EQ(s[0].color, vertexColor(0x800000FFu));
  const float offsets[8][2] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2}, {2, 2}, {2, -2}, {-2, -2}, {-2, 2}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(s[4 * i].x, 10.0f + offsets[i][0]) << i;
    EXPECT_EQ(s[4 * i].y, 20.0f + offsets[i][1]) << i;
  }
  EXPECT_NEAR(copiesEntry->key - objectEntry->key, 0.001f, 1e-6f);
}

TEST_F(D2aObjectDrawTest, WhatEachKindDrawsOrLeavesOut) {
  struct Case {
    const char* what;
    std::uint16_t typeCode;
    float alpha;
    std::int32_t windowType;
    std::size_t commands;
  };
  D2aManager::create();
  const Case cases[] = {
      {"a frame without alpha", D2aCommon::kTypeFrame, 0.0f, 0, 0},
      {"a line without alpha", D2aCommon::kTypeLine, 0.0f, 0, 1},
      {"a collision", D2aCommon::kTypeCollision, 255.0f, 0, 0},
      {"a window of type 8", D2aCommon::kTypeWindow, 255.0f, 8, 0},
      {"a window of type 7", D2aCommon::kTypeWindow, 255.0f, 7, 1},
  };
  for (const Case& c : cases) {
    D2aData data;
    data.reserveObjects(0, 0, 1, 1, 0, 1, 0, 1, false);
    D2aCommon* object = data.createObject(c.typeCode, 1);
    ASSERT_NE(object, nullptr) << c.what;
    place(*object, 1.0f, 2.0f, 0.0f, 0.0f, 3.0f, c.alpha);
    if (c.typeCode == D2aCommon::kTypeWindow) static_cast<D2aWindow*>(object)->windowType_ = c.windowType;
    data.variables.evaluateAll(0.0f);
    data.draw(0.0f);
    helper_->flush(-1);
    EXPECT_EQ(entries().size(), c.commands) << c.what;
    nextLists();
  }
  // A line of zero size is queued from (x, y) to (x, y).
  auto* line = make<D2aLine>(D2aCommon::kTypeLine);
  place(*line, 7.0f, 9.0f, 0.0f, 0.0f, 1.0f);
  drawAll();
  const auto lines = commands<DrawHelper::ComDrawLine>();
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->vertexCount_, 2u);
  EXPECT_EQ(lines[0]->vertices_[0].x, 7.0f);
  EXPECT_EQ(lines[0]->vertices_[1].x, 7.0f);
  EXPECT_EQ(lines[0]->vertices_[1].y, 9.0f);
  nextLists();
  // Hidden objects draw nothing.
  auto* hidden = make<D2aFrame>(D2aCommon::kTypeFrame);
  place(*hidden, 0.0f, 0.0f, 4.0f, 4.0f, 1.0f);
  hidden->flags |= D2aCommon::kFlagHidden;
  line->flags |= D2aCommon::kFlagHidden;
  drawAll();
  EXPECT_TRUE(entries().empty());
}

TEST(D2aBlendType, FileValuesMapToRendererModes) {
  const std::int32_t expected[10] = {0, 1, 3, 4, 5, 6, 2, 7, 8, 9};
  for (std::int32_t v = 0; v < 10; ++v) EXPECT_EQ(mapBlendType(v), expected[v]) << v;
  EXPECT_EQ(mapBlendType(-3), -3);
}

TEST(D2aHitTest, FrameCollisionAndTextureAreas) {
  D2aData data;
  data.reserveObjects(1, 0, 1, 0, 0, 0, 0, 2, false);
  D2aCommon* frame = data.createObject(D2aCommon::kTypeFrame, 1);
  D2aCommon* collision = data.createObject(D2aCommon::kTypeCollision, 2);
  D2aCommon* turned = data.createObject(D2aCommon::kTypeCollision, 3);
  D2aCommon* texture = data.createObject(D2aCommon::kTypeTexture, 4);
  for (D2aCommon* object : {frame, collision, turned, texture}) place(*object, 10.0f, 10.0f, 20.0f, 10.0f, 0.0f);
  boxKey(turned->varRotation.channels[0], 90.0f);
  data.variables.evaluateAll(0.0f);
  struct Case {
    D2aCommon* object;
    float x;
    float y;
    bool hit;
  };
  const Case cases[] = {
      // The collision's (x, y) is its top-left corner; edges count.
      {collision, 10.0f, 10.0f, true}, {collision, 30.0f, 20.0f, true}, {collision, 20.0f, 15.0f, true},
      {collision, 31.0f, 15.0f, false},
      // The frame's area is centred on (x, y).
      {frame, 10.0f, 10.0f, true}, {frame, 0.0f, 5.0f, true}, {frame, 25.0f, 15.0f, false},
      // Turned 90 degrees about its top-left corner: x 0 to 10, y 10 to 30.
      {turned, 5.0f, 25.0f, true}, {turned, 0.5f, 29.5f, true}, {turned, 20.0f, 15.0f, false},
      {turned, 11.0f, 20.0f, false},
      {texture, 29.0f, 19.0f, true}, {texture, 9.0f, 15.0f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.object->hitTest(c.x, c.y), c.hit) << c.object->uniqueId << " " << c.x << "," << c.y;
  // Hidden objects are still hit; with the centre flag (x, y) is the centre.
  collision->flags |= D2aCommon::kFlagHidden | D2aCommon::kFlagCentred;
  EXPECT_TRUE(collision->hitTest(0.0f, 5.0f));
  EXPECT_FALSE(collision->hitTest(30.0f, 20.0f));
  texture->flags |= D2aCommon::kFlagCentred;
  EXPECT_TRUE(texture->hitTest(0.0f, 5.0f));
}

TEST(D2aManager, WindowTexturesByGroupAndIndex) {
  EXPECT_EQ(D2aManager::getInstance(), nullptr);
  D2aManager::create();
  D2aManager* manager = D2aManager::getInstance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->getTexture(7, 1), &manager->textures[7][1]);
  EXPECT_EQ(manager->getTexture(8, 0), nullptr);
  EXPECT_EQ(manager->getTexture(0, 2), nullptr);
  EXPECT_EQ(manager->getTexture(-1, 0), nullptr);
  EXPECT_FALSE(manager->isLoading());
  D2aManager::destroy();
  EXPECT_EQ(D2aManager::getInstance(), nullptr);
}

}  // namespace
}  // namespace ovn
