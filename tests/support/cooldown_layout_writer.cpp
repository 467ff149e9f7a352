#include "tests/support/cooldown_layout_writer.h"

#include <initializer_list>

#include "tests/support/d2b_writer.h"
#include "tests/support/ui_picture_writer.h"

namespace ovn::test {
namespace {

constexpr float kTimelineEnd = 240.0f;
// The gauge runs from frame 140 (just used) to 220 (ready); the ready
// flash plays from 220 to 230.
constexpr std::int32_t kEmpty = 140;
constexpr std::int32_t kReady = 220;
constexpr std::int32_t kFlashEnd = 230;
// The children are drawn for an icon kSide units across about the gauge's
// centre; each gauge scales them to its icons.
constexpr float kSide = 64.0f;
constexpr float kHalf = kSide / 2.0f;
// The veil's and the level line's reach inside the icon.
constexpr float kVeilHalf = 26.0f;

D2bObject gaugeObject(std::uint16_t id, const char* name, const char* picture, float x, float y, float w, float h,
                      float alpha, std::int32_t from, std::int32_t to) {
  D2bObject object = d2bTexture(id, name, picture, x, y, w, h);
  object.dispStart = static_cast<float>(from);
  object.dispEnd = static_cast<float>(to);
  for (std::int32_t c = 0; c < 4; ++c) object.color[c] = d2bValue(255.0f);
  object.color[0] = d2bValue(alpha);
  return object;
}

D2bChannel keys(std::initializer_list<D2bKey> list) {
  D2bChannel channel;
  channel.keys = list;
  return channel;
}

D2bLayout layout() {
  D2bLayout out;
  out.sections = {{"loop", 0, static_cast<std::uint32_t>(kTimelineEnd)}};
  return out;
}

// A gauge: its ready flash (a soft glow over the icon and a ring swelling
// out of it, both fading), and the two children at the scale of its icons.
std::vector<std::uint8_t> gauge(float scale) {
  D2bLayout root = layout();
  const float flash = kHalf * 1.6f * scale;
  D2bObject glow = gaugeObject(1, "t_gauge_cooldown_add_00", kCooldownFlashPicture, -flash, -flash, 2.0f * flash,
                               2.0f * flash, 255.0f, kReady, kFlashEnd + 1);
  glow.color[0].keys = {{0, 255.0f, 0}, {kReady, 230.0f, 0}, {kFlashEnd, 0.0f, 0}};
  root.objects.push_back(glow);
  const float ring = kHalf * scale;
  D2bObject swell = gaugeObject(2, "t_gauge_cooldown_add_01", kCooldownRingPicture, -ring, -ring, 2.0f * ring,
                                2.0f * ring, 255.0f, kReady, kFlashEnd + 1);
  swell.color[0].keys = {{0, 255.0f, 0}, {kReady, 255.0f, 0}, {kFlashEnd, 0.0f, 0}};
  // Swelling about the centre: the corner moves out as the size grows.
  swell.pos[0] = keys({{0, -ring, 0}, {kReady, -ring, 0}, {kFlashEnd, -1.5f * ring, 0}});
  swell.pos[1] = swell.pos[0];
  swell.pos[2] = keys({{0, 2.0f * ring, 0}, {kReady, 2.0f * ring, 0}, {kFlashEnd, 3.0f * ring, 0}});
  swell.pos[3] = swell.pos[2];
  root.objects.push_back(swell);
  std::uint16_t id = 3;
  for (const char* child : {"hud_p_gauge_cooldown_00_00", "hud_p_gauge_cooldown_01_00"}) {
    D2bObject reference = d2bReference(id++, child, child);
    reference.dispEnd = kTimelineEnd;
    const float place[5] = {0.0f, 0.0f, scale, scale, 0.0f};
    for (int c = 0; c < 5; ++c) reference.pos[c] = d2bValue(place[c]);
    for (D2bChannel& channel : reference.color) channel = d2bValue(255.0f);
    root.objects.push_back(reference);
  }
  return writeD2b(root);
}

// The level: a dark veil over the icon whose top sinks from the icon's top
// to its foot as the cool-down runs (its picture's rows cut with it, so it
// stays the icon's round shape), and a bright line along that top.
std::vector<std::uint8_t> level() {
  D2bLayout out = layout();
  D2bObject veil = gaugeObject(1, "t_gauge_cooldown_00", kCooldownVeilPicture, -kVeilHalf, -kVeilHalf,
                               2.0f * kVeilHalf, 2.0f * kVeilHalf, 255.0f, kEmpty, kReady);
  veil.pos[1] = keys({{0, -kVeilHalf, 0}, {kEmpty, -kVeilHalf, 0}, {kReady, kVeilHalf, 0}});
  veil.pos[3] = keys({{0, 2.0f * kVeilHalf, 0}, {kEmpty, 2.0f * kVeilHalf, 0}, {kReady, 0.0f, 0}});
  veil.uv[1] = keys({{0, 0.0f, 0}, {kEmpty, 0.0f, 0}, {kReady, 1.0f, 0}});
  out.objects.push_back(veil);
  D2bObject line = gaugeObject(2, "t_gauge_cooldown_01", "sys_white", -kVeilHalf, -kVeilHalf - 1.5f,
                               2.0f * kVeilHalf, 3.0f, 255.0f, kEmpty, kReady);
  line.pos[1] = keys({{0, -kVeilHalf - 1.5f, 0}, {kEmpty, -kVeilHalf - 1.5f, 0}, {kReady, kVeilHalf - 1.5f, 0}});
  out.objects.push_back(line);
  return writeD2b(out);
}

// The rim: a ring about the icon in the gauge's colour while it recovers,
// and its faint glow behind it.
std::vector<std::uint8_t> rim() {
  D2bLayout out = layout();
  const float glow = kHalf * 1.25f;
  out.objects.push_back(gaugeObject(1, "t_gauge_cooldown_00", kCooldownFlashPicture, -glow, -glow, 2.0f * glow,
                                    2.0f * glow, 70.0f, kEmpty, kReady));
  out.objects.push_back(gaugeObject(2, "t_gauge_cooldown_01", kCooldownRingPicture, -kHalf, -kHalf, kSide, kSide,
                                    230.0f, kEmpty, kReady));
  return writeD2b(out);
}

}  // namespace

std::vector<CooldownLayoutFile> cooldownLayoutFiles() {
  // The selector's icons are about 98 units across, the panel's frames 64
  // (drawn at 0.8).
  return {{"hud_g_cooldown_00_00.d2b", gauge(98.0f / kSide)},
          {"hud_g_cooldown_01_00.d2b", gauge(1.0f)},
          {"hud_p_gauge_cooldown_00_00.d2b", level()},
          {"hud_p_gauge_cooldown_01_00.d2b", rim()}};
}

std::vector<CooldownLayoutFile> cooldownPictureFiles() {
  return {{std::string(kCooldownVeilPicture) + ".dds", makeUiSoftBackingDds(64, {0, 0, 0, 200}).bytes()},
          {std::string(kCooldownRingPicture) + ".dds", makeUiRingDds(64, {255, 255, 255, 255}, true).bytes()},
          {std::string(kCooldownFlashPicture) + ".dds", makeUiSoftBackingDds(64, {255, 255, 255, 255}).bytes()}};
}

}  // namespace ovn::test
