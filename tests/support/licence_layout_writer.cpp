#include "tests/support/licence_layout_writer.h"

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

constexpr float kLicenceLayoutWriterLength = 60.0f;

std::vector<std::uint8_t> textBox() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"out", 10, 20}};
  D2bObject contents = d2bKeyed(1, 0, "m_contents_00", 200.0f, kLicenceContentsTop, kLicenceTextSize,
                                kLicenceTextSize, kLicenceLayoutWriterLength);
  contents.flags = 0x20;  // shrinks into its window until the view lets it scroll
  contents.window[0] = kLicenceContentsWidth;
  contents.window[1] = kLicenceContentsHeight;
  layout.objects = {
      contents, d2bKeyed(2, 1, "n_pos_contents", 200.0f, kLicenceContentsTop, 1.0f, 1.0f, kLicenceLayoutWriterLength),
      d2bKeyed(2, 2, "n_attach_scrollbar", kLicenceScrollBarX, kLicenceScrollBarY, 1.0f, 1.0f,
               kLicenceLayoutWriterLength),
      d2bKeyed(2, 3, "t_bg_00", 160.0f, 140.0f, 1600.0f, 760.0f, kLicenceLayoutWriterLength),
      d2bKeyed(2, 4, "t_base_00", 180.0f, 160.0f, 1560.0f, 720.0f, kLicenceLayoutWriterLength)};
  // The box fades in over "in" and out over "out": stopped on its first
  // frame, as it waits before its page opens, it shows nothing. The
  // anchors draw nothing; the box is a light frame around a dark panel
  // behind the text.
  for (D2bObject& object : layout.objects) object.color[0].keys = {{0, 0.0f, 0}, {10, 255.0f, 0}, {20, 0.0f, 0}};
  for (int anchor : {1, 2}) layout.objects[static_cast<std::size_t>(anchor)].color[0] = d2bValue(0.0f);
  const float frame[3] = {150.0f, 175.0f, 220.0f};
  const float base[3] = {20.0f, 28.0f, 56.0f};
  for (int c = 0; c < 3; ++c) {
    layout.objects[3].color[c + 1] = d2bValue(frame[c]);
    layout.objects[4].color[c + 1] = d2bValue(base[c]);
  }
  layout.objects[3].pos[4] = d2bValue(20.0f);
  layout.objects[4].pos[4] = d2bValue(10.0f);
  return writeD2b(layout);
}

std::vector<std::uint8_t> licenceLayoutWriterWindow() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
  D2bObject box = d2bReference(0, "com_g_textbox_00", "com_g_textbox_00");
  const float place[5] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
  for (int c = 0; c < 5; ++c) box.pos[c] = d2bValue(place[c]);
  for (D2bChannel& channel : box.color) channel = d2bValue(255.0f);
  box.dispEnd = kLicenceLayoutWriterLength;
  layout.objects = {box};
  return writeD2b(layout);
}

}  // namespace

std::vector<MenuLayoutFile> licenceLayoutFiles() {
  return {{"gallery_l_copyright_00.d2b", licenceLayoutWriterWindow()}, {"com_g_textbox_00.d2b", textBox()}};
}

}  // namespace ovn::test
