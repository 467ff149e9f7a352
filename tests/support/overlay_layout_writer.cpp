#include "tests/support/overlay_layout_writer.h"

#include "tests/support/d2b_writer.h"
#include "tests/support/ui_picture_writer.h"

namespace ovn::test {
namespace {

// The timelines reach 10 frames past the last label, so that "out" plays
// to its end.
constexpr float kOverlayLayoutWriterLength = 40.0f;

D2bObject overlayLayoutWriterMessage(std::uint16_t id, const char* name, float x, float y, float size) {
  D2bObject o = d2bKeyed(1, id, name, x, y, size, size, kOverlayLayoutWriterLength);
  o.font = 1;
  return o;
}

D2bObject overlayLayoutWriterReference(std::uint16_t id, const char* name, float x, float y) {
  D2bObject o = d2bReference(id, name, name);
  D2bObject keyed = d2bKeyed(2, id, name, x, y, 1.0f, 1.0f, kOverlayLayoutWriterLength);
  for (int c = 0; c < 5; ++c) o.pos[c] = keyed.pos[c];
  for (int c = 0; c < 4; ++c) o.color[c] = keyed.color[c];
  o.dispEnd = kOverlayLayoutWriterLength;
  return o;
}

// The indicator's line: above the help bar's underbar at the screen's
// bottom, clear of its key help, and above the loading screen's "now
// loading" line: the ring, the word and its dots in a row.
constexpr float kSavingRingX = 1660.0f;
constexpr float kSavingWordX = 1700.0f;
constexpr float kSavingY = 950.0f;

// The group the dots hang in: it places them and draws nothing. The code
// moves it by the word's width, and the dots with it.
D2bObject savingDots() {
  D2bObject o = d2bKeyed(5, 3, "n_saving", kSavingDotsX, kSavingY, 1.0f, 1.0f, kOverlayLayoutWriterLength);
  o.refType = 0;
  o.children = {4, 5, 6};
  return o;
}

std::vector<std::uint8_t> savingLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}};
  layout.objects = {overlayLayoutWriterReference(1, "com_p_circle_cyber_00", kSavingRingX, kSavingY),
                    overlayLayoutWriterMessage(2, "m_saving_00", kSavingWordX, kSavingY, kSavingWordSize),
                    savingDots(),
                    overlayLayoutWriterMessage(4, "m_dot_saving_00", 0.0f, 0.0f, kSavingWordSize),
                    overlayLayoutWriterMessage(5, "m_dot_saving_01", 0.0f, 0.0f, kSavingWordSize),
                    overlayLayoutWriterMessage(6, "m_dot_saving_02", 0.0f, 0.0f, kSavingWordSize)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> circleLayout() {
  D2bLayout layout;
  layout.sections = {{"loop", 0, 20}};
  // The busy ring turns once over the loop about its centre: its position
  // names its middle (the flag 0x1), 16 units in from the reference's.
  D2bObject ring = d2bTexture(1, "t_circle_00", kSavingRingPicture, 16.0f, 16.0f, 32.0f, 32.0f);
  ring.dispEnd = 30.0f;
  ring.flags |= 0x10 | 0x1;
  ring.rotation.keys = {{0, 0.0f, 0}, {20, 360.0f, 0}};
  layout.objects = {ring};
  return writeD2b(layout);
}

std::vector<std::uint8_t> unlockLayout() {
  D2bLayout layout;
  layout.objects = {overlayLayoutWriterReference(1, "com_p_unlock_00", kUnlockNoticeX, 120.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> unlockPartLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}};
  // A dark band with a light rule along its top, the notice in white on it;
  // both fade in over "in" and out over "out".
  D2bObject back = d2bKeyed(2, 1, "n_unlock_back", 0.0f, 0.0f, kUnlockNoticeWidth, 56.0f, kOverlayLayoutWriterLength);
  const float backColour[4] = {225.0f, 18.0f, 28.0f, 56.0f};
  D2bObject rule = d2bKeyed(2, 3, "n_unlock_rule", 0.0f, 0.0f, kUnlockNoticeWidth, 3.0f, kOverlayLayoutWriterLength);
  const float ruleColour[4] = {255.0f, 150.0f, 185.0f, 240.0f};
  for (int c = 0; c < 4; ++c) {
    back.color[c] = d2bValue(backColour[c]);
    rule.color[c] = d2bValue(ruleColour[c]);
  }
  D2bObject text = overlayLayoutWriterMessage(2, "m_unlock_00", 24.0f, 11.0f, 34.0f);
  text.window[0] = kUnlockNoticeWidth - 48.0f;
  text.window[1] = 48.0f;
  for (D2bObject* o : {&back, &rule, &text}) o->color[0].keys = {{0, 0.0f, 0}, {10, o->color[0].keys[0].value, 0},
                                                                  {20, o->color[0].keys[0].value, 0}, {30, 0.0f, 0}};
  layout.objects = {back, text, rule};
  return writeD2b(layout);
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> savingLayoutFiles() {
  return {{"startup_g_msg_saving_00.d2b", savingLayout()}, {"com_p_circle_cyber_00.d2b", circleLayout()}};
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> savingPictureFiles() {
  return {{std::string(kSavingRingPicture) + ".dds", makeUiRingDds(32, {200, 220, 255, 255}).bytes()}};
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> unlockLayoutFiles() {
  return {{"com_l_unlock_00.d2b", unlockLayout()}, {"com_p_unlock_00.d2b", unlockPartLayout()}};
}

}  // namespace ovn::test
