#include "tests/support/player_panel_layout_writer.h"

#include <initializer_list>
#include <utility>

#include "engine/core/name_id.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

constexpr std::uint16_t kTypeTexture = 0;
constexpr std::uint16_t kTypeMessage = 1;
constexpr std::uint16_t kTypeFrame = 2;
// A texture object drawn in its colour alone.
constexpr std::uint32_t kFlagUntextured = 0x400;

// Frame 0 and the written frame, for the channels a gauge writes.
D2bChannel keysAt(std::int32_t frame, float value) {
  D2bChannel channel;
  channel.keys.push_back({0, value, 3});
  if (frame != 0) channel.keys.push_back({frame, value, 3});
  return channel;
}

D2bObject playerPanelLayoutWriterFrame(std::uint16_t id, const char* name, float x, float y) {
  D2bObject object;
  object.type = kTypeFrame;
  object.uniqueId = id;
  object.nameId = crc32String(name);
  object.dispEnd = 400.0f;
  object.pos[0] = d2bValue(x);
  object.pos[1] = d2bValue(y);
  object.pos[2] = d2bValue(16.0f);
  object.pos[3] = d2bValue(16.0f);
  object.color[0] = d2bValue(255.0f);
  return object;
}

D2bObject playerPanelLayoutWriterTexture(std::uint16_t id, const char* name, float x, float y, float w = 32.0f,
                                         float h = 32.0f) {
  D2bObject object = d2bTexture(id, name, "sys_white", x, y, w, h);
  object.dispEnd = 400.0f;
  return object;
}

// A panel texture tinted (a, r, g, b).
D2bObject tinted(std::uint16_t id, const char* name, float x, float y, float w, float h,
                 std::initializer_list<float> argb) {
  D2bObject object = playerPanelLayoutWriterTexture(id, name, x, y, w, h);
  std::int32_t c = 0;
  for (const float value : argb) object.color[c++] = d2bValue(value);
  return object;
}

// A picture of the sample tree's own, whole, at (x, y) and size (w, h).
D2bObject playerPanelLayoutWriterPicture(std::uint16_t id, const char* name, const char* picture, float x, float y,
                                         float w, float h) {
  D2bObject object = d2bTexture(id, name, picture, x, y, w, h);
  object.dispEnd = 400.0f;
  return object;
}

// A group at (x, y): it draws nothing; what hangs in it moves, turns and
// fades with it.
D2bObject playerPanelLayoutWriterGroup(std::uint16_t id, const char* name, float x, float y,
                                       std::vector<std::uint16_t> children) {
  D2bObject object = playerPanelLayoutWriterFrame(id, name, x, y);
  object.type = 5;
  object.pos[2] = d2bValue(1.0f);
  object.pos[3] = d2bValue(1.0f);
  for (std::int32_t c = 0; c < 4; ++c) object.color[c] = d2bValue(255.0f);
  object.children = std::move(children);
  return object;
}

D2bObject playerPanelLayoutWriterReference(std::uint16_t id, const char* file) {
  D2bObject object = d2bReference(id, file, file);
  object.dispEnd = 400.0f;
  return object;
}

// Each label 10 frames long, in order.
std::vector<D2bSection> sections(const std::vector<const char*>& names) {
  std::vector<D2bSection> out;
  std::uint32_t start = 0;
  for (const char* name : names) {
    out.push_back({name, start, start + 10});
    start += 10;
  }
  return out;
}

D2bLayout playerPanelLayoutWriterLayout(const std::vector<const char*>& labels) {
  D2bLayout out;
  out.sections = sections(labels);
  // The timeline reaches every written key; the frame itself draws nothing.
  D2bObject span = playerPanelLayoutWriterFrame(1, "n_timeline", 0.0f, 0.0f);
  span.dispEnd = 400.0f;
  span.color[0] = d2bValue(0.0f);
  out.objects.push_back(span);
  return out;
}

