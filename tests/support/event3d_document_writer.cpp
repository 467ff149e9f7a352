/*
 * Writes event documents as indented XML text and supplies ready-made content for them. Callers
 * fill nested structs (cuts, their sequences, sections and actions, and the cuts' markers), and
 * one function walks that tree and prints it. The builders on top of it make single cuts and
 * actions, a large document of chosen size, lists of ordinary and of odd actor actions, and a
 * complete two-cut sample scene. Attribute values and action contents are copied in unescaped, so
 * callers must pass text that is already valid XML where they want a valid document.
 */
#include "tests/support/event3d_document_writer.h"

#include <cstdio>

namespace ovn::test {

namespace {

// Leaves the tag unfinished on purpose: the caller adds "/>" for an element without children or
// ">" for one that a closing tag will follow. Attributes come out in the order the list holds
// them.
void openTag(std::string& out, int depth, const char* name, const Event3dXmlAttributes& attributes) {
  out.append(static_cast<std::size_t>(depth), '\t');
  out += '<';
  out += name;
  for (const auto& [key, value] : attributes) {
    out += ' ';
    out += key;
    out += "=\"";
    out += value;
    out += '"';
  }
}

// Needs the same depth and name as the matching opening call, since nothing here keeps track of
// open elements.
void closeTag(std::string& out, int depth, const char* name) {
  out.append(static_cast<std::size_t>(depth), '\t');
  out += "</";
  out += name;
  out += ">\r\n";
}

std::string frameText(float frame) {
  char text[32];
  // Two decimals, so 90 becomes 90.00 and 12.345 is rounded to hundredths. A text longer than 31
  // characters would be cut off at the buffer's end.
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(frame));
  return text;
}

}  // namespace

std::string event3dDocument(const Event3dXmlDocument& document) {
  // The declaration names Shift-JIS, but strings are appended byte for byte without conversion.
  // Text outside ASCII must therefore arrive in that encoding already.
  std::string out = "<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\r\n";
  openTag(out, 0, "event", document.attributes);
  out += ">\r\n";
  for (const Event3dXmlCut& cut : document.cuts) {
    openTag(out, 1, "cut", cut.attributes);
    // Markers count as children too: a cut that has only markers must stay open, or they would end
    // up outside it.
    if (cut.sequences.empty() && cut.markers.empty()) {
      out += "/>\r\n";
      continue;
    }
    out += ">\r\n";
    for (const Event3dXmlSequence& sequence : cut.sequences) {
      openTag(out, 2, "sequence", sequence.attributes);
      if (sequence.sections.empty()) {
        // Each level handles its empty case the same way: it closes the tag in place and
        // continues, which skips the closing tag at the end of the loop body.
        out += "/>\r\n";
        continue;
      }
      out += ">\r\n";
      for (const Event3dXmlSection& section : sequence.sections) {
        openTag(out, 3, "section", section.attributes);
        if (section.actions.empty()) {
          out += "/>\r\n";
          continue;
        }
        out += ">\r\n";
        for (const Event3dXmlAction& action : section.actions) {
          openTag(out, 4, "action", action.attributes);
          // An action without content is still written with its attributes, which is enough for
          // tags such as action.visible whose time window says it all.
          if (action.content.empty()) {
            out += "/>\r\n";
            continue;
          }
          out += ">\r\n";
          // The content goes on one line of its own, one level below the action. It is a ready
          // piece of XML and is not looked into.
          out.append(5, '\t');
          out += action.content;
          out += "\r\n";
          closeTag(out, 4, "action");
        }
        closeTag(out, 3, "section");
      }
      closeTag(out, 2, "sequence");
    }
    // Markers follow the sequences whatever order the caller filled the two lists in, and each is
    // a single element without children.
    for (const Event3dXmlAttributes& marker : cut.markers) {
      openTag(out, 2, "marker", marker);
      out += "/>\r\n";
    }
    closeTag(out, 1, "cut");
  }
  closeTag(out, 0, "event");
  return out;
}

