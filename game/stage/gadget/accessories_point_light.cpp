/*
 * Drives one point light from a looping list of keys read from the record. query creates the light
 * once the gadget is placed, so the keys must be there by then; execute picks the current key,
 * works out its brightness and sends the result to the light manager. keyTime_ serves both as the
 * key's age and as the phase of its swing, so each change of key restarts the swing.
 */
#include "game/stage/gadget/accessories_point_light.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/app/message/message_subscription.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/light/light_manager.h"
#include "game/stage/gadget/gadget_kind.h"

namespace vask {

namespace {

// Where each key's block lies: its colour list's count and reference; the
// six values follow the reference.
struct KeyBlock {
  std::uint32_t countOffset;
  std::uint32_t referenceOffset;
};
// Each block is a 4-byte count, an 8-byte reference 4 or 8 bytes after the count's start, and six
// floats. The first key's floats fill bytes 88 to 111 and the second's count follows at 112; the
// third's end at 192, the record size.
constexpr KeyBlock kKeyBlocks[3] = {{76, 80}, {112, 120}, {152, 160}};

ovn::LightManager* lightManager() {
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  return render ? render->lightManager_ : nullptr;
}

// The result never exceeds 3, the length of kKeyBlocks, which readRecord indexes with it. The
// comparison is exact, so a name in another case gives one key.
std::uint32_t keyCountOf(const char* name) {
  if (std::strcmp(name, "POINT_LIGHT_NONE") == 0) return 0;
  if (std::strcmp(name, "POINT_LIGHT_2") == 0) return 2;
  if (std::strcmp(name, "POINT_LIGHT_3") == 0) return 3;
  return 1;
}

// Brightness is folded into the colour: 0.5 at intensity 2 becomes 1.0. The key's fourth component
// is dropped and 0 is sent.
ovn::math::Vector4 lit(const Accessories_PointLight::LightKey& key, float intensity) {
  return {key.colour.x * intensity, key.colour.y * intensity, key.colour.z * intensity, 0.0f};
}

}  // namespace

Accessories_PointLight::Accessories_PointLight(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                               std::uint32_t groupId, const std::uint8_t* record,
                                               std::uint32_t dataId)
    : AccessoryGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(kCategoryMask, [](const message::messageData&) {})) {
  keys_.reserve(8);
  readRecord(record);
}

Accessories_PointLight::~Accessories_PointLight() {
  if (ovn::LightManager* lights = lightManager(); lights && lightId_ != 0) lights->removeLight(lightId_);
  subscription_.reset();
}

void Accessories_PointLight::readRecord(const std::uint8_t* record) {
  readRecordHead(record);
  if (!record) return;
  const std::uint32_t keys = keyCountOf(getGadgetName());
  for (std::uint32_t k = 0; k < keys; ++k) {
    const KeyBlock& block = kKeyBlocks[k];
    LightKey key;
    key.colour = readColourList(record, block.countOffset, block.referenceOffset);
    const std::uint8_t* values = record + block.referenceOffset + 8;
    key.duration = gadgetRecordValue<float>(values, 0);
    key.period = gadgetRecordValue<float>(values, 4);
    key.intensityA = gadgetRecordValue<float>(values, 8);
    key.intensityB = gadgetRecordValue<float>(values, 12);
    key.range = gadgetRecordValue<float>(values, 16);
    key.lightValue = gadgetRecordValue<float>(values, 20);
    keys_.push_back(key);
  }
}

void Accessories_PointLight::setKey(std::int32_t index, const LightKey& key) {
  if (index >= 0 && static_cast<std::size_t>(index) < keys_.size()) keys_[static_cast<std::size_t>(index)] = key;
}

bool Accessories_PointLight::query() {
  if (!setupDone_) {
    if (!AccessoryGadgetBase::query()) return false;
    setUpPlacement();
    // A keyless light has nothing to shine with: it makes no light.
    ovn::LightManager* lights = lightManager();
    if (lights && !keys_.empty()) {
      currentKey_ = 0;
      const LightKey& k = keys_[0];
      lightId_ = lights->addPointLight(k.offset + getPosition(), lit(k, k.intensityB), k.range, k.lightValue);
    }
    setupDone_ = 1;
  }
  return true;
}

void Accessories_PointLight::execute(float dt) {
  if (keys_.empty()) return;
  ovn::LightManager* lights = lightManager();
  // Done before the early return, since a light whose gadget has just been disabled would
  // otherwise stay lit.
  if (lights) lights->setLightEnabled(lightId_, enabled_ && areaActive_);
  if (!enabled_ || !areaActive_) return;
  AccessoryGadgetBase::execute(dt);
  // Time runs only while the gadget is enabled and in its area, so the animation resumes where it
  // paused.
  keyTime_ += dt;
  const std::size_t count = keys_.size();
  // Time past the end is dropped, not carried over: with duration 2.0, a keyTime_ of 2.02 restarts
  // at 0. The modulo wraps the last of three keys, (2 + 1) % 3, to key 0; a lone key follows
  // itself.
  if (keys_[static_cast<std::size_t>(currentKey_)].duration > 0.0f &&
      keyTime_ >= keys_[static_cast<std::size_t>(currentKey_)].duration) {
    keyTime_ = 0.0f;
    currentKey_ = static_cast<std::int32_t>((static_cast<std::size_t>(currentKey_) + 1) % count);
  }
  const LightKey& k = keys_[static_cast<std::size_t>(currentKey_)];
  float intensity = k.intensityB;
  if (k.period > 0.0f) {
    // Intensity A is the middle of the swing and a full cycle lasts two periods. With A = 2 and B
    // = 3 the light is at 2 at time 0, 3 after half a period, 2 after one and 1 after one and a
    // half.
    const float s = std::sin(std::numbers::pi_v<float> * keyTime_ / k.period);
    intensity = (1.0f - s) * k.intensityA + s * k.intensityB;
    // The low point is 2A - B, which is negative when B is more than twice A: A = 1 and B = 3 give
    // -1. The clamp keeps negative colours from the light.
    if (intensity < 0.0f) intensity = 0.0f;
  }
  if (lights) lights->updatePointLight(lightId_, k.offset + getPosition(), lit(k, intensity), k.range, k.lightValue);
}

}  // namespace vask
