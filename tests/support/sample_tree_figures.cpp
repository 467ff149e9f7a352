// The sample tree's characters' bodies: one skinned figure of a head,
// a body, two arms and two legs (sample::kFigureJoints) carrying a weapon in
// its right hand, in each character's colours, and the motions they play
// (sample::kFigureMotions): standing, walking, running, jumping, the three
// attacks and the one in the air, guarding, a hit, going down, getting up
// and a defeat.

#include <cstring>

#include "tests/support/chr_writer.h"
#include "tests/support/coloured_mesh_writer.h"
#include "tests/support/sample_tree_parts.h"

namespace ovn::test::detail {
namespace {

using Turns = std::vector<std::pair<std::string, std::array<float, 3>>>;

// Takes the turns by value and moves them into the pose, so a named set such as tucked is copied
// at the call and can serve several poses. Without a lift the body keeps its place.
FigurePose pose(float time, Turns turns, std::array<float, 3> lift = {0.0f, 0.0f, 0.0f}) {
  return FigurePose{time, std::move(turns), lift};
}

// The stance the others start from: arms a little forward and out, the
// weapon held ahead.
Turns stance(float breath = 0.0f) {
  // Only the spine depends on breath; the other nine joints are fixed. Joints at zero are listed
  // too, so with() finds them and replaces them in place instead of appending them.
  return {{"Spine", {breath, 0.0f, 0.0f}},
          {"RightArm", {-20.0f, 0.0f, -8.0f}},
          {"LeftArm", {-8.0f, 0.0f, 8.0f}},
          {"RightHand", {0.0f, 0.0f, 0.0f}},
          {"RightLeg", {0.0f, 0.0f, 0.0f}},
          {"LeftLeg", {0.0f, 0.0f, 0.0f}},
          {"RightShin", {0.0f, 0.0f, 0.0f}},
          {"LeftShin", {0.0f, 0.0f, 0.0f}},
          {"Head", {0.0f, 0.0f, 0.0f}},
          {"Hips", {0.0f, 0.0f, 0.0f}}};
}

// A stride: legs swing by legs degrees (the right forward for positive),
// the back knee bends by knee, the arms swing against the legs by arms,
// the body leans forward by lean.
Turns stride(float legs, float knee, float arms, float lean) {
  // A negative turn about x swings a limb forward. For stride(25, 30, 20, 3) the right leg goes to
  // -25 and the left to 25, the left knee bends 30 while the right keeps 5, the right arm drops
  // back to 0, the left comes forward to -28, and the head tips back 1.5 against the lean. At legs
  // 0 neither leg is the back one, so both knees take 5 and knee has no effect.
  return {{"Spine", {lean, 0.0f, 0.0f}},
          {"RightArm", {-20.0f + arms, 0.0f, -8.0f}},
          {"LeftArm", {-8.0f - arms, 0.0f, 8.0f}},
          {"RightLeg", {-legs, 0.0f, 0.0f}},
          {"LeftLeg", {legs, 0.0f, 0.0f}},
          {"RightShin", {legs < 0.0f ? knee : 5.0f, 0.0f, 0.0f}},
          {"LeftShin", {legs > 0.0f ? knee : 5.0f, 0.0f, 0.0f}},
          {"Head", {-lean * 0.5f, 0.0f, 0.0f}},
          {"Hips", {0.0f, 0.0f, 0.0f}}};
}

// Lying on the back, arms out.
Turns lying() {
  // The whole body is tipped over by the hips' -85 degrees, as the other joints hang below them.
  // RightHand is left out here, unlike in stance().
  return {{"Hips", {-85.0f, 0.0f, 0.0f}},      {"Spine", {0.0f, 0.0f, 0.0f}},
          {"Head", {10.0f, 0.0f, 0.0f}},       {"RightArm", {-10.0f, 0.0f, -60.0f}},
          {"LeftArm", {-10.0f, 0.0f, 60.0f}},  {"RightLeg", {5.0f, 0.0f, -5.0f}},
          {"LeftLeg", {-5.0f, 0.0f, 5.0f}},    {"RightShin", {10.0f, 0.0f, 0.0f}},
          {"LeftShin", {20.0f, 0.0f, 0.0f}}};
}
// Goes with lying() wherever it is used: the hips' turn alone would leave the body lying at hip
// height, so this lowers it by 0.8 and shifts it 0.2 back.
constexpr std::array<float, 3> kLyingLift{0.0f, -0.8f, -0.2f};

// Turns replaced by name in base.
Turns with(Turns base, const Turns& changes) {
  // Base is the function's own copy, so the caller's set stays as it was. Where changes names a
  // joint twice, the later entry wins.
  for (const auto& [name, degrees] : changes) {
    bool found = false;
    // The search goes on after a match, so every entry of that name in base gets the new turn.
    for (auto& [have, value] : base) {
      if (have == name) {
        value = degrees;
        found = true;
      }
    }
    // A joint that base lacks is added at the end rather than dropped, so a change is kept
    // whatever set it is applied to.
    if (!found) base.push_back({name, degrees});
  }
  return base;
}

// Pose times are in seconds, rise from 0 and end exactly at duration in each plan below;
// sampleFigureMotion relies on this when it rescales them together.
struct MotionPlan {
  float duration;
  std::vector<FigurePose> poses;
};

// Names are matched exactly. A name that matches none of the tests gets the defeat at the end, not
// an error, so a misspelt motion shows up as a figure falling down.
MotionPlan motionPlan(const std::string& name) {
  // The last pose repeats the first, so the motion can loop without a jump; the lean of 3 degrees
  // and the dip of 0.015 halfway are the breathing.
  if (name == "IDLE") return {2.0f, {pose(0.0f, stance()), pose(1.0f, stance(3.0f), {0.0f, -0.015f, 0.0f}), pose(2.0f, stance())}};
  if (name == "WALK") {
    // One full cycle of two steps: right leg ahead at 0, legs together at 0.25, left ahead at 0.5,
    // together again at 0.75, and the first pose once more at 1.0 to close the loop. The body
    // rises 0.03 whenever the legs pass each other.
    return {1.0f,
            {pose(0.0f, stride(25.0f, 30.0f, 20.0f, 3.0f)), pose(0.25f, stride(0.0f, 0.0f, 0.0f, 3.0f), {0.0f, 0.03f, 0.0f}),
             pose(0.5f, stride(-25.0f, 30.0f, -20.0f, 3.0f)), pose(0.75f, stride(0.0f, 0.0f, 0.0f, 3.0f), {0.0f, 0.03f, 0.0f}),
             pose(1.0f, stride(25.0f, 30.0f, 20.0f, 3.0f))}};
  }
  if (name == "RUN") {
    // The same cycle as the walk in 0.8 seconds, with wider swings; the body also sinks 0.04 at
    // full stride, so it moves 0.09 up and down between poses.
    return {0.8f,
            {pose(0.0f, stride(45.0f, 70.0f, 40.0f, 14.0f), {0.0f, -0.04f, 0.0f}),
             pose(0.2f, stride(0.0f, 0.0f, 0.0f, 14.0f), {0.0f, 0.05f, 0.0f}),
             pose(0.4f, stride(-45.0f, 70.0f, -40.0f, 14.0f), {0.0f, -0.04f, 0.0f}),
             pose(0.6f, stride(0.0f, 0.0f, 0.0f, 14.0f), {0.0f, 0.05f, 0.0f}),
             pose(0.8f, stride(45.0f, 70.0f, 40.0f, 14.0f), {0.0f, -0.04f, 0.0f})}};
  }
  if (name == "JUMP") {
    const Turns tucked = with(stance(), {{"RightLeg", {-55.0f, 0.0f, 0.0f}},
                                         {"RightShin", {80.0f, 0.0f, 0.0f}},
                                         {"LeftLeg", {-25.0f, 0.0f, 0.0f}},
                                         {"LeftShin", {60.0f, 0.0f, 0.0f}},
                                         {"RightArm", {-130.0f, 0.0f, -20.0f}},
                                         {"LeftArm", {-100.0f, 0.0f, 25.0f}},
                                         {"Spine", {8.0f, 0.0f, 0.0f}}});
    // Built on tucked, not on stance(), so the left arm at -100 and the spine at 8 carry over. A
    // change to those in tucked changes both poses.
    const Turns stretched = with(tucked, {{"RightLeg", {-35.0f, 0.0f, 0.0f}},
                                          {"RightShin", {50.0f, 0.0f, 0.0f}},
                                          {"LeftLeg", {-10.0f, 0.0f, 0.0f}},
                                          {"LeftShin", {35.0f, 0.0f, 0.0f}},
                                          {"RightArm", {-150.0f, 0.0f, -25.0f}}});
    return {0.6f, {pose(0.0f, tucked), pose(0.3f, stretched), pose(0.6f, tucked)}};
  }
  // The attacks keep the weapon ahead of the body through their hit
  // windows (the command lists' frames): raised before, through after.
  if (name == "ATTACK_A1") {
    // A downward cut: raised ahead by frame 2, down through the front by
    // frame 10.
    const Turns raised = with(stance(), {{"RightArm", {-125.0f, 0.0f, -5.0f}},
                                         {"RightHand", {-10.0f, 0.0f, 0.0f}},
                                         {"Spine", {-5.0f, 8.0f, 0.0f}},
                                         {"LeftArm", {-40.0f, 0.0f, 20.0f}}});
    const Turns cut = with(stance(), {{"RightArm", {-20.0f, 0.0f, -5.0f}},
                                      {"RightHand", {10.0f, 0.0f, 0.0f}},
                                      {"Spine", {18.0f, -8.0f, 0.0f}},
                                      {"LeftArm", {10.0f, 0.0f, 15.0f}},
                                      {"RightLeg", {-25.0f, 0.0f, 0.0f}},
                                      {"LeftLeg", {15.0f, 0.0f, 0.0f}},
                                      {"LeftShin", {20.0f, 0.0f, 0.0f}}});
    // Frames count 30 to the second: frame 2 is at 0.067 and frame 10 at 0.33. Moving these times
    // shifts the cut against the hit window. The lift carries the body 0.1 ahead along +z, the way
    // the figure faces.
    return {0.6f, {pose(0.0f, stance()), pose(0.067f, raised), pose(0.33f, cut, {0.0f, -0.05f, 0.1f}),
                   pose(0.6f, stance())}};
  }
  if (name == "ATTACK_A2") {
    // A sweep across: the arm held out, the blade level, the body turning
    // from right to left.
    const Turns wound = with(stance(), {{"RightArm", {-80.0f, 0.0f, -20.0f}},
                                        {"RightHand", {75.0f, 0.0f, 0.0f}},
                                        {"Spine", {5.0f, -35.0f, 0.0f}},
                                        {"LeftArm", {-30.0f, 0.0f, 30.0f}}});
    // The blade stays level because the pitches down the chain cancel out: spine 5, arm -80 and
    // hand 75 give 0 in the wound pose, and 10, -85 and 75 give 0 here. Changing one of them needs
    // a matching change in another. The sweep itself is the spine's yaw from -35 to 40.
    const Turns swept = with(stance(), {{"RightArm", {-85.0f, 0.0f, 10.0f}},
                                        {"RightHand", {75.0f, 0.0f, 0.0f}},
                                        {"Spine", {10.0f, 40.0f, 0.0f}},
                                        {"LeftArm", {0.0f, 0.0f, 40.0f}},
                                        {"LeftLeg", {-20.0f, 0.0f, 0.0f}},
                                        {"RightLeg", {15.0f, 0.0f, 0.0f}}});
    return {0.6f, {pose(0.0f, stance()), pose(0.067f, wound), pose(0.33f, swept, {0.0f, 0.0f, 0.1f}),
                   pose(0.6f, stance())}};
  }
  if (name == "ATTACK_B1") {
    // The strong blow: both arms up by frame 2, slammed down through the
    // front by frame 12, the body dropping into it.
    const Turns raised = with(stance(), {{"RightArm", {-140.0f, 0.0f, 15.0f}},
                                         {"LeftArm", {-140.0f, 0.0f, -15.0f}},
                                         {"RightHand", {-15.0f, 0.0f, 0.0f}},
                                         {"Spine", {-10.0f, 0.0f, 0.0f}},
                                         {"Head", {-10.0f, 0.0f, 0.0f}}});
    const Turns slammed = with(stance(), {{"RightArm", {-25.0f, 0.0f, 20.0f}},
                                          {"LeftArm", {-25.0f, 0.0f, -20.0f}},
                                          {"RightHand", {10.0f, 0.0f, 0.0f}},
                                          {"Spine", {30.0f, 0.0f, 0.0f}},
                                          {"RightLeg", {-40.0f, 0.0f, 0.0f}},
                                          {"RightShin", {40.0f, 0.0f, 0.0f}},
                                          {"LeftLeg", {20.0f, 0.0f, 0.0f}},
                                          {"LeftShin", {35.0f, 0.0f, 0.0f}}});
    // The slammed pose stands twice, at 0.4 and 0.55, to hold the blow for 0.15 seconds before the
    // body rises again.
    return {0.7f,
            {pose(0.0f, stance()), pose(0.067f, raised, {0.0f, 0.05f, 0.0f}), pose(0.4f, slammed, {0.0f, -0.2f, 0.15f}),
             pose(0.55f, slammed, {0.0f, -0.2f, 0.15f}), pose(0.7f, stance())}};
  }
  if (name == "JUMP_ATTACK") {
    // A cut from above in the air, the legs drawn up: raised ahead at once,
    // through the front by frame 10.
    const Turns legs = {{"RightLeg", {-60.0f, 0.0f, 0.0f}}, {"RightShin", {85.0f, 0.0f, 0.0f}},
                        {"LeftLeg", {-35.0f, 0.0f, 0.0f}},  {"LeftShin", {70.0f, 0.0f, 0.0f}}};
    // Both poses take the same leg turns, so the legs stay drawn up while the arms and the spine
    // make the cut.
    const Turns raised = with(with(stance(), legs), {{"RightArm", {-135.0f, 0.0f, -5.0f}},
                                                     {"LeftArm", {-120.0f, 0.0f, 10.0f}},
                                                     {"Spine", {-10.0f, 0.0f, 0.0f}}});
    const Turns through = with(with(stance(), legs), {{"RightArm", {-15.0f, 0.0f, -5.0f}},
                                                      {"RightHand", {15.0f, 0.0f, 0.0f}},
                                                      {"LeftArm", {-30.0f, 0.0f, 25.0f}},
                                                      {"Spine", {30.0f, 0.0f, 0.0f}},
                                                      {"Head", {-10.0f, 0.0f, 0.0f}}});
    // Unlike the ground attacks this neither starts nor ends in the stance: it opens with the
    // weapon raised and holds the end of the cut from 0.33 on.
    return {0.5f, {pose(0.0f, raised), pose(0.33f, through), pose(0.5f, through)}};
  }
  if (name == "GUARD") {
    const Turns guard = with(stance(), {{"RightArm", {-80.0f, 0.0f, 25.0f}},
                                        {"LeftArm", {-70.0f, 0.0f, -30.0f}},
                                        {"Spine", {-4.0f, 0.0f, 0.0f}},
                                        {"RightLeg", {-15.0f, 0.0f, 0.0f}},
                                        {"LeftLeg", {15.0f, 0.0f, 0.0f}},
                                        {"RightShin", {20.0f, 0.0f, 0.0f}},
                                        {"LeftShin", {20.0f, 0.0f, 0.0f}}});
    // A slight sway, the spine from -4 to -1 and the body 0.01 lower, with equal first and last
    // poses so that a held guard can loop.
    return {1.0f, {pose(0.0f, guard, {0.0f, -0.06f, 0.0f}), pose(0.5f, with(guard, {{"Spine", {-1.0f, 0.0f, 0.0f}}}), {0.0f, -0.07f, 0.0f}),
                   pose(1.0f, guard, {0.0f, -0.06f, 0.0f})}};
  }
  if (name == "DAMAGE") {
    // Thrown back by a hit, then back in the stance.
    const Turns hit = with(stance(), {{"Spine", {-28.0f, 8.0f, 0.0f}},
                                      {"Head", {-20.0f, 0.0f, 0.0f}},
                                      {"RightArm", {25.0f, 0.0f, -35.0f}},
                                      {"LeftArm", {30.0f, 0.0f, 35.0f}},
                                      {"RightLeg", {-15.0f, 0.0f, 0.0f}},
                                      {"LeftShin", {25.0f, 0.0f, 0.0f}}});
    // The hit lands fast, in 0.1 seconds, and the recovery takes the other 0.4. The lift pushes
    // the body 0.1 back, away from its facing.
    return {0.5f, {pose(0.0f, stance()), pose(0.1f, hit, {0.0f, -0.05f, -0.1f}), pose(0.5f, stance())}};
  }
  if (name == "DOWN") {
    const Turns falling = with(stance(), {{"Spine", {-30.0f, 0.0f, 0.0f}},
                                          {"Head", {-20.0f, 0.0f, 0.0f}},
                                          {"RightArm", {30.0f, 0.0f, -40.0f}},
                                          {"LeftArm", {30.0f, 0.0f, 40.0f}}});
    // On the ground from 0.45 and still until the end. The last pose is the one GETUP starts from,
    // so the two join without a jump; change them together.
    return {1.0f, {pose(0.0f, stance()), pose(0.15f, falling, {0.0f, -0.1f, -0.1f}), pose(0.45f, lying(), kLyingLift),
                   pose(1.0f, lying(), kLyingLift)}};
  }
  if (name == "GETUP") {
    const Turns kneeling = with(stance(), {{"Spine", {30.0f, 0.0f, 0.0f}},
                                           {"RightLeg", {-80.0f, 0.0f, 0.0f}},
                                           {"RightShin", {90.0f, 0.0f, 0.0f}},
                                           {"LeftLeg", {20.0f, 0.0f, 0.0f}},
                                           {"LeftShin", {100.0f, 0.0f, 0.0f}}});
    // Kneeling lowers the body 0.45, about halfway between the lying lift of -0.8 and standing, so
    // it rises evenly over the two halves.
    return {0.8f, {pose(0.0f, lying(), kLyingLift), pose(0.4f, kneeling, {0.0f, -0.45f, 0.0f}), pose(0.8f, stance())}};
  }
  // DEATH: the defeat, down to stay.
  const Turns reeling = with(stance(), {{"Spine", {-35.0f, 15.0f, 0.0f}},
                                        {"Head", {-25.0f, 0.0f, 0.0f}},
                                        {"RightArm", {40.0f, 0.0f, -60.0f}},
                                        {"LeftArm", {35.0f, 0.0f, 55.0f}},
                                        {"RightShin", {30.0f, 0.0f, 0.0f}}});
  // The body lies still from 0.6 on and only the head rolls aside, from a pitch of 10 to 25 with a
  // yaw of 30. Nothing brings it back to the stance.
  return {1.2f, {pose(0.0f, stance()), pose(0.2f, reeling, {0.0f, -0.05f, -0.15f}), pose(0.6f, lying(), kLyingLift),
                 pose(1.2f, with(lying(), {{"Head", {25.0f, 30.0f, 0.0f}}}), kLyingLift)}};
}

// Scales the three low bytes by percent and keeps the top byte unchanged. Percent must not be
// negative, as it is cast to unsigned.
std::uint32_t shade(std::uint32_t colour, int percent) {
  std::uint32_t out = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    // Multiplied before dividing, since percent / 100 in whole numbers would be 0 below 100.
    // Fractions are cut off: 201 at 45 percent gives 90.
    const std::uint32_t c = (colour >> shift & 0xFFu) * static_cast<std::uint32_t>(percent) / 100u;
    // Above 100 percent a byte can pass 255; the cap keeps it from spilling into the next colour
    // byte.
    out |= (c > 255u ? 255u : c) << shift;
  }
  return out;
}

}  // namespace

