// The sample tree's scene-look files: the special and base scene-effect
// sets the scene-effect task loads at start-up, the menus' common look, the
// stages' and the background scenes' sets, the jamming fog texture, the blood model, the
// models' shader pack, the menus' 3D backgrounds, and the 2D filters'
// vignette texture and layout.

#include <string>
#include <utility>

#include "tests/support/chr_writer.h"
#include "tests/support/coloured_mesh_writer.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/ui_picture_writer.h"
#include "tests/support/event3d_document_writer.h"
#include "tests/support/event_config_writer.h"
#include "tests/support/event_view_layout_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/sample_tree_parts.h"
#include "tests/support/scene_effect_writer.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/sh_light_image_writer.h"
#include "tests/support/skeleton_file_writer.h"

namespace ovn::test::detail {
namespace {

// The menus' 3D backgrounds: a backdrop behind a stage of boxes, in view of
// the menu camera (19.3 units in front of the origin).
std::vector<std::uint8_t> menuBackgroundModel(const char* name, std::uint32_t accent) {
  ColouredMesh mesh;
  const auto at = [](float x, float y, float z) { return math::Vector4{x, y, z, 0.0f}; };
  const std::uint32_t top = rgba(24, 32, 86), bottom = rgba(76, 34, 96);
  mesh.addQuad(at(-24.0f, -14.0f, -6.0f), at(24.0f, -14.0f, -6.0f), at(24.0f, 14.0f, -6.0f), at(-24.0f, 14.0f, -6.0f),
               bottom, bottom, top, top);
  mesh.addBox(at(0.0f, -4.0f, 0.0f), at(6.0f, 0.6f, 3.0f), rgba(120, 128, 150));
  mesh.addBox(at(-5.0f, 1.5f, -1.0f), at(1.0f, 1.0f, 1.0f), accent);
  mesh.addBox(at(4.5f, -1.5f, 1.0f), at(0.8f, 1.8f, 0.8f), rgba(60, 190, 170));
  return writePackBlocks({onePrimitiveScene(name), colouredMeshResources("tri", mesh)});
}

// A hero's special-attack scene: one cut of 30 frames for the event camera.
std::string specialAttackScene() {
  Event3dXmlDocument document;
  Event3dXmlCut cut = event3dCut("sp", 0.0f, 30.0f);
  Event3dXmlSequence camera;
  camera.attributes = {{"name", "Camera"}};
  cut.sequences.push_back(camera);
  document.cuts.push_back(cut);
  return event3dDocument(document);
}

// A light set of one block: a 3D grid of 2 x 1 x 2 cells of warm probes
// around its placement.
std::vector<std::uint8_t> sceneLightSet() {
  SHProbeBlockSpec grid;
  grid.kind = 2;
  grid.extents[0] = grid.extents[2] = 8.0f;
  grid.extents[1] = 4.0f;
  grid.cells[0] = grid.cells[2] = 2;
  grid.cells[1] = 1;
  for (std::uint64_t k = 0; k < shProbeCount(grid); ++k) {
    const std::vector<float> probe = shConstantProbe(0.9f, 0.7f, 0.5f);
    grid.probes.insert(grid.probes.end(), probe.begin(), probe.end());
  }
  SHVolumeSpec volume;
  volume.extents[0] = volume.extents[2] = 8.0f;
  volume.extents[1] = 4.0f;
  volume.blocks.push_back(grid);
  return writeSHLightImage({volume});
}

// The harbor's second area's look (sample::kPostLookArea): over the
// stage's own look, a Gaussian bloom of the brighter parts, the exposure
// following the scene's luminance, the full depth of field drawn over the
// effects (sharp from 6 to 26 units, the far field soft) and the dusk
// grading table.
std::string postLookRecord() {
  return std::string("{\"bloom\": {\"enable\": true, \"weight\": 1.6, \"thershold\": 0.45, \"gauss_enable\": true, "
                     "\"gauss_variance\": 3.0},\n"
                     "\"exposure\": {\"auto\": true, \"speed\": 2.0, \"limit\": {\"x\": 0.6, \"y\": 1.8}},\n"
                     "\"ezdof\": {\"enable\": true, \"with_effect\": true, \"lite_mode\": false, \"near_tex_lv\": 1, "
                     "\"far_tex_lv\": 2, \"blur_power\": 2.0, \"near\": 1.0, \"focal\": 16.0, \"focal_range\": 10.0, "
                     "\"far\": 70.0},\n"
                     "\"color_setting\": {\"lut_name\": \"") +
         sample::kPostLookLut + "\", \"lut_weight\": 0.85}}";
}

// A colour-grading volume of 16 x 16 x 16 RGBA8 texels (red along x, green
// along y, blue along z): a dusk grade that warms the highlights, cools the
// shadows towards teal and lifts the blacks a little.
std::vector<std::uint8_t> duskGradingTable() {
  constexpr std::uint32_t kSize = 16;
  DdsFile file = makeDdsVolume(kSize, kSize, kSize, 1, 28);
  std::size_t at = 0;
  for (std::uint32_t b = 0; b < kSize; ++b) {
    for (std::uint32_t g = 0; g < kSize; ++g) {
      for (std::uint32_t r = 0; r < kSize; ++r) {
        const float in[3] = {r / 15.0f, g / 15.0f, b / 15.0f};
        const float luma = 0.3f * in[0] + 0.59f * in[1] + 0.11f * in[2];
        const float warm = luma, cool = 1.0f - luma;
        const float out[3] = {0.04f + 0.96f * in[0] + 0.10f * warm - 0.06f * cool,
                              0.05f + 0.92f * in[1] + 0.03f * warm + 0.02f * cool,
                              0.07f + 0.88f * in[2] - 0.08f * warm + 0.08f * cool};
        for (float c : out) {
          const float clamped = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
          file.pixels[at++] = static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
        }
        file.pixels[at++] = 255;
      }
    }
  }
  return file.bytes();
}

}  // namespace

void addSceneFiles(SampleFiles& files) {
  const std::string sa = "resource/common/sa/";
  std::uint32_t seed = 1;
  for (const char* name : {"SP_SV99_COM", "SP_SV06_COM", "SP_SV05_COM", "SP_SV14_COM", "SP_SV08_COM", "ui_2dscene",
                           "ui_loading", "ui_stageselect01", "ui_stageselect02", "viewer_01"}) {
    add(files, sa + name + ".sa", textBytes(sceneEffectFile(sceneEffectRecord(seed++))));
  }
  // The background scenes that message 20024 loads.
  for (const char* name : {"bg07_b", "bg07_c", "bg01", "bg02", "bg04"}) {
    add(files, sa + name + ".sa", textBytes(sceneEffectFile(sceneEffectRecord(seed++))), SampleUse::kNamed);
  }
  add(files, sa + "COMMON.sa",
      textBytes(sceneEffectFile("{\"bloom\": {\"weight\": " + std::to_string(sample::kCommonLookBloomWeight) + "}}")),
      SampleUse::kNamed);
  // The stages' looks, each with two areas (the second keeps the default
  // but for the harbor's, sample::kPostLookArea). A stage's own record is
  // the 2D scene's (seed 6): the records of larger seeds raise the
  // whiteness, exposure and bloom so far that the field washes out.
  constexpr std::uint32_t kStageLookSeed = 6;
  for (const sample::Stage& stage : sample::kStages) {
    static_assert(sample::kPostLookArea == 2, "the post look is the second of the two areas");
    const bool postLook = &stage == &sample::kStages[1];
    add(files, sa + stage.setName + ".sa",
        textBytes(sceneEffectFile(sceneEffectRecord(kStageLookSeed),
                                  {sceneEffectRecord(seed + 1), postLook ? postLookRecord() : ""})),
        SampleUse::kNamed, "resource/common/database/set/" + std::string(stage.setName) + ".bin");
    seed += 2;
  }
  add(files, std::string("resource/target/win/texture/") + sample::kPostLookLut + ".dds", duskGradingTable(),
      SampleUse::kNamed, sa + sample::kStages[1].setName + ".sa");
  add(files, "resource/target/win/mdltex/ibl_fog_jamming.mds", makeDds2D(8, 8, 1, 28).bytes());
  // The blood model loads once the boot's steps are done, and its effect's
  // shaders with it.
  add(files, "resource/target/win/model/gim_blood.mdl", writePackBlocks({onePrimitiveScene("gim_blood")}),
      SampleUse::kLate);
  add(files, "resource/target/win/shader/lit.csp", litShaderPack(), SampleUse::kLate);
  // The characters' figures' effect, loaded with the first figure.
  add(files, "resource/target/win/shader/skin.csp", skinShaderPack(), SampleUse::kNamed);
  // The menus' 3D backgrounds and the main menu's effect, loaded when a
  // menu shows its background.
  const std::pair<const char*, std::uint32_t> backgrounds[] = {{"ui_3dbg_mainmenu_00_00", rgba(230, 160, 40)},
                                                               {"ui_3dbg_costume_00_00", rgba(200, 70, 90)},
                                                               {"ui_3dbg_viewer_00_01", rgba(90, 200, 90)}};
  for (const auto& [name, accent] : backgrounds) {
    add(files, std::string("resource/target/win/model/") + name + ".mdl", menuBackgroundModel(name, accent),
        SampleUse::kNamed);
  }
  // The level-up banner's texture, loaded by the battle's set-up: the left
  // half of its glow (450 x 48 drawn, the right half the picture turned).
  add(files, "resource/target/win/texture/ui_talk_select_eff_00_00.dds",
      makeUiStreakDds(256, 32, {255, 220, 120, 230}).bytes(), SampleUse::kNamed);
  // The models of dropped items, loaded when a battle drops one.
  for (int i = 1; i <= 17; ++i) {
    const std::string name = (i < 10 ? "gim_drop_0" : "gim_drop_") + std::to_string(i);
    add(files, "resource/target/win/model/" + name + ".mdl", writePackBlocks({onePrimitiveScene(name.c_str())}),
        SampleUse::kNamed);
  }
  // The debug task's test model, loaded when the debug option makes the
  // task; the task waits for it.
  add(files, "resource/target/win/model/test_shball.mdl", writePackBlocks({onePrimitiveScene("test_shball")}),
      SampleUse::kNamed);
  // The lock-on arrow, loaded as a battle stage starts.
  add(files, "resource/target/win/model/UI10.mdl", writePackBlocks({onePrimitiveScene("UI10")}), SampleUse::kNamed);
  // The support barrage's tentacles, loaded as a battle stage sets up.
  add(files, "resource/target/win/model/ch028_w10_00.mdl", writePackBlocks({onePrimitiveScene("ch028_w10_00")}),
      SampleUse::kNamed);
  // The vignette filters' corner shade.
  add(files, "resource/target/win/texture/ui_com_2dfilter_00_00.dds", makeCornerShadeDds(64).bytes());
  // The layout reader comes with the D2a runtime: until then the layout's
  // bytes are taken as they are.
  add(files, "resource/common/d2anime/com_p_filter_00.d2b",
      writeD2bLayout({{"in", 0, 10}, {"loop", 10, 70}, {"out", 70, 80}}), SampleUse::kLenient);
  // A 3D cut scene of the story (two cuts, a wait marker in the first),
  // loaded by name when an event plays it.
  add(files, "resource/common/event/en_ch004_01.event", textBytes(event3dSampleDocument()), SampleUse::kNamed);
  // The scene's own model (a chain of three joints), made while the scene
  // prepares, with the motion and the effect package its actions name.
  add(files, "resource/target/win/model/chr_004.mdl",
      chainModelPack(onePrimitiveScene("chr_004"), {"Reference", "Hips", "Head"}, 0.5f), SampleUse::kNamed);
  add(files, "resource/target/win/motion/chr_004_walk.mtb", standingMotion(90), SampleUse::kNamed);
  // The additive stride its second cut lays over the walk (a motion of the
  // same form under the additive motions' extension).
  add(files, "resource/target/win/motion/chr_004_stride.amtb", standingMotion(40), SampleUse::kNamed);
  add(files, "resource/common/efp/ef_ev_ch004_aura.efp", onePackage("ef_sys_flash"), SampleUse::kNamed);
  // The scene's light set, its IBL pair (named as textures of another
  // extension) and the map it shows, a dropped item's model.
  add(files, "resource/common/shdata/ev_ch004.shlt", sceneLightSet(), SampleUse::kNamed);
  for (const char* ibl : {"ibl_ev_ch004_spe", "ibl_ev_ch004_irr"}) {
    add(files, std::string("resource/target/win/mdltex/") + ibl + ".mds", makeDds2D(8, 8, 1, 28).bytes(),
        SampleUse::kNamed);
  }
  add(files, "resource/common/map/ev_ch004_bridge.map",
      textBytes(writeTabLines({{"; the scene's bridge"}, {"MODEL", "gim_drop_01.mdl"}, {"POSITION", "0", "0", "2"}})),
      SampleUse::kNamed);
  // The scene's own look and the caption layout of its character, loaded
  // as it prepares.
  add(files, sa + "ev_ch004_01_look.sa", textBytes(sceneEffectFile(sceneEffectRecord(seed++))), SampleUse::kNamed,
      "resource/common/event/en_ch004_01.event");
  add(files, "resource/common/d2anime/hud_btl_chara_appear_00.d2b",
      writeEncounterCaptionLayout(), SampleUse::kNamed,
      "resource/common/event/en_ch004_01.event");
  // The masters' 3D events, which a stage with a master loads ahead.
  for (const char* master : {"de_ch301.event", "de_ch302.event"}) {
    add(files, std::string("resource/common/event/") + master, textBytes(event3dSampleDocument()), SampleUse::kNamed);
  }
  // The heroes' special-attack scenes, named by their hero entries.
  for (const sample::Hero& hero : sample::kHeroes) {
    add(files, std::string("resource/common/event/sp_") + hero.code + ".event", textBytes(specialAttackScene()),
        SampleUse::kNamed);
  }
  for (const sample::Hero& hero : sample::kEquippedHeroes) {
    add(files, std::string("resource/common/event/sp_") + hero.code + ".event", textBytes(specialAttackScene()),
        SampleUse::kNamed);
  }
  // The 3D event manager's two files, read at start-up: the scenes' model
  // configuration (no rows) and the events whose voices show no subtitles
  // (flag 0: a master's scene) or do (the sample scene).
  add(files, "resource/common/database/event/config_event_3d.bin", event3dConfigFile());
  add(files, "resource/common/database/event/event_ex.bin",
      eventExConfigFile({{"de_ch301.event", 0}, {"en_ch004_01.event", 1}}));
}

}  // namespace ovn::test::detail
