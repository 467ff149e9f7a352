/*
 * Builds a small robot boss as data: joint names, a scene stream with one primitive per arm
 * switch, the model pack over both, and two JSON texts of shapes. The scene takes its primitive
 * names from the switch list and the model its skeleton from the joint list, so a name edited
 * there reaches the model by itself. The shape texts spell their joint names out again and have to
 * be changed by hand along with the list.
 */
#include "tests/support/boss_robo_fixture.h"

#include "engine/core/name_id.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/skeleton_file_writer.h"

namespace ovn::test {

const std::vector<std::string>& bossRoboJoints() {
  static const std::vector<std::string> names{
      "Reference", "Hips",     "Spine",     "HeadCore",          "BeltCore",     "LeftForearm",
      "LeftHand",  "LeftForearm_break",     "RightForearm",      "RightHand",    "RightForearm_break"};
  return names;
}

const std::vector<std::string>& bossRoboSwitches() {
  // Side is the outer loop, so index 0 is SET_L_arm_up, 4 is SET_L_forearm_break and 5 is
  // SET_R_arm_up.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const char* side : {"SET_L_", "SET_R_"}) {
      for (const char* part : {"arm_up", "arm", "hand", "forearm_down", "forearm_break"}) {
        out.push_back(std::string(side) + part);
      }
    }
    return out;
  }();
  return names;
}

std::vector<std::uint8_t> bossRoboScene() {
  SceneStreamWriter w;
  const auto s = [&w](const std::string& text) { return w.str(text); };
  w.names(s("robo"), kNoString);
  w.passState({0, 1, 0, 1, s("Normal"), 0, 1, 1});
  w.effect(s("lit"), s("lit.fx"), kNoString, {kNoString, kNoString, 0, s("vs"), s("ps"), kNoString});
  w.material(s("skin"), kNoString, 0, kNoString, kNoString, kNoString, 0);
  std::vector<std::vector<std::uint32_t>> primitives{{s("body"), kNoString, 0, s("tri"), 0, 0}};
  for (const std::string& name : bossRoboSwitches()) {
    primitives.push_back({s(name + "_before"), kNoString, 0, s("tri"), 0, 0});
  }
  w.variation(s("main"), primitives);
  return w.bytes();
}

std::vector<std::uint8_t> bossRoboModel() { return chainModelPack(bossRoboScene(), bossRoboJoints(), 0.5f); }

std::string bossRoboDamageShapes() {
  // The position in this array becomes the mark: Spine gets 0 and BeltCore 6, so reordering the
  // names moves the marks.
  static const char* const kNodes[] = {"Spine", "HeadCore", "RightForearm", "RightHand",
                                       "LeftForearm", "LeftHand", "BeltCore"};
  std::string out = "[";
  for (int mark = 0; mark < 7; ++mark) {
    if (mark) out += ", ";
    out += std::string("{\"node_name\": \"") + kNodes[mark] +
           "\", \"radius\": 0.5, \"height\": 1.0, \"damage_lv\": 0, \"mark\": " + std::to_string(mark) + "}";
  }
  return out + "]";
}

std::string bossRoboMoveShapes() {
  std::string out = R"([{"node_name": "Hips", "radius": 2.0, "height": 4.0, "tag": 0})";
  const char* const tagged[] = {"Spine", "HeadCore", "BeltCore"};
  // Tags start at 1 and the array at 0, hence Spine 1, HeadCore 2, BeltCore 3. The body is already
  // in the text, so these shapes can each begin with a comma.
  for (int tag = 1; tag <= 3; ++tag) {
    out += std::string(R"(, {"node_name": ")") + tagged[tag - 1] + R"(", "radius": 1.0, "height": 1.0, "tag": )" +
           std::to_string(tag) + "}";
  }
  for (const char* node : {"LeftForearm", "LeftHand", "LeftForearm_break", "RightForearm", "RightHand",
                           "RightForearm_break"}) {
    out += std::string(R"(, {"node_name": ")") + node + R"(", "radius": 0.5, "height": 1.0, "tag": 0})";
  }
  return out + "]";
}

}  // namespace ovn::test
