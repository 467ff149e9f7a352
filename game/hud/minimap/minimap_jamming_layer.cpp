/*
 * Draws scrolling noise over the jammed part of the minimap and answers which sectors are jammed.
 * setup copies the stage's groups and starts the texture loads, isLoading polls those loads and
 * gives the noise wrap addressing, update moves the noise window, and draw lays the window over
 * the map through the masks. Drawing and queries share the groups' active flags, so clearing one
 * hides that group's noise and also takes its sector list out of isSectorJammed. draw does not
 * test the loads, so the owner has to wait until isLoading gives false.
 */
#include "game/hud/minimap/minimap_jamming_layer.h"

#include "engine/render/draw/draw_helper.h"
#include "game/database/stage_data.h"
#include "game/flow/stage_sequence_base.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/ui/hud_utility.h"

namespace vask {

namespace {

// findGroup returns a reference, so its fallback has to be an object that outlives the call.
const JammingGroup kDefaultGroup{};

bool minimapJammingLayerIsEmptyName(const char* name) { return !name || name[0] == '\0'; }

bool poll(ovn::Texture& texture) { return texture.updateWhenLoaded(); }

}  // namespace

MinimapJammingLayer::MinimapJammingLayer() { noiseTimer_.duration = kNoisePeriod; }

void MinimapJammingLayer::setupFromRunningStage() {
  const StageSequenceBase* sequence = StageSequenceBase::getInstance();
  const StageData* stage = sequence ? sequence->getSetRecord() : nullptr;
  if (stage) setup(*stage);
}

void MinimapJammingLayer::setup(const StageData& stage) {
  // Without this a second set-up would append its groups to the old ones; it also leaves the layer
  // disabled when the next line returns.
  release();
  if (minimapJammingLayerIsEmptyName(stage.jammingAllMaskTextureName_)) return;
  hudUtility::loadTexture(stage.jammingAllMaskTextureName_, allMask_);
  // The stage data has room for 10 groups, whatever its count says.
  std::uint32_t count = stage.jammingGroupCount();
  if (count > StageData::kMaxJammingGroups) count = StageData::kMaxJammingGroups;
  for (std::uint32_t i = 0; i < count; ++i) {
    const JammingGroupData* data = stage.jammingGroupAt(i);
    groups_.push(JammingGroup{});
    JammingGroup& group = groups_[groups_.count() - 1];
    group.nameId = data->nameId;
    if (!minimapJammingLayerIsEmptyName(data->jammingTexture_))
      hudUtility::loadTexture(data->jammingTexture_, group.mask);
    group.sectorIds.resize(JammingGroupData::kMaxSectors);
    for (std::uint32_t s = 0; s < JammingGroupData::kMaxSectors; ++s) group.sectorIds[s] = data->sectorIds[s];
  }
  enabled_ = count != 0;
  if (count != 0) {
    hudUtility::loadTexture(kSquareAlphaName, squareAlpha_);
    hudUtility::loadTexture(kNoiseName, noise_);
  }
  const MinimapHud* hud = MinimapHud::getInstance();
  depth_ = hud ? hud->getIconDepthByPair(9, 0) : 1500.0f;
}

bool MinimapJammingLayer::isLoading() {
  // poll stands left of || so that every texture is polled on each call; the other way round, the
  // first one still loading would keep the rest from being updated.
  bool loading = poll(squareAlpha_);
  loading = poll(noise_) || loading;
  loading = poll(allMask_) || loading;
  for (JammingGroup& group : groups_) loading = poll(group.mask) || loading;
  if (loading) return true;
  // The window's u runs down to -1.454, so the noise has to repeat outside 0 to 1; the test skips
  // the call when both axes already wrap.
  if (noise_.addressU_ != platform::d3d11::kAddressWrap || noise_.addressV_ != platform::d3d11::kAddressWrap) {
    noise_.setAddressMode(platform::d3d11::kAddressWrap, platform::d3d11::kAddressWrap, true);
  }
  return false;
}

void MinimapJammingLayer::update(float dt) {
  if (!enabled_) return;
  noiseTimer_.update(dt);
  const float rate = noiseTimer_.getRate();
  // At rate 0.5, u0 = -0.122 + 0.5 x (-1.454 + 0.122) = -0.788 and u1 = -0.125. The v ends do not
  // change, so the window slides along u alone.
  for (int i = 0; i < 4; ++i) noiseUv_[i] = kNoiseUvFrom[i] + rate * (kNoiseUvTo[i] - kNoiseUvFrom[i]);
  if (noiseTimer_.isEnd()) noiseTimer_.reset();
}

std::int32_t MinimapJammingLayer::draw() {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!enabled_ || !helper || !anyGroupActive()) return 0;
  const MinimapHud* hud = MinimapHud::getInstance();
  const float centerX = hud ? hud->getMapPosition()[0] : position_[0];
  const float centerY = hud ? hud->getMapPosition()[1] : position_[1];
  const float w = scale_ * kWidth;
  const float h = scale_ * kHeight;
  // With scale 1 and centre (1684, 276) the corner is (1684 - 208, 276 - 248) = (1476, 28).
  const float x = centerX - w * 0.5f;
  const float y = centerY - h * 0.5f;
  const ovn::Draw2DOptions options;
  std::int32_t quads = 0;
  const auto pair = [&](const ovn::Texture& mask) {
    // The noise takes the moving window and the mask its full 0 to 1 range, so the mask stays
    // still while the noise passes through it.
    helper->drawTextureMaskQuad(x, y, depth_, w, h, noiseUv_[0], noiseUv_[1], noiseUv_[2], noiseUv_[3], 0.0f, 0.0f,
                                1.0f, 1.0f, 0xFFFFFFFFu, &noise_, &mask, 0, options, nullptr);
    helper->drawTextureMaskQuad(x, y, depth_, w, h, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu,
                                &squareAlpha_, &mask, 0, options, nullptr);
    quads += 2;
  };
  pair(allMask_);
  for (const JammingGroup& group : groups_) {
    if (group.active) pair(group.mask);
  }
  return quads;
}

