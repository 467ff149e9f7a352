/*
 * Collects requests for hit effects and footsteps and plays them together in
 * collisionParallelUpdate, which the constructor registers with the collision-parallel task. A hit
 * sits in a fixed table where a bitmap marks the free slots, and goes from waiting through playing
 * back to free. In a pass, cull first trims the busy hits to the budget by distance from the
 * camera, then step starts and retires what is left, then the footsteps are played and their count
 * reset. Weak handles tell whether an actor is still there, so one that dies between request and
 * play is skipped.
 */
#include "game/actor/actor_effect.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/app/parallel_tasks.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/effect_request.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

using ovn::math::Vector4;

ActorEffect* effectInstance = nullptr;

void parallelUpdate(float dt) {
  if (effectInstance) effectInstance->collisionParallelUpdate(dt);
}

constexpr std::uint32_t kInitialFootEvents = 10;
// A hit landing farther than this (squared) from its victim is brought in.
constexpr float kFarHitSq = 4.0f;
constexpr float kHitHeightShare = 0.25f;
constexpr float kScatter = 0.5f;
constexpr float kHitSpeed = 1.5f;
constexpr std::uint32_t kFootKey = 1;
// The cue sheet of impact, element and step sounds (the action sheet).
constexpr std::int32_t kActionSheet = SoundManager::kActionSheet;
// A victim with this flag takes effect kind 1 for kind 0.
constexpr std::uint32_t kFlagFloatVictim = 0x10000;

// ---- Tables ----

// Hit effect rows 0..37: the code after "xb_common_any_", a full name, or
// none.
constexpr const char* kHitEffectNames[ActorEffect::kEffectKindCount] = {
    "001_00", "001_10", "002_00", "002_10", "002_30", "002_20", "002_40", "001_00", "001_00", "001_00",
    "001_00", "001_00", "002_50", "002_50", "002_00", "002_10", "002_20", "002_30", "002_40",
    "xb_sv0100_act_002_44", nullptr, "001_00", "001_10", "001_01", "001_02", "001_11", "001_12", "001_00",
    "001_10", "001_20", "001_30", "001_21", "001_31", "001_22", "001_32", "xb_ch021_act_106_03",
    "xb_ch021_act_105_02", "001_00"};

// Indexed by impact sound kind, as kAttachRows is, so rows must be added to both at the same
// place. The last row is played through the sound manager instead of an actor's voice.
constexpr const char* kImpactSounds[ActorEffect::kLastImpactSound + 1] = {
    "ACT_IMP_SLASH_S", "ACT_IMP_SLASH_L", "ACT_IMP_SLASH_MULTI", "ACT_IMP_STAB_S",  "ACT_IMP_STAB_L",
    "ACT_IMP_STAB_MULTI", "ACT_IMP_PUNCH_S", "ACT_IMP_PUNCH_L",  "ACT_IMP_PUNCH_MULTI", "ACT_IMP_KICK_S",
    "ACT_IMP_KICK_L",  "ACT_IMP_KICK_MULTI", "ACT_IMP_MGC_S",   "ACT_IMP_MGC_L",    "ACT_IMP_MGC_MULTI",
    "ACT_IMP_GEAR_S",  "ACT_IMP_GEAR_L",  "ACT_IMP_GRDBREAK", "ACT_IMP_ANTI_DASH", "ENM_IMP_HIT_S",
    "ENM_IMP_HIT_L",   "ACT_TSUBA_HIT"};

// Indexed by effect kind minus 2, so kind 5 plays ACT_ELM_POISON.
constexpr const char* kElementSounds[5] = {"ACT_ELM_FIRE", "ACT_ELM_ICE", "ACT_ELM_THUNDER", "ACT_ELM_POISON",
                                           "ACT_ELM_STONE"};

// Attach rows by impact sound kind: {normal, reversed}; -1 none.
struct AttachRow {
  std::int8_t normal;
  std::int8_t reversed;
};
// Values are rows of kHitEffectNames: a small stab, kind 3, shows row 23 (001_01), or row 31
// (001_21) when reversed.
constexpr AttachRow kAttachRows[ActorEffect::kLastImpactSound + 1] = {
    {0, 29},  {1, 30},  {0, 29},  {23, 31}, {25, 32}, {23, 31}, {24, 33}, {26, 34}, {24, 33}, {24, 33}, {26, 34},
    {24, 33}, {0, 29},  {1, 30},  {0, 29},  {24, 33}, {26, 34}, {-1, -1}, {-1, -1}, {0, 29},  {1, 30},  {-1, -1}};

