#include "tests/support/gender_layout_writer.h"

#include <cstdio>

#include "tests/support/d2b_widget_layout.h"

namespace ovn::test {
namespace {

const std::vector<D2bSection> kButton = {{"to_active", 0, 5},           {"loop_active", 5, 15},
                                         {"to_passive", 15, 20},        {"loop_passive", 20, 30},
                                         {"exe_active_btndown", 30, 35}, {"exe_active_btnup", 35, 40}};
const std::vector<D2bSection> kGenderLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

const char* genderLetter(std::int32_t gender) { return gender == 1 ? "f" : "m"; }

std::string part(const char* pattern, std::int32_t gender) {
  char name[64];
  std::snprintf(name, sizeof(name), pattern, genderLetter(gender));
  return name;
}

std::string standOf(std::int32_t gender) { return gender == 1 ? "charapic_g_stand_ch302_m01_00" : "charapic_g_stand_ch301_m01_00"; }

}  // namespace

std::vector<std::uint8_t> masterGroupLayout(std::int32_t gender) {
  std::vector<D2bWidgetObject> objects;
  char name[32];
  for (int n = 1; n <= 8; ++n) {
    std::snprintf(name, sizeof(name), "n_pos_eff_%02d", n);
    objects.emplace_back(name, std::vector<float>{kMasterPositionStep * static_cast<float>(n), 10.0f * static_cast<float>(n), 1, 1});
  }
  for (int n = 1; n <= 4; ++n) {
    std::snprintf(name, sizeof(name), "n_pos_eff_mark_%02d", n);
    objects.emplace_back(name, std::vector<float>{kMasterMarkX + kMasterPositionStep * static_cast<float>(n),
                                                  20.0f * static_cast<float>(n), 1, 1});
  }
  objects.push_back(d2bWidgetRef(part("story_p_icon_gender_%s_00", gender)));
  objects.push_back(d2bWidgetRef(part("story_p_standpic_gender_%s_00", gender)));
  objects.push_back(d2bWidgetRef("story_p_eff_sidelight_00"));
  // The stand picture's depth is set on the group (it names the plate's
  // reference).
  objects.emplace_back(standOf(gender), std::vector<float>{0, 0, 1, 1, 0});
  return writeD2bWidgetLayout({{"in", 0, 10},
                               {"loop_passive", 10, 20},
                               {"to_active", 20, 25},
                               {"exe_active_btndown", 25, 30},
                               {"to_passive", 30, 35},
                               {"out", 35, 45}},
                              objects);
}

std::vector<TheaterLayoutFile> masterPartLayoutFiles(std::int32_t gender, const std::string& parent) {
  const std::string plate = part("story_p_standpic_gender_%s_00", gender);
  return {{part("story_p_icon_gender_%s_00", gender) + ".d2b", writeD2bWidgetLayout(kButton, {"n_icon"}), parent},
          {plate + ".d2b", writeD2bWidgetLayout(kButton, {"n_plate", d2bWidgetRef(standOf(gender))}), parent},
          {"story_p_eff_sidelight_00.d2b",
           writeD2bWidgetLayout({{"to_active", 0, 5}, {"loop_active", 5, 15}, {"to_passive", 15, 20}, {"loop_passive", 20, 30}},
                                {"n_light"}),
           parent}};
}

std::vector<TheaterLayoutFile> decoDeltaLayoutFiles(const std::string& parent) {
  const std::vector<std::string> circuits = {"com_p_deco_circuit_left_00", "com_p_deco_circuit_left_01",
                                             "com_p_deco_circuit_right_00", "com_p_deco_circuit_right_01"};
  std::vector<D2bWidgetObject> objects = {"n_frame", d2bWidgetRef("com_p_deco_delta_01")};
  for (const std::string& circuit : circuits) objects.push_back(d2bWidgetRef(circuit));
  const std::string deco = "com_g_deco_delta_00.d2b";
  std::vector<TheaterLayoutFile> files = {
      {deco, writeD2bWidgetLayout(kGenderLayoutWriterInLoopOut, objects), parent},
      {"com_p_deco_delta_01.d2b", writeD2bWidgetLayout(kGenderLayoutWriterInLoopOut, {"n_delta"}), deco}};
  for (const std::string& circuit : circuits) {
    files.push_back({circuit + ".d2b", writeD2bWidgetLayout({{"loop_A", 0, 20}, {"loop_B", 20, 40}}, {"n_line"}), deco});
  }
  return files;
}

std::vector<TheaterLayoutFile> genderSelectLayoutFiles() {
  const std::string board = "story_l_gender_00.d2b";
  std::vector<TheaterLayoutFile> files = {
      {board,
       writeD2bWidgetLayout(kGenderLayoutWriterInLoopOut,
                            {"m_caption_00", "m_gender_select_00", d2bWidgetRef("story_g_gender_m_00"),
                             d2bWidgetRef("story_g_gender_f_00"), d2bWidgetRef("com_g_deco_delta_00")}),
       ""}};
  for (std::int32_t gender : {0, 1}) {
    const std::string group = part("story_g_gender_%s_00", gender) + ".d2b";
    files.push_back({group, masterGroupLayout(gender), board});
    for (TheaterLayoutFile& file : masterPartLayoutFiles(gender, group)) files.push_back(std::move(file));
  }
  // Both groups name the side light: one file.
  for (auto it = files.begin(); it != files.end(); ++it) {
    if (it->name == "story_p_eff_sidelight_00.d2b" && it->parent != "story_g_gender_m_00.d2b") {
      files.erase(it);
      break;
    }
  }
  for (TheaterLayoutFile& file : decoDeltaLayoutFiles(board)) files.push_back(std::move(file));
  return files;
}

}  // namespace ovn::test
