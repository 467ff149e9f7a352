#include "engine/render/draw/draw_helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/render/draw/draw_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

TEST(DrawHelperThreadSlot, EachThreadKeepsItsOwnSlotAndIgnoresSlotsPastTheLast) {
  EXPECT_EQ(DrawHelper::threadSlot(), 0u);
  std::uint32_t seen[4] = {};
  std::thread worker([&seen] {
    seen[0] = DrawHelper::threadSlot();
    DrawHelper::setThreadSlot(1);
    seen[1] = DrawHelper::threadSlot();
    DrawHelper::setThreadSlot(2);  // past the last slot: ignored
    seen[2] = DrawHelper::threadSlot();
    DrawHelper::setThreadSlot(0);
    seen[3] = DrawHelper::threadSlot();
  });
  worker.join();
  EXPECT_EQ(seen[0], 0u);
  EXPECT_EQ(seen[1], 1u);
  EXPECT_EQ(seen[2], 1u);
  EXPECT_EQ(seen[3], 0u);
  EXPECT_EQ(DrawHelper::threadSlot(), 0u);  // the main thread never changed
}

class DrawHelperTest : public test::DrawTest {
protected:
  void quad(float key, const Texture* texture = nullptr, const ClipRect* clip = nullptr) {
    helper_->drawTexture(10.0f, 20.0f, key, 30.0f, 40.0f, 0xFF102030u, texture, Draw2DOptions{}, clip);
  }
};

TEST_F(DrawHelperTest, EqualTextureDrawsShareOneCommand) {
  setDepthMode(false);
  quad(5.0f);
  quad(5.0f);
  helper_->flush(-1);
  const auto drawn = commands<DrawHelper::ComDrawTexture>(LayerManager::k2DObject);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->vertexCount_, 8u);
  EXPECT_EQ(drawn[0]->indexCount_, 12u);
  const std::uint16_t expected[12] = {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(drawn[0]->indices_[i], expected[i]) << i;
  // Corners and the colour in vertex byte order.
  const auto* v = static_cast<const ColorTexVertex*>(drawn[0]->vertices_);
  EXPECT_EQ(v[3].x, 40.0f);
  EXPECT_EQ(v[3].y, 60.0f);
  EXPECT_EQ(v[3].u, 1.0f);
  EXPECT_EQ(v[0].color, 0xFF302010u);
}

TEST_F(DrawHelperTest, AnyStateDifferenceStartsANewCommand) {
  setDepthMode(false);
  Texture other;
  const ClipRect clipA{1, 0, 0, 100, 100};
  // Clips are compared in render-target pixels (the render size is 64 x 36
  // against a 1920 x 1080 layout): these differ by one pixel at the bottom.
  const ClipRect clipB{1, 0, 0, 100, 130};
  struct Case {
    const char* what;
    float key;
    const Texture* texture;
    const ClipRect* clip;
    std::size_t commands;
  };
  const Case cases[] = {
      {"same state", 5.0f, nullptr, nullptr, 1},
      {"key one step apart", std::nextafter(5.0f, 6.0f), nullptr, nullptr, 2},
      {"another texture object", 5.0f, &other, nullptr, 1},  // both fall back to the white texture
      {"a clip against none", 5.0f, nullptr, &clipA, 2},
  };
  for (const Case& c : cases) {
    quad(5.0f);
    quad(c.key, c.texture, c.clip);
    helper_->flush(-1);
    EXPECT_EQ(entries(LayerManager::k2DObject).size(), c.commands) << c.what;
    nextLists();
  }
  // Equal enabled clips merge; one edge apart they do not.
  quad(5.0f, nullptr, &clipA);
  quad(5.0f, nullptr, &clipA);
  quad(5.0f, nullptr, &clipB);
  helper_->flush(-1);
  EXPECT_EQ(entries(LayerManager::k2DObject).size(), 2u);
}

