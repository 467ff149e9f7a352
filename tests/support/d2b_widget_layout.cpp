/*
 * Turns a short list of named objects into a D2bLayout and writes it with writeD2b. Each entry is
 * classed as reference, group or plain object, its missing box values are filled in, and then
 * position, colour, alpha keys and flags are laid over the object that the D2b helpers made. Ids
 * are list positions counted from 1, which lets a child be named before or after its parent.
 */
#include "tests/support/d2b_widget_layout.h"

#include <algorithm>

namespace ovn::test {

D2bWidgetObject d2bWidgetColoured(std::string name, std::vector<float> box, std::vector<float> colour) {
  D2bWidgetObject o(std::move(name), std::move(box));
  o.colour = std::move(colour);
  o.coloured = true;
  return o;
}

D2bWidgetObject d2bWidgetRef(const std::string& file, std::vector<float> box) {
  D2bWidgetObject o(file, std::move(box));
  o.file = file;
  return o;
}

std::vector<std::uint8_t> writeD2bWidgetLayout(const std::vector<D2bSection>& sections,
                                               const std::vector<D2bWidgetObject>& objects) {
  D2bLayout l;
  l.sections = sections;
  std::uint32_t end = 0;
  for (const D2bSection& s : sections) end = std::max(end, s.end);
  const float length = static_cast<float>(end + 10);
  // Finds a child's id from its name: "a#1" skips the first "a" and returns the second one's
  // position plus 1. A name that isn't found gives 0, which no object here has.
  const auto idOf = [&objects](const std::string& child) {
    const std::size_t mark = child.rfind('#');
    const std::string name = mark == std::string::npos ? child : child.substr(0, mark);
    // std::stoul throws when no number follows the mark.
    std::size_t nth = mark == std::string::npos ? 0 : std::stoul(child.substr(mark + 1));
    for (std::size_t n = 0; n < objects.size(); ++n) {
      // nth goes down only on a name match, because && skips its right side otherwise.
      if (objects[n].name == name && nth-- == 0) return static_cast<std::uint16_t>(n + 1);
    }
    return std::uint16_t{0};
  };
  std::uint16_t id = 1;
  for (const D2bWidgetObject& o : objects) {
    const bool group = o.group || !o.children.empty();
    const bool reference = !o.file.empty();
    const bool message = !reference && o.name.rfind("m_", 0) == 0;
    std::vector<float> box = o.box;
    // A message's w and h are its glyphs' size.
    const float width = reference || group ? 1.0f : message ? kD2bWidgetTextSize : 100.0f;
    const float height = reference || group ? 1.0f : message ? kD2bWidgetTextSize : 20.0f;
    const float defaults[5] = {0.0f, 0.0f, width, height, 0.0f};
    // Only the missing tail is filled: a texture's box {10, 20} becomes 10, 20, 100, 20, 0.
    for (std::size_t c = box.size(); c < 5; ++c) box.push_back(defaults[c]);
    D2bObject k;
    if (reference) {
      k = d2bReference(id++, o.name, o.file);
      k.dispEnd = length;
    } else if (group) {
      k = d2bKeyed(5, id++, o.name, box[0], box[1], box[2], box[3], length);
      // With refType 0 the record carries neither a file nor a command.
      k.refType = 0;
      for (const std::string& child : o.children) k.children.push_back(idOf(child));
    } else {
      const std::uint16_t type = o.name.rfind("m_", 0) == 0 ? 1 : o.name.rfind("t_", 0) == 0 ? 0 : 2;
      k = d2bKeyed(type, id++, o.name, box[0], box[1], box[2], box[3], length);
      if (type == 1) {
        k.window[0] = o.lineWidth;
        k.window[1] = 40.0f;
        k.lineSpace = o.lineSpace;
        if (!o.text.empty()) k.text = {{0, o.text, 0}};
      }
    }
    // Set for every kind: d2bReference gives no position, and d2bKeyed leaves the depth at 0.
    for (int c = 0; c < 5; ++c) k.pos[c] = d2bValue(box[static_cast<std::size_t>(c)]);
    for (int c = 0; c < 4; ++c) k.color[c] = d2bValue(o.colour[static_cast<std::size_t>(c)]);
    // A frame draws its box in its colour: one given no colour only places
    // or groups, clear.
    if (k.type == 2 && !o.coloured && o.name != "_root_") k.color[0] = d2bValue(0.0f);
    // Comes after the clearing of uncoloured frames, so given alpha keys replace that 0 as well.
    if (!o.alphaKeys.empty()) {
      k.color[0].keys.clear();
      for (const auto& [frame, value] : o.alphaKeys) k.color[0].keys.push_back({frame, value, 0});
    }
    if (k.type == 0 && !o.texture.empty()) {
      k.texName = o.texture;
      k.flags |= 0x10;  // clamped at its edges
    }
    if (k.type == 0 && o.texture.empty() && o.untextured) k.flags |= 0x400;
    if (o.hidden) k.flags |= 0x40000000;
    l.objects.push_back(k);
  }
  return writeD2b(l);
}

}  // namespace ovn::test
