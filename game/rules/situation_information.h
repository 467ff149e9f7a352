#pragma once
// Situation information and battle chatter: the territory, actor and player
// code report what happens on the field (category 1024 reports), and the
// information commands turn them into feed lines ({2048, 220100}, answered
// by 220101) and voiced subtitle lines ({2048, 220111}, answered by 220112).
//
// - StageCharaInfo: the stage's placed characters and areas, handed to every
//   information command, which keeps its own copy of the characters.
// - SituationReport: a report's values (absent ones read as 0).
// - The text ids of keyed lines: textIdFor, textIdForKey, pairTextId,
//   meetLine (a key, else its numbered variants "_0" to "_9" up to the first
//   gap, one of them drawn at random; 0 without the text database).
// - The presentation triggers: ControlCommandWarSituationInfomation (feed,
//   channel 3), ControlCommandSubtitle (chatter, channel 1) and the
//   script-made ControlCommandGeneralCharaTalkPlayer (a player line).
// - CharaListInfomationBase: a command over the character list that tracks
//   which friendly characters are on the field and posts its info and
//   chatter reply codes (with the report's payload) as the first
//   presentation trigger of each kind starts.
// - SituationInfomationBase: the evaluation shared by the area, character
//   and player commands (situation_rules.h): up to three feed lines and
//   three chatter lines picked by the concrete rules, the texts that mission
//   scripts assigned (in turn, with use counts), then played pair by pair in
//   three phases. A report that gives no line starts no run.
//
// Ids (actors, areas, texts) travel as 32-bit ints. Without a game task or
// a player actor the player's character and actor read as -1.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/database/stage_data.h"
#include "game/rules/control_command_base.h"
#include "game/rules/message_control_trigger.h"

namespace vask {

namespace situation {
inline constexpr std::int32_t kCategory = 1024;
inline constexpr std::int32_t kAreaReport = 200094;
inline constexpr std::int32_t kCharaReport = 200097;
inline constexpr std::int32_t kPlayerReport = 200100;
inline constexpr std::int32_t kClearAllAssigned = 200049;
inline constexpr std::int32_t kFeed = 220100;  // category 2048
inline constexpr std::int32_t kFeedShown = 220101;
inline constexpr std::int32_t kSubtitle = 220111;  // category 2048
inline constexpr std::int32_t kSubtitleShown = 220112;
inline constexpr std::int32_t kFeedChannel = 3;
inline constexpr std::int32_t kSubtitleChannel = 1;
inline constexpr std::int32_t kWorkChannel = 9;
inline constexpr float kFeedSeconds = 5.0f;
inline constexpr std::uint32_t kKeyCapacity = 128;
}  // namespace situation

// The placed characters (as the set record gives them for the player's
// character) and the stage's areas.
struct StageCharaInfo {
  // A character of the list as the commands keep it.
  struct Record {
    std::int32_t group = 0;
    std::int32_t chara = -1;
    std::int32_t actor = 0;  // name id of the placement's name (32 bytes, not always terminated)
    std::uint8_t flag = 0;   // the placement's copy-character flag
  };

  ovn::SimpleVector<CharaData> charas;
  AreaDataList areas;
};

struct SituationReport {
  std::int32_t kind = 0;        // L0[0]
  std::int32_t target = 0;      // L0[1]: an area id
  std::int32_t actor = 0;       // L0[3]
  std::int32_t otherActor = 0;  // L0[4]
  std::int32_t side = 0;        // L1[0]
  std::int32_t chara = 0;       // L1[1]; -1 none
  std::int32_t charaSide = 0;   // L1[2]
  std::int32_t otherChara = 0;  // L1[3]; -1 none
  std::int32_t otherSide = 0;   // L1[4]
  std::int32_t extra = 0;       // L1[5]
  bool byPlayer = false;        // B[0]
  bool flag1 = false;           // B[1]
  bool flag2 = false;           // B[2]
  bool flag3 = false;           // B[3]
  bool allAreas = false;        // B[5]
  bool flag6 = false;           // B[6]

