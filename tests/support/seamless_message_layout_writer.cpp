/*
 * Builds the files of a battle message window in memory, in two sets. The test set gives its
 * anchor, face and line objects values that differ between frame 0 and frame 20, so a value read
 * from the wrong frame can be told apart; the scene set has places, alphas and pictures meant to
 * be looked at. Both take the same path: helpers make objects and labels, a D2bLayout gathers them
 * and writeD2b turns it into bytes. Layouts refer to each other by name, window to name area to
 * face area, so a reference's name must equal the file name without ".d2b".
 */
#include "tests/support/seamless_message_layout_writer.h"

#include "engine/core/name_id.h"
#include "platform/file/file.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/ui_picture_writer.h"

namespace ovn::test {
namespace {

constexpr std::uint32_t kSeamlessDdsFormat = 28;

// Makes a channel that changes over time, with one key at frame 0 and one at frame 20. Code that
// samples the wrong frame therefore gets a different number instead of passing by luck.
D2bChannel seamlessTwoKeys(float atZero, float atTwenty) {
  D2bChannel channel;
  channel.keys = {{0, atZero, 0}, {20, atTwenty, 0}};
  return channel;
}

// A reference to the layout name shown over length frames at scale 1.
D2bObject seamlessPart(std::uint16_t id, const std::string& name, float length) {
  D2bObject reference = d2bReference(id, name, name);
  reference.dispEnd = length;
  // Channels 0 and 1 are x and y, 2 and 3 the scale, 4 the depth. The scale must be 1, not 0, or
  // the referenced layout would shrink to nothing.
  for (int c = 0; c < 5; ++c) reference.pos[c] = d2bValue(c == 2 || c == 3 ? 1.0f : 0.0f);
  for (int c = 0; c < 4; ++c) reference.color[c] = d2bValue(255.0f);
  return reference;
}

// Labels every prefix with every word, ten frames each and back to back, the prefix in the outer
// loop. {"player_", "enemy_"} with {"in", "loop", "out"} gives "player_in" 0-10 up to "player_out"
// 20-30, then "enemy_in" 30-40. The frames follow from the order of both lists, so reordering
// either moves the labels.
std::vector<D2bSection> seamlessSections(const std::vector<std::string>& prefixes, const std::vector<std::string>& words) {
  std::vector<D2bSection> sections;
  std::uint32_t frame = 0;
  for (const std::string& prefix : prefixes) {
    for (const std::string& word : words) {
      sections.push_back({prefix + word, frame, frame + 10});
      frame += 10;
    }
  }
  return sections;
}

std::vector<std::uint8_t> seamlessWindowLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}};
  D2bObject anchor = d2bKeyed(2, 2, "n_message_01", 0.0f, 0.0f, 1.0f, 1.0f, 40.0f);
  // Each channel ends 50 above its start: x goes from 120 to 170 and the depth from 3 to 53.
  for (int c = 0; c < 5; ++c) anchor.pos[c] = seamlessTwoKeys(kSeamlessAnchor[c], kSeamlessAnchor[c] + 50.0f);
  layout.objects = {seamlessPart(1, "hud_message_name", 40.0f), anchor,
                    d2bKeyed(2, 3, "n_anim_msg", 0.0f, 0.0f, 8.0f, 8.0f, 40.0f),
                    d2bKeyed(1, 4, "m_message_base_01", 0.0f, 0.0f, 400.0f, 80.0f, 40.0f)};
  return writeD2b(layout);
}

// The middle link of the chain: the window refers to this layout, and this one to the face area.
std::vector<std::uint8_t> seamlessNameLayout() {
  D2bLayout layout;
  layout.sections = seamlessSections({"player_", "enemy_"}, {"in", "loop", "out"});
  layout.objects = {d2bKeyed(1, 1, "m_message_name", 0.0f, 0.0f, 200.0f, 30.0f, 70.0f),
                    seamlessPart(2, "hud_message_chara", 70.0f)};
  return writeD2b(layout);
}

