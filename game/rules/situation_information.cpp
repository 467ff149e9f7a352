#include "game/rules/situation_information.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/actor/actor_base.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/stage_text_param_record.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

using message::appendData;
using message::messageData;

constexpr std::int32_t kMaxVariants = 10;

const std::int32_t kDefaultId = static_cast<std::int32_t>(ovn::crc32String("DEFAULT"));
const std::int32_t kNoneId = static_cast<std::int32_t>(ovn::crc32String("NONE"));

std::int32_t nameId(const char* text) { return static_cast<std::int32_t>(ovn::crc32String(text)); }

bool contains(const ovn::SimpleVector<std::int32_t>& list, std::int32_t value) {
  for (std::int32_t entry : list) {
    if (entry == value) return true;
  }
  return false;
}

void removeAll(ovn::SimpleVector<std::int32_t>& list, std::int32_t value) {
  ovn::SimpleVector<std::int32_t> kept;
  for (std::int32_t entry : list) {
    if (entry != value) kept.push(entry);
  }
  list = kept;
}

// The actor id of a placement: the name id of its name, read to its first
// NUL within its 32 bytes.
std::int32_t actorOf(const CharaData& chara) {
  return static_cast<std::int32_t>(
      ovn::crc32Buffer(chara.charaName, strnlen(chara.charaName, sizeof chara.charaName)));
}

}  // namespace

// ---- Reports ---------------------------------------------------------------------------

SituationReport SituationReport::read(const appendData& data) {
  SituationReport r;
  r.kind = data.intsA.at(0);
  r.target = data.intsA.at(1);
  r.actor = data.intsA.at(3);
  r.otherActor = data.intsA.at(4);
  r.side = data.intsB.at(0);
  r.chara = data.intsB.at(1);
  r.charaSide = data.intsB.at(2);
  r.otherChara = data.intsB.at(3);
  r.otherSide = data.intsB.at(4);
  r.extra = data.intsB.at(5);
  r.byPlayer = data.bools.at(0) != 0;
  r.flag1 = data.bools.at(1) != 0;
  r.flag2 = data.bools.at(2) != 0;
  r.flag3 = data.bools.at(3) != 0;
  r.allAreas = data.bools.at(5) != 0;
  r.flag6 = data.bools.at(6) != 0;
  return r;
}

// ---- Text ids --------------------------------------------------------------------------

namespace {

// Whether snprintf may take format with one int: any "%%" and at most one
// integer conversion (flags, width and precision, then d or i). Anything
// else ("%s", "%n", a second number, '*') would read or write arguments
// that were never passed.
bool takesOneNumber(const char* format) {
  bool converted = false;
  for (const char* at = format; *at; ++at) {
    if (*at != '%') continue;
    ++at;
    if (*at == '%') continue;
    if (converted) return false;
    while (*at == '-' || *at == '+' || *at == ' ' || *at == '#' || *at == '0') ++at;
    while (*at >= '0' && *at <= '9') ++at;
    if (*at == '.') {
      ++at;
      while (*at >= '0' && *at <= '9') ++at;
    }
    if (*at != 'd' && *at != 'i') return false;
    converted = true;
  }
  return true;
}

// snprintf(out, kKeyCapacity, format, number) for a format whose only
// conversions are one %d or %i (with a '0' flag and a width of at most two
// digits) and any "%%": the length written, or -1 when the text does not fit.
// Other formats of one integer conversion go to snprintf; a format that
// snprintf could not take with one number is its own key, as text. The
// chatter asks for its keyed lines every time it picks one, and printf's
// machinery was most of the cost.
int formatKey(char (&out)[situation::kKeyCapacity], const char* format, std::int32_t number) {
  const auto viaPrintf = [&] {
    if (takesOneNumber(format)) return std::snprintf(out, sizeof out, format, number);
    const std::size_t length = std::strlen(format);
    if (length >= sizeof out) return -1;
    std::memcpy(out, format, length + 1);
    return static_cast<int>(length);
  };
  std::size_t length = 0;
  bool converted = false;
  const auto put = [&](char c) {
    if (length + 1 >= sizeof out) return false;
    out[length++] = c;
    return true;
  };
  for (const char* at = format; *at; ++at) {
    if (*at != '%') {
      if (!put(*at)) return -1;
      continue;
    }
    ++at;
    if (*at == '%') {
      if (!put('%')) return -1;
      continue;
    }
    if (converted) return viaPrintf();
    const bool zeros = *at == '0';
    if (zeros) ++at;
    std::size_t width = 0;
    for (int digits = 0; *at >= '0' && *at <= '9'; ++at, ++digits) {
      if (digits == 2) return viaPrintf();
      width = width * 10 + static_cast<std::size_t>(*at - '0');
    }
    if (*at != 'd' && *at != 'i') return viaPrintf();
    converted = true;
    char digits[12];
    std::size_t count = 0;
    const bool negative = number < 0;
    std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    const std::size_t used = count + (negative ? 1 : 0);
    const std::size_t pad = width > used ? width - used : 0;
    if (!zeros) {
      for (std::size_t i = 0; i < pad; ++i) {
        if (!put(' ')) return -1;
      }
    }
    if (negative && !put('-')) return -1;
    if (zeros) {
      for (std::size_t i = 0; i < pad; ++i) {
        if (!put('0')) return -1;
      }
    }
    while (count > 0) {
      if (!put(digits[--count])) return -1;
    }
  }
  out[length] = '\0';
  return static_cast<int>(length);
}

}  // namespace

