/*
 * Decides side missions by counting battle messages against a target, with an optional time limit
 * and health border. Each kind is a small subclass that says what a message adds and, for some,
 * when the goal is out of reach; SideMissionWork keeps the count, the clock and the result.
 * Messages arrive through the subscription made in the constructor but are ignored until activate.
 * A result of 1 is success and 2 is failure, and the first one stands until the next activate. The
 * rest of the code picks the class for a kind and works out target numbers and display texts.
 */
#include "game/rules/mission/side_mission_work.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/result_db.h"
#include "game/database/side_mission_db.h"

namespace vask {

using message::appendData;
using message::messageData;

namespace {

// 0x600 is 1024 + 512. It is added to each kind's own mask so that the health check hears its
// reports whatever the kind listens to; kind 10, with mask 1, ends up with 1537.
constexpr std::int32_t kAlwaysMask = 0x600;
constexpr std::int32_t kRequestCategory = 512;
constexpr std::int32_t kCodeHealthReport = 180048;
constexpr std::int32_t kCodeCharaEvent = 200097;
constexpr std::int32_t kCharaEventHealth = 22;

// Defaults of kinds 0 to 17 (target when the evaluation table has none).
constexpr std::int32_t kDefaultTargets[18] = {0, 300, 3000, 5, 1000, 1000, 10, 3, 2, 5, 3, 3, 2, 3, 3, 2, 2, 1};

// Limits the sum instead of letting it wrap: 2147483600 + 100 gives 2147483647, not a negative
// count.
std::int32_t saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

bool isDefeatEvent(std::int32_t event) { return event == 9 || event == 10 || event == 11; }

// ---- The kinds ----

// 1: the highest combo reported (180049).
class SideMissionComboCount final : public SideMissionWork {
public:
  using SideMissionWork::SideMissionWork;
  std::int32_t count(const messageData& m, std::int32_t current) override {
    // Returns the reported combo itself, not a sum. The caller only lets the count rise, so
    // reports of 40 and then 25 leave it at 40.
    return m.code == 180049 ? m.data.intsA.at(0) : current;
  }
};

// 2, 4, 5, 6: enemies defeated (180046 ints[0]) whose needed flags are set.
class SideMissionKoEnemyCount final : public SideMissionCountingWork {
public:
  SideMissionKoEnemyCount(std::int32_t kind, std::int32_t mask, const SideMissionParams& params, bool f0, bool f1,
                          bool f2)
      : SideMissionCountingWork(kind, mask, params), needFlag0(f0), needFlag1(f1), needFlag2(f2) {}
  std::int64_t increment(const messageData& m) override {
    if (m.code != 180046) return 0;
    const bool needed[3] = {needFlag0, needFlag1, needFlag2};
    for (std::uint32_t i = 0; i < 3; ++i) {
      // A flag that is not needed is not looked at, so kind 2 takes every report, while kind 6
      // wants flags 1 and 2 both set.
      if (needed[i] && m.data.bools.at(i) == 0) return 0;
    }
    // One report may stand for several enemies, so the count can pass the target in one step.
    return m.data.intsA.at(0);
  }
  bool needFlag0;
  bool needFlag1;
  bool needFlag2;
};

// 3: an area report of an owner change to side 1 with the player.
class SideMissionGetArea final : public SideMissionCountingWork {
public:
  using SideMissionCountingWork::SideMissionCountingWork;
  std::int64_t increment(const messageData& m) override {
    return m.code == 200094 && m.data.intsA.at(0) == 1 && m.data.intsB.at(0) == 1 && m.data.bools.at(0) != 0 ? 1 : 0;
  }
};

// 7: the actor manager answers 180043 once the aggressors fell at once.
class SideMissionDefeatAggressorAtOnce final : public SideMissionWork {
public:
  using SideMissionWork::SideMissionWork;
  // One answer fills the whole target. The 0 for other messages does not clear progress, since the
  // caller ignores a lower count.
  std::int32_t count(const messageData& m, std::int32_t) override { return m.code == 180043 ? getTarget() : 0; }
  void onStart() override {
    appendData data;
    // The factory sets targetValue to the mission's target, so the request says how many have to
    // fall together.
    data.intsA.push(targetValue);
    postRequest(180042, data);
  }
};

// 8: ultimates that went on (180005).
class SideMissionUltimateCount final : public SideMissionCountingWork {
public:
  using SideMissionCountingWork::SideMissionCountingWork;
  std::int64_t increment(const messageData& m) override { return m.code == 180005 ? 1 : 0; }
};

// 9: charm skills used (180036); fails once the uses still available
// (180038, values at odd positions) cannot reach the target.
class SideMissionUseCharmSkillCount final : public SideMissionCountingWork {
public:
  using SideMissionCountingWork::SideMissionCountingWork;
  std::int64_t increment(const messageData& m) override { return m.code == 180036 ? 1 : 0; }
  // Runs after the same message was counted, so remaining is up to date. With target 5 and 2 used,
  // 3 remain; intsB [7, 1, 8, 1] offers 1 + 1 = 2 uses, and the mission fails.
  bool fails(const messageData& m, std::int32_t remaining) override {
    if (m.code != 180038) return false;
    std::int64_t available = 0;
    for (std::uint32_t i = 1; i < m.data.intsB.size(); i += 2) available += m.data.intsB.at(i);
    return available < remaining;
  }
  // Asks for the available uses on activation, so a target that is out of reach from the start can
  // fail at once.
  void onStart() override { message::sendMessageData({kRequestCategory, 180037, 0}, message::ROUTE_LOCAL, false); }
};

// 10: rushes (47).
class SideMissionRushCount final : public SideMissionCountingWork {
public:
  using SideMissionCountingWork::SideMissionCountingWork;
  std::int64_t increment(const messageData& m) override { return m.code == 47 ? 1 : 0; }
};

// 11: a defeat of the named hero, or of any hero without a name.
class SideMissionDefeatHero final : public SideMissionCountingWork {
public:
  using SideMissionCountingWork::SideMissionCountingWork;
  std::int64_t increment(const messageData& m) override {
    if (m.code != kCodeCharaEvent || !isDefeatEvent(m.data.intsA.at(0))) return 0;
    // With a target set, the defeated character's id has to match. Without one the other branch
    // accepts any character that isHeroCharaId recognises, read from intsB[1].
    if (targetValue != 0) return m.data.intsA.at(3) == targetValue ? 1 : 0;
    return isHeroCharaId(m.data.intsB.at(1)) ? 1 : 0;
  }
};

// 13-15: the actor manager answers 180045 for each rush defeat.
class SideMissionRushDefeatHero final : public SideMissionCountingWork {
public:
  SideMissionRushDefeatHero(std::int32_t kind, std::int32_t mask, const SideMissionParams& params,
                            std::int32_t variant)
      : SideMissionCountingWork(kind, mask, params), variant(variant) {}
  std::int64_t increment(const messageData& m) override {
    // The tag is compared with the key because several missions of this class may have requests
    // open; each counts only its own answers.
    return m.code == 180045 && m.data.tag == getKey() ? 1 : 0;
  }
  void onStart() override {
    appendData data;
    data.intsA.push(targetValue);
    // The variant is split into two bits, high bit first: 1 gives [0, 1], 2 gives [1, 0] and 3
    // gives [1, 1].
    data.bools.push((variant >> 1) & 1);
    data.bools.push(variant & 1);
    postRequest(180044, data);
  }
  std::int32_t variant;
};

// 16: the scripted mission targetValue reached state 1 (160016).
class SideMissionClearMission final : public SideMissionCountingWork {
public:
  using SideMissionCountingWork::SideMissionCountingWork;
  std::int64_t increment(const messageData& m) override {
    // The size is checked before the state and the id are read, so a shorter message counts
    // nothing.
    return m.code == 160016 && m.data.intsA.size() >= 2 && m.data.intsA.at(1) == 1 &&
                   m.data.intsA.at(0) == targetValue
               ? 1
               : 0;
  }
};

// 17: never counts; ends by its time limit.
class SideMissionTimeLimit final : public SideMissionWork {
public:
  using SideMissionWork::SideMissionWork;
  // Stays below any target of 1 or more. With target 0 the first message would already count as
  // success.
  std::int32_t count(const messageData&, std::int32_t) override { return 0; }
};

template <class T, class... Args>
SideMissionWork* make(const char* tag, Args&&... args) {
  return createMissionObject<T>(tag, std::forward<Args>(args)...);
}

void appendNumber(ovn::SimpleStringWide& out, std::int32_t value) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", value);
  // Starts zeroed and at most 15 characters are copied, so a terminator always follows. The
  // longest value, -2147483648, takes 11.
  char16_t wide[16] = {};
  for (int i = 0; i < length && i < 15; ++i) wide[i] = static_cast<char16_t>(digits[i]);
  out.appendCStr(wide);
}

ovn::SimpleStringWide replaceNumber(const ovn::SimpleStringWide& text, const char16_t* pattern, std::int32_t value) {
  ovn::SimpleStringWide number;
  appendNumber(number, value);
  return replaceTextAll(text, pattern, number.empty() ? u"" : number.c_str());
}

// Counts 16-bit units, not characters, which is the unit that find and append are given here.
std::uint64_t lengthOf(const char16_t* text) {
  std::uint64_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

// ---- SideMissionWork ----

SideMissionWork::SideMissionWork(std::int32_t kind, std::int32_t mask, const SideMissionParams& params)
    : key_(params.key),
      target_(params.target),
      timeLimit_(params.timeLimit),
      hpBorder_(params.hpBorder),
      trackedChara_(params.trackedChara),
      text_(params.text),
      subscription_(mask | kAlwaysMask, [this](const messageData& m) { onMessage(m); }),
      kind_(kind) {}

// The default returns the old count, so a kind that does not override it makes no progress.
std::int32_t SideMissionWork::count(const messageData&, std::int32_t current) { return current; }

bool SideMissionWork::fails(const messageData&, std::int32_t) { return false; }

void SideMissionWork::activate() {
  // A full ratio keeps the border from failing the mission before the first health report.
  hpRatio_ = 1.0f;
  active_ = true;
  result_ = 0;
  elapsed_ = 0.0f;
  secondsReported_ = 0;
  count_ = 0;
  // Comes last: an answer that arrives while onStart is still sending is then counted, and the
  // resets above cannot wipe it.
  onStart();
}

// The key comes first so that listeners can tell missions apart. The payload is [key, a], or [key,
// a, b] when third is set.
void SideMissionWork::post(std::int32_t code, std::int32_t a, std::int32_t b, bool third) const {
  appendData data;
  data.intsA.push(key_);
  data.intsA.push(a);
  if (third) data.intsA.push(b);
  message::sendMessage({kCategory, code, 0}, message::ROUTE_LOCAL, false, data);
}

void SideMissionWork::postRequest(std::int32_t code, appendData data) const {
  // The key goes along as the third part of the message header, and the kinds that check a tag
  // compare it with this key.
  message::sendMessage({kRequestCategory, code, key_}, message::ROUTE_LOCAL, false, data);
}

void SideMissionWork::decide(std::int32_t result) {
  // Stored before posting, so a message sent in reaction to the result meets a decided mission and
  // is ignored.
  result_ = result;
  post(kCodeResult, result, 0, false);
}

void SideMissionWork::onMessage(const messageData& m) {
  if (!active_ || result_ != 0) return;
  const std::int32_t old = count_;
  const std::int32_t c = count(m, old);
  // The count never falls, whatever a kind returns; some return 0 for messages that do not concern
  // them.
  if (c > count_) count_ = c;
  // Posted before the limit below is applied. With target 1000, a count of 990 and 30 more, the
  // message says 1020 and the stored count then becomes 1000.
  if (count_ != old) post(kCodeCount, count_, target_, true);
  // Success is tested before failure, so a message that reaches the target wins even if it would
  // also break the health border. A target of 0 is met by the first message received.
  if (count_ >= target_) {
    count_ = target_;
    decide(1);
    return;
  }
  const std::int32_t remaining = target_ - count_;
  if (fails(m, remaining)) {
    decide(2);
    return;
  }
  // A negative border means there is none. The check also waits for arming, which the handle does
  // in start.
  if (hpBorder_ < 0.0f || !hpArmed_) return;
  // Two sources for the ratio: without a tracked character the 180048 report, otherwise the health
  // event of that character alone.
  if (trackedChara_ == 0) {
    if (m.code == kCodeHealthReport) hpRatio_ = m.data.floats.at(0);
  } else if (m.code == kCodeCharaEvent && m.data.intsA.at(0) == kCharaEventHealth &&
             m.data.intsA.at(3) == trackedChara_) {
    hpRatio_ = m.data.floats.at(0);
  }
  // Strictly below: with a border of 0.5, a ratio of 0.5 goes on and 0.49 fails. The last known
  // ratio is tested again on every message.
  if (hpRatio_ < hpBorder_) decide(2);
}

void SideMissionWork::update(float dt) {
  if (!active_ || !timing_ || timeLimit_ <= 0) return;
  const auto limit = static_cast<float>(timeLimit_);
  // Held at the limit, so a long frame cannot show more time than the mission has.
  if (elapsed_ < limit) elapsed_ = std::min(elapsed_ + dt, limit);
  // The last whole second is never announced: the limit itself ends it.
  if (elapsed_ > static_cast<float>(secondsReported_ + 1)) {
    // At most one second is announced per call. After a single step of 2.5 seconds this call
    // reports 1 and the next one reports 2.
    ++secondsReported_;
    post(kCodeSecond, secondsReported_, timeLimit_, true);
  }
  // The result is tested so that a mission already won is not turned into a failure when its time
  // runs out.
  if (elapsed_ >= limit && result_ == 0) decide(2);
}

std::int32_t SideMissionCountingWork::count(const messageData& message, std::int32_t current) {
  // The sum is made in 64 bits and only then limited, so the addition itself cannot overflow for a
  // normal increment.
  return saturate(static_cast<std::int64_t>(current) + increment(message));
}

std::int64_t SideMissionDefeatHeroesAtOnce::increment(const messageData& m) {
  // Answers to request 180040 carry this mission's key as tag; a first value of 1 is success and
  // 2, read in fails, is failure.
  return m.code == 180041 && m.data.tag == getKey() && m.data.intsA.at(0) == 1 ? 1 : 0;
}

bool SideMissionDefeatHeroesAtOnce::fails(const messageData& m, std::int32_t) {
  return m.code == 180041 && m.data.tag == getKey() && m.data.intsA.at(0) == 2;
}

void SideMissionDefeatHeroesAtOnce::onStart() {
  appendData data;
  // Sends the list as it is at activation, so ids added later are not part of the request.
  for (std::int32_t id : ids) data.intsA.push(id);
  postRequest(180040, data);
}

// ---- Factory ----

SideMissionWork* createSideMissionWork(SideMissionHandle*, std::int32_t kind, const SideMissionParams& p) {
  // The number after the kind is the message category the class listens to, and it has to cover
  // the codes that its count or increment reads. Kinds without a case, 0 among them, give null,
  // which the handle accepts.
  switch (kind) {
    case 1: return make<SideMissionComboCount>("SideMissionComboCount", kind, 512, p);
    case 2: return make<SideMissionKoEnemyCount>("SideMissionKoEnemyCount", kind, 512, p, false, false, false);
    case 3: return make<SideMissionGetArea>("SideMissionGetArea", kind, 1024, p);
    case 4: return make<SideMissionKoEnemyCount>("SideMissionKoEnemyCount", kind, 512, p, true, false, false);
    case 5: return make<SideMissionKoEnemyCount>("SideMissionKoEnemyCount", kind, 512, p, false, true, false);
    case 6: return make<SideMissionKoEnemyCount>("SideMissionKoEnemyCount", kind, 512, p, false, true, true);
    case 7: {
      SideMissionWork* work = make<SideMissionDefeatAggressorAtOnce>("SideMissionDefeatAggressorAtOnce", kind, 512, p);
      // Set here because the plain handle used for database rows has no configure of its own to do
      // it.
      if (work) work->targetValue = p.target;
      return work;
    }
    case 8: return make<SideMissionUltimateCount>("SideMissionUltimateCount", kind, 512, p);
    case 9: return make<SideMissionUseCharmSkillCount>("SideMissionUseCharmSkillCount", kind, 512, p);
    case 10: return make<SideMissionRushCount>("SideMissionRushCount", kind, 1, p);
    case 11: return make<SideMissionDefeatHero>("SideMissionDefeatHero", kind, 1024, p);
    case 12: return make<SideMissionDefeatHeroesAtOnce>("SideMissionDefeatHeroesAtOnce", kind, 512, p);
    case 13:
    case 14:
    // Kinds 13, 14 and 15 become variants 1, 2 and 3 of one class.
    case 15: return make<SideMissionRushDefeatHero>("SideMissionDefeatHero", kind, 512, p, kind - 12);
    case 16: return make<SideMissionClearMission>("SideMissionClearMission", kind, 256, p);
    case 17: return make<SideMissionTimeLimit>("SideMissionTimeLimit", kind, 1, p);
    default: return nullptr;
  }
}

void destroySideMissionWork(SideMissionWork*& work) { destroyMissionObject(work); }

// ---- Targets and texts ----

std::int32_t sideMissionDefaultTarget(std::int32_t kind) { return kind >= 0 && kind < 18 ? kDefaultTargets[kind] : 0; }

std::int32_t sideMissionTargetCount(const char* typeName, std::uint32_t stageKey, const char* targetText) {
  // The text is either a result name, which is looked up for the stage, or a plain number. Rank 0
  // means it is no name; "30" then gives 30, and a negative number or a null text gives 0.
  const std::int32_t named = sideMissionResultRank(targetText);
  if (named == 0) {
    const std::int32_t value = targetText ? ovn::parseInt(targetText) : 0;
    return value >= 0 ? value : 0;
  }
  // The database numbers "RESULT_EX" 4; the evaluation table ranks it 0.
  const std::int32_t rank = named == 4 ? 0 : named;
  const std::int32_t kind = sideMissionConditionType(typeName);
  // Selects the table's column by kind: combos 1, defeats 0, areas 3. The remaining kinds, 6
  // included, ask with 255.
  std::int32_t type = 255;
  if (kind == 1) type = 1;
  if (kind == 2 || kind == 4 || kind == 5) type = 0;
  if (kind == 3) type = 3;
  const ResultDB* results = ResultDB::getInstance();
  // Without the table the result is 0, not the kind's default; the default applies only when the
  // table gives a negative value, such as 1000 for kind 4.
  if (!results) return 0;
  const std::int32_t value = results->lowerBound(stageKey, type, rank);
  return value >= 0 ? value : sideMissionDefaultTarget(kind);
}

ovn::SimpleStringWide replaceTextAll(const ovn::SimpleStringWide& text, const char16_t* pattern,
                                     const char16_t* replacement) {
  // An empty pattern would match everywhere without moving forward, so the text is returned
  // unchanged.
  if (text.empty() || !pattern || pattern[0] == 0) return text;
  const std::uint64_t patternLength = lengthOf(pattern);
  const char16_t* source = text.c_str();
  const std::uint64_t length = text.length();
  ovn::SimpleStringWide out;
  std::uint64_t from = 0;
  while (from <= length) {
    const std::uint64_t at = text.find(pattern, from, patternLength);
    if (at == ovn::SimpleStringWide::npos || at >= length) break;
    out.append(source + from, at - from);
    if (replacement) out.appendCStr(replacement);
    // The search goes on in the source, behind the match, and never in the output. A replacement
    // that contains the pattern is therefore not replaced again and the loop ends.
    from = at + patternLength;
  }
  // Adds what follows the last match; without a match this copies the whole text.
  if (from < length) out.append(source + from, length - from);
  return out;
}

ovn::SimpleStringWide formatSideMissionText(const ovn::SimpleStringWide& text, std::int32_t target, float hpBorder,
                                            std::int32_t timeLimit) {
  // The ratio is shown as a whole percentage and truncated: 0.5 gives 50 and 0.125 gives 12.
  const float percent = hpBorder * 100.0f;
  // A border far outside any ratio (or not a number) shows as 0.
  const std::int32_t hp = percent > -2.0e9f && percent < 2.0e9f ? static_cast<std::int32_t>(percent) : 0;
  ovn::SimpleStringWide out = replaceNumber(text, u"[border_count]", target);
  // Each step works on the result of the one before. The inserted numbers hold no brackets, so
  // they cannot form another placeholder.
  out = replaceNumber(out, u"[border_hp]", hp);
  return replaceNumber(out, u"[border_time]", timeLimit);
}

ovn::SimpleStringWide buildSideMissionText(std::int32_t id, std::uint32_t stageKey) {
  const SideMissionRow* row = SideMissionDatabaseImple::find(id);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!row || !texts || !row->name()) return {};
  ovn::SimpleStringWide text;
  texts->getString(ovn::crc32String(row->name()), text, false);
  // Uses the same target calculation and formatting as the generic handle, so a menu and the
  // battle show the same numbers for a stage.
  return formatSideMissionText(text, sideMissionTargetCount(row->conditionName(), stageKey, row->target()),
                               row->rate(), row->value());
}

void getSideMissionText(ovn::SimpleStringWide& out, std::int32_t id, std::uint32_t stageNameId) {
  // An unknown id leaves out untouched. A known row without a name, or a missing text database,
  // overwrites it with an empty text.
  if (!SideMissionDatabaseImple::find(id)) return;
  out = buildSideMissionText(id, stageNameId);
}

}  // namespace vask
