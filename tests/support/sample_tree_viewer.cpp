// The resource viewer's files: a configuration (".viewer") that opens a
// sample character and a layout of its own with the camera between them,
// the character lights its light switcher lists, and a second configuration
// with one view of each other kind and the files it opens.

#include <string>

#include "tests/support/camera_animation_writer.h"
#include "tests/support/chr_writer.h"
#include "tests/support/coloured_mesh_writer.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/pixel_font_writer.h"
#include "tests/support/sample_tree_parts.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/sh_light_image_writer.h"
#include "tests/support/skeleton_file_writer.h"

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

// The picture of the viewer's layout: a dark framed panel naming the view
// and its file, so that the layout the viewer opens is seen.
constexpr const char* kViewerLayoutPicture = "ui_viewer_sample_00_00";

std::vector<std::uint8_t> viewerLayout() {
  D2bLayout layout;
  layout.version = 1400;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
  // Authored for 960 x 544 (the viewer shows it twice the size): the panel
  // in the bottom-left corner, beside the character in the middle.
  D2bObject panel = d2bTexture(1, "viewer_sample_panel", kViewerLayoutPicture, 24.0f, 420.0f, 320.0f, 80.0f);
  panel.dispEnd = 50.0f;
  layout.objects = {panel};
  return writeD2b(layout);
}

