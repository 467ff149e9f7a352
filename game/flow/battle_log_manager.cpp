/*
 * Turns battle messages into finished, coloured log lines for the multiplayer log. onMessage
 * unpacks the actor ids and calls addLog, which resolves them to heroes, compares them with the
 * player's id and team to choose a text key and colours, has makeLine build the text, and passes
 * it to the addLogEntry service. Names come from displayName, which falls back on the AI name that
 * query reads; until query has passed that step, the fallback is an empty string. One instance
 * exists at a time, tracked by a file-level pointer that the constructor sets and the destructor
 * clears.
 */
#include "game/flow/battle_log_manager.h"

#include <string_view>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/unicode_helper.h"
#include "engine/online/matching.h"
#include "engine/text/text_database_system.h"
#include "game/net/net_matching.h"
#include "game/net/online_battle_services.h"

namespace vask {
namespace {

BattleLogManager* battleLogManagerInstance = nullptr;

constexpr std::int32_t kCodeLog = 72;
constexpr std::int32_t kCodeUltimate = 220036;

constexpr std::u16string_view kFriendPlaceholder = u"[friend_name]";
constexpr std::u16string_view kEnemyPlaceholder = u"[enemy_name]";
// Each tag holds a single "%ls", filled by appendFormatted rather than by a printf call; a second
// one would stay in the text as written.
constexpr char16_t kFriendTag[] = u"<$71>%ls</>";
constexpr char16_t kEnemyTag[] = u"<$72>%ls</>";
// Shown in place of '<' in a name: it can open no tag.
constexpr char16_t kEscapedOpen = u'\uFF1C';

// A text of at most kLineUnits - 1 units: appends stop at the bound.
class BoundedText {
public:
  // Keeps text_ at 255 units or fewer. The subtraction for room relies on that, since it is
  // unsigned and would wrap if text_ were ever longer. With 250 units held, a 10-unit text adds
  // its first 5.
  void append(std::u16string_view text) {
    const std::size_t room = BattleLogManager::kLineUnits - 1 - text_.size();
    text_.append(text.substr(0, std::min(room, text.size())));
  }
  // format with its one "%ls" replaced by value.
  void appendFormatted(std::u16string_view format, std::u16string_view value) {
    const std::size_t at = format.find(u"%ls");
    if (at == std::u16string_view::npos) {
      append(format);
      return;
    }
    append(format.substr(0, at));
    append(value);
    // Skips the three units of "%ls". With "<$71>%ls</>" and the value "Bo" the result is
    // "<$71>Bo</>".
    append(format.substr(at + 3));
  }
  const std::u16string& text() const { return text_; }

private:
  std::u16string text_;
};

// A name as rich text: UTF-16, every '<' escaped.
std::u16string nameText(const std::string& name) {
  // Stays empty when there is no UnicodeHelper, so the name then shows as nothing.
  std::u16string wide;
  if (ovn::UnicodeHelper::instance_) ovn::UnicodeHelper::instance_->utf8ToWideStd(wide, name.c_str());
  for (char16_t& unit : wide) {
    // One unit replaces one unit, so the length does not change. This must happen before the
    // colour tag is put around the name, or the tag's own '<' would be replaced too.
    if (unit == u'<') unit = kEscapedOpen;
  }
  return wide;
}

// The participant's display name: the member's name when a present network
// member drives the hero, else the AI name.
std::string displayName(const OnlineHero& hero, const std::string& aiName) {
  const ovn::Matching* session = ovn::Matching::getInstance();
  const NetMatching* match = NetMatching::getInstance();
  // All of these must hold before memberName is asked; a hero whose member has left the session
  // therefore takes the AI name.
  if (hero.memberControlled && hero.memberIndex >= 0 && session && match &&
      session->isMemberPresent(hero.memberIndex)) {
    return match->memberName(hero.memberIndex);
  }
  return aiName;
}

}  // namespace

// With no parent nothing is created, and the call returns the existing instance or null.
BattleLogManager* BattleLogManager::create(ovn::TaskBase* parent) {
  if (!battleLogManagerInstance && parent) battleLogManagerInstance = new ("BattleLogManager") BattleLogManager(parent);
  return battleLogManagerInstance;
}

BattleLogManager* BattleLogManager::getInstance() { return battleLogManagerInstance; }

BattleLogManager::BattleLogManager(ovn::TaskBase* parent)
    : TaskBase(parent, "BattleLogManager", 0, 0),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {
  battleLogManagerInstance = this;
}

BattleLogManager::~BattleLogManager() {
  if (battleLogManagerInstance == this) battleLogManagerInstance = nullptr;
}

// Advances one step per call: the first two calls return false, the third reads the AI name and
// returns true, and later calls return true at once.
bool BattleLogManager::query() {
  switch (loadState_) {
    case 0: loadState_ = 1; return false;
    case 1: loadState_ = 2; return false;  // the view is ready once its layout is
    case 2: {
      // A missing text database does not hold up loading: aiName_ keeps its value and the state
      // still moves to 3.
      if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
        ovn::SimpleStringWide text;
        texts->getRawString(ovn::crc32String("SYS_COMMON_net_ai"), text);
        std::string utf8;
        if (ovn::UnicodeHelper::instance_ && !text.empty()) {
          ovn::UnicodeHelper::instance_->wideToUtf8Std(utf8, text.c_str());
        }
        aiName_ = utf8;
      }
      loadState_ = 3;
      return true;
    }
    default: return true;
  }
}

