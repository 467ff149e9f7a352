/*
 * Builds lists of cut-scene actions in four sets: ordinary and hostile values for dressing, and
 * the same pair for lighting. Entries go through one helper that takes the tag and window from
 * event3dAction and attaches the child elements as raw XML text. The ordinary sets shift their
 * windows by the caller's start frame, while the hostile sets use fixed frames. Nothing is kept
 * between calls, so a caller may change or combine the returned lists freely.
 */
#include "tests/support/event3d_dressing_writer.h"

namespace ovn::test {

namespace {

// The content replaces whatever event3dAction left there and is written without escaping, so it
// must already be balanced XML. An empty string gives an element without children.
Event3dXmlAction withContent(const std::string& tag, float start, float end, const std::string& content) {
  Event3dXmlAction action = event3dAction(tag, start, end);
  action.content = content;
  return action;
}

}  // namespace

// The windows lie between start and start + 60, so a cut needs that many frames to hold them all.
// saFile is pasted into a quoted attribute as it stands, so a quote, "&" or "<" in it would break
// the document.
std::vector<Event3dXmlAction> event3dDressingActions(float start, const std::string& saFile) {
  const auto at = [start](const std::string& tag, float from, float to, const std::string& content) {
    // Both ends move by start, which keeps each length: with start 100, the sound effect at 5 to
    // 30 runs from 105 to 130.
    return withContent(tag, start + from, start + to, content);
  };
  // Even this ordinary set has uneven lists: the bloom's end "3,,0.4" skips its middle item, and
  // the rim light ends on one value after starting with four.
  return {
      at("action.BGM", 0, 60, "<file value=\"BGM_EVENT_STRATEGY\"/><fade_in value=\"15\"/><fade_out value=\"15\"/>"),
      at("action.SE", 5, 30,
         "<file value=\"SE_EV_WIND\"/><play_system_type value=\"0\"/><fade_out value=\"6\"/>"
         "<play_pos_type value=\"1\"/><position type=\"0\" position=\"0,1,0\"/>"),
      at("action.Voice", 10, 40, "<file value=\"vo_ev_001\"/><position type=\"1\" targetActorSeqIdx=\"0\" seq_id=\"0\"/>"),
      at("action.fade", 50, 60, "<fadeType value=\"1\"/><color value=\"FF000000\"/><fadeLayer value=\"1\"/>"),
      at("action.postFxDof", 0, 30, "<platform value=\"ALL\"/><start value=\"1,2,50,20,200\"/><end value=\"0,2,50,20,200\"/>"),
      at("action.postFxColorFilter", 0, 30, "<platform value=\"PS4\"/><start value=\"1,0.8,0.8\"/><end value=\"1,1,1\"/>"),
      at("action.postFxBloom", 0, 30, "<start value=\"2,0.5\"/><end value=\"3,,0.4\"/>"),
      at("action.modelMaterialBaseColor", 0, 30, "<start value=\"1,0.5,0.5\"/><end value=\"1,1,1\"/>"),
      at("action.modelRimLight", 0, 30, "<start value=\"0.5,1,0,0\"/><end value=\"0\"/>"),
      at("action.postFxRadialBlur", 20, 50, "<start value=\"0.8,0.5,0.5,5,20\"/>"),
      at("action.SAfile", 0, 40, "<param file=\"" + saFile + "\" inLength=\"10\" outLength=\"10\"/>"),
  };
}

// Only the values are hostile. Tags stay balanced and quotes closed, so an XML parser gets through
// the text and the values reach the code that reads the actions; keep new entries well formed too.
std::vector<Event3dXmlAction> event3dHostileDressingActions() {
  // Sixty nines are about 1e60: too large for a float or a 64-bit integer, yet still finite as a
  // double, so the overflow shows up when the number is narrowed.
  const std::string huge(60, '9');
  // Held in a variable because two entries gain an attribute below, picked by position. Inserting
  // or moving an entry ahead of them shifts those indices.
  std::vector<Event3dXmlAction> actions = {
      withContent("action.BGM", 0, 0, "<fade_in value=\"-" + huge + "\"/><fade_out value=\"" + huge + "\"/>"),
      withContent("action.SE", 3, 1,
                  "<file value=\"" + std::string(300, 's') + "\"/><play_system_type value=\"0\"/>"
                  "<play_pos_type value=\"1\"/><position type=\"2\" position=\"" + huge + "," + huge + "\"/>"),
      withContent("action.Voice", 0, 10, "<file/><position type=\"1\" targetActorSeqIdx=\"x\" seq_id=\"99\"/>"),
      withContent("action.fade", 0, 0, "<fadeType value=\"2\"/><fadeLayer value=\"-1\"/><color value=\"0xZZ\"/>"),
      withContent("action.postEffectDof", 0, 10, "<platform value=\"psp2\"/><start value=\"" + huge + "\"/><end/>"),
      withContent("action.postFxColorFilter", 10, 0, "<start value=\"-" + huge + ",,\"/><end value=\"" + huge + "\"/>"),
      withContent("action.postFxBloom", 0, 5, "<start value=\",,\"/><end value=\"1,2,3,4,5\"/><start><start/></start>"),
      withContent("action.modelMaterialBaseColor", 0, 0, "<start value=\"" + huge + ",-" + huge + "\"/>"),
      withContent("action.modelRimLight", 0, 10, "<platform value=\"PSP2\"/><start value=\"1,1,1,1\"/>"),
      withContent("action.postFxRadialBlur", 0, 0, "<start value=\"1,0.5,0.5," + huge + ",-" + huge + "\"/><ex/>"),
      withContent("action.postFxRadialBlur", 5, 2, "<start value=\"1,2,3,4\"/>"),
      withContent("action.SAfile", 0, 10, "<param file=\"\" inLength=\"-" + huge + "\" outLength=\"" + huge + "\"/>"
                                          "<param file=\"" + std::string(200, 'a') + ".sa\"/>"),
  };
  // Index 2 is the voice action, whose window is only 10 frames long, so this "timeIn" far exceeds
  // it.
  actions[2].attributes.push_back({"timeIn", huge});
  // Index 9 is the first of the two radial blurs, with a window from 0 to 0, so even a fractional
  // "timeOut" is longer than the window.
  actions[9].attributes.push_back({"timeOut", "0.5"});
  return actions;
}

// The windows lie between start and start + 40. The two light actions overlap on purpose of
// coverage: the second, at 10 to 20, falls inside the first.
std::vector<Event3dXmlAction> event3dLightingActions(float start) {
  const auto at = [start](const std::string& tag, float from, float to, const std::string& content) {
    return withContent(tag, start + from, start + to, content);
  };
  // Direction types 3 and 4 come with a vector here, types 1 and 2 without one. The animation
  // action has empty content, which covers an action with no children.
  return {
      at("action.light", 0, 40,
         "<start value=\"1.2,1,0.9,0.7\"/><end value=\"1.5,1,0.8\"/>"
         "<ex dirTypeStart=\"3\" dirStart=\"0,0,1\" dirTypeEnd=\"4\" dirEnd=\"0,-1,1\"/>"),
      at("action.light", 10, 20, "<platform value=\"PSP2\"/><ex dirTypeStart=\"1\" dirTypeEnd=\"2\"/>"),
      at("action.lightSyncMode", 0, 30, "<param value=\"1\"/>"),
      at("action.flash", 20, 30, "<start value=\"0,1,0,1,1,1\"/>"),
      at("action.haze", 0, 40, "<platform value=\"PS4\"/><start value=\"0.05\"/><end value=\"0.1\"/>"),
      at("action.negaposi", 30, 40, "<start value=\"1\"/><end value=\"0\"/>"),
      at("action.colorShift", 0, 20, "<start value=\"0.004\"/><end value=\"0\"/>"),
      at("action.modelMaterialGlowColor", 0, 30, "<start value=\"0.5,1,0.8\"/><end value=\"0\"/>"),
      at("action.playSpeed", 5, 15, "<speed value=\"0.5\"/>"),
      at("action.showMap", 0, 40, "<filename value=\"ev_bridge\"/>"),
      at("action.playAnimation", 0, 10, ""),
      at("action.vibration", 0, 30, "<start power=\"1\"/><end power=\"0\"/><id value=\"0\"/>"),
  };
}

std::vector<Event3dXmlAction> event3dHostileLightingActions() {
  const std::string huge(60, '9');
  // Among the edge cases are a type 3 direction without its vector, a zero vector that cannot be
  // normalised, and 2147483647, the largest signed 32-bit value, which overflows if one is added.
  // The second flash takes its end frame from the length of huge, giving a window of 0 to 60.
  return {
      withContent("action.light", 0, 0,
                  "<start value=\"" + huge + ",-" + huge + ",,1\"/>"
                  "<ex dirTypeStart=\"" + huge + "\" dirStart=\"" + huge + ",-" + huge + "\" dirTypeEnd=\"-4\"/><ex/>"),
      withContent("action.light", 5, 1, "<ex dirTypeStart=\"3\" dirTypeEnd=\"1\" dirEnd=\"0,0,0\"/>"),
      withContent("action.lightSyncMode", 0, 10, "<param value=\"2147483647\"/><param/>"),
      withContent("action.flash", 0, 0, "<start value=\"" + huge + ",-" + huge + "\"/>"),
      withContent("action.flash", 0, huge.size() * 1.0f, "<start value=\"1,1,1,1,1,1,1,1\"/><end value=\"9\"/>"),
      withContent("action.haze", 10, 0, "<platform value=\"PSP2\"/><start value=\"-" + huge + "\"/>"),
      withContent("action.negaposi", 0, 10, "<start/><end value=\"" + huge + "\"/>"),
      withContent("action.colorShift", 0, 0, "<start value=\",\"/>"),
      withContent("action.modelMaterialGlowColor", 0, 10, "<start value=\"" + huge + "," + huge + "\"/>"),
      withContent("action.playSpeed", 0, 10, "<speed value=\"" + huge + "\"/><speed value=\"-1\"/>"),
      withContent("action.playSpeed", 0, 0, "<speed/>"),
      withContent("action.showMap", 0, 10, "<filename value=\"" + std::string(300, 'm') + "\"/><filename/>"),
      withContent("action.vibration", 0, 10,
                  "<start power=\"" + huge + "\"/><end power=\"-" + huge + "\"/><id value=\"" + huge + "\"/>"),
      withContent("action.vibration", 3, 3, "<id value=\"-1\"/><start power=\"2\"/>"),
  };
}

}  // namespace ovn::test
