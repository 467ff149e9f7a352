// The font configuration: rows read into the font table (header and comment
// lines skipped, rows of unknown or out-of-range fonts ignored), glyph sets
// loaded from the files a row names, width rates, outline options and the
// outline fonts' proportions by language.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/diag/mindows.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "engine/text/outline_font.h"
#include "tests/support/mindows_reads.h"
#include "platform/file/file.h"
#include "tests/support/glyph_file_writer.h"

namespace ovn {
namespace {

class FontConfig : public ::testing::Test {
protected:
  void SetUp() override {
    Loader::create();
    Font::create();
    font_ = Font::getInstance();
    ASSERT_NE(font_, nullptr);
    language_ = getLanguageIndex();
  }
  void TearDown() override {
    setLanguageIndex(static_cast<std::uint32_t>(language_));
    Font::destroy();
    Loader::destroy();
    platform::file::clearMemoryFiles();
  }

  // A ".gly" under the glyph folder; files_ keeps the bytes alive.
  void addGlyphs(const std::string& name, test::GlyFile file) {
    files_.push_back(test::writeGly(file));
    const std::string path = "resource/common/fontglyph/" + name + ".gly";
    platform::file::addMemoryFile(path.c_str(), files_.back().data(), files_.back().size());
  }
  static test::GlyFile sized(std::uint16_t em, std::int16_t nominal, std::int16_t cell) {
    test::GlyFile file = test::asciiGlyphFont(16);
    file.emSize = em;
    file.nominalSize = nominal;
    file.cellSize = cell;
    return file;
  }
  void load(const std::string& text) { EXPECT_TRUE(font_->loadFonts(text.data(), static_cast<std::uint32_t>(text.size()))); }

