// Seeds of the 3D cut-scene actions fuzz target: a scene whose main actor
// and camera play the placement, setting, motion and effect actions with
// every child they read (a wait marker between its two cuts), one of the
// same families with hostile values, the sample tree's scene, and cut
// copies of each.
#include "fuzz/seeds.h"
#include "tests/support/event3d_document_writer.h"

namespace {

ovn::fuzz::Seed actionSeedBytes(const std::string& text) { return ovn::fuzz::Seed(text.begin(), text.end()); }

// Actions on a "Player" sequence beside a parent of index 1, a camera and
// the enemies.
std::string actionSeedScene(const std::vector<ovn::test::Event3dXmlAction>& actions, float cutEnd) {
  ovn::test::Event3dXmlDocument document;
  document.attributes = {{"version", "1"}, {"id", "7"}};
  for (int c = 0; c < 2; ++c) {
    ovn::test::Event3dXmlCut cut = ovn::test::event3dCut(c == 0 ? "one" : "two", 0.0f, cutEnd);
    ovn::test::Event3dXmlSequence parent;
    parent.attributes = {{"name", "Player"}, {"target", "parent"}, {"index", "1"}};
    ovn::test::Event3dXmlSequence hero;
    hero.attributes = {{"name", "Player"}, {"index", "0"}};
    hero.sections.push_back({{{"name", "body"}}, actions});
    ovn::test::Event3dXmlSequence camera;
    camera.attributes = {{"name", "Camera"}, {"index", "2"}};
    camera.sections.push_back({{{"name", "view"}}, actions});
    ovn::test::Event3dXmlSequence enemies;
    enemies.attributes = {{"name", "Enemy"}, {"index", "3"}};
    enemies.sections.push_back({{{"name", "hit"}}, actions});
    cut.sequences = {parent, hero, camera, enemies};
    if (c == 0) cut.markers.push_back({{"name", "Result"}, {"timeStart", "20"}, {"enable", "true"}, {"type", "1"}});
    document.cuts.push_back(cut);
  }
  return ovn::test::event3dDocument(document);
}

}  // namespace

OVN_FUZZ_SEEDS(event3d_actions) {
  std::vector<ovn::fuzz::Seed> seeds = {actionSeedBytes(actionSeedScene(ovn::test::event3dActorActions(10.0f, 1), 70.0f)),
                                        actionSeedBytes(actionSeedScene(ovn::test::event3dHostileActorActions(), 40.0f)),
                                        actionSeedBytes(ovn::test::event3dSampleDocument())};
  for (std::size_t i = 0; i < 3; ++i) {
    ovn::fuzz::Seed cut = seeds[i];
    cut.resize(cut.size() * 2 / 3);
    seeds.push_back(cut);
  }
  return seeds;
}
