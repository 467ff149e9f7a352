#include "tests/support/contact_caption_layout_writer.h"

#include "tests/support/d2b_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeContactCaptionLayout() {
  D2bLayout layout;
  std::uint16_t id = 1;
  auto node = [&](const char* name) { return d2bKeyed(2, id++, name, 0.0f, 0.0f, 0.0f, 0.0f, kContactCaptionFrames); };
  // A group: a reference of no file whose w and h scale what hangs on it.
  auto group = [&](const char* name) {
    D2bObject object = d2bKeyed(5, id++, name, 0.0f, 0.0f, 1.0f, 1.0f, kContactCaptionFrames);
    object.refType = 0;
    return object;
  };
  layout.objects.push_back(node("_root_"));
  // The window places, scales and fades the caption node; each language
  // node hangs on it and holds its caption, so the caption stands where
  // the window puts it.
  D2bObject top = group("n_top_contact_caption");
  const struct {
    const char* node;
    const char* text;
    float lines;
  } languages[] = {{"n_contact_caption_2line_jp", "m_contact_caption_2line_jp_00", 2.0f},
                   {"n_contact_caption_3line_eu", "m_contact_caption_3line_eu_00", 3.0f}};
  std::vector<D2bObject> below;
  for (const auto& entry : languages) {
    D2bObject language = group(entry.node);
    language.color[0] = {};
    for (std::int32_t frame : kContactCaptionAlphaFrames) language.color[0].keys.push_back({frame, 0.0f, 0});
    D2bObject message =
        d2bKeyed(1, id++, entry.text, 0.0f, 0.0f, kContactCaptionTextSize, kContactCaptionTextSize, kContactCaptionFrames);
    message.window[0] = kContactCaptionWidth;
    message.window[1] = entry.lines * kContactCaptionLineHeight;
    language.children = {message.uniqueId};
    top.children.push_back(language.uniqueId);
    below.push_back(language);
    below.push_back(message);
  }
  layout.objects.push_back(top);
  for (const D2bObject& object : below) layout.objects.push_back(object);
  const struct {
    const char* name;
    float height;
  } timeline[] = {{"m_contact_caption_1line_00", 32.0f}, {"m_contact_caption_2line_00", 64.0f}};
  for (const auto& text : timeline) {
    D2bObject message = d2bKeyed(1, id++, text.name, 0.0f, 0.0f, kContactCaptionTextSize, kContactCaptionTextSize,
                                 kContactCaptionFrames);
    message.window[0] = kContactCaptionWidth;
    message.window[1] = text.height;
    layout.objects.push_back(message);
  }
  return writeD2b(layout);
}

}  // namespace ovn::test
