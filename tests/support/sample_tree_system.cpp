// The sample tree's start-up files: the boot configuration, the (empty) pack
// archive, the additional content list, the fonts (configuration, glyph
// file and sheet, DejaVu Sans copied from the system), the logo,
// fade and system textures, the common script, the motion list and the event
// picture script.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/support/cue_sheet_writer.h"
#include "tests/support/sound_synth.h"
#include "tests/support/dds_writer.h"
#include "tests/support/delimited_text_writer.h"
#include "tests/support/event_texture_script_writer.h"
#include "tests/support/face_glyph_writer.h"
#include "tests/support/ui_picture_writer.h"
#include "tests/support/glyph_file_writer.h"
#include "tests/support/key_help_sheet_writer.h"
#include "tests/support/lua_chunk_writer.h"
#include "tests/support/pack_archive_writer.h"
#include "tests/support/pixel_font_writer.h"
#include "tests/support/sound_config_writer.h"
#include "tests/support/sample_tree_parts.h"
#include "tests/support/sample_screen_texts.h"
#include "tests/support/text_database_writer.h"
#include "tests/support/vibration_table_writer.h"

namespace ovn::test::detail {
namespace {

constexpr std::uint32_t kRgba8 = 28;
constexpr std::uint32_t kRg16Float = 34;

// A picture of our own: a w x h gradient from one colour to another along
// x, darker towards the bottom, opaque.
DdsFile gradient(std::uint32_t width, std::uint32_t height, std::uint32_t from, std::uint32_t to) {
  DdsFile file = makeDds2D(width, height, 1, kRgba8);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* texel = file.pixels.data() + 4 * (y * width + x);
      for (std::uint32_t c = 0; c < 3; ++c) {
        const std::uint32_t a = (from >> (8 * c)) & 0xFF;
        const std::uint32_t b = (to >> (8 * c)) & 0xFF;
        const std::uint32_t mixed = (a * (width - 1 - x) + b * x) / (width - 1);
        texel[c] = static_cast<std::uint8_t>(mixed * (2 * height - y) / (2 * height));
      }
      texel[3] = 0xFF;
    }
  }
  return file;
}

// Font 0's cells, and the texels of one pixel of its glyphs.
constexpr std::uint16_t kGlyphCell = 24;
constexpr std::uint16_t kGlyphPixel = 2;
// Installed by fonts-dejavu-core (scripts/install-deps.sh).
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Installed by fonts-droid-fallback: kana, kanji and the full-width forms.
constexpr const char* kDroidSansFallback = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
// Font 0's second page: cells of 36 texels, glyphs of 32 pixels.
constexpr std::uint16_t kFaceGlyphCell = 36;
constexpr std::uint16_t kFaceGlyphPixels = 32;
// The bitmap fonts drawn from DejaVu Sans (fonts 7 and 9): an em of 64
// texels in cells of 80. The outline fonts take these proportions, and
// font 1's baseline shift of 6.5 over this em puts its baseline on theirs.
constexpr std::uint16_t kFaceFontEm = 64;
constexpr std::int32_t kLastFontId = 16;

// A boot logo of our own: the gradient over the whole screen (16:9) with
// its name in large letters and a line under it.
DdsFile logo(std::uint32_t from, std::uint32_t to, const char* name, const char* line) {
  DdsFile file = gradient(320, 180, from, to);
  static constexpr std::uint8_t kInk[4] = {250, 250, 250, 255};
  const std::uint32_t big = 4;
  const std::uint32_t small = 2;
  const auto centred = [](std::string_view text, std::uint32_t pixel) {
    return static_cast<std::int32_t>((320 - static_cast<std::int32_t>(pixelTextWidth(text, pixel))) / 2);
  };
  stampPixelText(file, centred(name, big), 22, big, name, kInk);
  stampPixelText(file, centred(line, small), 134, small, line, kInk);
  return file;
}

// A file of the system, whole; empty when it cannot be read.
std::vector<std::uint8_t> systemFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DdsFile solid(std::uint32_t size, std::uint8_t value) {
  DdsFile file = makeDds2D(size, size, 1, kRgba8);
  std::fill(file.pixels.begin(), file.pixels.end(), value);
  return file;
}

