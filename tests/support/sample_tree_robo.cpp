// The robot boss's body: a walking machine three times a hero's height, on
// the joints its parts, cores, arms and weapons stand on
// (sample::kBossRoboJoints, with a spine and legs), its arms in the
// primitives of the visibility switches its breaks turn off, and the
// motions its states play (sample::kBossRoboMotions).

#include "tests/support/coloured_mesh_writer.h"
#include "tests/support/sample_tree_parts.h"

namespace ovn::test::detail {
namespace {

using Turns = std::vector<std::pair<std::string, std::array<float, 3>>>;

FigurePose at(float time, Turns turns, std::array<float, 3> lift = {0.0f, 0.0f, 0.0f}) {
  return FigurePose{time, std::move(turns), lift};
}

// Standing: the arms a little out, the cannon arm bent forward.
Turns stance(float breath = 0.0f) {
  return {{"Spine", {breath, 0.0f, 0.0f}},        {"LeftArm", {-10.0f, 0.0f, 6.0f}},
          {"RightArm", {-25.0f, 0.0f, -6.0f}},    {"LeftForearm", {-20.0f, 0.0f, 0.0f}},
          {"LeftForearm_break", {-20.0f, 0.0f, 0.0f}}, {"RightForearm", {-30.0f, 0.0f, 0.0f}},
          {"RightForearm_break", {-30.0f, 0.0f, 0.0f}}, {"LeftLeg", {0.0f, 0.0f, 0.0f}},
          {"RightLeg", {0.0f, 0.0f, 0.0f}},       {"LeftShin", {0.0f, 0.0f, 0.0f}},
          {"RightShin", {0.0f, 0.0f, 0.0f}},      {"Hips", {0.0f, 0.0f, 0.0f}}};
}

Turns with(Turns base, const Turns& changes) {
  for (const auto& [name, degrees] : changes) {
    bool found = false;
    for (auto& [have, value] : base) {
      if (have == name) {
        value = degrees;
        found = true;
      }
    }
    if (!found) base.push_back({name, degrees});
  }
  return base;
}

// A heavy stride: the legs swing by legs degrees, the body rocks by roll.
Turns stride(float legs, float roll) {
  return with(stance(), {{"LeftLeg", {-legs, 0.0f, 0.0f}},
                         {"RightLeg", {legs, 0.0f, 0.0f}},
                         {"LeftShin", {legs > 0.0f ? 0.0f : 25.0f, 0.0f, 0.0f}},
                         {"RightShin", {legs < 0.0f ? 0.0f : 25.0f, 0.0f, 0.0f}},
                         {"Spine", {4.0f, 0.0f, roll}}});
}

// Crouched, the knees bent: before a jump and on its landing.
Turns crouch() {
  return with(stance(), {{"LeftLeg", {-45.0f, 0.0f, 0.0f}},
                         {"RightLeg", {-45.0f, 0.0f, 0.0f}},
                         {"LeftShin", {70.0f, 0.0f, 0.0f}},
                         {"RightShin", {70.0f, 0.0f, 0.0f}},
                         {"Spine", {20.0f, 0.0f, 0.0f}}});
}
constexpr std::array<float, 3> kCrouchLift{0.0f, -0.6f, 0.0f};

// Fallen forward on its knees, the arms down on the ground.
Turns kneeling() {
  return with(stance(), {{"LeftLeg", {-80.0f, 0.0f, 0.0f}},
                         {"RightLeg", {-80.0f, 0.0f, 0.0f}},
                         {"LeftShin", {95.0f, 0.0f, 0.0f}},
                         {"RightShin", {95.0f, 0.0f, 0.0f}},
                         {"Spine", {35.0f, 0.0f, 0.0f}},
                         {"LeftArm", {-40.0f, 0.0f, 20.0f}},
                         {"RightArm", {-40.0f, 0.0f, -20.0f}}});
}
constexpr std::array<float, 3> kKneelLift{0.0f, -1.3f, 0.3f};

struct Plan {
  float duration;
  std::vector<FigurePose> poses;
};

Plan plan(const std::string& name) {
  if (name == "IDLE") return {2.0f, {at(0.0f, stance()), at(1.0f, stance(2.0f), {0.0f, -0.04f, 0.0f}), at(2.0f, stance())}};
  if (name == "WALK") {
    return {1.2f, {at(0.0f, stride(22.0f, 3.0f)), at(0.3f, stride(0.0f, 0.0f), {0.0f, 0.08f, 0.0f}),
                   at(0.6f, stride(-22.0f, -3.0f)), at(0.9f, stride(0.0f, 0.0f), {0.0f, 0.08f, 0.0f}),
                   at(1.2f, stride(22.0f, 3.0f))}};
  }
  if (name == "JUMP") {
    // Down into the crouch, up with the legs drawn, down into it again.
    const Turns drawn = with(crouch(), {{"Spine", {0.0f, 0.0f, 0.0f}},
                                        {"LeftArm", {-60.0f, 0.0f, 30.0f}},
                                        {"RightArm", {-60.0f, 0.0f, -30.0f}}});
    return {1.0f, {at(0.0f, stance()), at(0.25f, crouch(), kCrouchLift), at(0.5f, drawn, {0.0f, 0.3f, 0.0f}),
                   at(0.8f, crouch(), kCrouchLift), at(1.0f, stance())}};
  }
  if (name == "ATTACK_A1") {
    // The hammer blow: the right arm up over the head by frame 15, down on
    // the ground ahead by frame 24, held there, then back.
    const Turns raised = with(stance(), {{"RightArm", {-165.0f, 0.0f, -10.0f}},
                                         {"RightForearm", {-20.0f, 0.0f, 0.0f}},
                                         {"RightForearm_break", {-20.0f, 0.0f, 0.0f}},
                                         {"Spine", {-10.0f, 15.0f, 0.0f}}});
    const Turns struck = with(stance(), {{"RightArm", {-70.0f, 0.0f, -5.0f}},
                                         {"RightForearm", {-10.0f, 0.0f, 0.0f}},
                                         {"RightForearm_break", {-10.0f, 0.0f, 0.0f}},
                                         {"Spine", {30.0f, -10.0f, 0.0f}},
                                         {"LeftLeg", {-20.0f, 0.0f, 0.0f}},
                                         {"LeftShin", {25.0f, 0.0f, 0.0f}}});
    return {1.6f, {at(0.0f, stance()), at(0.5f, raised), at(0.8f, struck, {0.0f, -0.3f, 0.2f}),
                   at(1.1f, struck, {0.0f, -0.3f, 0.2f}), at(1.6f, stance())}};
  }
  if (name == "ATTACK_A2") {
    // The sweep: both arms swung from the right across the front.
    const Turns wound = with(stance(), {{"Spine", {5.0f, -40.0f, 0.0f}},
                                        {"LeftArm", {-80.0f, 0.0f, 40.0f}},
                                        {"RightArm", {-60.0f, 0.0f, -50.0f}}});
    const Turns swept = with(stance(), {{"Spine", {10.0f, 45.0f, 0.0f}},
                                        {"LeftArm", {-85.0f, 0.0f, -10.0f}},
                                        {"RightArm", {-80.0f, 0.0f, 20.0f}}});
    return {1.4f, {at(0.0f, stance()), at(0.4f, wound), at(0.8f, swept), at(1.4f, stance())}};
  }
  if (name == "ATTACK_B1") {
    // The cannon raised: the right arm held out ahead at its shoulder's
    // height while its strikes fire, the left braced, then back.
    const Turns aimed = with(stance(), {{"RightArm", {-88.0f, 0.0f, 0.0f}},
                                        {"RightForearm", {-2.0f, 0.0f, 0.0f}},
                                        {"RightForearm_break", {-2.0f, 0.0f, 0.0f}},
                                        {"LeftArm", {-30.0f, 0.0f, 20.0f}},
                                        {"Spine", {-4.0f, 8.0f, 0.0f}}});
    return {3.0f, {at(0.0f, stance()), at(0.4f, aimed), at(2.6f, aimed), at(3.0f, stance())}};
  }
  if (name == "DAMAGE") {
    const Turns hit = with(stance(), {{"Spine", {-15.0f, 5.0f, 0.0f}},
                                      {"LeftArm", {10.0f, 0.0f, 25.0f}},
                                      {"RightArm", {5.0f, 0.0f, -25.0f}}});
    return {0.6f, {at(0.0f, stance()), at(0.15f, hit, {0.0f, 0.0f, -0.2f}), at(0.6f, stance())}};
  }
  if (name == "DOWN") return {1.0f, {at(0.0f, stance()), at(0.5f, kneeling(), kKneelLift), at(1.0f, kneeling(), kKneelLift)}};
  if (name == "GETUP") return {1.0f, {at(0.0f, kneeling(), kKneelLift), at(0.6f, crouch(), kCrouchLift), at(1.0f, stance())}};
  // DEATH: down on its knees, then over on its side.
  const Turns fallen = with(kneeling(), {{"Hips", {0.0f, 0.0f, 70.0f}}, {"Spine", {50.0f, 0.0f, 10.0f}}});
  return {2.0f, {at(0.0f, stance()), at(0.6f, kneeling(), kKneelLift), at(1.4f, fallen, {0.0f, -1.8f, 0.3f}),
                 at(2.0f, fallen, {0.0f, -1.8f, 0.3f})}};
}

}  // namespace

Figure roboFigure() {
  Figure f;
  // Facing +z; its right arm on -x, as the heroes'.
  f.joint("Reference", "", {0.0f, 0.0f, 0.0f});
  f.joint("Hips", "Reference", {0.0f, sample::kBossRoboHipsHeight, 0.0f});
  f.joint("Spine", "Hips", {0.0f, 0.4f, 0.0f});
  f.joint("HeadCore", "Spine", {0.0f, 2.0f, 0.1f});
  f.joint("BeltCore", "Hips", {0.0f, 0.1f, 0.75f});
  for (const char* side : {"Left", "Right"}) {
    const std::string s = side;
    const float x = s == "Left" ? 1.55f : -1.55f;
    f.joint(s + "Arm", "Spine", {x, 1.5f, 0.0f});
    f.joint(s + "Forearm", s + "Arm", {0.0f, -1.3f, 0.0f});
    f.joint(s + "Hand", s + "Forearm", {0.0f, -1.2f, 0.0f});
    f.joint(s + "Forearm_break", s + "Arm", {0.0f, -1.3f, 0.0f});
  }
  for (int barrel = 1; barrel <= 3; ++barrel) {
    f.joint("RightWeapon" + std::to_string(barrel), "RightHand", {0.3f * static_cast<float>(barrel - 2), -0.5f, 0.0f});
  }
  for (const char* side : {"Left", "Right"}) {
    const std::string s = side;
    f.joint(s + "Leg", "Hips", {s == "Left" ? 0.7f : -0.7f, -0.2f, 0.0f});
    f.joint(s + "Shin", s + "Leg", {0.0f, -1.1f, 0.0f});
  }

  const std::uint32_t steel = rgba(112, 122, 138), dark = rgba(58, 64, 78), trim = rgba(214, 172, 44);
  const std::uint32_t core = rgba(255, 96, 40), visor = rgba(90, 220, 255);
  f.box("Hips", {0.0f, 0.0f, 0.0f}, {0.9f, 0.35f, 0.6f}, dark);
  f.box("Spine", {0.0f, 0.95f, 0.0f}, {1.2f, 0.9f, 0.8f}, steel);
  f.box("Spine", {0.0f, 1.6f, 0.0f}, {1.3f, 0.2f, 0.85f}, trim);  // the collar
  f.box("BeltCore", {0.0f, 0.0f, 0.0f}, {0.35f, 0.3f, 0.12f}, core);
  f.box("HeadCore", {0.0f, 0.3f, 0.0f}, {0.5f, 0.35f, 0.45f}, steel);
  f.box("HeadCore", {0.0f, 0.35f, 0.42f}, {0.38f, 0.1f, 0.06f}, visor);
  f.box("HeadCore", {0.0f, 0.05f, 0.45f}, {0.2f, 0.12f, 0.05f}, core);
  for (const char* side : {"Left", "Right"}) {
    const std::string s = side;
    f.box(s + "Leg", {0.0f, -0.55f, 0.0f}, {0.35f, 0.55f, 0.4f}, steel);
    f.box(s + "Shin", {0.0f, -0.5f, 0.0f}, {0.32f, 0.5f, 0.36f}, dark);
    f.box(s + "Shin", {0.0f, -1.05f, 0.2f}, {0.42f, 0.08f, 0.6f}, trim);  // foot
    // The arms: shoulder armour, upper arm and hand show while the arm is
    // whole; the forearm stays, hanging, once it breaks.
    const std::string set = s == "Left" ? "SET_L_" : "SET_R_";
    f.box(set + "arm_up_before", s + "Arm", {0.0f, 0.1f, 0.0f}, {0.6f, 0.4f, 0.6f}, trim);
    f.box(set + "arm_before", s + "Arm", {0.0f, -0.65f, 0.0f}, {0.3f, 0.6f, 0.3f}, steel);
    f.box(set + "forearm_down_before", s + "Forearm_break", {0.0f, -0.6f, 0.0f}, {0.38f, 0.6f, 0.38f}, dark);
    f.box(set + "hand_before", s + "Hand", {0.0f, -0.3f, 0.0f}, {0.45f, 0.35f, 0.45f}, steel);
  }
  // The right hand's three cannon barrels.
  for (int barrel = 1; barrel <= 3; ++barrel) {
    f.box("SET_R_hand_before", "RightWeapon" + std::to_string(barrel), {0.0f, -0.3f, 0.0f}, {0.09f, 0.35f, 0.09f},
          core);
  }
  return f;
}

std::vector<std::uint8_t> roboMotion(const Figure& figure, const std::string& motion) {
  const Plan p = plan(motion);
  return figureMotion(figure, p.duration, p.poses, {MotionRotationFormat::Raw, false});
}

}  // namespace ovn::test::detail
