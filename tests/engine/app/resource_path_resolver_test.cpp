#include "engine/app/resource_path_resolver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/window_settings.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/delimited_text_writer.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

// Resolves into a heap block of exactly size bytes, so that a write past it
// is caught by the address sanitizer; the result text, or "<fail>".
std::string resolved(const std::string& path, std::uint64_t size = 256) {
  test::ExactBuffer output(std::vector<std::uint8_t>(size, 'x'));
  char* text = reinterpret_cast<char*>(output.data());
  if (resolveResourcePath(text, size, path.c_str()) != 0) {
    EXPECT_EQ(text[0], '\0') << path;
    return "<fail>";
  }
  return text;
}

// Window settings whose file at path sets the two low-quality switches.
std::unique_ptr<WindowSettings> settingsWith(const std::string& path, bool model, bool texture) {
  test::DelimitedTextWriter text;
  text.line("LowQualityModel", model ? "on" : "off").line("LowQualityTexture", texture ? "on" : "off");
  FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  if (file) {
    std::fwrite(text.text().data(), 1, text.text().size(), file);
    std::fclose(file);
  }
  return std::make_unique<WindowSettings>(path.c_str());
}

// ---- invalid input -----------------------------------------------------------------

TEST(ResourcePathResolver, NullArgumentsFail) {
  char output[16] = "unchanged";
  EXPECT_EQ(resolveResourcePath(nullptr, 16, "a.dds"), -1);
  EXPECT_EQ(resolveResourcePath(output, 0, "a.dds"), -1);
  EXPECT_STREQ(output, "unchanged");  // a zero-sized output is never written
  EXPECT_EQ(resolveResourcePath(output, sizeof output, nullptr), -1);
  EXPECT_STREQ(output, "");
}