// Joint positions are relative to the parent, and each parent is added before its children. Right
// is -x, up is +y and ahead is +z. A box takes its joint, its centre from that joint, its half
// sizes and its colour.
Figure sampleFigure(const FigureLook& look) {
  Figure f;
  // Joints in sample::kFigureJoints' order.
  f.joint("Reference", "", {0.0f, 0.0f, 0.0f});
  // The height must fit the legs: 0.04 down to the leg, 0.44 to the shin and 0.5 to the sole put
  // the soles 0.98 below the hips.
  f.joint("Hips", "Reference", {0.0f, sample::kFigureHipsHeight, 0.0f});
  f.joint("Spine", "Hips", {0.0f, 0.12f, 0.0f});
  f.joint("Head", "Spine", {0.0f, 0.46f, 0.0f});
  f.joint("RightArm", "Spine", {-0.27f, 0.42f, 0.0f});
  f.joint("RightHand", "RightArm", {0.0f, -0.58f, 0.0f});
  f.joint("LeftArm", "Spine", {0.27f, 0.42f, 0.0f});
  f.joint("LeftHand", "LeftArm", {0.0f, -0.58f, 0.0f});
  f.joint("RightLeg", "Hips", {-0.11f, -0.04f, 0.0f});
  f.joint("RightShin", "RightLeg", {0.0f, -0.44f, 0.0f});
  f.joint("LeftLeg", "Hips", {0.11f, -0.04f, 0.0f});
  f.joint("LeftShin", "LeftLeg", {0.0f, -0.44f, 0.0f});

  const std::uint32_t legs = look.legs;
  f.box("Hips", {0.0f, 0.02f, 0.0f}, {0.18f, 0.1f, 0.12f}, legs);
  f.box("Spine", {0.0f, 0.22f, 0.0f}, {0.21f, 0.22f, 0.13f}, look.body);
  // Larger than the torso box by 0.005 on each side, so the belt's faces stand out instead of
  // coinciding with the torso's.
  f.box("Spine", {0.0f, 0.06f, 0.0f}, {0.215f, 0.035f, 0.135f}, look.trim);  // belt
  f.box("Head", {0.0f, 0.14f, 0.01f}, {0.12f, 0.13f, 0.12f}, look.skin);
  if (look.helmet) {
    f.box("Head", {0.0f, 0.25f, 0.0f}, {0.14f, 0.06f, 0.14f}, look.trim);
  } else {
    f.box("Head", {0.0f, 0.26f, -0.02f}, {0.13f, 0.04f, 0.13f}, look.hair);
    f.box("Head", {0.0f, 0.16f, -0.11f}, {0.13f, 0.12f, 0.03f}, look.hair);
  }
  // The limbs' boxes are centred on x 0 of their joints, so the same numbers serve both sides and
  // only the joint names differ.
  for (const char* side : {"Right", "Left"}) {
    const std::string s = side;
    f.box(s + "Arm", {0.0f, -0.05f, 0.0f}, {0.085f, 0.07f, 0.085f}, look.trim);  // shoulder
    f.box(s + "Arm", {0.0f, -0.28f, 0.0f}, {0.06f, 0.25f, 0.06f}, look.body);
    f.box(s + "Hand", {0.0f, -0.02f, 0.0f}, {0.05f, 0.05f, 0.05f}, look.skin);
    f.box(s + "Leg", {0.0f, -0.22f, 0.0f}, {0.075f, 0.22f, 0.08f}, legs);
    f.box(s + "Shin", {0.0f, -0.22f, 0.0f}, {0.065f, 0.22f, 0.07f}, shade(legs, 80));
    f.box(s + "Shin", {0.0f, -0.47f, 0.05f}, {0.07f, 0.03f, 0.12f}, shade(legs, 45));  // foot
  }
  // The weapon in the right hand, pointing ahead: a blade, or a spear's
  // shaft, lacquered in the body's colour, with its head.
  if (look.spear) {
    // The shaft runs from 0.4 behind the hand to 1.1 ahead; the head starts at 1.08, overlapping
    // it so that no gap shows.
    f.box("RightHand", {0.0f, 0.0f, 0.35f}, {0.025f, 0.025f, 0.75f}, look.body);
    f.box("RightHand", {0.0f, 0.0f, 1.18f}, {0.04f, 0.02f, 0.1f}, look.weapon);
  } else {
    f.box("RightHand", {0.0f, 0.0f, 0.06f}, {0.11f, 0.025f, 0.025f}, look.trim);  // guard
    f.box("RightHand", {0.0f, 0.0f, 0.5f}, {0.025f, 0.045f, 0.42f}, look.weapon);
  }
  return f;
}

