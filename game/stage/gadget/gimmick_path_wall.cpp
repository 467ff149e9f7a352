/*
 * Turns a placement record into wall segments, exit signs and probe points, then runs them as one
 * passage that is either closed or open. The constructor parses the lists, and repeated query()
 * calls build the segments, wait for their models and collisions, and place everything once.
 * Placement fixes open_, which decides whether the walls, collisions and lights or the exit signs
 * are in use. After that execute() switches lights and signs each frame, and draw() adds the wall
 * models while closed. Messages only store side_; execute() compares it with appliedSide_ and
 * recolours the playing signs when they differ.
 */
#include "game/stage/gadget/gimmick_path_wall.h"

#include <cstring>
#include <string>

#include "engine/app/config.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/light/light_manager.h"
#include "game/database/gadget_db.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_collision.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_kind.h"

namespace vask {

namespace {

using ovn::math::Vector4;

// Three 16-byte vectors: position at 0, scale at 16, rotation at 32.
constexpr std::uint32_t kElementSize = 48;

// placeLights reads only the first three colour components. BG03's zeros therefore give its lights
// a zero colour, while its walls and signs work as in the other sets.
const Gimmick_PathWall::Background kBackgrounds[] = {
    {"BG01", "GIM_BG01_WALL", "xg_com_110_00", {0.18039216f, 0.99607849f, 0.96862751f, 1.0f}},
    {"BG02", "GIM_BG02_WALL", "xg_com_110_00", {1.0f, 0.0f, 0.0f, 1.0f}},
    {"BG03", "GIM_BG03_WALL", "xg_com_110_00", {0.0f, 0.0f, 0.0f, 0.0f}},
    {"BG04", "GIM_BG04_WALL", "xg_com_110_00", {0.80000007f, 0.18039216f, 0.98039222f, 1.0f}},
    {"BG05", "GIM_BG05_WALL", "xg_com_110_00", {1.0f, 1.0f, 0.0f, 1.0f}},
    {"BG06", "GIM_BG06_WALL", "xg_com_110_00", {0.80000007f, 0.18039216f, 0.98039222f, 1.0f}},
};

Vector4 xyz(const Vector4& v) { return {v.x, v.y, v.z, 0.0f}; }

// The elements of a relocated list field: position, scale, rotation in
// degrees (turned into radians, w 0).
std::vector<Gimmick_PathWall::Entry> readElements(const std::uint8_t* record, std::uint32_t countOffset) {
  // The count lies at countOffset and the element pointer 8 bytes further, so the wall list has
  // them at 64 and 72. A null pointer gives an empty list whatever the count says.
  std::vector<Gimmick_PathWall::Entry> out;
  std::uint32_t count = 0;
  const std::uint8_t* elements = nullptr;
  std::memcpy(&count, record + countOffset, sizeof count);
  std::memcpy(&elements, record + countOffset + 8, sizeof elements);
  if (!elements) return out;
  out.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The index is widened to 64 bits before the multiplication, so a large count cannot wrap the
    // byte offset. Element 2 starts at byte 96.
    const std::uint8_t* element = elements + std::uint64_t{i} * kElementSize;
    const Vector4 degrees = gadgetRecordValue<Vector4>(element, 32);
    // Entry holds rotation before scale while the record holds scale first, hence the offsets 0,
    // 32, 16.
    out.push_back({gadgetRecordValue<Vector4>(element, 0), xyz(degrees * ovn::math::kDegreesToRadians),
                   gadgetRecordValue<Vector4>(element, 16)});
  }
  return out;
}

ovn::LightManager* pathWallLightManager() {
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  return render ? render->lightManager_ : nullptr;
}

// The group transform's orientation: the angles of its third row.
Vector4 orientationOf(const ovn::math::Matrix4& transform) {
  Vector4 angles = xyz(transform.row[2]);
  ovn::math::directionToAngles(angles);
  return angles;
}

}  // namespace

const Gimmick_PathWall::Background* Gimmick_PathWall::findBackground(std::uint32_t nameId) {
  for (const Background& background : kBackgrounds) {
    if (ovn::crc32String(background.name) == nameId) return &background;
  }
  return nullptr;
}

