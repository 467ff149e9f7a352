/*
 * Turns the running stage's size into a scale and pixel sizes, loads its picture over several
 * loadStep calls and draws it around center_. setupFromStage supplies the name that decides
 * whether loading happens at all, and the sizes that draw relies on. A squareSide_ of 0 means
 * there is no picture to draw.
 */
#include "game/menu/pause/menu_minimap_base.h"

#include <cmath>

#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "game/database/running_stage.h"
#include "game/database/stage_data.h"
#include "game/menu/pause/ingame_pause_minimap_manager.h"
#include "game/ui/hud_utility.h"

namespace vask {
namespace {

float fittedExtent(float metres) { return std::fabs(metres) < 1e-6f ? 1.0f : metres; }

}  // namespace

MenuMinimapBase::~MenuMinimapBase() { background_.release(); }

bool MenuMinimapBase::loadStep(float) {
  switch (loadState_) {
    case kLoadStart:
      loadState_ = kLoadSetUp;
      return true;
    case kLoadSetUp: {
      // With no running stage setupFromStage gets null and leaves the name as it was, initially
      // empty, so the branch for a stage without a picture covers this too.
      RunningStage running;
      setupFromStage(findRunningStage(running) ? running.set : nullptr);
      if (mapTextureName_.empty()) {
        visible_ = 0;
        loadState_ = kLoaded;
        return true;
      }
      ovn::SimpleString file(mapTextureName_);
      file.appendCStr(".dds");
      hudUtility::loadTexture(file.c_str(), background_);
      loadState_ = kLoadWait;
      return true;
    }
    case kLoadWait:
      if (background_.updateWhenLoaded()) return true;
      // draw tests the side separately, since visible_ stays set after a failed load.
      if (!background_.isReady()) squareSide_ = 0.0f;
      loadState_ = kLoaded;
      return true;
    default:
      return false;
  }
}

void MenuMinimapBase::update(float) {}

void MenuMinimapBase::draw(float) {
  if (!isDrawable() || squareSide_ <= 0.0f) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  ovn::LayerListElement* saved = helper->setLayerIndex(kRenderLayer);
  const float a = squareSide_;
  // Lines up the square's right and low-y edges with the map's. For a 400 x 300 map and a side of
  // 512 the centre shifts by -56 and +106.
  const float x = center_[0] + (mapWidth_ - a) * 0.5f;
  const float y = center_[1] + (a - mapHeight_) * 0.5f;
  helper->drawTextureRotate(x, y, kBackgroundDepth, a, a, 0.0f, 0xFFFFFFFFu, &background_, ovn::Draw2DOptions{},
                            nullptr);
  helper->setLayer(saved);
}

bool MenuMinimapBase::setupFromStage(const StageData* stage) {
  if (!stage) return false;
  const float w = stage->meterWidth_;
  const float h = stage->meterHeight_;
  // The smaller ratio lets both extents fit: 800 x 600 m gives min(0.5, 0.8) = 0.5, a 400 x 300
  // map and a side of 1024 * 0.5 = 512.
  scale_ = std::fmin(kFrameSize[0] / fittedExtent(w), kFrameSize[1] / fittedExtent(h));
  const char* name = stage->minimapTextureName_;
  mapTextureName_.assignCStr(name && name[0] != '\0' ? name : "");
  mapWidth_ = scale_ * w;
  mapHeight_ = scale_ * h;
  squareSide_ = scale_ * (w <= 512.0f && h <= 512.0f ? 512.0f : 1024.0f);
  return true;
}

void MenuMinimapBase::setCenter(const float center[2]) {
  center_[0] = center[0];
  center_[1] = center[1];
  const PauseMinimapServices* s = IngamePauseMinimapManager::services();
  if (s && s->setPosition) s->setPosition(center_);
}

bool MenuMinimapBase::isDrawable() const {
  if (!visible_ || loadState_ != kLoaded) return false;
  const ovn::RenderManager* render = ovn::RenderManager::getInstance();
  return ovn::DrawHelper::getInstance() && render && render->getLayerManager();
}

}  // namespace vask
