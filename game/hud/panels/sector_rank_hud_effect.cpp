/*
 * Polls two effect files into the shared effect pool, then turns three public switches into start
 * and stop calls for one particle effect. load has to be called until it returns true; after that
 * update weighs the switches each frame and calls play or stop. playing_ ties these together: play
 * does nothing while it is set and stop does nothing while it is clear, so repeating either call
 * is harmless.
 */
#include "game/hud/panels/sector_rank_hud_effect.h"

#include "engine/effect/effect_manager.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"

namespace vask {

SectorRankHUDEffect::~SectorRankHUDEffect() { stop(false); }

void SectorRankHUDEffect::stop(bool soft) {
  ovn::EffectManager* manager = ovn::EffectManager::getInstance();
  if (!manager || !playing_) return;
  manager->stop(this, ovn::EffectManager::kAllIds, soft);
  playing_ = 0;
}

void SectorRankHUDEffect::requestLoad() {
  EffectPool* pool = EffectPool::getInstance();
  if (!pool) return;
  effectFiles_.add(kRank1Effect, true, false);
  effectFiles_.add(kRank2Effect, true, false);
  listId_ = pool->addResidentFromList(kListName, effectFiles_);
}

// Needs at least three calls even when the files are ready at once: the first two return false,
// the third true.
bool SectorRankHUDEffect::load() {
  switch (loadStep_) {
    case 0:
      requestLoad();
      loadStep_ = 1;
      return false;
    case 1: {
      EffectPool* pool = EffectPool::getInstance();
      if (!pool || !pool->isLoading(listId_)) loadStep_ = 2;
      return false;
    }
    case 2: loadStep_ = 3; return true;
    default: return true;
  }
}

void SectorRankHUDEffect::update(float) {
  if (shown && !suppressed && enabled) {
    play();
  } else {
    stop(false);
  }
}

void SectorRankHUDEffect::setRankKind(std::int32_t kind) {
  if (kind == rankKind_) return;
  rankKind_ = kind;
  // Clearing playing_ here lets the next update start the effect of the new kind.
  stop(true);
}

void SectorRankHUDEffect::play() {
  if (playing_) return;
  // Kinds other than 1 and 2 give no name, so nothing plays for them.
  const char* name = rankKind_ == 1 ? kRank1Effect : rankKind_ == 2 ? kRank2Effect : nullptr;
  const EffectPool* pool = EffectPool::getInstance();
  if (!name || !pool) return;
  EffectPool::Found found;
  if (!pool->findByName(name, found) || !found.container) return;
  // -1 is the container's refusal (nothing loaded yet): the next frame
  // tries again.
  const std::int32_t result = found.container->play(static_cast<std::uint32_t>(found.index), this, nullptr, -1,
                                                    EffectFileContainer::kPlaySound, 1.0f, -1, -1);
  if (result != -1 && result != 0) playing_ = 1;
}

}  // namespace vask
