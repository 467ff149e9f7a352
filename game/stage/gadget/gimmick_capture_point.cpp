/*
 * Runs an area that a team holds by being the only team inside it. query loads the gadget and
 * builds the area once; after that execute measures on the host or offline, finding the team
 * inside, adding its time and sending reports, while draw shows the effect that fits the holder.
 * Messages start, stop, pause or overwrite the capture, and online guests take the holder from
 * packets. These paths meet in capturer_, progress_ and captureEnabled_, and holder changes pass
 * through setCapturer so that the sink hears of them.
 */
#include "game/stage/gadget/gimmick_capture_point.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/database/gadget_db.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_kind.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {

namespace {

ovn::math::Vector4 loadVector(const std::uint8_t* at) {
  ovn::math::Vector4 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

const char* capturePointRecordText(const std::uint8_t* record, std::uint32_t offset) {
  const char* text = gadgetRecordText(record, offset);
  return text ? text : "";
}

// One sink is shared by all capture points, and it is told the team but not which point changed.
// Null means nobody is told.
Gimmick_CapturePoint::HolderSink holderSink = nullptr;

}  // namespace

Gimmick_CapturePoint::Gimmick_CapturePoint(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                           std::uint32_t groupId, const std::uint8_t* record, std::uint32_t dataId)
    : GimmickGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  readPlacement(record);
  addActorFlags(kActorInvincible);
}

Gimmick_CapturePoint::~Gimmick_CapturePoint() = default;

void Gimmick_CapturePoint::readPlacement(const std::uint8_t* record) {
  setGadgetName(record ? capturePointRecordText(record, 0) : "");
  if (!record) return;
  ovn::math::Vector4 position = loadVector(record + 16);
  // The model offset is added as it stands, neither turned nor scaled with the placement.
  if (gadgetData_) {
    position.x += gadgetData_->mdl_offset[0];
    position.y += gadgetData_->mdl_offset[1];
    position.z += gadgetData_->mdl_offset[2];
  }
  setPosition(position);
  scale_ = loadVector(record + 32);
  const ovn::math::Vector4 degrees = loadVector(record + 48);
  setRotation({degrees.x * ovn::math::kDegreesToRadians, degrees.y * ovn::math::kDegreesToRadians,
               degrees.z * ovn::math::kDegreesToRadians, degrees.w * ovn::math::kDegreesToRadians});
  label_.assignCStr(capturePointRecordText(record, 64));
  labelId_ = label_.c_str()[0] ? ovn::crc32String(label_.c_str()) : 0;
  hiddenAtStart_ = record[72];
  // Any text other than "SPHERE" gives a box.
  areaShape_ =
      ovn::crc32String(capturePointRecordText(record, 80)) == ovn::crc32String("SPHERE") ? kShapeSphere : kShapeBox;
}

bool Gimmick_CapturePoint::query() {
  // The step makes the setup run once; a later call returns true without adding the gadget state
  // to the manager again.
  if (setupStep_ == 0) {
    if (!GimmickGadgetBase::query()) return false;
    readParameters();
    setUpCapturePlacement();
    setupStep_ = 1;
  }
  return true;
}

void Gimmick_CapturePoint::readParameters() {
  standardRad_ = getParamFloat("standard_rad");
  captureTime_ = getParamFloat("caputure_time");
  // Keeps the effect's name and registers it, since draw later plays the effect by that same name.
  const auto effect = [this](ovn::SimpleString& out, const char* parameter) {
    out.assignCStr(getParamText(parameter));
    registerEffects(out.c_str(), 1);
  };
  effect(effectNeutral_, "effect_neutral");
  effect(effectFriendly_, "effect_friendly");
  effect(effectEnemy_, "effect_enemy");
}

