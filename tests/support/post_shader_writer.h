#pragma once
// Shader blobs of the shapes the post effects use, for tests and fuzz seeds:
// a full-screen pixel shader ("$Globals" of the given float variables at
// their packed offsets, used or not, and textures at t0 up), a quad vertex
// shader with "wvp" and a compute shader with one constant buffer. Each is
// the stand-in's blob (platform/d3d11/shader_blob.h); the kernel ids are
// ones no kernel is registered under.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct PostConstant {
  std::string name;
  std::uint32_t floats = 1;  // 1 to 4, or 16 for a matrix
  bool used = true;
};

std::vector<std::uint8_t> postPixelShaderBlob(const std::vector<PostConstant>& constants, std::uint32_t textures);
std::vector<std::uint8_t> postVertexShaderBlob();
std::vector<std::uint8_t> postComputeShaderBlob(const std::vector<PostConstant>& constants);

}  // namespace ovn::test
