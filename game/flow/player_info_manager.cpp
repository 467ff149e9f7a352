/*
 * Keeps the panel list of an online battle and sends it, slot by slot, to a view reached through
 * the callbacks of onlineBattleServices(). The query steps build the list while the task loads;
 * later, messages replace the values of its entries and execute sends those to the view on each
 * call. Names and icons are not part of that: buildList sends both, and applyStatus may send a
 * name again. The slot number is the index in entries_, so the view and the list agree only while
 * the order set by buildList stands. An unset callback skips its part of the work.
 */
#include "game/flow/player_info_manager.h"

#include <algorithm>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/text_database_system.h"
#include "game/net/net_matching.h"
#include "game/net/online_battle_services.h"

namespace vask {
namespace {

// Set by the constructor and cleared by the destructor, so it is null while no manager exists.
PlayerInfoManager* playerInfoManagerInstance = nullptr;

constexpr std::int32_t kCodeHide = 1;
constexpr std::int32_t kCodeStatus = 220058;
constexpr std::int32_t kCodeSymbol = 220059;
constexpr std::int32_t kCodeShow = 220060;

// Computed once: every panel of every battle asks for it.
const std::uint32_t kAiNameKey = ovn::crc32String("SYS_COMMON_net_ai");

// The name stays empty without a match or a unicode helper, and buildList stores it as it is.
std::u16string memberName(const OnlineHero& hero) {
  std::u16string name;
  const NetMatching* match = NetMatching::getInstance();
  if (match && ovn::UnicodeHelper::instance_) {
    ovn::UnicodeHelper::instance_->utf8ToWideStd(name, match->memberName(hero.memberIndex));
  }
  return name;
}

}  // namespace

PlayerInfoManager* PlayerInfoManager::create(ovn::TaskBase* parent) {
  // Without a parent nothing is created, but an instance that already exists is still returned.
  if (!playerInfoManagerInstance && parent)
    playerInfoManagerInstance = new (kOnlineManagerTag) PlayerInfoManager(parent);
  return playerInfoManagerInstance;
}

PlayerInfoManager* PlayerInfoManager::getInstance() { return playerInfoManagerInstance; }

// subscription_ is the last field of the class, so the list and its count are initialised before
// it and destroyed after it. Keep it last when adding fields that onMessage uses.
PlayerInfoManager::PlayerInfoManager(ovn::TaskBase* parent)
    : TaskBase(parent, "PlayerInfoManager", 0, 0),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {
  playerInfoManagerInstance = this;
}

PlayerInfoManager::~PlayerInfoManager() {
  if (playerInfoManagerInstance == this) playerInfoManagerInstance = nullptr;
}

bool PlayerInfoManager::buildList() {
  const OnlineBattleServices& services = onlineBattleServices();
  OnlineHero player;
  // These checks come before count_ is cleared, so a failed call leaves the previous list as it
  // was.
  if (!findPlayerHero(player) || !services.heroCount || !services.heroAt) return false;
  count_ = 0;
  // Heroes beyond the eighth are dropped. The entry is reset first so that no status of an earlier
  // list stays in the slot; flags[1] starts at 1, which makes applyName choose the member's name.
  auto add = [this](const OnlineHero& hero, bool ally) {
    if (count_ >= kMaxEntries) return;
    PlayerInfoEntry& entry = entries_[count_++];
    entry = PlayerInfoEntry();
    entry.name = memberName(hero);
    entry.charaId = hero.charaId;
    entry.actorId = hero.actorId;
    entry.flags[0] = ally ? 1 : 0;
    entry.flags[1] = 1;
  };
  add(player, true);
  const std::int32_t heroes = services.heroCount();
  // Two passes over the same heroes give the order: first the player's team, then the others. With
  // the player P on team 0 and the heroes A (team 1), P, B (team 0), the slots become P, B, A.
  for (const bool ally : {true, false}) {
    for (std::int32_t i = 0; i < heroes; ++i) {
      OnlineHero hero;
      if (!services.heroAt(i, hero) || hero.actorId == player.actorId) continue;
      if ((hero.team == player.team) == ally) add(hero, ally);
    }
  }
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    ovn::SimpleStringWide text;
    texts->getRawString(kAiNameKey, text);
    aiName_ = text.empty() ? u"" : text.c_str();
  }
  for (std::int32_t slot = 0; slot < count_; ++slot) {
    applyName(slot);
    if (services.setPanelSlotIcon) services.setPanelSlotIcon(slot, entries_[slot].charaId);
  }
  return true;
}

void PlayerInfoManager::applyName(std::int32_t slot) const {
  const OnlineBattleServices& services = onlineBattleServices();
  if (!services.setPanelSlotName) return;
  const PlayerInfoEntry& entry = entries_[slot];
  services.setPanelSlotName(slot, entry.flags[1] ? entry.name.c_str() : aiName_.c_str());
}