  static SituationReport read(const message::appendData& data);
  bool hasChara() const { return chara > 0; }
  bool hasOtherChara() const { return otherChara > 0; }
};

struct InfoSubject {
  std::int32_t chara = -1;
  std::int32_t side = -1;
  std::int32_t actor = 0;
};

struct InfoEntry {
  std::int32_t flag = 0;
  std::int32_t text = 0;  // 0: no line
  InfoSubject subjects[2];
  std::int32_t subjectCount = 0;  // 0 to 2
};

struct ChatterEntry {
  std::int32_t text = 0;  // 0: no line
  std::int32_t speaker = 0;
};

struct AssignedSituationText {
  std::int32_t kind = 0;
  std::int32_t target = 0;  // the area id, or the actor id of a character text
  std::int32_t side = 0;    // areas (-1 any); the qualifier of a character text (0 any)
  std::int32_t chatter[3] = {};
  std::int32_t info = 0;
  std::int32_t infoFlag = 0;
  std::int32_t uses = 0;  // negative: never runs out
  bool consumed = false;
};

// A key format whose text never changes (a string literal), taken with its
// length when the program is compiled: a lookup by it finds its cached
// answers by the text's address alone, with no compare of the text. A
// format in a buffer that may be rewritten goes through the const char*
// form, which checks the cached text each time.
class KeyFormat {
public:
  consteval KeyFormat(const char* text) : text_(text), length_(lengthOf(text)) {}
  const char* text() const { return text_; }
  std::uint32_t length() const { return length_; }

private:
  static consteval std::uint32_t lengthOf(const char* text) {
    std::uint32_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
  }
  const char* text_;
  std::uint32_t length_;
};

// The text id of key formatted with number into 128 bytes (see above); 0
// for a null format or a key that does not fit. What the database holds
// for a key is cached per thread (by format and number, and by key) and
// found again whenever TextDatabaseSystem::entriesChangeCounter moves on.
std::int32_t textIdFor(const char* format, std::int32_t number);
std::int32_t textIdFor(KeyFormat format, std::int32_t number);
// The same for a finished key.
std::int32_t textIdForKey(const char* key);
// A two-character key: with ordered and b < a the numbers swap; failing
// that the key of (a, 0).
std::int32_t pairTextId(const char* format, std::int32_t a, std::int32_t b, bool ordered);
// The meeting line of two characters and who speaks it: the character its
// text entry names (actor1 or actor2), else 0.
ChatterEntry meetLine(const char* format, std::int32_t chara1, std::int32_t chara2, std::int32_t actor1,
                      std::int32_t actor2);
// The local player's character and actor ids, -1 for none.
std::int32_t playerCharaId();
std::int32_t playerActorId();

// The feed: keeps a copy of the payload it is given with 5.0 appended to L2
// and asks 220100 with it (answer 220101); a direct id, when set, asks
// 220100 with only that id and 5.0.
class ControlCommandWarSituationInfomation : public ModuleMutexTrigger {
public:
  ControlCommandWarSituationInfomation();
  void setData(const appendData& data) override;
  void arm(MessageQuery& query) override;
  void setDirectId(std::int32_t id) { directId_ = id; }

private:
  appendData payload_;
  std::int32_t directId_ = 0;
};

// A subtitle: asks 220111 L0 [text id, side code, speaker bits], answer
// 220112.
class ControlCommandSubtitle : public ModuleMutexTrigger {
public:
  ControlCommandSubtitle();
  // The first three ints.
  void setData(const appendData& data) override;
  void arm(MessageQuery& query) override;

protected:
  std::int32_t values_[3] = {};
};

// A player line made by a mission script: the key "BTP_CH%03d_" with the
// player's character, then the script's suffix taken as it is (a '%' in it
// is a character), resolved as a keyed line; the second int is the
// script's value. A key that does not fit 128 bytes, or no such text, gives
// no line: the trigger then completes without asking.
class ControlCommandGeneralCharaTalkPlayer : public ControlCommandSubtitle {
public:
  ControlCommandGeneralCharaTalkPlayer(const char* suffix, std::int32_t value);
  // The line is chosen as the command starts.
  void onCommandStart(const messageData& request) override;
  bool completesWithoutStart(float dt) override;

  std::int32_t textId() const { return values_[0]; }

private:
  ovn::SimpleString suffix_;
  std::int32_t value_;
};

// What an evaluation chose: the index of the first information and the
// first chatter trigger used (-1: none).
struct SituationLines {
  std::int32_t infoTrigger = -1;
  std::int32_t chatterTrigger = -1;
  bool any() const { return infoTrigger >= 0 || chatterTrigger >= 0; }
};

class CharaListInfomationBase : public ControlCommandBase {
public:
  CharaListInfomationBase(const StageCharaInfo& info, std::int32_t replyCode);