// The handler captures this. subscription_ is the last member declared, so the fields that
// onMessage touches are initialised before the subscription exists.
Gimmick_PathWall::Gimmick_PathWall(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                   std::uint32_t groupId, const std::uint8_t* record, std::uint32_t dataId)
    : GimmickGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  readRecord(record);
}

Gimmick_PathWall::~Gimmick_PathWall() {
  // Signs and lights live in the managers, not in this object, so they have to be given back here.
  // A lightId of 0 means that no light was made.
  stopEffects(ovn::EffectManager::kAllIds, false);
  if (ovn::LightManager* lights = pathWallLightManager()) {
    for (const Segment& segment : segments_) {
      if (segment.lightId) lights->removeLight(segment.lightId);
    }
  }
  subscription_.reset();
}

void Gimmick_PathWall::readRecord(const std::uint8_t* record) {
  // A missing text becomes "", so the string and hash calls below get a valid pointer.
  const auto text = [record](std::uint32_t offset) {
    const char* value = gadgetRecordText(record, offset);
    return value ? value : "";
  };
  readRecordHead(record);
  // The head is read even for a null record; the three lists then stay empty and backgroundId_
  // stays 0.
  if (!record) return;
  label_.assignCStr(text(kLabelText));
  // 0 stands for an obstacle-free "no label" state instead of the hash of an empty text.
  labelId_ = label_.c_str()[0] ? ovn::crc32String(label_.c_str()) : 0;
  backgroundId_ = ovn::crc32String(text(kBackgroundText));

  walls_ = readElements(record, kWallList);
  // Signs and probes are kept in the gadget's frame: turned by the group's
  // and the gadget's yaw, the signs lifted by the exit sign's model offset.
  const GadgetGroup* group = getGroup();
  const Vector4 angles = orientationOf(group ? group->transform_ : parentTransform_);
  // Only the yaws of group and gadget turn the offsets; pitch and roll do not move signs or
  // probes. A combined yaw of 180 degrees takes an offset of (1, 0, 2) to (-1, 0, -2).
  const ovn::math::Matrix4 yaw = rotationMatrixInOrder({0.0f, angles.y + getRotation().y, 0.0f, 0.0f}, 0);
  Vector4 signOffset;
  const Gadget* database = Gadget::getInstance();
  if (const GadgetData* row = database ? database->findByName(kExitSignRow) : nullptr)
    signOffset = {row->mdl_offset[0], row->mdl_offset[1], row->mdl_offset[2], 0.0f};
  const auto framed = [&](const Entry& element, const Vector4& offset) {
    Vector4 at = xyz(ovn::math::transform3x3(offset + element.position, yaw));
    // The height comes straight from the sum: a row offset of 0.5 and an element height of 2 give
    // 2.5 at any yaw. These positions are final offsets from getPosition(), whereas walls_ stays
    // as read and is transformed in placeSegments.
    at.y = offset.y + element.position.y;
    return Entry{at, xyz(angles + getRotation() + element.rotation), element.scale * scale_};
  };
  for (const Entry& element : readElements(record, kSignList)) signs_.push_back(framed(element, signOffset));
  for (const Entry& element : readElements(record, kProbeList)) probes_.push_back(framed(element, {}));
}

// Advances at most one step per call and returns true from step 3 on, so the caller has to keep
// calling until then. Step 0 repeats until the base has loaded and step 2 until the segments have.
// An unknown background jumps from 1 to 3, leaving segments_ empty.
bool Gimmick_PathWall::query() {
  switch (setUpStep_) {
    case 0:
      if (GimmickGadgetBase::query()) setUpStep_ = 1;
      return false;
    case 1:
      background_ = findBackground(backgroundId_);
      if (background_) buildSegments(*background_);
      setUpStep_ = background_ ? 2 : 3;
      return false;
    case 2: {
      bool loading = false;
      for (Segment& segment : segments_) {
        // The two update() results have opposite senses: the collision's is true once ready, the
        // model's is true while still loading. The loop has no early exit, so every segment is
        // polled on each call.
        if (segment.collision && !segment.collision->update()) loading = true;
        if (segment.model && segment.model->update()) loading = true;
      }
      if (!loading) setUpStep_ = 3;
      return false;
    }
    case 3:
      kindFlag_ = 1;
      setUpWallPlacement();
      setUpStep_ = 4;
      return true;
    default:
      return true;
  }
}