TEST_F(DrawHelperTest, RectanglesBatchUntilTheDefaultArraysAreFull) {
  setDepthMode(false);
  const float x = 0.0f, y = 0.0f, w = 4.0f, h = 4.0f, key = 1.0f;
  const std::uint32_t colors[2] = {0xFFFF0000u, 0xFF00FF00u};
  // 64 rectangles fill 256 vertices and 384 indices exactly.
  for (int i = 0; i < 65; ++i) helper_->drawRect(&x, &y, &key, &w, &h, &colors[i % 2], Draw2DOptions{}, nullptr);
  helper_->flush(-1);
  const auto drawn = commands<DrawHelper::ComDrawLine>(LayerManager::k2DObject);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0]->vertexCount_ + drawn[1]->vertexCount_, 260u);
  EXPECT_TRUE((drawn[0]->vertexCount_ == 256u) != (drawn[1]->vertexCount_ == 256u));
  // A polyline of 3 segments: 6 vertices, indices 0-5 from the batch start.
  const float points[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
  const std::uint32_t segments = 3;
  helper_->drawPolyline(points, &segments, &key, &colors[0], Draw2DOptions{}, nullptr);
  helper_->flush(-1);
  const auto lines = commands<DrawHelper::ComDrawLine>(LayerManager::k2DObject);
  ASSERT_EQ(lines.size(), 3u);
  const DrawHelper::ComDrawLine* polyline = nullptr;
  for (const auto* c : lines) {
    if (c->topology_ == 2) polyline = c;
  }
  ASSERT_NE(polyline, nullptr);
  EXPECT_EQ(polyline->vertexCount_, 6u);
  for (std::uint16_t i = 0; i < 6; ++i) EXPECT_EQ(polyline->indices_[i], i);
}

TEST_F(DrawHelperTest, InDepthModeOpaqueAndBlendedDrawsNeverMergeAndOpaqueComesFirst) {
  setDepthMode(true);
  Draw2DOptions options;
  helper_->drawTextureBlend(0, 0, 3.0f, 8, 8, 0, 0, 1, 1, 0xFFFFFFFFu, nullptr, 0, options, nullptr);
  helper_->drawTextureBlend(0, 0, 3.0f, 8, 8, 0, 0, 1, 1, 0xFFFFFFFFu, nullptr, DrawHelper::kBlendOff, options,
                            nullptr);
  helper_->flush(-1);
  const std::vector<const RenderCommand*> list = entries(LayerManager::k2DObject);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->key, 100003.0f);
  EXPECT_EQ(list[1]->key, -99997.0f);
  EXPECT_EQ(static_cast<const DrawHelper::ComDrawTexture*>(list[0]->item)->shaderId_, DrawHelper::kShaderTextureOpaque);
}

TEST_F(DrawHelperTest, DepthFromKeyClampsAndCountsTheFramesDraws) {
  setDepthMode(true);
  struct Case {
    float key;
    int call;  // calls made before this one in the frame
    float expected;
  };
  const Case cases[] = {{20000.0f, 0, -11500.0f}, {-20000.0f, 0, 11500.0f}, {20000.0f, 100, 1.0f - 11500.0f},
                        {3.0f, 1, 0.01f - 3.0f}};
  for (const Case& c : cases) {
    helper_->swap();
    for (int i = 0; i < c.call; ++i) helper_->depthFromKey(0.0f);
    EXPECT_FLOAT_EQ(helper_->depthFromKey(c.key), c.expected) << c.key << " after " << c.call;
  }
  setDepthMode(false);
  EXPECT_EQ(helper_->depthFromKey(20000.0f), 0.0f);
}