// Foot effect tables by effect index 0..12 (index 4: none).
enum FootTable : std::int32_t { kStep = 0, kFall = 1, kLand = 2, kRun = 3 };
// The column comes from footEffectIndex, which never returns 1, 4 or 11.
constexpr const char* kFootEffects[4][13] = {
    {"004_00", "004_10", "004_50", "004_51", nullptr, "004_00", "004_00", "004_40", "004_20", "004_30", "004_60",
     "004_60", "004_52"},
    {"008_00", "008_40", "008_10", "008_10", nullptr, "008_00", "008_00", "008_00", "008_20", "008_30", "008_00",
     "008_00", "008_11"},
    {"007_00", "007_40", "007_10", "007_10", nullptr, "007_00", "007_00", "007_00", "007_20", "007_30", "007_00",
     "007_00", "007_11"},
    {"004_00", "004_10", "004_50", "004_51", nullptr, "004_00", "004_00", "004_40", "004_20", "004_30", "004_60",
     "004_60", "021_52"},
};
constexpr const char* kMaterials[8] = {"DIRT", "STONE_SAND", "GRASS", "WOOD_SOLID", "WATER", "GRAVEL", "METAL", "GRASS"};

// The id of an effect code or name (codes get "xb_common_any_"); 0 for none.
std::uint32_t effectId(const char* code) {
  if (!code) return 0;
  // "001_10" becomes the id of "xb_common_any_001_10", while a name that already starts with xb_
  // is hashed as it stands.
  if (std::strncmp(code, "xb_", 3) == 0) return ovn::crc32String(code);
  char name[64];
  std::snprintf(name, sizeof(name), "xb_common_any_%s", code);
  return ovn::crc32String(name);
}

// The name ids, computed once.
struct Ids {
  std::uint32_t hit[ActorEffect::kEffectKindCount];
  std::uint32_t foot[4][13];
  std::uint32_t playerHit;
  std::uint32_t footEvents[7];
  // Cues of the foot rows: [heavy][kind: 0 run R, 1 run L, 2 land][sound index].
  char footCues[2][3][8][40];
};

const Ids& ids() {
  // A function static is built once, by the first caller. The constructor's call to ids does that,
  // so the names are not formatted and hashed in the middle of a pass.
  static const Ids table = [] {
    Ids t{};
    for (std::int32_t k = 0; k < ActorEffect::kEffectKindCount; ++k) t.hit[k] = effectId(kHitEffectNames[k]);
    for (int table = 0; table < 4; ++table) {
      for (int i = 0; i < 13; ++i) t.foot[table][i] = effectId(kFootEffects[table][i]);
    }
    t.playerHit = ovn::crc32String("xb_ch007_act_006_01");
    // The order must match kFootRows, which gives the row for the same index.
    const char* const events[7] = {"RIGHT_FOOT", "LEFT_FOOT", "DOWN", "LANDING", "RIGHT_SLIDE_FOOT", "LEFT_SLIDE_FOOT",
                                   "RUNNING"};
    for (int i = 0; i < 7; ++i) t.footEvents[i] = ovn::crc32String(events[i]);
    const char* const suffixes[3] = {"_RUN_R", "_RUN_L", "_LAND"};
    for (int heavy = 0; heavy < 2; ++heavy) {
      for (int kind = 0; kind < 3; ++kind) {
        for (int s = 0; s < 8; ++s) {
          // Heavy, kind 2, material 4 makes FT_HVY_WATER_LAND. The longest result has 23
          // characters, so 40 leaves room.
          std::snprintf(t.footCues[heavy][kind][s], sizeof(t.footCues[heavy][kind][s]), "FT_%s%s%s",
                        heavy ? "HVY_" : "", kMaterials[s], suffixes[kind]);
        }
      }
    }
    return t;
  }();
  return table;
}

constexpr std::int32_t kFootRows[7] = {ActorEffect::kRightFoot, ActorEffect::kLeftFoot,       ActorEffect::kDown,
                                       ActorEffect::kLanding,   ActorEffect::kRightSlideFoot, ActorEffect::kLeftSlideFoot,
                                       ActorEffect::kRunning};