void Gimmick_PathWall::buildSegments(const Background& background) {
  signEffectName_.assignCStr(background.signEffect);
  // Kept parallel to signs_ by index. With an unknown background it stays empty, and showSigns
  // then starts nothing.
  signEffects_.assign(signs_.size(), 0);
  registerEffects(signEffectName_.c_str(), 1);
  const GadgetCollisionParams row = GadgetCollisionParams::fromRecord(gadgetData_);
  const std::string modelFile = std::string(background.wallModel) + ".mdl";
  segments_.resize(walls_.size());
  for (std::size_t i = 0; i < walls_.size(); ++i) {
    const Entry& wall = walls_[i];
    Segment& segment = segments_[i];
    segment.model =
        std::make_shared<AnimatedModel>(gadgetData_ && gadgetData_->shadow ? kWallModelShadowFlags : kWallModelFlags);
    segment.model->markStatic();
    segment.model->load(modelFile.c_str());
    // The row's collision in the wall's frame: its offset turned by the
    // row's and the wall's rotation, its size scaled by the wall's. The
    // collision takes the row's rotation and no offset of its own; the wall's
    // turn and its place are given to it as extra rotation and position
    // (placeSegments), so it stands where the segment's model does. A mesh
    // type without a file name describes nothing (as for the gadget's own
    // collision), so the segments ask for no nameless file.
    GadgetCollisionParams params = row;
    if (params.type == GadgetCollision::kMeshFile && !params.name.c_str()[0]) params.type = GadgetCollision::kNone;
    // wall.rotation was turned into radians by readElements while row.rotation is in degrees, so
    // the wall's goes back to degrees for the sum. A row turn of 30 and a wall turn of pi/2 give
    // 120 degrees.
    const Vector4 turnDegrees = xyz(row.rotation + wall.rotation * (1.0f / ovn::math::kDegreesToRadians));
    const ovn::math::Matrix4 turn = rotationMatrixInOrder(turnDegrees * ovn::math::kDegreesToRadians, 0);
    segment.collisionOffset = xyz(ovn::math::transform3x3(row.offset, turn));
    params.rotation = xyz(row.rotation);
    params.offset = {};
    // Multiplied per axis: a row size of (2, 3, 1) and a wall scale of (2, 1, 1) give (4, 3, 1).
    params.size = xyz(wall.scale * row.size);
    segment.collision = std::make_shared<GadgetCollision>(this, params);
  }
}

// The order matters: placeLights needs the placements from placeSegments, and its switchLights
// call needs open_ from updateOpen. The gadget's own collision is turned off because the segments
// do the blocking. Clearing firstFrameDone_ makes the next execute() update the segments even if
// the gadget is inactive.
void Gimmick_PathWall::setUpWallPlacement() {
  setUpPlacement();
  placeSegments();
  updateOpen();
  ready_ = 1;
  if (collision_) collision_->setEnabled(false);
  placeLights();
  firstFrameDone_ = 0;
  areaMode_ = 1;
}

// Scales first, then turns by the full rotation, and does not add the gadget's position. An
// untilted gadget of scale 2 takes (0, 2, 0) to (0, 4, 0).
Vector4 Gimmick_PathWall::alongGadget(const Vector4& offset) const {
  return xyz(ovn::math::transform3x3(scale_ * offset, rotationMatrixInOrder(getRotation(), rotationOrder_)));
}

void Gimmick_PathWall::placeSegments() {
  const Vector4 origin = xyz(getPosition());
  for (std::size_t i = 0; i < segments_.size() && i < walls_.size(); ++i) {
    const Entry& wall = walls_[i];
    Segment& segment = segments_[i];
    segment.placement = {origin + alongGadget(wall.position), xyz(getRotation() + wall.rotation),
                         xyz(scale_ * wall.scale)};
    applyModelTransform(segment.model.get(), segment.placement.position, segment.placement.rotation,
                        segment.placement.scale);
    if (segment.collision) {
      // The extra position is relative to the gadget, so the origin contained in placement is
      // taken off again. With the gadget at x 10, a wall at 3 and a collision offset of 1,
      // unturned and unscaled, this is 13 + 1 - 10 = 4.
      segment.collision->extraPosition_ = segment.placement.position + alongGadget(segment.collisionOffset) - origin;
      segment.collision->setExtraRotation(wall.rotation);
    }
    // The collision takes up the new values only at updateTransform(), which updateSegments calls
    // for dirty segments.
    segment.dirty = 1;
  }
}

