// D2a objects: display range and visibility, the state folded in from the
// parents (scale, alpha, rotation, screen fit and anchor offsets), the
// reference scale, hit quads, and parent loops that a file can make.
#include "engine/text/d2a_common.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/device/graphics_context.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_manager.h"
#include "engine/text/d2a_reference.h"

namespace ovn {
namespace {

// One frame-0 key per given channel value.
void setKeys(D2aVarPos& group, float x, float y, float w, float h, float pri = 0.0f) {
  // The order is that of the group's channels, with pri last. For a frame w and h are a size; for
  // a reference they are the factors its children are scaled by, so 1 leaves a child as it is.
  const float values[5] = {x, y, w, h, pri};
  for (int c = 0; c < 5; ++c) {
    group.channels[c].allocate(1);
    group.channels[c].keyAt(0)->value = values[c];
  }
}

// For groups where a test needs just one channel; the channels left without keys evaluate to 0.
void setKey(D2aKeyList<float>& channel, float value) {
  channel.allocate(1);
  channel.keyAt(0)->value = value;
}

// Gives each test its own layout data, so ids, flags and the current frame never carry over from
// one test to the next.
class D2aCommonTest : public ::testing::Test {
protected:
  // Room for two messages, six frames, four references and one message tag. createObject returns
  // null beyond these counts, so a test that needs more objects must raise them here.
  void SetUp() override { data_.reserveObjects(0, 2, 6, 0, 4, 0, 1, 0, true); }
  D2aCommon* make(std::uint16_t type) { return data_.createObject(type, nextId_++); }
  // Evaluates the keys at currentFrame first, because getCurrentState folds together the values
  // left by the last evaluation. Without that step, keys set just before the call would not show
  // in the result.
  D2aObjectState stateOf(const D2aCommon* object) {
    data_.variables.evaluateAll(data_.currentFrame);
    D2aObjectState state;
    object->getCurrentState(state);
    return state;
  }