  // Evaluates the report; no line declines the start.
  std::int32_t preStart(const messageData& request) override;
  // Posts a reply code the first time its trigger starts in a run.
  void onTriggerStart(std::int32_t index) override;
  // Presence tracking on 200097, then onOtherMessage.
  void onWorkMessage(const messageData& message) override;

  virtual void onOtherMessage(const messageData& message);
  virtual SituationLines evaluate(const SituationReport& report, const messageData& message);
  virtual std::int32_t infoReplyCode();
  virtual std::int32_t chatterReplyCode();

  const ovn::SimpleVector<StageCharaInfo::Record>& charas() const { return charas_; }
  const ovn::SimpleVector<std::int32_t>& presentFriends() const { return presentFriends_; }
  // The record of an actor; null when none.
  const StageCharaInfo::Record* findByActor(std::int32_t actor) const;
  // A friendly character to speak (see pickFriend in the rules); false when
  // none, or when allowNone drew nobody.
  bool pickFriend(bool allowNone, ChatterEntry& out, std::int32_t& chara) const;
  // 0 friendly group or the player, 1 enemy group, 2 otherwise.
  std::int32_t sideCode(std::int32_t actor) const;
  // 2 when the actor's record flag is set, plus 4 for the player's actor.
  std::int32_t speakerBits(std::int32_t actor) const;

  static bool isFriendGroup(std::int32_t group);   // 0-9, 30-39, 40-49
  static bool isTrackedGroup(std::int32_t group);  // 0-9, 40-49
  static bool isEnemyGroup(std::int32_t group);    // 10-29, 60-69
  static bool isBossGroup(std::int32_t group) { return group >= 20 && group <= 29; }

private:
  struct PendingReply {
    std::int32_t code = -1;
    std::int32_t trigger = -1;
    appendData payload;
  };

  ovn::SimpleVector<StageCharaInfo::Record> charas_;
  ovn::SimpleVector<std::int32_t> presentFriends_;
  PendingReply infoReply_;
  PendingReply chatterReply_;
};

class SituationInfomationBase : public CharaListInfomationBase {
public:
  static constexpr std::int32_t kPairs = 3;

  explicit SituationInfomationBase(const StageCharaInfo& info);

  SituationLines evaluate(const SituationReport& report, const messageData& message) override;
  void onOtherMessage(const messageData& message) override;
  bool isTriggerEnabled(std::int32_t index) override;

  // ---- The rules (defaults: no line, no code, no match) ------------------------------
  virtual void pickInfo(const SituationReport& report, InfoEntry entries[kPairs]);
  virtual void pickChatter(const SituationReport& report, ChatterEntry entries[kPairs]);
  virtual void afterChatter(const SituationReport& report, std::int32_t textId, bool custom);
  virtual void afterEvaluate(const SituationReport& report);
  virtual std::int32_t assignCode();
  virtual std::int32_t unassignCode();
  virtual AssignedSituationText parseAssigned(const messageData& message);
  virtual std::int32_t excludeCode();
  virtual void onExclude(const messageData& message);
  virtual bool matches(const SituationReport& report, const AssignedSituationText& assigned);
  virtual bool isPriorityKind(const SituationReport& report);
  virtual void decorateInfo(appendData& payload, const SituationReport& report, const messageData& message);

  const ovn::SimpleVector<AssignedSituationText>& assigned() const { return assigned_; }
  const ovn::SimpleVector<std::int32_t>& excluded() const { return excluded_; }
  bool isExcluded(std::int32_t id) const;

protected:
  // 200050/200051: byte 1 set clears the list, else the first int joins it.
  void updateExcluded(const messageData& message);
  ovn::SimpleVector<std::int32_t> excluded_;

private:
  AssignedSituationText* takeAssigned(const SituationReport& report);
  // A custom chatter line: the player's stage variant of its key, and the
  // speaker its text entry names.
  std::int32_t customLine(std::int32_t textId, std::int32_t& speaker) const;
  appendData infoPayload(const InfoEntry& entry) const;

  std::int32_t infoTriggers_[kPairs] = {};
  std::int32_t chatterTriggers_[kPairs] = {};
  bool used_[2 * kPairs] = {};
  ovn::SimpleVector<AssignedSituationText> assigned_;
};

}  // namespace vask