// Appends two lines to the caller's list. Pitch and yaw are half ranges and should not be
// negative: 20 and 40 write the limits -20, 20, -40, 40. The joint goes into strings, so it must
// not be null.
void addSightLines(std::vector<std::vector<std::string>>& lines, const char* joint, int pitch, int yaw) {
  constexpr std::uint32_t kSightKeyword = 0xDECBD28A;
  constexpr std::uint32_t kSightJointKeyword = 0x3D68F6A8;
  lines.push_back({keywordWithId(kSightKeyword), joint, joint, std::to_string(-pitch), std::to_string(pitch),
                   std::to_string(-yaw), std::to_string(yaw)});
  lines.push_back({keywordWithId(kSightJointKeyword), joint, "1.0", "1.0"});
}

// A duration of 0 or less keeps the motion's own length.
std::vector<std::uint8_t> sampleFigureMotion(const Figure& figure, const std::string& motion, float duration,
                                             const FigureMotionEncoding& encoding) {
  MotionPlan plan = motionPlan(motion);
  if (duration > 0.0f) {
    // Must run before plan.duration is overwritten, as the factor needs the old length. ATTACK_A1
    // stretched from 0.6 to 1.2 seconds has its raised pose at 0.134 instead of 0.067, so the cut
    // also moves against frames counted from the start. Turns and lifts stay as they are.
    for (FigurePose& p : plan.poses) p.time *= duration / plan.duration;
    plan.duration = duration;
  }
  return figureMotion(figure, plan.duration, plan.poses, encoding);
}

}  // namespace ovn::test::detail
