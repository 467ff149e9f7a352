#pragma once
// SectorRankHUDEffect: the particle effect that plays over the HUD while the
// sector-information panel shows a sector of rank 1 ("xu_sectorrank_000_00")
// or rank 2 ("xu_sectorrank_000_01"). It is a plain member of the panel: the
// panel steps load from its query, calls update every frame and writes the
// three switches below. An effect plays at most once per show: after it ends
// playing stays set until a stop clears it (the panel closes, is
// suppressed or disabled, or the rank kind changes).
//
// Every stop addresses all effects of this object (owner this, every id);
// a soft stop lets the pending requests expire, a hard one drops them.
//
// Threads: the panel's (its query in serial phases, update on the HUD
// distribution thread).

#include <cstdint>

#include "game/resource/effect_file_list.h"

namespace vask {

class SectorRankHUDEffect {
public:
  static constexpr const char* kListName = "SectorRankHUDEffect";
  static constexpr const char* kRank1Effect = "xu_sectorrank_000_00";
  static constexpr const char* kRank2Effect = "xu_sectorrank_000_01";

  SectorRankHUDEffect() = default;
  // Stops a playing effect (hard) when the effect manager exists.
  ~SectorRankHUDEffect();
  SectorRankHUDEffect(const SectorRankHUDEffect&) = delete;
  SectorRankHUDEffect& operator=(const SectorRankHUDEffect&) = delete;

  // Called until it returns true: registers the two effect files as a
  // resident list of the effect pool, then waits while it loads. Without a
  // pool nothing is registered and loading still completes.
  bool load();
  // Plays the effect of the rank kind while shown, not suppressed and
  // enabled; otherwise stops a playing one (hard). dt is not read.
  void update(float dt);
  // A new kind stops a playing effect (soft); the same kind changes nothing.
  void setRankKind(std::int32_t kind);

  std::int32_t loadStep() const { return loadStep_; }
  std::int32_t rankKind() const { return rankKind_; }
  bool isPlaying() const { return playing_ != 0; }
  std::uint32_t listId() const { return listId_; }
  const EffectFileList& effectFiles() const { return effectFiles_; }

  // Written by the panel.
  std::uint8_t enabled = 1;
  std::uint8_t shown = 0;
  std::uint8_t suppressed = 0;

private:
  void requestLoad();
  void play();
  // Stops every effect of this object when the manager exists and one plays.
  void stop(bool soft);

  std::int32_t loadStep_ = 0;
  std::uint8_t playing_ = 0;
  std::int32_t rankKind_ = 0;
  std::uint32_t listId_ = 0;
  EffectFileList effectFiles_;
};

}  // namespace vask