// The split-sum lookup of image-based lighting: scale in red, bias in
// green, as half floats over (cos theta, roughness).
DdsFile brdfLookup(std::uint32_t size) {
  DdsFile file = makeDdsDx10(3, size, size, 1, 1, 1, kRg16Float);
  auto half = [](float value) {
    // Values in [0, 1]: exponent and 10 mantissa bits of a normal half.
    if (value <= 0.0f) return static_cast<std::uint16_t>(0);
    int exponent = 15;
    while (value < 1.0f) {
      value *= 2.0f;
      --exponent;
    }
    const auto mantissa = static_cast<std::uint16_t>((value - 1.0f) * 1024.0f);
    return static_cast<std::uint16_t>(exponent << 10 | mantissa);
  };
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      const float nv = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float roughness = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      const std::uint16_t texel[2] = {half(nv * (1.0f - 0.5f * roughness)), half(0.1f * roughness)};
      std::memcpy(file.pixels.data() + 4 * (y * size + x), texel, 4);
    }
  }
  return file;
}

// The neutral colour grading volume: each texel holds its own coordinates.
DdsFile gradingVolume(std::uint32_t size) {
  DdsFile file = makeDdsVolume(size, size, size, 1, kRgba8);
  for (std::uint32_t z = 0; z < size; ++z) {
    for (std::uint32_t y = 0; y < size; ++y) {
      for (std::uint32_t x = 0; x < size; ++x) {
        std::uint8_t* texel = file.pixels.data() + 4 * ((z * size + y) * size + x);
        texel[0] = static_cast<std::uint8_t>(x * 255 / (size - 1));
        texel[1] = static_cast<std::uint8_t>(y * 255 / (size - 1));
        texel[2] = static_cast<std::uint8_t>(z * 255 / (size - 1));
        texel[3] = 0xFF;
      }
    }
  }
  return file;
}

DdsFile whiteCube(std::uint32_t size) {
  DdsFile file = makeDdsCube(size, 1, kRgba8);
  std::fill(file.pixels.begin(), file.pixels.end(), 0xFF);
  return file;
}

// A smooth distortion field for the heat haze: red and green offsets
// around the middle value.
DdsFile hazeField(std::uint32_t size) {
  DdsFile file = makeDds2D(size, size, 1, kRgba8);
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      std::uint8_t* texel = file.pixels.data() + 4 * (y * size + x);
      texel[0] = static_cast<std::uint8_t>(128 + 8 * static_cast<std::int32_t>((x * 7 + y * 3) % 16) - 64);
      texel[1] = static_cast<std::uint8_t>(128 + 8 * static_cast<std::int32_t>((x * 5 + y * 11) % 16) - 64);
      texel[2] = 128;
      texel[3] = 0xFF;
    }
  }
  return file;
}

const char* kCommonScript = R"(-- The common script: values and helpers the event scripts share.
SAMPLE_DATA_VERSION = 1

function clamp(value, low, high)
  if value < low then return low end
  if value > high then return high end
  return value
end

function lerp(a, b, t)
  return a + (b - a) * clamp(t, 0, 1)
end

-- Seconds to whole frames at the game's rate.
function toFrames(seconds)
  return math.floor(seconds * 30 + 0.5)
end
)";

std::string motionListText() {
  std::string text = "{\n  \"BASE_MOTION\": [";
  for (std::size_t i = 0; i < std::size(sample::kMotions); ++i) text += (i ? ", \"" : "\"") + std::string(sample::kMotions[i]) + "\"";
  text += "],\n  \"PARTS_MOTION\": [";
  for (std::size_t i = 0; i < std::size(sample::kPartMotions); ++i) {
    text += (i ? ", \"" : "\"") + std::string(sample::kPartMotions[i]) + "\"";
  }
  return text + "]\n}\n";
}

std::string eventPictureScript() {
  std::vector<vask::test::EventPictureCharacter> characters;
  for (const sample::Hero& hero : sample::kHeroes) {
    const std::string code = hero.code;
    // The faces of the default body (body 0): the message windows' faces
    // (type 0), after one of type 1, which the default body's portrait
    // model stays.
    characters.push_back({hero.chara,
                          {vask::test::eventPicture(hero.costumeId, 1, "ev2d_" + code + "_body")},
                          {vask::test::eventPicture(hero.costumeId, 1, "ev2d_" + code + "_" + sample::kTheaterFace),
                           vask::test::eventPicture(hero.costumeId, 2, "ev2d_" + code + "_face_angry"),
                           vask::test::eventPicture("", 1, "ev2d_" + code + "_" + sample::kTheaterFace),
                           vask::test::eventPicture("", 0, "ev2d_" + code + "_" + sample::kTheaterFace)}});
  }
  return "-- Event pictures of the sample characters.\n" + vask::test::eventTextureScript(characters);
}

}  // namespace

