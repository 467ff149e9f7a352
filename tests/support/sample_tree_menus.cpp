// The sample tree's menu data: the gallery, the home base's talks and
// rooms, the private room's talks, the profile titles and the theater
// speakers.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/effect/effect_file.h"
#include "engine/effect/effect_step.h"
#include "tests/support/basecamp_widget_layout_writer.h"
#include "tests/support/craft_screen_layout_writer.h"
#include "tests/support/briefing_layout_writer.h"
#include "tests/support/command_list_layout_writer.h"
#include "tests/support/cue_sheet_writer.h"
#include "tests/support/sound_synth.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/gallery_layout_writer.h"
#include "tests/support/data_select_layout_writer.h"
#include "tests/support/licence_layout_writer.h"
#include "tests/support/option_widget_layout_writer.h"
#include "tests/support/pause_layout_writer.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/ui_picture_writer.h"
#include "tests/support/pixel_font_writer.h"
#include "tests/support/delimited_text_writer.h"
#include "tests/support/dormitory_layout_writer.h"
#include "tests/support/efp_package_writer.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/help_bar_layout_writer.h"
#include "tests/support/overlay_layout_writer.h"
#include "tests/support/movie_writer.h"
#include "tests/support/event_config_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/circuit_layout_writer.h"
#include "tests/support/hero_customize_layout_writer.h"
#include "tests/support/skill_customize_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/network_view_layout_writer.h"
#include "tests/support/result_dialog_layout_writer.h"
#include "tests/support/result_layout_writer.h"
#include "tests/support/coloured_mesh_writer.h"
#include "tests/support/sky_ball_writer.h"
#include "tests/support/sample_tree_parts.h"
#include "tests/support/theater_event_data_writer.h"
#include "tests/support/unlock_data_writer.h"

namespace ovn::test::detail {
namespace {

using sample::Hero;
using sample::kHeroes;

std::vector<std::uint8_t> galleryFile() {
  std::vector<DbRecord> profiles;
  std::vector<DbRecord> voices;
  std::vector<DbRecord> bonds;
  for (const Hero& hero : kHeroes) {
    const std::string code = hero.code;
    DbRecord profile(256);
    profile.text(0, code).text(8, "PROFILE_NAME_" + code).text(16, "PROFILE_TITLE_" + code);
    profile.text(24, "PROFILE_AGE").text(48, "PROFILE_AGE_" + code).text(72, "PROFILE_AGE_NOTE");
    profile.text(240, "PROFILE_STORY_" + code).text(248, "PROFILE_QUOTE_" + code);
    profiles.push_back(profile);
    // The voice page lists a hero's rows by "_chNN_" in the first column.
    char tag[16];
    std::snprintf(tag, sizeof tag, "_ch%02d_", hero.chara);
    voices.push_back(DbRecord(24).text(0, std::string("GALLERY_VOICE") + tag + "00").text(8, hero.firstVoiceCue)
                         .text(16, "VOICE_TITLE_" + code));
    bonds.push_back(DbRecord(8).text(0, code));
  }
  std::vector<DbRecord> bgms;
  for (std::int32_t n = 0; n < sample::kGalleryBgms; ++n) {
    const std::string key = "bgm_track_" + std::to_string(n + 1);
    bgms.push_back(DbRecord(40).text(0, "BGM_GROUP").text(8, key).text(16, "BGM_TITLE_" + std::to_string(n + 1))
                       .text(24, "FALSE").text(32, n == 0 ? "TRUE" : "FALSE"));
  }
  std::vector<DbRecord> items;
  for (std::int32_t n = 0; n < sample::kGalleryItems; ++n) {
    items.push_back(DbRecord(40).i32(0, 500 + n).text(8, "ENCY_TERM_" + std::to_string(n)).text(16, "ENCY_TEXT_" + std::to_string(n))
                        .text(24, "ENCY_OPEN").text(32, kHeroes[n % 2].code));
  }
  return recordFile({
      dbRecordTable("DB_GalleryHeroParsonalData", 256, textRange(0, 248), profiles),
      dbRecordTable("DB_VoiceGalleryData", 24, {0, 8, 16}, voices),
      dbRecordTable("DB_ActionGalleryData", 24, {0, 8, 16},
                    {DbRecord(24).text(0, "GALLERY_ACTION_ch01_RUN").text(8, "ACTION_TITLE_RUN").text(16, "RUN")}),
      dbRecordTable("DB_EventGalleryData", 24, {0, 8, 16},
                    {DbRecord(24).text(0, sample::kStoryEvents[0]).text(8, "EVENT_TITLE_PROLOGUE").text(16, "ch001")}),
      dbRecordTable("DB_KizunaEventGalleryData", 8, {0}, bonds),
      dbRecordTable("DB_SoundGalleryData", 40, textRange(0, 32), bgms),
      dbRecordTable("DB_GalleryEncyclopediaData", 40, {8, 16, 24, 32}, items),
  });
}

// Talks after each stage (a line's key, its set, the spot its speaker
// stands at and the speaker's idle pose) and the briefings, keyed by stage;
// one talk of the pair of heroes.
std::vector<std::uint8_t> basecampTextFile() {
  auto talk = [](const std::string& line, const std::string& set, const std::string& text, const char* value) {
    return DbRecord(40).text(0, line).text(16, set).text(24, text).text(32, value);
  };
  return recordFile({
      dbRecordTable("BasecampTextList", 40, {0, 16, 24, 32},
                    {talk("BC_ST201_CH001_01", "st201", "pos_fire", "1"),
                     talk("BC_ST201_CH002_01", "st201", "pos_table", "2"),
                     talk("BC_ST202_CH001_01", "st202", "pos_fire", "1")}),
      dbRecordTable("BcSidemissionTextList", 40, {0, 16, 24, 32},
                    {talk("BC_SIDE_CH002_01", "sidemission", "pos_table", "1")}),
      dbRecordTable("BcBriefingTextList", 40, {0, 16}, {DbRecord(40).text(0, "BC_BRIEF_ST201").text(16, "st201")}),
      dbRecordTable("BcSpecialTextList", 40, {0}, {DbRecord(40).text(0, "BC_PAIR_CH001_CH002_01")}),
  });
}

std::vector<std::uint8_t> basecampFile() {
  std::vector<DbRecord> sets;
  for (const Hero& hero : kHeroes) {
    DbRecord set(400);
    set.text(0, hero.code).text(8, std::string("idle_") + hero.code).text(16, "Head").i32(32, 1).f32(40, 0.5f);
    set.i32(48, 60).i32(56, 60).i32(64, 30).i32(72, 30);
    sets.push_back(set);
  }
  return recordFile({
      dbRecordTable("positionList", 8, {0}, {DbRecord(8).text(0, "pos_fire"), DbRecord(8).text(0, "pos_table"),
                                             DbRecord(8).text(0, "pos_gate")}),
      dbRecordTable("CharacterRoomData", 16, {0, 8},
                    {DbRecord(16).text(0, "101").text(8, "ch001"), DbRecord(16).text(0, "104").text(8, "ch002"),
                     DbRecord(16).text(0, "201").text(8, "ch024")}),
      dbRecordTable("MotionSetData", 400, {0, 8, 16, 24, 144, 152}, sets),
  });
}

// Bond talks ("kzn") per hero and level, and room talks in two versions:
// the first offered in the first situation and in a private room (so a
// hero whose bond talk was heard in the player's room has one to give in
// its own), the second in the player's room.
std::vector<std::uint8_t> myroomFile() {
  std::vector<DbRecord> rows;
  for (const Hero& hero : kHeroes) {
    const std::string code = hero.code;
    rows.push_back(DbRecord(40).text(0, "MR_" + code + "_kzn_01").i32(16, 1).i32(20, 1).i32(24, 1).i32(28, 1).i32(32, 1));
    rows.push_back(DbRecord(40).text(0, "MR_" + code + "_room_ver01").i32(16, 1).i32(20, 1).i32(28, 1).i32(32, 1));
    // The first hero's room talk has two lines.
    if (hero.chara == kHeroes[0].chara) {
      rows.push_back(DbRecord(40).text(0, "MR_" + code + "_room_ver01_b").i32(16, 1).i32(20, 1).i32(28, 1).i32(32, 1));
    }
    rows.push_back(DbRecord(40).text(0, "MR_" + code + "_room_ver02").i32(16, 1).i32(20, 1).i32(24, 1));
  }
  return recordFile({dbRecordTable("MyroomTalk", 40, {0}, rows)});
}

std::vector<std::uint8_t> userTitleFile() {
  return recordFile({dbRecordTable("DB_UserTitleData", 40, {0, 8, 16, 32},
                                   {DbRecord(40).text(0, "TITLE_NEWCOMER").text(8, "total").text(16, "TITLE_NEWCOMER_INFO").i32(24, 1),
                                    DbRecord(40).text(0, "TITLE_CH001_FRIEND").text(8, "ch001").i32(24, 2).text(32, "ch001"),
                                    DbRecord(40).text(0, "TITLE_CH002_FRIEND").text(8, "ch002").i32(24, 3).text(32, "ch002")})});
}

// The theater scene's tables, whose speaker rows also carry the face
// animation's columns for every hero.
std::vector<std::uint8_t> theaterFile() {
  TheaterEventTables tables = sampleTheaterEventTables();
  tables.extraSpeakerColumns = {"blinkInterval", "blinkRand", "blinkTime", "lipTime", "probabilityDoubleBlink",
                                "enableDoubleBlink", "selectedFaceId", "commonMenuOffsetY"};
  std::vector<TheaterSpeakerRow> speakers;
  for (const Hero& hero : kHeroes) {
    TheaterSpeakerRow row{hero.chara, {240.0f, 640.0f, 1040.0f}, 360.0f, 9300.0f, {128.0f, 128.0f, 128.0f}, "Normal", {}};
    for (const TheaterSpeakerRow& listed : tables.speakers) {
      if (listed.speakerId == hero.chara) row = listed;
    }
    row.extra = {KeyedCell::number(3.0f), KeyedCell::number(1.0f), KeyedCell::number(0.15f),
                 KeyedCell::number(0.1f), KeyedCell::number(0.2f), KeyedCell::string(hero.chara == 1 ? "TRUE" : "FALSE"),
                 KeyedCell::integer(0), KeyedCell::number(12.0f)};
    speakers.push_back(row);
  }
  tables.speakers = speakers;
  return writeTheaterEventFile(tables);
}

constexpr const char* kTextures = "resource/target/win/texture/";

// A texture object shown from frame 0 until length, showing its picture
// whole.
D2bObject pictureObject(std::uint16_t id, const char* name, const char* texture, float x, float y, float w, float h,
                  float length) {
  D2bObject o = d2bTexture(id, name, texture, x, y, w, h);
  o.dispEnd = length;
  return o;
}

// A message (type 1) or picture object of its box and colour (a, r, g,
// b), shown over 40 frames (below).
D2bObject keyedObject(std::uint16_t type, std::uint16_t id, const char* name, const float box[4], const float argb[4]);

// The loading screen's backdrop, drawn over the whole screen above the 3D
// flight: clear in its middle, so the flight shows through it, darkening
// to a deep blue at the sides and most at the foot, where the "now
// loading" panel's light text stands on it.
DdsFile loadingBackdropPicture() {
  constexpr std::uint32_t kWidth = 96, kHeight = 54;
  DdsFile file = makeDds2D(kWidth, kHeight, 1, 28);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    const double v = (y + 0.5) / kHeight;
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      const double u = (x + 0.5) / kWidth;
      // Clear inside the middle's box, closing to the full shade at the
      // screen's edges.
      const double box = std::max(std::fabs(u - 0.5) / 0.5, std::fabs(v - 0.45) / 0.55);
      const double edge = std::clamp((box - 0.55) / 0.4, 0.0, 1.0);
      const double foot = std::clamp((v - 0.82) / 0.18, 0.0, 1.0);
      const double shade = std::min(1.0, edge * edge * (3.0 - 2.0 * edge) + 0.8 * foot);
      const std::uint8_t texel[4] = {static_cast<std::uint8_t>(10 + 6 * (1.0 - v)),
                                     static_cast<std::uint8_t>(14 + 8 * (1.0 - v)),
                                     static_cast<std::uint8_t>(34 + 20 * (1.0 - v)),
                                     static_cast<std::uint8_t>(std::lround(235.0 * shade))};
      std::copy(texel, texel + 4, &file.pixels[(y * kWidth + x) * 4]);
    }
  }
  return file;
}

