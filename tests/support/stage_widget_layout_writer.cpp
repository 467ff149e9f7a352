#include "tests/support/stage_widget_layout_writer.h"

#include <algorithm>
#include <utility>

#include "tests/support/d2b_writer.h"
#include "tests/support/dds_writer.h"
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
  // A drawn box or text: its size (a text's is its glyphs' size), its
  // colour (alpha, red, green, blue) and, for a texture, drawn untextured.
  float w = 100.0f;
  float h = 20.0f;
  float argb[4] = {255.0f, 255.0f, 255.0f, 255.0f};
  bool untextured = false;
  bool centred = false;  // the position names the box's middle
  bool fitted = false;   // a text shrunk into its window when wider
  std::string texture;  // a texture's picture (with its extension)
  // Drawn behind what has a smaller one; a reference stands at 1 plus its
  // pri.
  float pri = 0.0f;
  float scale[2] = {1.0f, 1.0f};  // a reference's
  float window[2] = {200.0f, 20.0f};
  // A text's glyph size was given (stageWidgetLayoutWriterText); else a
  // text's glyphs are 28 units.
  bool sized = false;
  // A group (a reference without a file, drawing nothing of its own) over
  // these objects (their places in the list, from 0), which it places.
  std::vector<std::size_t> children;
};

// A group at (x, y) over the objects at those places of the list.
Obj stageWidgetLayoutWriterGroup(const char* name, float x, float y, std::vector<std::size_t> children) {
  Obj o(name, x, y);
  o.children = std::move(children);
  return o;
}

// An untextured box of a colour at (x, y).
Obj stageWidgetLayoutWriterPanel(const char* name, float x, float y, float w, float h, float r, float g, float b,
                                 float a = 255.0f) {
  Obj o(name, x, y);
  o.w = w;
  o.h = h;
  o.argb[0] = a;
  o.argb[1] = r;
  o.argb[2] = g;
  o.argb[3] = b;
  o.untextured = true;
  return o;
}

// A text at (x, y) whose glyphs are size units tall.
Obj stageWidgetLayoutWriterText(std::string name, float x, float y, float size) {
  Obj o(std::move(name), x, y);
  o.w = o.h = size;
  o.sized = true;
  o.window[0] = 600.0f;
  o.window[1] = size * 1.5f;
  return o;
}

Obj stageWidgetLayoutWriterRefAt(const std::string& file, float x, float y) {
  Obj o(file, x, y);
  o.file = file;
  return o;
}

// The shared cursor (a 600 x 40 box) as a bar w x h at (x, y).
Obj cursorBar(float x, float y, float w, float h) {
  Obj o = stageWidgetLayoutWriterRefAt("com_g_cursor_00", x, y);
  o.scale[0] = w / 600.0f;
  o.scale[1] = h / 40.0f;
  return o;
}

Obj stageWidgetLayoutWriterRef(const std::string& file) {
  Obj o(file, 0.0f, 0.0f);
  o.file = file;
  return o;
}

// The stage panel's boss icon of slot n (the button's slot 0 is the last
// of the three frames): left to right after the boss row's caption, a
// button's icon pitch apart, in front of the panel's ground, small enough
// to stand between the level row and the panel's foot.
Obj bossIcon(int n) {
  Obj icon = stageWidgetLayoutWriterRefAt("com_g_icon_chara_00",
                                          kStagePanelBossIcons[0] + static_cast<float>(n) * kStagePanelIconPitch,
                                          kStagePanelBossIcons[1]);
  icon.scale[0] = icon.scale[1] = kStagePanelIconScale;
  icon.pri = -3.0f;
  return icon;
}