void BattleLogManager::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case kCodeLog: {
      std::int32_t ids[kMaxParticipants] = {};
      // Clamped so that a longer id list cannot run past the end of ids.
      const std::uint32_t count = std::min<std::uint32_t>(data.intsA.size(), kMaxParticipants);
      for (std::uint32_t i = 0; i < count; ++i) ids[i] = data.intsA.at(i);
      addLog(data.intsB.at(0), ids, count);
      break;
    }
    case kCodeUltimate: {
      const std::int32_t id = data.intsA.at(0);
      addLog(kKindUltimate, &id, 1);
      break;
    }
    case online_code::kEventStart:
    // Only the flag changes here. addLog does not check it, so lines made while the view is hidden
    // are still handed over.
    case online_code::kSuspend: visible_ = false; break;
    case online_code::kEventEnd:
    case online_code::kResume: visible_ = true; break;
    default: break;
  }
}

bool BattleLogManager::makeLine(const char* key, const char16_t* wrapper, const Participant* friendName,
                                const char16_t* friendTag, const Participant* enemyName, const char16_t* enemyTag,
                                std::u16string& out) const {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return false;
  ovn::SimpleStringWide source;
  texts->getRawString(ovn::crc32String(key), source);
  BoundedText wrapped;
  // The wrapper goes on before the placeholders are replaced, so its colour surrounds the whole
  // line, names included. An empty source text leaves just the wrapper's tags, and the method
  // still returns true.
  wrapped.appendFormatted(wrapper, source.empty() ? u"" : std::u16string_view(source.c_str()));
  BoundedText friendText;
  // Without a participant the text stays empty, and its placeholder disappears from the line.
  if (friendName) friendText.appendFormatted(friendTag, nameText(friendName->name));
  BoundedText enemyText;
  if (enemyName) enemyText.appendFormatted(enemyTag, nameText(enemyName->name));
  // One pass: what a name brings in is never searched again.
  BoundedText line;
  std::u16string_view rest = wrapped.text();
  // Every branch removes at least one unit from rest, so the loop ends. "[enemy_name] fell"
  // appends the tagged name once, then " fell" unit by unit.
  while (!rest.empty()) {
    if (rest.starts_with(kFriendPlaceholder)) {
      line.append(friendText.text());
      rest.remove_prefix(kFriendPlaceholder.size());
    } else if (rest.starts_with(kEnemyPlaceholder)) {
      line.append(enemyText.text());
      rest.remove_prefix(kEnemyPlaceholder.size());
    } else {
      line.append(rest.substr(0, 1));
      rest.remove_prefix(1);
    }
  }
  out = line.text();
  return true;
}