const std::vector<const char*> kGaugeLabels = {"stop", "in_flash", "loop_flash", "out_flash"};

std::vector<const char*> gaugeLabels(const char* loop) {
  std::vector<const char*> labels = kGaugeLabels;
  labels.push_back(loop);
  return labels;
}

std::vector<std::uint8_t> playerPanelLayoutWriterPanel(bool withOrigin) {
  D2bLayout out = playerPanelLayoutWriterLayout({"stop"});
  // The origin is a point: it draws nothing.
  if (withOrigin) {
    D2bObject origin = playerPanelLayoutWriterFrame(2, "n_top_player", kPlayerPanelOrigin[0], kPlayerPanelOrigin[1]);
    origin.color[0] = d2bValue(0.0f);
    out.objects.push_back(origin);
  }
  // The class icon above the panel's corner, the drive gauge's background
  // as a dark bar along its lower edge, the ultimate gauge's background
  // its dial's face.
  D2bObject icon = playerPanelLayoutWriterPicture(3, "t_class_00", kPlayerPanelClassIcons, 24.0f, 664.0f, 48.0f, 48.0f);
  const float tint[4] = {255.0f, 150.0f, 190.0f, 240.0f};
  for (std::int32_t c = 0; c < 4; ++c) icon.color[c] = d2bValue(tint[c]);
  for (std::int32_t c = 0; c < 4; ++c) icon.uv[c] = d2bValue(kPlayerPanelClassUv[c]);
  out.objects.push_back(icon);
  out.objects.push_back(tinted(4, "t_drive_bg_00", kPlayerPanelDriveBar[0], kPlayerPanelDriveBar[1],
                               kPlayerPanelDriveBar[2], kPlayerPanelDriveBar[3], {200, 20, 30, 60}));
  const float* dial = kPlayerPanelDial;
  out.objects.push_back(playerPanelLayoutWriterPicture(5, "t_ultimate_bg_00", kPlayerPanelDialFace, dial[0] - dial[2],
                                                       dial[1] - dial[2], 2.0f * dial[2], 2.0f * dial[2]));
  // The HP gauge shows at the panel's own scale, opaque (its parts' alpha
  // is the reference's times their own).
  D2bObject hp = playerPanelLayoutWriterReference(6, "hud_p_player_gauge_hp_00");
  const float place[5] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
  for (std::int32_t c = 0; c < 5; ++c) hp.pos[c] = d2bValue(place[c]);
  for (std::int32_t c = 0; c < 4; ++c) hp.color[c] = d2bValue(255.0f);
  out.objects.push_back(hp);
  // The drive and ultimate gauges too.
  for (const auto& [id, file] : {std::pair<std::uint16_t, const char*>{7, "hud_p_player_gauge_drive_00"},
                                 std::pair<std::uint16_t, const char*>{8, "hud_p_player_gauge_ultimate_00"}}) {
    D2bObject gauge = playerPanelLayoutWriterReference(id, file);
    for (std::int32_t c = 0; c < 5; ++c) gauge.pos[c] = d2bValue(place[c]);
    for (std::int32_t c = 0; c < 4; ++c) gauge.color[c] = d2bValue(255.0f);
    out.objects.push_back(gauge);
  }
  return writeD2b(out);
}