bool PlayerInfoManager::query() {
  // One state per call: the first three calls return false, the fourth and later ones true.
  // Loading goes on whatever buildList returns; without a player hero the list stays empty.
  switch (loadState_) {
    case 0: loadState_ = 1; return false;
    case 1:
      // The panel has loaded: the list, names and icons.
      buildList();
      loadState_ = 2;
      return false;
    case 2: loadState_ = 3; return false;  // the panel's opening
    case 3: loadState_ = 4; return true;
    default: return true;
  }
}

void PlayerInfoManager::execute(float) {
  const OnlineBattleServices& services = onlineBattleServices();
  for (std::int32_t i = 0; i < count_ && services.setPanelSlot; ++i) {
    const PlayerInfoEntry& entry = entries_[i];
    // The two flags form a number from 0 to 3: flags[3] counts 1 and flags[4] counts 2. With only
    // flags[4] set this is 3 - 1 - 0 = 2; with neither set it is 0.
    const std::int32_t state = 3 - (entry.flags[3] == 0 ? 1 : 0) - (entry.flags[4] == 0 ? 2 : 0);
    services.setPanelSlot(i, state, entry.status[2], entry.status[0], entry.status[1], entry.flags[2] == 0,
                          entry.flags[0] == 0);
  }
  updatePositionMarks();
}

void PlayerInfoManager::updatePositionMarks() const {
  const OnlineBattleServices& services = onlineBattleServices();
  if (!services.heldPositions || !services.setPanelPositionMarks) return;
  std::int32_t held[kPositionHolders];
  // Cut to the size of held, so that a larger count from the callback cannot lead the loop past
  // the array.
  const std::int32_t count = std::min(services.heldPositions(held, kPositionHolders), kPositionHolders);
  bool marks[8] = {};
  for (std::int32_t i = 0; i < count; ++i) {
    // A position the panel has no mark for leaves the marks as they were.
    if (held[i] < 0 || held[i] > 7) return;
    marks[held[i]] = true;
  }
  services.setPanelPositionMarks(marks);
}

void PlayerInfoManager::applyStatus(const message::appendData& data) {
  // The lists are outside input: n players only as far as every list holds
  // their values.
  const std::int32_t listed = data.intsA.at(0);
  // The id list loses one value to the leading count. With 4 players listed, 5 ids and count
  // values, 12 status values and 14 flags, the flags hold only 14 / 5 = 2 whole players, so n is
  // 2. A negative result skips the loop.
  const std::int64_t n = std::min<std::int64_t>({listed, static_cast<std::int64_t>(data.intsA.size()) - 1,
                                                 data.intsB.size() / 3, data.bools.size() / 5, kMaxEntries});
  for (std::int64_t i = 0; i < n; ++i) {
    const auto actorId = static_cast<std::uint32_t>(data.intsA.at(static_cast<std::uint32_t>(1 + i)));
    // Matched by actor id, since the message's order need not be the slot order; an id without a
    // slot is ignored.
    for (std::int32_t slot = 0; slot < count_; ++slot) {
      PlayerInfoEntry& entry = entries_[slot];
      if (entry.actorId != actorId) continue;
      const auto base = static_cast<std::uint32_t>(i);
      const std::uint8_t newFlag1 = data.bools.at(base * 5 + 1);
      const bool sameName = newFlag1 == entry.flags[1];
      for (std::uint32_t k = 0; k < 3; ++k) entry.status[k] = data.intsB.at(base * 3 + k);
      for (std::uint32_t k = 0; k < 5; ++k) entry.flags[k] = data.bools.at(base * 5 + k);
      if (sameName) applyName(slot);
      break;
    }
  }
}

void PlayerInfoManager::onMessage(const message::messageData& message) {
  const OnlineBattleServices& services = onlineBattleServices();
  switch (message.code) {
    case kCodeHide:
      if (services.showPanelSlots) services.showPanelSlots(0);
      break;
    case online_code::kEventStart: visible_ = false; break;
    case online_code::kEventEnd: visible_ = true; break;
    case kCodeStatus: applyStatus(message.data); break;
    case kCodeSymbol: {
      const auto actorId = static_cast<std::uint32_t>(message.data.intsA.at(0));
      for (std::int32_t slot = 0; slot < count_ && services.showPanelSymbol; ++slot) {
        if (entries_[slot].actorId == actorId) services.showPanelSymbol(slot, message.data.intsB.at(0));
      }
      break;
    }
    case kCodeShow:
      if (services.showPanelSlots) services.showPanelSlots(count_);
      break;
    default: break;
  }
}

}  // namespace vask
