#include "tests/support/overlay_layout_writer.h"

#include "tests/support/d2b_writer.h"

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

std::vector<std::uint8_t> savingLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}};
  layout.objects = {overlayLayoutWriterReference(1, "com_p_circle_cyber_00", 1660.0f, 980.0f),
                    overlayLayoutWriterMessage(2, "m_saving_00", 1700.0f, 980.0f, kSavingWordSize),
                    d2bKeyed(2, 3, "n_saving", kSavingDotsX, 980.0f, 1.0f, 1.0f, kOverlayLayoutWriterLength),
                    overlayLayoutWriterMessage(4, "m_dot_saving_00", 1820.0f, 980.0f, kSavingWordSize),
                    overlayLayoutWriterMessage(5, "m_dot_saving_01", 1820.0f, 980.0f, kSavingWordSize),
                    overlayLayoutWriterMessage(6, "m_dot_saving_02", 1820.0f, 980.0f, kSavingWordSize)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> circleLayout() {
  D2bLayout layout;
  layout.sections = {{"loop", 0, 20}};
  layout.objects = {d2bKeyed(2, 1, "n_circle", 0.0f, 0.0f, 32.0f, 32.0f, 30.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> unlockLayout() {
  D2bLayout layout;
  layout.objects = {overlayLayoutWriterReference(1, "com_p_unlock_00", 760.0f, 120.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> unlockPartLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}};
  layout.objects = {d2bKeyed(2, 1, "n_unlock_back", 0.0f, 0.0f, 400.0f, 48.0f, kOverlayLayoutWriterLength),
                    overlayLayoutWriterMessage(2, "m_unlock_00", 16.0f, 8.0f, 32.0f)};
  return writeD2b(layout);
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> savingLayoutFiles() {
  return {{"startup_g_msg_saving_00.d2b", savingLayout()}, {"com_p_circle_cyber_00.d2b", circleLayout()}};
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> unlockLayoutFiles() {
  return {{"com_l_unlock_00.d2b", unlockLayout()}, {"com_p_unlock_00.d2b", unlockPartLayout()}};
}

}  // namespace ovn::test