  D2aData data_;
  std::uint16_t nextId_ = 1;
};

TEST_F(D2aCommonTest, AFreshObjectShowsFromZeroToSixtyWithAZeroState) {
  D2aCommon* frame = make(D2aCommon::kTypeFrame);
  ASSERT_NE(frame, nullptr);
  // Keeps the timeline's end away from the object's default end of 60. Were both 60, frame 60
  // would count as shown, as the next test checks with 30.
  data_.length = 100.0f;
  for (const auto& [at, shown] : {std::pair{-0.5f, false}, {0.0f, true}, {59.9f, true}, {60.0f, false}}) {
    data_.currentFrame = at;
    EXPECT_EQ(frame->isVisible(), shown) << at;
  }
  data_.currentFrame = 0.0f;
  const D2aObjectState state = stateOf(frame);
  // No channel has a key yet, so each value is 0, alpha included: isVisible answers from range,
  // flags and parents and says nothing about transparency.
  for (float v : {state.transform.x, state.transform.y, state.transform.w, state.transform.h, state.transform.pri,
                  state.color.r, state.color.g, state.color.b, state.color.a, state.rotation, state.shadow.offsetX,
                  state.shadow.color.a}) {
    EXPECT_EQ(v, 0.0f);
  }
  EXPECT_EQ(state.blendMode, 0);
  // With no owner there is no timeline to be in range of and no root to fall back on; both calls
  // have to cope with that.
  D2aReference orphan(nullptr, 3);
  EXPECT_FALSE(orphan.isInDisplayRange());
  EXPECT_EQ(orphan.getParentOrRoot(), nullptr);
}

TEST_F(D2aCommonTest, ARangeEndingWithTheTimelineShowsOnItsLastFrame) {
  D2aCommon* withTimeline = make(D2aCommon::kTypeFrame);
  D2aCommon* earlier = make(D2aCommon::kTypeFrame);
  // Both ends are set because a frame left at its default end of 60 would make the length 60
  // instead of 30.
  withTimeline->dispEnd = 30.0f;
  earlier->dispEnd = 29.0f;
  data_.computeLength();
  ASSERT_EQ(data_.length, 30.0f);
  data_.currentFrame = 30.0f;
  EXPECT_TRUE(withTimeline->isVisible());
  // An end is normally exclusive, so the object ending at 29 is already gone on frame 29; only an
  // end equal to the length includes its own frame.
  data_.currentFrame = 29.0f;
  EXPECT_FALSE(earlier->isVisible());
}

TEST_F(D2aCommonTest, HiddenParentsHideTheirSubtree) {
  D2aCommon* group = make(D2aCommon::kTypeReference);
  D2aCommon* inner = make(D2aCommon::kTypeReference);
  D2aCommon* leaf = make(D2aCommon::kTypeFrame);
  inner->setParent(group, true);
  leaf->setParent(inner, true);
  EXPECT_TRUE(leaf->isVisible());
  // An end of -1 puts frame 0 outside the group's range, which would hide a frame object.
  group->dispEnd = -1.0f;  // a reference shows whatever its range
  EXPECT_TRUE(leaf->isVisible());
  group->flags |= D2aCommon::kFlagHidden;
  EXPECT_FALSE(inner->isVisible());
  EXPECT_FALSE(leaf->isVisible());
  group->flags &= ~D2aCommon::kFlagHidden;
  leaf->flags |= D2aCommon::kFlagNeverShown;
  EXPECT_FALSE(leaf->isVisible());
  D2aCommon* tag = make(D2aCommon::kTypeMessageTag);
  ASSERT_NE(tag, nullptr);
  EXPECT_FALSE(tag->isVisible());
  // The root is not asked, even when hidden.
  data_.root.flags |= D2aCommon::kFlagHidden;
  EXPECT_TRUE(group->isVisible());
}

TEST_F(D2aCommonTest, ChildrenTakeTheirReferencesScaleAlphaAndRotation) {
  D2aCommon* panel = make(D2aCommon::kTypeReference);
  D2aCommon* child = make(D2aCommon::kTypeFrame);
  // The panel sits at (100, 50), scales by 2 and 3 and adds 5 to the depth.
  setKeys(panel->varPos, 100.0f, 50.0f, 2.0f, 3.0f, 5.0f);
  setKey(panel->varColor.channels[0], 127.5f);
  setKeys(child->varPos, 10.0f, 4.0f, 7.0f, 1.0f, 1.0f);
  setKey(child->varColor.channels[0], 255.0f);
  setKey(child->varSdwOfs.channels[0], 2.0f);
  child->setParent(panel, true);
  D2aObjectState state = stateOf(child);
  // Scale comes first, then the parent's position: 10 * 2 + 100 = 120 and 4 * 3 + 50 = 62. The
  // size is only scaled (7 * 2 = 14), while depths add up (1 + 5 = 6).
  EXPECT_FLOAT_EQ(state.transform.x, 120.0f);
  EXPECT_FLOAT_EQ(state.transform.y, 62.0f);
  EXPECT_FLOAT_EQ(state.transform.w, 14.0f);
  EXPECT_FLOAT_EQ(state.transform.h, 3.0f);
  EXPECT_FLOAT_EQ(state.transform.pri, 6.0f);
  // One shadow offset of 2 serves both axes and is scaled on each: 2 * 2 = 4 and 2 * 3 = 6.
  EXPECT_FLOAT_EQ(state.shadow.offsetX, 4.0f);
  EXPECT_FLOAT_EQ(state.shadow.offsetY, 6.0f);
  // Alphas multiply once brought to 0 to 1: 127.5 / 255 * 1 = 0.5.
  EXPECT_NEAR(state.color.a, 0.5f, 1e-6f);
  // The optional second argument hands back the scale taken from the parents, here the panel's 2
  // and 3. No new evaluation is needed, as stateOf has just run.
  float pair[2] = {1.0f, 1.0f};
  child->getCurrentState(state, pair);
  EXPECT_EQ(pair[0], 2.0f);
  EXPECT_EQ(pair[1], 3.0f);
  child->flags |= D2aCommon::kFlagNoParentScale | D2aCommon::kFlagNoParentAlpha;
  // Keeps the child's own depth of 1 instead of adding the panel's 5.
  child->absoluteDepth = 1;
  state = stateOf(child);
  EXPECT_FLOAT_EQ(state.transform.x, 120.0f);  // the position is still scaled
  EXPECT_FLOAT_EQ(state.transform.w, 7.0f);
  EXPECT_FLOAT_EQ(state.transform.pri, 1.0f);
  EXPECT_FLOAT_EQ(state.color.a, 1.0f);
  // A parent turned 90 degrees moves (10, 0) to (0, 10) from its position.
  D2aCommon* turned = make(D2aCommon::kTypeReference);
  D2aCommon* spoke = make(D2aCommon::kTypeFrame);
  setKeys(turned->varPos, 50.0f, 50.0f, 1.0f, 1.0f);
  setKey(turned->varRotation.channels[0], 90.0f);
  setKeys(spoke->varPos, 10.0f, 0.0f, 1.0f, 1.0f);
  setKey(spoke->varRotation.channels[0], 5.0f);
  spoke->setParent(turned, true);
  state = stateOf(spoke);
  // Compared with a tolerance because the cosine of 90 degrees does not come out as exactly 0 in
  // floating point.
  EXPECT_NEAR(state.transform.x, 50.0f, 1e-4f);
  EXPECT_NEAR(state.transform.y, 60.0f, 1e-4f);
  EXPECT_FLOAT_EQ(state.rotation, 95.0f);
  spoke->flags |= D2aCommon::kFlagNoParentRotation;
  EXPECT_FLOAT_EQ(stateOf(spoke).rotation, 5.0f);
}

TEST_F(D2aCommonTest, ColoursAndBlendTypesComeOutMapped) {
  D2aCommon* frame = make(D2aCommon::kTypeFrame);
  // Channel order is alpha, red, green, blue, on a scale of 0 to 255. The object's colour is
  // divided by 255, so 51 becomes 0.2.
  const float argb[4] = {255.0f, 51.0f, 102.0f, 204.0f};
  for (int c = 0; c < 4; ++c) {
    setKey(frame->varColor.channels[c], argb[c]);
    setKey(frame->varSdwCol.channels[c], argb[c]);
  }
  frame->varBlendType.channels[0].allocate(1);
  // Stored value 6 becomes renderer mode 2 through mapBlendType, so the state holds the mapped
  // number.
  frame->varBlendType.channels[0].keyAt(0)->value = 6;
  const D2aObjectState state = stateOf(frame);
  EXPECT_NEAR(state.color.r, 0.2f, 1e-6f);
  EXPECT_NEAR(state.color.g, 0.4f, 1e-6f);
  EXPECT_NEAR(state.color.b, 0.8f, 1e-6f);
  EXPECT_NEAR(state.color.a, 1.0f, 1e-6f);
  EXPECT_EQ(state.shadow.color.r, 51.0f);  // the shadow colour as stored
  EXPECT_EQ(state.shadow.color.a, 255.0f);
  EXPECT_EQ(state.blendMode, 2);
}

// A reference with its anchor on moves its children by the letterbox
// offsets its anchor bits name and fits their size to the render target.
TEST_F(D2aCommonTest, AnchoredReferencesFitTheScreen) {
  ASSERT_TRUE(GraphicsContext::create());
  GraphicsContext* context = GraphicsContext::getInstance();
  // The layout is 1280 by 720 and the target twice that on both axes, so the base of the fit
  // factor is 2.
  context->width2D_ = 1280;
  context->height2D_ = 720;
  context->renderWidth_ = 2560;
  context->renderHeight_ = 1440;
  context->letterboxX_ = 40.0f;
  context->letterboxY_ = 10.0f;
  auto* anchor = static_cast<D2aReference*>(make(D2aCommon::kTypeReference));
  D2aCommon* child = make(D2aCommon::kTypeFrame);
  setKeys(anchor->varPos, 100.0f, 100.0f, 1.0f, 1.0f);
  setKeys(child->varPos, 20.0f, 10.0f, 8.0f, 4.0f);
  child->setParent(anchor, true);
  anchor->anchorEnable = 1;
  anchor->anchorType = D2aReference::kAnchorRight | D2aReference::kAnchorUp;
  float dx = 0.0f;
  float dy = 0.0f;
  anchor->getAnchorOffset(dx, dy);
  EXPECT_EQ(dx, 40.0f);
  EXPECT_EQ(dy, -10.0f);
  D2aObjectState state = stateOf(child);
  // 20 + 100 + 40 = 160 and 10 + 100 - 10 = 100. The width stays 8 although the base is 2, so a
  // fresh object's exponent acts as 1: 2^(1 - 1) = 1.
  EXPECT_FLOAT_EQ(state.transform.x, 160.0f);
  EXPECT_FLOAT_EQ(state.transform.y, 100.0f);
  EXPECT_FLOAT_EQ(state.transform.w, 8.0f);
  // Exponent 0 keeps the size in render pixels: half in virtual pixels on a
  // target twice as large.
  child->anchorScale[0] = 0.0f;
  child->anchorScale[1] = 0.0f;
  state = stateOf(child);
  EXPECT_FLOAT_EQ(state.transform.w, 4.0f);
  EXPECT_FLOAT_EQ(state.transform.h, 2.0f);
  // The distance from the anchor shrinks with the size, by 2^(0 - 1) = 0.5: 20 * 0.5 + 100 + 40 =
  // 150 and 10 * 0.5 + 100 - 10 = 95. The letterbox offset itself is not scaled.
  EXPECT_FLOAT_EQ(state.transform.x, 150.0f);
  EXPECT_FLOAT_EQ(state.transform.y, 95.0f);
  // The manager's exponents replace the object's while it says so.
  D2aManager::create();
  D2aManager::getInstance()->useFitScale = 1;
  // The object's exponent is still 0, which gave 4; the manager's initial exponent brings the
  // width back to 8, and an exponent of 2 then doubles it.
  EXPECT_FLOAT_EQ(stateOf(child).transform.w, 8.0f);
  D2aManager::getInstance()->fitScale[0] = 2.0f;
  EXPECT_FLOAT_EQ(stateOf(child).transform.w, 16.0f);
  // The fit factor is exactly base^(exponent - 1), also where it is 1 (a
  // target of the layout's own size, an exponent of 1), bit for bit.
  struct FitCase {
    std::uint32_t renderWidth;
    float exponent;
  };
  for (const FitCase& fit : {FitCase{1280, 0.5f}, FitCase{1280, 1.0f}, FitCase{1280, -3.0f}, FitCase{2560, 1.0f},
                             FitCase{1920, 1.0f}, FitCase{1920, 0.25f}, FitCase{1000, 3.0f}}) {
    context->renderWidth_ = fit.renderWidth;
    // Integer division turns 562.5 into 562 for a width of 1000; that does no harm, since only the
    // horizontal results are compared below.
    context->renderHeight_ = fit.renderWidth * 9 / 16;
    D2aManager::getInstance()->fitScale[0] = fit.exponent;
    const float base = static_cast<float>(fit.renderWidth) / 1280.0f;
    const float sx = std::pow(base, fit.exponent - 1.0f);
    // Written out in this order, with the seemingly idle * 1 and + 100 - 100, because regrouping
    // float operations can change the last bit and the comparison is exact. For width 1000 and
    // exponent 3 the factor is 0.78125^2 = 0.6103515625, so the width is 4.8828125.
    const float x = (20.0f * 1.0f + 100.0f - 100.0f) * sx + 100.0f + 40.0f;
    state = stateOf(child);
    EXPECT_EQ(state.transform.w, 8.0f * sx) << fit.renderWidth << " " << fit.exponent;
    EXPECT_EQ(state.transform.x, x) << fit.renderWidth << " " << fit.exponent;
  }
  // The manager and the context are global: left alive, they would change the fit and the offsets
  // seen by later tests.
  D2aManager::destroy();
  anchor->anchorEnable = 0;
  // The context still holds a letterbox of 40 here, so the 0 comes from the switch and not from a
  // missing context.
  anchor->getAnchorOffset(dx, dy);
  EXPECT_EQ(dx, 0.0f);
  GraphicsContext::destroy();
}

TEST_F(D2aCommonTest, ReferenceScaleMultipliesUpTheChain) {
  D2aCommon* outer = make(D2aCommon::kTypeReference);
  D2aCommon* inner = make(D2aCommon::kTypeReference);
  D2aCommon* leaf = make(D2aCommon::kTypeFrame);
  setKeys(outer->varPos, 0.0f, 0.0f, 3.0f, 0.5f);
  setKeys(inner->varPos, 0.0f, 0.0f, 2.0f, 4.0f);
  inner->setParent(outer, true);
  leaf->setParent(inner, true);
  data_.variables.evaluateAll(0.0f);
  float x = 0.0f;
  float y = 0.0f;
  leaf->getReferenceScale(x, y);
  // 3 * 2 = 6 and 0.5 * 4 = 2. The leaf has no keys, so its own w and h are 0; a result other than
  // 0 shows they are not part of the product.
  EXPECT_FLOAT_EQ(x, 6.0f);
  EXPECT_FLOAT_EQ(y, 2.0f);
  // The flag cuts the chain above inner: its own 2 and 4 still reach the leaf, but outer's 3 and
  // 0.5 no longer do.
  inner->flags |= D2aCommon::kFlagNoParentScale;
  leaf->getReferenceScale(x, y);
  EXPECT_FLOAT_EQ(x, 2.0f);
  EXPECT_FLOAT_EQ(y, 4.0f);
}

// A file can make a reference its own ancestor: every walk up the chain
// ends, and the object at the bound counts as the top of its tree.
TEST_F(D2aCommonTest, ParentLoopsEnd) {
  D2aCommon* a = make(D2aCommon::kTypeReference);
  D2aCommon* b = make(D2aCommon::kTypeReference);
  // With x and both scales at 1, each step up the chain adds exactly 1, so the final x counts the
  // steps: the object's own 1 plus kMaxParentDepth.
  setKeys(a->varPos, 1.0f, 0.0f, 1.0f, 1.0f);
  setKeys(b->varPos, 1.0f, 0.0f, 1.0f, 1.0f);
  a->setParent(b, true);
  b->setParent(a, true);
  EXPECT_TRUE(a->isVisible());
  const D2aObjectState state = stateOf(a);
  EXPECT_FLOAT_EQ(state.transform.x, 1.0f + D2aCommon::kMaxParentDepth);
  float x = 0.0f;
  float y = 0.0f;
  b->getReferenceScale(x, y);
  EXPECT_EQ(x, 1.0f);
}

TEST_F(D2aCommonTest, ParentAndClipIds) {
  D2aCommon* group = make(D2aCommon::kTypeReference);
  D2aCommon* leaf = make(D2aCommon::kTypeFrame);
  leaf->setParent(group, false);
  EXPECT_EQ(leaf->parentId, group->uniqueId);
  leaf->setParent(nullptr, false);
  EXPECT_EQ(leaf->parentId, group->uniqueId);  // kept without useRoot
  EXPECT_EQ(leaf->getParentOrRoot(), &data_.root);
  leaf->setParent(nullptr, true);
  // 0xFFFF is the root's own id. The root has no parent to name and gets 0 instead.
  EXPECT_EQ(leaf->parentId, 0xFFFF);
  data_.root.setParent(nullptr, true);
  EXPECT_EQ(data_.root.parentId, 0);
  leaf->setClipObject(group);
  EXPECT_EQ(leaf->clipId, group->uniqueId);
  leaf->setClipObject(nullptr);
  EXPECT_EQ(leaf->clipObject, nullptr);
  // The id outlives the pointer, so clipId alone does not tell whether a clip object is set.
  EXPECT_EQ(leaf->clipId, group->uniqueId);
}

TEST(D2aHitTestQuad, HoldsInsideAndOnTheEdges) {
  // Corners go row by row (top left, top right, bottom left, bottom right), not around the
  // outline; another order would describe a crossed shape.
  const float square[4][2] = {{0.0f, 0.0f}, {10.0f, 0.0f}, {0.0f, 10.0f}, {10.0f, 10.0f}};
  // A diamond: the corners of a square turned by 45 degrees.
  const float diamond[4][2] = {{5.0f, 0.0f}, {10.0f, 5.0f}, {0.0f, 5.0f}, {5.0f, 10.0f}};
  struct Case {
    const float (*quad)[2];
    float x;
    float y;
    bool hit;
  };
  // In the square, (5, 5), (2, 8) and (8, 2) lie on the diagonal between the second and third
  // corners, where two triangles would meet, so a gap there would show. In the diamond, (7.5, 2.5)
  // is on an edge, while (1, 1) and (9, 9) are inside its bounding box but outside the shape.
  const Case cases[] = {
      {square, 5.0f, 5.0f, true},     {square, 5.0f, 0.0f, true},   {square, 10.0f, 7.0f, true},
      {square, 0.0f, 10.0f, true},    {square, 2.0f, 8.0f, true},   {square, 8.0f, 2.0f, true},
      {square, 10.1f, 5.0f, false},   {square, 5.0f, -0.1f, false}, {diamond, 5.0f, 5.0f, true},
      {diamond, 7.5f, 2.5f, true},    {diamond, 1.0f, 1.0f, false}, {diamond, 9.0f, 9.0f, false},
  };
  for (const Case& c : cases) {
    const float point[2] = {c.x, c.y};
    EXPECT_EQ(D2aCommon::hitTestQuad(point, c.quad), c.hit) << c.x << ", " << c.y;
  }
}

}  // namespace
}  // namespace ovn
