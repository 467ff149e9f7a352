#pragma once
// Shot tables for tests, fuzz seeds and benchmarks: "ShotData" rows of the
// record layout (384 bytes, texts at the offsets the shot table reads).

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/database_record_writer.h"

namespace ovn::test {

// A row named name whose second model is modelPath (empty: no text) with
// modelCount pooled models.
DbRecord shotRow(const std::string& name, const std::string& modelPath, std::int32_t modelCount);

// The fields the shots read, for rows that fly; empty texts are null.
struct ShotRowFields {
  std::string name{};
  std::string flightModel{};
  std::int32_t modelCount = 0;
  std::int8_t kind = 0;
  std::string childShot{};
  float childDelay = 0.0f;
  std::int8_t stageCollision = 0;
  std::int8_t pattern = 0;
  std::int8_t count = 1;
  float spread = 0.0f;
  float burstInterval = 0.0f;
  std::int8_t burstOrder = 0;
  float speed = 10.0f;
  float acceleration = 0.0f;
  float lifetime = 1.0f;
  std::int32_t hitCount = 1;
  float radiusStart = 0.5f;
  float radiusEnd = 0.5f;
  float radiusGrowTime = 0.0f;
  float homingDelay = 0.0f;
  float homingTime = 0.0f;
  float homingPitchRate = 0.0f;
  float homingYawRate = 0.0f;
  float kindParams[5] = {};
  std::string launchEffect{};
  std::string flightEffect{};
  std::string endEffect{};
  std::string landEffect{};
  std::string wallEffect{};
  std::string hitEffect{};
  std::string vibration{};
  std::string cameraShake{};
  std::string reaction = "DAMAGE_S";
  // The reaction of a target in the air; none: the target's own.
  std::string altReaction{};
  std::string attribute = "NORMAL";
  float launchOffset[3] = {};
  float launchAngles[3] = {};
};
DbRecord shotRow(const ShotRowFields& fields);
// The "ShotData" table of rows.
KeyedRecordTable shotTable(const std::vector<DbRecord>& rows);

}  // namespace ovn::test