const std::vector<std::string>& event3dActionTags() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. The list holds 38 tags; the large document cycles through them in this order.
  static const std::vector<std::string> tags = {
      "action.position", "action.rotation", "action.scale", "action.attach", "action.target", "action.cameraparam",
      "action.reaction", "action.motion", "action.motion(additional)", "action.facialMotion",
      "action.facialMotion(additional)", "action.effect", "action.SE", "action.BGM", "action.Voice", "action.fade",
      "action.visible", "action.postEffectDof", "action.postFxDof", "action.postFxColorFilter", "action.postFxBloom",
      "action.postFxRadialBlur", "action.light", "action.lightSyncMode", "action.modelConfig", "action.weaponConfig",
      "action.flash", "action.playSpeed", "action.SAfile", "action.modelRimLight", "action.modelMaterialBaseColor",
      "action.modelMaterialGlowColor", "action.haze", "action.negaposi", "action.colorShift", "action.showMap",
      "action.playAnimation", "action.vibration",
  };
  return tags;
}

// Makes an enabled cut with its name and time window but no children. Written as it is, it becomes
// one self-closed element; callers add sequences, markers or further attributes afterwards.
Event3dXmlCut event3dCut(const std::string& name, float start, float end) {
  Event3dXmlCut cut;
  cut.attributes = {{"name", name}, {"enable", "true"}, {"timeStart", frameText(start)}, {"timeEnd", frameText(end)}};
  return cut;
}

// The tag becomes the action's name attribute, while the element itself is called action for each
// kind.
Event3dXmlAction event3dAction(const std::string& tag, float start, float end) {
  Event3dXmlAction action;
  action.attributes = {{"name", tag}, {"enable", "true"}, {"timeStart", frameText(start)}, {"timeEnd", frameText(end)}};
  return action;
}

// Makes cuts × sequences × actions actions, with one section per sequence. A count of zero or
// below simply skips its loop, so zero cuts leave an event element with no children.
std::string event3dLargeDocument(std::int32_t cuts, std::int32_t sequences, std::int32_t actions) {
  const std::vector<std::string>& tags = event3dActionTags();
  Event3dXmlDocument document;
  document.attributes = {{"version", "3"}, {"id", "104"}, {"map", "ONLY_SKY"}};
  // Runs on across sequences and cuts instead of restarting, so short sequences still reach the
  // later tags. With 2 cuts, 3 sequences and 10 actions there are 60 actions: the 38 tags appear
  // once and the first 22 of them a second time.
  std::size_t tag = 0;
  for (std::int32_t c = 0; c < cuts; ++c) {
    Event3dXmlCut cut = event3dCut("cut_" + std::to_string(c), 0.0f, 300.0f);
    cut.attributes.push_back({"index", std::to_string(c)});
    for (std::int32_t s = 0; s < sequences; ++s) {
      Event3dXmlSequence sequence;
      // The first sequence of each cut is named Camera and the rest Model, but they all get the
      // same kinds of attributes and actions.
      sequence.attributes = {{"name", s == 0 ? "Camera" : "Model"},
                             {"target", "chr_" + std::to_string(s)},
                             {"id", std::to_string(s)},
                             {"file", "chr_" + std::to_string(s) + ".mdl"},
                             {"index", std::to_string(s)},
                             {"initPos", "0 0 0"}};
      Event3dXmlSection section;
      section.attributes = {{"name", "section"}, {"index", "0"}};
      for (std::int32_t a = 0; a < actions; ++a) {
        Event3dXmlAction action;
        // Windows start 10 frames apart and last 30, so neighbours overlap: action 3 covers 30 to
        // 60. From action 28 on, which ends at 310, they reach past the cut's 300 frames. These
        // times are written as plain integers, without the two decimals used elsewhere.
        action.attributes = {{"name", tags[tag++ % tags.size()]},
                             {"enable", "true"},
                             {"timeStart", std::to_string(a * 10)},
                             {"timeEnd", std::to_string(a * 10 + 30)}};
        // Actions 0, 5, 10 and so on carry a value element; the others come out self-closed, so
        // both forms occur in one document.
        if (a % 5 == 0) action.content = "<value value=\"1,2,3\"/>";
        section.actions.push_back(std::move(action));
      }
      sequence.sections.push_back(std::move(section));
      cut.sequences.push_back(std::move(sequence));
    }
    document.cuts.push_back(std::move(cut));
  }
  return event3dDocument(document);
}

