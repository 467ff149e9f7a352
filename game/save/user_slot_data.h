#pragma once
// UserSlotData: one complete game progress of the save data: the per-hero
// records, the selections the game resumes with and the rest of a slot.
//
// Built so far: the selected hero of the offline game (with the additional
// character's own selection field) and each hero's offline costume, which
// the actor caches read. The fixed record layout, the other fields and the
// resets join them with the save image.
//
// Threads: owned by the game's user data; read on the task tree's thread.

#include <cstdint>

namespace vask {

class UserSlotData {
public:
  // Hero records: 26 playable heroes and three more for added characters.
  static constexpr std::int32_t kHeroRecordCount = 29;
  // What the older selection field holds while the additional character is
  // selected.
  static constexpr std::int32_t kAdditionalSelectionStandIn = 24;

  UserSlotData();

  // The additional character is kept in its own field, the older field
  // holding 24, so that a reader of the older field sees hero 24.
  void selectHero(std::int32_t heroId);
  // -1 when none.
  std::int32_t selectedHeroId() const;

  // The costume the hero uses offline; 0 for a hero without a record.
  std::int32_t heroCostume(std::int32_t heroId) const;
  // Ignored when every record is taken by other heroes.
  void setHeroCostume(std::int32_t heroId, std::int32_t costume);

private:
  struct HeroRecord {
    std::int32_t heroId;
    std::int32_t costume;
  };

  std::int32_t selectedHero_ = -1;
  std::int32_t selectedAdditionalHero_ = -1;
  HeroRecord heroes_[kHeroRecordCount];
};

}  // namespace vask
