#include "tests/support/contact_caption_layout_writer.h"

#include "tests/support/d2b_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeContactCaptionLayout() {
  D2bLayout layout;
  std::uint16_t id = 1;
  auto node = [&](const char* name) { return d2bKeyed(2, id++, name, 0.0f, 0.0f, 0.0f, 0.0f, kContactCaptionFrames); };
  layout.objects.push_back(node("_root_"));
  layout.objects.push_back(node("n_top_contact_caption"));
  for (const char* name : {"n_contact_caption_2line_jp", "n_contact_caption_3line_eu"}) {
    D2bObject language = node(name);
    language.color[0] = {};
    for (std::int32_t frame : kContactCaptionAlphaFrames) language.color[0].keys.push_back({frame, 0.0f, 0});
    layout.objects.push_back(language);
  }
  const struct {
    const char* name;
    float height;
  } texts[] = {{"m_contact_caption_2line_jp_00", 64.0f},
               {"m_contact_caption_3line_eu_00", 96.0f},
               {"m_contact_caption_1line_00", 32.0f},
               {"m_contact_caption_2line_00", 64.0f}};
  for (const auto& text : texts) {
    D2bObject message = d2bKeyed(1, id++, text.name, 0.0f, 0.0f, 640.0f, text.height, kContactCaptionFrames);
    message.window[0] = 640.0f;
    message.window[1] = text.height;
    layout.objects.push_back(message);
  }
  return writeD2b(layout);
}

}  // namespace ovn::test
