#pragma once
// Gimmick_SacredWall: a barrier that scripts raise and break. While it
// stands it blocks the way with its collision, plays its idle effect and
// closes its named paths of the area loader; broken, it plays its break
// motion or effect, drops its collision and opens the paths again.
//
// States: 0 down, 1 rising ("WAKE_UP", or the rising effect for 2/3 s),
// 2 standing ("STAY"), 3 breaking ("BREAK" or the break effect), then 0.
// A wall outside its area skips the show: it rises straight to standing and
// a break resets it at once.
//
// Messages: 40081 {ints: label id; bytes: raise flag} raises (flag set) or
// breaks the wall; while rising or standing, an event command's request
// (100018) clears ready_ and its answer (100019) sets it.
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/stage/gadget/gimmick_gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class Gimmick_SacredWall : public GimmickGadgetBase {
public:
  enum WallState : std::int32_t {
    kDown = 0,
    kRising = 1,
    kStanding = 2,
    kBreaking = 3,
  };
  // Effect ids (the key the stops match).
  static constexpr std::int32_t kEffectIdle = 1;
  static constexpr std::int32_t kEffectRising = 2;
  static constexpr std::int32_t kEffectBreak = 4;
  // The data row's kind of the gate keeper's wall, whose break sounds from
  // the second cue sheet.
  static constexpr std::int32_t kKindGateKeeperWall = 26;
  // How long a wall without a rising command takes to rise.
  static constexpr float kRiseTime = 0.6666667f;

  // Codes 40,000-59,999 and 100,000-119,999.
  static constexpr std::int32_t kCategoryMask = 36;
  static constexpr std::int32_t kCodeRaise = 40081;
  static constexpr std::int32_t kCodeEventRequest = 100018;
  static constexpr std::int32_t kCodeEventAnswer = 100019;

  // The record's comma list of path names.
  static constexpr std::uint32_t kRegionText = 112;

  // Reads the 128-byte record (readCommonRecord, the path names at +112);
  // a null record names nothing and closes no path.
  Gimmick_SacredWall(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                     const std::uint8_t* record, std::uint32_t dataId);
  ~Gimmick_SacredWall() override;

  bool query() override;
  void execute(float dt) override;
  void postExecute(float dt) override;
  void draw(float dt) override;
  std::int32_t getGadgetState() const override { return state_; }

  // Raises the wall (from state 0; in any state the collision goes on and
  // the paths close).
  void wakeUp() override;
  // Breaks a standing wall; instant: no motion, effect or sound.
  void putDown(bool instant) override;

  void onMessage(const message::messageData& message);

  std::int32_t wallState() const { return state_; }
  const std::vector<std::string>& regionNames() const { return regionNames_; }
  float wakeTimer() const { return wakeTimer_; }

protected:
  // A cue of the sheet at the wall's position, its handle dropped.
  virtual void playCue(std::int32_t sheet, const char* cue);

private:
  void placementSetUp();
  void reset() override;
  // Every path of the wall open (true) or closed.
  void setRegionsOpen(bool open) const;
  // The effect on the model, else at the wall's place; 0 for no name.
  std::int32_t startEffect(const char* name, std::int32_t id);
  void stopIdleEffect();

  std::int32_t state_ = kDown;
  std::vector<std::string> regionNames_;
  bool wakeDone_ = false;
  bool breakDone_ = false;
  bool initialized_ = false;
  std::int32_t wakeEffectStarted_ = 0;
  std::int32_t waitEffectStarted_ = 0;
  float wakeTimer_ = 0.0f;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
