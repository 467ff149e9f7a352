#pragma once
// Area paths: the jump routes of a stage. A path is a curve (a list of
// points) with trigger boxes at its ends, where a hero's area jump starts;
// the area loader (area_loader.h) keeps them, read from the description or
// reloaded from JSON text, and answers the hero side's questions.
//
// A box's direction points from the box into the curve (the second point
// minus the first for a start box, the last but one minus the last for an
// end box), horizontal and normalised; a path of fewer than 2 points gives
// its boxes a zero direction.
//
// Threads: the task tree's thread (with the loader).

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"
#include "engine/sound/sound_handle.h"

namespace vask {

struct PathBox {
  ovn::math::Vector4 size;    // full edge lengths
  ovn::math::Matrix4 matrix;  // world to local
  bool end = false;           // at the curve's end (else its start)
  bool active = false;        // marker effects running
  std::int32_t firstEffectId = -1;
  std::int32_t secondEffectId = -1;
  bool firstEffectEnabled = true;
  ovn::math::Vector4 firstEffectPosition;
  ovn::math::Vector4 firstEffectRotation;  // radians
  ovn::math::Vector4 secondEffectPosition;
  ovn::math::Vector4 secondEffectRotation;  // radians
  ovn::sound::SoundHandle sound;  // the marker sound while active
};

struct PathInfo {
  static constexpr std::uint32_t kTextCapacity = 64;

  char name[kTextCapacity] = {};
  std::uint32_t nameId = 0;  // 0 for the empty name
  bool enabled = true;
  bool bossPath = false;
  char eventId[kTextCapacity] = {};
  std::int32_t team = -1;  // -1: every team
  ovn::SimpleVector<PathBox> boxes;
  ovn::SimpleVector<ovn::math::Vector4> curve;
};

// The summary of a two-box path handed to the enemy side.
struct PathGate {
  struct End {
    std::uint32_t reserved[2] = {0, 0};
    float halfSize = 0.0f;  // half the box's largest edge
    ovn::math::Vector4 centre;
    ovn::math::Vector4 direction;
  };
  std::uint32_t nameId = 0;
  std::int32_t team = -1;
  End ends[2];
};

// Result of AreaLoader::findPathBoxAt: path -1 when no box holds the point.
struct PathBoxHit {
  std::int32_t path = -1;
  bool end = false;
};

// The box's direction into the curve (see the header comment).
ovn::math::Vector4 pathBoxDirection(const PathInfo& path, const PathBox& box);
// The same from a curve and a box's end flag.
ovn::math::Vector4 curveDirection(const ovn::SimpleVector<ovn::math::Vector4>& curve, bool end);
// Where a box's marker effect stands: the centre of its floor, or (not
// atCentre) its edge toward the curve; turned to face the box (yaw + pi).
void placePathMarker(const ovn::math::Matrix4& worldToBox, const ovn::math::Vector4& size,
                     const ovn::math::Vector4& direction, bool atCentre, ovn::math::Vector4& position,
                     ovn::math::Vector4& rotation);
// The team of a team text: "Team_0", "Team_1", "Team_2" give 0 to 2, any
// other text -1.
std::int32_t pathTeamOf(const char* text);

}  // namespace vask