namespace {

// The main text file's entries, in the file's order.
std::vector<TextDbEntry> textEntries() {
  std::vector<TextDbEntry> texts;
  for (const sample::StartupText& t : sample::kStartupTexts) texts.push_back({.key = t.key, .text = t.stored, .charaId = t.chara});
  for (const sample::StartupText& t : sample::kStageSelectTexts) texts.push_back({.key = t.key, .text = t.stored});
  for (const sample::StartupText& t : sample::kTutorialTexts) texts.push_back({.key = t.key, .text = t.stored});
  for (const sample::StartupText& t : sample::kGenderSelectTexts) texts.push_back({.key = t.key, .text = t.stored});
  for (const sample::StartupText& t : sample::kGallerySkillTexts) texts.push_back({.key = t.key, .text = t.stored});
  for (const sample::GalleryDress& d : sample::kGalleryDresses) texts.push_back({.key = d.nameKey, .text = d.name});
  for (const sample::CraftDress& d : sample::kCraftDresses) {
    texts.push_back({.key = d.nameKey, .text = d.name});
    texts.push_back({.key = d.infoKey, .text = d.info});
  }
  for (const sample::CampSkill& k : sample::kCampSkills) {
    texts.push_back({.key = k.nameKey, .text = k.name});
    texts.push_back({.key = k.infoKey, .text = k.info});
  }
  for (const sample::StartupText& t : sample::kCampItemTexts) texts.push_back({.key = t.key, .text = t.stored});
  for (const sample::GallerySkill& k : sample::kGallerySkills) {
    texts.push_back({.key = k.nameKey, .text = k.name});
    texts.push_back({.key = k.infoKey, .text = k.info});
  }
  for (const sample::StartupText& t : sample::kCutSceneTexts) texts.push_back({.key = t.key, .text = t.stored});
  for (const sample::StartupText& t : sample::kNameInputTexts) texts.push_back({.key = t.key, .text = t.stored});
  for (const sample::StartupText& t : sample::kOptionTexts) texts.push_back({.key = t.key, .text = t.stored});
  for (const sample::StartupText& t : sample::kScreenTexts) texts.push_back({.key = t.key, .text = t.stored, .charaId = t.chara});
  for (const sample::StartupText& t : sample::kMenuScreenTexts) texts.push_back({.key = t.key, .text = t.stored});
  for (const sample::StartupText& t : sample::kCommonScreenTexts) texts.push_back({.key = t.key, .text = t.stored});
  for (const sample::TheaterLine& l : sample::kPrologueLines) {
    TextDbEntry entry{.key = l.key, .text = l.text, .charaId = l.speaker};
    for (int i = 0; i < 3; ++i) {
      entry.slotCharas[i] = l.charas[i];
      entry.slotValues[i] = l.anims[i];
    }
    entry.face = l.face;
    entry.displayMode = static_cast<std::uint16_t>(l.windowMode);
    entry.speakerSlot = l.speakerSlot;
    texts.push_back(entry);
  }
  texts.push_back({.key = sample::kPrologueNarrationKey, .text = sample::kPrologueNarration});
  // The first hero's character event: its battle message, voiced with the
  // hero's greeting.
  texts.push_back({.key = sample::kCharaEventLine,
                   .text = sample::kCharaEventText,
                   .charaId = static_cast<std::int16_t>(sample::kCharaEventHero.chara),
                   .voice = sample::kCharaEventHero.firstVoiceCue});
  for (std::size_t i = 0; i < std::size(sample::kCharaEventCaptionKeys); ++i) {
    texts.push_back({.key = sample::kCharaEventCaptionKeys[i], .text = sample::kCharaEventCaptions[i]});
  }
  for (std::size_t i = 0; i < std::size(sample::kPrologueChoices); ++i) {
    texts.push_back({.key = sample::kPrologueChoices[i], .text = sample::kPrologueChoiceTexts[i]});
  }
  for (const sample::TalkText& t : sample::kTalkTexts) {
    TextDbEntry entry{.key = t.key, .text = t.text, .charaId = t.chara};
    if (t.chara != 501) entry.slotCharas[1] = t.chara;
    texts.push_back(entry);
  }
  {
    std::u16string licence;
    for (std::int32_t line = 1; line <= sample::kLicenceLines; ++line) {
      if (line > 1) licence += u"\n";
      const std::string text = "Sample licence notice, line " + std::to_string(line) + ".";
      licence += std::u16string(text.begin(), text.end());
    }
    texts.push_back({.key = sample::kLicenceKey, .text = licence});
  }
  // One entry a key: of two, the one a look-up finds follows the file's
  // order, so that a text added anywhere could change another screen.
  std::set<std::string> keys;
  for (const TextDbEntry& entry : texts) {
    if (!keys.insert(entry.key).second) throw std::logic_error("the sample text \"" + entry.key + "\" is written twice");
  }
  return texts;
}

std::vector<std::uint8_t> textFile(const std::string& withoutKey) {
  std::vector<TextDbEntry> texts = textEntries();
  std::erase_if(texts, [&](const TextDbEntry& entry) { return !withoutKey.empty() && entry.key == withoutKey; });
  return writeTextDatabase(texts);
}

// What font 0 holds beyond ASCII: the CJK symbols and punctuation, the
// kana and the full-width forms whole; the symbols and kanji the game's and
// the debug tools' own texts use (the debug menus, the stage test, the
// sound tester's hints, the viewers); and U+25A1, the box a character
// without a glyph of its own draws as.
std::u16string faceGlyphCodes() {
  std::u16string codes = u"\u00D7\u25A0\u25A1\u25B3\u25CB";
  for (char16_t code = 0x3000; code <= 0x30FF; ++code) codes.push_back(code);
  for (char16_t code = 0xFF01; code <= 0xFF5E; ++code) codes.push_back(code);
  codes += u"一上下中了他以位作信停全具再切利削加動勝単原右合名回固在地報場変大失女始存定宝寸対左常幅床度情戦"
           u"戻択指操敗数旧時暴更替検止無現生用男画発登直矢確示移空索終緒置行表見角解設認護走起距転軸辺追送通速"
           u"選避開限除離非駐高";
  return codes;
}

FaceGlyphPage faceGlyphs() {
  return faceGlyphPage({kDroidSansFallback, kDejaVuSans}, faceGlyphCodes(), kFaceGlyphCell, kFaceGlyphPixels);
}

// What the bitmap fonts over DejaVu Sans hold: the printable ASCII
// characters, U+25A1 (the box a character without a glyph draws as) and
// every other character of the tree's texts that the face has.
FaceGlyphPage faceFont() {
  std::u16string codes = u"\u25A1";
  for (char16_t code = 0x20; code <= 0x7E; ++code) codes.push_back(code);
  for (const TextDbEntry& entry : textEntries()) codes += entry.text;
  return faceBitmapFont({kDejaVuSans}, codes, kFaceFontEm);
}

// The font table, ids 0 to 16 in order. Font 0: a bitmap font of the
// printable ASCII characters (our pixel font's glyph file and sheet) and a
// second page of the kana, kanji and symbols its texts draw
// (faceGlyphCodes). Fonts 1 and 2, the layouts' and the event strips'
// text, and 16, the battle HUD's numbers: outline fonts over DejaVu Sans at
// 24 pixels, 2 taking its proportions from font 9 and the others from font
// 7. Fonts 7 (the HUD's labels and names) and 9: the bitmap font over
// DejaVu Sans (faceFont); every other id, among them 12 (the boss captions,
// the lock-on labels, the chat key's help), names that font too.
std::string fontTable() {
  std::string rows = "Kind,Id,Name,Outline,Set0,Set1,Set2,Set3,Set4,Set5,Set6,Set7\r\n";
  for (std::int32_t id = 0; id <= kLastFontId; ++id) {
    const std::string number = std::to_string(id);
    if (id == 0) {
      rows += "Font,0,sample,0,font_sample_00,font_sample_01\r\n";
    } else if (id == 1 || id == 2 || id == kLastFontId) {
      const char* name = id == 1 ? "outline" : id == 2 ? "strips" : "numbers";
      rows += "Font," + number + "," + name + ",1,DejaVuSans.ttf\r\n";
      rows += "OutlineFontOption," + number + ",24,512,2,0\r\n";
    } else {
      const std::string name = id == 7 ? "labels" : "face" + number;
      rows += "Font," + number + "," + name + ",0,font_face_00\r\n";
    }
  }
  return rows;
}

std::vector<std::uint8_t> glyphFile(std::uint16_t withoutCode) {
  GlyFile font = pixelGlyphFont(kGlyphCell, kGlyphPixel);
  std::erase_if(font.records, [&](const GlyFileRecord& record) { return withoutCode != 0 && record.words[0] == withoutCode; });
  return writeGly(font);
}

}  // namespace

