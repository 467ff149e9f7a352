/*
 * Chooses feed and chatter lines for area, character and player reports, and ranks or refuses
 * those reports while they queue. A work is built for one report code and hands its command to
 * addCommand; the work's compareRequests, rejectRequest and requestPriority judge a report by its
 * kind and subject. The command's pick methods then switch on the kind and fill up to three
 * entries, where a text of 0 means no line. The character command also remembers meetings, backups
 * and departures. Its afterChatter and afterEvaluate write that memory and pickChatter reads it,
 * so for one report the picking has to come first, or first-meeting lines would already count as
 * said.
 */
#include "game/rules/situation_rules.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "game/chara/kind/hero_chara_id.h"

namespace vask {

namespace {

using message::appendData;
using message::messageData;

// The character filter lets this id through beside the hero and master ids, and the kind 13
// chatter gives it a player line in place of the meeting lines.
constexpr std::int32_t kSituationPlant = 605;

// A line of a fixed key (no character in it): the key is looked up as it
// is written, never read as a format.
std::int32_t line(KeyFormat key) { return textIdForKey(key.text()); }

// The character id goes into the key while the actor id becomes the speaker. When no text is found
// the speaker is still set, so only text tells whether there is a line.
ChatterEntry spoken(KeyFormat format, std::int32_t chara, std::int32_t actor) {
  ChatterEntry entry;
  entry.text = textIdFor(format, chara);
  entry.speaker = actor;
  return entry;
}

// Without a player both ids are -1, and "%03d" then prints "-01", so the key becomes for example
// "BTP_CH-01_getarea".
ChatterEntry byPlayer(KeyFormat format) { return spoken(format, playerCharaId(), playerActorId()); }

// The flag is stored even when the lookup gives 0; callers test text, not flag.
void setInfo(InfoEntry& entry, KeyFormat key, std::int32_t flag) {
  entry.text = line(key);
  entry.flag = flag;
}

// An entry has room for two subjects, so a third is dropped instead of being written past the
// array.
void addSubject(InfoEntry& entry, std::int32_t chara, std::int32_t side, std::int32_t actor) {
  if (entry.subjectCount >= 2) return;
  entry.subjects[entry.subjectCount++] = {chara, side, actor};
}

bool inRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

}  // namespace

// ---- Areas -----------------------------------------------------------------------------

AreaSituationInfomation::AreaSituationInfomation(const StageCharaInfo& info) : SituationInfomationBase(info) {
  // At most the first 20 areas are taken. They start out excluded, which mutes the non-priority
  // feed lines and some chatter for them until an exclusion message clears the list.
  const std::uint64_t count = info.areas.count < 20 ? info.areas.count : 20;
  for (std::uint64_t i = 0; i < count; ++i) {
    excluded_.push(static_cast<std::int32_t>(info.areas.entries[i].resourceId));
  }
}

// These kinds keep their feed line even for an excluded area. Kind 7 qualifies only for side 1, so
// the same kind with side 2 can still be muted.
bool AreaSituationInfomation::isPriorityKind(const SituationReport& r) {
  return r.kind == 1 || r.kind == 13 || (r.kind == 7 && r.side == 1);
}

void AreaSituationInfomation::pickInfo(const SituationReport& r, InfoEntry entries[kPairs]) {
  const bool own = r.side == 1;
  const std::int32_t flag = own ? 0 : 1;
  InfoEntry& e = entries[0];
  switch (r.kind) {
    case 1:
      // For side 1 the feed speaks only when the player did not do it. Chara 12 with byPlayer
      // false gives the line that names a character, with 12 as its subject; chara 0 or -1 gives
      // the line without a subject; byPlayer true gives nothing here.
      if (own && !r.byPlayer && !r.hasChara()) {
        setInfo(e, "SYS_MES_info_suppression", flag);
      } else if (own && !r.byPlayer) {
        setInfo(e, "SYS_MES_info_atk_success_fri_svt", flag);
        addSubject(e, r.chara, 1, r.actor);
      } else if (r.side == 2) {
        setInfo(e, "SYS_MES_info_lose_area", flag);
      }
      break;
    case 2:
      if (r.side == 2) {
        // The character named comes from the report's second character, and it is entered with
        // side 1 although the report itself is for side 2.
        setInfo(e, "SYS_MES_info_atk_failure_fri_svt", flag);
        addSubject(e, r.otherChara, 1, r.otherActor);
      }
      break;
    case 7:
      if (own && r.hasChara()) {
        // The flag is a fixed 1 here, although side 1 gives 0 for the other area lines.
        setInfo(e,
                isMasterCharaId(r.chara) ? KeyFormat("SYS_MES_info_attacked_spfriend_svt")
                                         : KeyFormat("SYS_MES_info_attacked_friend_svt"),
                1);
        addSubject(e, r.chara, 1, r.actor);
      }
      break;
    case 13:
      // Uses the second entry, so the line belongs to the second pair and the first entry stays
      // empty.
      setInfo(entries[1], "SYS_MES_info_cannon_shelling_tebb", flag);
      break;
    default:
      break;
  }
  // Runs after the switch so that it can overrule whatever was picked. Clearing text is enough to
  // drop a line; flag and subjects may keep their values.
  if (!isPriorityKind(r) && isExcluded(r.target)) {
    for (std::int32_t i = 0; i < kPairs; ++i) entries[i].text = 0;
  }
}

void AreaSituationInfomation::pickChatter(const SituationReport& r, ChatterEntry entries[kPairs]) {
  ChatterEntry& e = entries[0];
  const bool own = r.side == 1;
  ChatterEntry friendLine;
  std::int32_t friendChara = -1;
  switch (r.kind) {
    case 1:
    case 2: {
      const bool gained = r.kind == 1;
      // The order of these tests decides the line. Losing an area comes first and is the only one
      // here that exclusion mutes. Holding all areas goes before the player and character cases,
      // so a last area gained by the player gives "getallarea" and not "getarea".
      if (gained && r.side == 2 && !isExcluded(r.target)) {
        e = byPlayer("BTP_CH%03d_downarea");
      } else if (gained && own && r.allAreas) {
        e = byPlayer("BTP_CH%03d_getallarea");
      } else if (own && r.byPlayer && r.hasChara()) {
        e = spoken("BTS_CH%03d_fri_assisted", r.chara, r.actor);
      } else if (own && r.byPlayer) {
        // The draw may pick nobody even when friends are present, so the player's own line is a
        // regular outcome here and not just a fallback for an empty field.
        if (pickFriend(true, friendLine, friendChara)) {
          e = spoken(gained ? KeyFormat("BTS_CH%03d_praise_getarea") : KeyFormat("BTS_CH%03d_praise_protectarea"),
                     friendChara, friendLine.speaker);
        } else {
          e = byPlayer(gained ? KeyFormat("BTP_CH%03d_getarea") : KeyFormat("BTP_CH%03d_protectarea"));
        }
      } else if (own && r.hasChara()) {
        e = spoken(gained ? KeyFormat("BTS_CH%03d_fri_getarea") : KeyFormat("BTS_CH%03d_fri_protectarea"), r.chara,
                   r.actor);
      }
      break;
    }
    case 3:
      if (r.flag6 && own) e = byPlayer("BTP_CH%03d_alertarea");
      break;
    case 4:
      if (r.flag6 && own) e = byPlayer("BTP_CH%03d_dangerarea");
      break;
    case 7:
      // An attack on a master character is voiced even in an excluded area; for other reports the
      // area must not be excluded. Without a character the player speaks instead.
      if (own && (isMasterCharaId(r.chara) || !isExcluded(r.target))) {
        e = r.hasChara() ? spoken("BTS_CH%03d_fri_attacked", r.chara, r.actor) : byPlayer("BTP_CH%03d_attackedarea");
      }
      break;
    default:
      break;
  }
}

// The chatter ids are not adjacent: the first is int 2 and the second int 5, with the info text
// and its flag between them. The third chatter slot stays 0. Side and use count come from the
// second int list.
AssignedSituationText AreaSituationInfomation::parseAssigned(const messageData& message) {
  const appendData& d = message.data;
  AssignedSituationText text;
  text.kind = d.intsA.at(0);
  text.target = d.intsA.at(1);
  text.side = d.intsB.at(0);
  text.chatter[0] = d.intsA.at(2);
  text.chatter[1] = d.intsA.at(5);
  text.info = d.intsA.at(3);
  text.infoFlag = d.intsA.at(4);
  text.uses = d.intsB.at(1);
  return text;
}

void AreaSituationInfomation::onExclude(const messageData& message) { updateExcluded(message); }

// Kind and area must be equal, while side -1 accepts either side: kind 2, target 7, side -1 fits a
// kind 2 report on area 7 for side 1 as well as side 2.
bool AreaSituationInfomation::matches(const SituationReport& r, const AssignedSituationText& a) {
  return a.kind == r.kind && a.target == r.target && (a.side == -1 || a.side == r.side);
}

// ---- Characters ------------------------------------------------------------------------

CharaSituationInfomation::CharaSituationInfomation(const StageCharaInfo& info) : SituationInfomationBase(info) {}

// Pairs have no direction. The larger id is put first before comparing, so (3, 8) and (8, 3) both
// look for {8, 3}.
bool CharaSituationInfomation::hasPair(const ovn::SimpleVector<Pair>& set, std::int32_t x, std::int32_t y) {
  const Pair p = x > y ? Pair{x, y} : Pair{y, x};
  for (const Pair& entry : set) {
    if (entry.a == p.a && entry.b == p.b) return true;
  }
  return false;
}

// Must order the ids just as hasPair does, or stored pairs would not be found again. A pair
// already in the set is not added twice.
void CharaSituationInfomation::addPair(ovn::SimpleVector<Pair>& set, std::int32_t x, std::int32_t y) {
  if (!hasPair(set, x, y)) set.push(x > y ? Pair{x, y} : Pair{y, x});
}

bool CharaSituationInfomation::isPriorityKind(const SituationReport& r) {
  return (r.kind >= 9 && r.kind <= 11) || r.kind == 21 || r.kind == 23;
}

void CharaSituationInfomation::pickInfo(const SituationReport& r, InfoEntry entries[kPairs]) {
  InfoEntry& e = entries[0];
  // Serves both as a condition and as the flag value. Kinds 9 to 11 pass it on as it is, so a
  // friend gives 1, while kinds 21 and 23 pass 1 - fri, so a friend gives 0.
  const std::int32_t fri = r.charaSide == 1 ? 1 : 0;
  switch (r.kind) {
    case 1:
      if (isMasterCharaId(r.chara)) setInfo(e, "SYS_MES_info_alert_spfriend_svt", 1);
      break;
    case 2:
      if (isMasterCharaId(r.chara)) setInfo(e, "SYS_MES_info_danger_spfriend_svt", 1);
      break;
    case 9:
    case 10:
    case 11:
      // What the player did gets no feed line. Otherwise a known second character decides first:
      // kind 10 with otherChara 5 gives the "by_npc" line with two subjects, and kind 10 without
      // one gives the withdraw line with a single subject.
      if (r.byPlayer) break;
      if (r.hasOtherChara()) {
        setInfo(e, "SYS_MES_info_defeat_chara_by_npc", fri);
      } else if (r.kind == 9) {
        setInfo(e, fri ? KeyFormat("SYS_MES_info_defeat_fri_chara") : KeyFormat("SYS_MES_info_defeat_enm_chara"), fri);
      } else {
        setInfo(e,
                r.kind == 10 ? KeyFormat("SYS_MES_info_withdraw_chara") : KeyFormat("SYS_MES_info_temp_withdraw_chara"),
                fri);
      }
      break;
    case 17:
      if (fri) setInfo(e, "SYS_MES_info_start_atk_by_fri_svt", 0);
      break;
    case 18:
      if (fri) setInfo(e, "SYS_MES_info_start_ready_atk_fri_svt", 0);
      break;
    case 21:
      setInfo(e, "SYS_MES_info_leave_chara", 1 - fri);
      break;
    case 23: {
      // Taken as it is: no text database check.
      char key[situation::kKeyCapacity];
      // The id is the CRC-32 of the finished key, so chara 7 gives the hash of
      // "SYS_MES_info_cannon_shelling_ch007" whether or not such a text exists.
      std::snprintf(key, sizeof key, "SYS_MES_info_cannon_shelling_ch%03d", r.chara);
      e.text = static_cast<std::int32_t>(ovn::crc32String(key));
      e.flag = 1 - fri;
      break;
    }
    default:
      break;
  }
  // Subjects are added only to an entry that has a line. The reported character is the first and
  // the second character, for kinds 9 to 11, comes after it.
  if (e.text != 0) {
    addSubject(e, r.chara, r.charaSide, r.actor);
    if ((r.kind >= 9 && r.kind <= 11) && r.hasOtherChara()) addSubject(e, r.otherChara, r.otherSide, r.otherActor);
  }
  // Exclusion goes by actor id here, whereas the area command tests the area id.
  if (!isPriorityKind(r) && isExcluded(r.actor)) e.text = 0;
}

void CharaSituationInfomation::pickChatter(const SituationReport& r, ChatterEntry entries[kPairs]) {
  ChatterEntry& e = entries[0];
  const bool fri = r.charaSide == 1;
  const std::int32_t player = playerCharaId();
  const std::int32_t playerActor = playerActorId();
  // A charaSide other than 1 takes the enemy key, not just side 2.
  auto said = [&](KeyFormat friendKey, KeyFormat enemyKey) {
    e = spoken(fri ? friendKey : enemyKey, r.chara, r.actor);
  };
  switch (r.kind) {
    case 0: said("BTS_CH%03d_fri_warnhp", "BTS_CH%03d_enm_warnhp"); break;
    case 1: said("BTS_CH%03d_fri_alerthp", "BTS_CH%03d_enm_alerthp"); break;
    case 2: said("BTS_CH%03d_fri_dangerhp", "BTS_CH%03d_enm_dangerhp"); break;
    case 6: {
      const StageCharaInfo::Record* record = findByActor(r.actor);
      // The chase line needs a listed boss that the player has already met. The meeting is looked
      // up by actor, not by character, so another actor with the same character does not count.
      if (r.byPlayer && record && isBossGroup(record->group) && hasPair(metActors_, playerActor, r.actor)) {
        e = spoken("BTS_CH%03d_enm_bosschase", r.chara, r.actor);
      }
      break;
    }
    case 7:
      // The list holds actor ids. afterEvaluate removes the actor on kind 7, so the rejoin line
      // needs a new departure before it can be chosen again.
      for (std::int32_t left : leftCharas_) {
        if (r.charaSide == 2 && left == r.actor) {
          e = spoken("BTS_CH%03d_enm_rejoin", r.chara, r.actor);
          break;
        }
      }
      break;
    case 9: said("BTS_CH%03d_fri_defeated", "BTS_CH%03d_enm_defeated"); break;
    case 10: said("BTS_CH%03d_fri_withdraw", "BTS_CH%03d_enm_withdraw"); break;
    case 11:
      if (!fri) e = spoken("BTS_CH%03d_enm_tempwithdraw", r.chara, r.actor);
      break;
    case 13:
      // Tested ahead of the meeting record, so this character's line is not limited to the first
      // meeting.
      if (!fri && r.chara == kSituationPlant) {
        e = byPlayer("BTP_CH%03d_meetplant");
      } else if (!fri && !hasPair(metCharas_, r.chara, player)) {
        // The three parts are looked up separately, and each carries the speaker that its own text
        // entry names, so the two characters can alternate.
        entries[0] = meetLine("BTS_CH%03d_CH%03d_meetA", r.chara, player, r.actor, playerActor);
        entries[1] = meetLine("BTS_CH%03d_CH%03d_meetB", r.chara, player, r.actor, playerActor);
        entries[2] = meetLine("BTS_CH%03d_CH%03d_meetC", r.chara, player, r.actor, playerActor);
      } else if (fri && r.flag1 && !hasPair(backedUpCharas_, r.chara, player)) {
        e = spoken("BTS_CH%03d_fri_backuped", r.chara, r.actor);
      }
      break;
    case 15:
      if (r.otherSide != r.charaSide && !hasPair(metCharas_, r.chara, r.otherChara)) {
        // The second part is looked up first and acts as the gate: without it neither the first
        // nor the third is used. A kind 13 meeting has no such gate and may consist of the first
        // part alone.
        entries[1] = meetLine("BTS_CH%03d_CH%03d_meetB", r.chara, r.otherChara, r.actor, r.otherActor);
        if (entries[1].text != 0) {
          entries[0] = meetLine("BTS_CH%03d_CH%03d_meetA", r.chara, r.otherChara, r.actor, r.otherActor);
          entries[2] = meetLine("BTS_CH%03d_CH%03d_meetC", r.chara, r.otherChara, r.actor, r.otherActor);
        }
      }
      break;
    case 18:
      if (fri && r.extra != 1) e = spoken("BTS_CH%03d_fri_attackarea", r.chara, r.actor);
      break;
    case 23: e = spoken("BTS_CH%03d_remoteattack", r.chara, r.actor); break;
    default: break;
  }
}

void CharaSituationInfomation::afterChatter(const SituationReport& r, std::int32_t, bool custom) {
  // A custom line does not count as the meeting or backup, so the regular line remains available
  // for a later report.
  if (custom) return;
  if (r.kind == 13 && r.charaSide != 1) {
    // Recorded twice because the sets answer different questions: the character pair stops the
    // meeting lines from repeating, the actor pair permits the chase line of kind 6.
    addPair(metCharas_, r.chara, playerCharaId());
    addPair(metActors_, r.actor, playerActorId());
  } else if (r.kind == 13 && r.flag1) {
    addPair(backedUpCharas_, r.chara, playerCharaId());
  } else if (r.kind == 15 && r.otherSide != r.charaSide) {
    addPair(metCharas_, r.chara, r.otherChara);
  }
}

void CharaSituationInfomation::afterEvaluate(const SituationReport& r) {
  // Membership is settled before the list changes. Kinds 9 to 11 then add an actor only once, so
  // repeated departures leave no duplicates.
  bool left = false;
  for (std::int32_t actor : leftCharas_) left = left || actor == r.actor;
  if (r.kind >= 9 && r.kind <= 11 && !left) {
    leftCharas_.push(r.actor);
  } else if (r.kind == 7 && left) {
    // The list is rebuilt without the returning actor: {4, 9, 6} with actor 9 becomes {4, 6}.
    ovn::SimpleVector<std::int32_t> kept;
    for (std::int32_t actor : leftCharas_) {
      if (actor != r.actor) kept.push(actor);
    }
    leftCharas_ = kept;
  }
}

// The layout differs from the area form: the qualifier is int 2 of the first list, there is a
// single chatter id, and the use count is the first int of the second list.
AssignedSituationText CharaSituationInfomation::parseAssigned(const messageData& message) {
  const appendData& d = message.data;
  AssignedSituationText text;
  text.kind = d.intsA.at(0);
  text.target = d.intsA.at(1);
  text.side = d.intsA.at(2);
  text.chatter[0] = d.intsA.at(3);
  text.info = d.intsA.at(4);
  text.infoFlag = d.intsA.at(5);
  text.uses = d.intsB.at(0);
  return text;
}

void CharaSituationInfomation::onExclude(const messageData& message) { updateExcluded(message); }

bool CharaSituationInfomation::matches(const SituationReport& r, const AssignedSituationText& a) {
  if (a.kind != r.kind) return false;
  // Kind 15 involves two actors in no fixed order, so target 4 with side 9 fits reports (4, 9) and
  // (9, 4). A side of 0 is not a wildcard in this branch.
  if (r.kind == 15) {
    return (a.target == r.actor && a.side == r.otherActor) || (a.target == r.otherActor && a.side == r.actor);
  }
  return a.target == r.actor && (a.side == 0 || a.side == r.otherActor);
}

// ---- The player ------------------------------------------------------------------------

PlayerSituationInfomation::PlayerSituationInfomation(const StageCharaInfo& info) : SituationInfomationBase(info) {}

void PlayerSituationInfomation::pickInfo(const SituationReport& r, InfoEntry entries[kPairs]) {
  if (r.kind >= 7 && r.kind <= 9) setInfo(entries[0], "SYS_MES_info_reach_kill_count_border", 0);
}

// Appends to what the payload already holds, whatever the report's kind, so values added earlier
// keep their positions.
void PlayerSituationInfomation::decorateInfo(appendData& payload, const SituationReport& r, const messageData&) {
  payload.pushInt(5);
  payload.intsB.push(r.side);
}

void PlayerSituationInfomation::pickChatter(const SituationReport& r, ChatterEntry entries[kPairs]) {
  ChatterEntry& e = entries[0];
  // Indexed by kind - 7: kind 7 takes the S key, 8 the M key and 9 the L key. A change to the case
  // labels must keep this range at three.
  static constexpr KeyFormat kPraise[] = {"BTS_CH%03d_praise_kcountS", "BTS_CH%03d_praise_kcountM",
                                          "BTS_CH%03d_praise_kcountL"};
  ChatterEntry friendLine;
  std::int32_t friendChara = -1;
  switch (r.kind) {
    case 2: e = byPlayer("BTP_CH%03d_alerthp"); break;
    case 3: e = byPlayer("BTP_CH%03d_dangerhp"); break;
    case 7:
    case 8:
    case 9:
      // Here the draw may not choose nobody, so a line is missed only when no friend can speak or
      // the text is absent; the player does not step in.
      if (pickFriend(false, friendLine, friendChara)) e = spoken(kPraise[r.kind - 7], friendChara, friendLine.speaker);
      break;
    case 10: e = spoken("BTS_CH%03d_clearsidemsn", r.chara, playerActorId()); break;
    default: break;
  }
}

// ---- Works -----------------------------------------------------------------------------

MessageControlSituationWork::MessageControlSituationWork(ovn::TaskBase* parent, std::int32_t listenedCode,
                                                         ControlCommandBase* command)
    : MessageControlRequestWork(parent, "", situation::kCategory, listenedCode, 0, situation::kWorkChannel, 0, 0) {
  addCommand(command);
}

// Gives 1 only for a strictly higher kind: 4 against 3 is 1, while 3 against 3 and 3 against 4 are
// -1. It never gives 0, which the compareRequests methods return for unrelated reports.
std::int32_t MessageControlSituationWork::compareInBand(std::int32_t incoming, std::int32_t queued) {
  return incoming > queued ? 1 : -1;
}

MessageControlAreaSituationControlWork::MessageControlAreaSituationControlWork(ovn::TaskBase* parent,
                                                                               const StageCharaInfo& info)
    : MessageControlSituationWork(parent, situation::kAreaReport,
                                  new ("MessageControlClass") AreaSituationInfomation(info)) {}

std::int32_t MessageControlAreaSituationControlWork::compareRequests(const messageData& incoming,
                                                                     const RequestInfo& queued) {
  const SituationReport n = SituationReport::read(incoming.data);
  const SituationReport q = SituationReport::read(queued.message.data);
  // Reports on different areas are unrelated. The rules below are one-sided: kind 1 against a
  // queued 4 gives 1, but kind 4 against a queued 1 falls through to 0.
  if (n.target != q.target) return 0;
  if ((n.kind == 1 || n.kind == 2) && inRange(q.kind, 3, 7)) return 1;
  if (inRange(n.kind, 3, 4) && inRange(q.kind, 3, 4)) return compareInBand(n.kind, q.kind);
  if (inRange(n.kind, 5, 6) && inRange(q.kind, 5, 6)) return compareInBand(n.kind, q.kind);
  if (n.kind == 15 && q.kind == 13) return 1;
  return 0;
}

bool MessageControlAreaSituationControlWork::rejectRequest(const messageData& message) {
  const SituationReport r = SituationReport::read(message.data);
  // The third flag refuses a report whatever its kind; area kinds 9 to 12 are refused regardless
  // of flags.
  return r.flag3 || inRange(r.kind, 9, 12);
}

std::int32_t MessageControlAreaSituationControlWork::requestPriority(const messageData& message) {
  const std::int32_t kind = message.data.intsA.at(0);
  // This ranking is separate from isPriorityKind: kinds 13 and 7 escape exclusion there but get 0
  // here, while kind 2 gets 1.
  return kind == 1 || kind == 2 ? 1 : 0;
}

MessageControlCharaSituationControlWork::MessageControlCharaSituationControlWork(ovn::TaskBase* parent,
                                                                                 const StageCharaInfo& info)
    : MessageControlSituationWork(parent, situation::kCharaReport,
                                  new ("MessageControlClass") CharaSituationInfomation(info)) {}

std::int32_t MessageControlCharaSituationControlWork::compareRequests(const messageData& incoming,
                                                                      const RequestInfo& queued) {
  const SituationReport n = SituationReport::read(incoming.data);
  const SituationReport q = SituationReport::read(queued.message.data);
  if (n.actor != q.actor) return 0;
  // Must stay ahead of the pairwise rules: for the same actor these kinds give 1 against whatever
  // is queued, even an equal kind.
  if (inRange(n.kind, 9, 12) || n.kind == 21) return 1;
  if (inRange(n.kind, 0, 2) && inRange(q.kind, 0, 2)) return compareInBand(n.kind, q.kind);
  if (inRange(n.kind, 3, 5) && inRange(q.kind, 0, 2)) return 1;
  if ((n.kind == 13 || n.kind == 24) && q.kind == 23) return 1;
  if (n.kind == 14 && q.kind == 13) return 1;
  if (n.kind == 17 && q.kind == 18) return 1;
  // Kinds 18 and 19 each give 1 against the other, so between these two the outcome follows
  // arrival and not the higher number.
  if (n.kind == 18 && q.kind == 19) return 1;
  if (n.kind == 19 && inRange(q.kind, 16, 18)) return 1;
  return 0;
}

bool MessageControlCharaSituationControlWork::rejectRequest(const messageData& message) {
  const SituationReport r = SituationReport::read(message.data);
  auto known = [](std::int32_t chara) {
    return isHeroCharaId(chara) || chara == kSituationPlant || isMasterCharaId(chara);
  };
  // The first character must be a known one. For the second only -1 means none, so a 0 is checked
  // like an id, although hasOtherChara treats it as absent.
  return r.flag3 || !known(r.chara) || (r.otherChara != -1 && !known(r.otherChara)) || r.kind == 22;
}

std::int32_t MessageControlCharaSituationControlWork::requestPriority(const messageData& message) {
  const std::int32_t kind = message.data.intsA.at(0);
  // Kind 12 gets 0 here even though compareRequests puts it with 9 to 11, and kind 23 gets 0
  // although exclusion does not mute it.
  return inRange(kind, 9, 11) || kind == 21 ? 1 : 0;
}

MessageControlPlayerSituationInfomationWork::MessageControlPlayerSituationInfomationWork(ovn::TaskBase* parent,
                                                                                         const StageCharaInfo& info)
    : MessageControlSituationWork(parent, situation::kPlayerReport,
                                  new ("MessageControlClass") PlayerSituationInfomation(info)) {}

std::int32_t MessageControlPlayerSituationInfomationWork::compareRequests(const messageData& incoming,
                                                                          const RequestInfo& queued) {
  const std::int32_t n = incoming.data.intsA.at(0);
  const std::int32_t q = queued.message.data.intsA.at(0);
  // Only kinds are compared, since these reports are not split by area or actor. Within a band the
  // higher kind gives 1, so 3 against 2 is 1 and 8 against 9 is -1; kinds from different bands
  // give 0 unless the rule for 4 and 5 applies.
  if (inRange(n, 2, 3) && inRange(q, 2, 3)) return compareInBand(n, q);
  if (inRange(n, 7, 9) && inRange(q, 7, 9)) return compareInBand(n, q);
  if (inRange(n, 4, 5) && inRange(q, 2, 3)) return 1;
  return 0;
}

}  // namespace vask
