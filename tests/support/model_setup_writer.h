#pragma once
// Writes model setup records (json2bin documents, header kind 1, six
// blocks) as the model setup core reads them: the 80-byte header record,
// the motion list, attachments, sight joints, extra resources, effects and
// modifier effect slots. Texts go into the string pool in the order they
// are met; an empty text is written as "no text" (0xFFFFFFFF).

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/json2bin_writer.h"

namespace ovn::test {

struct ModelSetupAttachmentSpec {
  std::int32_t id = 0;
  std::string modelName;
  std::string attachJoint;
  float rotationDegrees[3] = {};
  float offset[3] = {};
  float scale[3] = {1.0f, 1.0f, 1.0f};
  std::string extraName;
  std::string motionPack;
  std::string physics;
  bool pinReference = false;
  bool fullReset = false;
};

struct ModelSetupEffectSpec {
  std::uint8_t flagA = 0;
  std::uint8_t flagB = 0;
  std::uint32_t effectId = 0;
  std::int32_t partId = -1;
};

struct ModelEffectSlotSpec {
  std::uint8_t group = 0;
  std::uint8_t variant = 0;
  std::uint8_t oneShot = 0;
  std::uint32_t effectId = 0;
  std::string joint;
  float delay = 0.0f;
  float startSpeed = 1.0f;
  float speedLimit = 0.0f;
  float speedRamp = 0.0f;
};

struct ModelSetupSpec {
  std::string modelFile;
  std::string motionPack;
  std::string motionPackAlt;
  std::string motionPackAlt2;
  std::string modelData;
  std::string physicsFile;
  std::string sightJoint;
  float radius = 0.0f;
  float height = 0.0f;
  float scale[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  float sightLimits[4] = {};
  std::uint8_t setupBytes[4] = {};
  std::int8_t setupCount = 0;
  // (file, motion name) pairs.
  std::vector<std::pair<std::string, std::string>> motions;
  std::vector<ModelSetupAttachmentSpec> attachments;
  struct SightJoint {
    std::string joint;
    float a = 0.0f;
    float b = 0.0f;
  };
  std::vector<SightJoint> sightJoints;
  std::vector<std::pair<std::string, std::int32_t>> subResources;
  std::vector<ModelSetupEffectSpec> effects;
  std::vector<ModelEffectSlotSpec> effectSlots;
};

// The document's json2bin form (for tests that change it before writing).
Json2BinSpec modelSetupJson2Bin(const ModelSetupSpec& spec);
std::vector<std::uint8_t> writeModelSetup(const ModelSetupSpec& spec);

}  // namespace ovn::test