// Returns one list that covers the actor's movement, display, motion and effect tags, with
// ordinary values. The parent index is the sequence that the target and attach actions refer to.
std::vector<Event3dXmlAction> event3dActorActions(float start, std::int32_t parentIndex) {
  // Times in the list are relative to start: with a start of 20, the attach action given as 40 to
  // 50 runs from 60 to 70.
  auto action = [start](const std::string& tag, float from, float to, const std::string& content) {
    Event3dXmlAction a = event3dAction(tag, start + from, start + to);
    a.content = content;
    return a;
  };
  const std::string parent = std::to_string(parentIndex);
  std::vector<Event3dXmlAction> actions = {
      action("action.position", 0, 30, "<start position=\"0,0,0\"/><end position=\"30,0,15\"/>"),
      action("action.rotation", 0, 30, "<start value=\"0,0,0\"/><end value=\"0,90,0\"/><type value=\"0\"/>"),
      action("action.scale", 0, 20, "<start value=\"1,1,1\"/><end value=\"1.5,1.5,1.5\"/>"),
      action("action.target", 0, 30,
             "<start type=\"1\" targetActorSeqIdx=\"1\" seq_id=\"" + parent +
                 "\" node=\"Head\"/><end position=\"0,1,0\"/>"),
      action("action.attach", 40, 50,
             "<seq_id value=\"" + parent + "\"/><node value=\"Head\"/>"
             "<offset position=\"0,0.5,0\" rotation=\"0,180,0\" rotType=\"2\"/>"),
      action("action.visible", 30, 40, ""),
      action("action.modelConfig", 0, 20, "<type value=\"2\"/><targetName value=\"cape\"/>"),
      action("action.weaponConfig", 0, 20, "<weapon_config weapon=\"0\" visible=\"true\"/>"),
      action("action.cameraparam", 0, 30, "<start value=\"40\"/><end value=\"60\"/>"),
      action("action.reaction", 10, 20,
             "<type value=\"1\"/><forceVector high=\"1,2,0\" low=\"0,1,0\"/><floatAngle value=\"30\"/>"
             "<gravity value=\"9.8\"/><motionSpeed value=\"1.2\"/><spinModelFlag value=\"true\"/>"),
      action("action.motion", 0, 60,
             "<file value=\"chr_004_walk\"/><blend value=\"1\"/><loop value=\"true\"/><speed value=\"1\"/>"
             "<startFrame value=\"0\"/><endFrame value=\"-1\"/><interpTime value=\"6\"/>"
             "<enableReference value=\"True\"/><ignoreLerp value=\"false\"/>"),
      action("action.motion(additional)", 10, 50,
             "<file value=\"chr_004_breath\"/><blend value=\"0.8\"/><blendFadeIn value=\"10\"/>"
             "<blendFadeOut value=\"10\"/>"),
      action("action.facialMotion", 0, 60, "<file value=\"chr_004_smile\"/><faceType value=\"1\"/>"),
      action("action.effect", 5, 35,
             "<file value=\"ef_ev_ch004_aura.efp\"/><scale value=\"1\"/><startFrame value=\"0\"/>"
             "<oneShotFlag value=\"false\"/><clearParticleStop value=\"true\"/>"),
      action("action.effect", 5, 35,
             "<file value=\"ef_ev_ch004_aura.efp\"/><overrideEfpNodeName value=\"true\"/>"
             "<nodeName value=\"Head\"/><position value=\"0,0.2,0\"/><rotation value=\"0,45,0\"/>"),
  };
  // The fade-in is 10 frames but no longer than start itself: a start of 4 gives 4.00 and a start
  // of 25 gives 10.00. It is attached by index, so the position action has to stay first in the
  // list.
  actions[0].attributes.push_back({"timeIn", frameText(start > 10.0f ? 10.0f : start)});
  return actions;
}

