#pragma once
// The actions that dress a 3D cut scene, for the tests, the fuzz seeds and
// the sample tree's scene: each with the children it reads, and the same
// families with hostile values.

#include <string>
#include <vector>

#include "tests/support/event3d_document_writer.h"

namespace ovn::test {

// The sound, fade and post-effect, interpolated and scene-effect file
// actions over windows from start on: a BGM faded in and out, a system
// sound effect, a placed voice, a fade to black, depth of field, colour
// filter and bloom, a material colour, a rim light, a radial blur, and the
// look of saFile (".sa" taken in place of its extension).
std::vector<Event3dXmlAction> event3dDressingActions(float start, const std::string& saFile);
// The same families with hostile values: numbers of 60 digits, negative
// fades, empty and short lists, windows of length 0 or running backwards,
// unknown selectors, repeated and nested children.
std::vector<Event3dXmlAction> event3dHostileDressingActions();

// The light, light sync, flash, haze, nega-posi, colour shift, glow colour,
// play speed, map, animation and vibration actions over windows from start
// on: a light blended and turned from the camera's view to the scene's
// rotation, another on "PSP2" between the saved and the base look, a
// white flash, a haze, an inversion, a colour shift, a glow fading out, a
// half-speed window, the map "ev_bridge.map", an animation and a vibration
// falling from full power.
std::vector<Event3dXmlAction> event3dLightingActions(float start);
// The same families with hostile values: numbers of 60 digits, unknown
// rules, short and long lists, empty and repeated children, windows of
// length 0 or running backwards, names of 300 characters.
std::vector<Event3dXmlAction> event3dHostileLightingActions();

}  // namespace ovn::test
