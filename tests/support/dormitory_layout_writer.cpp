#include "tests/support/dormitory_layout_writer.h"

#include <algorithm>
#include <string_view>

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

constexpr std::uint16_t kDormitoryLayoutWriterTexture = 0;
constexpr std::uint16_t kDormitoryLayoutWriterMessage = 1;

// Labels of 5 frames each from frame 0.
std::vector<D2bSection> labels(const std::vector<const char*>& names) {
  std::vector<D2bSection> out;
  std::uint32_t start = 0;
  for (const char* name : names) {
    out.push_back({name, start, start + 5});
    start += 5;
  }
  return out;
}

struct Child {
  const char* file;
  std::int32_t count;
};

// A layout of sections with keyed objects (type, name) and count references
// to each child file; everything shown over the whole timeline.
std::vector<std::uint8_t> dormitoryLayoutWriterLayout(const std::vector<D2bSection>& sections,
                                                      const std::vector<std::pair<std::uint16_t, const char*>>& objects,
                                                      const std::vector<Child>& children) {
  D2bLayout out;
  out.sections = sections;
  float length = 0.0f;
  for (const D2bSection& s : sections) length = std::max(length, static_cast<float>(s.end));
  std::uint16_t id = 1;
  for (const auto& [type, name] : objects) {
    D2bObject object = d2bKeyed(type, id++, name, 0, 0, 64, 32, length);
    // A node ("n_") only places what hangs from it: it shows nothing.
    if (std::string_view(name).starts_with("n_")) object.color[0] = d2bValue(0.0f);
    out.objects.push_back(object);
  }
  for (const Child& child : children) {
    for (std::int32_t n = 0; n < child.count; ++n) {
      D2bObject reference = d2bReference(id++, child.file, child.file);
      reference.dispEnd = length;
      out.objects.push_back(reference);
    }
  }
  return writeD2b(out);
}

const std::vector<D2bSection> kDormitoryLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

}  // namespace

std::vector<DormitoryLayoutFile> dormitoryLayoutFiles(std::int32_t iconCount) {
  const std::vector<D2bSection> button =
      labels({"to_active", "loop_active", "to_passive", "loop_passive", "exe_active_btndown", "exe_active_btnup"});
  const std::vector<D2bSection> plate = labels(
      {"to_passive", "loop_passive", "to_active", "loop_active", "to_disable", "loop_disable", "disable_to_passive"});
  const std::vector<D2bSection> line =
      labels({"in", "to_active", "loop_active", "to_passive", "loop_passive", "out"});
  std::vector<DormitoryLayoutFile> files = {
      {"basecamp_l_dormitory_room_00.d2b",
       dormitoryLayoutWriterLayout(kDormitoryLayoutWriterInLoopOut, {},
                                   {{"com_g_charapic_menu_00", 1}, {"com_g_detail_svnt_00", 1}})},
      {"basecamp_g_dormitory_shift_00.d2b",
       dormitoryLayoutWriterLayout({{"position", 0, 20}}, {{kDormitoryLayoutWriterTexture, "n_all"}},
                                   {{"basecamp_g_dormitory_00", 1}})},
      {"basecamp_g_dormitory_00.d2b", dormitoryLayoutWriterLayout(kDormitoryLayoutWriterInLoopOut, {},
                                                                  {{"basecamp_g_dormitory_floor_00", 1},
                                                                   {"basecamp_p_dormitory_line_00", 3},
                                                                   {"basecamp_p_dormitory_line_01", 3},
                                                                   {"basecamp_p_dormitory_line_02", 2},
                                                                   {"basecamp_p_dormitory_line_03", 2},
                                                                   {"com_g_icon_chara_00", iconCount}})},
      {"basecamp_g_dormitory_floor_00.d2b",
       dormitoryLayoutWriterLayout({{"loop", 0, 30}},
                                   {{kDormitoryLayoutWriterMessage, "m_floor_00"},
                                    {kDormitoryLayoutWriterMessage, "m_floor_f_00"},
                                    {kDormitoryLayoutWriterTexture, "t_stair_right_00"},
                                    {kDormitoryLayoutWriterTexture, "t_stair_left_00"},
                                    {kDormitoryLayoutWriterTexture, "t_bg_floor_00"}},
                                   {{"basecamp_g_dormitory_room_00", 5},
                                    {"basecamp_g_dormitory_room_01", 5},
                                    {"basecamp_p_dormitory_room_00", 10}})},
      {"basecamp_p_dormitory_room_01.d2b", dormitoryLayoutWriterLayout(button, {}, {})},
      {"basecamp_g_dormitory_msg_00.d2b", dormitoryLayoutWriterLayout(button, {}, {{"com_g_cursor_00", 1}})},
      {"basecamp_p_dormitory_room_00.d2b", dormitoryLayoutWriterLayout(plate, {}, {})},
  };
  for (const char* room : {"basecamp_g_dormitory_room_00", "basecamp_g_dormitory_room_01"}) {
    files.push_back(
        {std::string(room) + ".d2b",
         dormitoryLayoutWriterLayout(
             {{"loop", 0, 30}},
             {{kDormitoryLayoutWriterMessage, "m_room_active_00"}, {kDormitoryLayoutWriterMessage, "m_room_number_00"}},
             {{"basecamp_p_dormitory_room_01", 1}, {"basecamp_g_dormitory_msg_00", 1}})});
  }
  for (const char* name : {"basecamp_p_dormitory_line_00", "basecamp_p_dormitory_line_01",
                           "basecamp_p_dormitory_line_02", "basecamp_p_dormitory_line_03"}) {
    files.push_back({std::string(name) + ".d2b",
                     dormitoryLayoutWriterLayout(line, {{kDormitoryLayoutWriterTexture, "t_frame_00"}}, {})});
  }
  return files;
}

}  // namespace ovn::test