// A slot takes its depths from its share of the frame's counts while it
// draws alone; after another slot's draws its depths count above theirs,
// and the counts run ahead of the draws by at most as many again. Peek
// gives the depth the next draw takes.
TEST_F(DrawHelperTest, DepthCountsRiseAcrossSlotsTakingTurns) {
  setDepthMode(true);
  helper_->swap();
  std::vector<float> depths;
  const auto draw = [&](int n) {
    for (int i = 0; i < n; ++i) {
      const float expected = helper_->peekDepthFromKey(0.0f);
      depths.push_back(helper_->depthFromKey(0.0f));
      EXPECT_EQ(depths.back(), expected) << depths.size();
    }
  };
  draw(5);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(depths[static_cast<std::size_t>(i)], static_cast<float>(i) / 100.0f);
  std::thread other([&] {
    DrawHelper::setThreadSlot(1);
    draw(3);
  });
  other.join();
  draw(70);
  for (std::size_t i = 1; i < depths.size(); ++i) EXPECT_GT(depths[i], depths[i - 1]) << i;
  EXPECT_LE(depths.back(), 2.0f * static_cast<float>(depths.size()) / 100.0f);
  helper_->swap();
  EXPECT_EQ(helper_->depthFromKey(0.0f), 0.0f);
  setDepthMode(false);
}

TEST_F(DrawHelperTest, AnOverflowedPoolRefusesEveryReservationUntilItsFrameIsReused) {
  DrawHelper::CommandMemory& memory = helper_->commandMemory_;
  // A size computed from a caller's count that a 32-bit product would wrap.
  EXPECT_EQ(memory.allocVertices32(0x10000000ull), nullptr);
  EXPECT_NE(memory.allocBytes(16), nullptr);
  EXPECT_EQ(memory.allocBytes(kVertexPool + 16), nullptr);  // fits nowhere: the counter stays
  EXPECT_NE(memory.allocBytes(16), nullptr);
  EXPECT_EQ(memory.allocBytes(kVertexPool - 16), nullptr);  // overflows: the counter goes past the end
  EXPECT_EQ(memory.allocBytes(16), nullptr);
  EXPECT_EQ(memory.allocCommand<DrawHelper::ComDrawLine>() != nullptr, true);  // the command pool is apart
  helper_->swap();
  EXPECT_NE(memory.allocBytes(16), nullptr);
}

TEST_F(DrawHelperTest, NearTheEndOfThePoolABatchTakesItsExactArrays) {
  setDepthMode(false);
  // Room for one batch's arrays (256 vertices of 24 bytes, 384 indices),
  // far less than a slot's share of the pool.
  const std::uint64_t batchBytes = 256 * 24 + 384 * 2;
  ASSERT_NE(helper_->commandMemory_.allocBytes(kVertexPool - batchBytes - 1024), nullptr);
  quad(5.0f);
  // Another blend kind needs a second batch, which no longer fits.
  helper_->drawTextureBlend(0, 0, 5.0f, 8, 8, 0, 0, 1, 1, 0xFFFFFFFFu, nullptr, 1, Draw2DOptions{}, nullptr);
  helper_->flush(-1);
  const auto drawn = commands<DrawHelper::ComDrawTexture>(LayerManager::k2DObject);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->blendKind_, 0u);
  EXPECT_EQ(drawn[0]->vertexCount_, 4u);
}

TEST_F(DrawHelperTest, TheCommandLogKeepsItsNewestLines) {
  helper_->setLogEnabled(true);
  helper_->setNextLogLabel("hud");
  setDepthMode(false);
  for (int i = 0; i < 120; ++i) {
    quad(static_cast<float>(i));
  }
  helper_->flushFrame();
  const SimpleVector<std::string>& log = helper_->commandLog();
  ASSERT_EQ(log.count(), DrawHelper::kCommandLogLines);
  EXPECT_EQ(log[0], "FlushCommand：hud [ComDrawTexture]");
  EXPECT_EQ(log[log.count() - 1], "---------------------------RenderCmdList Clear-----------------------------");
}