TEST(ResourcePathResolver, LongNamesFailInsteadOfOverflowing) {
  const std::string name300(296, 'n');
  const std::string name100(100, 'a');
  struct Case {
    std::string path;
    std::uint64_t size;
    std::string expected;
  };
  const Case cases[] = {
      {name300 + ".dds", 256, "<fail>"},            // a 300-character name into the loader's buffer
      {"dir/" + name300 + ".dds", 4096, "<fail>"},  // a file name of 256 or more characters
      {name300 + ".ini", 256, "<fail>"},            // unchanged, but does not fit either
      {name300 + ".ini", 301, name300 + ".ini"},
      {name100 + ".dds", 128, "<fail>"},  // a 128-byte caller buffer
      {name100 + ".dds", 256, "resource/target/win/texture/" + name100 + ".dds"},
      {"ab.dds", 34, "<fail>"},                    // one byte short of the terminator
      {"ab.dds", 35, "resource/target/win/texture/ab.dds"},
      {"x.ini", 5, "<fail>"},
      {"", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(resolved(c.path, c.size), c.expected) << c.path.size() << " in " << c.size;
}

// ---- stated values -----------------------------------------------------------------

TEST(ResourcePathResolver, NamesGetTheirPlatformFolders) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"chara/ch001.chr", "resource/common/character/ch001.chr"},
      {"/foo/bar.dds", "resource/target/win/texture/bar.dds"},
      {"a.b.dds", "resource/target/win/texture/a.b.dds"},
      {"dir\\sub\\boot.luac", "resource/target/win/script/boot.luac"},
      {"x.ensp", "resource/common/enemy_area/sub_param/x.ensp"},
      {"bntx/first.bntx", "resource/target/win/texture/first.bntx"},
      {"last.wp", "resource/common/waypoint/last.wp"},
      {"m.sxd3", "resource/target/win/sound/stream/m.sxd3"},
      {"database/minion.ensec", "resource/common/database/minion/minion.ensec"},
      {"opening.mp4", "resource/target/win/video/opening.mp4"},
      {"face.mds", "resource/target/win/mdltex/face.mds"},
      {"body.mdl", "resource/target/win/model/body.mdl"},
      // Already in its place: kept whole, folders below the sub-folder too;
      // a place of another kind or platform is dropped as any directory.
      {"resource/common/shdata/room/a.shlt", "resource/common/shdata/room/a.shlt"},
      {"/resource/target/win/texture/ui/b.dds", "resource/target/win/texture/ui/b.dds"},
      {"resource/common/character/x/c.shlt", "resource/common/shdata/c.shlt"},
      {"resource/common/texture/d.dds", "resource/target/win/texture/d.dds"},
      {"resource/common/shdatax/e.shlt", "resource/common/shdata/e.shlt"},
      {"config.ini", "config.ini"},  // outside the table: unchanged
      {"/common/data.bin", "/common/data.bin"},
      {"noextension", "noextension"},
      {"a.b/c", "a.b/c"},  // the last '.' is in a directory
      {"x.DDS", "x.DDS"},  // extensions compare exactly
      {"x.ddsddsddsddsddsdds", "x.ddsddsddsddsddsdds"},
      {"trailing.", "trailing."},
      {"/", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(resolved(c.path), c.expected) << c.path;
}

TEST(ResourcePathResolver, LowQualityFoldersFollowTheSettingsInEffect) {
  test::TempDirectory dir;
  const std::string path = dir.join("win_config.ini");
  struct Case {
    bool model, texture;
    const char* mds;
    const char* mdl;
    const char* dds;
  };
  const Case cases[] = {
      {false, false, "mdltex/", "model/", "texture/"},
      {true, false, "mdltex_low/", "model_low/", "texture/"},
      {false, true, "mdltex12/", "model/", "texture12/"},
      {true, true, "mdltex_low/", "model_low/", "texture12/"},  // the texture table does not know "mdltex_low/"
  };
  for (const Case& c : cases) {
    std::unique_ptr<WindowSettings> settings = settingsWith(path, c.model, c.texture);
    EXPECT_EQ(resolved("a.mds"), std::string("resource/target/win/") + c.mds + "a.mds");
    EXPECT_EQ(resolved("a.mdl"), std::string("resource/target/win/") + c.mdl + "a.mdl");
    EXPECT_EQ(resolved("a.dds"), std::string("resource/target/win/") + c.dds + "a.dds");
    EXPECT_EQ(resolved("a.chr"), "resource/common/character/a.chr");
    // Switches changed during the run wait for the next start.
    settings->setLowQualityModel(!c.model);
    EXPECT_EQ(resolved("a.mdl"), std::string("resource/target/win/") + c.mdl + "a.mdl");
  }
  EXPECT_EQ(resolved("a.mdl"), "resource/target/win/model/a.mdl");  // no settings: no substitution
}

TEST(ResourcePathResolver, SubstitutionTablesMatchWholeFolders) {
  struct Case {
    const char* folder;
    const char* model;
    const char* texture;
  };
  const Case cases[] = {
      {"model/", "model_low/", "model/"},       {"mdltex/", "mdltex_low/", "mdltex12/"},
      {"texture/", "texture/", "texture12/"},   {"model", "model", "model"},
      {"texture/x/", "texture/x/", "texture/x/"}, {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(lowQualityModelFolder(c.folder), c.model) << c.folder;
    EXPECT_STREQ(lowQualityTextureFolder(c.folder), c.texture) << c.folder;
  }
  const char* unknown = "sound/";
  EXPECT_EQ(lowQualityModelFolder(unknown), unknown);  // the argument itself
}

TEST(ResourcePathResolver, CountsUsesPerExtension) {
  const std::uint32_t before = resourceExtensionUseCount("hocb");
  EXPECT_EQ(resolved("a.hocb"), "resource/common/collision/a.hocb");
  EXPECT_EQ(resolved("b.hocb"), "resource/common/collision/b.hocb");
  const std::string stem(300, 'c');
  EXPECT_EQ(resolved(stem + ".hocb"), "<fail>");  // a failed resolution is not a use
  EXPECT_EQ(resourceExtensionUseCount("hocb"), before + 2);
  EXPECT_EQ(resourceExtensionUseCount("ini"), 0u);
  EXPECT_EQ(resourceExtensionUseCount(nullptr), 0u);
}

// ---- scenarios ---------------------------------------------------------------------

class ResourcePathInstall : public test::LoaderFixture {};

TEST_F(ResourcePathInstall, LoaderResolvesThroughItAndRootsAtTheCurrentDirectory) {
  ASSERT_TRUE(installResourcePathResolver(*loader_));
  EXPECT_EQ(Loader::pathResolver(), static_cast<Loader::PathResolver>(&resolveResourcePath));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(loader_->root()), std::string(cwd) + "/");

  char output[Loader::kPathCapacity];
  ASSERT_TRUE(Loader::resolvePath(output, "chara/ch001.chr"));
  EXPECT_STREQ(output, "resource/common/character/ch001.chr");

  // The resolved path names the file under the root.
  ASSERT_TRUE(write("resource/target/win/texture/icon.dds", std::string("DDS ")));
  ASSERT_TRUE(Loader::resolvePath(output, "/ui/icon.dds"));
  LH_Binary handle;
  EXPECT_EQ(handle.loadSync(output, 0), LOAD_STATE_READY);
  EXPECT_EQ(handle.getSize(), 4u);
}

}  // namespace
}  // namespace ovn