// With anchorsHidden, a frame ("n_" and the like) not made by panel() is
// drawn clear: it only places what hangs under it.
StageWidgetLayoutFile stageWidgetLayoutWriterLayout(const std::string& name, const std::vector<D2bSection>& sections,
                                                    const std::vector<Obj>& objects, bool anchorsHidden = false,
                                                    const std::vector<D2bKey>& alphaKeys = {}) {
  D2bLayout l;
  l.sections = sections;
  std::uint32_t end = 0;
  for (const D2bSection &s : sections)
    end = std::max(end, s.end);
  const float length = static_cast<float>(end + 10);
  std::uint16_t id = 1;
  for (const Obj &o : objects) {
    if (!o.children.empty()) {
      D2bObject g = d2bKeyed(5, id++, o.name, o.x, o.y, 1.0f, 1.0f, length);
      for (std::size_t child : o.children) g.children.push_back(static_cast<std::uint16_t>(child + 1));
      l.objects.push_back(g);
      continue;
    }
    if (!o.file.empty()) {
      D2bObject r = d2bReference(id++, o.name, o.file);
      r.dispEnd = length;
      for (int c = 0; c < 5; ++c)
        r.pos[c] = d2bValue(c < 2 ? (c == 0 ? o.x : o.y) : 1.0f);
      r.pos[2] = d2bValue(o.scale[0]);
      r.pos[3] = d2bValue(o.scale[1]);
      r.pos[4] = d2bValue(1.0f + o.pri);
      for (int c = 0; c < 4; ++c)
        r.color[c] = d2bValue(255.0f);
      l.objects.push_back(r);
      continue;
    }
    const std::uint16_t type = o.name.rfind("m_", 0) == 0   ? 1
                               : o.name.rfind("t_", 0) == 0 ? 0
                                                            : 2;
    D2bObject k = d2bKeyed(type, id++, o.name, o.x, o.y, o.w, o.h, length);
    k.pos[4] = d2bValue(o.pri);
    for (int c = 0; c < 4; ++c)
      k.color[c] = d2bValue(o.argb[c]);
    if (type == 0 && o.untextured)
      k.flags |= 0x400;
    if (type == 0 && o.centred)
      k.flags |= 0x1;
    if (type == 0 && !o.texture.empty()) {
      k.texName = o.texture;
      k.flags |= 0x10;  // clamped: the last column does not blend with the first
    }
    if (!alphaKeys.empty())
      k.color[0].keys = alphaKeys;
    if (type == 2 && anchorsHidden && !o.untextured) {
      k.pos[2] = d2bValue(0.0f);
      k.pos[3] = d2bValue(0.0f);
    }
    if (type == 1) {
      k.window[0] = o.window[0];
      k.window[1] = o.window[1];
      if (o.fitted)
        k.flags |= 0x20;
      if (!o.sized) {
        k.pos[2] = k.pos[3] = d2bValue(28.0f);
        k.window[0] = 400.0f;
        k.window[1] = 40.0f;
      }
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

const std::vector<D2bSection> kStageWidgetLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

} // namespace

std::vector<StageWidgetLayoutFile> textInputLayoutFiles() {
  std::vector<StageWidgetLayoutFile> files;
  // The row of cells centred on the box's place, which the window puts at
  // the middle of its prompt: the middle cell (index n / 2) stands at
  // marker 1 and the others a pitch (marker 1 - marker 0) apart either side
  // of it; a cell's ground is 44 wide, so with marker 1 at -2 the middle of
  // an even row of wide cells (40 apart) falls on the place. The names' single underline is as long as the
  // row (the dialog sets its width) and centred under the cells' glyphs,
  // where each cell's own underline lies.
  // While the text is typed the IME's text input box stands over the row:
  // its 56-unit height from 45 below the place, the 60-unit cells centred
  // in it, so that the typed text shows once, in the box, with its caret.
  constexpr float kCellsY = kTextInputLayoutCellsY;
  Obj underline =
      stageWidgetLayoutWriterPanel("t_underline_00", 0.0f, kCellsY + 54.0f + 1.5f, 100.0f, 3.0f, 200.0f, 215.0f, 240.0f);
  underline.centred = true;
  files.push_back(stageWidgetLayoutWriterLayout("dialog_g_input_00", kStageWidgetLayoutWriterInLoopOut,
                                                {"_root_",
                                                 {"n_input_wide_00", -42.0f, kCellsY},
                                                 {"n_input_wide_01", -2.0f, kCellsY},
                                                 {"n_input_narrow_00", -32.0f, kCellsY},
                                                 {"n_input_narrow_01", -2.0f, kCellsY},
                                                 underline,
                                                 "com_p_input_msg_wide_00",
                                                 "com_p_input_msg_wide_00",
                                                 "com_p_input_msg_narrow_00",
                                                 "com_p_input_msg_narrow_00"},
                                                true));
  // A cell: its character in 40-unit glyphs over an underline, on a dark
  // ground (the background part) a little narrower than the 48-unit step.
  for (const char *size : {"wide", "narrow"}) {
    const std::string bg = std::string("com_p_input_bg_") + size + "_00";
    Obj character = stageWidgetLayoutWriterText("m_msg_00", 4.0f, 8.0f, 40.0f);
    character.window[0] = 44.0f;
    files.push_back(stageWidgetLayoutWriterLayout(
        std::string("com_p_input_msg_") + size + "_00",
        fiveFrames({"loop_passive", "to_active", "loop_active", "to_passive"}),
        {"_root_", character, stageWidgetLayoutWriterPanel("t_underline_00", 2.0f, 54.0f, 40.0f, 3.0f, 200.0f, 215.0f, 240.0f),
         stageWidgetLayoutWriterRef(bg)},
        true));
    files.push_back(stageWidgetLayoutWriterLayout(
        bg, {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 90}},
        {stageWidgetLayoutWriterPanel("n_bg", 0.0f, 0.0f, 44.0f, 60.0f, 30.0f, 40.0f, 80.0f, 200.0f)}));
  }
  return files;
}

std::vector<StageWidgetLayoutFile> stageButtonLayoutFiles() {
  std::vector<StageWidgetLayoutFile> files;
  files.push_back(stageWidgetLayoutWriterLayout(
      "story_g_btn_stage_00",
      fiveFrames({"to_active", "loop_active", "to_passive", "loop_passive", "exe_active_btndown", "exe_active_btnup",
                  "to_disable", "loop_disable"}),
      {"m_lv_00", "m_boss_00", "m_stage_title_00", "m_number_rec_00", "m_stage_no_00", "t_bg_00", "t_active_00",
       "t_flash_00", stageWidgetLayoutWriterRef("com_g_icon_chara_00"),
       stageWidgetLayoutWriterRef("com_g_icon_chara_00"), stageWidgetLayoutWriterRef("com_g_icon_chara_00"),
       stageWidgetLayoutWriterRef("com_p_icon_complete_frame_00"), stageWidgetLayoutWriterRef("com_p_icon_new_00"),
       stageWidgetLayoutWriterRef("com_g_cursor_00")}));
  const auto marks = fiveFrames(
      {"in", "to_active", "loop_active", "to_passive", "loop_passive", "out"});
  // The marks: a gold bar under a completed button, a small orange tag at
  // a new one's corner, a pale bar under the cursor's button.
  files.push_back(stageWidgetLayoutWriterLayout(
      "com_p_icon_complete_frame_00", marks,
      {stageWidgetLayoutWriterPanel("n_frame", 0.0f, 56.0f, 100.0f, 4.0f, 240.0f, 210.0f, 90.0f)}));
  files.push_back(stageWidgetLayoutWriterLayout(
      "com_p_icon_new_00", marks,
      {stageWidgetLayoutWriterPanel("n_new", 70.0f, -8.0f, 30.0f, 14.0f, 250.0f, 140.0f, 40.0f)}));
  files.push_back(stageWidgetLayoutWriterLayout("com_g_cursor_00", fiveFrames({"in", "out"}),
                                                {stageWidgetLayoutWriterRef("com_p_cursor_00")}));
  // The cursor shows while active (frames 0-5), fades out to its disabled
  // loop (clear, 10-15) and back in to active.
  StageWidgetLayoutFile cursor = stageWidgetLayoutWriterLayout(
      "com_p_cursor_00", fiveFrames({"loop_active", "to_disable", "loop_disable", "disable_to_active"}),
      {stageWidgetLayoutWriterPanel("n_cursor", 0.0f, 64.0f, 100.0f, 6.0f, 220.0f, 235.0f, 255.0f)}, false,
      {{0, 255.0f, 0}, {5, 255.0f, 0}, {10, 0.0f, 0}, {15, 0.0f, 0}, {20, 255.0f, 0}});
  files.push_back(std::move(cursor));
  files.push_back({"com_g_icon_chara_00.d2b", heroIconFrameLayout()});
  return files;
}

StageWidgetLayoutFile masterLocatorLayoutFile() {
  // The master's picture hangs under "n_all", which the screen moves to the
  // master's node's attach point (20, -30 from the node's corner): a 32 x 32
  // badge over the node's top right corner, clear of the day captions.
  D2bLayout l;
  l.sections = kStageWidgetLayoutWriterInLoopOut;
  const float length = 60.0f;
  D2bObject all = d2bKeyed(5, 1, "n_all", 0.0f, 0.0f, 1.0f, 1.0f, length);
  all.children = {2};
  D2bObject picture = d2bKeyed(0, 2, "t_icon_chara_00", 60.0f, 14.0f, 32.0f, 32.0f, length);
  l.objects = {picture, all};
  return {"story_p_icon_mstr_00.d2b", writeD2b(l)};
}

StageWidgetLayoutFile stageThumbnailLayoutFile() {
  return stageWidgetLayoutWriterLayout("story_p_thumb_stage_00",
                                       {{"in", 0, 10}, {"loop", 10, 30}, {"loop_none_arrow", 30, 50}, {"out", 50, 60}},
                                       {"t_thumb_00"});
}

std::vector<StageWidgetLayoutFile> previewPanelLayoutFiles() {
  return {
      stageWidgetLayoutWriterLayout("com_p_caption_page_00", kStageWidgetLayoutWriterInLoopOut, {"m_caption_page_00"}),
      stageWidgetLayoutWriterLayout("multi_p_preview_rule_00", kStageWidgetLayoutWriterInLoopOut,
                                    {"m_caption_00", "m_rule_00", "m_regulation_00", "t_icon_rule_00"}),
      stageWidgetLayoutWriterLayout("multi_p_preview_stage_00", kStageWidgetLayoutWriterInLoopOut, {"m_stage_00"}),
      stageWidgetLayoutWriterLayout("multi_p_preview_tips_00", kStageWidgetLayoutWriterInLoopOut, {"m_tips_00"}),
      stageWidgetLayoutWriterLayout("story_p_preview_unlock_00", kStageWidgetLayoutWriterInLoopOut,
                                    {"m_unlock_caption_00", "m_unlock_00"})};
}

std::vector<StageWidgetLayoutFile> stageMapLayoutFiles() {
  std::vector<StageWidgetLayoutFile> files;
  const std::vector<D2bSection> buttonLabels =
      fiveFrames({"to_active", "loop_active", "to_passive", "loop_passive", "exe_active_btndown", "exe_active_btnup",
                  "to_disable", "loop_disable"});
  // The small map: its window, the detail and unlock panels, the tree, the
  // day counter and the rank record.
  // The tree fills the screen's left, the chosen stage's panels stand in a
  // column on its right (a 1920 x 1080 screen), far enough in that the
  // stage panel's picture has faded out well before the screen's edge.
  constexpr float kColumn = 1100.0f;
  files.push_back(stageWidgetLayoutWriterLayout(
      "story_l_stage_small_00", kStageWidgetLayoutWriterInLoopOut,
      {"t_bg_sample_00", stageWidgetLayoutWriterRefAt("story_g_stage_list_vertical_00", kColumn, 160.0f),
       stageWidgetLayoutWriterRefAt("story_p_stage_unlock_00", kColumn, 420.0f),
       stageWidgetLayoutWriterRefAt("story_g_stage_small_tree_00", 160.0f, 360.0f),
       stageWidgetLayoutWriterRefAt("story_p_stage_days_00", kColumn, 560.0f),
       stageWidgetLayoutWriterRefAt("com_g_info_difficulty_00", kColumn, 680.0f)}));
  // The tree's backdrop behind its columns of nodes and under the eight day
  // captions over them (the last one's right of the last column); each line
  // a thin bar beside its node.
  Obj backdrop = stageWidgetLayoutWriterPanel("t_bg_line_00", -60.0f, -70.0f, 980.0f, 420.0f, 22.0f, 34.0f, 64.0f);
  backdrop.pri = 10.0f;
  std::vector<Obj> tree = {
      backdrop, stageWidgetLayoutWriterPanel("t_light_00_mask", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)};
  int lineIndex = 0;
  for (const char* line : kStageMapLines) {
    const int n = lineIndex++ % kStageMapNodes;
    tree.push_back(stageWidgetLayoutWriterPanel(line, 120.0f * static_cast<float>(n / 4) + 100.0f,
                                                80.0f * static_cast<float>(n % 4) + 26.0f, 20.0f, 8.0f, 150.0f, 190.0f,
                                                240.0f));
  }
  for (int t = 1; t <= 8; ++t) {
    const float x = 120.0f * static_cast<float>(t - 1);
    for (const char* stem : {"m_number_0", "m_days_0"}) {
      const float dx = stem[2] == 'n' ? 56.0f : 0.0f;  // "Day" before its number
      tree.push_back(stageWidgetLayoutWriterText(std::string(stem) + std::to_string(t), x + dx, -56.0f, 26.0f));
      tree.push_back(stageWidgetLayoutWriterText(std::string(stem) + std::to_string(t) + "_us", x + dx, -56.0f, 26.0f));
    }
  }
  for (int n = 0; n < kStageMapNodes; ++n) {
    Obj node = stageWidgetLayoutWriterRef("story_g_stage_btn_small_00");
    node.x = 120.0f * static_cast<float>(n / 4);
    node.y = 80.0f * static_cast<float>(n % 4);
    tree.push_back(node);
  }
  files.push_back(stageWidgetLayoutWriterLayout("story_g_stage_small_tree_00", {{"loop", 0, 30}}, tree));
  // A node's stage number ("Prologue", "Chapter 1") within its 100-unit
  // face: a little smaller than the panels' texts, and shrunk into the
  // face's inner 86 units when a longer one comes.
  Obj stageNumber = stageWidgetLayoutWriterText("m_stage_no_00_anim", 7.0f, 18.0f, 22.0f);
  stageNumber.window[0] = 86.0f;
  stageNumber.fitted = true;
  files.push_back(stageWidgetLayoutWriterLayout(
      "story_g_stage_btn_small_00", buttonLabels,
      {stageWidgetLayoutWriterPanel("t_passive_ complete_00", 0.0f, 0.0f, 100.0f, 60.0f, 54.0f, 132.0f, 84.0f),
       stageWidgetLayoutWriterPanel("t_passive_ incomplete_00", 0.0f, 0.0f, 100.0f, 60.0f, 74.0f, 84.0f, 116.0f),
       stageNumber,
       {"n_attach_icon_mstr", 20.0f, -30.0f},
       stageWidgetLayoutWriterRef("com_p_icon_new_00"),
       stageWidgetLayoutWriterRef("com_p_icon_complete_frame_00"),
       cursorBar(0.0f, 62.0f, 100.0f, 6.0f)},
      true));
  files.push_back(stageWidgetLayoutWriterLayout(
      "com_p_icon_complete_frame_00",
      fiveFrames({"in", "loop_active", "to_disable", "loop_disable", "disable_to_active", "to_active", "to_passive",
                  "loop_passive", "out"}),
      {stageWidgetLayoutWriterPanel("n_frame", 0.0f, 56.0f, 100.0f, 4.0f, 240.0f, 210.0f, 90.0f)}));
  // The stage panel: the button widens its background to 1024 units and
  // its active face to 850 (and more with more icons), which a panel on
  // the screen's right reaches past the edge with: both show the picture
  // kStagePanelPicture, which fades out from 600 units of 1024 on.
  Obj background = stageWidgetLayoutWriterPanel("t_bg_00", 0.0f, 0.0f, 640.0f, 220.0f, 30.0f, 46.0f, 86.0f);
  Obj active = stageWidgetLayoutWriterPanel("t_active_00", 0.0f, 0.0f, 640.0f, 6.0f, 120.0f, 170.0f, 240.0f);
  for (Obj* part : {&background, &active}) {
    part->untextured = false;
    part->texture = kStagePanelPicture;
  }
  files.push_back(stageWidgetLayoutWriterLayout(
      "story_g_stage_list_vertical_00", buttonLabels,
      {"n_all", background, active,
       stageWidgetLayoutWriterPanel("t_flash_00", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f),
       stageWidgetLayoutWriterPanel("t_line_00", 0.0f, 216.0f, 640.0f, 4.0f, 120.0f, 170.0f, 240.0f),
       stageWidgetLayoutWriterText("m_stage_no_00", 24.0f, 24.0f, 30.0f),
       stageWidgetLayoutWriterText("m_stage_title_00", 24.0f, 70.0f, 36.0f),
       stageWidgetLayoutWriterText("m_lv_00", 24.0f, 130.0f, 26.0f),
       stageWidgetLayoutWriterText("m_boss_00", 24.0f, 170.0f, 26.0f),
       stageWidgetLayoutWriterText("m_number_rec_00", 400.0f, 130.0f, 26.0f),
       bossIcon(2), bossIcon(1), bossIcon(0), stageWidgetLayoutWriterRef("com_p_icon_complete_frame_00"),
       stageWidgetLayoutWriterRef("com_p_icon_new_00"), cursorBar(0.0f, 214.0f, 640.0f, 6.0f)},
      true));
  // The unlock panel fades in over "in" and out over "out": clear on the
  // first frame of "in", where it rests while the chosen stage is open.
  files.push_back(stageWidgetLayoutWriterLayout("story_p_stage_unlock_00", kStageWidgetLayoutWriterInLoopOut,
                                                {stageWidgetLayoutWriterText("m_unlock_caption_00", 24.0f, 0.0f, 28.0f),
                                                 stageWidgetLayoutWriterText("m_unlock_00", 24.0f, 44.0f, 26.0f)},
                                                false, {{0, 0.0f, 0}, {10, 255.0f, 0}, {40, 255.0f, 0}, {50, 0.0f, 0}}));
  files.push_back({"story_p_stage_days_00.d2b", commonDaysLayout()});
  for (StageSelectPartFile& part : difficultyRecordFiles("com_g_info_difficulty_00.d2b")) {
    files.push_back({part.name, std::move(part.bytes)});
  }
  // The large view: its window with the day-change labels, the day
  // counter over the chosen stage's panel, the rank record under it, the
  // thumbnail and the locator, and five stage panels each under its list
  // anchor (the view shows the first). The locator and the thumbnail hang
  // under the locator's place (kStageLocatorPlace): the view sets their
  // points relative to it, the locator's start at the panel's right.
  std::vector<Obj> large = {
      stageWidgetLayoutWriterRef("story_p_stage_thumb_00"),
      stageWidgetLayoutWriterRefAt("story_p_stage_days_00", 424.0f, 96.0f),
      stageWidgetLayoutWriterRefAt("com_g_info_difficulty_00", 424.0f, 400.0f),
      stageWidgetLayoutWriterRef("story_g_stage_locator_00"),
      stageWidgetLayoutWriterGroup("n_locator_00", kStageLocatorPlace[0], kStageLocatorPlace[1], {0, 3})};
  for (int n = 0; n < 5; ++n) {
    const std::size_t panel = large.size() + 1;
    large.push_back(stageWidgetLayoutWriterGroup(("n_list_stage_0" + std::to_string(n) + "_anim").c_str(), 400.0f,
                                                 150.0f + 240.0f * static_cast<float>(n), {panel}));
    large.push_back(stageWidgetLayoutWriterRef("story_g_stage_list_vertical_00"));
  }
  files.push_back(stageWidgetLayoutWriterLayout(
      "story_l_stage_large_00",
      {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}, {"out_day_change", 50, 60}, {"in_day_change", 60, 70}},
      large));
  Obj thumb("t_thumb_00");
  thumb.w = 240.0f;
  thumb.h = 135.0f;
  files.push_back(stageWidgetLayoutWriterLayout(
      "story_p_stage_thumb_00", {{"in", 0, 10}, {"loop", 10, 30}, {"loop_none_arrow", 30, 50}, {"out", 50, 60}},
      {thumb}));
  return files;
}

