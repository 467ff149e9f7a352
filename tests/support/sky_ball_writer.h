#pragma once
// The stage select's globe model: a ball of sea and land around its root
// joint "ball", and one joint per stage area on its surface, each carrying
// a marker (a small box in the area's colour) so that the area shows where
// the ball turns it. Written as a skinned figure (figure_writer.h): its
// joints are the model's skeleton, the locators the screen reads.
//
// Conventions: y up; latitude 0 on the equator, positive to the north;
// longitude 0 on +z, positive towards +x.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct SkyBallArea {
  std::string name;  // the joint's name: the area key a stage names
  float latitude = 0.0f;   // degrees
  float longitude = 0.0f;  // degrees
  std::uint32_t colour = 0xFFFFFFFFu;  // as coloured_mesh_writer.h's rgba
};

// The joint's offset from the ball's centre: on the surface of a ball of
// radius at the area's latitude and longitude.
std::vector<float> skyBallAreaOffset(const SkyBallArea& area, float radius);

// The model pack named name: the ball of radius and the areas' joints and
// markers.
std::vector<std::uint8_t> skyBallModelPack(const char* name, float radius, const std::vector<SkyBallArea>& areas);

}  // namespace ovn::test