bool heavyFeet(const ActorBase& actor) {
  // Tested before the id, so a mob has light steps whatever its character id.
  if (actor.getClassBits() & ActorBase::kClassMob) return false;
  switch (actor.getCharaId()) {
    case 8:
    case 13:
    case 14:
    case 602:
    case 604:
    case 605:
      return true;
    default:
      return false;
  }
}

// The main camera's eye (the origin without a renderer).
Vector4 cameraEye() {
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  const std::int32_t kind = 0;
  const ovn::RenderCamera* camera = render ? render->getCamera(kind, -1) : nullptr;
  return camera ? camera->eye_ : Vector4{};
}

}  // namespace

// ---- Life ------------------------------------------------------------------------------

ActorEffect* ActorEffect::create(ovn::TaskBase* parent) {
  if (!effectInstance && parent) effectInstance = new ("ActorEffect") ActorEffect(parent);
  return effectInstance;
}

ActorEffect* ActorEffect::getInstance() { return effectInstance; }

ActorEffect::ActorEffect(ovn::TaskBase* parent) : ovn::TaskBase(parent, "ActorEffect", 0, 0) {
  static_cast<void>(ids());
  entries_.resize(kEntryCount);
  // All bits set means all slots free. Any bits beyond the entry count are set too, which is why
  // addHitEffect checks the index it finds.
  std::memset(freeEntries_, 0xFF, sizeof freeEntries_);
  candidates_.reserve(kEntryCount);
  footEvents_.reserve(kInitialFootEvents);
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kActorEffect, &parallelUpdate);
}

ActorEffect::~ActorEffect() {
  for (HitEffectEntry& entry : entries_) entry.victim.release();
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(this, ovn::EffectManager::kAllIds, false);
  }
  if (effectInstance != this) return;
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kActorEffect, nullptr);
  effectInstance = nullptr;
}

void ActorEffect::reset() {
  for (HitEffectEntry& entry : entries_) freeEntry(entry);
  footEventCount_ = 0;
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(this, ovn::EffectManager::kAllIds, false);
  }
}

std::uint32_t ActorEffect::busyEntryCount() const {
  std::uint32_t busy = 0;
  for (const HitEffectEntry& entry : entries_) busy += entry.state != HitEffectEntry::kFree ? 1 : 0;
  return busy;
}

// ---- Requests --------------------------------------------------------------------------

void ActorEffect::freeEntry(HitEffectEntry& entry) {
  entry.state = HitEffectEntry::kFree;
  entry.victim.release();
  // The index is worked out from the address, so entry must be an element of entries_. Slot 70 is
  // word 1, bit 6.
  const auto index = static_cast<std::uint32_t>(&entry - entries_.data());
  freeEntries_[index / 64] |= std::uint64_t{1} << (index % 64);
  // Keeps the rule that no word below firstFreeWord_ has a free bit; without it addHitEffect would
  // start past the slot just freed.
  if (index / 64 < firstFreeWord_) firstFreeWord_ = index / 64;
}

// Takes the lowest free slot. When the table is full the request is dropped without notice.
void ActorEffect::addHitEffect(const HitEffectRequest& request) {
  if (!request.victim) return;
  for (std::uint32_t word = firstFreeWord_; word < kEntryCount / 64 && word * 64 < entries_.count(); ++word) {
    if (freeEntries_[word] == 0) {
      firstFreeWord_ = word + 1;
      continue;
    }
    const auto bit = static_cast<std::uint32_t>(std::countr_zero(freeEntries_[word]));
    const std::uint32_t index = word * 64 + bit;
    if (index >= entries_.count()) return;
    freeEntries_[word] &= freeEntries_[word] - 1;
    HitEffectEntry& entry = entries_[index];
    entry.state = HitEffectEntry::kWaiting;
    // The random delay spreads out hits that land together; kind 19 is ready at the next pass.
    entry.delay = request.effectKind == 19 ? 0.0f : ovn::randomFloatMax(maxStartDelay_);
    // Stays 0 if playHitEffect gives up on the victim, so step frees the slot one pass later.
    entry.remaining = 0.0f;
    entry.effectKind = request.effectKind;
    entry.impactSoundKind = request.impactSoundKind;
    entry.position = request.position;
    entry.direction = request.direction;
    entry.flags = request.flags;
    entry.soundsOnPlayer = request.soundsOnPlayer;
    entry.attackerCharaId = request.attacker ? request.attacker->getCharaId() : -1;
    entry.victim.assign(request.victim->getSelfHandle());
    std::memset(entry.effectIds, 0, sizeof(entry.effectIds));
    return;
  }
}