namespace {

// What the database holds for one key: the key's running id (its id is the
// complement) and -1 for the key itself, 0 for nothing, n > 0 for the
// variants "_0" to "_<n - 1>" (each id follows from the running id).
struct KeyAnswer {
  std::uint32_t state = 0;
  std::int32_t found = 0;
};

// Answers cached per thread, each beside the entries change counter it was
// found under (0: an empty slot): a slot whose counter is not the current
// one is found again, so no answer outlives a load, an unload or a language
// switch. Two ways a set; a new answer takes the first way and moves the
// one there to the second.
//
// By key: its id and its length capped at the key capacity (a longer key
// has no variants either way).
struct KeySlot {
  std::uint32_t counter = 0;
  std::uint32_t id = 0;
  std::uint32_t length = 0;
  KeyAnswer answer;
};
// By format and number, in two steps. A format is known by its address and
// its text (held when shorter than kFormatText), which must equal the one
// asked with, so a buffer reused for another format never reads an old
// answer. It carries a stamp, a new one whenever the slot takes a format or
// the entries change; its answers are kept by (stamp, number) in 32 bytes,
// the numbers of one format side by side. The chatter asks a few formats for
// many characters, so a hit reads a format line that stays near and one small
// slot. A stamp is never reused while a slot holds it (see newStamp).
constexpr std::size_t kFormatText = 112;
struct alignas(64) FormatSlot {
  const char* format = nullptr;
  std::uint32_t counter = 0;
  std::uint32_t stamp = 0;  // 0: an empty slot
  char text[kFormatText] = {};
};
static_assert(sizeof(FormatSlot) == 128, "two cache lines");
constexpr std::int32_t kHeldVariants = 4;
struct NumberSlot {
  std::uint32_t stamp = 0;  // 0: an empty slot
  std::int32_t number = 0;
  KeyAnswer answer;
  std::uint32_t variants[kHeldVariants] = {};  // the first ones' ids, so a pick needs no hashing
};
static_assert(sizeof(NumberSlot) == 32, "two a cache line");
constexpr std::uint32_t kSets = 1024;
constexpr std::uint32_t kFormatSets = 256;
constexpr std::uint32_t kNumberSets = 2048;
static_assert((kSets & (kSets - 1)) == 0 && (kFormatSets & (kFormatSets - 1)) == 0 &&
                  (kNumberSets & (kNumberSets - 1)) == 0,
              "powers of two");

struct AnswerCache {
  KeySlot keys[kSets][2];
  FormatSlot formats[kFormatSets][2];
  // Each way apart, so first-way hits share cache lines.
  alignas(64) NumberSlot numbers[2][kNumberSets];
  std::uint32_t lastStamp = 0;
};
// The thread's cache, read through a plain pointer (no guard of a
// thread-local object on the hot path); its owner, made with it, frees it
// when the thread ends and leaves the pointer null.
thread_local AnswerCache* tCache = nullptr;
struct AnswerCacheOwner {
  std::unique_ptr<AnswerCache> cache;
  ~AnswerCacheOwner() { tCache = nullptr; }
};
thread_local AnswerCacheOwner tCacheOwner;

[[gnu::noinline]] AnswerCache& newAnswerCache() {
  tCacheOwner.cache = std::make_unique<AnswerCache>();
  tCache = tCacheOwner.cache.get();
  return *tCache;
}

inline AnswerCache& answerCache() {
  AnswerCache* cache = tCache;
  return cache ? *cache : newAnswerCache();
}

// A stamp no live slot holds. When the stamps run out, every format and
// number slot is emptied first, so an old answer can never meet a reused one.
std::uint32_t newStamp(AnswerCache& cache) {
  if (++cache.lastStamp == 0) {
    for (auto& set : cache.formats) {
      for (FormatSlot& slot : set) slot = FormatSlot{};
    }
    for (auto& way : cache.numbers) {
      for (NumberSlot& slot : way) slot = NumberSlot{};
    }
    cache.lastStamp = 1;
  }
  return cache.lastStamp;
}

template <class Slot, class Matches>
Slot* findSlot(Slot (&set)[2], std::uint32_t counter, Matches matches) {
  for (Slot& slot : set) {
    if (slot.counter == counter && matches(slot)) return &slot;
  }
  return nullptr;
}

template <class Slot>
Slot& takeSlot(Slot (&set)[2]) {
  set[1] = set[0];
  return set[0];
}

// The id of variant n (one digit) of the key whose running state is state.
std::uint32_t variantId(std::uint32_t state, std::int32_t n) {
  const char suffix[2] = {'_', static_cast<char>('0' + n)};
  return ~ovn::crc32Update(state, suffix, sizeof suffix);
}

KeyAnswer findKeyAnswer(const ovn::TextDatabaseSystem& db, const char* key, std::size_t length) {
  KeyAnswer answer;
  answer.state = ovn::crc32Update(ovn::kNameIdStart, key, length);
  const std::uint32_t counter = ovn::TextDatabaseSystem::entriesChangeCounter();
  const auto capped = static_cast<std::uint32_t>(length < situation::kKeyCapacity ? length : situation::kKeyCapacity);
  const std::uint32_t id = ~answer.state;
  auto& set = answerCache().keys[(id ^ (capped << 3)) & (kSets - 1)];
  if (const KeySlot* slot =
          findSlot(set, counter, [&](const KeySlot& s) { return s.id == id && s.length == capped; })) {
    return slot->answer;
  }
  if (db.hasText(id)) {
    answer.found = -1;
  } else if (length + 2 < situation::kKeyCapacity) {  // a variant must fit the key buffer with its NUL
    static_assert(kMaxVariants <= 10, "a variant's number is one digit");
    while (answer.found < kMaxVariants && db.hasText(variantId(answer.state, answer.found))) ++answer.found;
  }
  takeSlot(set) = KeySlot{counter, id, capped, answer};
  return answer;
}

// The text id an answer gives: a variant drawn when there are several.
inline std::int32_t pickTextId(const KeyAnswer& answer) {
  if (answer.found < 0) return static_cast<std::int32_t>(~answer.state);
  if (answer.found == 0) return 0;
  const std::int32_t n = answer.found == 1 ? 0 : ovn::randomRange(0, answer.found - 1);
  return static_cast<std::int32_t>(variantId(answer.state, n));
}

}  // namespace

