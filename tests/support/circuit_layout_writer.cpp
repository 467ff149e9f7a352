#include "tests/support/circuit_layout_writer.h"

#include <cstdio>

#include "tests/support/d2b_writer.h"
#include "tests/support/list_layout_writer.h"

namespace ovn::test {
namespace {

// Object types of the binary form.
constexpr std::uint16_t kTexture = 0;
constexpr std::uint16_t kMessage = 1;
constexpr std::uint16_t kFrame = 2;
constexpr std::uint16_t kReference = 5;

D2bObject keyed(std::uint16_t type, std::uint16_t id, const std::string& name, float x, float y, float w, float h,
                float length) {
  D2bObject o = d2bKeyed(type, id, name, x, y, w, h, length);
  if (type == kTexture) o.flags = 0x400;  // untextured: it reads no picture
  return o;
}

D2bObject circuitLayoutWriterReference(std::uint16_t id, const std::string& file, float length) {
  D2bObject o = d2bKeyed(kReference, id, file, 0, 0, 1, 1, length);
  o.refType = 1;
  o.file = file;
  return o;
}

float lengthOf(const std::vector<D2bSection>& sections) {
  std::uint32_t end = 0;
  for (const D2bSection& s : sections) end = s.end > end ? s.end : end;
  return static_cast<float>(end);
}

// A layout of the sections with the objects named (type by prefix: "m_"
// messages, "t_" textures, others frames) and the references, in order.
std::vector<std::uint8_t> layoutOf(const std::vector<D2bSection>& sections, const std::vector<std::string>& objects,
                                   const std::vector<std::string>& references = {},
                                   const std::vector<std::pair<std::string, std::vector<float>>>& placed = {}) {
  D2bLayout layout;
  layout.sections = sections;
  const float length = lengthOf(sections);
  std::uint16_t id = 1;
  for (const std::string& name : objects) {
    const std::uint16_t type = name.rfind("m_", 0) == 0 ? kMessage : name.rfind("t_", 0) == 0 ? kTexture : kFrame;
    layout.objects.push_back(keyed(type, id++, name, 0, 0, 32, 32, length));
  }
  for (const auto& [name, box] : placed) {
    layout.objects.push_back(keyed(kFrame, id++, name, box[0], box[1], box[2], box[3], length));
  }
  for (const std::string& file : references) layout.objects.push_back(circuitLayoutWriterReference(id++, file, length));
  return writeD2b(layout);
}

const std::vector<D2bSection> kInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

}  // namespace

std::vector<std::uint8_t> dayCounterLayout() {
  return layoutOf({{"in", 0, 10}, {"loop", 10, 40}}, {"m_number_00", "m_number_00_us", "m_days_00", "m_days_00_us"});
}

LayoutFiles decoWindowLayoutFiles() {
  const std::vector<std::string> circuits = {"com_p_deco_circuit_left_00", "com_p_deco_circuit_left_01",
                                             "com_p_deco_circuit_right_00", "com_p_deco_circuit_right_01"};
  std::vector<std::string> references = {"com_p_deco_delta_01"};
  references.insert(references.end(), circuits.begin(), circuits.end());
  LayoutFiles files = {{"com_g_deco_window_00.d2b", layoutOf(kInLoopOut, {"n_frame"}, references)},
                       {"com_p_deco_delta_01.d2b", layoutOf(kInLoopOut, {"n_delta"})}};
  for (const std::string& circuit : circuits) {
    files.emplace_back(circuit + ".d2b", layoutOf({{"loop_A", 0, 20}, {"loop_B", 20, 40}}, {"n_line"}));
  }
  return files;
}

namespace {

// ---- The circuit as the player sees it ----
//
// Eight sockets in two rows of four, the first row left to right and the
// second back from right to left, so that connection k joins socket k to
// k + 1 (the fourth goes down the right side). Every part draws a
// coloured box (untextured): the socket a dim plate the widget tints with
// its group, a dark cover while the slot is locked; the line a dim bar,
// lit while it plays its active labels; the flashes fade over their
// "to_active". Frames are clear: they only place.

constexpr float kSocket = 96.0f;
constexpr float kSocketPitch = 170.0f;
constexpr float kRowY[2] = {30.0f, 300.0f};
constexpr float kFirstX = 40.0f;
constexpr float kBar = 12.0f;

// The socket k's top-left corner in the circuit.
void socketAt(int k, float at[2]) {
  const int row = k / 4;
  const int column = row == 0 ? k % 4 : 3 - k % 4;
  at[0] = kFirstX + kSocketPitch * static_cast<float>(column);
  at[1] = kRowY[row];
}

// The connection k's box (x, y, w, h) in the circuit.
void connectionBox(int k, float box[4]) {
  float a[2];
  float b[2];
  socketAt(k, a);
  socketAt(k + 1, b);
  if (a[1] == b[1]) {
    const float left = a[0] < b[0] ? a[0] : b[0];
    box[0] = left + kSocket;
    box[1] = a[1] + (kSocket - kBar) * 0.5f;
    box[2] = kSocketPitch - kSocket;
    box[3] = kBar;
  } else {
    box[0] = a[0] + (kSocket - kBar) * 0.5f;
    box[1] = a[1] + kSocket;
    box[2] = kBar;
    box[3] = b[1] - a[1] - kSocket;
  }
}

D2bChannel keysOf(std::vector<D2bKey> keys) {
  D2bChannel channel;
  channel.keys = std::move(keys);
  return channel;
}

// An untextured box of colour (a, r, g, b) at depth.
D2bObject box(std::uint16_t id, const std::string& name, const float at[4], std::vector<float> argb, float length,
              float depth = 0.0f) {
  D2bObject o = keyed(kTexture, id, name, at[0], at[1], at[2], at[3], length);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(argb[static_cast<std::size_t>(c)]);
  o.pos[4] = d2bValue(depth);
  return o;
}

// A clear frame: it places, it draws nothing.
D2bObject clearFrame(std::uint16_t id, const std::string& name, float x, float y, float w, float h, float length) {
  D2bObject o = keyed(kFrame, id, name, x, y, w, h, length);
  o.color[0] = d2bValue(0.0f);
  return o;
}

D2bObject placedReference(std::uint16_t id, const std::string& file, float x, float y, float length,
                          float sx = 1.0f, float sy = 1.0f) {
  D2bObject o = d2bKeyed(kReference, id, file, x, y, sx, sy, length);
  o.refType = 1;
  o.file = file;
  return o;
}

// A flash's alpha: clear at rest, a bright fade over frames 0 to 5 (the
// group colour the widget writes is the first key's).
D2bChannel flashAlpha() { return keysOf({{0, 0.0f, 0}, {2, 230.0f, 0}, {5, 0.0f, 3}}); }

std::vector<std::uint8_t> layoutOfObjects(const std::vector<D2bSection>& sections, std::vector<D2bObject> objects) {
  D2bLayout layout;
  layout.sections = sections;
  layout.objects = std::move(objects);
  return writeD2b(layout);
}

// A centred message of the glyph size at (x, y), width w.
D2bObject centredText(std::uint16_t id, const std::string& name, float x, float y, float size, float w, float length) {
  D2bObject o = keyed(kMessage, id, name, x, y, size, size, length);
  o.align = 1;
  o.window[0] = w;
  o.window[1] = size * 1.4f;
  return o;
}

}  // namespace

LayoutFiles circuitSlotLayoutFiles() {
  // The slot's contents over its socket: the skill's icon in the socket's
  // middle, its name and level under it, the boost above its right edge,
  // the key mark above it and the cursor over the socket (fading in over
  // "in").
  const std::vector<D2bSection> slotLabels = {
      {"to_catch", 0, 5}, {"loop_catch", 5, 15}, {"add_slot", 15, 20}, {"loop_active", 20, 30}, {"loop_disable", 30, 40}};
  const float inset = (kSocket - 64.0f) * 0.5f;
  std::vector<D2bObject> slot = {
      clearFrame(1, "n_attach_icon", 4, 8, 64, 64, 40.0f),
      clearFrame(2, "n_icon_anim", 10, 20, 30, 40, 40.0f),
      placedReference(3, "basecamp_p_circuit_slot_00", 0, 0, 40.0f),
      placedReference(4, "com_p_icon_iskill_00", inset, inset, 40.0f),
      placedReference(5, "basecamp_p_keyhelp_00", 0, -36, 40.0f),
      placedReference(6, "basecamp_p_boost_00", kSocket - 24.0f, -14, 40.0f),
      placedReference(7, "basecamp_p_detail_iskill_00", kSocket * 0.5f, kSocket + 6.0f, 40.0f),
      placedReference(8, "com_g_cursor_00", 0, 0, 40.0f, kSocket / 600.0f, kSocket / 40.0f)};
  const std::vector<D2bSection> inLoopOut = kInLoopOut;
  // The boost's digits and its arrow: small marks shown in its "loop".
  std::vector<D2bObject> boost;
  std::uint16_t id = 1;
  for (const char* digit : {"t_number_00", "t_number_01", "t_number_02"}) {
    const float at[4] = {12.0f * static_cast<float>(id - 1), 0, 12, 18};
    boost.push_back(box(id++, digit, at, {255, 255, 230, 120}, 50.0f));
    boost.back().color[0] = keysOf({{0, 0.0f, 3}, {10, 255.0f, 3}, {40, 0.0f, 3}});
  }
  boost.push_back(clearFrame(id++, "n_up", 0, 0, 1, 1, 50.0f));
  // The key mark: the device's glyph (its texture is the button sheet's)
  // and its text, shown in "loop".
  D2bObject mark = keyed(kTexture, 1, "t_key_mark_00", 0, 0, 28, 28, 50.0f);
  mark.color[0] = keysOf({{0, 0.0f, 3}, {10, 255.0f, 3}, {40, 0.0f, 3}});
  D2bObject markText = keyed(kMessage, 2, "m_msg_00", 34, 2, 20, 20, 50.0f);
  markText.window[0] = 160.0f;
  markText.window[1] = 28.0f;
  return {{"basecamp_g_circuit_slot_00.d2b", layoutOfObjects(slotLabels, slot)},
          {"basecamp_p_circuit_slot_00.d2b",
           layoutOfObjects({{"open_slot", 0, 5}, {"loop_passive", 5, 15}, {"loop_active", 15, 25}, {"loop_disable", 25, 35}},
                           {clearFrame(1, "n_plate", 0, 0, kSocket, kSocket, 35.0f)})},
          {"com_p_icon_iskill_00.d2b", skillSlotLayout()},
          {"basecamp_p_keyhelp_00.d2b", layoutOfObjects(inLoopOut, {mark, markText})},
          {"basecamp_p_boost_00.d2b", layoutOfObjects(inLoopOut, boost)},
          {"basecamp_p_detail_iskill_00.d2b",
           layoutOfObjects(inLoopOut, {centredText(1, "m_msg_00", 0, 0, 20, 168, 50.0f)})},
          {"com_g_cursor_00.d2b", listCursorLayout()},
          {"com_p_cursor_00.d2b", listCursorContentLayout()}};
}

LayoutFiles circuitLayoutFiles(int slots) {
  const std::vector<D2bSection> flash = {{"to_active", 0, 5}, {"loop_active", 5, 15}, {"to_passive", 15, 20}};
  const std::vector<D2bSection> socketLabels = {{"open_slot", 0, 5},   {"loop_passive", 5, 15}, {"to_active", 15, 20},
                                                {"loop_active", 20, 30}, {"to_passive", 30, 35}, {"loop_disable", 35, 45}};
  const std::vector<D2bSection> lineLabels = {{"open_connect", 0, 5}, {"loop_passive", 5, 15}, {"to_active", 15, 20},
                                              {"loop_active", 20, 30}, {"to_passive", 30, 35}, {"to_disable", 35, 40},
                                              {"loop_disable", 40, 50}};
  LayoutFiles files = circuitSlotLayoutFiles();
  std::vector<D2bObject> circuit = {clearFrame(1, "n_board", 0, 0, 4 * kSocketPitch, 2 * kRowY[1], 70.0f)};
  std::uint16_t id = 2;
  char name[64];
  const float socketBox[4] = {0, 0, kSocket, kSocket};
  for (int k = 0; k < 8; ++k) {
    float at[2];
    socketAt(k, at);
    std::snprintf(name, sizeof name, "basecamp_p_circuit_main0%d_00", k);
    circuit.push_back(placedReference(id++, name, at[0], at[1], 70.0f));
    const float flashBox[4] = {-8, -8, kSocket + 16, kSocket + 16};
    D2bObject flashPlate = box(1, "t_active_flash_00", flashBox, {0, 255, 255, 255}, 20.0f, -2.0f);
    flashPlate.color[0] = flashAlpha();
    files.emplace_back(std::string(name) + ".d2b", layoutOfObjects(flash, {flashPlate}));
    std::snprintf(name, sizeof name, "basecamp_p_circuit_main0%d_01", k);
    circuit.push_back(placedReference(id++, name, at[0], at[1], 70.0f));
    // The socket: a dim plate (the group's colour once it holds a skill)
    // and the locked slot's dark cover, shown in "loop_disable".
    D2bObject cover = box(2, "t_slot_lock_00", socketBox, {0, 24, 26, 34}, 45.0f, -1.0f);
    cover.color[0] = keysOf({{0, 0.0f, 3}, {35, 235.0f, 3}});
    files.emplace_back(std::string(name) + ".d2b",
                       layoutOfObjects(socketLabels, {box(1, "t_active_00", socketBox, {255, 66, 96, 150}, 45.0f), cover,
                                                      placedReference(3, "basecamp_p_eff_circle_00", 0, 0, 45.0f)}));
  }
  for (int k = 0; k < 7; ++k) {
    float line[4];
    connectionBox(k, line);
    std::snprintf(name, sizeof name, "basecamp_p_circuit_sub0%d_00", k);
    circuit.push_back(placedReference(id++, name, line[0], line[1], 70.0f));
    const float lineBox[4] = {0, 0, line[2], line[3]};
    D2bObject subFlash = box(1, "t_circuit_sub_flash_00", lineBox, {0, 255, 255, 255}, 20.0f, -2.0f);
    subFlash.color[0] = flashAlpha();
    D2bObject connectFlash = box(2, "t_circuit_connect_flash_00", lineBox, {0, 255, 255, 255}, 20.0f, -2.0f);
    connectFlash.color[0] = flashAlpha();
    files.emplace_back(std::string(name) + ".d2b", layoutOfObjects(flash, {subFlash, connectFlash}));
    std::snprintf(name, sizeof name, "basecamp_p_circuit_sub0%d_01", k);
    circuit.push_back(placedReference(id++, name, line[0], line[1], 70.0f));
    // The line: a dim bar, its lit core shown from "to_active" to
    // "to_passive", and dimmed while locked.
    D2bObject base = box(2, "t_active_00", lineBox, {255, 60, 82, 122}, 50.0f);
    base.color[0] = keysOf({{0, 255.0f, 3}, {35, 255.0f, 0}, {40, 70.0f, 3}});
    const float core[4] = {line[2] > line[3] ? 0.0f : 3.0f, line[2] > line[3] ? 3.0f : 0.0f,
                           line[2] > line[3] ? line[2] : 6.0f, line[2] > line[3] ? 6.0f : line[3]};
    D2bObject lit = box(1, "t_connect_active_00", core, {0, 235, 245, 255}, 50.0f, -1.0f);
    lit.color[0] = keysOf({{0, 0.0f, 3}, {1, 0.0f, 3}, {15, 0.0f, 0}, {20, 255.0f, 3}, {30, 255.0f, 0}, {35, 0.0f, 3}});
    files.emplace_back(std::string(name) + ".d2b", layoutOfObjects(lineLabels, {lit, base}));
  }
  for (int k = 0; k < slots; ++k) {
    float at[2];
    socketAt(k, at);
    circuit.push_back(placedReference(id++, "basecamp_g_circuit_slot_00", at[0], at[1], 70.0f));
  }
  for (int k = 0; k < 7; ++k) {
    float line[4];
    connectionBox(k, line);
    circuit.push_back(placedReference(id++, "basecamp_g_eff_cyber_00", line[0], line[1], 70.0f));
  }
  // The socket's glow: a ring of the group's colour behind the plate
  // (clear until the widget tints it).
  const float glow[4] = {-6, -6, kSocket + 12, kSocket + 12};
  D2bObject ring = box(1, "t_eff_circle_00", glow, {0, 255, 255, 255}, 10.0f, 2.0f);
  files.emplace_back("basecamp_p_eff_circle_00.d2b", layoutOfObjects({{"loop_active", 0, 10}}, {ring}));
  files.emplace_back("basecamp_g_eff_cyber_00.d2b",
                     layoutOfObjects({{"to_active", 0, 10}}, {clearFrame(1, "n_cyber", 0, 0, 1, 1, 10.0f),
                                                              placedReference(2, "basecamp_p_eff_cyber_00", 0, 0, 10.0f)}));
  files.emplace_back("basecamp_p_eff_cyber_00.d2b",
                     layoutOfObjects({{"to_active", 0, 10}}, {clearFrame(1, "n_cyber", 0, 0, 1, 1, 10.0f)}));
  // "in" and "out" after the loop: the pause page's player detail plays
  // them.
  files.emplace_back("basecamp_g_circuit_00.d2b", layoutOfObjects({{"loop", 0, 60}, {"in", 60, 65}, {"out", 65, 70}}, circuit));
  return files;
}

}  // namespace ovn::test
