/*
 * Builds the rush HUD's layout files in memory, as pairs of file name and bytes. Most parts get
 * their frame sections from a helper that lays labels end to end, while the gauge lists its own
 * because they start at frame 100 and have unequal lengths. The layouts refer to one another by
 * name without the extension, so a renamed file must also be renamed in each layout that places
 * it.
 */
#include "tests/support/rush_layout_writer.h"

#include <initializer_list>

#include "engine/core/name_id.h"
#include "tests/support/d2b_widget_layout.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

// Lays the labels end to end from frame 0, each starting where the one before ends. Only the first
// can have another length: with first at 15, four labels give 0-15, 15-25, 25-35 and 35-45.
std::vector<D2bSection> rushLayoutWriterSections(std::initializer_list<const char*> labels, std::uint32_t first = 10) {
  std::vector<D2bSection> out;
  std::uint32_t start = 0;
  for (const char* label : labels) {
    const std::uint32_t length = out.empty() ? first : 10;
    out.push_back({label, start, start + length});
    start += length;
  }
  return out;
}

std::vector<std::uint8_t> rushLayoutWriterGauge() {
  D2bLayout layout;
  layout.sections = {{"in", 100, 110}, {"loop", 110, 150}, {"flash_blue", 150, 180}, {"flash_red", 180, 210},
                     {"out", 210, 225}};
  D2bObject needle = d2bKeyed(2, 1, "n_percent_move", 0.0f, 0.0f, 16.0f, 64.0f, 235.0f);
  // All three keys hold the same value, so they mark frames without moving the needle; 159 falls
  // within "flash_blue" and 220 within "out".
  needle.pos[0].keys = {{110, 0.0f, 0}, {159, 0.0f, 0}, {220, 0.0f, 0}};
  layout.objects.push_back(needle);
  layout.objects.push_back(d2bKeyed(2, 2, "n_gauge_frame", -160.0f, 0.0f, 320.0f, 64.0f, 235.0f));
  return writeD2b(layout);
}

}  // namespace

// cursorIntro changes the cursor's file alone; 0 would leave its "in" empty and start its "loop"
// at frame 0.
std::vector<RushLayoutFile> rushLayoutFiles(std::uint32_t cursorIntro) {
  const std::vector<D2bSection> finish = rushLayoutWriterSections({"finish_rush"});
  // A label's frames differ from file to file: "loop_rush" is 30-40 in the main part, 0-10 in the
  // two flash layouts it places and 10-20 in the message, so a frame number from one file does not
  // hold in another.
  return {
      {"hud_l_rush_00.d2b", writeD2bWidgetLayout({}, {d2bWidgetRef("hud_g_rush_00", {960.0f, 540.0f}),
                                                      d2bWidgetRef("hud_p_rush_msg_00", {960.0f, 700.0f}),
                                                      d2bWidgetRef("hud_p_rush_cursor_00", {960.0f, 620.0f}),
                                                      d2bWidgetRef("hud_p_rush_cyber_00", {400.0f, 300.0f}),
                                                      d2bWidgetRef("hud_p_rush_cyber_00", {400.0f, 540.0f}),
                                                      d2bWidgetRef("hud_p_rush_cyber_00", {400.0f, 780.0f}),
                                                      d2bWidgetRef("hud_p_rush_cyber_01", {1520.0f, 300.0f}),
                                                      d2bWidgetRef("hud_p_rush_cyber_01", {1520.0f, 540.0f}),
                                                      d2bWidgetRef("hud_p_rush_cyber_01", {1520.0f, 780.0f}),
                                                      d2bWidgetRef("hud_p_showdown_gauge_00", {960.0f, 200.0f})})},
      {"hud_g_rush_00.d2b",
       writeD2bWidgetLayout(rushLayoutWriterSections({"in", "loop_standby", "to_rush", "loop_rush", "finish_rush"}),
                            {"t_icon_00", d2bWidgetRef("hud_g_rush_flash_00", {-120.0f, 0.0f}),
                             d2bWidgetRef("hud_g_rush_flash_01", {120.0f, 0.0f})})},
      {"hud_g_rush_flash_00.d2b",
       writeD2bWidgetLayout(rushLayoutWriterSections({"loop_rush"}), {d2bWidgetRef("hud_p_rush_flash_00")})},
      {"hud_g_rush_flash_01.d2b",
       writeD2bWidgetLayout(rushLayoutWriterSections({"loop_rush"}), {d2bWidgetRef("hud_p_rush_flash_00")})},
      {"hud_p_rush_flash_00.d2b",
       writeD2bWidgetLayout(rushLayoutWriterSections({"loop", "to_rush", "loop_rush"}), {"n_flash_00"})},
      {"hud_p_rush_msg_00.d2b",
       writeD2bWidgetLayout(rushLayoutWriterSections({"to_rush", "loop_rush", "finish_rush"}), {"m_rush_00"})},
      {"hud_p_rush_cursor_00.d2b",
       writeD2bWidgetLayout(rushLayoutWriterSections({"in", "loop", "out_rush", "out"}, cursorIntro), {"n_cursor_00"})},
      {"hud_p_rush_cyber_00.d2b", writeD2bWidgetLayout(finish, {"n_cyber_00"})},
      {"hud_p_rush_cyber_01.d2b", writeD2bWidgetLayout(finish, {"n_cyber_01"})},
      {"hud_p_showdown_gauge_00.d2b", rushLayoutWriterGauge()},
  };
}

}  // namespace ovn::test