std::int32_t textIdForKey(const char* key) {
  const ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::instance();
  if (!db || !key) return 0;
  return pickTextId(findKeyAnswer(*db, key, std::strlen(key)));
}

namespace {

// textIdFor of a format of formatLength characters (kUnknownLength: not yet
// measured); fixed when its text never changes, so a slot holding its
// address holds its text.
constexpr std::size_t kUnknownLength = SIZE_MAX;

inline FormatSlot (&formatSet(AnswerCache& cache, const char* format))[2] {
  const auto address = reinterpret_cast<std::uintptr_t>(format);
  return cache.formats[static_cast<std::uint32_t>((address >> 3) * 0x9E3779B97F4A7C15ull >> 32) & (kFormatSets - 1)];
}

// Where the answer for number under a format slot's stamp is kept, in
// either way.
inline std::uint32_t numberSet(std::uint32_t stamp, std::int32_t number) {
  return ((stamp * 0x9E3779B1u >> 20) + static_cast<std::uint32_t>(number)) & (kNumberSets - 1);
}

// The text id a number slot answers: a variant drawn when there are several.
inline std::int32_t pickNumberTextId(const NumberSlot& slot) {
  const KeyAnswer& answer = slot.answer;
  if (answer.found <= 0) return pickTextId(answer);
  const std::int32_t n = answer.found == 1 ? 0 : ovn::randomRange(0, answer.found - 1);
  return static_cast<std::int32_t>(n < kHeldVariants ? slot.variants[n] : variantId(answer.state, n));
}

[[gnu::noinline]] std::int32_t textIdOf(const char* format, std::size_t formatLength, bool fixed,
                                        std::int32_t number) {
  const ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::instance();
  if (!format || !db) return 0;
  const std::uint32_t counter = ovn::TextDatabaseSystem::entriesChangeCounter();
  AnswerCache& cache = answerCache();
  auto& formats = formatSet(cache, format);
  FormatSlot* known = nullptr;
  for (FormatSlot& slot : formats) {
    if (slot.format == format && slot.stamp != 0 && (fixed || std::strcmp(slot.text, format) == 0)) {
      known = &slot;
      break;
    }
  }
  if (!known) {
    if (formatLength == kUnknownLength) formatLength = std::strlen(format);
    if (formatLength < kFormatText) {
      const std::uint32_t stamp = newStamp(cache);  // may empty the slots: before the slot is taken
      known = &takeSlot(formats);
      known->format = format;
      known->counter = counter;
      known->stamp = stamp;
      std::memcpy(known->text, format, formatLength + 1);
    }
  } else if (known->counter != counter) {
    const std::uint32_t stamp = newStamp(cache);
    if (known->stamp != 0) {  // not emptied by running out of stamps
      known->counter = counter;
      known->stamp = stamp;
    } else {
      known = nullptr;
    }
  }
  NumberSlot* set[2] = {nullptr, nullptr};
  if (known) {
    const std::uint32_t stamp = known->stamp;
    const std::uint32_t at = numberSet(stamp, number);
    set[0] = &cache.numbers[0][at];
    set[1] = &cache.numbers[1][at];
    for (const NumberSlot* slot : set) {
      if (slot->stamp == stamp && slot->number == number) return pickNumberTextId(*slot);
    }
  }
  char key[situation::kKeyCapacity];
  const int length = formatKey(key, format, number);
  if (length < 0 || static_cast<std::uint32_t>(length) >= sizeof key) return 0;
  const KeyAnswer answer = findKeyAnswer(*db, key, static_cast<std::size_t>(length));
  if (known) {
    *set[1] = *set[0];
    NumberSlot& slot = *set[0];
    slot = NumberSlot{known->stamp, number, answer, {}};
    for (std::int32_t n = 0; n < kHeldVariants && n < answer.found; ++n) slot.variants[n] = variantId(answer.state, n);
  }
  return pickTextId(answer);
}

}  // namespace

