#pragma once
// The support hero panel's layout in the binary D2a form: "loop" 0-30, a
// reference to the caption bar "com_p_detail_header_00" (its message
// "m_header_00"; left out when withHeader is false) and two references to
// the hero icon frame "com_g_icon_chara_00" (heroIconFrameLayout). The
// panel's file first, then its child layouts.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct SupportHeroLayoutFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<SupportHeroLayoutFile> supportHeroLayoutFiles(const std::string& name, bool withHeader);

}  // namespace ovn::test