TEST_F(DrawHelperTest, DepthModeBatchesWaitForTheirSlotsNextPlainBatch) {
  setDepthMode(true);
  Draw2DOptions depth;
  depth.depthMode = 1;
  helper_->drawTexture(0, 0, 1.0f, 8, 8, 0xFFFFFFFFu, nullptr, depth, nullptr);
  helper_->flush(-1);
  EXPECT_TRUE(entries(LayerManager::k2DObject).empty());
  EXPECT_EQ(helper_->pendingCount(), 1u);
  // Slot 1 parks one too.
  std::thread other([&] {
    DrawHelper::setThreadSlot(1);
    helper_->drawTexture(0, 0, 2.0f, 8, 8, 0xFFFFFFFFu, nullptr, depth, nullptr);
    helper_->flush(-1);
  });
  other.join();
  EXPECT_EQ(helper_->pendingCount(), 2u);
  // A plain batch of slot 0 queues slot 0's parked batch, not slot 1's.
  quad(1.0f);
  helper_->flush(-1);
  EXPECT_EQ(entries(LayerManager::k2DObject).size(), 2u);
  EXPECT_EQ(helper_->pendingCount(), 1u);
  // The end of the frame queues the rest.
  helper_->flushFrame();
  EXPECT_EQ(entries(LayerManager::k2DObject).size(), 3u);
  EXPECT_FALSE(helper_->hasPendingCommands());
}

// Quads that return to a key join that key's batch; within a key the list
// keeps the order of the draws, whatever was drawn at other keys between.
TEST_F(DrawHelperTest, DrawsReturningToAKeyJoinItsBatchInTheirOrder) {
  setDepthMode(false);
  const ClipRect clip{1, 0, 0, 100, 100};
  // x tells the draws apart.
  const auto at = [&](float x, float key, const ClipRect* c = nullptr) {
    helper_->drawTexture(x, 0.0f, key, 8.0f, 8.0f, 0xFFFFFFFFu, nullptr, Draw2DOptions{}, c);
  };
  const auto xs = [](const RenderCommand* e) {
    const auto* command = static_cast<const DrawHelper::ComDrawTexture*>(e->item);
    std::vector<float> out;
    for (std::uint32_t i = 0; i < command->vertexCount_; i += 4) {
      out.push_back(static_cast<const ColorTexVertex*>(command->vertices_)[i].x);
    }
    return out;
  };
  using Xs = std::vector<float>;
  at(1, 5.0f);
  at(2, 7.0f);
  at(3, 5.0f);
  at(4, 7.0f);
  at(5, 5.0f, &clip);  // another state at key 5: what came before is queued first
  at(6, 7.0f);
  at(7, 5.0f);
  helper_->flush(-1);
  std::vector<const RenderCommand*> list = entries(LayerManager::k2DObject);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0]->key, 7.0f);
  EXPECT_EQ(xs(list[0]), (Xs{2, 4, 6}));
  EXPECT_EQ(xs(list[1]), (Xs{1, 3}));
  EXPECT_EQ(xs(list[2]), (Xs{5}));
  EXPECT_EQ(xs(list[3]), (Xs{7}));
  nextLists();

  // A command of its own queues every open batch before it, and so does a
  // depth-mode draw (parked after them).
  at(1, 5.0f);
  at(2, 7.0f);
  const float positions[3][4] = {{0, 0, 0, 0}, {8, 0, 0, 0}, {0, 8, 0, 0}};
  const float uvs[3][4] = {};
  const std::uint32_t colors[3] = {~0u, ~0u, ~0u};
  helper_->drawTriangles(positions, uvs, colors, 3, 5.0f, nullptr, 0, Draw2DOptions{}, nullptr);
  at(3, 7.0f);
  Draw2DOptions depth;
  depth.depthMode = 1;
  helper_->drawTexture(4, 0, 7.0f, 8, 8, 0xFFFFFFFFu, nullptr, depth, nullptr);
  at(5, 7.0f);
  helper_->flushFrame();
  list = entries(LayerManager::k2DObject);
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(xs(list[0]), (Xs{2}));
  EXPECT_EQ(xs(list[1]), (Xs{3}));
  EXPECT_EQ(xs(list[2]), (Xs{4}));
  EXPECT_EQ(xs(list[3]), (Xs{5}));
  EXPECT_EQ(xs(list[4]), (Xs{1}));
  EXPECT_EQ(dynamic_cast<const DrawHelper::ComDrawTriangles*>(list[5]->item) != nullptr, true);
  nextLists();

  // More keys than a slot holds open: each key's draws still in order.
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < 6; ++k) at(static_cast<float>(10 * round + k), static_cast<float>(k));
  }
  helper_->flush(-1);
  std::vector<std::vector<float>> byKey(6);
  for (const RenderCommand* e : entries(LayerManager::k2DObject)) {
    for (float x : xs(e)) byKey[static_cast<std::size_t>(e->key)].push_back(x);
  }
  for (int k = 0; k < 6; ++k) EXPECT_EQ(byKey[k], (Xs{static_cast<float>(k), static_cast<float>(10 + k)})) << k;
}

