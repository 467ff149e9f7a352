// The sample tree's stage-select and name-entry widget files: the text
// input dialog and its cells, the name entry board with its text boxes
// and caret, the master locator with its two master pictures, a thumbnail
// for each stage of the stage-select table (its
// background name and thumbnail number), the pointer effect's texture, the
// large view's stage locator and the main menu's layout with its entry
// windows. No screen of the sample run reads them at start-up.

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/dds_writer.h"
#include "tests/support/menu_entry_layout_writer.h"
#include "tests/support/name_input_layout_writer.h"
#include "tests/support/sample_tree_parts.h"
#include "tests/support/stage_widget_layout_writer.h"
#include "tests/support/ui_picture_writer.h"

namespace ovn::test::detail {
namespace {

// A stage's thumbnail (64 x 36): a sky fading to a pale horizon over the
// stage's ground, its ground a meadow's green with a darker path (bg01)
// or a harbor's water with a grey quay and a mast (bg02), in a light
// frame, so that a stretched one reads as a view of a place.
std::vector<std::uint8_t> stageThumbnail(bool harbor) {
  constexpr std::uint32_t kWidth = 64;
  constexpr std::uint32_t kHeight = 36;
  constexpr std::uint32_t kHorizon = 16;
  DdsFile picture = makeDds2D(kWidth, kHeight, 1, 28);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      std::array<std::uint8_t, 4> texel = {0, 0, 0, 255};
      if (x == 0 || y == 0 || x + 1 == kWidth || y + 1 == kHeight) {
        texel = {200, 215, 240, 255};
      } else if (y < kHorizon) {
        const std::uint32_t t = 255 * y / kHorizon;
        texel = {static_cast<std::uint8_t>(70 + 120 * t / 255), static_cast<std::uint8_t>(110 + 100 * t / 255),
                 static_cast<std::uint8_t>(170 + 60 * t / 255), 255};
      } else if (!harbor) {
        const bool path = x + 2 >= 28 + (y - kHorizon) / 2 && x <= 30 + (y - kHorizon);
        texel = path ? std::array<std::uint8_t, 4>{150, 130, 90, 255}
                     : std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(70 + 2 * (y - kHorizon)),
                                                   static_cast<std::uint8_t>(130 + 3 * (y - kHorizon)), 70, 255};
      } else {
        const bool quay = y >= 26 && x < 40;
        const bool mast = x == 20 && y >= 6 && y < 26;
        texel = quay || mast ? std::array<std::uint8_t, 4>{140, 140, 150, 255}
                             : std::array<std::uint8_t, 4>{40, static_cast<std::uint8_t>(80 + 3 * (y - kHorizon)),
                                                           static_cast<std::uint8_t>(140 + 3 * (y - kHorizon)), 255};
      }
      std::copy(texel.begin(), texel.end(), picture.pixels.begin() + 4 * (y * kWidth + x));
    }
  }
  return picture.bytes();
}

}  // namespace

void addStageWidgetFiles(SampleFiles& files) {
  const std::string layouts = "resource/common/d2anime/";
  const std::string textures = "resource/target/win/texture/";
  for (StageWidgetLayoutFile& layout : textInputLayoutFiles()) {
    add(files, layouts + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  // The master's name entry board, its text boxes and caret (over the
  // text input box's cells above).
  for (TheaterLayoutFile& layout : nameInputLayoutFiles(false)) {
    add(files, layouts + layout.name, std::move(layout.bytes), SampleUse::kNamed,
        layout.parent.empty() ? std::string() : layouts + layout.parent);
  }
  for (TheaterLayoutFile& picture : nameInputPictureFiles()) {
    add(files, textures + picture.name, std::move(picture.bytes), SampleUse::kNamed);
  }
  StageWidgetLayoutFile locator = masterLocatorLayoutFile();
  add(files, layouts + locator.name, std::move(locator.bytes), SampleUse::kNamed);
  // The masters' pictures: a light frame around an orange (301) or a teal
  // (302) middle, legible over the stage map's dark tree.
  const std::pair<const char*, std::array<std::uint8_t, 4>> masters[] = {
      {"ui_ch301_m01_charaicon_00_10.dds", {240, 150, 50, 255}}, {"ui_ch302_m01_charaicon_00_10.dds", {60, 200, 190, 255}}};
  for (const auto& [master, colour] : masters) {
    DdsFile picture = makeDds2D(8, 8, 1, 28);
    for (std::uint32_t texel = 0; texel < 64; ++texel) {
      const std::uint32_t x = texel % 8;
      const std::uint32_t y = texel / 8;
      const bool frame = x == 0 || y == 0 || x == 7 || y == 7;
      for (int c = 0; c < 4; ++c) picture.pixels[texel * 4 + c] = frame ? 235 : colour[static_cast<std::size_t>(c)];
    }
    add(files, textures + master, picture.bytes(), SampleUse::kNamed);
  }
  // The stage-select table gives stage n the background "bg01" or "bg02"
  // (by parity) and thumbnail number n + 1.
  for (std::int32_t n = 0; n < sample::kStageCount; ++n) {
    char name[96];
    std::snprintf(name, sizeof(name), "ui_story_stage_icon_thumb_%s_%02d.dds", n % 2 ? "bg02" : "bg01", n + 1);
    add(files, textures + name, stageThumbnail(n % 2 != 0), SampleUse::kNamed);
  }
  // The pointer's pulse (expanding copies of it): a whole ring.
  add(files, textures + "ui_com_eff_pointer_00_00.dds", makeUiRingDds(64, {255, 255, 255, 255}, true).bytes(),
      SampleUse::kNamed);
  // The story stage select's small map and large view, and the tree's line
  // pictures.
  for (StageWidgetLayoutFile& layout : stageMapLayoutFiles()) {
    add(files, layouts + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  // The another-battle view and its map backgrounds.
  for (StageWidgetLayoutFile& layout : anotherBattleLayoutFiles()) {
    add(files, layouts + layout.name, std::move(layout.bytes), SampleUse::kNamed);
  }
  for (const char* texture : kAnotherBattleBackgrounds) {
    add(files, textures + texture, makeUiPanelDds(16, 8).bytes(), SampleUse::kNamed);
  }
  // The clear mark the list's "clear_icon" tag draws (its left half).
  add(files, textures + "ui_com_icon_complete_frame_00_00.dds",
      makeUiAtlasDds(64, 32, {{0, 0, makeUiCheckBadgeDds(32, {70, 170, 100, 255}, {255, 255, 255, 255})}}).bytes(),
      SampleUse::kNamed);
  add(files, textures + kStagePanelPicture, stagePanelPicture(), SampleUse::kNamed);
  for (const char* texture : kStageMapLineTextures) {
    add(files, textures + texture, makeUiPanelDds(16, 8).bytes(), SampleUse::kNamed);
  }
  for (MenuEntryLayouts written : {writeStageLocatorLayouts(), writeMainMenuEntryLayouts()}) {
    for (auto& [name, bytes] : written) add(files, layouts + name, std::move(bytes), SampleUse::kNamed);
  }
}

}  // namespace ovn::test::detail
