// The HUD helpers: strict segment crossings (touching is none), the ".dds"
// file names, and the skill icon cells of the atlas through the installed
// services, with the default cell without them.
#include "game/ui/hud_utility.h"

#include <gtest/gtest.h>

#include "engine/core/simple_string.h"
#include "game/ui/dialog_services.h"

namespace vask {
namespace {

TEST(HudUtility, SegmentsCrossOnlyStrictly) {
  struct Case {
    float a1[2], a2[2], b1[2], b2[2];
    bool crossing;
    const char* what;
  };
  const Case cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, "an X"},
      {{0, 0}, {2, 0}, {1, 0}, {1, 2}, false, "an end on the other segment"},
      {{0, 0}, {2, 0}, {2, 0}, {3, 1}, false, "shared end point"},
      {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, "parallel"},
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, "overlapping on one line"},
      {{0, 0}, {1, 1}, {2, 0}, {3, -1}, false, "apart"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hudUtility::segmentsIntersect(c.a1, c.a2, c.b1, c.b2), c.crossing) << c.what;
    EXPECT_EQ(hudUtility::segmentsIntersect(c.b1, c.b2, c.a1, c.a2), c.crossing) << c.what;
  }
}

TEST(HudUtility, DdsFileNamesReplaceOrAddTheExtension) {
  struct Case {
    const char* name;
    const char* dds;
  };
  const Case cases[] = {{"icon.png", "icon.dds"}, {"icon", "icon.dds"}, {"a.b/icon", "a.b/icon.dds"},
                        {"dir/icon.tga", "dir/icon.dds"}, {"icon.", "icon.dds"}, {"", ""}};
  for (const Case& c : cases) {
    ovn::SimpleString out;
    hudUtility::makeDdsFileName(out, c.name);
    EXPECT_STREQ(out.c_str(), c.dds) << c.name;
  }
}

TEST(HudUtility, SkillIconCellsComeFromTheIconNumber) {
  float uv[4];
  const DialogServices* saved = getDialogServices();
  setDialogServices(nullptr);
  const float fallback[4] = {0.0f, 0.0f, 0.25f, 0.5f};
  hudUtility::setIconAtlasRect(uv, 107);  // no services: the first cell
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(uv[i], fallback[i]);
  DialogServices services;
  services.skillIconNumber = [](std::int32_t skillId) { return skillId - 100; };
  setDialogServices(&services);
  struct Case {
    std::int32_t number;
    float u, v;
  };
  const Case cases[] = {{1, 0.0f, 0.0f}, {4, 0.75f, 0.0f}, {5, 0.0f, 0.5f}, {8, 0.75f, 0.5f}};
  for (const Case& c : cases) {
    hudUtility::setIconAtlasRect(uv, 100 + c.number);
    EXPECT_FLOAT_EQ(uv[0], c.u) << c.number;
    EXPECT_FLOAT_EQ(uv[1], c.v) << c.number;
    EXPECT_FLOAT_EQ(uv[2], c.u + 0.25f) << c.number;
    EXPECT_FLOAT_EQ(uv[3], c.v + 0.5f) << c.number;
  }
  for (std::int32_t number : {0, 9, -1}) {
    hudUtility::setIconAtlasRect(uv, 100 + number);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(uv[i], fallback[i]) << number;
  }
  setDialogServices(saved);
}

}  // namespace
}  // namespace vask
