#pragma once
// MessageControlScriptManager: the host of a stage's mission script. The
// stage-rule manager creates it (once) under its information parent when the
// stage's set record names a script, then hands it the set record's
// placements and initial unit states.
//
// Least form: the host keeps what it is created with and handed (the script
// and hero names, the player's character, the side-swap and no-index flags,
// the per-character map, the placements in order and the unit states) and
// its script notices; flushNotices posts each notice not yet sent as
// {1, 70} with L0 [its value] and marks it sent. Running the script, its
// works on channel 15 and the script functions come with the mission-script
// Parts.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/database/stage_data.h"
#include "game/rules/values/text_rotation_manager.h"
#include "game/flow/battle_services.h"

namespace vask {

class MessageControlScriptManager final : public ovn::TaskBase {
public:
  struct UnitState {
    std::uint32_t unitId = 0;
    std::int32_t state = 0;  // 1, 2 or -1
  };
  struct Notice {
    std::int32_t value = 0;
    bool sent = false;
  };

  // The host (tag "MessageControlScriptManager") under parent unless one
  // exists; the instance (null without one and without a parent).
  static MessageControlScriptManager* create(ovn::TaskBase* parent, const char* scriptName, const char* heroName,
                                             std::int32_t playerCharaId, bool sideSwap, bool noIndex,
                                             const CharaMap* charaMap);
  static MessageControlScriptManager* getInstance();
  ~MessageControlScriptManager() override;
  bool query() override { return true; }

  void addPlacement(const CharaData& placement) { placements_.push(placement); }
  void addUnitState(std::uint32_t unitId, std::int32_t state) { unitStates_.push(UnitState{unitId, state}); }
  // A notice of the script, posted by the next flush.
  void addNotice(std::int32_t value) { notices_.push(Notice{value, false}); }
  void flushNotices();

  const ovn::SimpleString& scriptName() const { return scriptName_; }
  const ovn::SimpleString& heroName() const { return heroName_; }
  std::uint32_t heroNameId() const { return heroNameId_; }
  std::int32_t playerCharaId() const { return playerCharaId_; }
  bool sideSwap() const { return sideSwap_; }
  bool noIndex() const { return noIndex_; }
  const CharaMap& charaMap() const { return charaMap_; }
  const ovn::SimpleVector<CharaData>& placements() const { return placements_; }
  const ovn::SimpleVector<UnitState>& unitStates() const { return unitStates_; }
  const ovn::SimpleVector<Notice>& notices() const { return notices_; }
  // The rotating text lists of the mission script.
  TextRotationManager& textRotation() { return textRotation_; }

private:
  MessageControlScriptManager(ovn::TaskBase* parent, const char* scriptName, const char* heroName,
                              std::int32_t playerCharaId, bool sideSwap, bool noIndex, const CharaMap* charaMap);

  ovn::SimpleString scriptName_;
  ovn::SimpleString heroName_;
  std::uint32_t heroNameId_ = 0;
  std::int32_t playerCharaId_ = -1;
  bool sideSwap_ = false;
  bool noIndex_ = false;
  CharaMap charaMap_;
  ovn::SimpleVector<CharaData> placements_;
  ovn::SimpleVector<UnitState> unitStates_;
  ovn::SimpleVector<Notice> notices_;
  TextRotationManager textRotation_;
};

}  // namespace vask