std::int32_t textIdFor(const char* format, std::int32_t number) {
  return textIdOf(format, kUnknownLength, false, number);
}

std::int32_t textIdFor(KeyFormat format, std::int32_t number) {
  // A fixed format asked before for this number under the current entries
  // (the chatter's every pick but the first) is answered here, without
  // textIdOf's frame; any other case takes textIdOf, which finds the same
  // slots again.
  if (AnswerCache* cache = tCache; cache && ovn::TextDatabaseSystem::instance()) {
    for (const FormatSlot& slot : formatSet(*cache, format.text())) {
      if (slot.format != format.text() || slot.stamp == 0) continue;
      if (slot.counter != ovn::TextDatabaseSystem::entriesChangeCounter()) break;
      const std::uint32_t at = numberSet(slot.stamp, number);
      for (const auto& way : cache->numbers) {
        if (way[at].stamp == slot.stamp && way[at].number == number) return pickNumberTextId(way[at]);
      }
      break;
    }
  }
  return textIdOf(format.text(), format.length(), true, number);
}

namespace {

std::int32_t pairKeyId(const char* format, std::int32_t a, std::int32_t b) {
  char key[situation::kKeyCapacity];
  const int length = std::snprintf(key, sizeof key, format, a, b);
  if (length < 0 || static_cast<std::uint32_t>(length) >= sizeof key) return 0;
  return textIdForKey(key);
}

}  // namespace