std::uint16_t ActorEffect::effectKindForHitType(std::int32_t hitType) {
  // The mapping is not in step with the type: type 3 gives kind 5, type 4 gives kind 4 and type 10
  // gives 37. A type outside 0 to 11 counts as 0.
  constexpr std::uint16_t kKinds[12] = {0, 2, 3, 5, 4, 6, 7, 8, 9, 10, 37, 11};
  return hitType >= 0 && hitType < 12 ? kKinds[hitType] : 0;
}

void ActorEffect::addFootEvent(ActorBase* actor, std::uint32_t eventId, std::uint32_t groundBits, bool soundOnly) {
  if (!actor) return;
  std::int32_t row = -1;
  for (int i = 0; i < 7 && row < 0; ++i) {
    if (ids().footEvents[i] == eventId) row = kFootRows[i];
  }
  if (row < 0) return;
  FootEvent event;
  // The raw pointer is used only after the handle beside it has reported alive.
  event.actor = actor;
  event.handle.assign(actor->getSelfHandle());
  event.row = row;
  event.groundBits = groundBits;
  event.soundOnly = soundOnly ? 1 : 0;
  const auto used = static_cast<std::uint32_t>(footEventCount_);
  // footEvents_ keeps its length between passes and footEventCount_ says how much is in use: after
  // a first pass of three events, the next three reuse those slots and a fourth is pushed.
  if (used < footEvents_.count()) {
    footEvents_[used] = event;
  } else {
    footEvents_.push(event);
  }
  ++footEventCount_;
}

// ---- Per frame -------------------------------------------------------------------------

void ActorEffect::collisionParallelUpdate(float dt) {
  if (entries_.count() > 0) {
    // Before step, so a hit over the budget is dropped without having started, and a delay that
    // cull runs down to 0 starts in the same pass.
    cull(dt);
    step(dt);
  }
  for (std::int32_t i = 0; i < footEventCount_; ++i) {
    FootEvent& event = footEvents_[static_cast<std::uint32_t>(i)];
    // An actor gone since it stepped is passed over.
    if (event.handle.isAlive()) playFootEvent(event);
    event.handle.release();
  }
  footEventCount_ = 0;
}


namespace {

// Calls visit(i) for each busy entry below count (a clear bit of free), in
// index order. Each word is read once, so an entry visit frees is not seen
// again and one it takes is seen on the next pass.
template <class Visit>
void forEachBusyEntry(const std::uint64_t* free, std::uint32_t count, Visit visit) {
  for (std::uint32_t word = 0; word * 64 < count; ++word) {
    // Free bits are inverted to get busy ones and the loop strips the lowest each time: free bits
    // ending in 1010, with all higher ones set, visit slots 0 and 2.
    for (std::uint64_t busy = ~free[word]; busy != 0; busy &= busy - 1) {
      const std::uint32_t i = word * 64 + static_cast<std::uint32_t>(std::countr_zero(busy));
      if (i >= count) return;
      visit(i);
    }
  }
}

}  // namespace

