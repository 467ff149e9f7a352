#pragma once
// CharmSkillEffect: keeps the particle effects of a character's charm
// skills (the skills of its dress) resident, so that a hero driven by
// another machine can show them. It is the effect file list the resident
// container is built from, with that container's id.
//
// Each hero embeds one: a hero driven over the network loads it during its
// set-up and waits while it loads; the hero's end releases it.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/resource/effect_file_list.h"

namespace vask {

class CharmSkillEffect : public EffectFileList {
public:
  CharmSkillEffect() = default;
  ~CharmSkillEffect();

  // Releases what an earlier load made resident, then lists the effect
  // files of the charm skills of dress charmSkillSet (every charm skill's
  // with all) and makes them resident as "CharmSkillEffect_<playerIndex>".
  // False when there is nothing to list (set 0 without all, or no effect).
  bool load(std::int32_t charmSkillSet, std::int32_t playerIndex, bool all);
  bool isLoading() const;
  void release();

  // The name id of the resident container; 0 when none.
  std::uint32_t residentId() const { return residentId_; }

private:
  std::uint32_t residentId_ = 0;
};

}  // namespace vask
