/*
 * Describes one textured object under two back-to-back sections and has writeD2b serialise it.
 */
#include "tests/support/lockon_cursor_layout_writer.h"

#include "tests/support/d2b_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeLockonCursorLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}};
  D2bObject cursor = d2bTexture(1, "n_all", "sys_white", 0.0f, 0.0f, 48.0f, 48.0f);
  // Equal to the end of "loop", the last section.
  cursor.dispEnd = 40.0f;
  layout.objects.push_back(cursor);
  return writeD2b(layout);
}

}  // namespace ovn::test
