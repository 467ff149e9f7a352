// Any bytes as the viewer's settings file (ViewUI::readSettings): nothing
// is read outside the bytes, every setting stays in its range, the search
// text stays terminated within its 63 characters, and what the reader made
// is written and read back as itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "tools/debug/viewer/view_ui.h"

using ovn::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::ViewSettings settings;
  ovn::ViewUI::readSettings(data, size, settings);
  require(settings.viewerMode == 0 || settings.viewerMode == 1);
  require(std::memchr(settings.inputText, '\0', sizeof settings.inputText) != nullptr);
  require(settings.gridWidth >= 0.0f && settings.gridWidth <= 10.0f);
  require(settings.gridBoxNumber >= 0 && settings.gridBoxNumber <= 1000);
  require(settings.cameraSpeed >= 0.0f && settings.cameraSpeed <= 1000.0f);
  require(settings.charaCameraMode >= 0 && settings.charaCameraMode <= 2);
  for (int i = 0; i < 3; ++i) {
    require(std::fabs(settings.dstCameraPosition[i]) <= 1000.0f);
    require(std::fabs(settings.dstTargetPosition[i]) <= 1000.0f);
  }
  const std::string text = ovn::ViewUI::formatSettings(settings);
  ovn::ViewSettings back;
  ovn::ViewUI::readSettings(text.data(), text.size(), back);
  // The text holds 6 decimals: the floats come back as the text says, so a
  // second writing is the same text.
  require(ovn::ViewUI::formatSettings(back) == text);
  return 0;
}