// A reference to a part's own layout at (x, y) of its parent, at scale 1
// and opaque, shown over length frames.
D2bObject placedReference(std::uint16_t id, const char* name, float x, float y, float length) {
  D2bObject o = d2bReference(id, name, name);
  const float place[5] = {x, y, 1.0f, 1.0f, 0.0f};
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(place[c]);
  for (D2bChannel& channel : o.color) channel = d2bValue(255.0f);
  o.dispEnd = length;
  return o;
}

// The "now loading" group's place: the bottom right corner, under the
// saving indicator's line (a save may run while the screen shows).
constexpr float kLoadingGroupX = 1560.0f;
constexpr float kLoadingGroupY = 1006.0f;

// The loading screen's layout: its backdrop over the whole 1920 x 1080
// screen and timeline, the "now loading" group in the bottom right corner
// and the tip text part at the layout's origin (its messages take the
// reference's place).
std::vector<std::uint8_t> loadingLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
  layout.objects = {pictureObject(1, "loading_bg", sample::kLoadingPicture, 0, 0, 1920, 1080, 50),
                    placedReference(2, "com_g_square_loading_00", kLoadingGroupX, kLoadingGroupY, 50.0f),
                    placedReference(3, "startup_p_msg_tips_00", 0.0f, 0.0f, 50.0f)};
  return writeD2b(layout);
}

// The "now loading" group: the turning square at its left, the word and
// its dots to the right, fading in over "in" and out over "out".
std::vector<std::uint8_t> loadingSquareGroupLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
  layout.objects = {placedReference(1, "com_p_square_loading_00", 0.0f, 0.0f, 50.0f),
                    placedReference(2, "startup_p_msg_loading_00", 52.0f, 0.0f, 50.0f)};
  for (D2bObject& o : layout.objects) o.color[0].keys = {{0, 0.0f, 0}, {10, 255.0f, 0}, {40, 255.0f, 0}, {50, 0.0f, 0}};
  return writeD2b(layout);
}

// The busy square: the saving indicator's ring, turning once over "loop".
std::vector<std::uint8_t> loadingSquareLayout() {
  D2bLayout layout;
  layout.sections = {{"loop", 0, 30}};
  // Placed by its centre, so that it turns about it.
  D2bObject ring = d2bTexture(1, "t_square_00", kSavingRingPicture, 18.0f, 18.0f, 36.0f, 36.0f);
  ring.dispEnd = 40.0f;
  ring.flags |= 0x10 | 0x1;
  ring.rotation.keys = {{0, 0.0f, 0}, {30, 360.0f, 0}};
  layout.objects = {ring};
  return writeD2b(layout);
}