// Collects actions whose elements are balanced but whose values are odd: numbers far out of range,
// empty or missing values, too few components, repeated elements, unknown types and indices. Their
// windows may be empty, such as 10 to 10, or reversed, such as 20 to 5.
std::vector<Event3dXmlAction> event3dHostileActorActions() {
  // Sixty nines make a number near 1e60. That overflows a 64-bit integer and a float, whose limit
  // is about 3.4e38, but still fits a double, so a parser that narrows later meets the problem at
  // a different step.
  const std::string huge(60, '9');
  auto action = [](const std::string& tag, float from, float to, const std::string& content) {
    Event3dXmlAction a = event3dAction(tag, from, to);
    a.content = content;
    return a;
  };
  std::vector<Event3dXmlAction> actions = {
      action("action.position", 10, 10,
             "<start position=\"" + huge + "," + huge + "\"/><end position=\"-" + huge + ",-1,\"/>"
             "<start type=\"7\" targetActorSeqIdx=\"\" seq_id=\"9\"/>"),
      action("action.rotation", 20, 5, "<start value=\"" + huge + "\"/><type value=\"-3\"/><end><end/></end>"),
      action("action.scale", 0, 0, "<start value=\"\"/><end value=\"-1,-1,-1\"/>"),
      action("action.attach", 0, 30,
             "<seq_id value=\"-2\"/><seq_id value=\"1\"/><offset position=\"" + huge +
                 "\" rotation=\"" + huge + ",0,0\" rotType=\"5\"/><offset rotType=\"9\"/>"),
      action("action.target", 5, 4, "<end type=\"2\" targetActorSeqIdx=\"y\" seq_id=\"0\" node=\"" +
                                         std::string(40, 'n') + "\"/>"),
      action("action.cameraparam", 0, 0,
             "<jolt power=\"" + huge + "\" speedX=\"-1\" fadein=\"\" fadeout=\"" + huge + "\"/><start value=\"" +
                 huge + "\"/>"),
      action("action.reaction", 0, 2,
             "<type value=\"4\"/><floatAngle value=\"" + huge + "\"/><forceVector value=\"" + huge +
                 "\"/><gravity value=\"-" + huge + "\"/><offset rotType=\"3\" rotation=\"90,90,90\"/>"),
      action("action.motion(additional)", 0, 0,
             "<file value=\"x\"/><blend value=\"" + huge + "\"/><blendFadeIn value=\"0\"/>"
             "<blendFadeOut value=\"" + huge + "\"/><enableBlendWave value=\"True\"/><startFrame value=\"-" +
                 huge + "\"/>"),
      action("action.facialMotion(additional)", 3, 1, "<file value=\"noext\"/><speed value=\"-2\"/>"),
      action("action.motion", 0, 10, "<file value=\"\"/><blend/><posOffset type=\"1\" seq_id=\"3\"/>"),
      action("action.effect", 0, 0,
             "<file value=\"ef\"/><is2dEffect value=\"true\"/><scale value=\"" + huge +
                 "\"/><startFrame value=\"" + huge + "\"/><position value=\"" + huge + "\"/>"),
      action("action.visible", 2, 2, "<on value=\"True\"/><on value=\"true\"><on/></on>"),
      action("action.modelConfig", 0, 1, "<type value=\"" + huge + "\"/><targetName/>"),
      action("action.weaponConfig", 0, 1, "<weapon_config weapon=\"-" + huge + "\"/>"),
  };
  // These three lines rely on the list's order: 1 is the rotation, 2 the scale and 3 the attach
  // action. A new entry near the top would move the odd fade times to other actions.
  actions[1].attributes.push_back({"timeIn", huge});
  actions[2].attributes.push_back({"timeIn", "-4"});
  actions[3].attributes.push_back({"timeOut", "0.5"});
  return actions;
}

