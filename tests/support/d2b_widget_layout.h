#pragma once
// A small layout in the binary form (.d2b) from a list of named objects, as
// the widget layout writers build them: an object is a reference when it
// names a file (named for it, no start section), else its kind comes from
// its name's prefix ("m_" a message with a 400 x 40 text window, "t_" a
// texture, anything else a frame, clear unless given a colour). Its box (x, y, w, h, depth; missing
// values 0, 0, 100, 20, 0, for a message's glyphs kD2bWidgetTextSize x
// kD2bWidgetTextSize, for a reference or a group 0, 0, 1, 1, 0) and colour
// (a, r, g, b) are keyed at frame 0, and every object shows until 10
// frames past the last section.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/d2b_writer.h"

namespace ovn::test {

inline constexpr float kD2bWidgetTextSize = 28.0f;

struct D2bWidgetObject {
  D2bWidgetObject(const char* n) : name(n) {}
  D2bWidgetObject(std::string n, std::vector<float> b) : name(std::move(n)), box(std::move(b)) {}
  std::string name;
  std::vector<float> box;
  std::vector<float> colour = {255.0f, 255.0f, 255.0f, 255.0f};
  std::string file;
  // A texture's picture of the tree (bare name; empty: none, drawn white)
  // and alpha keys (frame, value) in place of the colour's alpha.
  std::string texture;
  std::vector<std::pair<std::int32_t, float>> alphaKeys;
  // A texture that shows its colour alone (a panel): it asks for no picture.
  bool untextured = false;
  // The colour was given (d2bWidgetColoured): a frame without one is clear.
  bool coloured = false;
  // A group (a reference to no file): it draws nothing, its box places and
  // scales what hangs in it, and its colour (opaque white unless given) is
  // what code copies from it.
  bool group = false;
  // Hidden until code shows it.
  bool hidden = false;
  // A message's fixed text (empty: the text code gives it).
  std::u16string text;
  // A message's line width (longer text wraps there) and the space
  // between its lines.
  float lineWidth = 400.0f;
  float lineSpace = 0.0f;
  // The names of objects of the same list that hang under this one, which
  // makes it a group: its hiding hides them. "name#n" is the n-th (from 0)
  // object of that name, where the list holds several.
  std::vector<std::string> children;
};

D2bWidgetObject d2bWidgetColoured(std::string name, std::vector<float> box, std::vector<float> colour);
// A reference to file (its name, without extension).
D2bWidgetObject d2bWidgetRef(const std::string& file, std::vector<float> box = {});
std::vector<std::uint8_t> writeD2bWidgetLayout(const std::vector<D2bSection>& sections,
                                               const std::vector<D2bWidgetObject>& objects);

}  // namespace ovn::test
