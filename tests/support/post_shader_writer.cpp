/*
 * Builds shader blobs from declarations alone: signatures, constant buffers and bindings, with a
 * kernel id for the code. The pixel and compute builders first run their constants through one
 * packing helper, which yields both the offsets and the buffer size; the vertex builder's layout
 * is fixed.
 */
#include "tests/support/post_shader_writer.h"

#include "platform/d3d11/shader_blob.h"

namespace ovn::test {

namespace d3d = platform::d3d11;

namespace {

// The pixel shader takes this id, the vertex shader the next and the compute shader the one after,
// so all three must stay unregistered.
constexpr std::uint32_t kNoKernel = 0x9E00;

// The variables packed as the shader compiler packs them; the names stay
// alive in constants.
std::vector<d3d::VariableDecl> pack(const std::vector<PostConstant>& constants, std::uint32_t* size) {
  std::vector<d3d::VariableDecl> out;
  std::uint32_t at = 0;
  for (const PostConstant& c : constants) {
    const std::uint32_t bytes = c.floats * 4;
    // A value may not straddle a 16-byte register, and one of 16 bytes or more starts on a
    // register boundary. Sizes of 3, 2 and 16 floats land at 0, 16 and 32, and the buffer size
    // comes to 96 bytes.
    if (bytes >= 16 || (at % 16) + bytes > 16) at = (at + 15) / 16 * 16;
    out.push_back(d3d::variable(c.name.c_str(), at, bytes, c.used ? d3d::kVariableUsed : 0));
    at += bytes;
  }
  *size = (at + 15) / 16 * 16;
  return out;
}

const char* const kTextureNames[8] = {"tex0", "tex1", "tex2", "tex3", "tex4", "tex5", "tex6", "tex7"};

}  // namespace

std::vector<std::uint8_t> postPixelShaderBlob(const std::vector<PostConstant>& constants, std::uint32_t textures) {
  const d3d::SignatureDecl inputs[] = {d3d::parameter("SV_POSITION", 0, 0, d3d::kSystemValuePosition),
                                       d3d::parameter("TEXCOORD", 0, 1)};
  const d3d::SignatureDecl outputs[] = {d3d::parameter("SV_TARGET", 0, 0, d3d::kSystemValueTarget)};
  std::uint32_t size = 0;
  const std::vector<d3d::VariableDecl> variables = pack(constants, &size);
  std::vector<d3d::ConstantBufferDecl> buffers;
  // Without constants the pixel blob declares no buffer at all, unlike the compute blob.
  if (!variables.empty()) buffers.push_back(d3d::constantBuffer("$Globals", size, 0, variables));
  std::vector<d3d::BindingDecl> bindings = {d3d::sampler("samp0", 0)};
  // Counts above 8 are cut to the names in the table.
  for (std::uint32_t i = 0; i < textures && i < 8; ++i) bindings.push_back(d3d::texture(kTextureNames[i], i));
  return d3d::writeShaderBlob(d3d::graphicsShader(d3d::kStagePixel, kNoKernel, inputs, outputs, buffers, bindings));
}

std::vector<std::uint8_t> postVertexShaderBlob() {
  const d3d::SignatureDecl inputs[] = {d3d::parameter("POSITION", 0, 0, d3d::kSystemValueUndefined, 0x3),
                                       d3d::parameter("TEXCOORD", 0, 1, d3d::kSystemValueUndefined, 0x3)};
  const d3d::SignatureDecl outputs[] = {d3d::parameter("SV_POSITION", 0, 0, d3d::kSystemValuePosition),
                                        d3d::parameter("TEXCOORD", 0, 1)};
  const d3d::VariableDecl variables[] = {d3d::variable("wvp", 0, 64)};
  const d3d::ConstantBufferDecl buffers[] = {d3d::constantBuffer("$Globals", 64, 0, variables)};
  return d3d::writeShaderBlob(d3d::graphicsShader(d3d::kStageVertex, kNoKernel + 1, inputs, outputs, buffers));
}

std::vector<std::uint8_t> postComputeShaderBlob(const std::vector<PostConstant>& constants) {
  std::uint32_t size = 0;
  const std::vector<d3d::VariableDecl> variables = pack(constants, &size);
  // An empty list packs to size 0, so the buffer then gets one 16-byte register.
  const d3d::ConstantBufferDecl buffers[] = {d3d::constantBuffer("$Globals", size ? size : 16, 0, variables)};
  return d3d::writeShaderBlob(d3d::computeShader(kNoKernel + 2, buffers, {}, 8, 8, 1));
}

}  // namespace ovn::test