// The word (light, 30 high) and its three runs of dots after it, each run
// shown for a third of "loop".
std::vector<std::uint8_t> loadingTextLayout() {
  D2bLayout layout;
  layout.sections = {{"loop", 0, 30}};
  const float ink[4] = {255.0f, 225.0f, 232.0f, 255.0f};
  const float word[4] = {0.0f, 2.0f, 30.0f, 30.0f};
  layout.objects = {keyedObject(1, 1, "m_loading_00", word, ink)};
  layout.objects[0].dispEnd = 40.0f;
  for (std::uint16_t i = 0; i < 3; ++i) {
    const float dots[4] = {170.0f, 2.0f, 30.0f, 30.0f};
    char name[24];
    std::snprintf(name, sizeof(name), "m_dot_loading_%02d", static_cast<int>(i));
    D2bObject o = keyedObject(1, static_cast<std::uint16_t>(2 + i), name, dots, ink);
    o.dispStart = 10.0f * i;
    o.dispEnd = 10.0f * (i + 1);
    layout.objects.push_back(o);
  }
  return writeD2b(layout);
}

// The title's button column (its top-left corner in the title's units) and
// the pitch of its buttons, one under each of the title's choices.
constexpr float kTitleButtonX = 800.0f;
constexpr float kTitleButtonY = 658.0f;
constexpr float kTitleButtonPitch = 80.0f;

// The title's logo picture, 512 x 256: the game's name in large letters
// over a line naming it, on a dark framed panel, in its top seven eighths;
// the copyright line in the bottom eighth, which the layout shows on its
// own.
DdsFile titleLogoPicture() {
  static constexpr std::uint8_t kFill[4] = {18, 26, 60, 210};
  static constexpr std::uint8_t kInk[4] = {240, 244, 255, 255};
  static constexpr std::uint8_t kClear[4] = {0, 0, 0, 0};
  DdsFile file = makeCaptionDds(512, 224, {}, 1, kFill, kInk);
  const auto centred = [](std::string_view text, std::uint32_t pixel) {
    return static_cast<std::int32_t>((512 - static_cast<std::int32_t>(pixelTextWidth(text, pixel))) / 2);
  };
  stampPixelText(file, centred("VASK", 12), 26, 12, "VASK", kInk);
  stampPixelText(file, centred("an action game of our own", 3), 150, 3, "an action game of our own", kInk);
  // The copyright strip below the panel: clear, its line in the ink.
  DdsFile whole = makeDds2D(512, 256, 1, 28);
  std::copy(file.pixels.begin(), file.pixels.end(), whole.pixels.begin());
  for (std::size_t i = file.pixels.size(); i < whole.pixels.size(); i += 4) {
    std::copy(kClear, kClear + 4, &whole.pixels[i]);
  }
  const char* copyright = "(C) the vask developers";
  stampPixelText(whole, centred(copyright, 2), 224 + 7, 2, copyright, kInk);
  return whole;
}

// The title's layout (sample::kTitleLoopPictures): the backdrop and the
// logo over the whole timeline, the copyright line (part of the logo's
// picture) from the "loop" section on, and the opening flash (the
// backdrop again) within "in" only.
std::vector<std::uint8_t> titleLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 70}, {"out", 70, 80}};
  layout.objects = {pictureObject(1, "title_bg", sample::kTitleBackdrop, 0, 0, 1920, 1080, 80),
                    pictureObject(2, "title_logo", sample::kTitleLogo, 576, 200, 768, 336, 80),
                    pictureObject(3, "title_copyright", sample::kTitleLogo, 660, 1008, 600, 36, 80),
                    pictureObject(4, "title_flash", sample::kTitleBackdrop, 0, 0, 1920, 1080, 10)};
  // The logo without the copyright strip, which the strip's own object
  // shows.
  layout.objects[1].uv[3] = d2bValue(0.875f);
  layout.objects[2].dispStart = 10.0f;
  layout.objects[2].uv[1] = d2bValue(0.875f);
  // The button column under the logo (titleButtonLayouts), drawn under the
  // menu's three choices (New Game, Load, Exit), which are texts of this
  // layout from the "loop" section on.
  D2bObject column = d2bReference(8, "startup_g_btn_select_00", "startup_g_btn_select_00");
  column.pos[0] = d2bValue(kTitleButtonX);
  column.pos[1] = d2bValue(kTitleButtonY);
  for (int c = 2; c < 4; ++c) column.pos[c] = d2bValue(1.0f);
  for (D2bChannel& channel : column.color) channel = d2bValue(255.0f);
  column.dispStart = 10.0f;
  column.dispEnd = 80.0f;
  layout.objects.push_back(column);
  const char16_t* const labels[] = {u"New Game", u"Load", u"Exit"};
  for (int b = 0; b < 3; ++b) {
    D2bObject label = d2bKeyed(1, static_cast<std::uint16_t>(5 + b), "m_title_menu_label", 840.0f,
                               660.0f + 80.0f * static_cast<float>(b), 44.0f, 44.0f, 80.0f);
    label.text = {{0, labels[b], 0}};
    label.dispStart = 10.0f;
    layout.objects.push_back(label);
  }
  return writeD2b(layout);
}

// An object of a type at (x, y) of size w x h (UI units, 1920 x 1080) in
// a colour (alpha, red, green, blue), every position and colour channel
// keyed at frame 0, so that the setters of the game reach them.
D2bObject keyedObject(std::uint16_t type, std::uint16_t id, const char* name, const float box[4],
                      const float argb[4]) {
  D2bObject o;
  o.type = type;
  o.uniqueId = id;
  o.nameId = crc32String(name);
  for (int c = 0; c < 4; ++c) o.pos[c] = d2bValue(box[c]);
  o.pos[4] = d2bValue(0.0f);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(argb[c]);
  o.dispEnd = 40.0f;
  // A message's text key, which the game's texts replace.
  if (type == 1) o.text = {{0, u"", 0}};
  return o;
}

