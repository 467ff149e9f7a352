#include "tests/support/stage_widget_layout_writer.h"

#include <algorithm>
#include <utility>

#include "tests/support/d2b_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/stage_select_parts_writer.h"

namespace ovn::test {
namespace {

// One object: a reference when file is set, else its kind by its name's
// prefix ("m_" message, "t_" texture, otherwise a frame).
struct Obj {
  Obj(const char *n) : name(n) {}
  Obj(std::string n, float px, float py) : name(std::move(n)), x(px), y(py) {}
  std::string name;
  float x = 0.0f;
  float y = 0.0f;
  std::string file;
};

Obj ref(const std::string &file) {
  Obj o(file, 0.0f, 0.0f);
  o.file = file;
  return o;
}

StageWidgetLayoutFile layout(const std::string &name,
                             const std::vector<D2bSection> &sections,
                             const std::vector<Obj> &objects) {
  D2bLayout l;
  l.sections = sections;
  std::uint32_t end = 0;
  for (const D2bSection &s : sections)
    end = std::max(end, s.end);
  const float length = static_cast<float>(end + 10);
  std::uint16_t id = 1;
  for (const Obj &o : objects) {
    if (!o.file.empty()) {
      D2bObject r = d2bReference(id++, o.name, o.file);
      r.dispEnd = length;
      for (int c = 0; c < 5; ++c)
        r.pos[c] = d2bValue(c < 2 ? (c == 0 ? o.x : o.y) : 1.0f);
      for (int c = 0; c < 4; ++c)
        r.color[c] = d2bValue(255.0f);
      l.objects.push_back(r);
      continue;
    }
    const std::uint16_t type = o.name.rfind("m_", 0) == 0   ? 1
                               : o.name.rfind("t_", 0) == 0 ? 0
                                                            : 2;
    D2bObject k = d2bKeyed(type, id++, o.name, o.x, o.y, 100.0f, 20.0f, length);
    if (type == 1) {
      k.window[0] = 200.0f;
      k.window[1] = 20.0f;
    }
    l.objects.push_back(k);
  }
  return {name + ".d2b", writeD2b(l)};
}

// Labels of 5 frames each, in order from frame 0.
std::vector<D2bSection> fiveFrames(std::initializer_list<const char *> labels) {
  std::vector<D2bSection> sections;
  std::uint32_t start = 0;
  for (const char *label : labels) {
    sections.push_back({label, start, start + 5});
    start += 5;
  }
  return sections;
}

const std::vector<D2bSection> kInLoopOut = {
    {"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

} // namespace

std::vector<StageWidgetLayoutFile> textInputLayoutFiles() {
  std::vector<StageWidgetLayoutFile> files;
  files.push_back(layout("dialog_g_input_00", kInLoopOut,
                         {"_root_",
                          {"n_input_wide_00", 100.0f, 50.0f},
                          {"n_input_wide_01", 140.0f, 50.0f},
                          {"n_input_narrow_00", 100.0f, 50.0f},
                          {"n_input_narrow_01", 130.0f, 50.0f},
                          "t_underline_00",
                          "com_p_input_msg_wide_00",
                          "com_p_input_msg_wide_00",
                          "com_p_input_msg_narrow_00",
                          "com_p_input_msg_narrow_00"}));
  for (const char *size : {"wide", "narrow"}) {
    const std::string bg = std::string("com_p_input_bg_") + size + "_00";
    files.push_back(layout(
        std::string("com_p_input_msg_") + size + "_00",
        fiveFrames({"loop_passive", "to_active", "loop_active", "to_passive"}),
        {"_root_", "m_msg_00", "t_underline_00", ref(bg)}));
    files.push_back(layout(
        bg, {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 90}}, {"n_bg"}));
  }
  return files;
}

std::vector<StageWidgetLayoutFile> stageButtonLayoutFiles() {
  std::vector<StageWidgetLayoutFile> files;
  files.push_back(
      layout("story_g_btn_stage_00",
             fiveFrames({"to_active", "loop_active", "to_passive",
                         "loop_passive", "exe_active_btndown",
                         "exe_active_btnup", "to_disable", "loop_disable"}),
             {"m_lv_00", "m_boss_00", "m_stage_title_00", "m_number_rec_00",
              "m_stage_no_00", "t_bg_00", "t_active_00", "t_flash_00",
              ref("com_g_icon_chara_00"), ref("com_g_icon_chara_00"),
              ref("com_g_icon_chara_00"), ref("com_p_icon_complete_frame_00"),
              ref("com_p_icon_new_00"), ref("com_g_cursor_00")}));
  const auto marks = fiveFrames(
      {"in", "to_active", "loop_active", "to_passive", "loop_passive", "out"});
  files.push_back(layout("com_p_icon_complete_frame_00", marks, {"n_frame"}));
  files.push_back(layout("com_p_icon_new_00", marks, {"n_new"}));
  files.push_back(layout("com_g_cursor_00", fiveFrames({"in", "out"}),
                         {ref("com_p_cursor_00")}));
  files.push_back(layout("com_p_cursor_00",
                         fiveFrames({"loop_active", "to_disable",
                                     "loop_disable", "disable_to_active"}),
                         {"n_cursor"}));
  files.push_back({"com_g_icon_chara_00.d2b", heroIconFrameLayout()});
  return files;
}

StageWidgetLayoutFile masterLocatorLayoutFile() {
  return layout("story_p_icon_mstr_00", kInLoopOut,
                {"n_all", "t_icon_chara_00"});
}

StageWidgetLayoutFile stageThumbnailLayoutFile() {
  return layout("story_p_thumb_stage_00",
                {{"in", 0, 10},
                 {"loop", 10, 30},
                 {"loop_none_arrow", 30, 50},
                 {"out", 50, 60}},
                {"t_thumb_00"});
}

std::vector<StageWidgetLayoutFile> previewPanelLayoutFiles() {
  return {layout("com_p_caption_page_00", kInLoopOut, {"m_caption_page_00"}),
          layout("multi_p_preview_rule_00", kInLoopOut,
                 {"m_caption_00", "m_rule_00", "m_regulation_00",
                  "t_icon_rule_00"}),
          layout("multi_p_preview_stage_00", kInLoopOut, {"m_stage_00"}),
          layout("multi_p_preview_tips_00", kInLoopOut, {"m_tips_00"}),
          layout("story_p_preview_unlock_00", kInLoopOut,
                 {"m_unlock_caption_00", "m_unlock_00"})};
}

std::vector<StageWidgetLayoutFile> stageMapLayoutFiles() {
  std::vector<StageWidgetLayoutFile> files;
  const std::vector<D2bSection> buttonLabels =
      fiveFrames({"to_active", "loop_active", "to_passive", "loop_passive", "exe_active_btndown", "exe_active_btnup",
                  "to_disable", "loop_disable"});
  // The small map: its window, the detail and unlock panels, the tree, the
  // day counter and the rank record.
  files.push_back(layout("story_l_stage_small_00", kInLoopOut,
                         {"t_bg_sample_00", ref("story_g_stage_list_vertical_00"), ref("story_p_stage_unlock_00"),
                          ref("story_g_stage_small_tree_00"), ref("story_p_stage_days_00"),
                          ref("com_g_info_difficulty_00")}));
  std::vector<Obj> tree = {"t_bg_line_00", "t_light_00_mask"};
  for (const char* line : kStageMapLines) tree.emplace_back(line);
  for (int t = 1; t <= 8; ++t) {
    for (const char* stem : {"m_number_0", "m_days_0"}) {
      tree.emplace_back(std::string(stem) + std::to_string(t), 0.0f, 0.0f);
      tree.emplace_back(std::string(stem) + std::to_string(t) + "_us", 0.0f, 0.0f);
    }
  }
  for (int n = 0; n < kStageMapNodes; ++n) {
    Obj node = ref("story_g_stage_btn_small_00");
    node.x = 120.0f * static_cast<float>(n / 4);
    node.y = 80.0f * static_cast<float>(n % 4);
    tree.push_back(node);
  }
  files.push_back(layout("story_g_stage_small_tree_00", {{"loop", 0, 30}}, tree));
  files.push_back(layout("story_g_stage_btn_small_00", buttonLabels,
                         {"m_stage_no_00_anim",
                          {"n_attach_icon_mstr", 20.0f, -30.0f},
                          "t_passive_ complete_00",
                          "t_passive_ incomplete_00",
                          ref("com_p_icon_new_00"),
                          ref("com_p_icon_complete_frame_00"),
                          ref("com_g_cursor_00")}));
  files.push_back(layout("com_p_icon_complete_frame_00",
                         fiveFrames({"in", "loop_active", "to_disable", "loop_disable", "disable_to_active", "to_active",
                                     "to_passive", "loop_passive", "out"}),
                         {"n_frame"}));
  files.push_back(layout("story_g_stage_list_vertical_00", buttonLabels,
                         {"n_all", "m_lv_00", "m_boss_00", "m_stage_title_00", "m_number_rec_00", "m_stage_no_00",
                          "t_bg_00", "t_active_00", "t_flash_00", "t_line_00", ref("com_g_icon_chara_00"),
                          ref("com_g_icon_chara_00"), ref("com_g_icon_chara_00"),
                          ref("com_p_icon_complete_frame_00"), ref("com_p_icon_new_00"), ref("com_g_cursor_00")}));
  files.push_back(layout("story_p_stage_unlock_00", kInLoopOut, {"m_unlock_caption_00", "m_unlock_00"}));
  files.push_back({"story_p_stage_days_00.d2b", commonDaysLayout()});
  for (StageSelectPartFile& part : difficultyRecordFiles("com_g_info_difficulty_00.d2b")) {
    files.push_back({part.name, std::move(part.bytes)});
  }
  // The large view: its window with the day-change labels, the thumbnail,
  // the locator and five stage panels with their list anchors.
  std::vector<Obj> large = {ref("story_p_stage_thumb_00"), ref("story_p_stage_days_00"),
                            ref("com_g_info_difficulty_00"), ref("story_g_stage_locator_00")};
  for (int n = 0; n < 5; ++n) {
    large.emplace_back("n_list_stage_0" + std::to_string(n) + "_anim", 400.0f, 100.0f + 60.0f * static_cast<float>(n));
    large.push_back(ref("story_g_stage_list_vertical_00"));
  }
  files.push_back(layout("story_l_stage_large_00",
                         {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}, {"out_day_change", 50, 60},
                          {"in_day_change", 60, 70}},
                         large));
  files.push_back(layout("story_p_stage_thumb_00",
                         {{"in", 0, 10}, {"loop", 10, 30}, {"loop_none_arrow", 30, 50}, {"out", 50, 60}},
                         {"t_thumb_00"}));
  return files;
}

std::vector<StageWidgetLayoutFile> anotherBattleLayoutFiles() {
  std::vector<StageWidgetLayoutFile> files;
  files.push_back(layout("anotherbattle_l_top_00", kInLoopOut,
                         {"t_bg_stage_00", "m_name_place_00", {"n_attach_map", 300.0f, 200.0f},
                          ref("story_p_stage_unlock_00"), ref("com_p_detail_header_00"), ref("story_p_stage_thumb_00"),
                          ref("story_g_stage_list_vertical_00"), ref("com_g_info_difficulty_01")}));
  // Its header and rows are the stage map's record's (stageMapLayoutFiles).
  std::vector<StageSelectPartFile> record = difficultyRecordFiles("com_g_info_difficulty_01.d2b");
  files.push_back({record[0].name, std::move(record[0].bytes)});
  return files;
}

StageWidgetLayoutFile clearMarkLayoutFile() {
  return layout("story_p_icon_clear_00",
                {{"passive_loop", 0, 10}, {"active_loop", 10, 30}},
                {"m_clear_n", "m_clear"});
}

} // namespace ovn::test
