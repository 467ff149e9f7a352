#pragma once
// The event-stack works: event scenes of a battle (scripts, A events, the
// player and NPC set-up, the versus scene, the game clear, heroes' meeting
// events and the masters' defeat events) are requested by message and
// queued on one presentation channel, one command at a time, so that they
// never overlap each other or an ultimate.
//
// - MessageControlCodeTableWork: a queued work (filter 0, priority 0, order
//   0) whose request codes each name one command (addCommandForCode). No
//   work reply: the commands reply themselves.
// - MessageControlMultiEventControlStackWork (every category, channel 12):
//   covers the screen with opaque black on fade channel 1 for 0.3 s before
//   each request starts (not for 81 and 180113) and uncovers it over 0.3 s
//   when the channel is given up. It turns a character report 200097 into
//   the request {32, 100035} L0 [event name id, actor, target], L1 [chara]:
//   kind 13 (a hero of the other side meets the player's side) plays the
//   hero's meeting event once per stage, unless the report's flag3 is set,
//   the hero is a shadow hero, or 100034 {L0 [actor], B [0]} has barred the
//   actor; kinds 9-11 of a master play "de_ch%03d.event". Other reports are
//   refused without trace.
// - MessageControlQuickEventControlStackWork (category 32, channel 12): the
//   same queue without the cover; it only uncovers on release.
// - MessageControlMultiStackWork (category 32, channel 10): the game clear
//   of the stages "st025" and "st026".
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/chara/kind/chara_map.h"
#include "game/rules/message_control_work.h"

namespace vask {

namespace event_stack {
inline constexpr std::int32_t kChannel = 12;
inline constexpr std::int32_t kMultiStackChannel = 10;
inline constexpr std::int32_t kPermission = 100034;
inline constexpr std::int32_t kCharaReport = 200097;
inline constexpr float kCoverSeconds = 0.3f;
}  // namespace event_stack

class MessageControlCodeTableWork : public MessageControlRequestWork {
public:
  MessageControlCodeTableWork(ovn::TaskBase* parent, std::int32_t categoryMask, std::int32_t channel);

  // The work owns command; it serves code. Returns the command's index.
  std::int32_t addCommandForCode(ControlCommandBase* command, std::int32_t code);
  // The index of the first entry with that code, 0 when none.
  std::int32_t commandIndexFor(std::int32_t code) override;

private:
  struct CodeEntry {
    std::int32_t code;
    std::int32_t commandIndex;
  };
  ovn::SimpleVector<CodeEntry> codes_;
};

class MessageControlMultiEventControlStackWork : public MessageControlCodeTableWork {
public:
  // charaMap: the scene's per-character keys (copied; null: none).
  MessageControlMultiEventControlStackWork(ovn::TaskBase* parent, const CharaMap* charaMap);

  // 100034 sets an actor's event permission.
  void onAnyMessage(const messageData& message) override;
  // The cover's hold timer.
  void onUpdate(float dt) override;
  bool needsConversion(const messageData& message) override;
  bool convertRequest(const messageData& message, RequestInfo& out) override;
  void onRequestAccepted(std::int32_t code) override;
  void onChannelReleased() override;

  // allowed for an actor (true for one never named).
  bool isEventAllowed(std::int32_t actor) const;
  bool isPlayed(std::int32_t chara) const;
  float holdTimer() const { return holdTimer_; }

private:
  struct Played {
    std::int32_t chara;
    bool played;
  };
  struct Permission {
    std::int32_t actor;
    bool allowed;
  };
  // The event name id of a character report; false when refused.
  bool eventNameFor(const messageData& report, std::int32_t& nameId);

  float holdTimer_ = -1.0f;
  ovn::SimpleVector<Played> played_;
  ovn::SimpleVector<Permission> permissions_;
  CharaMap charaMap_;
};

class MessageControlQuickEventControlStackWork : public MessageControlCodeTableWork {
public:
  explicit MessageControlQuickEventControlStackWork(ovn::TaskBase* parent);
  void onChannelReleased() override;
};

class MessageControlMultiStackWork : public MessageControlCodeTableWork {
public:
  explicit MessageControlMultiStackWork(ovn::TaskBase* parent);
};

// The stage-rule manager's event-stack works under manager, with their
// commands, in their order: the multi work (100029, 100035, 200097, 81,
// 180113; online 100043 with the game-rule database's versus scene and
// 100041), the quick work (100030, 100036) and, offline, the game clear of
// 100041: on "st025" and "st026" in a MessageControlMultiStackWork of its
// own, else on the multi work (the full variant when the result database
// knows the stage, else the short one).
void createEventStackWorks(ovn::TaskBase* manager, std::uint32_t setNameId, bool online, std::int32_t team,
                           const CharaMap* charaMap);

}  // namespace vask