void Gimmick_CapturePoint::setUpCapturePlacement() {
  setUpPlacement();
  areaCorners_.clear();
  if (areaShape_ == kShapeBox) {
    // The placement has made position and yaw world ones (the group's
    // transform included), so the corners need no further transform.
    const ovn::math::Vector4 extent = areaExtent();
    // The box takes the extent as its full width, while the sphere takes extent x as its radius:
    // scale 1 with standard_rad 5 gives a box 5 wide but a circle 10 across.
    const float hx = extent.x * 0.5f;
    const float hz = extent.z * 0.5f;
    const ovn::math::Matrix4 yaw = rotationMatrixInOrder({0.0f, getRotation().y, 0.0f, 0.0f}, 0);
    const ovn::math::Vector4& origin = getPosition();
    // The corners go round the outline, so each one and the next form an edge. isInside relies on
    // that order.
    for (const auto& [x, z] : {std::pair{hx, hz}, {hx, -hz}, {-hx, -hz}, {-hx, hz}}) {
      const ovn::math::Vector4 turned = ovn::math::transform3x3({x, 0.0f, z, 0.0f}, yaw);
      areaCorners_.push({origin.x + turned.x, origin.y + turned.y, origin.z + turned.z, 1.0f});
    }
  }
  ready_ = hiddenAtStart_ == 0;
  enabled_ = hiddenAtStart_ == 0;
  if (GadgetManager* manager = GadgetManager::getInstance()) {
    manager->addGadgetState(*this, captureEnabled_ && !hiddenAtStart_ && areaActive_);
  }
}

ovn::math::Vector4 Gimmick_CapturePoint::areaExtent() const {
  return {scale_.x * standardRad_, scale_.y * standardRad_, scale_.z * standardRad_, scale_.w * standardRad_};
}

bool Gimmick_CapturePoint::isInside(const ovn::math::Vector4& p) const {
  const ovn::math::Vector4& origin = getPosition();
  if (areaShape_ == kShapeSphere) {
    // Height is ignored, as it is for the box, so a hero far above or below the point still counts
    // as inside.
    const float dx = p.x - origin.x;
    const float dz = p.z - origin.z;
    return std::sqrt(dx * dx + dz * dz) < areaExtent().x;
  }
  // A box of no width or depth holds nobody (its edges would all pass).
  const ovn::math::Vector4 extent = areaExtent();
  if (areaCorners_.count() < 4 || extent.x == 0.0f || extent.z == 0.0f) return false;
  std::int32_t negative = 0;
  for (std::uint32_t i = 0; i < 4; ++i) {
    const ovn::math::Vector4& c = areaCorners_[i];
    const ovn::math::Vector4& next = areaCorners_[(i + 1) % 4];
    // The sign tells on which side of the edge p lies. For a box from -1 to 1 without yaw, the
    // centre gives -2 on all four edges and is inside; x = 2, z = 0 gives +2 on the first edge and
    // negatives on the rest, so it is outside. Accepting 0 as well as 4 negatives makes the test
    // work for either winding.
    const float side = (p.z - c.z) * (next.x - c.x) - (p.x - c.x) * (next.z - c.z);
    if (side < 0.0f) ++negative;
  }
  return negative == 0 || negative == 4;
}

void Gimmick_CapturePoint::execute(float dt) {
  // setCapturer does not touch the actor's team; the team catches up here on the next execute.
  if (getTeam() != capturer_) setTeam(capturer_);
  // Placed before the early returns, so the manager is kept up to date even while the capture is
  // off or paused.
  if (GadgetManager* manager = GadgetManager::getInstance()) manager->updateGadgetState(*this, isCapturable());
  if (!captureEnabled_ || isHalted() || !enabled_ || !areaActive_ || paused_) return;
  GimmickGadgetBase::execute(dt);
  // Online guests stop here; their holder arrives through applyCaptureState.
  if (!message::isHostOrOffline()) return;
  measure(dt);
}

