// Seeds of the shader pack fuzz target: packs of one, two and three pairs of
// stand-in shader blobs, one with an absent program, one with an odd block
// count.
#include <vector>

#include "fuzz/seeds.h"
#include "platform/d3d11/shader_blob.h"
#include "tests/support/pack_block_writer.h"

OVN_FUZZ_SEEDS(shader_pack) {
  namespace d3d = platform::d3d11;
  using ovn::test::writePackBlocks;
  static constexpr d3d::SignatureDecl kInputs[] = {d3d::parameter("POSITION", 0, 0), d3d::parameter("NORMAL", 0, 1)};
  static constexpr d3d::SignatureDecl kPosition[] = {d3d::parameter("SV_Position", 0, 0, d3d::kSystemValuePosition)};
  static constexpr d3d::SignatureDecl kTarget[] = {d3d::parameter("SV_Target", 0, 0, d3d::kSystemValueTarget)};
  const d3d::VariableDecl world[] = {d3d::variable("world", 0, 64)};
  const std::vector<d3d::ConstantBufferDecl> buffers = {d3d::constantBuffer("$Globals", 64, 0, world)};
  // The header's writer (the seed program links no device library).
  const auto blobOf = [](const d3d::ShaderDecl& decl) {
    std::vector<std::uint8_t> blob(d3d::shaderBlobSize(decl));
    d3d::writeShaderBlob(decl, blob.data(), blob.size());
    return blob;
  };
  const std::vector<std::uint8_t> vs = blobOf(d3d::graphicsShader(d3d::kStageVertex, 1, kInputs, kPosition, buffers));
  const std::vector<std::uint8_t> ps = blobOf(d3d::graphicsShader(d3d::kStagePixel, 2, kPosition, kTarget));
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(writePackBlocks({vs, ps}));
  seeds.push_back(writePackBlocks({vs, ps, vs, ps}));
  seeds.push_back(writePackBlocks({vs, ps, vs, ps, vs, ps}));
  seeds.push_back(writePackBlocks({vs, std::nullopt}));
  seeds.push_back(writePackBlocks({vs, ps, vs}));
  return seeds;
}