  Font* font_ = nullptr;
  std::int32_t language_ = 0;
  std::vector<std::vector<std::uint8_t>> files_;
};

TEST_F(FontConfig, HeaderAndCommentLinesAreSkipped) {
  addGlyphs("a", test::asciiGlyphFont(16));
  load("Font,0,header,0,a\r\n"
       "#Font,1,x,0,a\r\n"
       ";Font,2,x,0,a\r\n"
       ",Font,3,x,0,a\r\n"
       "Glyphs,4,x,0,a\r\n"
       "Font,5,five,0,a\r\n");
  ASSERT_EQ(font_->fontCount(), 1u);
  const FontPack* five = font_->findFont(5);
  ASSERT_NE(five, nullptr);
  EXPECT_STREQ(five->name.c_str(), "five");
  EXPECT_EQ(five->sets[0].glyphs.count(), 95u);
}

// A file cut inside a row, or one of zeros, is no whole configuration: the
// boot names it. The rows that are whole still count.
TEST_F(FontConfig, ARowCutShortOrATextOfZerosIsNotWhole) {
  addGlyphs("a", test::asciiGlyphFont(16));
  struct Case {
    const char* what;
    std::string text;
    bool whole;
  } cases[] = {
      {"whole rows", "Kind,Id\r\nFont,0,main,0,a\r\nFontWRate,0,0,0.5\r\n", true},
      {"no line end after the last row", "Kind,Id\r\nFont,0,main,0,a", true},
      {"cut inside a font row", "Kind,Id\r\nFont,0,main,0,a\r\nFont,7,la", false},
      {"cut inside an outline option", "Kind,Id\r\nFont,0,main,0,a\r\nOutlineFontOption,0,24,512", false},
      {"zeros", std::string(64, '\0'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font_->requestFonts(c.text.data(), static_cast<std::uint32_t>(c.text.size())), c.whole) << c.what;
    while (font_->updateFontLoading()) Loader::getInstance()->update();
    if (c.text[0] == 'K') {
      EXPECT_NE(font_->findFont(0), nullptr) << c.what;
    }
  }
  EXPECT_EQ(font_->findFont(7), nullptr);
}

// An outline font file FreeType refuses (here all zeros) is named with its
// path: its texts would otherwise vanish without a word.
TEST_F(FontConfig, AnOutlineFileThatIsNoFontIsNamed) {
  const bool ownsErrors = ErrorMessage::instance_ == nullptr;
  if (ownsErrors) ErrorMessage::create();
  const std::vector<std::uint8_t> zeros(4096, 0);
  platform::file::addMemoryFile("resource/common/fontglyph/zero.ttf", zeros.data(), zeros.size());
  load("h\r\nFont,3,zero,1,zero.ttf\r\nOutlineFontOption,3,24,256,1,0\r\n");
  OutlineFont* outline = font_->getOutlineFont(3);
  ASSERT_NE(outline, nullptr);
  EXPECT_FALSE(outline->hasFace());
  bool named = false;
  for (std::uint64_t i = 0; i < ErrorMessage::instance_->count(); ++i) {
    const std::string text = ErrorMessage::instance_->entry(i)->text;
    named = named || (text.find("LoadError: resource/common/fontglyph/zero.ttf") == 0 &&
                      text.find("not a font") != std::string::npos);
  }
  EXPECT_TRUE(named);
  if (ownsErrors) ErrorMessage::destroy();
}

TEST_F(FontConfig, SetsComeFromTheirColumnsAndRatesApply) {
  addGlyphs("s0", sized(20, 20, 24));
  addGlyphs("s2", sized(30, 30, 36));
  load("Type,Id,Name\r\n"
       "Font,0,main,0,s0,,s2\r\n"
       "FontWRate,0,2,0.5\r\n"
       "FontWRate,0,8,0.25\r\n"
       "FontWRate,4,0,0.25\r\n"
       "Font,17,far,0,s0\r\n"
       "Font,1,missing,0,nofile\r\n");
  const FontPack* main = font_->findFont(0);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->sets[0].emSize, 20.0f);
  EXPECT_FALSE(main->sets[1].inUse());
  EXPECT_EQ(main->sets[2].cellSize, 36.0f);
  EXPECT_EQ(main->sets[2].widthRate, 0.5f);
  EXPECT_EQ(main->sets[0].widthRate, 1.0f);
  // The font of a set without a file exists and holds nothing.
  ASSERT_NE(font_->findFont(1), nullptr);
  EXPECT_FALSE(font_->findFont(1)->sets[0].inUse());
  EXPECT_EQ(font_->fontCount(), 2u);  // id 17 and the rate of font 4 were ignored
  EXPECT_FALSE(font_->addGlyphSet(3, 0, "resource/common/fontglyph/s0.gly", "", false));
  EXPECT_EQ(font_->findFont(3), nullptr);
}

TEST_F(FontConfig, DebugMenuGetsAWidthRateItemPerSetInUse) {
  Mindows::createInstance(true);
  font_->addDebugItems(nullptr);
  addGlyphs("s0", sized(20, 20, 24));
  addGlyphs("s2", sized(30, 30, 36));
  load("Type\r\n"
       "Font,0,main,0,s0,,s2\r\n"
       "Font,1,missing,0,nofile\r\n"
       "Font,16,numbers,0,s0\r\n");
  MindowsFolder* root = Mindows::getInstance()->getRootFolder();
  MindowsFolder* folder = test::folderNamed(root, "Font");
  ASSERT_NE(folder, nullptr);
  MindowsFolder* type0 = test::folderNamed(folder, "FontType0");
  MindowsFolder* type1 = test::folderNamed(folder, "FontType1");
  ASSERT_NE(type0, nullptr);
  ASSERT_NE(type1, nullptr);
  EXPECT_EQ(test::childCount(type1), 0u);  // its set holds no glyphs
  // The numbers' font 16 is declared after 1: its folder carries its id.
  MindowsFolder* type16 = test::folderNamed(folder, "FontType16");
  ASSERT_NE(type16, nullptr);
  EXPECT_EQ(test::childCount(type16), 1u);
  EXPECT_EQ(test::childNamed(folder, "FontType2"), nullptr);
  ASSERT_EQ(test::childCount(type0), 2u);
  EXPECT_STREQ(test::childAt(type0, 0)->name(), "s0");
  auto* s2 = static_cast<MindowsFolder*>(test::childAt(type0, 1));
  EXPECT_STREQ(s2->name(), "s2");
  auto* rate = static_cast<MindowsFloat*>(test::childNamed(s2, "WRate"));
  ASSERT_NE(rate, nullptr);
  rate->setFromText("1.25");
  EXPECT_EQ(font_->findFont(0)->sets[2].widthRate, 1.25f);
  EXPECT_EQ(rate->maximum(), 100000000.0f);
  Font::destroy();
  EXPECT_EQ(test::childCount(root), 0u);
  Mindows::destroyInstance();
  Font::create();
  font_ = Font::getInstance();
}

TEST_F(FontConfig, OutlineFontsTakeReferenceProportionsByLanguage) {
  addGlyphs("ref7", sized(20, 24, 30));
  addGlyphs("ref9", sized(32, 16, 40));
  const std::string rows = "Type\r\n"
                           "Font,7,seven,0,ref7\r\n"
                           "Font,9,nine,0,ref9\r\n"
                           "Font,1,one,1,face.ttf\r\n"
                           "OutlineFontOption,1,24,256,2,0\r\n"
                           "Font,2,two,1,face.ttf,second.ttf\r\n"
                           "OutlineFontOption,2,28,512,1,0\r\n"
                           "OutlineFontOption,7,28,512,1,0\r\n"
                           "OutlineFontOption,5,28,512,1,0\r\n"
                           "OutlineFontOption,1,10,512,9,0\r\n";
  setLanguageIndex(1);
  load(rows);
  const FontPack* one = font_->findFont(1);
  const FontPack* two = font_->findFont(2);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  ASSERT_NE(font_->getOutlineFont(1), nullptr);
  EXPECT_STREQ(font_->getOutlineFont(2)->path(), "resource/common/fontglyph/face.ttf");
  EXPECT_EQ(font_->getOutlineFont(7), nullptr);
  // Font 1: pixel size 24 on its two pages, cells as font 7's (30 / 24).
  EXPECT_EQ(one->sets[1].emSize, 24.0f);
  EXPECT_FLOAT_EQ(one->sets[1].cellSize, 24.0f * 30.0f / 24.0f);
  EXPECT_FLOAT_EQ(one->sets[0].baselineShift, 5.5f / 20.0f);
  EXPECT_EQ(one->sets[2].emSize, 0.0f);  // the option of 9 pages was ignored
  // Font 2: font 9's proportions and 9.5 / its emSize.
  EXPECT_FLOAT_EQ(two->sets[0].cellSize, 28.0f * 40.0f / 16.0f);
  EXPECT_FLOAT_EQ(two->sets[0].baselineShift, 9.5f / 32.0f);
  // The bitmap font 7 kept its own sizes.
  EXPECT_EQ(font_->findFont(7)->sets[0].emSize, 20.0f);
}

TEST_F(FontConfig, OtherLanguagesKeepOrShiftBaselines) {
  addGlyphs("ref7", sized(20, 24, 30));
  struct Case {
    std::uint32_t language;
    float shift;
  };
  for (const Case& c : {Case{0, 6.5f / 20.0f}, Case{14, -4.0f / 20.0f}, Case{3, 0.0f}}) {
    Font::destroy();
    Font::create();
    font_ = Font::getInstance();
    setLanguageIndex(c.language);
    load("h\r\nFont,7,seven,0,ref7\r\nFont,1,one,1,face.ttf\r\nOutlineFontOption,1,24,256,1,0\r\n");
    ASSERT_NE(font_->findFont(1), nullptr);
    EXPECT_FLOAT_EQ(font_->findFont(1)->sets[0].baselineShift, c.shift) << c.language;
  }
}

}  // namespace
}  // namespace ovn