// The title's button column "startup_g_btn_select_00" (its one state
// "loop_steam") of four buttons "startup_p_btn_select_00", each holding
// two "com_g_eff_cyber_00" effects (the dialog's). A button marks the
// chosen choice: a blue bar with a bright edge from "to_active" to the end
// of its press, which lightens it, and nothing while passive; its sections
// are the dialog column's (dialog_layout_writer.h).
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> titleButtonLayouts() {
  D2bLayout button;
  button.sections = {{"to_active", 0, 4},          {"loop_active", 4, 20},  {"exe_active_btndown", 20, 24},
                     {"exe_active_btnup", 24, 30}, {"to_passive", 30, 34}, {"loop_passive", 34, 50}};
  const float bar[4] = {0.0f, 0.0f, 360.0f, 76.0f};
  const float barColour[4] = {210.0f, 56.0f, 96.0f, 180.0f};
  const float edge[4] = {0.0f, 0.0f, 10.0f, 76.0f};
  const float edgeColour[4] = {255.0f, 255.0f, 224.0f, 128.0f};
  D2bObject barPart = keyedObject(0, 1, "t_bg_active_00", bar, barColour);
  D2bObject edgePart = keyedObject(0, 2, "t_cursor_00", edge, edgeColour);
  for (D2bObject* part : {&barPart, &edgePart}) {
    const float shown = part->color[0].keys[0].value;
    part->flags = 0x400;  // untextured
    part->color[0].keys = {{0, 0.0f, 0}, {4, shown, 0}, {30, shown, 0}, {34, 0.0f, 0}, {50, 0.0f, 0}};
    part->dispEnd = 50.0f;
  }
  // The press lightens the bar, which settles back.
  for (int c = 1; c < 4; ++c) {
    const float lighter = barColour[c] + (255.0f - barColour[c]) * 0.5f;
    barPart.color[c].keys = {{0, barColour[c], 0}, {20, barColour[c], 0}, {23, lighter, 0}, {30, barColour[c], 0}};
  }
  button.objects = {barPart, edgePart};
  for (std::uint16_t e = 0; e < 2; ++e) {
    D2bObject effect = d2bReference(static_cast<std::uint16_t>(3 + e), "com_g_eff_cyber_00", "com_g_eff_cyber_00");
    for (int c = 0; c < 5; ++c) effect.pos[c] = d2bValue(c == 2 || c == 3 ? 1.0f : 0.0f);
    for (D2bChannel& channel : effect.color) channel = d2bValue(255.0f);
    effect.dispEnd = 50.0f;
    button.objects.push_back(effect);
  }
  D2bLayout column;
  column.sections = {{"loop_steam", 0, 30}, {"loop_default", 30, 60}};
  for (std::uint16_t b = 0; b < 4; ++b) {
    D2bObject ref = d2bReference(static_cast<std::uint16_t>(1 + b), "startup_p_btn_select_00", "startup_p_btn_select_00");
    ref.pos[0] = d2bValue(0.0f);
    ref.pos[1] = d2bValue(kTitleButtonPitch * static_cast<float>(b));
    for (int c = 2; c < 4; ++c) ref.pos[c] = d2bValue(1.0f);
    ref.pos[4] = d2bValue(0.0f);
    for (D2bChannel& channel : ref.color) channel = d2bValue(255.0f);
    column.objects.push_back(ref);
  }
  return {{"startup_g_btn_select_00", writeD2b(column)}, {"startup_p_btn_select_00", writeD2b(button)}};
}

// The loading screen's tip text part: the tip's title and, under it, its
// body, white on the tip panel (86, 191).
std::vector<std::uint8_t> loadingTipTextLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
  const float white[4] = {255.0f, 255.0f, 255.0f, 255.0f};
  const float title[4] = {120, 220, 32, 32}, body[4] = {120, 280, 24, 24};
  layout.objects = {keyedObject(1, 1, "m_title_tips_00", title, white), keyedObject(1, 2, "m_tips_00", body, white)};
  for (D2bObject& o : layout.objects) o.dispEnd = 50.0f;
  return writeD2b(layout);
}

// A one-node effect package of the menus, playing a boot effect for 30
// frames.
void addMenuEffectPackage(SampleFiles& files, const char* name, SampleUse use) {
  EfpPackageWriter writer;
  writer.nodes.resize(1);
  writer.nodes[0].file = std::string(sample::kBootPackages[0].nodeEffect) + ".eff";
  writer.nodes[0].endFrame = 30;
  const std::string text = writer.text();
  add(files, std::string("resource/common/efp/") + name + ".efp", std::vector<std::uint8_t>(text.begin(), text.end()), use);
}

// The loading flight's lamp: the playable effect's one particle, a white
// dot (sample::kStageLightImage) three units across, living 1,200 frames,
// drawn out to 400 units from the camera.
EffectFileWriter loadingRowEffect() {
  EffectFileWriter w;
  w.addImage().text(0, sample::kStageLightImage).f32(offsetof(NB_IMAGE, spriteScale), 1.0f).f32s(
      offsetof(NB_IMAGE, colorU), {0.0f, 0.0f, 1.0f, 1.0f});
  addPlayableEpm(w, std::uint64_t{1} << effect::kFlag1OwnDistances)
      .text(offsetof(NB_EPM, Name), "lamp")
      .i32(offsetof(NB_EPM, lifeFrames), 1200)
      .i32(offsetof(NB_EPM, emitFrames), 1)
      .f32s(offsetof(NB_EPM, scale), {3.0f, 3.0f, 3.0f})
      .f32s(offsetof(NB_EPM, color), {200.0f, 220.0f, 255.0f, 255.0f})
      .f32s(offsetof(NB_EPM, color2), {1.0f, 1.0f, 1.0f, 1.0f})
      .f32s(offsetof(NB_EPM, paramOverride), {0.0f, 0.0f, 400.0f, 500.0f});
  return w;
}

// The loading screen: its layout, the layout's picture and its effect
// packages, read when the game task creates it; a tip's character picture,
// read when a scene shows tips, for every character a tip may draw (the
// heroes of rows 1 to 27 of the character-id table and the two masters). The main menu's 3D background
// effect, read when a menu shows that background.
void addLoadingScreenFiles(SampleFiles& files) {
  constexpr const char* kLayout = "resource/common/d2anime/startup_l_loading_00.d2b";
  add(files, kLayout, loadingLayout());
  add(files, "resource/common/d2anime/startup_p_msg_tips_00.d2b", loadingTipTextLayout(), SampleUse::kChecked,
      kLayout);
  add(files, "resource/common/d2anime/com_g_square_loading_00.d2b", loadingSquareGroupLayout(), SampleUse::kChecked,
      kLayout);
  // The group's own parts, read once the group's layout is.
  constexpr const char* kGroup = "resource/common/d2anime/com_g_square_loading_00.d2b";
  add(files, "resource/common/d2anime/com_p_square_loading_00.d2b", loadingSquareLayout(), SampleUse::kChecked,
      kGroup);
  add(files, "resource/common/d2anime/startup_p_msg_loading_00.d2b", loadingTextLayout(), SampleUse::kChecked,
      kGroup);
  add(files, std::string(kTextures) + sample::kLoadingPicture + ".dds", loadingBackdropPicture().bytes(),
      SampleUse::kChecked, kLayout);
  // Each record of the 3D flight's rows plays a lamp: one white glow, as
  // the menus' flash emits its one particle (so the flight draws the same
  // random numbers), that lives as long as the camera takes to pass its
  // row, so the camera flies through rows of lamps.
  constexpr const char* kRowEffect = "ef_loading_row";
  EfpPackageWriter rows;
  rows.nodes.resize(1);
  rows.nodes[0].file = std::string(kRowEffect) + ".eff";
  rows.nodes[0].endFrame = 0;
  const std::string rowsText = rows.text();
  add(files, "resource/common/efp/xu_loading_000_00.efp", std::vector<std::uint8_t>(rowsText.begin(), rowsText.end()),
      SampleUse::kLenient);
  add(files, std::string("resource/common/eff/") + kRowEffect + ".eff", loadingRowEffect().bytes(),
      SampleUse::kLenient, "resource/common/efp/xu_loading_000_00.efp");
  addMenuEffectPackage(files, "xu_loading_000_01", SampleUse::kLenient);
  addMenuEffectPackage(files, "xu_mainmenu_000_00", SampleUse::kNamed);
  const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                       21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 301, 302};
  for (int kind : kinds) {
    char path[96];
    std::snprintf(path, sizeof(path), "resource/target/win/texture/ui_startup_ch%03d_m01_tips_00_00.dds", kind);
    add(files, path, makeUiPanelDds(8, 8).bytes(), SampleUse::kNamed);
  }
}