void MinimapJammingLayer::release() {
  squareAlpha_.release();
  noise_.release();
  allMask_.release();
  groups_.clear();
  enabled_ = false;
}

bool MinimapJammingLayer::anyGroupActive() const {
  for (const JammingGroup& group : groups_) {
    if (group.active) return true;
  }
  return false;
}

std::uint32_t MinimapJammingLayer::setGroupActive(std::uint32_t nameId, bool active) {
  // The first match wins: with a repeated nameId the later groups keep their flags, and
  // isSectorJammed still reads them.
  for (std::uint32_t i = 0; i < groups_.count(); ++i) {
    if (groups_[i].nameId == nameId) {
      groups_[i].active = active;
      return i;
    }
  }
  return groups_.count();
}

void MinimapJammingLayer::setAllGroupsActive(bool active) {
  for (JammingGroup& group : groups_) group.active = active;
}

bool MinimapJammingLayer::isGroupActive(std::uint32_t nameId) const {
  for (const JammingGroup& group : groups_) {
    if (group.nameId == nameId) return group.active;
  }
  return false;
}

bool MinimapJammingLayer::isSectorJammed(std::uint32_t sectorId) const {
  if (sectorId == 0) return false;
  for (const JammingGroup& group : groups_) {
    if (!group.active) continue;
    for (const std::uint32_t id : group.sectorIds) {
      if (id == sectorId) return true;
    }
  }
  return false;
}

const JammingGroup& MinimapJammingLayer::findGroup(std::uint32_t nameId) const {
  for (const JammingGroup& group : groups_) {
    if (group.nameId == nameId) return group;
  }
  return kDefaultGroup;
}

std::uint32_t MinimapJammingLayer::getGroupNameId(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= groups_.count()) return 0;
  return groups_[static_cast<std::uint32_t>(index)].nameId;
}

}  // namespace vask