// One probe with a path index of 0 or more is enough to open the passage. Without an area loader,
// or without probes, it stays closed.
void Gimmick_PathWall::updateOpen() {
  open_ = 0;
  if (const AreaLoader* loader = AreaLoader::instance()) {
    for (const Entry& probe : probes_) {
      if (loader->findPathBoxAt(probe.position + getPosition(), true).path >= 0) {
        open_ = 1;
        break;
      }
    }
  }
  for (Segment& segment : segments_) {
    if (segment.collision) segment.collision->setEnabled(!open_);
    segment.dirty = 1;
  }
}

// Must run once per placement: a second call would overwrite the light ids, and the destructor
// could no longer remove the earlier lights.
void Gimmick_PathWall::placeLights() {
  ovn::LightManager* lights = pathWallLightManager();
  if (!lights || !background_) return;
  // A constant key: the background's colour at full intensity, standing
  // kLightHeight above the segment's foot in the gadget's frame.
  const float* c = background_->lightColour;
  // Components may exceed 1: BG02's (1, 0, 0) becomes (20, 0, 0).
  const Vector4 colour{c[0] * kLightIntensity, c[1] * kLightIntensity, c[2] * kLightIntensity, 0.0f};
  // The lift follows the gadget's scale and tilt; at scale 1.5 and upright the light stands 3
  // units up.
  const Vector4 lift = alongGadget({0.0f, kLightHeight, 0.0f, 0.0f});
  for (Segment& segment : segments_) {
    segment.lightId = lights->addPointLight(segment.placement.position + lift, colour, kLightRange, kLightValue);
  }
  switchLights();
}

// Tests fewer conditions than isActive(): being suspended or out of area does not by itself turn
// the lights off.
void Gimmick_PathWall::switchLights() {
  ovn::LightManager* lights = pathWallLightManager();
  if (!lights) return;
  const bool on = !open_ && enabled_ && areaActive_;
  for (const Segment& segment : segments_) {
    if (segment.lightId) lights->setLightEnabled(segment.lightId, on);
  }
}

// Also runs the base's execute(), so it may be called only once per frame.
void Gimmick_PathWall::updateSegments(float dt) {
  GimmickGadgetBase::execute(dt);
  for (Segment& segment : segments_) {
    if (!segment.dirty) continue;
    if (segment.collision) segment.collision->updateTransform();
    segment.dirty = 0;
  }
}

void Gimmick_PathWall::execute(float dt) {
  // Comes before the activity test, so that the lights also go out when the gadget is disabled or
  // its area becomes inactive.
  switchLights();
  bool segmentsUpdated = false;
  // The first frame after placement updates the segments regardless of activity, so the collisions
  // get their transforms. segmentsUpdated keeps the base from running twice with the same dt.
  if (!firstFrameDone_) {
    updateSegments(dt);
    firstFrameDone_ = 1;
    segmentsUpdated = true;
  }
  if (!isActive()) {
    if (signsShown_) hideSigns();
    return;
  }
  if (!segmentsUpdated) updateSegments(dt);
  if (open_) {
    // While halted, signsShown_ keeps its value: the player's coming or going neither shows nor
    // hides signs, but shown ones still follow a change of side.
    if (!isHalted()) {
      if (isPlayerInArea()) {
        signsShown_ = 1;
      } else if (signsShown_) {
        hideSigns();
      }
    }
    if (signsShown_) {
      showSigns();
      // Signs started just above carry appliedSide_'s colour, so one difference fits them all. A
      // side change that arrives while the signs are hidden waits here until they show.
      if (side_ != appliedSide_) {
        recolourSigns(side_);
        appliedSide_ = side_;
      }
    }
  }
  frameEndHook();
}

bool Gimmick_PathWall::isPlayerInArea() const {
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  // -1 is excluded explicitly, so that a player without an area never matches a group id that
  // converts to -1.
  return player && player->getPlayerAreaId() != -1 && player->getPlayerAreaId() == message::idToInt(groupId_);
}