std::vector<std::uint8_t> stagePanelPicture() {
  constexpr std::uint32_t kWidth = 64;
  constexpr std::uint32_t kHeight = 4;
  constexpr std::uint32_t kOpaque = 37;
  constexpr std::uint32_t kClear = 45;
  DdsFile picture = makeDds2D(kWidth, kHeight, 1, 28);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      std::uint8_t* texel = picture.pixels.data() + 4 * (y * kWidth + x);
      texel[0] = texel[1] = texel[2] = 255;
      const std::uint32_t alpha = x <= kOpaque ? 255u : x >= kClear ? 0u : 255u * (kClear - x) / (kClear - kOpaque);
      texel[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return picture.bytes();
}

std::vector<StageWidgetLayoutFile> anotherBattleLayoutFiles() {
  std::vector<StageWidgetLayoutFile> files;
  // Right of the page's list (a 1920 x 1080 screen): the stage's card at
  // the top; under it the map's header and place name over the map's
  // picture, on whose middle the page centres the small map (its anchor a
  // frame drawn clear, which only places the map); the thumbnail and the
  // rank record beside the map; the unlock condition under it.
  Obj map("t_bg_stage_00", 1000.0f, 460.0f);
  map.w = 400.0f;
  map.h = 300.0f;
  map.pri = 5.0f;
  files.push_back(stageWidgetLayoutWriterLayout(
      "anotherbattle_l_top_00", kStageWidgetLayoutWriterInLoopOut,
      {map, {"m_name_place_00", 1010.0f, 414.0f}, {"n_attach_map", kAnotherBattleMapAnchor[0], kAnotherBattleMapAnchor[1]},
       stageWidgetLayoutWriterRefAt("story_p_stage_unlock_00", 1000.0f, 800.0f),
       stageWidgetLayoutWriterRefAt("com_p_detail_header_00", 1000.0f, 360.0f),
       stageWidgetLayoutWriterRefAt("story_p_stage_thumb_00", 1440.0f, 460.0f),
       stageWidgetLayoutWriterRefAt("story_g_stage_list_vertical_00", 1000.0f, 110.0f),
       stageWidgetLayoutWriterRefAt("com_g_info_difficulty_01", 1440.0f, 640.0f)},
      true));
  // Its header and rows are the stage map's record's (stageMapLayoutFiles).
  std::vector<StageSelectPartFile> record = difficultyRecordFiles("com_g_info_difficulty_01.d2b");
  files.push_back({record[0].name, std::move(record[0].bytes)});
  return files;
}

StageWidgetLayoutFile clearMarkLayoutFile() {
  return stageWidgetLayoutWriterLayout("story_p_icon_clear_00", {{"passive_loop", 0, 10}, {"active_loop", 10, 30}},
                                       {"m_clear_n", "m_clear"});
}

} // namespace ovn::test
