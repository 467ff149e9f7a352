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

LayoutFiles circuitSlotLayoutFiles() {
  const std::vector<std::string> parts = {"basecamp_p_circuit_slot_00", "com_p_icon_iskill_00",
                                          "basecamp_p_keyhelp_00",      "basecamp_p_boost_00",
                                          "basecamp_p_detail_iskill_00", "com_g_cursor_00"};
  return {{"basecamp_g_circuit_slot_00.d2b",
           layoutOf({{"to_catch", 0, 5}, {"loop_catch", 5, 15}, {"add_slot", 15, 20}, {"loop_active", 20, 30},
                     {"loop_disable", 30, 40}},
                    {}, parts, {{"n_attach_icon", {4, 8, 64, 64}}, {"n_icon_anim", {10, 20, 30, 40}}})},
          {"basecamp_p_circuit_slot_00.d2b",
           layoutOf({{"open_slot", 0, 5}, {"loop_passive", 5, 15}, {"loop_active", 15, 25}, {"loop_disable", 25, 35}},
                    {"n_plate"})},
          {"com_p_icon_iskill_00.d2b", skillSlotLayout()},
          {"basecamp_p_keyhelp_00.d2b", layoutOf(kInLoopOut, {"t_key_mark_00", "m_msg_00"})},
          {"basecamp_p_boost_00.d2b", layoutOf(kInLoopOut, {"t_number_00", "t_number_01", "t_number_02", "n_up"})},
          {"basecamp_p_detail_iskill_00.d2b", layoutOf(kInLoopOut, {"m_msg_00"})},
          {"com_g_cursor_00.d2b", listCursorLayout()},
          {"com_p_cursor_00.d2b", listCursorContentLayout()}};
}

LayoutFiles circuitLayoutFiles(int slots) {
  const std::vector<D2bSection> flash = {{"to_active", 0, 5}, {"loop_active", 5, 15}, {"to_passive", 15, 20}};
  LayoutFiles files = circuitSlotLayoutFiles();
  std::vector<std::string> references;
  char name[64];
  for (int k = 0; k < 8; ++k) {
    std::snprintf(name, sizeof name, "basecamp_p_circuit_main0%d_00", k);
    references.push_back(name);
    files.emplace_back(std::string(name) + ".d2b", layoutOf(flash, {"t_active_flash_00"}));
    std::snprintf(name, sizeof name, "basecamp_p_circuit_main0%d_01", k);
    references.push_back(name);
    files.emplace_back(std::string(name) + ".d2b",
                       layoutOf({{"open_slot", 0, 5}, {"loop_passive", 5, 15}, {"to_active", 15, 20},
                                 {"loop_active", 20, 30}, {"to_passive", 30, 35}, {"loop_disable", 35, 45}},
                                {"t_active_00"}, {"basecamp_p_eff_circle_00"}));
  }
  for (int k = 0; k < 7; ++k) {
    std::snprintf(name, sizeof name, "basecamp_p_circuit_sub0%d_00", k);
    references.push_back(name);
    files.emplace_back(std::string(name) + ".d2b",
                       layoutOf(flash, {"t_circuit_sub_flash_00", "t_circuit_connect_flash_00"}));
    std::snprintf(name, sizeof name, "basecamp_p_circuit_sub0%d_01", k);
    references.push_back(name);
    files.emplace_back(std::string(name) + ".d2b",
                       layoutOf({{"open_connect", 0, 5}, {"loop_passive", 5, 15}, {"to_active", 15, 20},
                                 {"loop_active", 20, 30}, {"to_passive", 30, 35}, {"to_disable", 35, 40},
                                 {"loop_disable", 40, 50}},
                                {"t_connect_active_00", "t_active_00"}));
  }
  for (int k = 0; k < slots; ++k) references.push_back("basecamp_g_circuit_slot_00");
  for (int k = 0; k < 7; ++k) references.push_back("basecamp_g_eff_cyber_00");
  files.emplace_back("basecamp_p_eff_circle_00.d2b", layoutOf({{"loop_active", 0, 10}}, {"t_eff_circle_00"}));
  files.emplace_back("basecamp_g_eff_cyber_00.d2b",
                     layoutOf({{"to_active", 0, 10}}, {"n_cyber"}, {"basecamp_p_eff_cyber_00"}));
  files.emplace_back("basecamp_p_eff_cyber_00.d2b", layoutOf({{"to_active", 0, 10}}, {"n_cyber"}));
  // "in" and "out" after the loop: the pause page's player detail plays
  // them.
  files.emplace_back("basecamp_g_circuit_00.d2b",
                     layoutOf({{"loop", 0, 60}, {"in", 60, 65}, {"out", 65, 70}}, {"n_board"}, references));
  return files;
}

}  // namespace ovn::test