// Called each frame while signs are shown, and starts only those whose id is 0. Only the x scale
// is passed on, as the effect takes a single factor.
void Gimmick_PathWall::showSigns() {
  for (std::size_t i = 0; i < signEffects_.size() && i < signs_.size(); ++i) {
    if (signEffects_[i] != 0) continue;
    const Entry& sign = signs_[i];
    const std::int32_t id = playSignEffect(getPosition() + sign.position, sign.rotation, sign.scale.x);
    if (id == 0) continue;  // tried again next frame
    signEffects_[i] = id;
    addSignColour(id, appliedSide_ == 1 ? kPlayerCampColour : kOtherCampColour);
  }
}

void Gimmick_PathWall::recolourSigns(std::int32_t side) {
  // The playing signs carry the colour of appliedSide_ added to their own:
  // take it off as the new side's goes on, so that a sign looks as one shown
  // for the new side, however often the side changes.
  const float (&from)[4] = appliedSide_ == 1 ? kPlayerCampColour : kOtherCampColour;
  const float (&to)[4] = side == 1 ? kPlayerCampColour : kOtherCampColour;
  // Compares which constant is meant, not its values. Every side but 1 shares one colour, so a
  // change from 0 to 2 adds nothing.
  if (&from == &to) return;
  // A channel going from 0.2 to 1 gets 0.8 added; on the way back it gets -0.8, so repeated
  // changes do not pile up.
  const float change[4] = {to[0] - from[0], to[1] - from[1], to[2] - from[2], to[3] - from[3]};
  for (std::int32_t id : signEffects_) {
    if (id != 0) addSignColour(id, change);
  }
}

// Clearing the ids lets showSigns start the signs afresh later. stopAllEffects() is not given ids,
// so it is called only if a sign was playing.
void Gimmick_PathWall::hideSigns() {
  bool any = false;
  for (std::int32_t& id : signEffects_) {
    any = any || id != 0;
    id = 0;
  }
  if (any) stopAllEffects();
  signsShown_ = 0;
}

std::int32_t Gimmick_PathWall::playSignEffect(const Vector4& position, const Vector4& rotation, float scale) {
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->findByName(signEffectName_.c_str(), found) || !found.container) return 0;
  const float at[4] = {position.x, position.y, position.z, 0.0f};
  const float turn[4] = {rotation.x, rotation.y, rotation.z, 0.0f};
  const std::int32_t id = found.container->playWithOffsetForActor(static_cast<std::uint32_t>(found.index), this,
                                                                 nullptr, at, turn, scale, -1, 1, 1.0f);
  // A negative id means failure and becomes 0, the value that signEffects_ uses for "none".
  return id < 0 ? 0 : id;
}

void Gimmick_PathWall::addSignColour(std::int32_t id, const float (&colour)[4]) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->addColor(effectOwner(), id, colour);
}

void Gimmick_PathWall::draw(float dt) {
  GimmickGadgetBase::draw(dt);
  // The base has already drawn; only the wall models depend on the passage being closed.
  if (!isActive() || open_) return;
  for (const Segment& segment : segments_) drawSegment(dt, segment.model.get());
}

void Gimmick_PathWall::drawSegment(float dt, AnimatedModel* model) { drawModelFaded(dt, model); }

void Gimmick_PathWall::updateModelTransform() {
  // Before query() has built the segments, placeSegments has nothing to loop over, so an early
  // call is harmless.
  GimmickGadgetBase::updateModelTransform();
  placeSegments();
}

// Leaves the halt out because execute() asks isHalted() itself, for the sign switching alone.
bool Gimmick_PathWall::isActive() const {
  return !isGroupLoading() && areaActive_ && ovn::Config::isSwitchOn(ovn::Config::kDrawGadget) && ready_ &&
         !isEventBlocked() && !outOfArea_ && enabled_ && !suspended_;
}

// Only stores the side for a matching area; the effects are touched later, in execute(). Other
// area kinds and other areas' ids are ignored.
void Gimmick_PathWall::onMessage(const message::messageData& message) {
  if (message.code != kCodeAreaSide) return;
  const message::appendData& data = message.data;
  const std::int32_t kind = data.intsA.at(0);
  if ((kind != 0 && kind != 1) || data.intsA.at(1) != message::idToInt(groupId_)) return;
  side_ = data.intsB.at(0);
}

}  // namespace vask