// The globe's glows: the harbor lights' white dots (sample::kStageLightImage),
// two every interval frames for as long as the effect plays, each living
// life frames, scattered over a cube of half-edge spread about where the
// effect is played, drawn out to 150 from the camera; the packages colour
// them.
EffectFileWriter skyBallGlowEffect(float spread, float size, std::int32_t interval, std::int32_t life) {
  EffectFileWriter w;
  w.addImage()
      .text(0, sample::kStageLightImage)
      .f32(offsetof(NB_IMAGE, spriteScale), 1.0f)
      .f32s(offsetof(NB_IMAGE, colorU), {0.0f, 0.0f, 1.0f, 1.0f});
  addPlayableEpm(w, std::uint64_t{1} << effect::kFlag1OwnDistances)
      .text(offsetof(NB_EPM, Name), "glow")
      .i32(offsetof(NB_EPM, emitInterval), interval)
      .i32(offsetof(NB_EPM, emitCount), 2)
      .i32(offsetof(NB_EPM, emitFrames), 0)
      .i32(offsetof(NB_EPM, lifeFrames), life)
      .f32s(offsetof(NB_EPM, positionRandom), {spread, spread, spread})
      .f32s(offsetof(NB_EPM, emitterMoveMult), {1.0f, 1.0f, 1.0f})
      .f32s(offsetof(NB_EPM, scale), {size, size, size})
      .f32s(offsetof(NB_EPM, color2), {1.0f, 1.0f, 1.0f, 1.0f})
      .f32s(offsetof(NB_EPM, paramOverride), {0.0f, 0.0f, 150.0f, 200.0f});
  return w;
}

// A package of one node playing effect for as long as the package plays,
// tinted (a, r, g, b), on the target model's joint when one is named.
std::vector<std::uint8_t> glowPackage(const char* effect, const float tint[4], const char* joint) {
  EfpPackageWriter writer;
  writer.nodes.resize(1);
  EfpNodeSpec& node = writer.nodes[0];
  node.file = std::string(effect) + ".eff";
  node.endFrame = 0;
  for (int c = 0; c < 4; ++c) node.color[c] = tint[c];
  if (joint) {
    char id[16];
    std::snprintf(id, sizeof(id), "0x%08x", static_cast<unsigned>(crc32String(joint)));
    node.parent = true;
    node.parentType = effect::kKindBone;
    node.parentNode = id;
  }
  const std::string text = writer.text();
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The stage select's effect packages, its resident list read when the
// screen loads: the five area effects and the two screen modes' pairs; and
// its globe's model, a joint and a marker for each stage's area. The
// effects the screen attaches to the globe glow: an area effect is a
// cluster on the joint of the sample's area of its group (the first of
// kStageAreas in it; at the ball's centre for a group without one), the
// small map's a pale blue cloud about the ball, the large view's a golden
// one. The once-played pair is the menus' package.
void addStageSelectFiles(SampleFiles& files) {
  std::vector<SkyBallArea> areas;
  for (const sample::StageArea& area : sample::kStageAreas) {
    areas.push_back({area.area, area.latitude, area.longitude,
                     rgba(area.colour[0], area.colour[1], area.colour[2], area.colour[3])});
  }
  add(files, std::string("resource/target/win/model/") + sample::kSkyBallModel + ".mdl",
      skyBallModelPack(sample::kSkyBallModel, sample::kSkyBallRadius, areas), SampleUse::kNamed,
      "resource/common/database/gadget/gadget.bin");
  for (const char* name : {"xu_stageselect_001_00", "xu_stageselect_000_00"}) {
    addMenuEffectPackage(files, name, SampleUse::kNamed);
  }
  const std::string efp = "resource/common/efp/";
  add(files, std::string("resource/common/eff/") + sample::kSkyBallAreaGlow + ".eff",
      skyBallGlowEffect(1.2f, 0.9f, 3, 18).bytes(), SampleUse::kNamed, efp + "xu_stageselectarea_000_00.efp");
  add(files, std::string("resource/common/eff/") + sample::kSkyBallModeGlow + ".eff",
      skyBallGlowEffect(13.0f, 0.35f, 2, 40).bytes(), SampleUse::kNamed, efp + "xu_stageselect_001_01.efp");
  constexpr const char* kGroups[] = {"roma_", "heian_", "varnel_", "kodai_", "teito_"};
  const float areaTint[4] = {1.0f, 1.0f, 0.95f, 0.7f};
  for (int n = 0; n < 5; ++n) {
    const char* joint = nullptr;
    for (const sample::StageArea& area : sample::kStageAreas) {
      if (!joint && std::string_view(area.area).rfind(kGroups[n], 0) == 0) joint = area.area;
    }
    char name[48];
    std::snprintf(name, sizeof(name), "xu_stageselectarea_000_%02d", n);
    add(files, efp + name + ".efp", glowPackage(sample::kSkyBallAreaGlow, areaTint, joint), SampleUse::kNamed);
  }
  const float smallMapTint[4] = {0.8f, 0.6f, 0.8f, 1.0f};
  const float largeViewTint[4] = {0.8f, 1.0f, 0.85f, 0.45f};
  add(files, efp + "xu_stageselect_001_01.efp", glowPackage(sample::kSkyBallModeGlow, smallMapTint, nullptr),
      SampleUse::kNamed);
  add(files, efp + "xu_stageselect_000_01.efp", glowPackage(sample::kSkyBallModeGlow, largeViewTint, nullptr),
      SampleUse::kNamed);
}

// The rich text's shared files, read by boot step 2: the common
// message-tag layout (the colours of "<mestag/61>" and "<mestag/62>", the
// rewrites of the blue and red colour tags), and the icon table with one
// icon, a looping picture.
void addMessageTagFiles(SampleFiles& files) {
  D2bLayout tags;
  const float box[4] = {0, 0, 24, 24};
  const float blue[4] = {255.0f, 90.0f, 150.0f, 255.0f}, red[4] = {255.0f, 255.0f, 70.0f, 60.0f};
  tags.objects = {keyedObject(7, 61, "mestag_61", box, blue), keyedObject(7, 62, "mestag_62", box, red)};
  add(files, "resource/common/d2anime/com_m_mtag.d2b", writeD2b(tags));
  DelimitedTextWriter icons(',');
  for (const auto& row : {std::vector<std::string>{"; keyword", "name", "file", "width", "height", "offset x",
                                                   "offset y", "label", "speed"},
                          std::vector<std::string>{"icon", "star", "com_i_icon_star_00", "32", "32", "0", "-4", "loop",
                                                   "1"}}) {
    for (const std::string& field : row) icons.field(field);
    icons.endLine();
  }
  add(files, "resource/common/parameter/ui/icon_tag_config.csv", icons.bytes(), SampleUse::kLenient);
  D2bLayout star;
  star.sections = {{"loop", 0, 30}};
  star.objects = {pictureObject(1, "icon_star", sample::kLoadingPicture, 0, 0, 32, 32, 30)};
  add(files, "resource/common/d2anime/com_i_icon_star_00.d2b", writeD2b(star), SampleUse::kChecked,
      "resource/common/parameter/ui/icon_tag_config.csv");
}

// A kind's colour for its figure: the two masters blue and rose, the heroes
// by turns in six others.
ovn::test::UiColour standColour(std::int32_t kind) {
  if (kind == 301) return {90, 140, 220, 255};
  if (kind == 302) return {220, 110, 140, 255};
  static constexpr ovn::test::UiColour kHeroColours[6] = {{200, 70, 60, 255},  {230, 180, 70, 255},
                                                         {80, 170, 110, 255}, {150, 100, 200, 255},
                                                         {70, 160, 190, 255}, {200, 130, 80, 255}};
  return kHeroColours[static_cast<std::size_t>(kind) % 6];
}

}  // namespace