std::int32_t pairTextId(const char* format, std::int32_t a, std::int32_t b, bool ordered) {
  if (!format || !ovn::TextDatabaseSystem::instance()) return 0;
  const std::int32_t first = ordered && b < a ? b : a;
  const std::int32_t second = ordered && b < a ? a : b;
  const std::int32_t id = pairKeyId(format, first, second);
  return id != 0 ? id : pairKeyId(format, a, 0);
}

ChatterEntry meetLine(const char* format, std::int32_t chara1, std::int32_t chara2, std::int32_t actor1,
                      std::int32_t actor2) {
  ChatterEntry line;
  line.text = pairTextId(format, chara1, chara2, true);
  if (line.text == 0) return line;
  ovn::TextRecord record;
  ovn::TextDatabaseSystem::instance()->getTextRecord(record, static_cast<std::uint32_t>(line.text));
  const std::int32_t speaker = record.getParamId();
  if (speaker == chara1) {
    line.speaker = actor1;
  } else if (speaker == chara2) {
    line.speaker = actor2;
  }
  return line;
}

std::int32_t playerCharaId() {
  const GameTask* game = GameTask::getInstance();
  return game ? game->getPlayerCharaKind() : -1;
}

std::int32_t playerActorId() {
  const GameTask* game = GameTask::getInstance();
  const auto* actor = game ? dynamic_cast<const ActorBase*>(game->getPlayer()) : nullptr;
  return actor ? static_cast<std::int32_t>(actor->getNameHash()) : -1;
}

// ---- Triggers --------------------------------------------------------------------------

ControlCommandWarSituationInfomation::ControlCommandWarSituationInfomation()
    : ModuleMutexTrigger(2048, 0, situation::kFeedChannel, 0, 0, 0.0f, 0) {}

void ControlCommandWarSituationInfomation::setData(const appendData& data) {
  payload_ = data;
  payload_.pushFloat(situation::kFeedSeconds);
}

void ControlCommandWarSituationInfomation::arm(MessageQuery& query) {
  if (directId_ != 0) {
    query.setQuery(situation::kFeed, situation::kFeedShown, directId_, situation::kFeedSeconds);
    return;
  }
  query.setQuery(situation::kFeed, situation::kFeedShown, payload_);
}

ControlCommandSubtitle::ControlCommandSubtitle()
    : ModuleMutexTrigger(2048, 0, situation::kSubtitleChannel, 0, 0, 0.0f, 0) {}

void ControlCommandSubtitle::setData(const appendData& data) {
  for (std::uint32_t i = 0; i < 3; ++i) values_[i] = data.intsA.at(i);
}

void ControlCommandSubtitle::arm(MessageQuery& query) {
  query.setQuery(situation::kSubtitle, situation::kSubtitleShown, values_[0], values_[1], values_[2]);
}

ControlCommandGeneralCharaTalkPlayer::ControlCommandGeneralCharaTalkPlayer(const char* suffix, std::int32_t value)
    : suffix_(suffix), value_(value) {}

void ControlCommandGeneralCharaTalkPlayer::onCommandStart(const messageData&) {
  // The suffix is text, never a format: built with "%s", and a key that
  // does not fit is no key at all.
  char key[situation::kKeyCapacity];
  const int length = std::snprintf(key, sizeof key, "BTP_CH%03d_%s", playerCharaId(), suffix_.c_str());
  values_[0] = length >= 0 && static_cast<std::uint32_t>(length) < sizeof key ? textIdForKey(key) : 0;
  values_[1] = value_;
  values_[2] = 0;
}

bool ControlCommandGeneralCharaTalkPlayer::completesWithoutStart(float dt) {
  if (values_[0] != 0) return ModuleMutexTrigger::completesWithoutStart(dt);
  channelRequest().release(0);
  return true;
}

// ---- The character list ----------------------------------------------------------------