// The text database's files: the main text file, the NG word list (JSON)
// and the tag conversion table (comma text; both read as their defaults when
// missing or damaged), and the two pictures its tags draw.
void addTextFiles(SampleFiles& files) {
  const std::string folder = "resource/common/database/text/jp/";
  add(files, folder + "TarvisTextDB.bin", textFile({}));
  std::string words = "[";
  for (const char* word : sample::kNgWords) words += std::string(words.size() > 1 ? ", " : "") + "\"" + word + "\"";
  add(files, folder + "NGWordList.json", textBytes(words + "]\n"), SampleUse::kLenient);
  DelimitedTextWriter table(',');
  for (const auto& row : sample::kTagConversions) table.line(row[0], row[1]);
  add(files, "resource/common/parameter/text/tag_conversion_table.csv", table.bytes(), SampleUse::kLenient);
  const std::string texture = "resource/target/win/texture/";
  add(files, texture + "ui_com_keyhelp_win_00_00.dds", makeKeyHelpSheetDds().bytes());
  add(files, texture + "ui_com_circle_cyber_00_00.dds", gradient(32, 32, 0x004040, 0x40E0E0).bytes());
}

void addSystemFiles(SampleFiles& files) {
  addTextFiles(files);
  add(files, "resource/common/boot_config.ini", textBytes("FPS\t30\r\nVersion\t1.0\r\nRegionType\tjp\r\n"),
      SampleUse::kLenient);
  // The pack archive the application mounts: empty, the tree's files are
  // loose.
  const PackArchiveFiles pack = PackArchiveWriter().build();
  add(files, "resource/target/win/pack/mount/retail/archive.pk", pack.data, SampleUse::kLenient);
  add(files, "resource/target/win/pack/mount/retail/archive.pkh", pack.table, SampleUse::kLenient);
  // The audio configuration the sound device registers at start-up; without
  // it the kit runs on its defaults.
  add(files, "resource/target/win/sound/vask.acf", writeAudioConfig(), SampleUse::kLenient);
  // The game sound manager's configuration and the banks it loads at
  // start-up (and the character banks it names for the stages).
  const SoundConfig sound = sampleSoundConfig();
  const std::string config = "resource/common/database/sound/soundconfig.bin";
  add(files, config, writeSoundConfig(sound));
  for (const SoundDataRow& row : sound.data) {
    if (row.file == "maintheme") continue;  // the title's theme, with the title's files
    const bool resident = row.residency != 0 && row.bank != "BUSSFX";
    add(files, "resource/target/win/sound/binary/" + row.file + ".acb",
        sampleSoundBank(row.file), resident ? SampleUse::kLenient : SampleUse::kNamed, config);
  }
  // The pads' vibration patterns, loaded at boot.
  add(files, "resource/common/database/system/vibration.bin", writeVibrationTable(sampleVibrationRows()));
  // The additional content: one package, whose table says it has texts.
  add(files, "resource/common/dlc/content_config.bin",
      cellFile({{"DLCConfig",
                 {"folder", "value"},
                 {sample::kPackageFolder},
                 {KeyedCell::string(sample::kPackageFolder), KeyedCell::integer(sample::kPackageNumber)}}}));
  const std::string packageTable = std::string("resource/common/dlc/") + sample::kPackageFolder + "/chara_table.bin";
  add(files, packageTable, cellFile({{"DATA", {"PARAMETER"}, {"TEXT_EXIST"}, {KeyedCell::string("1")}}}),
      SampleUse::kChecked, "resource/common/dlc/content_config.bin");
  char packageText[32];
  std::snprintf(packageText, sizeof packageText, "dlc%04d_text.bin", sample::kPackageNumber);
  add(files, "resource/common/database/text/jp/" + std::string(packageText),
      writeTextDatabase({TextDbEntry{sample::kPackageText.key, sample::kPackageText.stored}}), SampleUse::kChecked,
      packageTable);
  add(files, "resource/common/font/font_config_jp.csv", textBytes(fontTable()), SampleUse::kLenient);
  const std::string fontConfig = "resource/common/font/font_config_jp.csv";
  add(files, "resource/common/fontglyph/font_sample_00.gly", glyphFile(0),
      SampleUse::kChecked, fontConfig);
  add(files, "resource/target/win/texture/font_sample_00.dds", pixelGlyphSheet(kGlyphCell, kGlyphPixel).bytes(),
      SampleUse::kChecked, fontConfig);
  const FaceGlyphPage faces = faceGlyphs();
  add(files, "resource/common/fontglyph/font_sample_01.gly", writeGly(faces.glyphs), SampleUse::kChecked, fontConfig);
  add(files, "resource/target/win/texture/font_sample_01.dds", faces.sheet.bytes(), SampleUse::kChecked, fontConfig);
  const FaceGlyphPage face = faceFont();
  add(files, "resource/common/fontglyph/font_face_00.gly", writeGly(face.glyphs), SampleUse::kChecked, fontConfig);
  add(files, "resource/target/win/texture/font_face_00.dds", face.sheet.bytes(), SampleUse::kChecked, fontConfig);
  add(files, "resource/common/fontglyph/DejaVuSans.ttf", systemFile(kDejaVuSans), SampleUse::kLenient, fontConfig);

  const std::string texture = "resource/target/win/texture/";
  // The four boot logos, each naming a part of this project.
  add(files, texture + "logo_delv.dds", logo(0x203060, 0x60A0E0, "VASK", "a game of our own").bytes());
  add(files, texture + "logo_pondo.dds", logo(0x204020, 0x80D080, "OVN", "the engine").bytes(), SampleUse::kLate);
  add(files, texture + "logo_teyo.dds", logo(0x402020, 0xE09060, "JUX", "the middle library").bytes(),
      SampleUse::kLate);
  add(files, texture + "logo_cri.dds", logo(0x303030, 0x909090, "SAMPLE TREE", "data of our own").bytes(),
      SampleUse::kLate);
  add(files, texture + "haze.dds", hazeField(32).bytes());
  add(files, texture + "sys_white.dds", solid(4, 0xFF).bytes());
  add(files, texture + "sys_black.dds", solid(4, 0x00).bytes());
  add(files, texture + "sys_cube.dds", whiteCube(4).bytes());
  add(files, texture + "color_grading_lut.dds", gradingVolume(8).bytes());
  add(files, "resource/target/win/mdltex/IBL_BRDF_LUT.mds", brdfLookup(16).bytes());

  const std::string chunk = compileLuaChunk(kCommonScript, "=common");
  add(files, "resource/target/win/script/common.luac", std::vector<std::uint8_t>(chunk.begin(), chunk.end()));
  add(files, "resource/common/database/motion/motiondb.json", textBytes(motionListText()));
  const std::string pictures = "resource/common/database/texture/TEXTURE_DATABASE.lua";
  add(files, pictures, textBytes(eventPictureScript()));
  // The event pictures the script names, with their eyes and mouths: the
  // theater scene's portraits and a talk's face tags show them.
  // The eyes and mouths are drawn (open, half, shut), the bodies and faces
  // plain.
  const std::vector<std::uint8_t> faceParts[6] = {
      makeUiEyesDds(64, 1.0).bytes(),   makeUiEyesDds(64, 0.5).bytes(),   makeUiEyesDds(64, 0.0).bytes(),
      makeUiMouthDds(32, 1.0).bytes(), makeUiMouthDds(32, 0.5).bytes(), makeUiMouthDds(32, 0.0).bytes()};
  for (const sample::Hero& hero : sample::kHeroes) {
    for (const char* picture : {"body", sample::kTheaterFace, "face_angry"}) {
      const char* const parts[7] = {"", "_eye_open", "_eye_half", "_eye_close", "_lip_open", "_lip_half", "_lip_close"};
      for (int p = 0; p < 7; ++p) {
        add(files, texture + "ev2d_" + hero.code + "_" + picture + parts[p] + ".dds",
            p == 0 ? solid(4, 0xC0).bytes() : faceParts[p - 1], SampleUse::kNamed, pictures);
      }
    }
  }
}

}  // namespace ovn::test::detail

namespace ovn::test {

std::vector<std::uint8_t> sampleTextFile(const std::string& withoutKey) { return detail::textFile(withoutKey); }
std::vector<std::uint8_t> sampleGlyphFile(std::uint16_t withoutCode) { return detail::glyphFile(withoutCode); }

}  // namespace ovn::test