void Gimmick_CapturePoint::measure(float dt) {
  std::int32_t reported[kMaxReported];
  std::int32_t reportedCount = 0;
  std::int32_t team = -1;
  bool occupied = false;
  bool contested = false;
  // Every hero counts for the contest; the report names the first 16.
  if (const ActorManager* actors = ActorManager::getInstance()) {
    const std::int32_t count = actors->getActorCount(kCategoryHero);
    for (std::int32_t i = 0; i < count; ++i) {
      const ActorBase* hero = actors->getActor(kCategoryHero, i, true);
      if (!hero) continue;
      // The team later indexes progress_, so a value outside 0 to kTeams - 1 must not get through.
      const std::int32_t heroTeam = hero->getTeam();
      if (heroTeam < 0 || heroTeam >= kTeams) continue;
      if (hero->getAreaId() != static_cast<std::int32_t>(groupId_) || !isInside(hero->getPosition())) continue;
      // The first hero counted sets the team the others are compared with, so this has to run
      // before occupied is set. Heroes of teams 0, 0 and 1 make the point contested, and capturing
      // becomes -1.
      if (!occupied) team = heroTeam;
      contested = contested || heroTeam != team;
      occupied = true;
      if (reportedCount < kMaxReported) reported[reportedCount++] = message::idToInt(hero->getNameHash());
    }
  }
  const std::int32_t capturing = occupied && !contested ? team : -1;
  bool advanced = false;
  // Time runs only for a team that already holds the point. The frame in which a team takes it
  // just changes the holder further down, and its time starts with the next measured frame.
  if (capturing >= 0 && capturing == capturer_) {
    progress_[capturing] += dt;
    advanced = true;
  }
  if (occupied) {
    message::appendData data;
    data.intsB.push(capturing);
    data.floats.push(advanced ? dt : 0.0f);
    for (std::int32_t i = 0; i < reportedCount; ++i) data.intsA.push(reported[i]);
    message::sendMessage({1, kCodeOccupants, 0}, message::ROUTE_LOCAL, false, data);
  }
  // An empty or contested point loses its holder here, but progress_ keeps the time each team has
  // gathered.
  if (capturing != capturer_) {
    setCapturer(capturing);
    areaEffectShown_ = 0;
  }
  syncTimer_ += dt;
  if (syncTimer_ > kSyncInterval) {
    sendProgress();
    // Subtracting instead of zeroing carries the overshoot into the next interval, so long frames
    // do not stretch the average spacing.
    syncTimer_ -= kSyncInterval;
  }
}

void Gimmick_CapturePoint::sendProgress() {
  if (!message::isHostOrOffline()) return;
  if (NetTask::isOnlineActive()) {
    const std::int32_t packet[2] = {message::idToInt(getNameHash()), capturer_};
    OnetimePacketManager::send(8, OnetimePacketManager::kTypeCaptureState, sizeof packet, packet);
  }
  message::appendData data;
  // Team numbers and times are paired by position, the layout the kCodeProgress case reads.
  data.intsB.push(0);
  data.intsB.push(1);
  data.floats.push(progress_[0]);
  data.floats.push(progress_[1]);
  message::sendMessage({4, kCodeProgress, 0}, message::ROUTE_LOCAL, false, data);
}

void Gimmick_CapturePoint::sendReport(bool finished) const {
  if (!message::isHostOrOffline()) return;
  message::appendData data;
  data.pushBool(finished);
  data.intsB.push(0);
  data.intsB.push(1);
  data.floats.push(progress_[0]);
  data.floats.push(progress_[1]);
  message::sendMessage({4, kCodeReport, 0}, message::ROUTE_LOCAL, false, data);
}

void Gimmick_CapturePoint::stopCapture() {
  // The report has to go out first, because the times it carries are zeroed below.
  sendReport(true);
  ready_ = 0;
  enabled_ = 0;
  setCapturer(-1);
  std::fill(std::begin(progress_), std::end(progress_), 0.0f);
  stopAllEffects();
  captureEnabled_ = 0;
  areaEffectShown_ = 1;
}