// The HP gauge at the panel's foot, above the drive and ultimate bars: a
// dark track, the bar's picture seen through the track's window and the
// end cap the full bar shows. The picture hangs from "n_pos_percent_anim_x", which
// the gauge moves by the shown ratio (a single key at frame 120, so that
// its value holds on every frame); it never draws itself: the window, a
// masked part that draws nothing of its own (blend -1), shows it through
// its mask where it overlaps the track, and the picture's clear border
// ends it there (clamped coordinates).
std::vector<std::uint8_t> hpGauge() {
  D2bLayout out = playerPanelLayoutWriterLayout(gaugeLabels("loop_hp"));
  const float* bar = kPlayerPanelHpBar;
  D2bObject start = playerPanelLayoutWriterGroup(20, "n_frame_start_anim_a", bar[0], bar[1], {});
  // The ends' colours, like the bar's place, are single keys at the frame
  // the gauge writes.
  const D2bChannel written = {{{140, 255.0f, 3}}};
  for (std::int32_t c = 0; c < 4; ++c) start.color[c] = written;
  D2bObject track = tinted(25, "t_bg_hp_00", bar[0] - 2.0f, bar[1] - 2.0f, bar[2] + 4.0f, bar[3] + 4.0f,
                           {230, 14, 20, 30});
  D2bObject window = playerPanelLayoutWriterTexture(26, "t_window_hp_00", bar[0], bar[1], bar[2], bar[3]);
  window.flags = 0x8 | 0x400;  // masked, untextured
  window.texName.clear();
  window.maskName = "sys_white";
  window.blend = d2bValue(-1.0f);
  window.clipId = 28;
  D2bObject moving = playerPanelLayoutWriterFrame(22, "n_pos_percent_anim_x", 0.0f, 0.0f);
  moving.type = 5;
  moving.pos[0].keys = {{120, 0.0f, 3}};
  moving.pos[2] = d2bValue(1.0f);
  moving.pos[3] = d2bValue(1.0f);
  for (std::int32_t c = 0; c < 4; ++c) moving.color[c] = d2bValue(255.0f);
  moving.children = {28};
  D2bObject picture = d2bTexture(28, "t_gauge_hp_00", kPlayerPanelHpFill, bar[0], bar[1], bar[2], bar[3]);
  picture.flags = 0x10 | 0x80;  // clamped, never shown by itself
  picture.dispEnd = 400.0f;
  D2bObject end = playerPanelLayoutWriterTexture(21, "t_frame_end_00_anim_a", bar[0] + bar[2] - 4.0f, bar[1], 4.0f,
                                                 bar[3]);
  for (std::int32_t c = 0; c < 4; ++c) end.color[c] = written;
  D2bObject damage = playerPanelLayoutWriterGroup(23, "n_pos_percent_damage_anim_xy", 0.0f, 0.0f, {});
  damage.pos[0] = keysAt(110, 0.0f);
  damage.pos[1] = keysAt(110, 0.0f);
  D2bObject mask = playerPanelLayoutWriterGroup(24, "n_mask_damage_anim_h", 0.0f, 0.0f, {});
  mask.pos[3] = keysAt(135, 0.0f);
  out.objects.insert(out.objects.end(), {start, track, window, moving, picture, end, damage, mask});
  return writeD2b(out);
}