TEST_F(DrawHelperTest, SetLayerFlushesOnlyOnAChange) {
  setDepthMode(false);
  LayerListElement* top = layers_->getLayer(LayerManager::k2DObjectTop);
  quad(1.0f);
  EXPECT_EQ(helper_->setLayer(helper_->getLayer()), layers_->getLayer(LayerManager::k2DObject));
  EXPECT_TRUE(entries(LayerManager::k2DObject).empty());
  helper_->setLayer(top);
  EXPECT_EQ(entries(LayerManager::k2DObject).size(), 1u);
  quad(1.0f);
  helper_->setLayerIndex(LayerManager::k2DObject);
  EXPECT_EQ(entries(LayerManager::k2DObjectTop).size(), 1u);
}

TEST_F(DrawHelperTest, RotationsBelowTheSmallestStepAreNotApplied) {
  setDepthMode(false);
  struct Case {
    float angle;
    bool turned;
  };
  const Case cases[] = {{0.0f, false}, {1e-8f, false}, {1e-6f, true}, {1.5707964f, true}};
  for (const Case& c : cases) {
    helper_->drawTextureRotate(50.0f, 50.0f, 1.0f, 20.0f, 10.0f, c.angle, 0xFFFFFFFFu, nullptr, Draw2DOptions{},
                               nullptr);
    helper_->flush(-1);
    const auto drawn = commands<DrawHelper::ComDrawTexture>(LayerManager::k2DObject);
    ASSERT_FALSE(drawn.empty());
    const auto* v = static_cast<const ColorTexVertex*>(drawn.back()->vertices_);
    // Vertex 0 is the corner (+w/2, +h/2) from the centre.
    const bool moved = v[0].x != 60.0f || v[0].y != 55.0f;
    EXPECT_EQ(moved, c.turned) << c.angle;
    EXPECT_EQ(v[0].u, 1.0f);
    nextLists();
  }
}

