#pragma once
// BattleLogManager: the log lines of an online battle (who defeated whom,
// who invoked an ultimate, who fell to the special attack). It identifies
// the heroes an event names, picks the line's text by the player's point of
// view, puts the display names in with colour tags and hands the finished
// line to the multiplayer log view (the online battle services'
// addLogEntry). The online battle scene creates it and enables it at
// battle start.
//
// Messages (mask 2593): 72 L1[0] the line kind, L0 the actor ids (the first
// 8); 220036 L0[0] an actor that invoked its ultimate (kind 1); 100015 and
// 180008 hide the view, 100016 and 180010 show it.
//
// Names come from the network (peers choose them): every '<' of a name is
// shown as the full-width '＜' so that no name opens a text tag, and the
// placeholders of a line are replaced in one pass, so a name holding
// "[enemy_name]" stays text. Every text is built in a bounded buffer of
// 256 units, cut where it would overflow.
//
// Threads: the task tree's thread only.

#include <cstdint>
#include <string>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"

namespace vask {

class BattleLogManager : public ovn::TaskBase {
public:
  static constexpr std::int32_t kCategoryMask = 2593;
  static constexpr std::int32_t kMaxParticipants = 8;
  static constexpr std::uint32_t kLineUnits = 256;

  // Line kinds.
  static constexpr std::int32_t kKindDefeat = 0;
  static constexpr std::int32_t kKindUltimate = 1;
  static constexpr std::int32_t kKindSpecialDefeat = 2;

  // Creates the instance (tag "BattleLogManager") under parent unless one
  // exists; returns the instance (null without a parent).
  static BattleLogManager* create(ovn::TaskBase* parent);
  static BattleLogManager* getInstance();
  ~BattleLogManager() override;

  // Makes the line of kind for the actors (at most the first 8 ids) and
  // queues it into the view.
  void addLog(std::int32_t kind, const std::int32_t* actorIds, std::uint32_t count);

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool visible() const { return visible_; }
  std::int32_t loadState() const { return loadState_; }
  const std::string& aiName() const { return aiName_; }

  // Ready in load state 3: the view loaded and switched on, the AI name read.
  bool query() override;
  void onMessage(const message::messageData& message);

private:
  struct Participant {
    std::string name;
    std::uint32_t actorId = 0;
    std::int32_t team = -1;
    std::int32_t charaId = -1;
  };

  explicit BattleLogManager(ovn::TaskBase* parent);

  // The line of key with wrapper around it and the two placeholders
  // replaced; false without a text database.
  bool makeLine(const char* key, const char16_t* wrapper, const Participant* friendName, const char16_t* friendTag,
                const Participant* enemyName, const char16_t* enemyTag, std::u16string& out) const;

  std::int32_t loadState_ = 0;
  bool enabled_ = false;
  bool visible_ = true;
  std::string aiName_;
  message::MessageSubscription subscription_;
};

}  // namespace vask