CharaListInfomationBase::CharaListInfomationBase(const StageCharaInfo& info, std::int32_t replyCode)
    : ControlCommandBase(situation::kCategory, -1, replyCode, 0) {
  charas_.reserve(info.charas.count());
  for (const CharaData& chara : info.charas) {
    charas_.push({chara.charaListIndex_, chara.charaId_, actorOf(chara), chara.copyCharacterFlag_ ? std::uint8_t{1}
                                                                                                 : std::uint8_t{0}});
  }
}

bool CharaListInfomationBase::isFriendGroup(std::int32_t group) {
  return (group >= 0 && group <= 9) || (group >= 30 && group <= 49);
}

bool CharaListInfomationBase::isTrackedGroup(std::int32_t group) {
  return (group >= 0 && group <= 9) || (group >= 40 && group <= 49);
}

bool CharaListInfomationBase::isEnemyGroup(std::int32_t group) {
  return (group >= 10 && group <= 29) || (group >= 60 && group <= 69);
}

void CharaListInfomationBase::onOtherMessage(const messageData&) {}
SituationLines CharaListInfomationBase::evaluate(const SituationReport&, const messageData&) { return {}; }
std::int32_t CharaListInfomationBase::infoReplyCode() { return 0; }
std::int32_t CharaListInfomationBase::chatterReplyCode() { return 0; }

std::int32_t CharaListInfomationBase::preStart(const messageData& request) {
  const SituationLines lines = evaluate(SituationReport::read(request.data), request);
  infoReply_.trigger = lines.infoTrigger;
  chatterReply_.trigger = lines.chatterTrigger;
  infoReply_.code = infoReplyCode();
  chatterReply_.code = chatterReplyCode();
  infoReply_.payload = request.data;
  chatterReply_.payload = request.data;
  return lines.any() ? 0 : 2;
}

void CharaListInfomationBase::onTriggerStart(std::int32_t index) {
  for (PendingReply* reply : {&infoReply_, &chatterReply_}) {
    if (reply->trigger != index || reply->trigger < 0) continue;
    reply->trigger = -1;
    if (reply->code > 0) {
      message::sendMessage({situation::kCategory, reply->code, 0}, message::ROUTE_LOCAL, false, reply->payload);
    }
  }
}

void CharaListInfomationBase::onWorkMessage(const messageData& message) {
  if (message.code == situation::kCharaReport) {
    const SituationReport report = SituationReport::read(message.data);
    for (const StageCharaInfo::Record& record : charas_) {
      if (!isTrackedGroup(record.group) || record.chara != report.chara) continue;
      switch (report.kind) {
        case 9: case 10: case 11: case 12: case 21:
          removeAll(presentFriends_, report.actor);
          break;
        case 7: case 8:
          if (!contains(presentFriends_, report.actor)) presentFriends_.push(report.actor);
          break;
        default:
          break;
      }
    }
  }
  onOtherMessage(message);
}

const StageCharaInfo::Record* CharaListInfomationBase::findByActor(std::int32_t actor) const {
  for (const StageCharaInfo::Record& record : charas_) {
    if (record.actor == actor) return &record;
  }
  return nullptr;
}

bool CharaListInfomationBase::pickFriend(bool allowNone, ChatterEntry& out, std::int32_t& chara) const {
  const std::int32_t player = playerCharaId();
  const StageCharaInfo::Record* candidates[StageData::kMaxCharas];
  std::int32_t count = 0;
  for (const StageCharaInfo::Record& record : charas_) {
    if (count == static_cast<std::int32_t>(StageData::kMaxCharas)) break;
    if (!isFriendGroup(record.group)) continue;
    if (isTrackedGroup(record.group) && !contains(presentFriends_, record.actor)) continue;
    if (record.chara == player || isMasterCharaId(record.chara)) continue;
    bool seen = false;
    for (std::int32_t i = 0; i < count && !seen; ++i) seen = candidates[i]->chara == record.chara;
    if (!seen) candidates[count++] = &record;
  }
  if (count == 0) return false;
  const std::int32_t pick = ovn::randomRange(allowNone ? -1 : 0, count - 1);
  if (pick < 0) return false;
  chara = candidates[pick]->chara;
  out.speaker = candidates[pick]->actor;
  return true;
}