// A command drawn through a frame: the ring upload binds what the draw reads.
TEST_F(DrawHelperTest, ARotatedQuadJoiningItsBatchWritesWhatItsFirstDrawWrote) {
  // The first draw opens the batch; the next ones, equal but for their
  // depth counts, join it (the third the short way even in the depth mode,
  // whose first shares hold one count and then two) and must write the
  // same corners.
  struct Case {
    bool depthMode;
    float angle;
    float pivotX, pivotY;
  };
  const Case cases[] = {{false, 0.0f, 0.0f, 0.0f}, {false, 0.5f, 3.0f, -2.0f}, {true, 0.0f, 0.0f, 0.0f},
                        {true, -1.25f, 0.0f, 4.0f}};
  const int kQuadPattern[6] = {0, 2, 1, 1, 2, 3};
  for (const Case& c : cases) {
    setDepthMode(c.depthMode);
    nextLists();
    helper_->swap();
    for (int i = 0; i < 3; ++i) {
      helper_->drawTextureRotateQuadEx(12.5f, 20.0f, 7.0f, 30.0f, 42.0f, c.pivotX, c.pivotY, c.angle, 0.125f, 0.25f,
                                       0.75f, 1.0f, 0xC0102030u, nullptr, DrawHelper::kShaderTexture, 1,
                                       Draw2DOptions{}, nullptr);
    }
    helper_->flush(-1);
    const auto drawn = commands<DrawHelper::ComDrawTexture>(LayerManager::k2DObject);
    ASSERT_EQ(drawn.size(), 1u) << c.angle;
    ASSERT_EQ(drawn[0]->vertexCount_, 12u);
    const auto* v = static_cast<const ColorTexVertex*>(drawn[0]->vertices_);
    for (int q = 0; q < 3; ++q) {
      for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(4 * q + k);
        EXPECT_EQ(std::memcmp(&v[k].x, &v[4 * q + k].x, 2 * sizeof(float)), 0) << c.angle;
        EXPECT_EQ(std::memcmp(&v[k].color, &v[4 * q + k].color, 3 * sizeof(float)), 0) << c.angle;
        EXPECT_EQ(v[4 * q + k].z, c.depthMode ? DrawHelper::depthOfCount(q, 7.0f) : 0.0f);
      }
    }
    EXPECT_EQ(lastEntry()->key, DrawHelper::adjustKeyIn(c.depthMode, 7.0f, Draw2DOptions{}, 1));
    for (int i = 0; i < 18; ++i) EXPECT_EQ(drawn[0]->indices_[i], 4 * (i / 6) + kQuadPattern[i % 6]) << i;
  }
}

TEST_F(DrawHelperTest, BatchesDrawThroughTheFrameWithOneIndexedDrawEach) {
  setDepthMode(false);
  quad(1.0f);
  quad(1.0f);
  const float x = 0, y = 0, w = 2, h = 2, key = 0;
  const std::uint32_t color = 0xFFFFFFFFu;
  helper_->drawRect(&x, &y, &key, &w, &h, &color, Draw2DOptions{}, nullptr);
  d3d::clearDrawLog(immediate_);
  frame();
  const std::vector<d3d::DrawRecord> textured = d3d::drawsInMarker(immediate_, u"ComDrawTexture::Render");
  ASSERT_EQ(textured.size(), 1u);
  EXPECT_EQ(textured[0].count, 12u);
  EXPECT_EQ(textured[0].kind, d3d::DrawKind::DrawIndexed);
  ASSERT_EQ(textured[0].vertexBuffers.size(), 1u);
  EXPECT_EQ(textured[0].vertexBuffers[0].second.stride, 24u);
  const std::vector<std::uint8_t> seen = d3d::contentsSeen(immediate_, textured[0].vertexBuffers[0].second);
  ASSERT_GE(seen.size(), textured[0].vertexBuffers[0].second.offset + 8 * sizeof(ColorTexVertex));
  ColorTexVertex first;
  std::memcpy(&first, seen.data() + textured[0].vertexBuffers[0].second.offset, sizeof(first));
  EXPECT_EQ(first.x, 10.0f);
  EXPECT_EQ(first.y, 20.0f);
}

