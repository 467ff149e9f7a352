#include "game/menu/pause/ingame_pause_menu_task.h"

namespace vask {
namespace {
IngamePauseMenuTask::HudShow hudShow = nullptr;
}  // namespace

void IngamePauseMenuTask::setHudShow(HudShow show) { hudShow = show; }

void IngamePauseMenuTask::setMenuOpen(bool open) {
  if (menuOpen_ == open) return;
  menuOpen_ = open;
  if (hudShow) hudShow(!open);
}

IngamePauseMenuTask* IngamePauseMenuTask::createInstance(ovn::TaskBase* parent, std::uint32_t quitTextId) {
  if (!getInstance() && parent) setInstance(new ("IngamePauseMenuTask") IngamePauseMenuTask(parent, quitTextId));
  return getInstance();
}

// The only WarpLock there is.
IngamePauseMenuTask* IngamePauseMenuTask::getInstance() {
  return static_cast<IngamePauseMenuTask*>(WarpLock::getInstance());
}

IngamePauseMenuTask::~IngamePauseMenuTask() { withdrawInstance(this); }

void IngamePauseMenuTask::setStageTexts(bool noIndex, std::uint32_t first, std::uint32_t second, std::uint32_t third) {
  noIndex_ = noIndex;
  stageTexts_[0] = first;
  stageTexts_[1] = second;
  stageTexts_[2] = third;
}

void IngamePauseMenuTask::setSupports(const std::int32_t ids[2], const std::int32_t values[2]) {
  for (std::int32_t i = 0; i < 2; ++i) {
    supportIds_[i] = ids[i];
    supportValues_[i] = values[i];
  }
}

void IngamePauseMenuTask::setHeroLevel(std::int32_t heroId, std::int32_t level) {
  heroId_ = heroId;
  heroLevel_ = level;
}

void IngamePauseMenuTask::setDifficulty(std::int32_t difficulty, std::int32_t stageLevel) {
  difficulty_ = difficulty;
  stageLevel_ = stageLevel;
}

void IngamePauseMenuTask::registerSideMission(std::int32_t value, std::int32_t charaId, bool flag,
                                              std::int32_t bondPoints) {
  sideMissions_.push(SideMission{value, charaId, flag, bondPoints});
}

}  // namespace vask
