// The sample tree's scene-look files: the special and base scene-effect
// sets the scene-effect task loads at start-up, the stages' and the
// background scenes' sets, the jamming fog texture, the blood model, and
// the 2D filters' vignette texture and layout.

#include <string>

#include "platform/d3d11/shader_blob.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/sample_tree_parts.h"
#include "tests/support/scene_effect_writer.h"
#include "tests/support/scene_stream_writer.h"

namespace ovn::test::detail {
namespace {

namespace d3d = platform::d3d11;

// The shader pack of the models' effect "lit": its three vertex and pixel
// shader pairs, each a position-only vertex shader and a plain pixel shader.
std::vector<std::uint8_t> litShaderPack() {
  static constexpr d3d::SignatureDecl kVertexIn[] = {d3d::parameter("POSITION", 0, 0), d3d::parameter("NORMAL", 0, 1)};
  static constexpr d3d::SignatureDecl kPosition[] = {d3d::parameter("SV_Position", 0, 0, d3d::kSystemValuePosition)};
  static constexpr d3d::SignatureDecl kTarget[] = {d3d::parameter("SV_Target", 0, 0, d3d::kSystemValueTarget)};
  const std::vector<std::uint8_t> vs = d3d::writeShaderBlob(d3d::graphicsShader(d3d::kStageVertex, 100, kVertexIn, kPosition));
  const std::vector<std::uint8_t> ps = d3d::writeShaderBlob(d3d::graphicsShader(d3d::kStagePixel, 200, kPosition, kTarget));
  return writePackBlocks({vs, ps, vs, ps, vs, ps});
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
  // The stages' looks, each with two areas (the second keeps the default).
  for (const sample::Stage& stage : sample::kStages) {
    add(files, sa + stage.setName + ".sa",
        textBytes(sceneEffectFile(sceneEffectRecord(seed), {sceneEffectRecord(seed + 1), ""})), SampleUse::kNamed,
        "resource/common/database/set/" + std::string(stage.setName) + ".bin");
    seed += 2;
  }
  add(files, "resource/target/win/mdltex/ibl_fog_jamming.mds", makeDds2D(8, 8, 1, 28).bytes());
  // The blood model loads once the boot's steps are done, and its effect's
  // shaders with it.
  add(files, "resource/target/win/model/gim_blood.mdl", writePackBlocks({onePrimitiveScene("gim_blood")}),
      SampleUse::kLate);
  add(files, "resource/target/win/shader/lit.csp", litShaderPack(), SampleUse::kLate);
  // The menus' 3D backgrounds and the main menu's effect, loaded when a
  // menu shows its background.
  for (const char* name : {"ui_3dbg_mainmenu_00_00", "ui_3dbg_costume_00_00", "ui_3dbg_viewer_00_01"}) {
    add(files, std::string("resource/target/win/model/") + name + ".mdl", writePackBlocks({onePrimitiveScene(name)}),
        SampleUse::kNamed);
  }
  // The level-up banner's texture, loaded by the battle's set-up.
  add(files, "resource/target/win/texture/ui_talk_select_eff_00_00.dds", makeDds2D(16, 16, 1, 28).bytes(),
      SampleUse::kNamed);
  // The models of dropped items, loaded when a battle drops one.
  for (int i = 1; i <= 17; ++i) {
    const std::string name = (i < 10 ? "gim_drop_0" : "gim_drop_") + std::to_string(i);
    add(files, "resource/target/win/model/" + name + ".mdl", writePackBlocks({onePrimitiveScene(name.c_str())}),
        SampleUse::kNamed);
  }
  // The lock-on arrow, loaded as a battle stage starts.
  add(files, "resource/target/win/model/UI10.mdl", writePackBlocks({onePrimitiveScene("UI10")}), SampleUse::kNamed);
  // The support barrage's tentacles, loaded as a battle stage sets up.
  add(files, "resource/target/win/model/ch028_w10_00.mdl", writePackBlocks({onePrimitiveScene("ch028_w10_00")}),
      SampleUse::kNamed);
  add(files, "resource/target/win/texture/ui_com_2dfilter_00_00.dds", makeDds2D(16, 16, 1, 28).bytes());
  // The layout reader comes with the D2a runtime: until then the layout's
  // bytes are taken as they are.
  add(files, "resource/common/d2anime/com_p_filter_00.d2b",
      writeD2bLayout({{"in", 0, 10}, {"loop", 10, 70}, {"out", 70, 80}}), SampleUse::kLenient);
}

}  // namespace ovn::test::detail
