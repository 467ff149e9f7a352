#include "tests/support/flash_back_writer.h"

#include "tests/support/d2b_writer.h"

namespace ovn::test {

FlashBackFiles writeFlashBackFiles(std::int32_t flsLabels) {
  if (flsLabels < 0) flsLabels = 0;
  if (flsLabels > 10) flsLabels = 10;
  D2bLayout sub;
  sub.sections.push_back({"in", 0, 10});
  for (std::int32_t n = 1; n <= flsLabels; ++n) {
    sub.sections.push_back({"fls" + std::to_string(n), static_cast<std::uint32_t>(10 * n),
                            static_cast<std::uint32_t>(10 * n + 10)});
  }
  const auto outStart = static_cast<std::uint32_t>(10 * flsLabels + 10);
  sub.sections.push_back({"out", outStart, outStart + 10});
  std::uint16_t id = 1;
  for (std::int32_t n = 1; n <= 10; ++n) {
    for (const char* suffix : {"", "_eff"}) {
      D2bObject slot = d2bTexture(id++, "t_pic_" + std::to_string(n) + suffix, "", 0.0f, 0.0f, 64.0f, 64.0f);
      // Shown past the end of "out", so that the timeline holds every label.
      slot.dispEnd = static_cast<float>(outStart + 20);
      sub.objects.push_back(slot);
    }
  }
  return FlashBackFiles{writeD2bLayoutReferring({"he_flashback_10"}), writeD2b(sub)};
}

std::string flashBackList(const std::vector<std::string>& names, char separator) {
  std::string list;
  for (const std::string& name : names) {
    if (!list.empty()) list += separator;
    list += name;
  }
  return list;
}

}  // namespace ovn::test