std::int32_t CharaListInfomationBase::sideCode(std::int32_t actor) const {
  if (actor == playerActorId()) return 0;
  const StageCharaInfo::Record* record = findByActor(actor);
  if (!record) return 2;
  if (isFriendGroup(record->group)) return 0;
  return isEnemyGroup(record->group) ? 1 : 2;
}

std::int32_t CharaListInfomationBase::speakerBits(std::int32_t actor) const {
  const StageCharaInfo::Record* record = findByActor(actor);
  return (record && record->flag ? 2 : 0) + (actor == playerActorId() ? 4 : 0);
}

// ---- The evaluation --------------------------------------------------------------------

SituationInfomationBase::SituationInfomationBase(const StageCharaInfo& info) : CharaListInfomationBase(info, -1) {
  assigned_.reserve(8);
  excluded_.reserve(8);
  for (std::int32_t i = 0; i < kPairs; ++i) {
    const std::uint32_t phase = 1u << i;
    infoTriggers_[i] = addTrigger(new ("MessageControlClass") ControlCommandWarSituationInfomation(), phase);
    chatterTriggers_[i] = addTrigger(new ("MessageControlClass") ControlCommandSubtitle(), phase);
  }
}

void SituationInfomationBase::pickInfo(const SituationReport&, InfoEntry[kPairs]) {}
void SituationInfomationBase::pickChatter(const SituationReport&, ChatterEntry[kPairs]) {}
void SituationInfomationBase::afterChatter(const SituationReport&, std::int32_t, bool) {}
void SituationInfomationBase::afterEvaluate(const SituationReport&) {}
std::int32_t SituationInfomationBase::assignCode() { return 0; }
std::int32_t SituationInfomationBase::unassignCode() { return 0; }
AssignedSituationText SituationInfomationBase::parseAssigned(const messageData&) { return {}; }
std::int32_t SituationInfomationBase::excludeCode() { return 0; }
void SituationInfomationBase::onExclude(const messageData&) {}
bool SituationInfomationBase::matches(const SituationReport&, const AssignedSituationText&) { return false; }
bool SituationInfomationBase::isPriorityKind(const SituationReport&) { return false; }
void SituationInfomationBase::decorateInfo(appendData&, const SituationReport&, const messageData&) {}

bool SituationInfomationBase::isExcluded(std::int32_t id) const { return contains(excluded_, id); }

void SituationInfomationBase::updateExcluded(const messageData& message) {
  if (message.data.bools.at(0) != 0) {
    excluded_.clear();
  } else {
    excluded_.push(message.data.intsA.at(0));
  }
}

bool SituationInfomationBase::isTriggerEnabled(std::int32_t index) {
  for (std::int32_t i = 0; i < kPairs; ++i) {
    if (index == infoTriggers_[i]) return used_[i];
    if (index == chatterTriggers_[i]) return used_[kPairs + i];
  }
  return false;
}

void SituationInfomationBase::onOtherMessage(const messageData& message) {
  const std::int32_t code = message.code;
  if (code == situation::kClearAllAssigned) {
    assigned_.clear();
    return;
  }
  if (code == 0) return;
  if (code == assignCode()) {
    const AssignedSituationText text = parseAssigned(message);
    if (text.uses != 0) assigned_.push(text);
  } else if (code == unassignCode()) {
    // Scripts name only the kind and the subject: every text assigned to
    // that situation goes.
    const AssignedSituationText text = parseAssigned(message);
    ovn::SimpleVector<AssignedSituationText> kept;
    for (const AssignedSituationText& entry : assigned_) {
      if (entry.kind != text.kind || entry.target != text.target) kept.push(entry);
    }
    assigned_ = kept;
  } else if (code == excludeCode()) {
    onExclude(message);
  }
}

AssignedSituationText* SituationInfomationBase::takeAssigned(const SituationReport& report) {
  AssignedSituationText* first = nullptr;
  for (AssignedSituationText& entry : assigned_) {
    if (!matches(report, entry)) continue;
    if (!entry.consumed) {
      first = &entry;
      break;
    }
  }
  if (!first) {
    // Every match has had its turn: a new round.
    for (AssignedSituationText& entry : assigned_) {
      if (!matches(report, entry)) continue;
      entry.consumed = false;
      if (!first) first = &entry;
    }
  }
  if (!first) return nullptr;
  first->consumed = true;
  if (first->uses > 0) --first->uses;
  return first;
}

