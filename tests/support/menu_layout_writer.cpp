#include "tests/support/menu_layout_writer.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "engine/core/name_id.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/ui_picture_writer.h"

namespace ovn::test {
namespace {

constexpr std::uint16_t kMenuLayoutWriterTexture = 0;
constexpr std::uint16_t kMenuLayoutWriterMessage = 1;
constexpr std::uint16_t kMenuLayoutWriterFrame = 2;
constexpr std::uint16_t kMenuLayoutWriterReference = 5;

// An object's size when none is given.
constexpr float kDefaultBox[2] = {100.0f, 20.0f};

// One object by its name: "m_" a message, "t_" a texture, anything else a
// frame; a reference when file is set.
struct Part {
  Part(const char* n) : name(n) {}
  Part(std::string n, std::string f) : name(std::move(n)), file(std::move(f)) {}
  std::string name;
  std::string file;
  float x = 0.0f;
  float y = 0.0f;
  // A reference's w and h scale the layout it shows: 1 x 1 draws it at
  // its own size.
  float w = kDefaultBox[0];
  float h = kDefaultBox[1];
  float depth = 0.0f;
  float colour[4] = {255.0f, 255.0f, 255.0f, 255.0f};  // a, r, g, b
  std::u16string text;  // a message's fixed text
  float lineWidth = 200.0f;  // a message's line width
  // A message's alignment: 0 its text starts at x, 2 it ends there.
  std::uint8_t align = 0;
  // Alpha keys (frame, value) in place of the one at frame 0.
  std::vector<std::pair<std::int32_t, float>> alphaKeys;
  // A texture's picture of the tree (its bare name), clamped at its edges;
  // empty: none (drawn white, tinted by the colour).
  std::string picture;
  // A texture that shows no picture but its colour (a panel): it asks for
  // none, so that no picture is missing.
  bool untextured = false;
  // A group (a reference to no file): it draws nothing, and its box (1 x 1
  // unless given) and opaque colour are what code copies from it.
  bool group = false;
};

Part at(const char* name, float x, float y, float w = kDefaultBox[0], float h = kDefaultBox[1]) {
  Part part(name);
  part.x = x;
  part.y = y;
  part.w = w;
  part.h = h;
  return part;
}

struct Builder {
  std::vector<D2bSection> sections;
  std::vector<Part> parts;