void Gimmick_CapturePoint::draw(float dt) {
  if (captureEnabled_) {
    GimmickGadgetBase::draw(dt);
  } else {
    updateAreaTest();
  }
  if (!captureEnabled_ || !isActive()) {
    stopAllEffects();
    areaEffectShown_ = 0;
    return;
  }
  // The effect is started again only after something has cleared the flag, such as a new holder, a
  // start message or an inactive spell.
  if (areaEffectShown_) return;
  stopAllEffects();
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  const ovn::SimpleString* effect = &effectNeutral_;
  if (capturer_ >= 0 && player) effect = player->getPlayerTeam() == capturer_ ? &effectFriendly_ : &effectEnemy_;
  if (effect->c_str()[0]) playEffect(effect->c_str(), kAreaEffectId, scale_.x, 0);
  // Set even when the effect has no name, so the choice is not repeated on each draw.
  areaEffectShown_ = 1;
}

void Gimmick_CapturePoint::applyCaptureState(const CaptureState& state) {
  if (!NetTask::isOnlineActive() || message::isHostOrOffline()) return;
  // Has to be compared before setCapturer overwrites capturer_, or the effect would not be
  // refreshed.
  if (state.capturer != capturer_) areaEffectShown_ = 0;
  setCapturer(state.capturer);
  std::copy(std::begin(state.progress), std::end(state.progress), progress_);
}

void Gimmick_CapturePoint::setHolderSink(HolderSink sink) { holderSink = sink; }

void Gimmick_CapturePoint::setCapturer(std::int32_t team) {
  // A repeated team ends here, so the sink hears only real changes.
  if (team == capturer_) return;
  capturer_ = team;
  if (holderSink) holderSink(team);
}

void Gimmick_CapturePoint::applyCapturePacket(std::uint32_t nameId, std::int32_t capturer) {
  const ActorManager* actors = ActorManager::getInstance();
  auto* point = dynamic_cast<Gimmick_CapturePoint*>(actors ? actors->findActorByNameHash(kCategoryGadget, nameId)
                                                           : nullptr);
  // Null without an actor manager, without a gadget of that name hash, or when the gadget is of
  // another class; the packet is then dropped.
  if (!point) return;
  CaptureState state;
  state.capturer = capturer;
  point->applyCaptureState(state);
}

void Gimmick_CapturePoint::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case kCodeFinal:
      // The final times are stored before stopCapture so that its report carries them. Entries
      // past kTeams are ignored.
      for (std::uint32_t i = 0; i < data.floats.size() && i < kTeams; ++i) progress_[i] = data.floats.at(i);
      stopCapture();
      break;
    case kCodeStart: {
      bool named = false;
      for (std::uint32_t i = 0; i < data.intsA.size() && !named; ++i) {
        named = data.intsA.at(i) == message::idToInt(labelId_);
      }
      if (!named) {
        // A start message switches off the points it does not name. Unlike stopCapture, this keeps
        // holder and times and sends no report.
        captureEnabled_ = 0;
        if (data.floats.size() > 0) requiredTime_ = data.floats.at(0);
        break;
      }
      // A missing flag means reset; an explicit false resumes with the holder and times as they
      // were.
      const bool reset = data.bools.size() == 0 || data.bools.at(0) != 0;
      requiredTime_ = data.floats.size() > 0 ? data.floats.at(0) : captureTime_;
      if (reset) {
        setCapturer(-1);
        std::fill(std::begin(progress_), std::end(progress_), 0.0f);
      }
      ready_ = 1;
      enabled_ = 1;
      captureEnabled_ = 1;
      areaEffectShown_ = 0;
      break;
    }
    case kCodeStop:
      stopCapture();
      break;
    case kCodeReportRequest:
      sendProgress();
      sendReport(false);
      break;
    case kCodeProgress: {
      // The shorter list sets the limit, so a team without a time, or a time without a team, is
      // left out.
      const std::uint32_t count = std::min(data.floats.size(), data.intsB.size());
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t team = data.intsB.at(i);
        if (team >= 0 && team < kTeams) progress_[team] = data.floats.at(i);
      }
      break;
    }
    case kCodeActorStop:
      // Makes execute return before measuring; holder and times stay as they are until the restart
      // message.
      paused_ = 1;
      break;
    case kCodeActorRestart:
      paused_ = 0;
      break;
    default:
      break;
  }
}

}  // namespace vask