// The common menu every menu page builds when it loads: its layouts, the
// setting panel's, and each stand picture with its blink and lip pictures
// (read when a page shows that character).
void addCommonMenuFiles(SampleFiles& files) {
  const std::vector<std::int32_t> kinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                           16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 301, 302};
  MenuLayoutOptions options;
  options.standKinds = kinds;
  for (MenuLayoutFile& layout : menuLayoutFiles(options)) {
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  // Each kind's figure, and its face's pictures: the eyes open, half open
  // and shut, and the mouth.
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::int32_t kind = kinds[i];
    add(files, std::string(kTextures) + standBodyPicture(kind) + ".dds", makeUiFigureDds(64, standColour(kind)).bytes(),
        SampleUse::kNamed);
    char path[96];
    const char* parts[4] = {"blink_01", "blink_02", "blink_03", "lip_01"};
    for (int p = 0; p < 4; ++p) {
      std::snprintf(path, sizeof(path), "%sui_ch%03d_m01_000_%s_00.dds", kTextures, kind, parts[p]);
      add(files, path, (p == 3 ? makeUiMouthDds(32) : makeUiEyesDds(64, 1.0 - 0.5 * p)).bytes(), SampleUse::kNamed);
    }
  }
  // The character icon, the marks of its frames and the icon texture of each
  // of those kinds.
  for (MenuLayoutFile& layout : heroIconLayoutFiles()) {
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  for (MenuLayoutFile& picture : heroIconPictureFiles()) {
    add(files, std::string(kTextures) + picture.name, std::move(picture.bytes), SampleUse::kNamed);
  }
  // The side-mission screen of the home base and the pause, and the
  // active-skill panels and lists.
  for (MenuLayoutFile& layout : sidemissionLayoutFiles()) {
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  for (MenuLayoutFile& layout : activeSkillLayoutFiles()) {
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  add(files, std::string(kTextures) + kActiveSkillClassPicture + ".dds",
      makeUiBadgeAtlasDds(32, 4, 2,
                          {{200, 60, 50, 255}, {60, 120, 210, 255}, {70, 170, 80, 255}, {210, 170, 50, 255},
                           {150, 80, 200, 255}, {60, 170, 180, 255}, {200, 90, 150, 255}, {140, 140, 150, 255}})
          .bytes(),
      SampleUse::kNamed);
  // The home base's skill and hero customise screens (their parts are the
  // ones above and the circuit's).
  for (auto layouts : {activeSkillCustomizeLayoutFiles(), installSkillCustomizeLayoutFiles(),
                       installSkillDetailLayoutFiles(), heroCustomizeLayoutFiles()}) {
    for (auto& [name, bytes] : layouts) add(files, "resource/common/d2anime/" + name, std::move(bytes), SampleUse::kNamed);
  }
  // The tutorial list's command list: the list, its items, their trees
  // and messages with their marks.
  for (auto& [name, bytes] : writeCommandListLayouts()) {
    if (name == "hud_command_listtag.d2b") continue;  // the HUD's own host, which no screen here makes
    add(files, "resource/common/d2anime/" + name, std::move(bytes), SampleUse::kNamed);
  }
  // The online user info page's record list and title overlay.
  for (MenuLayoutFile& layout : userInfoLayoutFiles()) {
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  // The online ranking page's layouts.
  for (MenuLayoutFile& layout : rankingLayoutFiles()) {
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  for (std::int32_t kind : kinds) {
    char path[96];
    std::snprintf(path, sizeof(path), "%sui_ch%03d_m01_charaicon_00_00.dds", kTextures, kind);
    add(files, path, makeUiCharacterIconDds(64, standColour(kind)).bytes(), SampleUse::kNamed);
  }
  // The stage result's dialogs (active skills, install skills, side
  // missions) and their parts, read when a cleared stage shows its result.
  for (ResultDialogLayoutFile& layout : resultDialogLayoutFiles()) {
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  for (ResultDialogLayoutFile& picture : resultDialogPictureFiles()) {
    add(files, std::string(kTextures) + picture.name, std::move(picture.bytes), SampleUse::kNamed);
  }
  // The online room's player buttons, team columns and room information;
  // its lock icon is the network views' (with its picture).
  for (MenuLayoutFile& layout : roomLayoutFiles()) {
    if (layout.name == "multi_p_icon_rock_00.d2b") continue;
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  // The online menu's status view, the room view's two layouts (their room
  // widget's parts are the room's above) and the hero customise view (its
  // picture frame, setting menu and rule caption are the common menu's and
  // the confirm window's), with the install-skill circuit it shows; the
  // room select page's detail panel, the online stage introduction and the
  // hero select view (its grid's item is the hero select list's below).
  for (auto layouts : {networkStatusLayoutFiles(), networkRoomLayoutFiles(), networkHeroCustomizeLayoutFiles(),
                       networkRoomListLayoutFiles(), networkStageIntroLayoutFiles(), selectPlayerLayoutFiles()}) {
    for (MenuLayoutFile& layout : layouts) {
      add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
    }
  }
  for (auto& [name, bytes] : circuitLayoutFiles()) {
    add(files, "resource/common/d2anime/" + name, std::move(bytes), SampleUse::kNamed);
  }
  // The hero select list's item, and the custom room's AI hero choice
  // (its "multi_g_select_player_00" and dialog part are the player select
  // view's, above).
  for (MenuLayoutFile& layout : heroSelectLayoutFiles()) {
    if (layout.name != "list_g_item_multi_chara_00.d2b") continue;
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  for (MenuLayoutFile& layout : aiHeroOverlayLayoutFiles()) {
    if (layout.name != "multi_l_select_ai_chara_overlay_00.d2b") continue;
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  // The briefing screen of the home base and its parts (its caption bar,
  // rank record, received orders and icon frames are the other writers').
  for (auto& [name, bytes] : briefingLayoutFiles()) {
    add(files, "resource/common/d2anime/" + name, std::move(bytes), SampleUse::kNamed);
  }
  for (auto& [name, bytes] : briefingPictureFiles()) {
    add(files, std::string(kTextures) + name, std::move(bytes), SampleUse::kNamed);
  }
  // The hero select screen of the home base's hero select and team setting,
  // its carousel, card and marks (the parts other screens share are written
  // once), and the class pictures of its cards.
  for (auto& [name, bytes] : heroSelectScreenLayoutFiles()) {
    const std::string path = "resource/common/d2anime/" + name;
    bool held = false;
    for (const SampleFile& file : files) held = held || file.path == path;
    if (!held) add(files, path, std::move(bytes), SampleUse::kNamed);
  }
  const char* const classes[] = {"saber", "caster", "archer", "assassin", "lancer", "berserker", "rider", "ruler"};
  for (std::int32_t heroClass = 0; heroClass < 8; ++heroClass) {
    add(files, std::string(kTextures) + "ui_com_card_" + classes[heroClass] + "_00_00.dds",
        makeUiClassIconDds(64, heroClass, {20, 28, 56, 235}, {235, 240, 255, 255}).bytes(), SampleUse::kNamed);
  }
  // The briefing room's background picture and the stage maps behind the
  // briefing screen (the stage select's background name and map number of
  // each stage).
  // The rooms' backdrops: a dusk blue for the briefing room, others their own tint.
  add(files, std::string(kTextures) + "ui_bg_briefingroom_00_00.dds",
      makeUiBackdropDds(64, 64, {30, 40, 72, 255}, {12, 16, 30, 255}).bytes(), SampleUse::kNamed);
  // The backgrounds of the player's room, the dormitory's floor and room
  // pages and its private rooms, and each sample hero's room picture drawn
  // on the private room's.
  for (const char* picture : {"ui_bg_myroom_00_00.dds", "ui_bg_dormitory_00_00.dds", "ui_bg_privateroom_00_00.dds",
                              "ui_bg_privateroom_00_01.dds"}) {
    add(files, std::string(kTextures) + picture,
        makeUiBackdropDds(64, 64, {56, 44, 64, 255}, {20, 16, 26, 255}).bytes(), SampleUse::kNamed);
  }
  for (const Hero& hero : kHeroes) {
    add(files, std::string(kTextures) + "ui_bg_privateroom_" + hero.code + "_00_00.dds",
        makeUiBackdropDds(64, 64, {48, 56, 44, 255}, {16, 20, 14, 255}).bytes(), SampleUse::kNamed);
  }
  // The stages' maps the briefing shows: a field with its grid in a frame.
  for (const char* map : {"ui_basecamp_bg_map_bg01_01.dds", "ui_basecamp_bg_map_bg02_01.dds"}) {
    add(files, std::string(kTextures) + map, makeMapCornerDds(128, 1.0f, 1.0f).bytes(), SampleUse::kNamed);
  }
  // The dormitory's room select: its room, shift and floor layouts and their
  // parts (the button area, picture holder, detail panel, icon frames and
  // cursors are the common menu's and the list window's above).
  for (DormitoryLayoutFile& layout : dormitoryLayoutFiles()) {
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
}

void addMenuFiles(SampleFiles& files) {
  addCommonMenuFiles(files);
  addLoadingScreenFiles(files);
  addMessageTagFiles(files);
  // The help bar's parts, read when the game task creates the bar (the key
  // help's once the underbar has loaded).
  const std::string layouts = "resource/common/d2anime/";
  // The bars' picture: one dark, nearly opaque colour (stretched to any
  // width alike), that the help bar's near-white texts read on over any
  // screen, under a blue line along its top.
  constexpr const char* kUnderbarPicture = "ui_com_underbar_00_00";
  DdsFile underbar = makeDds2D(16, 64, 1, 28);
  for (std::size_t texel = 0; texel + 4 <= underbar.pixels.size(); texel += 4) {
    const std::uint8_t band[4] = {14, 18, 38, 232};
    const std::uint8_t line[4] = {70, 110, 170, 255};
    const std::uint8_t* colour = texel < 2 * 16 * 4 ? line : band;
    std::copy(colour, colour + 4, underbar.pixels.begin() + static_cast<std::ptrdiff_t>(texel));
  }
  add(files, std::string(kTextures) + kUnderbarPicture + ".dds", underbar.bytes(), SampleUse::kChecked,
      layouts + "com_g_underbar_00.d2b");
  // The caption's emblem: a blue diamond in a light rim round a light one.
  add(files, std::string(kTextures) + kCaptionIconPicture + ".dds",
      makeUiAtlasDds(64, 64,
                     {{0, 0, makeUiDiamondDds(64, {50, 80, 150, 255}, {170, 200, 250, 255})},
                      {22, 22, makeUiDiamondDds(20, {200, 220, 255, 255}, {200, 220, 255, 255})}})
          .bytes(),
      SampleUse::kNamed, layouts + "com_p_caption_00.d2b");
  for (const HelpBarLayoutFile& file : helpBarLayoutFiles(kUnderbarPicture)) {
    if (std::string(file.name) == "com_p_keyhelp_underbar_00.d2b") {
      add(files, layouts + file.name, file.bytes, SampleUse::kChecked, layouts + "com_g_underbar_00.d2b");
    } else {
      add(files, layouts + file.name, file.bytes);
    }
  }
  // The saving indicator's and the unlock notice's layouts, read when the
  // sequence controller and the game task create them (each part once its
  // layout has loaded).
  for (auto* list : {&savingLayoutFiles, &unlockLayoutFiles}) {
    const auto parts = (*list)();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i == 0) {
        add(files, layouts + parts[i].first, parts[i].second);
      } else {
        add(files, layouts + parts[i].first, parts[i].second, SampleUse::kChecked, layouts + parts[0].first);
      }
    }
  }
  // The ring's picture, read once the indicator first shows.
  for (auto& [name, bytes] : savingPictureFiles()) {
    add(files, std::string(kTextures) + name, std::move(bytes), SampleUse::kNamed, layouts + "com_p_circle_cyber_00.d2b");
  }
  addStageSelectFiles(files);
  const std::string database = "resource/common/database/";
  add(files, database + "gallery/gallery.bin", galleryFile());
  add(files, database + "basecamp/basecamp_text.bin", basecampTextFile());
  add(files, database + "basecamp/basecamp.bin", basecampFile());
  add(files, database + "basecamp/myroom_text.bin", myroomFile());
  add(files, database + "network/user_title.bin", userTitleFile());
  add(files, database + "unlock/unlock_data.bin", writeUnlockDataFile(sampleUnlockRules()));
  // The title's movies, opened once the title runs: moving shapes, 600
  // frames of 64 x 36 each.
  add(files, "resource/target/win/video/title_op.usm", writeTheoraMovie(64, 36, 600), SampleUse::kLate);
  add(files, "resource/target/win/video/title_loop.usm", writeTheoraMovie(64, 36, 600), SampleUse::kLate);
  // The movie test's movie (vask --debug-sequence MovieTestTask): one second.
  add(files, "resource/target/win/video/VIDEO_MV_LOGO.usm", writeTheoraMovie(64, 36, 30), SampleUse::kNamed);
  // The title theme's cue sheet (slot 12, its theme in Ogg Vorbis), loaded
  // with the title.
  add(files, "resource/target/win/sound/binary/maintheme.acb",
      writeSoundCueSheet("BGM_MAINTHEME_M", titleTheme(), kSynthRate, kMusicCategory, true),
      SampleUse::kLate);
  // The title's layout and its two pictures, read when the title loads.
  add(files, "resource/common/d2anime/startup_l_title_00.d2b", titleLayout(), SampleUse::kLate);
  for (auto& [name, bytes] : titleButtonLayouts()) {
    add(files, "resource/common/d2anime/" + name + ".d2b", std::move(bytes), SampleUse::kNamed,
        "resource/common/d2anime/startup_l_title_00.d2b");
  }
  // The backdrop dims the title's movie evenly and darkens it at the
  // screen's edges (a picture of as many texels as the frame picture it
  // replaced, so the title draws as many flat spans).
  add(files, std::string(kTextures) + sample::kTitleBackdrop + ".dds",
      makeUiDimFrameDds(16, 1, {24, 34, 62, 48}, {4, 6, 16, 230}).bytes(), SampleUse::kLate);
  add(files, std::string(kTextures) + sample::kTitleLogo + ".dds", titleLogoPicture().bytes(), SampleUse::kLate);
  add(files, database + "event/theater_event_data.bin", theaterFile());
  // The event configuration the event manager reads at start-up: the
  // heroes' walks (the first with its head and result camera), and one
  // replacement text of the first stage.
  {
    std::vector<ovn::test::EventCharacterRow> rows;
    for (const sample::Hero& sampleHero : sample::kHeroes) {
      ovn::test::EventCharacterRow hero;
      hero.charaId = sampleHero.chara;
      hero.walkStep = 0.8f;
      hero.walkMotionCommand = "EVT_WALK";
      rows.push_back(hero);
    }
    rows[0].headNodeName = "Head";
    rows[0].cameraFov = 40.0f;
    add(files, database + "event/config_character.bin", ovn::test::eventCharacterConfigFile(rows));
    add(files, database + "event/config.bin", ovn::test::replaceTextConfigFile({{"st000", "EV_PROLOGUE_CH001", "SKIP"}}));
  }
  // The menu decorations the main menu makes: the weapon pictures' room
  // layout, the gallery effect's two layouts and the scroll background.
  for (const char* layout : {"basecamp_l_dormitory_room_bg_00.d2b", "gallery_l_effect_00.d2b", "gallery_g_effect_00.d2b",
                             "com_l_bg_list_00.d2b"}) {
    add(files, std::string("resource/common/d2anime/") + layout,
        writeD2bLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}}), SampleUse::kNamed);
  }
  // The gallery's views: the top and completion views, the list views, the
  // hero detail with its backstory overlay, the sound player and the hero
  // menu (the picture holder, detail box and cursors are the common menu's
  // and the list window's), read when a gallery page makes its view.
  for (MenuLayoutFile& layout : galleryLayoutFiles()) {
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  for (MenuLayoutFile& picture : galleryPictureFiles()) {
    add(files, std::string(kTextures) + picture.name, std::move(picture.bytes), SampleUse::kNamed);
  }
  // The options' licence page: its window and text box (the scroll bar is
  // the list window's below).
  for (MenuLayoutFile& layout : licenceLayoutFiles()) {
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  // The option pages' list view, its rows and their value widgets, read
  // while the main menu loads, the controller screens' popups and the pad
  // diagram; the option top page's layout with its preview.
  for (auto* files_of : {&optionListLayoutFiles, &optionRowLayoutFiles, &optionWidgetLayoutFiles, &optionAssignLayoutFiles,
                         &padDiagramLayoutFiles, &optionTopLayoutFiles}) {
    for (MenuLayoutFile& layout : (*files_of)()) {
      // The side arrows are the home base widgets' common part, which
      // holds the option rows' labels too.
      if (layout.name == "com_p_cursor_side_00.d2b") continue;
      add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
    }
  }
  // The save and load page's screen and its detail panel.
  for (MenuLayoutFile& layout : dataSelectLayoutFiles()) {
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  add(files, std::string(kTextures) + kDataSelectGenderPicture + ".dds",
      makeUiGenderPairDds(64, {90, 140, 220, 255}, {220, 110, 140, 255}).bytes(), SampleUse::kNamed);
  add(files, std::string(kTextures) + kDataSelectBlankIconPicture + ".dds",
      makeUiPlateDds(32, 32, {30, 40, 70, 200}, {110, 130, 180, 255}).bytes(), SampleUse::kNamed);
  // The list window and the layouts its items and parts load, read when a
  // menu page opens a list window.
  for (auto& [name, bytes] : listLayoutFiles()) {
    add(files, "resource/common/d2anime/" + name, std::move(bytes), SampleUse::kNamed);
  }
  {
    DdsFile codes = makeUiBadgeAtlasDds(32, 4, 4, {{60, 170, 180, 255}, {210, 170, 50, 255}, {60, 120, 210, 255},
                                                   {200, 90, 150, 255}, {70, 170, 80, 255}});
    for (std::uint32_t y = 96; y < 128; ++y) {
      for (std::uint32_t x = 96; x < 128; ++x) {
        for (std::uint32_t c = 0; c < 4; ++c) codes.pixels[(std::size_t{y} * 128 + x) * 4 + c] = 0;
      }
    }
    add(files, std::string(kTextures) + kItemCodePicture + ".dds", codes.bytes(), SampleUse::kNamed);
  }
  add(files, std::string(kTextures) + kListIconPicture + ".dds", makeUiMarkAtlasDds(32, 4, 4).bytes(),
      SampleUse::kNamed);
  add(files, std::string(kTextures) + kMenuIconPicture + ".dds", makeUiMarkAtlasDds(64, 4, 4).bytes(),
      SampleUse::kNamed);
  add(files, std::string(kTextures) + kSkillSlotPicture + ".dds",
      makeUiSkillIconAtlasDds(64, 4, 4, kSkillSlotPlainCell, kSkillSlotFrameCell).bytes(), SampleUse::kNamed);
  // The battle pause menu's pages: the summary, the battle details with
  // their rows and icons, the legend, the sector details, the zone of
  // control and the player detail, read when the pause menu opens a page.
  // The player detail's circuit is the install-skill circuit
  // (circuitLayoutFiles).
  for (auto& [name, bytes] : pauseLayoutFiles()) {
    if (name == "basecamp_g_circuit_00.d2b") continue;
    add(files, "resource/common/d2anime/" + name, std::move(bytes), SampleUse::kNamed);
  }
  for (auto& [name, bytes] : pausePictureFiles()) {
    add(files, std::string(kTextures) + name, std::move(bytes), SampleUse::kNamed);
  }
  // The home base's dress screens (customise, craft and the detail window)
  // with the dress panel, whose full form replaces the plain panel other
  // screens' writers give; parts already in the tree are theirs.
  for (auto& [name, bytes] : dressScreenLayoutFiles()) {
    const std::string path = "resource/common/d2anime/" + name;
    bool held = false;
    for (SampleFile& file : files) {
      if (file.path != path) continue;
      held = true;
      if (name == "com_g_mcode_custom_00.d2b") file.bytes = bytes;
    }
    if (!held) add(files, path, std::move(bytes), SampleUse::kNamed);
  }
  // The home base's workshop screens (install-skill craft, item disassembly
  // and the craft top) with their panels; parts already in the tree are the
  // other screens'.
  for (auto& [name, bytes] : craftScreenLayoutFiles()) {
    const std::string path = "resource/common/d2anime/" + name;
    bool held = false;
    for (const SampleFile& file : files) held = held || file.path == path;
    if (!held) add(files, path, std::move(bytes), SampleUse::kNamed);
  }
  // The rank and material icons the dress craft page's texts may show:
  // badges in 4 x 4 and 4 x 1 cells (a text tag shows one 42 across); the
  // dress customise's equipped mark, a check badge.
  const std::vector<UiColour> ranks = {{150, 150, 160, 255}, {110, 190, 120, 255}, {90, 150, 230, 255},
                                       {225, 190, 80, 255}, {220, 110, 90, 255}};
  add(files, std::string(kTextures) + "ui_com_icon_mcode.dds", makeUiBadgeAtlasDds(48, 4, 4, ranks).bytes(),
      SampleUse::kNamed);
  add(files, std::string(kTextures) + "ui_com_icon_resource_craft_00_00.dds",
      makeUiBadgeAtlasDds(48, 4, 1, {ranks[2], ranks[3], ranks[4]}).bytes(), SampleUse::kNamed);
  for (const char* language : {"jp", "us", "tw", "kr", "cn"}) {
    add(files, std::string(kTextures) + "ui_basecamp_mcode_icon_equip_00_00_" + language + ".dds",
        makeUiCheckBadgeDds(32, {70, 170, 100, 255}, {255, 255, 255, 255}).bytes(), SampleUse::kNamed);
  }
  // The single-player result screen, its parts, rank icons and effects and
  // the dimmer, and its four rank pictures, read when a stage ends.
  for (ResultLayoutFile& layout : resultLayoutFiles()) {
    add(files, "resource/common/d2anime/" + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  for (ResultLayoutFile& picture : resultRankTextures()) {
    add(files, std::string(kTextures) + picture.name, std::move(picture.bytes), SampleUse::kNamed);
  }
}

}  // namespace ovn::test::detail