// Frees or stops the farthest hits beyond hitBudget_. With a budget of 10, 8 playing and 5
// waiting, the excess is 3 and the 3 farthest playing ones stop, which makes room for the waiting
// ones. With a budget of 4, 2 playing and 6 waiting, the excess is 4: both playing ones stop and
// the 2 farthest waiting ones are freed, which leaves 4.
void ActorEffect::cull(float dt) {
  // The list keeps its room from frame to frame.
  candidates_.truncate(0);
  std::int32_t waiting = 0;
  std::int32_t playing = 0;
  const Vector4 eye = cameraEye();
  forEachBusyEntry(freeEntries_, entries_.count(), [&](std::uint32_t i) {
    HitEffectEntry& entry = entries_[i];
    if (entry.state == HitEffectEntry::kWaiting) {
      // Counted before the delay test: a hit still delayed takes up budget, though it is not a
      // candidate for dropping.
      ++waiting;
      entry.delay -= dt;
      if (entry.delay < 0.0f) entry.delay = 0.0f;
      if (entry.delay > 0.0f) return;
    } else if (entry.state == HitEffectEntry::kPlaying) {
      ++playing;
    } else {
      return;
    }
    const Vector4 d = ovn::math::clearW(ovn::math::subtract(entry.position, eye));
    float distanceSq = ovn::math::dot3Scalar(d, d);
    // A position that is not a number counts as the farthest.
    if (!(distanceSq == distanceSq)) distanceSq = std::numeric_limits<float>::infinity();
    candidates_.push(Candidate{distanceSq, i, entry.state});
  });
  const std::int32_t excess = waiting + playing - hitBudget_;
  if (candidates_.count() == 0 || excess <= 0) return;
  // When there are fewer playing than the excess, every playing entry
  // stops and the farthest waiting ones go; otherwise the farthest playing
  // ones stop. Those of the other state are moved out of the way first, so
  // that a selection of the farthest does not sort the whole list.
  const bool stopAll = playing < excess;
  const std::uint8_t culled = stopAll ? HitEffectEntry::kWaiting : HitEffectEntry::kPlaying;
  Candidate* const first = candidates_.data();
  Candidate* last = first;
  for (Candidate* c = first; c != first + candidates_.count(); ++c) {
    if (c->state == culled) {
      *last++ = *c;
    } else if (stopAll) {
      stopEntry(entries_[c->index]);
    }
  }
  const std::int32_t wanted = stopAll ? excess - playing : excess;
  const auto count = static_cast<std::int32_t>(last - first);
  // When fewer candidates are ready than wanted, because others are still delayed, kept is 0 and
  // all of them go.
  const std::int32_t kept = count > wanted ? count - wanted : 0;
  // Nearer first: by squared distance, then by entry index.
  std::nth_element(first, first + kept, last, [](const Candidate& a, const Candidate& b) {
    return a.distanceSq < b.distanceSq || (a.distanceSq == b.distanceSq && a.index < b.index);
  });
  for (Candidate* c = first + kept; c != last; ++c) {
    HitEffectEntry& entry = entries_[c->index];
    if (stopAll) {
      freeEntry(entry);
    } else {
      stopEntry(entry);
    }
  }
}

void ActorEffect::stopEntry(HitEffectEntry& entry) {
  // Effects are stopped through the victim they were played on; without it the slot is simply
  // freed.
  if (ActorBase* victim = entry.victim.isAlive() ? entry.victim.get<ActorBase>() : nullptr) {
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
      for (std::uint32_t id : entry.effectIds) {
        if (id) effects->stop(victim, static_cast<std::int32_t>(id), false);
      }
    }
  }
  freeEntry(entry);
}

void ActorEffect::step(float dt) {
  forEachBusyEntry(freeEntries_, entries_.count(), [&](std::uint32_t i) {
    HitEffectEntry& entry = entries_[i];
    if (entry.state == HitEffectEntry::kWaiting) {
      if (entry.delay > 0.0f) return;
      entry.delay = 0.0f;
      playHitEffect(entry);
      entry.state = HitEffectEntry::kPlaying;
    } else if (entry.state == HitEffectEntry::kPlaying) {
      entry.remaining -= dt;
      if (entry.remaining <= 0.0f) freeEntry(entry);
    }
  });
}

// ---- Hits ----------------------------------------------------------------------------------