void BattleLogManager::addLog(std::int32_t kind, const std::int32_t* actorIds, std::uint32_t count) {
  Participant participants[kMaxParticipants];
  std::uint32_t found = 0;
  for (std::uint32_t i = 0; i < count && i < kMaxParticipants; ++i) {
    OnlineHero hero;
    // Ids that match no hero are skipped and the rest close up, so a role below depends on the
    // position among the heroes found, not in actorIds.
    if (!findOnlineHero(static_cast<std::uint32_t>(actorIds[i]), hero)) continue;
    Participant& p = participants[found++];
    p.actorId = hero.actorId;
    p.team = hero.team;
    p.charaId = hero.charaId;
    p.name = displayName(hero, aiName_);
  }
  OnlineHero player;
  // These values stand when there is no player hero.
  std::uint32_t playerId = 0;
  std::int32_t playerTeam = -1;
  if (findPlayerHero(player)) {
    playerId = player.actorId;
    playerTeam = player.team;
  }

  std::u16string line;
  std::int32_t entryKind = 0;
  bool made = false;
  if (kind == kKindDefeat) {
    // A defeat needs both sides: the first hero found is the winner, the second the loser.
    if (found < 2) return;
    const Participant& by = participants[0];
    const Participant& defeated = participants[1];
    // The player's id is tested before the team, because the player is also on playerTeam and
    // would otherwise get the teammate's line.
    if (by.actorId == playerId) {
      made = makeLine("SYS_MES_multi_log_defeat_enemy_by_player", u"<olfont><$70>%ls</></olfont>", nullptr, nullptr,
                      &defeated, kEnemyTag, line);
      // 1 marks a defeat scored by the player's side and 2 one scored against it; the other line
      // kinds leave 0.
      entryKind = 1;
    } else if (defeated.actorId == playerId) {
      made = makeLine("SYS_MES_multi_log_defeat_player", u"<olfont><$77>%ls</></olfont>", nullptr, nullptr, &by,
                      kEnemyTag, line);
      entryKind = 2;
    } else if (by.team == playerTeam) {
      made = makeLine("SYS_MES_multi_log_defeat_enemy_by_friend", u"<olfont><$76>%ls</></olfont>", &by, kFriendTag,
                      &defeated, kEnemyTag, line);
      entryKind = 1;
    } else {
      // Here the loser takes the friend colour. With playerTeam 0, a winner of team 1 and a
      // teammate of team 0 as loser, the teammate fills "[friend_name]" and the winner
      // "[enemy_name]".
      made = makeLine("SYS_MES_multi_log_defeat_friend", u"<olfont><$77>%ls</></olfont>", &defeated, kFriendTag,
                      &by, kEnemyTag, line);
      entryKind = 2;
    }
  } else if (kind == kKindUltimate) {
    if (found < 1) return;
    const Participant& p = participants[0];
    if (p.actorId == playerId) {
      // The same participant is passed for both placeholders, so the text may use either one. The
      // player's own ultimate shares the teammate's text key and differs only in the wrapper's
      // colour.
      made = makeLine("SYS_MES_multi_log_invoke_ultimate_friend", u"<olfont><$70>%ls</></olfont>", &p, kFriendTag,
                      &p, kFriendTag, line);
    } else if (p.team == playerTeam) {
      made = makeLine("SYS_MES_multi_log_invoke_ultimate_friend", u"<olfont><$77>%ls</></olfont>", &p, kFriendTag,
                      &p, kFriendTag, line);
    } else {
      made = makeLine("SYS_MES_multi_log_invoke_ultimate_enemy", u"<olfont><$75>%ls</></olfont>", &p, kEnemyTag, &p,
                      kEnemyTag, line);
    }
  } else if (kind == kKindSpecialDefeat) {
    if (found < 1) return;
    const Participant& p = participants[0];
    if (p.team == playerTeam) {
      made = makeLine("SYS_MES_multi_log_friend_dead_by_quillmarch", u"<olfont><$77>%ls</></olfont>", &p,
                      kFriendTag, &p, kFriendTag, line);
    } else {
      made = makeLine("SYS_MES_multi_log_enemy_dead_by_quillmarch", u"<olfont><$76>%ls</></olfont>", &p, kEnemyTag,
                      &p, kEnemyTag, line);
    }
  }
  // Also reached with an unknown kind, for which no branch makes a line.
  if (!made) return;
  const OnlineBattleServices& services = onlineBattleServices();
  // The pointer refers to the local line and is valid only until addLog returns.
  if (services.addLogEntry) services.addLogEntry(entryKind, line.c_str());
}

}  // namespace vask
