#pragma once
// Builds 3D cut-scene documents (".event" XML text): the "event" root with
// its attributes, cuts with their sequences and markers, sections and
// actions. Attributes are written in the order given, values as given
// (nothing escaped), so tests can write hostile values on purpose.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

using Event3dXmlAttributes = std::vector<std::pair<std::string, std::string>>;

struct Event3dXmlAction {
  Event3dXmlAttributes attributes;  // "name" (the tag), "timeStart", ...
  std::string content;              // child elements, written as given
};

struct Event3dXmlSection {
  Event3dXmlAttributes attributes;
  std::vector<Event3dXmlAction> actions;
};

struct Event3dXmlSequence {
  Event3dXmlAttributes attributes;
  std::vector<Event3dXmlSection> sections;
};

struct Event3dXmlCut {
  Event3dXmlAttributes attributes;
  std::vector<Event3dXmlSequence> sequences;
  std::vector<Event3dXmlAttributes> markers;  // written after the sequences
};

struct Event3dXmlDocument {
  Event3dXmlAttributes attributes;  // of "event"
  std::vector<Event3dXmlCut> cuts;
};

// The declaration, then the tree with tabs and CR LF line ends; an element
// without children is written as "/>".
std::string event3dDocument(const Event3dXmlDocument& document);

// The 38 action tags of the document format, in the order of the tag table.
const std::vector<std::string>& event3dActionTags();

// A cut of frames start to end ("enable" "true").
Event3dXmlCut event3dCut(const std::string& name, float start, float end);
// An action of the tag over frames start to end ("enable" "true").
Event3dXmlAction event3dAction(const std::string& tag, float start, float end);

// cuts x sequences x actions: each sequence one section of actions that
// take the tags in turn, every fifth with a child element; about 1.5 MB for
// 100 x 20 x 10.
std::string event3dLargeDocument(std::int32_t cuts, std::int32_t sequences, std::int32_t actions);

// Actions of the placement, setting, motion and effect families with the
// children they read, windows from start on: a position glide (blended in
// over 10 frames of "timeIn" when start is 10 or more), a rotation, a scale, a target, an attachment to the
// sequence of index parentIndex at its "Head" joint, visible, model,
// weapon, camera and reaction settings, a body motion, an additive and a
// facial one, an effect at the actor and one at a node.
std::vector<Event3dXmlAction> event3dActorActions(float start, std::int32_t parentIndex);
// The same families with hostile values: numbers of 60 digits (past the
// float range), negative ones, windows of length 0 or running backwards,
// repeated, unknown and nested children, empty values.
std::vector<Event3dXmlAction> event3dHostileActorActions();

// The sample tree's "en_ch004_01.event": two cuts of 90 frames, a camera
// (a fade, the field of view from 45 to 60 degrees over 30 frames), a model
// ("chr_004.mdl": walks from the scene's position to 9 along z over the
// cut, turns to 90 degrees over 30 frames, grows to 2 between frames 10 and
// 20 and back, plays "chr_004_walk.mtb" and the effect "ef_ev_ch004_aura",
// hides from frame 60 to 70, glows fading out over frames 0 to 30), a main
// actor's ("Player") sequence, the scene's light set "ev_ch004.shlt" with
// the IBL pair "ibl_ev_ch004_spe.dds" and "ibl_ev_ch004_irr.dds" (the stage
// light synced over the cut), a global sequence that shows the map
// "ev_ch004_bridge.map" over the cut, plays frames 75 to 85 at half speed,
// blends the stage light's power (1.2 to 1.5) and colour and turns it from
// the camera's view to straight down, hazes the screen (0.05 to 0.1),
// shifts its colours over frames 0 to 30, flashes it white over frames 80
// to 86 and inverts it from 86, and a pad whose motor 0 falls from full
// power to 0 over frames 0 to 30; the first cut has a wait marker at frame
// 45. The first cut also dresses the scene: a bloom, a radial blur and the
// look of "ev_ch004_01_look.sa" on the camera's section, the model's
// material colour, a "Sound" sequence playing "BGM_EVENT_STRATEGY" and the
// "ENCOUNT" caption of character 4.
std::string event3dSampleDocument();

}  // namespace ovn::test