void ActorEffect::playHitEffect(HitEffectEntry& entry) {
  std::memset(entry.effectIds, 0, sizeof(entry.effectIds));
  ActorBase* victim = entry.victim.isAlive() ? entry.victim.get<ActorBase>() : nullptr;
  if (!victim || !(victim->getClassBits() & ActorBase::kClassModel)) return;
  auto* model = static_cast<ActorSimpleModel*>(victim);
  entry.remaining = kPlayTime;
  // A kind past the table has no row: nothing plays.
  if (entry.effectKind >= kEffectKindCount) return;

  Vector4 position = entry.position;
  if (!(entry.flags & HitEffectRequest::kKeepPosition)) {
    const Vector4 away = ovn::math::clearW(ovn::math::subtract(position, victim->getPosition()));
    // More than 2 units off: the hit moves to one unit from the victim in the same direction, then
    // up a quarter of its height. A hit at (5, 0, 0) on a victim at the origin 1.6 high plays at
    // (1, 0.4, 0).
    if (ovn::math::dot3Scalar(away, away) > kFarHitSq) {
      const Vector4 unit = ovn::math::normalize3(away);
      position = ovn::math::add(ovn::math::clearW(victim->getPosition()), unit);
      position.y += model->getCollisionHeight() * kHitHeightShare;
    }
  }

  std::int32_t kind = entry.effectKind;
  // The change shows only for impact sounds without an attach row, since otherwise kinds 0 and 1
  // are both replaced by that row below.
  if (kind == 0 && (victim->getActorFlags() & kFlagFloatVictim)) kind = 1;
  std::int32_t soundKind = entry.impactSoundKind <= kLastImpactSound ? entry.impactSoundKind : -1;
  // Fixed before the switch: kinds 21 and 22 put in their own sound afterwards, and with an
  // unknown request sound that sound is heard without an effect.
  const bool effectPart = soundKind >= 0;
  bool impactSound = true;
  std::int32_t mainIndex = -1;
  std::int32_t additional = -1;
  std::int32_t element = -1;

  EffectRequest hit;
  hit.part = 0xFFFFFFFFu;
  hit.value = 1.0f;
  hit.offset = position;
  hit.key = kHitKey;
  hit.attach = EffectRequest::kAttachNone;
  hit.advance = -1.0f;
  hit.speed = kHitSpeed;

  bool effects = effectPart;
  switch (kind) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      // Elemental kinds: row 0 stands for the plain impact, replaced below by the sound's own row,
      // and the kind's row comes on top. Kind 3 with sound 0 shows rows 3 and 0 and adds
      // ACT_ELM_ICE.
      mainIndex = 0;
      additional = kind;
      element = kind - 2;
      break;
    case 12:
    case 20:
      // Plays here with the request's own direction in place of the victim's facing, so the shared
      // part below is switched off. Row 20 has no name, which leaves that kind with just its
      // sound.
      if (ids().hit[kind]) {
        hit.effect = ids().hit[kind];
        hit.direction = entry.direction;
        hit.speed = 1.0f;
        entry.effectIds[0] = static_cast<std::uint32_t>(victim->playAttachedEffect(hit));
      }
      effects = false;
      break;
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
      // Up to half a unit on each axis, so repeated hits do not land on the same spot; there is no
      // impact sound.
      position.x += ovn::randomFloatRange(-kScatter, kScatter);
      position.y += ovn::randomFloatRange(-kScatter, kScatter);
      position.z += ovn::randomFloatRange(-kScatter, kScatter);
      mainIndex = 13;
      additional = kind;
      impactSound = false;
      break;
    case 19:
      hit.effect = ids().hit[19];
      hit.attach = EffectRequest::kAttachModel;
      hit.offset = Vector4{};
      entry.effectIds[0] = static_cast<std::uint32_t>(victim->playAttachedEffect(hit));
      return;
    case 21:
      soundKind = 19;
      mainIndex = 21;
      break;
    case 22:
      soundKind = 20;
      mainIndex = 22;
      break;
    case 35:
    case 36:
      additional = kind;
      mainIndex = 0;
      break;
    default:
      mainIndex = kind;
      break;
  }

  if (effects) {
    bool reversed = false;
    // Rows 0 and 1 are placeholders for the impact sound's attach row: sound 4 gives row 25, or 32
    // when reversed. A sound whose row is -1 keeps 0 or 1.
    if (mainIndex < 2 && soundKind >= 0 && kAttachRows[soundKind].normal >= 0) {
      reversed = (entry.flags & HitEffectRequest::kReversedAttach) != 0;
      mainIndex = reversed ? kAttachRows[soundKind].reversed : kAttachRows[soundKind].normal;
    }
    Vector4 facing = victim->getForward();
    if (reversed) facing = ovn::math::subtract(Vector4{}, facing);
    ovn::math::directionToAngles(facing);
    hit.direction = facing;
    // Set again because the scatter above changed position after the request was filled.
    hit.offset = position;
    const GameTask* game = GameTask::getInstance();
    if ((entry.flags & HitEffectRequest::kPlayerEffect) && mainIndex != 12 && game && game->isPlayer(victim)) {
      EffectPool::Found found;
      const EffectPool* pool = EffectPool::getInstance();
      // This extra effect is not noted in effectIds, so stopEntry leaves it running.
      if (pool && pool->find(ids().playerHit, found)) {
        found.container->playForActor(static_cast<std::uint32_t>(found.index), victim, nullptr,
                                      static_cast<std::int32_t>(kHitKey),
                                      static_cast<std::uint32_t>(victim->getEffectFlags()), 1.0f);
      }
    }
    if (additional >= 0 && ids().hit[additional]) {
      hit.effect = ids().hit[additional];
      // Slot 0 holds the additional effect and slot 1 the main one, so stopEntry can end both.
      entry.effectIds[0] = static_cast<std::uint32_t>(victim->playAttachedEffect(hit));
    }
    if (mainIndex >= 0 && mainIndex < kEffectKindCount && ids().hit[mainIndex]) {
      hit.effect = ids().hit[mainIndex];
      entry.effectIds[1] = static_cast<std::uint32_t>(victim->playAttachedEffect(hit));
    }
  }

  const GameTask* game = GameTask::getInstance();
  ActorBase* player = game ? static_cast<ActorBase*>(game->getPlayer()) : nullptr;
  // No sound at all without a player, even when it would come from the victim.
  if (!player) return;
  ActorBase* voice = entry.soundsOnPlayer ? player : victim;
  if (entry.impactSoundKind == kLastImpactSound) {
    if (SoundManager* sound = SoundManager::getInstance()) sound->playActionSe(kImpactSounds[kLastImpactSound]);
  } else if (impactSound && soundKind >= 0) {
    voice->playVoice(kActionSheet, kImpactSounds[soundKind], &position, 1.0f, 0);
  }
  if (element >= 0) voice->playVoice(kActionSheet, kElementSounds[element], &position, 1.0f, 0);
}