appendData SituationInfomationBase::infoPayload(const InfoEntry& entry) const {
  appendData payload;
  const std::int32_t count = entry.subjectCount >= 2 ? 2 : 1;
  payload.pushInt(entry.text);
  payload.intsB.push(entry.flag);
  for (std::int32_t s = 0; s < count; ++s) {
    const InfoSubject& subject = entry.subjects[s];
    const bool own = subject.side == 1;
    const std::int32_t code = count == 2 && s == 0 ? (own ? 1 : 3) : (own ? 0 : 2);
    payload.pushInt(code);
    payload.intsB.push(subject.chara);
    const StageCharaInfo::Record* record = findByActor(subject.actor);
    payload.bools.push(record ? record->flag : std::uint8_t{0});
  }
  return payload;
}

std::int32_t SituationInfomationBase::customLine(std::int32_t textId, std::int32_t& speaker) const {
  const ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::instance();
  if (!db) return textId;
  const std::int32_t player = playerCharaId();
  ovn::TextRecord record;
  if (db->getTextRecord(record, static_cast<std::uint32_t>(textId))) {
    const char* variant = findStageText(player, record.getKeyName());
    if (variant && variant[0] != '\0') {
      textId = nameId(variant);
      db->getTextRecord(record, static_cast<std::uint32_t>(textId));
    }
  }
  const std::int32_t lineChara = record.getParamId();
  std::int32_t speakerChara = -1;
  if (speaker == playerActorId()) {
    speakerChara = player;
  } else if (const StageCharaInfo::Record* named = findByActor(speaker)) {
    speakerChara = named->chara;
  }
  if (lineChara == speakerChara) return textId;
  for (const StageCharaInfo::Record& entry : charas()) {
    if (entry.chara == lineChara || (isMasterCharaId(lineChara) && isMasterCharaId(entry.chara))) {
      speaker = entry.actor;
      break;
    }
  }
  return textId;
}

SituationLines SituationInfomationBase::evaluate(const SituationReport& report, const messageData& message) {
  for (bool& used : used_) used = false;
  const AssignedSituationText* assigned = takeAssigned(report);
  SituationLines lines;

  InfoEntry infos[kPairs];
  pickInfo(report, infos);
  for (std::int32_t i = 0; i < kPairs; ++i) {
    InfoEntry entry = infos[i];
    if (i == 0 && assigned) {
      if (assigned->info == kNoneId) {
        if (!isPriorityKind(report)) entry.text = 0;
      } else if (assigned->info != kDefaultId) {
        entry.text = assigned->info;
      }
      entry.flag = assigned->infoFlag;
    }
    if (entry.text == 0) continue;
    appendData payload = infoPayload(entry);
    decorateInfo(payload, report, message);
    passTriggerData(infoTriggers_[i], payload);
    used_[i] = true;
    if (lines.infoTrigger < 0) lines.infoTrigger = infoTriggers_[i];
  }

  ChatterEntry chats[kPairs];
  pickChatter(report, chats);
  for (std::int32_t j = 0; j < kPairs; ++j) {
    ChatterEntry line = chats[j];
    bool custom = false;
    if (assigned && assigned->chatter[j] != kDefaultId) {
      if (assigned->chatter[j] == kNoneId || assigned->chatter[j] == 0) {
        line.text = 0;
      } else {
        custom = true;
        line.text = customLine(assigned->chatter[j], line.speaker);
      }
    }
    if (line.text == 0) continue;
    appendData payload;
    payload.pushInt(line.text);
    payload.pushInt(sideCode(line.speaker));
    payload.pushInt(speakerBits(line.speaker));
    passTriggerData(chatterTriggers_[j], payload);
    used_[kPairs + j] = true;
    if (lines.chatterTrigger < 0) lines.chatterTrigger = chatterTriggers_[j];
    afterChatter(report, line.text, custom);
  }

  afterEvaluate(report);
  ovn::SimpleVector<AssignedSituationText> kept;
  for (const AssignedSituationText& entry : assigned_) {
    if (entry.uses != 0) kept.push(entry);
  }
  if (kept.count() != assigned_.count()) assigned_ = kept;
  return lines;
}

}  // namespace vask
