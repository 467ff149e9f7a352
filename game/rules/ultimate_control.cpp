/*
 * Builds the ultimate's command out of triggers and decides, from the members' hit answers,
 * whether its presentation goes on. The constructor ties each trigger to its phases through a bit
 * mask. At the start onStart takes the request's flags, while the triggers defined here copy the
 * words they need from the same request. Once the target query is answered, onTriggerAnswered
 * merges the answers into one hit record and passes it to the triggers listed in dataTriggers_,
 * whose later posts depend on it.
 */
#include "game/rules/ultimate_control.h"

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/database/hero_db.h"
#include "game/rules/control_command_triggers.h"
#include "game/stage/game_task.h"

namespace vask {

using message::appendData;
using message::messageData;

namespace {

// Host-side broadcast, routing 3; nothing on a client.
void broadcast(std::int32_t category, std::int32_t code, const appendData& data) {
  // Clients run the same triggers, so without this check each of them would post its own copy of
  // the message.
  if (message::isHostOrOffline()) message::sendMessage({category, code, 0}, message::ROUTE_LOCAL_AND_HOST, false, data);
}

// The words the ultimate's event triggers carry from the start message and
// the hit data.
class UltimateEventTrigger : public MessageControlTrigger {
public:
  explicit UltimateEventTrigger(std::int32_t category) : MessageControlTrigger(category, 0) {}
  void onCommandStart(const messageData& request) override {
    actorWord = request.data.intsA.at(0);
    // The request's intsB holds npWord1 first and npWord0 second, the reverse of the digits in
    // their names.
    npWord1 = request.data.intsB.at(0);
    npWord0 = request.data.intsB.at(1);
    // The hit fields come later, through setData; clearing them here keeps one run's hits out of
    // the next.
    hitMask = 0;
    playFlag = 0;
  }
  void setData(const appendData& data) override {
    hitMask = data.intsB.at(0);
    playFlag = data.bools.at(0);
  }

protected:
  std::int32_t actorWord = 0;
  std::int32_t npWord1 = 0;
  std::int32_t npWord0 = 0;
  std::int32_t hitMask = 0;
  std::uint8_t playFlag = 0;
};

// Tells the actor to play its release; its end follows the hit query.
class ControlCommandRequestPlayNpActor final : public UltimateEventTrigger {
public:
  ControlCommandRequestPlayNpActor() : UltimateEventTrigger(512) {}
  void arm(MessageQuery& query) override {
    // This trigger only posts and asks nothing, so the query is left empty and waitsForAnswer
    // returns false.
    query.reset();
    broadcast(512, 180006, payload(false));
  }
  // The closing post carries playFlag, which is 1 once the hit data has been passed on and still 0
  // if the command stops before that.
  void onForceComplete() override { broadcast(512, 180007, payload(true)); }
  bool waitsForAnswer() const override { return false; }

private:
  appendData payload(bool withFlag) const {
    appendData data;
    data.intsA.push(actorWord);
    data.intsB.push(npWord0);
    if (withFlag) data.bools.push(playFlag);
    return data;
  }
};

// The target words of the start message.
class TargetWordsTrigger : public MessageControlTrigger {
public:
  explicit TargetWordsTrigger(std::int32_t category) : MessageControlTrigger(category, 0) {}
  void onCommandStart(const messageData& request) override {
    for (std::uint32_t i = 0; i < 3; ++i) targetWords[i] = request.data.intsA.at(i);
    // This is the word UltimateEventTrigger keeps as npWord0; the alert sends it, the target query
    // leaves it out.
    targetValue = request.data.intsB.at(1);
  }

protected:
  appendData words(bool withValue) const {
    appendData data;
    for (std::int32_t word : targetWords) data.intsA.push(word);
    if (withValue) data.intsB.push(targetValue);
    return data;
  }
  std::int32_t targetWords[3] = {};
  std::int32_t targetValue = 0;
};

// Its answers are the ones onTriggerAnswered evaluates, recognised by targetTriggerIndex_.
class ControlCommandQueryNpTarget final : public TargetWordsTrigger {
public:
  ControlCommandQueryNpTarget() : TargetWordsTrigger(512) {}
  void arm(MessageQuery& query) override { query.queryMembers(180030, 180031, words(false)); }
};

// The closing 220037 repeats the words of 220036, so the two posts of one alert can be matched.
class ControlCommandAlertNpTarget final : public TargetWordsTrigger {
public:
  ControlCommandAlertNpTarget() : TargetWordsTrigger(2048) {}
  void arm(MessageQuery& query) override {
    query.reset();
    broadcast(2048, 220036, words(true));
  }
  void onForceComplete() override { broadcast(2048, 220037, words(true)); }
  bool waitsForAnswer() const override { return false; }
};

class ControlCommandLoadEventFile final : public UltimateEventTrigger {
public:
  ControlCommandLoadEventFile() : UltimateEventTrigger(32) {}
  void arm(MessageQuery& query) override {
    appendData data;
    // npWord0 travels in intsA here, whereas the release and event posts carry it in intsB.
    data.intsA.push(npWord0);
    query.queryMembers(180008, 180009, data);
  }
};

// The event request, or (waitForEnd) the wait for the event's end on every
// machine, which then posts 100023.
class ControlCommandRequestPlayNpEvent final : public UltimateEventTrigger {
public:
  explicit ControlCommandRequestPlayNpEvent(bool waitForEnd) : UltimateEventTrigger(32), waitForEnd_(waitForEnd) {}
  void arm(MessageQuery& query) override {
    if (waitForEnd_) {
      // The end wait sends no question of its own. It is not listed in dataTriggers_, so its
      // hitMask stays 0, and onComplete uses only npWord0.
      query.waitFor(100017, MessageQuery::MODE_EVERY_MEMBER);
      return;
    }
    appendData data;
    data.intsA.push(actorWord);
    data.intsB.push(npWord1);
    data.intsB.push(hitMask);
    data.intsB.push(npWord0);
    for (int i = 0; i < 3; ++i) data.bools.push(1);
    query.queryMembers(100018, 100019, data);
  }
  void onComplete(MessageQuery&) override {
    // The request instance completes too, once its answers are in, but only the end wait may
    // announce 100023.
    if (!waitForEnd_) return;
    appendData data;
    data.intsB.push(npWord0);
    broadcast(32, 100023, data);
  }

private:
  bool waitForEnd_;
};

class ControlCommandRequestFinalizeNp final : public UltimateEventTrigger {
public:
  ControlCommandRequestFinalizeNp() : UltimateEventTrigger(512) {}
  void arm(MessageQuery& query) override {
    appendData data;
    data.intsB.push(hitMask);
    data.intsA.push(actorWord);
    query.queryMembers(180010, 180011, data);
  }
};

}  // namespace

float ultimate::releaseWait(bool online) {
  const GameTask* game = GameTask::getInstance();
  const HeroDB* heroes = HeroDB::getInstance();
  if (!game || !heroes) return kWaitWithoutDatabase;
  return heroes->getSpecialParameter(game->getDifficulty(), online ? 0 : 1, online ? 1 : 0);
}

MessageControlUltimate::MessageControlUltimate(std::int32_t onlineFlag)
    : ModuleMutexCommand(ultimate::kCategory, ultimate::kRequest, ultimate::kReply, 0, ultimate::kChannel,
                         ultimate::kPriority, 0, 0.0f, 0, 31),
      onlineFlag_(onlineFlag) {
  // The second argument of addTrigger is a mask of phases, bit n for phase n: 3 = 1 + 2 keeps the
  // release through phases 0 and 1, so its closing post falls at the end of phase 1.
  dataTriggers_.push(addTrigger(new ("MessageControlClass") ControlCommandRequestPlayNpActor(), 3));
  // The wait is looked up once, when the command is built; a later change of difficulty does not
  // reach this trigger.
  addTrigger(new ("ControlCommandTimeWait") TimeWaitTrigger(ultimate::releaseWait(onlineFlag != 0), 0), 1);
  targetTriggerIndex_ = addTrigger(new ("MessageControlClass") ControlCommandQueryNpTarget(), 2);
  dataTriggers_.push(addTrigger(new ("ControlCommandTransition") FadeQueryTrigger(2.0f, -1.0f, -1), 4));
  dataTriggers_.push(addTrigger(new ("MessageControlClass") ControlCommandLoadEventFile(), 4));
  dataTriggers_.push(addTrigger(new ("MessageControlClass") ControlCommandRequestPlayNpEvent(false), 8));
  auto* eventEnd = new ("MessageControlClass") ControlCommandRequestPlayNpEvent(true);
  // Without the limit a member that never reports 100017 would hold the command in phase 3.
  eventEnd->setTimeLimit(ultimate::kEventEndWait);
  addTrigger(eventEnd, 8);
  auto* fadeIn = new ("ControlCommandRequestPlayNpEvent") FadeQueryTrigger(-1.0f, 0.5f, -1);
  fadeIn->setUseCurrentColor(true);
  addTrigger(fadeIn, 16);
  dataTriggers_.push(addTrigger(new ("MessageControlClass") ControlCommandRequestFinalizeNp(), 16));
  if (onlineFlag_ != 0) {
    // 15 spans phases 0 to 3 and the alert's 7 spans phases 0 to 2, so the notice lasts one phase
    // longer than the alert.
    teamInfoTriggerIndex_ = addTrigger(new ("ControlCommandTeamSystemInfomation") SystemInformationShowTrigger(
                                           static_cast<std::int32_t>(ovn::crc32String("SYS_TEXT_ULTIMATE"))),
                                       15);
    addTrigger(new ("MessageControlClass") ControlCommandAlertNpTarget(), 7);
  }
}

void MessageControlUltimate::onStart(const messageData& request) {
  npActive_ = 1;
  forcePlay_ = request.data.bools.at(0);
  interrupted_ = 0;
  // Offline no notice trigger was added and teamInfoTriggerIndex_ is still -1, so there is nothing
  // to pass data to.
  if (onlineFlag_ != 0) {
    appendData notice;
    notice.intsB.push(request.data.intsA.at(2));
    notice.intsB.push(request.data.intsB.at(1));
    passTriggerData(teamInfoTriggerIndex_, notice);
  }
}

std::int32_t MessageControlUltimate::onTriggerAnswered(std::int32_t index, MessageQuery& query) {
  if (index != targetTriggerIndex_) return kVerdictStop;
  std::int32_t hitBits = 0;
  bool found = false;
  appendData hit;
  for (const messageData& answer : query.answers()) {
    const message::InlineList<std::uint8_t>& b = answer.data.bools;
    if (b.at(0) != 0) {
      // The value is taken modulo 32: 3 sets the bit worth 8, and 35 sets the same one. Members
      // that answer with the same value share a bit.
      hitBits |= static_cast<std::int32_t>(1u << (static_cast<std::uint32_t>(answer.data.intsB.at(0)) & 31u));
      // With flag 1 set only flag 3 counts as found, otherwise flag 2 does: [1, 1, 1, 0] adds its
      // bit but leaves found as it was, while [1, 0, 1, 0] sets it.
      if (b.at(1) != 0) {
        if (b.at(3) != 0) found = true;
      } else if (b.at(2) != 0) {
        found = true;
      }
    }
    // This stands outside the test of flag 0, so an answer of [0, 0, 1, 0] adds its word without
    // setting a bit.
    if (b.at(2) != 0) hit.intsA.push(answer.data.intsA.at(0));
  }
  npActive_ = found || forcePlay_ != 0 ? 1 : 0;
  // The interrupt is applied last and so beats both a hit and forcePlay_.
  if (interrupted_ != 0) npActive_ = 0;
  if (npActive_ == 0) return kVerdictEnd;
  hit.intsB.push(hitBits);
  hit.bools.push(1);
  // The hit data has to be passed on before phase 2 begins, because the event and finalise
  // triggers build their payloads from it when they are armed.
  for (std::int32_t trigger : dataTriggers_) passTriggerData(trigger, hit);
  appendData goesOn;
  goesOn.bools.push(1);
  broadcast(ultimate::kCategory, ultimate::kGoesOn, goesOn);
  return kVerdictStop;
}

}  // namespace vask
