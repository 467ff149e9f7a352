/*
 * Stands in for a motion player in hero tests, so that state code can run without motion files or
 * time passing. Play requests by name or by id all end in playById, which looks the label up in
 * the missing list, appends it to the history and clears the flag word. The queries then read only
 * that history, the flags and a few plain fields, which a test may also write directly. Because a
 * successful play wipes the flags, a test has to set the windows it wants after the list has
 * started, not before.
 */
#pragma once
// A motion-command runtime whose flags a test sets frame by frame: it plays
// nothing, records the labels it is asked to play, and answers the flag
// queries from its own flag word (flag 7, the accepted command, is set by
// requestComboLoop as the real player's accept does).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/chara/control/motion_command_runtime.h"

namespace vask::test {

// The remaining overrides do nothing or return a fixed value, so a state that depends on one of
// them sees the same answer in every frame.
class FakeMotionRuntime final : public MotionCommandRuntime {
public:
  // The bit must lie in 0 to 31, since a wider shift is undefined; unlike isFlagOn, nothing here
  // checks it.
  void setFlag(std::int32_t bit, bool on) {
    const std::uint32_t mask = 1u << bit;
    flags = on ? (flags | mask) : (flags & ~mask);
  }
  // Replaces the whole word instead of adding to it: {6, 8} leaves 0x140, whatever was set before.
  void setFlags(std::initializer_list<std::int32_t> bits) {
    flags = 0;
    for (std::int32_t bit : bits) setFlag(bit, true);
  }
  // The 0 for an empty history also reaches isPlayingList, currentListId and lastStartedListId.
  std::uint32_t lastLabel() const { return played.empty() ? 0 : played.back(); }

  // Bit 0 is the ended mark that markEnded sets and isEnded reads.
  std::uint32_t flags = 0;
  // Written by the test alone; stop() leaves it as it is.
  bool halted = false;  // a STOP command reached
  std::uint32_t container = 0;
  // Grows with each accepted play, oldest first, and is not emptied by reset() or stop(), so
  // isPlaying() stays true from the first accepted list on.
  std::vector<std::uint32_t> played;
  // Labels the motion-command file lacks (every other one is there).
  std::vector<std::uint32_t> missing;
  // The name of the last list played by name.
  std::string current;
  // The values the last callback command carried.
  std::int32_t valueInt = 0;
  float valueFloat = 0.0f;

  void step(float) override {}
  void postStep(float) override {}
  void checkLandCancel(float, ovn::math::Vector4&) override {}
  void hook5() override {}
  bool isPlaying() const override { return !played.empty(); }
  bool isPlayingList(const char* name) const override { return lastLabel() == ovn::crc32String(name); }
  // Clears the flags alone; the history, the current name and the callback values survive.
  void reset() override { flags = 0; }
  void interrupt() override {}
  bool isEnded() const override { return (flags & 1u) != 0; }
  void markEnded() override { setFlag(0, true); }
  // The range test comes first, so an odd bit number answers false instead of shifting out of
  // range.
  bool isFlagOn(std::int32_t bit) const override { return bit >= 0 && bit < 32 && (flags >> bit) & 1u; }
  void requestComboLoop() override { setFlag(7, true); }
  bool isHalted() const override { return halted; }
  bool hasLandCancel() const override { return false; }
  bool hasHitTarget() const override { return false; }
  void setBlendTime(float) override {}
  const char* listName(std::int32_t, std::int32_t, std::int32_t) const override { return ""; }
  const char* currentListName() const override { return current.c_str(); }
  std::uint32_t currentListId() const override { return lastLabel(); }
  const char* lastStartedListName() const override { return ""; }
  std::uint32_t lastStartedListId() const override { return lastLabel(); }
  void setInterpolateSkip(bool) override {}
  bool isEnemyStopActive() const override { return false; }
  void setCancelType2(bool) override {}
  void setCancelType1(bool) override {}
  void setCancelType3(bool) override {}
  std::int32_t callbackInt() const override { return valueInt; }
  float callbackFloat() const override { return valueFloat; }
  std::uint32_t callbackHash() const override { return 0; }
  void setCallbackInt(std::int32_t value) override { valueInt = value; }
  void setCallbackFloat(float value) override { valueFloat = value; }
  void setCallbackHash(std::uint32_t) override {}
  // The hold argument is dropped, so a held play is recorded just like a plain one.
  void playByIdHold(std::uint32_t id, bool, std::int32_t stopMode, bool restart) override {
    playById(id, stopMode, restart, false);
  }
  void playByNameHold(const char* name, bool, std::int32_t stopMode, bool restart) override {
    playByName(name, stopMode, restart, false);
  }
  // A new list clears the flags of the old one; a missing one plays not.
  bool playById(std::uint32_t id, std::int32_t, bool, bool) override {
    // A refused list returns before anything changes: the old flags and the last label stay valid.
    if (!rowHasList(id, 0)) return false;
    played.push_back(id);
    flags = 0;
    return true;
  }
  bool playByName(const char* name, std::int32_t stopMode, bool restart, bool keep) override {
    // The name is stored only once the list is accepted. A play by id does not touch it, so
    // currentListName() can still give an earlier name while currentListId() gives the new label.
    if (!playById(ovn::crc32String(name), stopMode, restart, keep)) return false;
    current = name;
    return true;
  }
  void stop(std::int32_t, bool, std::uint32_t) override {}
  // The row is ignored: a label is either missing from all rows or present in all.
  bool rowHasList(std::uint32_t id, std::int32_t) const override {
    for (std::uint32_t m : missing) {
      if (m == id) return false;
    }
    return true;
  }
  // Reports success but records nothing, so single motions do not show up in the history.
  bool playMotion(std::uint32_t, float, float, bool) override { return true; }
  void stopEffects(std::int32_t, bool) override {}
  void endAttacks() override {}
  void setHitTarget(ActorBase*, std::int32_t, bool) override {}
  std::int32_t attackIdForSlot(std::int32_t) override { return 0; }
  void clearAttackIds() override {}
  void setPlayLock(bool) override {}
  bool isComboBranchHold() const override { return false; }
  void setComboBranchHold() override {}
  void setValue56(std::int32_t) override {}
  void addListSource(std::int32_t, const ovn::LoadHandle*, std::int32_t) override {}
  void clearCurrentList() override {}
  void updateEffectVisibility() override {}
  std::int32_t sourceCount(std::int32_t) const override { return 0; }
  std::int32_t listCount(std::int32_t, std::int32_t) const override { return 0; }
  void setContainerId(std::uint32_t id) override { container = id; }
  std::uint32_t containerId() const override { return container; }
  std::int32_t attackCounter() const override { return 0; }
  void nextAttackCounter() override {}
  void setSpeedMultiplier(float) override {}
  MotionSoundRequest* newSoundRequest() override { return nullptr; }
  MotionEffectRequest* newEffectRequest() override { return nullptr; }
};

}  // namespace vask::test
