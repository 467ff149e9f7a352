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

}  // namespace ovn::test