// The drive gauge over the panel's drive background: as the HP gauge, its
// bar's picture seen through the track's window, moved by the shown ratio
// (a single key at frame 110), a thin mark at its start while it holds
// any drive and the end cap when it is full (the ends' colours single
// keys at the frames the gauge writes, 11 and 110).
std::vector<std::uint8_t> driveGauge() {
  D2bLayout out = playerPanelLayoutWriterLayout(gaugeLabels("loop_drive"));
  const float* bar = kPlayerPanelDriveBar;
  D2bObject start = playerPanelLayoutWriterTexture(20, "n_frame_start_anim_a", bar[0] - 3.0f, bar[1], 3.0f, bar[3]);
  const D2bChannel startWritten = {{{11, 255.0f, 3}}};
  for (std::int32_t c = 0; c < 4; ++c) start.color[c] = startWritten;
  D2bObject window = playerPanelLayoutWriterTexture(26, "t_window_drive_00", bar[0], bar[1], bar[2], bar[3]);
  window.flags = 0x8 | 0x400;  // masked, untextured
  window.texName.clear();
  window.maskName = "sys_white";
  window.blend = d2bValue(-1.0f);
  window.clipId = 28;
  D2bObject moving = playerPanelLayoutWriterFrame(22, "n_pos_percent_anim_x", 0.0f, 0.0f);
  moving.type = 5;
  moving.pos[0].keys = {{110, 0.0f, 3}};
  moving.pos[2] = d2bValue(1.0f);
  moving.pos[3] = d2bValue(1.0f);
  for (std::int32_t c = 0; c < 4; ++c) moving.color[c] = d2bValue(255.0f);
  moving.children = {28};
  D2bObject picture = d2bTexture(28, "t_gauge_drive_00", kPlayerPanelDriveFill, bar[0], bar[1], bar[2], bar[3]);
  picture.flags = 0x10 | 0x80;  // clamped, never shown by itself
  picture.dispEnd = 400.0f;
  D2bObject end = playerPanelLayoutWriterTexture(21, "t_frame_end_00_anim_a", bar[0] + bar[2], bar[1], 3.0f, bar[3]);
  const D2bChannel endWritten = {{{110, 255.0f, 3}}};
  for (std::int32_t c = 0; c < 4; ++c) end.color[c] = endWritten;
  out.objects.insert(out.objects.end(), {start, window, moving, picture, end});
  for (const char* name : {"n_pos_keyhelp_drive", "n_pos_keyhelp_noble"}) {
    D2bObject position =
        playerPanelLayoutWriterGroup(static_cast<std::uint16_t>(out.objects.size() + 20), name, 0.0f, 0.0f, {});
    for (std::int32_t c = 0; c < 4; ++c) position.color[c] = keysAt(209, 128.0f);
    out.objects.push_back(position);
  }
  out.objects.push_back(playerPanelLayoutWriterReference(30, "hud_p_info_keyhelp_drive_00"));
  out.objects.push_back(playerPanelLayoutWriterReference(31, "hud_p_info_keyhelp_drive_00"));
  out.objects.push_back(playerPanelLayoutWriterReference(32, "hud_p_info_msg_noble_00"));
  return writeD2b(out);
}

// The ultimate gauge over the panel's dial face: two needles, each turned
// about the dial's centre by its group (single rotation keys at frame 110,
// so that the written angle holds on every frame); a hub over them once
// anything has charged (the bar start's colour, a single key at frame 11);
// the ring of a full gauge (the bar end's, at frame 110); and the key help
// at the dial's upper left, where the gauge plays its start effect (the
// panel's origin less (158, 43)).
std::vector<std::uint8_t> ultimateGauge() {
  D2bLayout out = playerPanelLayoutWriterLayout(gaugeLabels("loop_ultimate"));
  const float* dial = kPlayerPanelDial;
  D2bObject hub = tinted(20, "n_frame_start_anim_a", dial[0] - 7.0f, dial[1] - 7.0f, 14.0f, 14.0f, {});
  hub.texName.clear();
  hub.flags = kFlagUntextured;
  hub.pos[4] = d2bValue(-2.0f);
  for (std::int32_t c = 0; c < 4; ++c) hub.color[c] = {{{11, 255.0f, 3}}};
  const float ringSize = 2.0f * dial[2] + 12.0f;
  D2bObject ring = playerPanelLayoutWriterPicture(21, "t_frame_end_00_anim_a", kPlayerPanelDialFull,
                                                  dial[0] - ringSize * 0.5f, dial[1] - ringSize * 0.5f, ringSize,
                                                  ringSize);
  for (std::int32_t c = 0; c < 4; ++c) ring.color[c] = {{{110, 255.0f, 3}}};
  out.objects.push_back(hub);
  out.objects.push_back(ring);
  const float keyHelpAt[2] = {kPlayerPanelOrigin[0] - 158.0f, kPlayerPanelOrigin[1] - 43.0f};
  D2bObject position = playerPanelLayoutWriterGroup(22, "n_pos_keyhelp_ultimate", keyHelpAt[0] - 16.0f,
                                                    keyHelpAt[1] - 16.0f, {30});
  for (std::int32_t c = 0; c < 4; ++c) position.color[c] = keysAt(209, 128.0f);
  out.objects.push_back(position);
  struct Needle {
    const char* node;
    const char* hand;
    float length;
    float width;
    std::initializer_list<float> argb;
  };
  const Needle needles[2] = {{"n_rot_anim_150x160", "t_needle_long_00", dial[2] * 0.86f, 5.0f, {255, 255, 200, 70}},
                             {"n_rot_anim_135x122", "t_needle_short_00", dial[2] * 0.62f, 7.0f, {255, 235, 240, 255}}};
  std::uint16_t id = 40;
  for (const Needle& n : needles) {
    const std::uint16_t handId = static_cast<std::uint16_t>(id + 1);
    // The group stands half the needle's width above the centre: the
    // needle hangs from its top left and turns about the middle of its
    // left end, the dial's centre.
    D2bObject node = playerPanelLayoutWriterGroup(id, n.node, dial[0], dial[1] - n.width * 0.5f, {handId});
    node.rotation = {{{110, 0.0f, 3}}};
    D2bObject hand = tinted(handId, n.hand, 0.0f, 0.0f, n.length, n.width, n.argb);
    hand.texName.clear();
    hand.flags = kFlagUntextured;
    hand.anchor[0] = 0.0f;
    hand.anchor[1] = n.width * 0.5f;
    hand.pos[4] = d2bValue(-1.0f);
    out.objects.push_back(node);
    out.objects.push_back(hand);
    id = static_cast<std::uint16_t>(id + 2);
  }
  // The key help at its group's place, at its own scale.
  D2bObject help = playerPanelLayoutWriterReference(30, "hud_p_info_keyhelp_ultimate_00");
  const float at[5] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
  for (std::int32_t c = 0; c < 5; ++c) help.pos[c] = d2bValue(at[c]);
  for (std::int32_t c = 0; c < 4; ++c) help.color[c] = d2bValue(255.0f);
  out.objects.push_back(help);
  return writeD2b(out);
}