// ---- Feet ----------------------------------------------------------------------------------

std::int32_t ActorEffect::footEffectIndex(std::uint32_t bits) {
  constexpr struct {
    std::uint32_t bit;
    std::int32_t index;
  } kOrder[] = {{0x80, 8}, {0x100, 9}, {0x1, 0}, {0x10, 5}, {0x20, 6}, {0x40, 7}, {0x200, 10}, {0x4, 3}, {0x8, 2}};
  std::int32_t index = -1;
  for (const auto& o : kOrder) {
    if (bits & o.bit) {
      index = o.index;
      break;
    }
  }
  // This bit wins over whatever the table found: 0x1001 gives 12, while 0x9 gives 0 because 0x1
  // stands before 0x8.
  if (bits & 0x1000) index = 12;
  return index;
}

std::int32_t ActorEffect::footSoundIndex(std::uint32_t bits) {
  constexpr struct {
    std::uint32_t bits;
    std::int32_t index;
  } kOrder[] = {{0x180, 4}, {0x40, 0}, {0x4, 7}, {0x1008, 2}, {0x200, 3}, {0x1, 1}, {0x10, 5}, {0x20, 6}};
  // The first matching row wins, and the order differs from the effect table: 0x5 sounds as index
  // 7 but shows effect 0. A row with two bits takes either.
  for (const auto& o : kOrder) {
    if (bits & o.bits) return o.index;
  }
  return -1;
}

void ActorEffect::playFootEvent(const FootEvent& event) {
  const std::int32_t effectIndex = footEffectIndex(event.groundBits);
  // No known ground bit, so no sound either: both lookups know the same ten bits.
  if (effectIndex < 0) return;
  ActorBase* actor = event.actor;
  std::int32_t table = kStep;
  std::int32_t cueKind = 0;
  // kRunning keeps cue kind 0, so its sound is the right-foot run cue whichever foot lands.
  switch (event.row) {
    case kDown:
      table = kFall;
      break;
    case kLanding:
      table = kLand;
      cueKind = 2;
      break;
    case kRunning:
      table = kRun;
      break;
    case kLeftFoot:
    case kLeftSlideFoot:
      cueKind = 1;
      break;
    default:
      break;
  }
  if (!event.soundOnly && ids().foot[table][effectIndex]) {
    EffectRequest step;
    step.effect = ids().foot[table][effectIndex];
    step.part = 0xFFFFFFFFu;
    step.key = kFootKey;
    step.attach = EffectRequest::kAttachModel;
    step.advance = -1.0f;
    actor->playAttachedEffect(step);
  }
  const std::int32_t soundIndex = footSoundIndex(event.groundBits);
  if (soundIndex < 0) return;
  // A fall has one cue for all grounds; the ground index just has to exist.
  const char* cue =
      event.row == kDown ? "ACT_IMP_DOWN_L" : ids().footCues[heavyFeet(*actor) ? 1 : 0][cueKind][soundIndex];
  actor->playVoice(kActionSheet, cue, nullptr, 1.0f, 0);
}

}  // namespace vask