  std::vector<std::uint8_t> write() const {
    D2bLayout layout;
    layout.sections = sections;
    std::uint32_t end = 0;
    for (const D2bSection& s : sections) end = std::max(end, s.end);
    const float length = static_cast<float>(end + 10);
    std::uint16_t id = 1;
    for (const Part& part : parts) {
      D2bObject o;
      o.uniqueId = id++;
      o.nameId = crc32String(part.name.c_str());
      o.dispEnd = length;
      const float box[5] = {part.x, part.y, part.w, part.h, part.depth};
      for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(box[c]);
      for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(part.colour[c]);
      if (!part.alphaKeys.empty()) {
        o.color[0].keys.clear();
        for (const auto& [frame, value] : part.alphaKeys) o.color[0].keys.push_back({frame, value, 0});
      }
      if (!part.file.empty()) {
        o.type = kMenuLayoutWriterReference;
        o.refType = 1;
        o.file = part.file;
      } else if (part.group) {
        o.type = kMenuLayoutWriterReference;
        o.refType = 0;
      } else if (part.name.rfind("m_", 0) == 0) {
        o.type = kMenuLayoutWriterMessage;
        o.text = {{0, part.text, 0}};
        o.window[0] = part.lineWidth;
        o.window[1] = 20.0f;
        o.align = part.align;
        // A message's w and h are its glyphs' size: one left at the
        // default box takes glyphs of 28 units.
        if (part.w == kDefaultBox[0] && part.h == kDefaultBox[1]) {
          o.pos[2] = o.pos[3] = d2bValue(28.0f);
          o.window[1] = 40.0f;
        }
      } else if (part.name.rfind("t_", 0) == 0) {
        o.type = kMenuLayoutWriterTexture;
        const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        for (int c = 0; c < 4; ++c) o.uv[c] = d2bValue(uv[c]);
        if (!part.picture.empty()) {
          o.texName = part.picture;
          o.flags |= 0x10;
        } else if (part.untextured) {
          o.flags |= 0x400;
        }
      } else {
        o.type = kMenuLayoutWriterFrame;
      }
      layout.objects.push_back(o);
    }
    return writeD2b(layout);
  }
};

const std::vector<D2bSection> kMenuLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

Part refTo(const std::string& file) {
  Part part(file, file);
  part.w = part.h = 1.0f;
  return part;
}
Part refAt(const std::string& file, float x, float y) {
  Part part = refTo(file);
  part.x = x;
  part.y = y;
  return part;
}
// A panel of one colour (a texture drawn untextured, its colour alone).
Part panel(const char* name, float x, float y, float w, float h, std::initializer_list<float> argb, float depth = 0.0f) {
  Part part = at(name, x, y, w, h);
  std::copy(argb.begin(), argb.end(), part.colour);
  part.depth = depth;
  part.untextured = true;
  return part;
}
// A message whose glyphs are size units tall (its w and h scale the text).
Part menuLayoutWriterText(const char* name, float x, float y, float size,
                          std::initializer_list<float> argb = {255, 255, 255, 255}, std::u16string fixed = u"") {
  Part part = panel(name, x, y, size, size, argb);
  part.text = std::move(fixed);
  return part;
}
// A texture showing a picture of the tree at (x, y), w x h, at depth.
Part iconPicture(const char* name, const char* picture, float x, float y, float w, float h, float depth) {
  Part part = at(name, x, y, w, h);
  part.picture = picture;
  part.depth = depth;
  return part;
}
// A frame that groups or anchors and draws nothing (alpha 0), at its
// default size.
Part anchorAt(const char* name, float x = 0.0f, float y = 0.0f) {
  Part part = at(name, x, y);
  part.colour[0] = 0.0f;
  return part;
}

// A group that places what code hangs on it (a hero's standing picture
// takes its place, scale and colour), drawing nothing itself.
Part groupAt(const char* name, float x = 0.0f, float y = 0.0f) {
  Part part = at(name, x, y, 1.0f, 1.0f);
  part.group = true;
  return part;
}
// The standing picture's anchor: clear at the layout's first frame (where
// a hidden picture stops), it fades in over "in", stays over "loop" and
// fades out over "out". Its depth puts the picture behind the panels
// drawn over it.
Part pictureAnchor(const char* name) {
  Part part = groupAt(name);
  part.depth = 10.0f;
  part.alphaKeys = {{0, 0.0f}, {10, 255.0f}, {40, 255.0f}, {50, 0.0f}};
  return part;
}

std::string standName(std::int32_t kind) {
  char name[64];
  std::snprintf(name, sizeof(name), "charapic_g_stand_ch%03d_m01_00", kind);
  return name;
}
std::string blinkLipName(std::int32_t kind) {
  char name[64];
  std::snprintf(name, sizeof(name), "charapic_p_blinklip_ch%03d_m01_00", kind);
  return name;
}

// Shown until its "out" (40-50), over which it fades away.
const std::vector<std::pair<std::int32_t, float>> kMenuLayoutWriterOutKeys = {{0, 255.0f}, {40, 255.0f}, {50, 0.0f}};

// A button's own layout: its face, the shared cursor and highlight; its
// "out", the last of its labels, takes them away.
Builder buttonMain(const std::string& face) {
  Builder button{
      {{"in", 0, 10}, {"loop", 10, 40}, {"exe_active_btndown", 40, 45}, {"exe_active_btnup", 45, 50}, {"out", 50, 60}},
      {refTo(face), refTo("com_p_cursor_menu_00"), refTo("com_p_eff_cyber_menu_00")}};
  for (Part& part : button.parts) part.alphaKeys = {{0, 255.0f}, {50, 255.0f}, {60, 0.0f}};
  return button;
}

// A 520 x 76 button face (the 1920 x 1080 screen's units): the icon square
// and the name, and the "new" counter at its right end; its labels show its
// state: the active background and name from "to_active" to the press, the
// grey name while disabled.
Builder buttonFace() {
  const std::vector<std::pair<std::int32_t, float>> activeKeys = {{0, 0}, {15, 0}, {20, 255}, {40, 255}, {41, 0}};
  const std::vector<std::pair<std::int32_t, float>> passiveKeys = {{0, 255}, {15, 255}, {20, 0}, {40, 0}, {41, 0}};
  const std::vector<std::pair<std::int32_t, float>> disabledKeys = {{0, 0}, {40, 0}, {41, 255}};
  Part activeBg = panel("t_bg_active_00", 0, 0, 520, 76, {255, 70, 110, 190}, 1);
  activeBg.alphaKeys = activeKeys;
  // Names of up to 400 units (about 20 of its glyphs) keep to one line.
  Part activeName = menuLayoutWriterText("m_name_active_00_anim", 92, 20, 34, {255, 255, 240, 190});
  activeName.alphaKeys = activeKeys;
  Part passiveName = menuLayoutWriterText("m_name_passive_00_anim", 92, 20, 34);
  passiveName.alphaKeys = passiveKeys;
  Part disabledName = menuLayoutWriterText("m_name_disable_00_anim", 92, 20, 34, {255, 120, 120, 130});
  disabledName.alphaKeys = disabledKeys;
  Part shadowName = menuLayoutWriterText("m_name_passive_shadow_00_anim", 95, 23, 34, {160, 0, 0, 0});
  for (Part* name : {&activeName, &passiveName, &disabledName, &shadowName}) name->lineWidth = 400.0f;
  // The icon: the cell of the entry's icon in the menu icons' picture (a
  // mark of its own in each), in gold.
  Part icon = panel("t_icon_00", 14, 12, 52, 52, {255, 235, 200, 90});
  icon.picture = kMenuIconPicture;
  Builder face{{{"loop_passive", 0, 10}, {"to_passive", 10, 15}, {"to_active", 15, 20}, {"loop_active", 20, 30},
                {"exe_active_btndown", 30, 35}, {"exe_active_btnup", 35, 40}, {"to_disable", 40, 45},
                {"loop_disable", 45, 55}},
               {icon, activeBg,
                panel("t_bg_passive_00", 0, 0, 520, 76, {220, 24, 34, 70}, 2), anchorAt("n_name", 92, 20),
                shadowName, disabledName, passiveName, activeName, refAt("com_p_icon_new_number_00", 444, 10)}};
  return face;
}

}  // namespace

std::vector<MenuLayoutFile> menuLayoutFiles(const MenuLayoutOptions& options) {
  std::vector<MenuLayoutFile> files;
  auto add = [&files](const std::string& name, const Builder& b) { files.push_back({name + ".d2b", b.write()}); };

  // A button and its parts: a column of buttons at the screen's left, the
  // hero's detail panel at its lower right.
  add("com_g_btn_menu_00", buttonMain("com_p_btn_menu_00"));
  add("com_p_btn_menu_00", buttonFace());
  // The "new" counter: a white number of up to two glyphs on a red tab.
  add("com_p_icon_new_number_00", {{{"loop", 0, 10}},
                                   {panel("t_bg_00", 0, 0, 64, 56, {255, 200, 40, 50}, 1),
                                    menuLayoutWriterText("m_number_00", 10, 6, 42, {255, 255, 255, 255})}});
  add("com_p_cursor_menu_00", {{{"in", 0, 5}, {"loop", 5, 20}, {"out", 20, 25}},
                               {panel("n_cursor", 0, 72, 520, 4, {255, 255, 220, 120})}});
  add("com_p_eff_cyber_menu_00", {{{"to_active", 0, 8}}, {anchorAt("n_eff")}});

  // The button area, the shadow, the picture holder and the detail panel.
  // The area places its column itself: the dormitory draws it as a layout
  // of its own, the menus as a child at their origin.
  // Its "out" takes the column away.
  Builder area{kMenuLayoutWriterInLoopOut, {}};
  for (std::int32_t i = 0; i < options.buttonCount; ++i) {
    area.parts.push_back(refAt("com_g_btn_menu_00", 80, 190 + static_cast<float>(i) * 84.0f));
    area.parts.back().alphaKeys = kMenuLayoutWriterOutKeys;
  }
  add("com_l_btn_menu_00", area);
  add("com_p_bg_shadow_right_00", {{{"loop", 0, 30}}, {anchorAt("n_shadow")}});
  add("com_g_charapic_menu_00", {kMenuLayoutWriterInLoopOut, {pictureAnchor("n_charapic_anim"), refTo(standName(3))}});
  // The detail panel fades in over "in" and out over "out": rewound (its
  // hidden state) it draws nothing.
  // The name keeps to one line of 400 units, clear of the bond level at
  // its right. Under it the sortie plate, which the panel's code places
  // from 120 less its caption's width and widens to 140 past it: the
  // caption ends inside it and the count after it; the level beside.
  Part heroName = menuLayoutWriterText("m_name_00", 24, 20, 32);
  heroName.lineWidth = 400.0f;
  Part sortieCaption = menuLayoutWriterText("m_item_sortie_00", 130, 80, 26);
  sortieCaption.align = 2;
  Part sortieCount = menuLayoutWriterText("m_number_sortie_00", 245, 80, 26);
  sortieCount.align = 2;
  Builder detail{kMenuLayoutWriterInLoopOut,
                 {panel("t_bg_detail_00", 0, 0, 620, 300, {220, 20, 28, 58}, 5), heroName,
                  menuLayoutWriterText("m_lv_00", 300, 80, 26), menuLayoutWriterText("m_number_00", 350, 80, 26),
                  sortieCaption, sortieCount, panel("t_bg_sortie_00", 0, 72, 260, 42, {200, 44, 64, 120}, 3),
                  refAt("com_p_icon_bondlv_00", 330, 20), refAt("com_p_detail_svnt_gauge_00", 24, 140),
                  refAt("com_p_detail_svnt_gauge_00", 24, 190), refAt("com_p_detail_svnt_gauge_00", 24, 240)}};
  for (Part& part : detail.parts) {
    const float alpha = part.colour[0];
    part.alphaKeys = {{0, 0.0f}, {10, alpha}, {40, alpha}, {50, 0.0f}};
  }
  add("com_g_detail_svnt_00", detail);
  // The bond level: its caption ends at the right of its 200-unit window
  // and the panel's code moves the heart from 0 to just left of it; the
  // level follows the caption.
  Part bondCaption = menuLayoutWriterText("m_lv_00", 246, 6, 24);
  bondCaption.align = 2;
  add("com_p_icon_bondlv_00",
      {{{"in", 0, 10}, {"loop", 10, 40}},
       {bondCaption, menuLayoutWriterText("m_number_00", 254, 6, 24),
        panel("t_icon_00", 0, 0, 38, 38, {255, 230, 110, 150})}});
  add("com_p_detail_svnt_gauge_00",
      {{{"loop", 0, 10}},
       {menuLayoutWriterText("m_item_00", 0, 0, 24), menuLayoutWriterText("m_number_00", 360, 0, 24),
        panel("t_gauge_00_anim", 170, 6, 164, 14, {255, 110, 200, 255}),
        panel("t_gauge_bg_00", 170, 6, 164, 14, {255, 40, 50, 80}, 1)}});
  add("com_l_menu_top_00", {kMenuLayoutWriterInLoopOut,
                            {refTo("com_p_bg_shadow_right_00"), refTo("com_l_btn_menu_00"),
                             refAt("com_g_charapic_menu_00", 1300, 0), refAt("com_g_detail_svnt_00", 1220, 700)}});

  // The network menu and its player-setting panel.
  const std::vector<D2bSection> button = {{"to_active", 0, 5},           {"loop_active", 5, 20},
                                          {"to_passive", 20, 25},        {"loop_passive", 25, 40},
                                          {"exe_active_btndown", 40, 45}, {"exe_active_btnup", 45, 50}};
  // The rows' cursor is the list cursor (its in/out group and its
  // active/disable bar): one file every page shares.
  files.push_back({"com_g_cursor_00.d2b", listCursorLayout()});
  files.push_back({"com_p_cursor_00.d2b", listCursorContentLayout()});
  // The player's settings beside the online menu's buttons: the account
  // (name and title under their captions), the rule preset and a row per
  // setting, each its caption and value, on a dark panel.
  add("list_g_item_setting_player_00",
      {button, {menuLayoutWriterText("m_caption_00", 0, 0, 24, {255, 200, 210, 235}),
                menuLayoutWriterText("m_setting_name_00_anim", 320, 0, 24), refTo("com_g_cursor_00")}});
  add("multi_p_setting_rule_00", {button, {menuLayoutWriterText("m_caption_00", 0, 0, 24, {255, 200, 210, 235}),
                                           menuLayoutWriterText("m_setting_name_00", 320, 0, 24),
                                           refTo("com_g_cursor_00")}});
  add("multi_p_detail_account_00", {{{"loop", 0, 30}},
                                    {menuLayoutWriterText("m_psn_id_00", 320, 0, 30),
                                     menuLayoutWriterText("m_title_00", 320, 50, 24),
                                     menuLayoutWriterText("m_caption_00", 0, 4, 24, {255, 200, 210, 235}),
                                     menuLayoutWriterText("m_caption_01", 0, 52, 24, {255, 200, 210, 235}),
                                     menuLayoutWriterText("m_colon_00", 290, 4, 24),
                                     menuLayoutWriterText("m_colon_01", 290, 52, 24)}});
  Builder rows{{{"loop", 0, 30}}, {}};
  for (std::int32_t i = 0; i < options.settingRows; ++i) {
    rows.parts.push_back(refAt("list_g_item_setting_player_00", 0, static_cast<float>(i) * 48.0f));
  }
  add("multi_g_setting_player_00", rows);
  // The card fades in over "in" and out over "out": stopped (rewound to
  // its first "in" frame) or played out it draws nothing, so a page that
  // leaves it for another's screen leaves no card under that screen.
  Builder setting{kMenuLayoutWriterInLoopOut,
                  {refAt("multi_p_detail_account_00", 30, 24), refAt("multi_p_setting_rule_00", 30, 140),
                   refAt("multi_g_setting_player_00", 30, 200),
                   panel("t_bg_00", 0, 0, 900, 220 + 48.0f * static_cast<float>(options.settingRows),
                         {220, 20, 28, 58}, 5)}};
  for (Part& part : setting.parts) {
    const float alpha = part.colour[0];
    part.alphaKeys = {{0, 0.0f}, {10, alpha}, {40, alpha}, {50, 0.0f}};
  }
  add("multi_g_setting_00", setting);
  add("multi_l_top_00", {kMenuLayoutWriterInLoopOut,
                         {refTo("com_l_btn_menu_00"), refAt("com_g_charapic_menu_00", 1300, 0),
                          refAt("multi_g_setting_00", 660, 190)}});

  // Stand pictures.
  std::vector<std::int32_t> kinds = {1, 3};
  for (std::int32_t kind : options.standKinds) {
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  }
  const std::vector<D2bSection> stand = {{"loop", 0, 30},           {"a_to_b", 30, 40},       {"out_to_right", 40, 50},
                                         {"in_from_right", 50, 60}, {"out_to_left", 60, 70},  {"in_from_left", 70, 80},
                                         {"loop_passive", 80, 90},  {"to_active", 90, 95},    {"loop_active", 95, 110},
                                         {"exe_active_btndown", 110, 115}, {"to_passive", 115, 120}};
  for (std::int32_t kind : kinds) {
    // The figure standing in the picture's box (kStandBodyX, kStandBodyY,
    // kStandBodyWidth x 2 kStandBodyWidth); the flash shows a picture the
    // sample tree has not and the body node only places: both have no size,
    // so that they draw nothing whatever colour a screen gives the picture.
    Part body = at("t_stand_body_00", kStandBodyX, kStandBodyY, kStandBodyWidth, 2.0f * kStandBodyWidth);
    body.picture = standBodyPicture(kind);
    body.depth = 1.0f;
    Part flash = anchorAt("t_charapic_flash_00");
    flash.picture = "sys_white";  // a white flash, clear until a screen flashes it
    Part node = anchorAt("n_body");
    flash.w = flash.h = node.w = node.h = 0.0f;
    add(standName(kind), {stand, {flash, node, body, refTo(blinkLipName(kind))}});
    // The eyes and the mouth on the figure's head: the kind's open eyes and
    // mouth until the face animation gives them others; the "B" pair fades
    // in over "A_to_B".
    auto face = [kind](const char* name, float x, float y, float w, float h, bool second) {
      Part part = at(name, kStandBodyX + x * kStandBodyWidth, kStandBodyY + y * kStandBodyWidth, w * kStandBodyWidth,
                     h * kStandBodyWidth);
      char picture[64];
      std::snprintf(picture, sizeof(picture), "ui_ch%03d_m01_000_%s_00", kind, name[2] == 'b' ? "blink_01" : "lip_01");
      part.picture = picture;
      part.alphaKeys = second ? std::vector<std::pair<std::int32_t, float>>{{0, 0.0f}, {30, 0.0f}, {40, 255.0f}}
                              : std::vector<std::pair<std::int32_t, float>>{{0, 255.0f}, {30, 255.0f}, {40, 0.0f}};
      return part;
    };
    add(blinkLipName(kind),
        {{{"loop", 0, 30}, {"A_to_B", 30, 40}},
         {face("t_blink_A", 0.36f, 0.26f, 0.28f, 0.08f, false), face("t_blink_B", 0.36f, 0.26f, 0.28f, 0.08f, true),
          face("t_lip_A", 0.42f, 0.41f, 0.16f, 0.05f, false), face("t_lip_B", 0.42f, 0.41f, 0.16f, 0.05f, true)}});
  }
  return files;
}

std::string standBodyPicture(std::int32_t kind) {
  char name[64];
  std::snprintf(name, sizeof(name), "ui_charapic_body_ch%03d_00_00", kind);
  return name;
}


std::vector<MenuLayoutFile> heroIconLayoutFiles() {
  std::vector<MenuLayoutFile> files;
  auto add = [&files](const std::string& name, const Builder& b) { files.push_back({name + ".d2b", b.write()}); };
  add("com_p_icon_chara_00",
      {{{"in", 0, 10}, {"to_active", 10, 15}, {"to_passive", 15, 20}, {"to_disable", 20, 25},
        {"unknown_to_passive", 25, 30}, {"loop_active", 30, 40}, {"loop_passive", 40, 50}, {"loop_disable", 50, 60},
        {"loop_unknown", 60, 70}, {"exe_active_btndown", 70, 75}, {"exe_active_btnup", 75, 80}},
       {iconPicture("t_bg_00_anim", kHeroIconGroundPicture, 0, 0, kHeroIconSize, kHeroIconSize, 1.0f),
        refTo("com_p_icon_chara_pattern_00")}});
  // The hero's picture over the icon's ground (its texture is the hero's).
  add("com_p_icon_chara_pattern_00",
      {{{"in_passive", 0, 40}, {"loop_passive", 40, 50}, {"loop_active", 50, 60}, {"loop_disable", 60, 70},
        {"loop_blank", 70, 80}},
       {at("t_icon_chara_00", 4, 4, kHeroIconSize - 8, kHeroIconSize - 8)}});
  // The marks of the common hero icon (the new badge is the list's).
  // The check box: its empty box always, dimmed while disabled, and the
  // tick in it while checked (fading in over "to_active" and out over
  // "to_passive").
  Part box = iconPicture("t_checkbox_00", kCheckBoxPicture, 0, 0, kCheckBoxSize, kCheckBoxSize, -1.0f);
  box.alphaKeys = {{0, 255}, {34, 255}, {35, 110}, {45, 110}, {50, 255}};
  Part tick = iconPicture("t_check_00", kCheckMarkPicture, 0, 0, kCheckBoxSize, kCheckBoxSize, -2.0f);
  tick.alphaKeys = {{0, 0}, {5, 255}, {10, 0}, {24, 0}, {25, 255}, {34, 255}, {35, 0}, {50, 0}};
  add("com_p_icon_checkbox_00",
      {{{"to_active", 0, 5}, {"to_passive", 5, 10}, {"to_disable", 10, 15}, {"loop_passive", 15, 25},
        {"loop_active", 25, 35}, {"loop_disable", 35, 45}, {"disable_to_passive", 45, 50}},
       {box, tick}});
  // The favourite's mark at the icon's top left, dimmed while disabled;
  // the friend's ring at its top right.
  Part favorite = iconPicture("t_favorite_00", kFavoriteMarkPicture, 2, 2, 20, 20, -2.0f);
  favorite.alphaKeys = {{0, 0}, {5, 255}, {19, 255}, {20, 110}, {30, 110}, {35, 255}};
  add("com_p_icon_favorite_00",
      {{{"in", 0, 5}, {"to_disable", 5, 10}, {"loop_active", 10, 20}, {"loop_disable", 20, 30},
        {"disable_to_passive", 30, 35}},
       {favorite}});
  Part friendMark = iconPicture("t_friend_00", kFriendMarkPicture, kHeroIconSize - 22, 2, 20, 20, -2.0f);
  friendMark.alphaKeys = {{0, 0}, {5, 255}, {10, 0}, {15, 0}, {20, 255}, {29, 255}, {30, 110}, {40, 110}};
  add("com_p_icon_friend_00",
      {{{"in", 0, 5}, {"out", 5, 10}, {"to_disable", 10, 15}, {"disable_to_passive", 15, 20}, {"loop_active", 20, 30},
        {"loop_disable", 30, 40}},
       {friendMark}});
  return files;
}

std::vector<std::uint8_t> heroIconFrameLayout() {
  // The icon stands at the placeholder, whose w and h scale it (1: its own
  // kHeroIconSize); the level on a band along its foot, the bond level by
  // a heart at its top right.
  Part placeholder = at("com_p_icon_chara_00", 0, 0, 1, 1);
  const Builder frame{
      {{"in", 0, 10}, {"loop", 10, 40}},
      {placeholder, menuLayoutWriterText("m_lv_00", 4, kHeroIconSize - 20, 16),
       menuLayoutWriterText("m_lv_number_00", 26, kHeroIconSize - 20, 16),
       menuLayoutWriterText("m_bondlv_number_00", kHeroIconSize - 16, 3, 14),
       iconPicture("t_icon_heart_00", kHeroIconHeartPicture, kHeroIconSize - 34, 2, 16, 16, -1.0f),
       iconPicture("t_icon_lv_00", kHeroIconBandPicture, 0, kHeroIconSize - 22, kHeroIconSize, 22, 0.5f),
       refTo("com_p_icon_new_00"), refTo("com_p_icon_checkbox_00"), refTo("com_p_icon_favorite_00"),
       refTo("com_p_icon_friend_00")}};
  return frame.write();
}

std::vector<MenuLayoutFile> heroIconPictureFiles() {
  return {{std::string(kHeroIconGroundPicture) + ".dds",
           makeUiPlateDds(32, 32, {24, 32, 64, 230}, {120, 150, 210, 255}).bytes()},
          {std::string(kHeroIconHeartPicture) + ".dds", makeUiGlowDds(16, 16, {240, 110, 150, 255}).bytes()},
          {std::string(kHeroIconBandPicture) + ".dds", makeUiShadeDds(4, 16, {10, 14, 30, 220}).bytes()},
          {std::string(kCheckBoxPicture) + ".dds", makeUiFrameAtlasDds(32, 1, 1, {215, 225, 245, 255}).bytes()},
          {std::string(kCheckMarkPicture) + ".dds", makeUiTickDds(32, {120, 230, 150, 255}).bytes()},
          {std::string(kFavoriteMarkPicture) + ".dds",
           makeUiDiamondDds(32, {250, 200, 80, 255}, {120, 80, 20, 255}).bytes()},
          {std::string(kFriendMarkPicture) + ".dds", makeUiRingDds(32, {120, 200, 255, 255}, true).bytes()}};
}

std::vector<MenuLayoutFile> sidemissionLayoutFiles() {
  std::vector<MenuLayoutFile> files;
  auto add = [&files](const std::string& name, const Builder& b) { files.push_back({name + ".d2b", b.write()}); };
  // The window: a dark panel with the orders' and favourites' counts over
  // it, the rows laid out from "n_bg_sidemis" (its y plus 156, at its x,
  // scaled by its w and h and faded by its alpha: one by one and opaque),
  // the scroll bar at their right.
  constexpr float kListLeft = 300.0f;
  constexpr float kListTop = 120.0f;
  constexpr float kRowWidth = 1240.0f;
  constexpr float kRowHeight = 120.0f;
  const std::initializer_list<float> white = {255, 255, 255, 255};
  const std::initializer_list<float> pale = {255, 190, 205, 235};
  add("sidemis_l_list_00",
      {kMenuLayoutWriterInLoopOut,
       {at("n_list_window_anim", 0.0f, 0.0f, 1.0f, 1.0f), at("n_frame_anim", 0.0f, 0.0f, 1.0f, 1.0f),
        at("n_bg_sidemis", kListLeft, kListTop, 1.0f, 1.0f), at("n_caption", kListLeft, kListTop, 1.0f, 1.0f),
        at("n_keyhelp", kListLeft + 900.0f, kListTop, 1.0f, 1.0f),
        menuLayoutWriterText("m_order_00", kListLeft + 24.0f, kListTop + 40.0f, 28.0f, pale),
        menuLayoutWriterText("m_number_order_left_00", kListLeft + 220.0f, kListTop + 40.0f, 28.0f, white),
        menuLayoutWriterText("m_favorite_00", kListLeft + 340.0f, kListTop + 40.0f, 28.0f, pale),
        menuLayoutWriterText("m_number_favorite_left_00", kListLeft + 560.0f, kListTop + 40.0f, 28.0f, white),
        panel("t_bg_sample_00", kListLeft - 20.0f, kListTop, kRowWidth + 100.0f, 860.0f, {200, 10, 16, 36}, 10.0f),
        at("n_favorite_anim", 0.0f, 0.0f, 1.0f, 1.0f), refAt("list_p_btn_keyhelp_00", kListLeft + 900.0f, kListTop + 30.0f),
        refAt("list_p_btn_keyhelp_00", kListLeft + 1060.0f, kListTop + 30.0f), refAt("list_p_caption_00", kListLeft, kListTop - 40.0f),
        refAt("com_p_scrollbar_00", kListLeft + kRowWidth + 30.0f, kListTop + 90.0f)}});
  // A row (kRowWidth x kRowHeight from its top-left): its plate, the
  // hero's icon, short name and bond level at its left, the mission's text
  // beside them, its progress, bonus mark and check box at its right.
  Part button = at("c_btn_00", 0.0f, 0.0f, kRowWidth, kRowHeight);
  button.colour[0] = 0.0f;
  // The shared list cursor (600 x 40 at scale 1) over the whole row and
  // under its texts, which read over it: drawn after them, its bar hid the
  // hero's name.
  Part cursor = refTo("com_g_cursor_00");
  cursor.w = kRowWidth / 600.0f;
  cursor.h = kRowHeight / 40.0f;
  Part text = menuLayoutWriterText("m_sidemis_00", 330.0f, 40.0f, 28.0f, white);
  text.lineWidth = 560.0f;
  add("sidemis_g_list_vertical_00",
      {{{"loop_passive", 0, 10}, {"to_active", 10, 20}, {"loop_active", 20, 30}, {"exe_active_btndown", 30, 35},
        {"exe_active_btnup", 35, 40}, {"to_passive", 40, 50}, {"to_disable", 50, 55}, {"loop_disable", 55, 60},
        {"disable_to_passive", 60, 65}, {"loop_blank", 65, 70}},
       {button, at("n_bg", 0.0f, 0.0f, 1.0f, 1.0f), at("n_disable_anim", 0.0f, 0.0f, 1.0f, 1.0f),
        panel("t_bg_row_00", 0.0f, 0.0f, kRowWidth, kRowHeight, {225, 22, 34, 70}, 5.0f), cursor,
        menuLayoutWriterText("m_name_00_anim", 130.0f, 22.0f, 30.0f, white),
        menuLayoutWriterText("m_date_00_anim", 130.0f, 84.0f, 22.0f, pale),
        menuLayoutWriterText("m_bondlv_00", 130.0f, 66.0f, 24.0f, pale),
        menuLayoutWriterText("m_bondlv_number_00", 250.0f, 66.0f, 24.0f, white), text,
        refAt("com_g_icon_chara_00", 16.0f, 12.0f), refAt("com_p_icon_checkbox_00", kRowWidth - 80.0f, 36.0f),
        refAt("sidemis_p_icon_progress_00", 920.0f, 36.0f), refAt("sidemis_p_icon_bonus_00", kRowWidth - 170.0f, 36.0f)}});
  // The progress: the count done and the count asked apart, or the
  // failure's or completion's mark and word.
  Part slash = menuLayoutWriterText("m_progress_slash_00", 50.0f, 0.0f, 28.0f, white, u"/");
  add("sidemis_p_icon_progress_00",
      {{{"loop", 0, 10}, {"loop_progress", 10, 20}},
       {panel("t_bg_progress_00", -10.0f, -6.0f, 140.0f, 44.0f, {200, 30, 46, 90}, 3.0f),
        panel("t_icon_progress_00", -6.0f, 4.0f, 6.0f, 24.0f, {255, 120, 200, 255}),
        menuLayoutWriterText("m_progress_left_00", 10.0f, 0.0f, 28.0f, white), slash,
        menuLayoutWriterText("m_progress_right_00", 70.0f, 0.0f, 28.0f, white),
        panel("t_icon_failure_00", -6.0f, 4.0f, 6.0f, 24.0f, {255, 230, 90, 80}),
        menuLayoutWriterText("m_failure_00", 10.0f, 0.0f, 28.0f, {255, 240, 140, 130}),
        panel("t_icon_complete_00", -6.0f, 4.0f, 6.0f, 24.0f, {255, 120, 220, 140}),
        menuLayoutWriterText("m_complete_00", 10.0f, 0.0f, 28.0f, {255, 160, 235, 170})}});
  add("sidemis_p_icon_bonus_00", {kMenuLayoutWriterInLoopOut, {"n_bonus"}});
  files.push_back({"com_g_icon_chara_00.d2b", heroIconFrameLayout()});
  return files;
}

std::vector<MenuLayoutFile> roomLayoutFiles() {
  constexpr float kRoomSlotWidth = kMenuLayoutWriterRoomSlot[0];
  constexpr float kRoomSlotHeight = kMenuLayoutWriterRoomSlot[1];
  std::vector<MenuLayoutFile> files;
  auto add = [&files](const std::string& name, const Builder& b) { files.push_back({name + ".d2b", b.write()}); };
  // A player's button (kRoomSlotWidth x kRoomSlotHeight): the hero's icon
  // at its left, the account plate right of it with the host mark and the
  // readiness balloon at its right end; the flash lights the button while
  // the cursor is on it.
  Part flash = panel("t_flash_00", 0, 0, kRoomSlotWidth, kRoomSlotHeight, {0, 120, 170, 255}, 3);
  flash.alphaKeys = {{0, 0}, {5, 0}, {10, 90}, {25, 90}, {30, 0}, {50, 0}};
  Builder button{{}, {anchorAt("n_account", 84, 0), anchorAt("n_icon", 10, 16), flash,
                      refAt("multi_p_player_account_00", 84, 0), refAt("multi_p_icon_baloon_00", kRoomSlotWidth - 150, 28),
                      refAt("multi_p_icon_host_00", kRoomSlotWidth - 240, 30), refTo("com_g_cursor_00"),
                      refAt("com_g_icon_chara_00", 10, 16)}};
  const char* labels[] = {"loop_passive", "to_active",    "loop_active",        "exe_active_btndown", "exe_active_btnup",
                          "to_passive",   "to_disable",   "loop_disable",       "disable_to_passive", "loop_blank"};
  std::uint32_t start = 0;
  for (const char* label : labels) {
    button.sections.push_back({label, start, start + 5});
    start += 5;
  }
  add("multi_g_btn_player_00", button);
  // The plate: the name over the title, or the other text (an open or
  // computer slot) alone; its picture's left half is the own player's.
  Part name = menuLayoutWriterText("m_psn_id_00", 16, 12, 30);
  Part title = menuLayoutWriterText("m_title_00", 16, 56, 22, {255, 200, 210, 235});
  Part other = menuLayoutWriterText("m_other_00", 16, 32, 28, {255, 200, 210, 235});
  for (Part* text : {&name, &title, &other}) text->lineWidth = kRoomSlotWidth - 340;
  name.alphaKeys = title.alphaKeys = {{0, 255}, {9, 255}, {10, 0}, {20, 0}};
  other.alphaKeys = {{0, 0}, {9, 0}, {10, 255}, {20, 255}};
  Part plate = panel("t_bg_00", 0, 0, kRoomSlotWidth - 84, kRoomSlotHeight, {225, 26, 36, 76}, 2);
  add("multi_p_player_account_00", {{{"loop_account", 0, 10}, {"loop_other", 10, 20}}, {name, title, other, plate}});
  // The balloon: "..." while the player chooses, the decision once ready.
  Part progress = menuLayoutWriterText("m_progress_00", 20, 6, 26);
  Part readiness = menuLayoutWriterText("m_readiness_00", 20, 6, 26, {255, 255, 230, 140});
  progress.alphaKeys = {{0, 255}, {15, 255}, {16, 0}, {35, 0}};
  readiness.alphaKeys = {{0, 0}, {15, 0}, {16, 255}, {35, 255}};
  for (Part* text : {&progress, &readiness}) text->lineWidth = 120;
  add("multi_p_icon_baloon_00",
      {{{"in", 0, 5}, {"loop_progress", 5, 15}, {"to_readiness", 15, 20}, {"loop_readiness", 20, 30}, {"out", 30, 35}},
       {progress, readiness, panel("t_bg_00", 0, 0, 130, 40, {200, 30, 44, 90}, 1)}});
  add("multi_p_icon_host_00", {kMenuLayoutWriterInLoopOut,
                               {anchorAt("n_host"), menuLayoutWriterText("m_host_00", 10, 8, 22, {255, 40, 30, 10}, u"HOST"),
                                panel("t_icon_00", 0, 0, 80, 40, {255, 235, 200, 90}, 1)}});
  add("multi_p_icon_rock_00", {kMenuLayoutWriterInLoopOut, {anchorAt("n_rock")}});
  // A team's column: four buttons one under the other.
  Builder team{{{"loop", 0, 30}}, {}};
  for (int i = 0; i < 4; ++i) team.parts.push_back(refAt("multi_g_btn_player_00", 0, i * (kRoomSlotHeight + 14.0f)));
  add("multi_g_room_team_blue_00", team);
  add("multi_g_room_team_red_00", team);
  // The room's name (and, with a number, its id) on a band whose width
  // follows the name's from the clear boxes' widths.
  Part roomName = menuLayoutWriterText("m_room_00", 20, 12, 30);
  Part roomName2 = menuLayoutWriterText("m_room_01", 20, 12, 30);
  roomName.alphaKeys = {{0, 255}, {9, 255}, {10, 0}, {20, 0}};
  roomName2.alphaKeys = {{0, 0}, {9, 0}, {10, 255}, {20, 255}};
  Part roomId = menuLayoutWriterText("m_room_id_00", 420, 14, 26, {255, 200, 210, 235});
  roomId.alphaKeys = roomName.alphaKeys;
  Part band = panel("t_bg_00", 0, 0, 560, 56, {220, 30, 44, 90}, 2);
  Part band2 = panel("t_bg_01", 0, 0, 560, 56, {220, 30, 44, 90}, 2);
  band.alphaKeys = roomName.alphaKeys;
  band2.alphaKeys = roomName2.alphaKeys;
  Part box = anchorAt("n_msg_room_00");
  box.w = 560;
  Part box2 = anchorAt("n_msg_room_01");
  box2.w = 560;
  add("multi_g_room_info_00", {{{"loop_id_key", 0, 10}, {"loop_key", 10, 20}},
                               {roomName, roomName2, roomId, band, band2, box, box2, refTo("multi_p_icon_rock_00")}});
  return files;
}

std::vector<MenuLayoutFile> roomTestLayoutFiles() {
  std::vector<MenuLayoutFile> files;
  auto add = [&files](const std::string& name, const Builder& b) { files.push_back({name + ".d2b", b.write()}); };
  add("test_g_room_00",
      {kMenuLayoutWriterInLoopOut,
       {refTo("multi_g_room_info_00"), refTo("multi_g_room_team_blue_00"), refTo("multi_g_room_team_red_00")}});
  add("test_g_both_teams_00",
      {kMenuLayoutWriterInLoopOut,
       {"m_side_blue_00", "m_side_red", refTo("multi_g_room_team_blue_00"), refTo("multi_g_room_team_red_00")}});
  return files;
}

namespace {

// A hero select item stands centred on its origin, where the grid places
// its row's middle: its icon from half the icon's size above it.
constexpr float kHeroItemTop = -0.5f * kHeroIconSize;

// The hero select item's press flash: a light panel, clear but over the
// press (it asks for no picture).
Part heroItemFlash() {
  Part flash = at("t_flash_00", 0.0f, kHeroItemTop, 200.0f, 200.0f);
  flash.untextured = true;
  flash.alphaKeys = {{0, 0.0f}, {30, 0.0f}, {32, 120.0f}, {40, 0.0f}};
  return flash;
}

// A hero item's cursor: the shared list cursor (600 x 40 at scale 1) made
// a frame round the item's icon.
Part heroItemCursor() {
  constexpr float kMargin = 6.0f;
  Part cursor = refAt("com_g_cursor_00", -kMargin, kHeroItemTop - kMargin);
  cursor.w = (kHeroIconSize + 2.0f * kMargin) / 600.0f;
  cursor.h = (kHeroIconSize + 2.0f * kMargin) / 40.0f;
  return cursor;
}

// The hero select dialog's ground: a dark panel, nearly opaque, so that
// what stands behind the dialog does not read through the list. Its w and
// h centre the dialog on the list's place; it reaches from under the list
// window's caption to the window's foot.
Part heroDialogGround() {
  Part ground = at("t_bg_00", 0.0f, kHeroDialogGroundTop, kHeroDialogSize[0], kHeroDialogSize[1]);
  ground.untextured = true;
  const float colour[4] = {245.0f, 14.0f, 20.0f, 44.0f};
  for (int c = 0; c < 4; ++c) ground.colour[c] = colour[c];
  return ground;
}

}  // namespace

std::vector<MenuLayoutFile> heroSelectLayoutFiles() {
  std::vector<MenuLayoutFile> files;
  auto add = [&files](const std::string& name, const Builder& b) { files.push_back({name + ".d2b", b.write()}); };
  add("list_g_item_multi_chara_00",
      {{{"loop_passive", 0, 10}, {"to_active", 10, 20}, {"loop_active", 20, 30}, {"exe_active_btndown", 30, 35},
        {"exe_active_btnup", 35, 40}, {"to_passive", 40, 50}, {"to_disable", 50, 55}, {"loop_disable", 55, 60},
        {"disable_to_passive", 60, 65}, {"loop_blank", 65, 70}},
       {heroItemFlash(), "m_name_00_anim", heroItemCursor(), refAt("com_g_icon_chara_00", 0.0f, kHeroItemTop)}});
  add("multi_g_dialog_select_player_00",
      {{{"loop", 0, 30}},
       {heroDialogGround(), anchorAt("n_list_00", kHeroGridOrigin[0], kHeroGridOrigin[1]),
        anchorAt("n_list_horizontal_00", kHeroGridOrigin[0] + kHeroGridStep[0], kHeroGridOrigin[1]),
        anchorAt("n_list_vartical_00", kHeroGridOrigin[0], kHeroGridOrigin[1] + kHeroGridStep[1]),
        "list_g_item_multi_chara_00"}});
  add("test_g_hero_select_00",
      {kMenuLayoutWriterInLoopOut,
       {anchorAt("n_dialog_select_player", 0.0f, kHeroDialogNodeY), refTo("multi_g_dialog_select_player_00")}});
  return files;
}

std::vector<MenuLayoutFile> aiHeroOverlayLayoutFiles() {
  std::vector<MenuLayoutFile> files;
  auto add = [&files](const std::string& name, const Builder& b) { files.push_back({name + ".d2b", b.write()}); };
  // The list's dialog stands centred on the list's place, where the hero
  // select menu lays its grid out.
  add("multi_g_select_player_00",
      {kMenuLayoutWriterInLoopOut,
       {anchorAt("n_dialog_select_player", 0.0f, kHeroDialogNodeY),
        refAt("multi_g_dialog_select_player_00", 0.0f, kHeroDialogNodeY)}});
  add("multi_l_select_ai_chara_overlay_00",
      {{{"loop", 0, 30}},
       {anchorAt("n_pos_select_chara", kHeroListPlace[0], kHeroListPlace[1]),
        refAt("multi_g_select_player_00", kHeroListPlace[0] - kHeroDialogSize[0] * 0.5f,
              kHeroListPlace[1] - kHeroDialogSize[1] * 0.5f)}});
  return files;
}

std::vector<MenuLayoutFile> rankingLayoutFiles() {
  std::vector<MenuLayoutFile> files;
  auto add = [&files](const std::string& name, const Builder& b) { files.push_back({name + ".d2b", b.write()}); };
  // The list's view runs from y 206, where the hero list's dialog
  // (kHeroListPlace, kHeroDialogSize) puts it, for seven rows 128 apart;
  // a row stands on its row's middle (y 270 for the first), so that its
  // plate fills its row but a gap and the seventh ends above the screen's
  // foot (y 1076), left of the help bar. Each row is 600 wide from x 304,
  // left of the scroll bar (x 922). The own line stands over the first row
  // in the same form, under the page's caption.
  constexpr float kRowWidth = 600.0f;
  constexpr float kRowHeight = 100.0f;
  constexpr float kRowTop = -62.0f;
  constexpr float kOwnTop = 104.0f;
  constexpr float kOwnHeight = 92.0f;
  constexpr float kOwnLeft = 304.0f;
  const std::initializer_list<float> plate = {225, 22, 34, 70};
  const std::initializer_list<float> ownPlate = {235, 40, 66, 130};
  const std::initializer_list<float> white = {255, 255, 255, 255};
  const std::initializer_list<float> pale = {255, 190, 205, 235};
  const std::initializer_list<float> gold = {255, 250, 215, 120};
  auto number = [](const char* name, float x, float y, float size, std::initializer_list<float> argb) {
    Part part = menuLayoutWriterText(name, x, y, size, argb);
    part.align = 2;
    return part;
  };
  // The title runs under the name (184 in from the row's left) to the
  // row's right end, under the points on the name's line.
  auto title = [&pale](const char* name, float x, float y) {
    Part part = menuLayoutWriterText(name, x, y, 24.0f, pale);
    part.lineWidth = kRowWidth - 200.0f;
    return part;
  };
  Part ownIcon = at("t_charaicon_00", kOwnLeft + 16.0f, kOwnTop + 10.0f, 72.0f, 72.0f);
  add("multi_l_ranking_00",
      {kMenuLayoutWriterInLoopOut,
       {at("n_ranking_anim_a", 0.0f, 0.0f, 1.0f, 1.0f), at("n_list_ranking", 300.0f, 64.0f, 1.0f, 1.0f),
        panel("t_bg_self_00", kOwnLeft, kOwnTop, kRowWidth, kOwnHeight, ownPlate, 5.0f), ownIcon,
        number("m_num_rank_self_00", kOwnLeft + 160.0f, kOwnTop + 26.0f, 40.0f, gold),
        menuLayoutWriterText("m_psn_id_self_00", kOwnLeft + 184.0f, kOwnTop + 14.0f, 32.0f, white),
        title("m_title_self_00", kOwnLeft + 184.0f, kOwnTop + 56.0f),
        number("m_num_pt_self_00", kOwnLeft + kRowWidth - 80.0f, kOwnTop + 12.0f, 36.0f, white),
        menuLayoutWriterText("m_unit_pt_self_00", kOwnLeft + kRowWidth - 72.0f, kOwnTop + 22.0f, 24.0f, pale)}});
  // A row: its plate, the entrant's icon, the rank, the name over the
  // title and the points at its right end. The flash lights the row while
  // the cursor is on it.
  Part flash = panel("t_flash_00", 0.0f, kRowTop, kRowWidth, kRowHeight, {0, 120, 170, 255}, 3.0f);
  flash.alphaKeys = {{0, 0}, {10, 0}, {20, 80}, {30, 80}, {40, 0}, {70, 0}};
  add("list_p_ranking_00",
      {{{"loop_passive", 0, 10}, {"to_active", 10, 20}, {"loop_active", 20, 30}, {"exe_active_btndown", 30, 35},
        {"exe_active_btnup", 35, 40}, {"to_passive", 40, 50}, {"to_disable", 50, 55}, {"loop_disable", 55, 60},
        {"disable_to_passive", 60, 65}, {"loop_blank", 65, 70}},
       {panel("t_bg_00", 0.0f, kRowTop, kRowWidth, kRowHeight, plate, 5.0f), flash,
        number("m_num_rank_00", 160.0f, kRowTop + 28.0f, 40.0f, gold),
        menuLayoutWriterText("m_psn_id_00", 184.0f, kRowTop + 16.0f, 32.0f, white),
        title("m_title_00", 184.0f, kRowTop + 58.0f),
        number("m_num_pt_00", kRowWidth - 80.0f, kRowTop + 14.0f, 36.0f, white),
        menuLayoutWriterText("m_unit_pt_00", kRowWidth - 72.0f, kRowTop + 24.0f, 24.0f, pale),
        refAt("com_g_cursor_00", 0.0f, kRowTop), refAt("com_g_icon_chara_00", 16.0f, kRowTop + 12.0f)}});
  return files;
}

std::vector<MenuLayoutFile> activeSkillLayoutFiles() {
  std::vector<MenuLayoutFile> files;
  auto add = [&files](const std::string& name, const Builder& b) { files.push_back({name + ".d2b", b.write()}); };
  const std::vector<D2bSection> inActiveDisable = {{"in", 0, 10},         {"loop_active", 10, 20},
                                                   {"to_disable", 20, 25}, {"loop_disable", 25, 35},
                                                   {"disable_to_active", 35, 40}};
  // The skill's icon: a blue tile (the tree holds no skill pictures).
  add("askill_p_icon_00", {inActiveDisable, {panel("t_icon_askill_00", 0.0f, 0.0f, 48.0f, 48.0f, {255, 70, 120, 200})}});
  // The class mark: a cell of the class badges (the code picks the cell).
  Part classMark = at("t_icon", 0.0f, 0.0f, 40.0f, 40.0f);
  classMark.picture = kActiveSkillClassPicture;
  // It fades in over "in", so that a mark resting on its first frame (a
  // list row's mark before the row has a skill) shows nothing; shown while
  // active, gone while disabled (a slot without a skill).
  classMark.alphaKeys = {{0, 0.0f}, {10, 255.0f}, {20, 255.0f}, {25, 0.0f}, {35, 0.0f}, {40, 255.0f}};
  add("askill_p_icon_class_00", {inActiveDisable, {classMark}});
  // A parameter: its mark, caption and number in a row.
  add("askill_p_param_00", {{{"loop_power", 0, 10}, {"loop_cooldown", 10, 20}},
                            {menuLayoutWriterText("m_askill_title_00", 44.0f, 2.0f, 26.0f),
                             menuLayoutWriterText("m_num_00", 300.0f, 2.0f, 26.0f),
                             menuLayoutWriterText("m_num_decimal_00", 318.0f, 2.0f, 26.0f),
                             panel("t_askill_icon_00", 0.0f, 0.0f, 32.0f, 32.0f, {255, 200, 170, 60})}});
  // A star: gold while lit, a dim mark while not.
  Part star = panel("n_star", 0.0f, 0.0f, 24.0f, 24.0f, {255, 240, 196, 70});
  star.alphaKeys = {{0, 255.0f}, {15, 255.0f}, {16, 60.0f}, {30, 60.0f}};
  add("askill_p_star_00",
      {{{"to_active", 0, 5}, {"loop_active", 5, 15}, {"to_disable", 15, 20}, {"loop_disable", 20, 30}}, {star}});
  Builder stars{{{"loop", 0, 30}}, {}};
  for (int i = 0; i < 5; ++i) stars.parts.push_back(refAt("askill_p_star_00", 32.0f * static_cast<float>(i), 0.0f));
  add("askill_g_star_00", stars);
  // The skill under the cursor: its icon and name on the title band with
  // its rank's stars at the band's right, the description under them, the
  // two parameters at the bottom, on a dark panel.
  Part skillName = menuLayoutWriterText("m_askill_name_00", 72.0f, 12.0f, 30.0f);
  skillName.lineWidth = 560.0f;
  Part skillDetail = menuLayoutWriterText("m_askill_detail_00", 20.0f, 78.0f, 26.0f);
  skillDetail.lineWidth = 780.0f;
  add("askill_g_detail_00", {{{"loop", 0, 30}, {"loop_active", 30, 40}, {"to_passive", 40, 45},
                              {"loop_passive", 45, 55}, {"to_active", 55, 60}},
                             {anchorAt("n_all"),
                              panel("t_askill_bg_00", 0.0f, 0.0f, 820.0f, 320.0f, {200, 16, 24, 48}, 10.0f),
                              panel("t_askill_title_bg_00", 0.0f, 0.0f, 820.0f, 56.0f, {220, 30, 44, 90}, 5.0f),
                              skillName, skillDetail, refAt("askill_p_icon_00", 12.0f, 4.0f),
                              refAt("askill_p_param_00", 20.0f, 210.0f), refAt("askill_p_param_00", 20.0f, 260.0f),
                              refAt("askill_g_star_00", 640.0f, 16.0f)}});
  // A slot's skill name keeps to its line, short of the class mark.
  Part slotName = at("m_name_00_anim", 120.0f, 14.0f);
  slotName.lineWidth = 370.0f;
  add("askill_p_list_vertical_00",
      {{{"loop_passive", 0, 10}, {"not_select", 10, 20}, {"to_active", 20, 25}, {"loop_active", 25, 35},
        {"exe_active_btndown", 35, 40}, {"exe_active_btnup", 40, 45}, {"to_passive", 45, 50}, {"to_disable", 50, 55},
        {"loop_disable", 55, 65}},
       {slotName, refTo("com_g_cursor_00"), refAt("askill_p_icon_00", 60.0f, 4.0f),
        refAt("askill_p_icon_class_00", 500.0f, 8.0f)}});
  Builder slots{{{"to_active", 0, 5}, {"loop_active", 5, 15}, {"to_passive", 15, 20}, {"loop_passive", 20, 30},
                 {"exe_active_btndown", 30, 35}, {"exe_active_btnup", 35, 40}, {"to_disable", 40, 45},
                 {"loop_disable", 45, 55}},
                {}};
  // Four slot rows, 64 units apart.
  for (int i = 0; i < 4; ++i) slots.parts.push_back(refAt("askill_p_list_vertical_00", 0.0f, 64.0f * i));
  add("askill_g_list_vertical_00", slots);
  add("askill_p_ctrlkey_00",
      {{{"to_active", 0, 5}, {"loop_active", 5, 15}, {"to_passive", 15, 20}, {"loop_passive", 20, 30}},
       {at("t_btn_00", 0.0f, 0.0f, 44.0f, 44.0f)}});
  Builder setList{{{"loop", 0, 30}}, {}};
  // Each slot's key at its row's left.
  for (int i = 0; i < 4; ++i) setList.parts.push_back(refAt("askill_p_ctrlkey_00", -56.0f, 64.0f * i + 6.0f));
  setList.parts.push_back(refTo("askill_g_list_vertical_00"));
  add("askill_g_set_setlist_00", setList);
  add("askill_l_setlist_00", {{{"loop", 0, 30}}, {refTo("askill_g_set_setlist_00")}});
  // In a list row the skill's icon stands at two thirds of its size, within
  // the row's height and centred on the origin (a list places it on its
  // row's middle line).
  Part listIcon = refTo("askill_p_icon_00");
  listIcon.w = listIcon.h = 0.66f;
  listIcon.y = -0.5f * 48.0f * listIcon.h;
  add("askill_g_icon_00", {{{"in", 0, 10}, {"loop", 10, 20}, {"to_disable", 20, 25}, {"loop_disable", 25, 35},
                            {"disable_to_active", 35, 40}},
                           {listIcon, refTo("com_p_icon_equip_00"), refTo("com_p_icon_new_00")}});
  return files;
}

std::vector<MenuLayoutFile> userInfoLayoutFiles() {
  std::vector<MenuLayoutFile> files;
  auto add = [&files](const std::string& name, const Builder& b) { files.push_back({name + ".d2b", b.write()}); };
  // References at unit scale: the parts' positions are the screen's.
  auto ref = [](const std::string& file) {
    Part part = refTo(file);
    part.w = 1.0f;
    part.h = 1.0f;
    return part;
  };
  // The record list: the page layout hides the menu buttons and the setting
  // panel and shows its record part, whose window frame is the common list
  // window, drawn narrower and shorter so that it stands under the page's
  // two buttons, left of the player's card; the ten rows hang from
  // "n_pos_info" (plus the two anchors under it) inside the window, under
  // its caption band. A record row slides in and out to either side: its
  // label at its left, the value (and the second value after a slash) at
  // its right.
  add("multi_l_info_user_00",
      {kMenuLayoutWriterInLoopOut, {ref("com_l_btn_menu_00"), ref("multi_g_setting_00"), ref("multi_g_info_user_00")}});
  Part recordWindow = ref("list_g_window_00");
  recordWindow.x = 40.0f;
  recordWindow.y = 372.0f;
  recordWindow.w = 0.58f;
  recordWindow.h = 0.78f;
  add("multi_g_info_user_00",
      {kMenuLayoutWriterInLoopOut,
       {at("n_pos_info", 90.0f, 364.0f, 1.0f, 1.0f), at("n_info_anim", 0.0f, 52.0f, 1.0f, 1.0f),
        at("n_list_slide", 0.0f, 8.0f, 1.0f, 1.0f), recordWindow, anchorAt("list_g_item_multi_info_user_00")}});
  // A row's texts fade in over its "in" labels and out over its "out"
  // labels, and stay out from there: the hidden page's rows (set to frame
  // 77) stand where the shown page's do and draw nothing.
  std::vector<Part> recordTexts = {menuLayoutWriterText("m_item_00", 0.0f, 0.0f, 28.0f),
                                   menuLayoutWriterText("m_record_fraction_00", 300.0f, 0.0f, 28.0f),
                                   menuLayoutWriterText("m_record_fraction_slash_00", 360.0f, 0.0f, 28.0f,
                                                        {255, 255, 255, 255}, u"/"),
                                   menuLayoutWriterText("m_record_fraction_01", 385.0f, 0.0f, 28.0f)};
  for (Part& text : recordTexts) {
    text.alphaKeys = {{0, 255.0f}, {29, 255.0f}, {30, 0.0f}, {40, 255.0f}, {50, 0.0f}, {60, 255.0f}, {70, 0.0f}, {80, 0.0f}};
  }
  recordTexts.push_back("m_record_00");
  add("list_g_item_multi_info_user_00",
      {{{"loop", 0, 30}, {"in_from_left", 30, 40}, {"out_to_right", 40, 50}, {"in_from_right", 50, 60},
        {"out_to_left", 60, 80}},
       recordTexts});
  // The title overlay: its two list positions, and under the two lists the
  // unlock panel's caption over the info line.
  add("multi_l_custom_nickname_overlay_00",
      {{{"loop", 0, 30}},
       {at("n_list_00", 60.0f, 180.0f, 1.0f, 1.0f), at("n_list_01", 660.0f, 180.0f, 1.0f, 1.0f),
        at("n_top_anim", 0.0f, 20.0f, 1.0f, 1.0f), at("n_attach_window", 10.0f, 0.0f, 1.0f, 1.0f),
        at("n_list_window_anim", 0.0f, 0.0f, 1.0f, 1.0f), at("n_vertical_00", 20.0f, 60.0f + kListRowHalfHeight, 1.0f, 1.0f),
        at("n_vertical_01", 20.0f, 100.0f + kListRowHalfHeight, 1.0f, 1.0f), at("m_unlock_00", 80.0f, 940.0f), refAt("multi_p_nickname_unlock_00", 80.0f, 890.0f)}});
  add("multi_p_nickname_unlock_00", {{{"in", 0, 30}, {"loop", 30, 60}}, {"m_unlock_caption_00"}});
  return files;
}

std::vector<MenuLayoutFile> mainMenuButtonLayoutFiles() {
  return {{"mainmenu_g_btn_00.d2b", buttonMain("mainmenu_p_btn_00").write()},
          {"mainmenu_p_btn_00.d2b", buttonFace().write()}};
}

}  // namespace ovn::test