std::vector<std::uint8_t> keyHelp(const std::vector<const char*>& labels, const char* first, const char* second) {
  D2bLayout out = playerPanelLayoutWriterLayout(labels);
  out.objects.push_back(playerPanelLayoutWriterTexture(2, first, 0.0f, 0.0f));
  out.objects.push_back(playerPanelLayoutWriterTexture(3, second, 0.0f, 0.0f));
  return writeD2b(out);
}

std::vector<std::uint8_t> nobleMessage() {
  D2bLayout out = playerPanelLayoutWriterLayout({"loop_keyhelp_speed_00", "loop_keyhelp_speed_01", "active", "out"});
  D2bObject message = playerPanelLayoutWriterFrame(2, "m_noble_msg_00", 0.0f, 0.0f);
  message.type = kTypeMessage;
  message.text.push_back({0, u"", 0});
  out.objects.push_back(message);
  return writeD2b(out);
}

}  // namespace

std::vector<PlayerPanelFile> playerPanelLayoutFiles(bool withOrigin) {
  return {
      {"hud_l_player_gauge_00.d2b", playerPanelLayoutWriterPanel(withOrigin)},
      {"hud_p_player_gauge_hp_00.d2b", hpGauge()},
      {"hud_p_player_gauge_drive_00.d2b", driveGauge()},
      {"hud_p_player_gauge_ultimate_00.d2b", ultimateGauge()},
      {"hud_p_info_keyhelp_drive_00.d2b", keyHelp({"loop_keyhelp_speed_00", "loop_keyhelp_speed_01", "active", "out"},
                                                  "t_drive_keyhelp_00", "t_drive_keyhelp_add_00_anim")},
      {"hud_p_info_keyhelp_ultimate_00.d2b",
       keyHelp({"loop_keyhelp_speed_00", "loop_keyhelp_speed_01", "active_ultimate", "out_ultimate"}, "t_keyhelp_l1_00",
               "t_keyhelp_l1_add_00")},
      {"hud_p_info_msg_noble_00.d2b", nobleMessage()},
  };
}

}  // namespace ovn::test
