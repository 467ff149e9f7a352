/*
 * Assembles number layouts as binary D2b data: texture objects sharing one digit picture are put
 * under a list of named sections, and writeD2b turns the whole into bytes. The two eight-place
 * layouts go through one helper and differ only in their sections.
 */
#include "tests/support/d2a_counter_layout_writer.h"

#include <string>

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

// Every digit sits at 0, 0 with a 32 x 48 box; end is the frame up to which it is shown.
D2bObject digitTexture(std::uint16_t id, const std::string& name, float end) {
  D2bObject object = d2bKeyed(0, id, name, 0.0f, 0.0f, 32.0f, 48.0f, end);
  object.texName = "ui_digits";
  return object;
}

std::vector<std::uint8_t> d2aCounterLayoutWriterNumber(std::vector<D2bSection> sections) {
  D2bLayout layout;
  layout.sections = std::move(sections);
  for (std::uint16_t place = 1; place <= 8; ++place)
    layout.objects.push_back(digitTexture(place, "t_suji_" + std::to_string(place), 70.0f));
  return writeD2b(layout);
}

}  // namespace

std::vector<std::uint8_t> digitCounterLayout() {
  D2bLayout layout;
  layout.sections = {{"up", 0, 10}, {"down", 10, 20}, {"place_up", 20, 30}, {"place_down", 30, 40}};
  std::uint16_t id = 1;
  for (const char* name : {"t_01", "t_waku_01", "t_b_01", "t_waku_b_01"})
    layout.objects.push_back(digitTexture(id++, name, 35.0f));
  return writeD2b(layout);
}

std::vector<std::uint8_t> colourNumberLayout() {
  std::vector<D2bSection> sections;
  std::uint32_t start = 0;
  for (const char* label : {"murasaki", "grey", "white", "yellow", "black", "orange", "orange_flash"}) {
    // Seven labels of 10 frames run from 0-10 to 60-70, which matches the 70 frames the helper
    // gives each place.
    sections.push_back({label, start, start + 10});
    start += 10;
  }
  return d2aCounterLayoutWriterNumber(sections);
}

std::vector<std::uint8_t> flashNumberLayout() {
  return d2aCounterLayoutWriterNumber({{"loop", 0, 10}, {"flash_loop", 10, 20}});
}

}  // namespace ovn::test
