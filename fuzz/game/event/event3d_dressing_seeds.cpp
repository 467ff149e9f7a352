// Seeds of the 3D cut-scene dressing fuzz target: a scene whose main actor
// plays the sound, fade and post-effect, interpolated and scene-effect
// file actions with every child they read beside a "Sound" sequence and
// two "UI" sequences (a wait marker between its two cuts), one of the same
// families with hostile values, a scene whose main actor, global, pad and
// light-data sequences play the light, screen colour, speed, map,
// animation and vibration actions and one of those with hostile values,
// the sample tree's scene, and cut copies of each.
#include "fuzz/seeds.h"
#include "tests/support/event3d_document_writer.h"
#include "tests/support/event3d_dressing_writer.h"

namespace {

ovn::fuzz::Seed dressingSeedBytes(const std::string& text) { return ovn::fuzz::Seed(text.begin(), text.end()); }

std::string dressingSeedScene(const std::vector<ovn::test::Event3dXmlAction>& actions, float cutEnd,
                              bool lighting = false) {
  ovn::test::Event3dXmlDocument document;
  document.attributes = {{"version", "1"}, {"id", "8"}};
  for (int c = 0; c < 2; ++c) {
    ovn::test::Event3dXmlCut cut = ovn::test::event3dCut(c == 0 ? "one" : "two", 0.0f, cutEnd);
    ovn::test::Event3dXmlSequence hero;
    hero.attributes = {{"name", "Player"}, {"index", "0"}};
    hero.sections.push_back({{{"name", "body"}}, actions});
    ovn::test::Event3dXmlSequence sound;
    sound.attributes = {{"name", "Sound"}, {"index", "1"}};
    sound.sections.push_back({{{"name", "sound"}}, actions});
    ovn::test::Event3dXmlSequence layout;
    layout.attributes = {{"name", "UI"}, {"file", "ui_ev_frame.d2b"}, {"index", "2"}};
    ovn::test::Event3dXmlSequence telop;
    telop.attributes = {{"name", "UI"}, {"target", "BOSS_APPEAR"}, {"id", "4"}, {"index", "3"}};
    cut.sequences = {hero, sound, layout, telop};
    if (lighting) {
      // The sequences of the screen-wide actors and the scene's lights.
      ovn::test::Event3dXmlSequence global;
      global.attributes = {{"name", "Global"}, {"index", "4"}};
      global.sections.push_back({{{"name", "screen"}}, actions});
      ovn::test::Event3dXmlSequence pad;
      pad.attributes = {{"name", "Controller"}, {"index", "5"}};
      pad.sections.push_back({{{"name", "pad"}}, actions});
      ovn::test::Event3dXmlSequence lights;
      lights.attributes = {{"name", "SH_IBL"}, {"file", "ev_light.shlt"}, {"file2", "ibl_spe.dds"},
                           {"file3", "ibl_irr.x"}, {"index", "6"}};
      cut.sequences = {hero, global, pad, lights};
    }
    if (c == 0) cut.markers.push_back({{"name", "Result"}, {"timeStart", "20"}, {"enable", "true"}, {"type", "1"}});
    document.cuts.push_back(cut);
  }
  return ovn::test::event3dDocument(document);
}

}  // namespace

OVN_FUZZ_SEEDS(event3d_dressing) {
  std::vector<ovn::fuzz::Seed> seeds = {
      dressingSeedBytes(dressingSeedScene(ovn::test::event3dDressingActions(0.0f, "ev_look.xml"), 70.0f)),
      dressingSeedBytes(dressingSeedScene(ovn::test::event3dHostileDressingActions(), 40.0f)),
      dressingSeedBytes(dressingSeedScene(ovn::test::event3dLightingActions(0.0f), 70.0f, true)),
      dressingSeedBytes(dressingSeedScene(ovn::test::event3dHostileLightingActions(), 40.0f, true)),
      dressingSeedBytes(ovn::test::event3dSampleDocument())};
  for (std::size_t i = 0; i < 5; ++i) {
    ovn::fuzz::Seed cut = seeds[i];
    cut.resize(cut.size() * 2 / 3);
    seeds.push_back(cut);
  }
  return seeds;
}
