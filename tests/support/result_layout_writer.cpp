#include "tests/support/result_layout_writer.h"

#include "tests/support/d2b_writer.h"
#include "tests/support/dds_writer.h"

namespace ovn::test {
namespace {

// A layout of the given sections, a frame object over the whole timeline
// and the objects added; every object shows over the whole timeline.
struct Builder {
  D2bLayout layout;
  std::uint16_t id = 1;
  float length = 0.0f;

  explicit Builder(std::vector<D2bSection> sections) {
    layout.sections = std::move(sections);
    for (const D2bSection& section : layout.sections) {
      if (static_cast<float>(section.end) > length) length = static_cast<float>(section.end);
    }
  }
  void object(std::uint16_t type, const char* name, float x = 0.0f, float y = 0.0f) {
    layout.objects.push_back(d2bKeyed(type, id++, name, x, y, 10.0f, 10.0f, length + 10.0f));
  }
  void reference(const char* file, float x = 0.0f, float y = 0.0f) {
    D2bObject o = d2bReference(id++, file, file);
    const float box[5] = {x, y, 1.0f, 1.0f, 0.0f};
    for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(box[c]);
    for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(255.0f);
    o.dispEnd = length + 10.0f;
    layout.objects.push_back(o);
  }
  std::vector<std::uint8_t> bytes() {
    D2bObject frame;
    frame.type = 2;
    frame.uniqueId = id++;
    frame.dispEnd = length + 10.0f;
    layout.objects.push_back(frame);
    return writeD2b(layout);
  }
};

const std::vector<D2bSection> kRowSections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

std::vector<std::uint8_t> screen() {
  Builder b({{"in", 0, 45}, {"loop", 45, 90}, {"out", 90, 100}});
  b.object(1, "m_caption_00");
  b.object(2, "n_result_rank_left_anim", kResultRankPanelX, kResultRankPanelY);
  b.object(2, "n_result_get_right_anim", kResultGetPanelX, kResultGetPanelY);
  const char* rankRows[] = {"result_p_rank_ko_00", "result_p_rank_combo_00", "result_p_rank_sectors_00",
                            "result_p_rank_damage_00"};
  for (int i = 0; i < 4; ++i) b.reference(rankRows[i], 0.0f, kResultRowStep * static_cast<float>(i));
  const char* getRows[] = {"result_p_rank_clear_00", "result_p_get_lv_00", "result_p_get_qp_00",
                           "result_p_get_craft_item_00", "result_p_get_iskill_00"};
  for (int i = 0; i < 5; ++i) b.reference(getRows[i], 0.0f, kResultRowStep * static_cast<float>(i));
  b.reference("result_p_bg_left_00");
  b.reference("result_p_detail_stage_00");
  return b.bytes();
}

std::vector<std::uint8_t> rankRow(bool sectors) {
  Builder b(kRowSections);
  b.object(1, "m_result_title_00");
  if (sectors) {
    b.object(1, "m_result_number_left_00");
    b.object(1, "m_result_number_right_00");
  } else {
    b.object(1, "m_result_number_00");
  }
  b.object(2, "n_attach_icon", kResultIconX, kResultIconY);
  return b.bytes();
}

std::vector<std::uint8_t> clearRow() {
  Builder b({{"in", 20, 30}, {"loop", 30, 60}, {"out", 60, 70}});
  for (const char* name : {"m_rank_number_00", "m_title_time_00", "m_number_tminute_00", "m_number_second_00"}) {
    b.object(1, name);
  }
  for (const char* name : {"t_icon_rank_ex_00_anim", "t_icon_rank_flash_ex_00_anim", "t_eff_flash_ex_00_anim",
                           "t_eff_flash_ex_01_anim", "t_icon_rank_other_00_anim", "t_icon_rank_flash_other_00_anim",
                           "t_eff_flash_other_00_anim"}) {
    b.object(0, name);
  }
  b.object(2, "n_attach_icon", kResultIconX, kResultIconY);
  return b.bytes();
}

const std::vector<D2bSection> kGainSections = {{"in", 30, 40}, {"loop", 40, 70}, {"out", 70, 80}};

std::vector<std::uint8_t> levelRow(bool withPadded) {
  Builder b(kGainSections);
  b.object(1, "m_result_title_00");
  b.object(1, "m_number_before_00");
  b.object(1, "m_number_after_00");
  if (withPadded) {
    b.object(1, "m_number_before_01");
    b.object(1, "m_number_after_01");
  }
  b.object(2, "n_attach_eff_get", kResultIconX, kResultIconY);
  return b.bytes();
}

std::vector<std::uint8_t> craftRow() {
  Builder b(kGainSections);
  b.object(1, "m_result_title_00");
  b.object(2, "n_result", 10.0f, 0.0f);
  const char* items[] = {"b", "a", "ex"};
  for (int i = 0; i < 3; ++i) {
    const std::string item = items[i];
    b.object(2, ("n_item_" + item).c_str(), 100.0f * static_cast<float>(i), 0.0f);
    b.object(2, ("n_attach_eff_get_" + item).c_str(), 5.0f, 5.0f);
    b.object(1, ("m_number_before_" + item + "_00").c_str());
    b.object(1, ("m_number_after_" + item + "_00").c_str());
  }
  return b.bytes();
}

std::vector<std::uint8_t> plainRow(const std::vector<const char*>& objects) {
  Builder b({{"loop", 0, 40}});
  for (const char* name : objects) b.object(1, name);
  return b.bytes();
}

std::vector<std::uint8_t> small(const std::vector<D2bSection>& sections, const std::vector<const char*>& textures) {
  Builder b(sections);
  b.object(2, "_root_");
  for (const char* name : textures) b.object(0, name);
  return b.bytes();
}

}  // namespace

std::vector<ResultLayoutFile> resultLayoutFiles() {
  return {
      {"result_l_result_00.d2b", screen()},
      {"result_p_rank_ko_00.d2b", rankRow(false)},
      {"result_p_rank_combo_00.d2b", rankRow(false)},
      {"result_p_rank_sectors_00.d2b", rankRow(true)},
      {"result_p_rank_damage_00.d2b", rankRow(false)},
      {"result_p_rank_clear_00.d2b", clearRow()},
      {"result_p_get_lv_00.d2b", levelRow(true)},
      {"result_p_get_qp_00.d2b", levelRow(false)},
      {"result_p_get_craft_item_00.d2b", craftRow()},
      {"result_p_get_iskill_00.d2b", plainRow({"m_result_title_00"})},
      {"result_p_bg_left_00.d2b", plainRow({})},
      {"result_p_detail_stage_00.d2b",
       plainRow({"m_stage_title_00", "m_number_00", "m_number_00_us", "m_days_00", "m_days_00_us"})},
      {"result_p_icon_rank_00.d2b", small(kRowSections, {"t_icon_rank_00_anim", "t_icon_rank_flash_00_anim"})},
      {"result_p_eff_get_00.d2b", small({{"in", 0, 30}}, {})},
      {"result_p_filter_00.d2b", small({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}}, {})},
  };
}

std::vector<ResultLayoutFile> resultRankTextures() {
  std::vector<ResultLayoutFile> files;
  for (const char* rank : {"ex", "a", "b", "c"}) {
    files.push_back({std::string("ui_result_icon_rank_") + rank + "_00_00.dds", makeDds2D(8, 8, 1, 28).bytes()});
  }
  return files;
}

}  // namespace ovn::test