// A full ring starts again at 0 with a discard map; the draw reads the bytes
// written there, and the draw before keeps the version it read.
TEST_F(DrawHelperTest, AFullRingWrapsWithADiscardMap) {
  helper_->init(64 * 1024, 256);  // rings of 256 vertex bytes
  d3d::setContentHashing(device_, true);
  RenderContext context(immediate_, nullptr);
  ShaderProgram* program = ShaderManager::getInstance()->getShader(DrawHelper::kShaderColor2D);
  ASSERT_NE(program, nullptr);
  program->begin(context);
  const auto drawWith = [&](std::uint8_t fill, std::uint32_t count) {
    std::vector<ColorVertex> vertices(count);
    std::memset(vertices.data(), fill, count * sizeof(ColorVertex));
    std::vector<std::uint16_t> indices(count);
    for (std::uint32_t i = 0; i < count; ++i) indices[i] = static_cast<std::uint16_t>(i);
    EXPECT_TRUE(helper_->uploadGeometry(context, vertices.data(), sizeof(ColorVertex), count, indices.data(), count));
    GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, count);
    return d3d::lastDraw(immediate_).value_or(d3d::DrawRecord{});
  };
  const d3d::DrawRecord first = drawWith(0x11, 12);   // 192 bytes at 0
  const d3d::DrawRecord second = drawWith(0x22, 6);   // 96 more do not fit: back to 0
  ASSERT_EQ(second.vertexBuffers.size(), 1u);
  EXPECT_EQ(first.vertexBuffers[0].second.offset, 0u);
  EXPECT_EQ(second.vertexBuffers[0].second.offset, 0u);
  EXPECT_NE(first.vertexBuffers[0].second.version, second.vertexBuffers[0].second.version);
  const std::vector<std::uint8_t> seen = d3d::contentsSeen(immediate_, second.vertexBuffers[0].second);
  ASSERT_GE(seen.size(), 96u);
  for (std::size_t i = 0; i < 96; ++i) ASSERT_EQ(seen[i], 0x22) << i;
  // Geometry larger than the ring is skipped, not written past it.
  std::vector<ColorVertex> tooMany(17);
  std::vector<std::uint16_t> indices(17);
  EXPECT_FALSE(helper_->uploadGeometry(context, tooMany.data(), sizeof(ColorVertex), 17, indices.data(), 17));
  program->end(context);
}

// The main thread and a distribution thread build on their own slots at the
// same time; two frames of the same draws give the same command stream.
TEST_F(DrawHelperTest, TwoBuildingThreadsRecordTheSameStreamEachFrame) {
  setDepthMode(false);
  const auto build = [&] {
    std::thread distribution([&] {
      DrawHelper::setThreadSlot(1);
      for (int i = 0; i < 50; ++i) {
        helper_->drawTexture(static_cast<float>(i), 0, 2.0f, 4, 4, 0xFFFFFFFFu, nullptr, Draw2DOptions{}, nullptr);
      }
    });
    for (int i = 0; i < 50; ++i) {
      const float x = static_cast<float>(i), y = 10, w = 3, h = 3, key = 1.0f;
      const std::uint32_t color = 0xFF00FF00u;
      helper_->drawRect(&x, &y, &key, &w, &h, &color, Draw2DOptions{}, nullptr);
    }
    distribution.join();
  };
  std::vector<std::vector<d3d::DrawRecord>> logs;
  for (int f = 0; f < 3; ++f) {
    build();
    d3d::clearDrawLog(immediate_);
    frame();
    logs.push_back(d3d::drawLog(immediate_));
  }
  ASSERT_EQ(logs[1].size(), logs[2].size());
  std::size_t indexed = 0;
  for (std::size_t i = 0; i < logs[1].size(); ++i) {
    EXPECT_EQ(logs[1][i].count, logs[2][i].count) << i;
    EXPECT_EQ(logs[1][i].ps.kernelId, logs[2][i].ps.kernelId) << i;
    EXPECT_EQ(logs[1][i].recordedOn, logs[2][i].recordedOn) << i;
    if (logs[1][i].markers == std::vector<std::u16string>{u"RenderManager::Render()"}) continue;
    indexed += logs[1][i].count == 300u || logs[1][i].count == 3u * 50u * 2u ? 1 : 0;
  }
  EXPECT_GE(indexed, 1u);
}

}  // namespace
}  // namespace ovn