// Builds two cuts of 90 frames that share a camera, model, player, lights, global and pad
// sequence, then adds to each what only that cut shows. The content is fixed, so repeated calls
// return the same text. The notes on timing below count 30 frames to a second.
std::string event3dSampleDocument() {
  Event3dXmlDocument document;
  document.attributes = {{"version", "1"}, {"id", "401"}};
  for (int c = 0; c < 2; ++c) {
    Event3dXmlCut cut = event3dCut(c == 0 ? "cut_a" : "cut_b", 0.0f, 90.0f);
    Event3dXmlSequence camera;
    camera.attributes = {{"name", "Camera"}, {"index", "0"}};
    Event3dXmlSection cameraSection;
    cameraSection.attributes = {{"name", "camera"}};
    cameraSection.actions.push_back(event3dAction("action.fade", 0.0f, 10.0f));
    // The lens action ends at frame 30, which is where the second cut's camera jolt takes over the
    // same tag.
    Event3dXmlAction lens = event3dAction("action.cameraparam", 0.0f, 30.0f);
    lens.content = "<start value=\"45\"/><end value=\"60\"/>";
    cameraSection.actions.push_back(lens);
    if (c == 0) {
      // The first cut dresses the screen: a bloom and a radial blur, and
      // the look of its own scene-effect file.
      Event3dXmlAction bloom = event3dAction("action.postFxBloom", 0.0f, 30.0f);
      // The start value has two components and the end value one, so the sample also covers a
      // shorter end list.
      bloom.content = "<start value=\"2,0.5\"/><end value=\"3\"/>";
      Event3dXmlAction blur = event3dAction("action.postFxRadialBlur", 20.0f, 40.0f);
      blur.content = "<start value=\"0.8,0.5,0.5,5,15\"/>";
      Event3dXmlAction look = event3dAction("action.SAfile", 0.0f, 40.0f);
      look.content = "<param file=\"ev_ch004_01_look\" inLength=\"10\" outLength=\"10\"/>";
      // The inserted list holds copies; the three actions join the fade and the lens action in the
      // one camera section.
      cameraSection.actions.insert(cameraSection.actions.end(), {bloom, blur, look});
    }
    if (c == 1) {
      // The second cut turns the camera's aim up the road while the depth
      // of field and a warm colour filter fade out over its first two
      // seconds.
      Event3dXmlAction aim = event3dAction("action.target", 0.0f, 90.0f);
      aim.content = "<start position=\"0,1,0\"/><end position=\"0,1.5,4\"/>";
      Event3dXmlAction dof = event3dAction("action.postFxDof", 0.0f, 60.0f);
      // Only the first component changes, from 1 to 0; the other four are equal at both ends.
      dof.content = "<start value=\"1,1,60,12,20\"/><end value=\"0,1,60,12,20\"/>";
      Event3dXmlAction filter = event3dAction("action.postFxColorFilter", 0.0f, 60.0f);
      filter.content = "<start value=\"1,0.85,0.7\"/><end value=\"1,1,1\"/>";
      cameraSection.actions.insert(cameraSection.actions.end(), {aim, dof, filter});
    }
    // Stores a copy of the section. Later additions for the second cut must go through
    // camera.sections[0], because a change to cameraSection after this line would not be written.
    camera.sections.push_back(cameraSection);
    Event3dXmlSequence model;
    model.attributes = {{"name", "Model"}, {"target", "chr_004"}, {"file", "chr_004.mdl"}, {"id", "0"}, {"index", "1"}};
    Event3dXmlSection modelSection;
    modelSection.attributes = {{"name", "body"}};
    // The model walks 9 units along z while it turns a quarter, grows for
    // a while, shows an aura and hides between frames 60 and 70.
    const auto action = [](const char* tag, float start, float end, const char* content) {
      // Copies the content into the action, so the pointer passed in has to live only until the
      // call returns.
      Event3dXmlAction a = event3dAction(tag, start, end);
      a.content = content;
      return a;
    };
    modelSection.actions = {
        action("action.position", 0.0f, 90.0f, "<start position=\"0,0,0\"/><end position=\"0,0,9\"/>"),
        action("action.rotation", 0.0f, 30.0f, "<start value=\"0,0,0\"/><end value=\"0,90,0\"/>"),
        action("action.scale", 10.0f, 20.0f, "<start value=\"1,1,1\"/><end value=\"2,2,2\"/>"),
        action("action.motion", 0.0f, 90.0f, "<file value=\"chr_004_walk\"/><blend value=\"1\"/>"),
        action("action.effect", 0.0f, 90.0f, "<file value=\"ef_ev_ch004_aura.efp\"/>"),
        action("action.visible", 60.0f, 70.0f, ""),
        action("action.modelMaterialGlowColor", 0.0f, 30.0f, "<start value=\"0.6,1,0.8,0.4\"/><end value=\"0,1,0.8,0.4\"/>"),
    };
    if (c == 0) {
      // Only the first cut tints the base colour, while the glow colour above runs in both.
      modelSection.actions.push_back(action("action.modelMaterialBaseColor", 0.0f, 30.0f,
                                            "<start value=\"1,0.5,0.5\"/><end value=\"1,1,1\"/>"));
    }
    // Also a copy, as with the camera: the second cut adds its stride and footfall through
    // model.sections[0].
    model.sections.push_back(modelSection);
    // The scene's main actor, placed at the scene's position.
    Event3dXmlSequence player;
    player.attributes = {{"name", "Player"}, {"id", "0"}, {"index", "2"}};
    // In the second cut the actor's weapon is put away for two seconds, its
    // mouth and eyelids and its second facial flag rest, its face is the
    // second type and a rim light fades from it.
    Event3dXmlSection playerSection{{{"name", "player"}}, {}};
    // In the first cut the section keeps no actions and is written as a self-closed element, so
    // the player sequence is there in both cuts.
    if (c == 1) {
      playerSection.actions = {
          action("action.weaponConfig", 0.0f, 60.0f, "<weapon_config weapon=\"0\" visible=\"false\"/>"),
          action("action.modelConfig", 0.0f, 90.0f, "<type value=\"4\"/>"),
          action("action.modelConfig", 30.0f, 60.0f, "<type value=\"5\"/>"),
          action("action.facialMotion", 0.0f, 60.0f, "<faceType value=\"1\"/>"),
          action("action.modelRimLight", 0.0f, 60.0f, "<start value=\"1,1,0.9,0.6\"/><end value=\"0,1,0.9,0.6\"/>"),
          // The actor flinches at the cut's end.
          action("action.reaction", 80.0f, 90.0f, "<type value=\"0\"/>"),
          // The actor swells a little for a third of a second.
          action("action.scale", 40.0f, 50.0f, "<start value=\"1,1,1\"/><end value=\"1.1,1.1,1.1\"/>"),
      };
    }
    player.sections.push_back(playerSection);
    // The scene's own light set and IBL pair, with the stage light synced
    // for the whole cut.
    Event3dXmlSequence lights;
    // One sequence names three files, the light set and the two IBL textures, under file, file2
    // and file3.
    lights.attributes = {{"name", "SH_IBL"},
                         {"file", "ev_ch004.shlt"},
                         {"file2", "ibl_ev_ch004_spe.dds"},
                         {"file3", "ibl_ev_ch004_irr.dds"},
                         {"index", "3"}};
    // The inner braces fill a section in member order: first its attributes, then its actions.
    lights.sections.push_back({{{"name", "light"}}, {action("action.lightSyncMode", 0.0f, 90.0f, "<param value=\"0\"/>")}});
    // The scene's bridge map shows for the cut, and the cut slows to half
    // speed from frame 75 to 85.
    Event3dXmlSequence global;
    // This sequence gets two sections, one for the map and play speed and one for the screen
    // effects added further down.
    global.attributes = {{"name", "PlaySpeed"}, {"index", "4"}};
    global.sections.push_back({{{"name", "global"}},
                               {action("action.showMap", 0.0f, 90.0f, "<filename value=\"ev_ch004_bridge\"/>"),
                                action("action.playSpeed", 75.0f, 85.0f, "<speed value=\"0.5\"/>")}});
    // The stage light warms and turns from the camera's view to straight
    // down over the cut, under a haze; the colours shift over the first
    // second, and the cut ends in a white flash and an inverted picture.
    global.sections.push_back(
        {{{"name", "screen"}},
         {action("action.light", 0.0f, 90.0f,
                 "<start value=\"1.2,1,0.9,0.7\"/><end value=\"1.5,1,0.8,0.6\"/>"
                 "<ex dirTypeStart=\"3\" dirTypeEnd=\"0\" dirEnd=\"0,-1,0\"/>"),
          action("action.haze", 0.0f, 90.0f, "<start value=\"0.05\"/><end value=\"0.1\"/>"),
          action("action.colorShift", 0.0f, 30.0f, "<start value=\"0.004\"/><end value=\"0\"/>"),
          action("action.flash", 80.0f, 86.0f, "<start value=\"0,1,0,1,1,1\"/>"),
          action("action.negaposi", 86.0f, 90.0f, "<start value=\"1\"/><end value=\"0\"/>")}});
    // The pad's strong motor fades out over the first second.
    Event3dXmlSequence pad;
    pad.attributes = {{"name", "Controller"}, {"index", "5"}};
    // The motor's power falls from 1 to 0 over frames 0 to 30, in both cuts.
    pad.sections.push_back(
        {{{"name", "pad"}},
         {action("action.vibration", 0.0f, 30.0f, "<start power=\"1\"/><end power=\"0\"/><id value=\"0\"/>")}});
    // These additions have to come before cut.sequences is filled below, since that assignment
    // copies the sequences.
    if (c == 1) {
      // A second, half-weighted stride over the model's walk.
      model.sections[0].actions.push_back(action("action.motion(additional)", 10.0f, 50.0f,
                                                 "<file value=\"chr_004_stride\"/><blend value=\"0.5\"/>"));
      // The road under the model's steps: a footfall at its feet while it
      // walks, fading with the cut.
      model.sections[0].actions.push_back(
          action("action.SE", 0.0f, 90.0f,
                 "<file value=\"SYS_SELECT\"/><play_system_type value=\"1\"/><play_pos_type value=\"1\"/>"
                 "<position type=\"1\" targetActorSeqIdx=\"1\" seq_id=\"1\"/><fade_out value=\"10\"/>"));
      // The camera jolts for a second while the model walks away, lands by
      // the scene's landing animation and at the last frames aims at the
      // road's end.
      camera.sections[0].actions.push_back(
          action("action.cameraparam", 30.0f, 60.0f,
                 "<jolt power=\"0.2\" speedX=\"8\" speedY=\"6\" fadein=\"5\" fadeout=\"10\"/>"));
      // The camera's extra actions follow one another without a gap: the jolt runs from 30 to 60,
      // the landing motion from 60 to 86 and the attachment from 86 to 90, the end of the cut.
      camera.sections[0].actions.push_back(
          action("action.motion", 60.0f, 86.0f, "<file value=\"xc_common_land_00\"/><blend value=\"1\"/>"));
      camera.sections[0].actions.push_back(
          action("action.attach", 86.0f, 90.0f,
                 "<seq_id value=\"-1\"/><offset position=\"0,1.5,4\" rotation=\"0,0,0\" rotType=\"0\"/>"));
    }
    // Copies the six shared sequences in the order of their index attributes, 0 to 5. Sequences
    // for one cut only are appended afterwards with higher indices.
    cut.sequences = {camera, model, player, lights, global, pad};
    if (c == 1) {
      // The cut's sound source stands over the scene's place: two system
      // cues, the first fading in and out.
      Event3dXmlSequence sound;
      sound.attributes = {{"name", "Sound"}, {"index", "6"}};
      // The attachment spans the whole cut while the two cues share it, the first up to frame 60
      // and the second from there.
      sound.sections.push_back(
          {{{"name", "sound"}},
           {action("action.attach", 0.0f, 90.0f, "<seq_id value=\"-1\"/><offset position=\"0,1,0\" rotation=\"0,0,0\" rotType=\"0\"/>"),
            action("action.SE", 0.0f, 60.0f,
                   "<file value=\"SYS_PAGE\"/><play_system_type value=\"1\"/><fade_in value=\"5\"/>"
                   "<fade_out value=\"10\"/>"),
            action("action.SE", 60.0f, 90.0f, "<file value=\"SYS_SELECT\"/><play_system_type value=\"1\"/>")}});
      // The field's soldiers answer the actor's blow: they stagger, are
      // thrown from the actor's point, blown away, caught in a wave and
      // thrown behind a plane, in turn.
      Event3dXmlSequence enemies;
      // Index 7 is used only by the first cut's caption, so this cut goes from 6 to 8.
      enemies.attributes = {{"name", "Enemy"}, {"index", "8"}};
      // Shared by reaction types 1, 3 and 4, which need the force and the point it comes from;
      // types 0 and 2 are written with the type alone.
      const char* reaction = "<forceVector high=\"0,4,2\" low=\"0,2,1\"/><floatAngle value=\"30\"/>"
                             "<gravity value=\"9.8\"/><motionSpeed value=\"1\"/><seq_id value=\"-1\"/>"
                             "<offset position=\"0,0,2\" rotation=\"0,0,0\" rotType=\"0\"/>";
      // The five reactions run back to back from frame 0 to 80, one for each type from 0 to 4. The
      // joined strings are temporaries that last until this statement ends, and the helper has
      // copied their text by then.
      enemies.sections.push_back(
          {{{"name", "soldiers"}},
           {action("action.reaction", 0.0f, 10.0f, "<type value=\"0\"/>"),
            action("action.reaction", 10.0f, 20.0f, (std::string("<type value=\"1\"/>") + reaction).c_str()),
            action("action.reaction", 20.0f, 30.0f, "<type value=\"2\"/>"),
            action("action.reaction", 30.0f, 50.0f, (std::string("<type value=\"3\"/>") + reaction).c_str()),
            action("action.reaction", 50.0f, 80.0f, (std::string("<type value=\"4\"/>") + reaction).c_str())}});
      cut.sequences.push_back(sound);
      cut.sequences.push_back(enemies);
    }
    if (c == 0) {
      // The scene's music over the first cut, and the caption of the
      // character it introduces.
      Event3dXmlSequence sound;
      sound.attributes = {{"name", "Sound"}, {"index", "6"}};
      // The sound sequence gets a section for the music here and a second one for the voice, so
      // both can play at once.
      sound.sections.push_back({{{"name", "sound"}},
                                {action("action.BGM", 0.0f, 90.0f,
                                        "<file value=\"BGM_EVENT_STRATEGY\"/><fade_in value=\"15\"/>"
                                        "<fade_out value=\"15\"/>")}});
      // The character's voice line (its subtitle where subtitles show)
      // over the first two seconds, and its caption from frame 5.
      sound.sections.push_back({{{"name", "voice"}},
                                {action("action.Voice", 0.0f, 60.0f, "<file value=\"ch_001_greet\"/>")}});
      Event3dXmlSequence telop;
      telop.attributes = {{"name", "UI"}, {"target", "ENCOUNT"}, {"id", "4"}, {"index", "7"}};
      // The caption has no content: the sequence's target and id attributes name what is shown,
      // and the action only gives the window.
      telop.sections.push_back({{{"name", "caption"}}, {action("action.playAnimation", 5.0f, 90.0f, "")}});
      cut.sequences.push_back(sound);
      cut.sequences.push_back(telop);
    }
    // The first cut announces its caption's end (a result marker) just
    // before it waits at its wait marker (scenes name every marker
    // "Result").
    if (c == 0) {
      // Both markers carry the same name, so only the type and the time tell them apart: type 3 at
      // frame 40 comes before type 1 at frame 45. The times are typed out here with the two
      // decimals that frameText gives elsewhere.
      cut.markers.push_back({{"name", "Result"}, {"timeStart", "40.00"}, {"enable", "true"}, {"type", "3"}});
      cut.markers.push_back({{"name", "Result"}, {"timeStart", "45.00"}, {"enable", "true"}, {"type", "1"}});
    }
    // Comes last because it stores a copy; sequences or markers added to cut after this line would
    // be lost.
    document.cuts.push_back(cut);
  }
  return event3dDocument(document);
}

}  // namespace ovn::test
