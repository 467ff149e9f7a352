#include "tests/support/event3d_document_writer.h"

#include <cstdio>

namespace ovn::test {

namespace {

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

void closeTag(std::string& out, int depth, const char* name) {
  out.append(static_cast<std::size_t>(depth), '\t');
  out += "</";
  out += name;
  out += ">\r\n";
}

std::string frameText(float frame) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(frame));
  return text;
}

}  // namespace

std::string event3dDocument(const Event3dXmlDocument& document) {
  std::string out = "<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\r\n";
  openTag(out, 0, "event", document.attributes);
  out += ">\r\n";
  for (const Event3dXmlCut& cut : document.cuts) {
    openTag(out, 1, "cut", cut.attributes);
    if (cut.sequences.empty() && cut.markers.empty()) {
      out += "/>\r\n";
      continue;
    }
    out += ">\r\n";
    for (const Event3dXmlSequence& sequence : cut.sequences) {
      openTag(out, 2, "sequence", sequence.attributes);
      if (sequence.sections.empty()) {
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
          if (action.content.empty()) {
            out += "/>\r\n";
            continue;
          }
          out += ">\r\n";
          out.append(5, '\t');
          out += action.content;
          out += "\r\n";
          closeTag(out, 4, "action");
        }
        closeTag(out, 3, "section");
      }
      closeTag(out, 2, "sequence");
    }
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

Event3dXmlCut event3dCut(const std::string& name, float start, float end) {
  Event3dXmlCut cut;
  cut.attributes = {{"name", name}, {"enable", "true"}, {"timeStart", frameText(start)}, {"timeEnd", frameText(end)}};
  return cut;
}

Event3dXmlAction event3dAction(const std::string& tag, float start, float end) {
  Event3dXmlAction action;
  action.attributes = {{"name", tag}, {"enable", "true"}, {"timeStart", frameText(start)}, {"timeEnd", frameText(end)}};
  return action;
}

std::string event3dLargeDocument(std::int32_t cuts, std::int32_t sequences, std::int32_t actions) {
  const std::vector<std::string>& tags = event3dActionTags();
  Event3dXmlDocument document;
  document.attributes = {{"version", "3"}, {"id", "104"}, {"map", "ONLY_SKY"}};
  std::size_t tag = 0;
  for (std::int32_t c = 0; c < cuts; ++c) {
    Event3dXmlCut cut = event3dCut("cut_" + std::to_string(c), 0.0f, 300.0f);
    cut.attributes.push_back({"index", std::to_string(c)});
    for (std::int32_t s = 0; s < sequences; ++s) {
      Event3dXmlSequence sequence;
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
        action.attributes = {{"name", tags[tag++ % tags.size()]},
                             {"enable", "true"},
                             {"timeStart", std::to_string(a * 10)},
                             {"timeEnd", std::to_string(a * 10 + 30)}};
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
    camera.sections.push_back(cameraSection);
    Event3dXmlSequence model;
    model.attributes = {{"name", "Model"}, {"target", "chr_004"}, {"file", "chr_004.mdl"}, {"id", "0"}, {"index", "1"}};
    Event3dXmlSection modelSection;
    modelSection.attributes = {{"name", "body"}};
    modelSection.actions.push_back(event3dAction("action.position", 0.0f, 90.0f));
    modelSection.actions.push_back(event3dAction("action.motion", 0.0f, 90.0f));
    model.sections.push_back(modelSection);
    // The scene's main actor, placed at the scene's position.
    Event3dXmlSequence player;
    player.attributes = {{"name", "Player"}, {"id", "0"}, {"index", "2"}};
    player.sections.push_back({{{"name", "player"}}, {}});
    cut.sequences = {camera, model, player};
    if (c == 0) cut.markers.push_back({{"name", "Result"}, {"timeStart", "45.00"}, {"enable", "true"}, {"type", "1"}});
    document.cuts.push_back(cut);
  }
  return event3dDocument(document);
}

}  // namespace ovn::test