DdsFile viewerLayoutPictureFile() {
  static constexpr std::uint8_t kFill[4] = {20, 28, 56, 220};
  static constexpr std::uint8_t kInk[4] = {235, 240, 255, 255};
  return makeCaptionDds(256, 64, {"Layout view", "viewer_sample_00.d2b"}, 2, kFill, kInk);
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

// The model of the other kinds' views as it draws: a dark plinth with a
// teal column and a white cap on it, about 1.3 units from its origin up, so
// that the model, utility model and map views show what they opened.
std::vector<std::uint8_t> viewerFigure() {
  const auto at = [](float x, float y, float z) { return math::Vector4{x, y, z, 0.0f}; };
  ColouredMesh mesh;
  mesh.addBox(at(0.0f, 0.1f, 0.0f), at(0.45f, 0.1f, 0.45f), rgba(60, 60, 70));
  mesh.addBox(at(0.0f, 0.65f, 0.0f), at(0.2f, 0.45f, 0.2f), rgba(40, 170, 160));
  mesh.addBox(at(0.0f, 1.2f, 0.0f), at(0.28f, 0.1f, 0.28f), rgba(235, 235, 235));
  return colouredMeshResources("tri", mesh);
}

// The texture view's picture, at the size its panel reports (256 x 128).
DdsFile viewerTexturePicture() {
  static constexpr std::uint8_t kFill[4] = {70, 40, 20, 230};
  static constexpr std::uint8_t kInk[4] = {255, 236, 200, 255};
  return makeCaptionDds(256, 128, {"Texture view", "viewer_sample.dds"}, 2, kFill, kInk);
}

// One entry of each other kind, as the viewer's own save writes them: the
// model with its skeleton and motions first, the package following it.
std::string viewerViewsConfiguration() {
  std::string text = "<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\r\n";
  text += "<Viewer>\r\n";
  text += "\t<Model value=\"" + std::string(sample::kViewerModel) + "\">\r\n";
  text += "\t\t<position x=\"-1.8\" y=\"0\" z=\"0\"/>\r\n";
  text += "\t\t<rotation x=\"0\" y=\"0\" z=\"0\"/>\r\n";
  text += "\t\t<skeleton value=\"" + std::string(sample::kViewerSkeleton) + "\"/>\r\n";
  text += "\t\t<motionList>\r\n";
  for (const char* motion : sample::kViewerMotions) text += "\t\t\t<motion value=\"" + std::string(motion) + "\"/>\r\n";
  text += "\t\t</motionList>\r\n";
  text += "\t\t<motionId value=\"0\"/>\r\n";
  text += "\t</Model>\r\n";
  text += "\t<EFF value=\"" + std::string(sample::kViewerEffect) + "\">\r\n";
  text += "\t\t<pause value=\"false\"/>\r\n";
  text += "\t\t<layerIndex value=\"0\"/>\r\n";
  text += "\t\t<position x=\"0\" y=\"1\" z=\"0\"/>\r\n";
  text += "\t\t<color r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>\r\n";
  text += "\t\t<scale value=\"1\"/>\r\n";
  text += "\t\t<speed value=\"1\"/>\r\n";
  text += "\t</EFF>\r\n";
  text += "\t<EFP value=\"" + std::string(sample::kViewerPackage) + "\">\r\n";
  text += "\t\t<parentIndex value=\"1\"/>\r\n";
  text += "\t\t<loop value=\"true\"/>\r\n";
  text += "\t</EFP>\r\n";
  text += "\t<UtilityModel value=\"" + std::string(sample::kViewerUtilityModel) + "\"/>\r\n";
  text += "\t<Map value=\"" + std::string(sample::kViewerMap) + "\"/>\r\n";
  text += "\t<Texture value=\"" + std::string(sample::kViewerTexture) + "\"/>\r\n";
  text += "\t<CameraAnimation value=\"" + std::string(sample::kViewerCameraAnimation) + "\"/>\r\n";
  text += "</Viewer>\r\n";
  return text;
}

void addViewerViewsFiles(SampleFiles& files) {
  const std::string config = sample::kViewerViewsConfiguration;
  add(files, config, textBytes(viewerViewsConfiguration()), SampleUse::kNamed);
  const std::vector<std::string> joints(std::begin(sample::kViewerModelJoints), std::end(sample::kViewerModelJoints));
  add(files, sample::kViewerModel,
      chainModelPack(onePrimitiveScene("viewer_sample_00"), joints, 0.6f, viewerFigure()), SampleUse::kNamed, config);
  add(files, std::string("resource/common/skeleton/") + sample::kViewerSkeleton, chainAnimationSkeleton(joints, 0.6f),
      SampleUse::kNamed, config);
  std::int32_t frames = 30;
  for (const char* motion : sample::kViewerMotions) {
    add(files, std::string("resource/target/win/motion/") + motion + ".mtb", standingMotion(frames), SampleUse::kNamed,
        config);
    frames += 15;
  }
  add(files, sample::kViewerEffect, playableEffect().bytes(), SampleUse::kNamed, config);
  add(files, sample::kViewerPackage, onePackage("viewer_sample"), SampleUse::kNamed, config);
  // The set names the model and its first motion under the motion list's
  // first name.
  const std::string set = writeTabLines({{"; the viewer's utility model"},
                                         {"MODEL", "viewer_sample_00.mdl"},
                                         {"MOTION", std::string(sample::kViewerMotions[0]) + ".mtb", sample::kMotions[0]},
                                         {"SCALE", "1.5", "1.5", "1.5"}});
  add(files, sample::kViewerUtilityModel, textBytes(set), SampleUse::kNamed, config);
  add(files, sample::kViewerMap,
      textBytes(writeTabLines({{"; the viewer's map"}, {"MODEL", "viewer_sample_00.mdl"}, {"POSITION", "3", "0", "0"}})),
      SampleUse::kNamed, config);
  add(files, sample::kViewerTexture, viewerTexturePicture().bytes(), SampleUse::kNamed, config);
  CameraAnimationSpec camera;
  camera.name = "viewer_sample";
  // Rising behind the figures and looking at their middle, so that all
  // three stand in the picture.
  camera.curves[0].keys = {{0.0f, 45.0f}};
  camera.curves[2].keys = {{0.0f, 1.5f}, {100.0f, 3.0f}};
  camera.curves[3].keys = {{0.0f, -9.0f}};
  camera.curves[7].keys = {{0.0f, 0.6f}};
  camera.curves[8].keys = {{0.0f, 1.0f}};
  add(files, sample::kViewerCameraAnimation, writeCameraAnimationFile({camera}, false), SampleUse::kNamed, config);
}

}  // namespace

void addViewerFiles(SampleFiles& files) {
  add(files, sample::kViewerConfiguration, textBytes(viewerConfiguration()), SampleUse::kNamed);
  add(files, sample::kViewerLayout, viewerLayout(), SampleUse::kNamed, sample::kViewerConfiguration);
  add(files, std::string("resource/target/win/texture/") + kViewerLayoutPicture + ".dds",
      viewerLayoutPictureFile().bytes(), SampleUse::kNamed, sample::kViewerLayout);
  add(files, std::string("resource/common/shdata/") + sample::kViewerLights[0], viewerLight(1.0f, 0.9f, 0.8f),
      SampleUse::kNamed);
  add(files, std::string("resource/common/shdata/") + sample::kViewerLights[1], viewerLight(0.4f, 0.5f, 0.9f),
      SampleUse::kNamed);
  addViewerViewsFiles(files);
}

}  // namespace ovn::test::detail
