// The resource viewer's files: a configuration (".viewer") that opens a
// sample character and a layout of its own with the camera between them,
// and the character lights its light switcher lists.

#include <string>

#include "tests/support/d2b_writer.h"
#include "tests/support/sample_tree_parts.h"
#include "tests/support/sh_light_image_writer.h"

namespace ovn::test::detail {
namespace {

// One 2D probe grid over the volume, every probe one colour.
std::vector<std::uint8_t> viewerLight(float r, float g, float b) {
  SHProbeBlockSpec grid;
  grid.kind = 1;
  grid.extents[0] = grid.extents[2] = 6.0f;
  grid.extents[1] = 3.0f;
  grid.cells[0] = grid.cells[2] = 2;
  for (std::uint64_t k = 0; k < shProbeCount(grid); ++k) {
    const std::vector<float> probe = shConstantProbe(r, g, b);
    grid.probes.insert(grid.probes.end(), probe.begin(), probe.end());
  }
  SHVolumeSpec volume;
  volume.extents[0] = volume.extents[2] = 6.0f;
  volume.extents[1] = 3.0f;
  volume.blocks.push_back(grid);
  return writeSHLightImage({volume});
}

// As the engine's XML writer saves it: its declaration, tabs, CR LF.
std::string viewerConfiguration() {
  std::string text = "<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\r\n";
  text += "<Viewer>\r\n";
  text += "\t<Chara value=\"" + std::string(sample::kViewerCharacter) + "\">\r\n";
  text += "\t\t<position x=\"0\" y=\"0\" z=\"0\"/>\r\n";
  text += "\t\t<rotation x=\"0\" y=\"0\" z=\"0\"/>\r\n";
  text += "\t\t<scale x=\"1\" y=\"1\" z=\"1\"/>\r\n";
  text += "\t\t<pause value=\"false\"/>\r\n";
  text += "\t\t<motionId value=\"0\"/>\r\n";
  text += "\t</Chara>\r\n";
  text += "\t<ViewCamera value=\"camera\">\r\n";
  text += "\t\t<position x=\"0\" y=\"1.5\" z=\"-4\"/>\r\n";
  text += "\t\t<target x=\"0\" y=\"1\" z=\"0\"/>\r\n";
  text += "\t\t<upVector x=\"0\" y=\"1\" z=\"0\"/>\r\n";
  text += "\t\t<angleOfView value=\"40\"/>\r\n";
  text += "\t\t<nearClip value=\"0.1\"/>\r\n";
  text += "\t\t<farClip value=\"500\"/>\r\n";
  text += "\t</ViewCamera>\r\n";
  text += "\t<D2A value=\"" + std::string(sample::kViewerLayout) + "\">\r\n";
  text += "\t\t<sectionIndex value=\"2\"/>\r\n";
  text += "\t\t<position x=\"0\" y=\"0\" z=\"0\"/>\r\n";
  text += "\t</D2A>\r\n";
  text += "</Viewer>\r\n";
  return text;
}

}  // namespace

void addViewerFiles(SampleFiles& files) {
  add(files, sample::kViewerConfiguration, textBytes(viewerConfiguration()), SampleUse::kNamed);
  add(files, sample::kViewerLayout, writeD2bLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}}),
      SampleUse::kNamed, sample::kViewerConfiguration);
  add(files, std::string("resource/common/shdata/") + sample::kViewerLights[0], viewerLight(1.0f, 0.9f, 0.8f),
      SampleUse::kNamed);
  add(files, std::string("resource/common/shdata/") + sample::kViewerLights[1], viewerLight(0.4f, 0.5f, 0.9f),
      SampleUse::kNamed);
}

}  // namespace ovn::test::detail