// Frame 20 is where "enemy_loop" begins, so the second key gives the enemy side a place of its
// own, unlike the one at the start of "player_loop".
std::vector<std::uint8_t> seamlessFaceLayout() {
  D2bLayout layout;
  layout.sections = seamlessSections({"player_", "enemy_"}, {"loop", "lose_loop"});
  std::uint16_t id = 1;
  for (const char* name : {"t_chara_base_02", "t_chara_waku", "t_chara_bg", "t_chara"}) {
    D2bObject face = d2bKeyed(0, id++, name, 0.0f, 0.0f, 1.0f, 1.0f, 50.0f);
    // The place triples by frame 20: (4, 6, 64, 48) becomes (12, 18, 192, 144). All four objects
    // share it.
    for (int c = 0; c < 4; ++c) face.pos[c] = seamlessTwoKeys(kSeamlessFacePlace[c], kSeamlessFacePlace[c] * 3.0f);
    face.pos[4] = seamlessTwoKeys(7.0f, 9.0f);
    layout.objects.push_back(face);
  }
  return writeD2b(layout);
}

// The layout holds one object with id 1 either way: the reference to the sub-window, or a plain
// frame in its stead.
std::vector<std::uint8_t> seamlessCaptionLayout(bool withSubWindow) {
  D2bLayout layout;
  layout.sections = {{"loop", 0, 10}};
  layout.objects = {withSubWindow ? seamlessPart(1, "hud_btl_msg_chara_sub", 100.0f)
                                  : d2bKeyed(2, 1, "n_caption", 0.0f, 0.0f, 8.0f, 8.0f, 100.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> seamlessSubWindowLayout() {
  D2bLayout layout;
  layout.sections = seamlessSections({"good_s_", "bad_s_", "_s_"}, {"in", "loop", "out"});
  D2bObject text = d2bKeyed(1, 1, "m_text", 0.0f, 0.0f, 26.0f, 26.0f, 100.0f);
  // The text's box, 300 wide and 40 high, apart from the character size of 26.
  text.window[0] = 300.0f;
  text.window[1] = 40.0f;
  layout.objects = {text,
                    d2bKeyed(2, 2, "n_01", 0.0f, 0.0f, 8.0f, 8.0f, 100.0f), seamlessPart(3, "hud_msg_chara_sub_ico", 100.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> seamlessSubIconLayout() {
  D2bLayout layout;
  layout.sections = seamlessSections({"player_", "enemy_"}, {"in", "loop", "out"});
  std::uint16_t id = 1;
  for (const char* name : {"t_line_01", "t_line_02", "t_line_03", "t_line_04"}) {
    D2bObject line = d2bKeyed(0, id, name, 0.0f, 0.0f, 1.0f, 1.0f, 70.0f);
    for (int c = 0; c < 4; ++c) line.pos[c] = seamlessTwoKeys(10.0f * id + c, 100.0f);
    // Raised only here, since both the object and its keys use the id above. After the loop it is
    // 5, which the face reference takes.
    ++id;
    layout.objects.push_back(line);
  }
  layout.objects.push_back(seamlessPart(id, "hud_message_chara", 70.0f));
  return writeD2b(layout);
}

}  // namespace

// The flag changes only the caption's bytes. The sub-window and icon files are in the list either
// way, merely not referred to when it is false.
std::vector<SeamlessMessageFile> seamlessMessageFiles(bool withSubWindow) {
  std::vector<SeamlessMessageFile> files = {
      {"hud_btl_msg_chara.d2b", seamlessWindowLayout()},
      {"hud_message_name.d2b", seamlessNameLayout()},
      {"hud_message_chara.d2b", seamlessFaceLayout()},
      {"hud_btl_caption.d2b", seamlessCaptionLayout(withSubWindow)},
      {"hud_btl_msg_chara_sub.d2b", seamlessSubWindowLayout()},
      {"hud_msg_chara_sub_ico.d2b", seamlessSubIconLayout()},
  };
  for (const char* picture : {"hud_fm_icon_99.dds", "hud_cube.dds", "hud_btl_msg01_waku.dds", "hud_arrowicon_2.dds"}) {
    files.push_back({picture, makeDds2D(8, 8, 1, kSeamlessDdsFormat).bytes()});
  }
  return files;
}

namespace {

// A reference placed at (x, y), scale 1.
D2bObject scenePart(std::uint16_t id, const std::string& name, float x, float y, float length) {
  D2bObject reference = seamlessPart(id, name, length);
  reference.pos[0] = d2bValue(x);
  reference.pos[1] = d2bValue(y);
  return reference;
}

// Characters are size wide and 0.85 of that high, so 30 gives 30 x 25.5. The width and height
// parameters are the box the text is laid out in, not the size of a character.
D2bObject sceneText(std::uint16_t id, const std::string& name, float x, float y, float size, float width,
                    float height, float length) {
  D2bObject text = d2bKeyed(1, id, name, x, y, size, size * 0.85f, length);
  text.window[0] = width;
  text.window[1] = height;
  text.lineSpace = 8.0f;
  return text;
}

// A place the code reads or moves: a frame of alpha 0, which draws nothing.
D2bObject sceneMarker(std::uint16_t id, const std::string& name, float x, float y, float w, float h, float length) {
  D2bObject marker = d2bKeyed(2, id, name, x, y, w, h, length);
  // Only the alpha, colour channel 0, is cleared; the place and size can still be read.
  marker.color[0] = d2bValue(0.0f);
  return marker;
}

// A filled frame of colour 0xRRGGBB at alpha.
D2bObject scenePanel(std::uint16_t id, float x, float y, float w, float h, std::uint32_t colour, float alpha,
                     float length) {
  D2bObject panel = d2bKeyed(2, id, "t_panel_" + std::to_string(id), x, y, w, h, length);
  panel.color[0] = d2bValue(alpha);
  // Channels 1 to 3 take the red, green and blue bytes by shifts of 16, 8 and 0: 0x101828 becomes
  // 16, 24, 40.
  for (int c = 1; c < 4; ++c) panel.color[c] = d2bValue(static_cast<float>((colour >> (8 * (3 - c))) & 0xFF));
  return panel;
}

// Shown only while the window plays: clear at rest (frame 0 and past "out"),
// in over "in" (0-10), whole over "loop", out over "out" (20-30).
D2bObject sceneWhileOpen(D2bObject object, float alpha = 255.0f) {
  // These keys replace whatever alpha the object had, so a panel that is not opaque must have its
  // alpha passed here again, as the window's panel does with 170. The object is a copy; the
  // caller's own is unchanged.
  object.color[0].keys = {{0, 0.0f, 0}, {10, alpha, 0}, {20, alpha, 0}, {30, 0.0f, 0}};
  return object;
}

}  // namespace

// Has no sub-window or icon file, because its caption refers to none.
std::vector<SeamlessMessageFile> seamlessMessageSceneFiles() {
  D2bLayout window;
  window.sections = {{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}};
  window.objects = {sceneWhileOpen(scenePanel(5, 400.0f, 850.0f, 1120.0f, 150.0f, 0x101828, 170.0f, 40.0f), 170.0f),
                    scenePart(1, "hud_message_name", 420.0f, 875.0f, 40.0f),
                    sceneMarker(2, "n_message_01", 546.0f, 920.0f, 1.0f, 1.0f, 40.0f),
                    sceneMarker(3, "n_anim_msg", 546.0f, 920.0f, 8.0f, 8.0f, 40.0f),
                    sceneWhileOpen(sceneText(4, "m_message_base_01", 546.0f, 920.0f, 30.0f, 950.0f, 80.0f, 40.0f))};
  D2bLayout name;
  name.sections = seamlessSections({"player_", "enemy_"}, {"in", "loop", "out"});
  // The name in over either side's "in", out over its "out".
  D2bObject plate = sceneText(1, "m_message_name", 126.0f, 0.0f, 26.0f, 400.0f, 30.0f, 70.0f);
  // The key at frame 30 serves both sides, as the end of "player_out" and the start of "enemy_in".
  plate.color[0].keys = {{0, 0.0f, 0},   {10, 255.0f, 0}, {20, 255.0f, 0}, {30, 0.0f, 0},
                         {40, 255.0f, 0}, {50, 255.0f, 0}, {60, 0.0f, 0}};
  // The window places this layout at (420, 875), so the plate's x of 126 lands at 546, in line
  // with the message. The face starts at 420 and is 100 wide, which leaves a gap of 26 before the
  // text.
  name.objects = {plate, scenePart(2, "hud_message_chara", 0.0f, 0.0f, 70.0f)};
  D2bLayout face;
  face.sections = seamlessSections({"player_", "enemy_"}, {"loop", "lose_loop"});
  std::uint16_t id = 1;
  for (const char* marker : {"t_chara_base_02", "t_chara_waku", "t_chara_bg"}) {
    face.objects.push_back(sceneMarker(id++, marker, 0.0f, 0.0f, 100.0f, 100.0f, 50.0f));
  }
  // The one face object not made as a marker, so its alpha is not cleared. It takes id 4, left by
  // the loop.
  face.objects.push_back(d2bKeyed(0, id, "t_chara", 0.0f, 0.0f, 100.0f, 100.0f, 50.0f));
  // The caption without its sub-window: the sample's messages have no sub
  // text or icon.
  D2bLayout caption;
  caption.sections = {{"loop", 0, 10}};
  caption.objects = {sceneMarker(1, "n_caption", 0.0f, 0.0f, 8.0f, 8.0f, 100.0f)};
  std::vector<SeamlessMessageFile> files = {
      {"hud_btl_msg_chara.d2b", writeD2b(window)},
      {"hud_message_name.d2b", writeD2b(name)},
      {"hud_message_chara.d2b", writeD2b(face)},
      {"hud_btl_caption.d2b", writeD2b(caption)},
  };
  // The default face is clear: the face area shows a speaker's face only.
  files.push_back({"hud_fm_icon_99.dds", makeDds2D(8, 8, 1, kSeamlessDdsFormat).bytes()});
  // The strips' tiles: each a square of the tile's edge colour (the cube,
  // drawn whole) under its face in the fill colour (the frame's cell at
  // texels 64 to 95 of rows 0 to 31, which the strips cut), inset so that
  // the edge rims it; the name strip's mark, a pointer, drawn twice side by
  // side.
  files.push_back({"hud_cube.dds", makeUiPlateDds(32, 32, {255, 255, 255, 255}, {255, 255, 255, 255}).bytes()});
  // The 26-texel plate starts 3 texels into the 32-texel cell, and 3 + 26 + 3 = 32, so the rim is
  // even on all sides.
  files.push_back({"hud_btl_msg01_waku.dds",
                   makeUiAtlasDds(128, 64, {{64 + 3, 3, makeUiPlateDds(26, 26, {255, 255, 255, 235},
                                                                        {255, 255, 255, 255})}})
                       .bytes()});
  files.push_back({"hud_arrowicon_2.dds", makeUiPointerDds(32, {255, 255, 255, 255}).bytes()});
  return files;
}

std::vector<std::uint8_t> seamlessOverlaySceneLayout() {
  // A glow behind the message that swells and fades once a pass of "loop";
  // the effect draws its root at twice its units.
  D2bLayout layout;
  layout.sections = {{"loop", 0, 30}};
  // Doubled, this is (392, 844) and 1136 x 158, slightly larger than the window's panel at (400,
  // 850) of 1120 x 150, so the glow shows around it. The alpha of 0 is a placeholder for the keys
  // below.
  D2bObject glow = scenePanel(1, 196.0f, 422.0f, 568.0f, 79.0f, 0x60A0FF, 0.0f, 40.0f);
  // Equal values at both ends let "loop" repeat without a jump.
  glow.color[0].keys = {{0, 0.0f, 0}, {15, 70.0f, 0}, {30, 0.0f, 0}};
  layout.objects = {glow};
  return writeD2b(layout);
}

// Registers the test set only; the scene files and the overlay are handed out as bytes.
void addSeamlessMessageMemoryFiles(bool withSubWindow) {
  for (const SeamlessMessageFile& f : seamlessMessageFiles(withSubWindow)) {
    platform::file::addMemoryFile(f.name.c_str(), f.bytes.data(), f.bytes.size());
  }
}

}  // namespace ovn::test
