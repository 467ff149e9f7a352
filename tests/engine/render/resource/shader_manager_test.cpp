/*
 * Runs ShaderManager against the fixture's device and checks three things: the table of programs,
 * the constants those programs upload, and the registry of entries keyed by address. Each test
 * starts with a manager that is created and set up, and a test that destroys it creates another
 * for the tear-down. The constant tests follow one path: fetch a program, begin it on the context,
 * set values, draw once, then read the bytes the draw recorded. The registry tests add entries,
 * move them between copies with publish, and release them, from one thread or from several at
 * once.
 */
#include "engine/render/resource/shader_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/matrix.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/resource/shader_kernels.h"
#include "engine/render/resource/shader_object.h"
#include "engine/render/resource/shader_program.h"
#include "engine/render/resource/shader_registry_entry.h"
#include "platform/d3d11/d3d11.h"
#include "tests/engine/render/resource/shader_test_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

class ShaderManagerTest : public ShaderTest {
protected:
  void SetUp() override {
    ShaderTest::SetUp();
    // The base fixture goes first because setup makes objects on its device. A failed assertion
    // here skips the test body, so tests use manager_ without checking it.
    manager_ = ShaderManager::create();
    ASSERT_NE(manager_, nullptr);
    manager_->setup("");
  }
  void TearDown() override {
    // The manager goes before the base fixture, since it still holds device objects that have to
    // be released while the device exists.
    ShaderManager::destroy();
    ShaderTest::TearDown();
  }

  // The names of a shader's input signature, space separated.
  static std::string inputNames(const ShaderObject& shader) {
    std::string names;
    for (std::int32_t i = 0; i < shader.getInputCount(); ++i) {
      // Receives the semantic index, which is appended only when it is not zero. Two inputs COLOR
      // with indices 0 and 1 therefore come out as "COLOR COLOR1", in signature order.
      std::uint32_t index = 0;
      if (!names.empty()) names += ' ';
      names += shader.getInputName(static_cast<std::uint32_t>(i), &index);
      if (index != 0) names += std::to_string(index);
    }
    return names;
  }

  // Points at the single instance, which ShaderManager::destroy deletes. It dangles after a
  // destroy until a test assigns the result of create again.
  ShaderManager* manager_ = nullptr;
};

// ---- Invalid input ----

TEST_F(ShaderManagerTest, IdsOutsideTheTableGiveNoProgram) {
  // 45 is the last valid id, so 46 is the first one past the end. The two integer limits check
  // that the range test itself does not overflow.
  for (std::int32_t id : {-1, 46, 47, 1000, INT_MIN, INT_MAX}) EXPECT_EQ(manager_->getShader(id), nullptr) << id;
  // Valid vertex shader indices are 0 to 18 and pixel shader indices 0 to 40. Input layouts are
  // indexed by vertex shader, hence the same bound of 19.
  EXPECT_EQ(manager_->getVertexShader(19), nullptr);
  EXPECT_EQ(manager_->getFragmentShader(41), nullptr);
  EXPECT_EQ(manager_->getInputLayout(19), nullptr);
}

TEST_F(ShaderManagerTest, ThereAreNoProgramsBeforeSetupOrAfterShutdown) {
  // Replaces the manager from SetUp by one that was created but not set up, the state in which
  // every program lookup has to return null.
  ShaderManager::destroy();
  manager_ = ShaderManager::create();
  // A second create returns the existing instance rather than a new one.
  EXPECT_EQ(ShaderManager::create(), manager_);
  EXPECT_EQ(manager_->getShader(0), nullptr);
  manager_->setup("shaders/");
  EXPECT_EQ(manager_->shaderPath(), "shaders/");
  EXPECT_NE(manager_->getShader(0), nullptr);
  manager_->shutdown();
  EXPECT_EQ(manager_->getShader(0), nullptr);
  // Shutdown keeps the shader objects in the table and drops only what they hold on the device, so
  // the lookup still gives a pointer that can be followed.
  EXPECT_EQ(manager_->getVertexShader(0)->vertexShader_, nullptr);
  EXPECT_EQ(manager_->getInputLayout(0), nullptr);
}

TEST_F(ShaderManagerTest, DestroyReleasesEveryDeviceObjectItMade) {
  ShaderManager::destroy();
  // The count is taken with no manager alive, so it covers only what the fixture itself holds and
  // can be compared again after the destroy.
  const std::uint32_t before = d3d::liveObjectCount(device_);
  manager_ = ShaderManager::create();
  manager_->setup("");
  // Without this check the final comparison would also pass for a setup that made nothing.
  EXPECT_GT(d3d::liveObjectCount(device_), before);
  ShaderManager::destroy();
  EXPECT_EQ(d3d::liveObjectCount(device_), before);
  EXPECT_EQ(ShaderManager::getInstance(), nullptr);
  // Gives TearDown a live manager again and keeps manager_ from dangling.
  manager_ = ShaderManager::create();
}

// ---- Stated values ----

TEST_F(ShaderManagerTest, ProgramsPairTheStatedShadersWithBlendingOff) {
  // One row per program: its id and the indices of the vertex and pixel shader it must hold.
  struct Case {
    std::int32_t id;
    std::uint32_t vs;
    std::uint32_t ps;
  };
  // Up to id 19 the pixel shader index equals the id. Program 20 reuses pixel shader 5 with vertex
  // shader 8, so the following ids run one behind, as in 21 with pixel shader 20. Shaders can be
  // shared: 42 and 44 are the same pair, 17 with 38.
  const Case cases[] = {
      {0, 0, 0},    {1, 1, 1},    {2, 1, 2},    {3, 2, 3},    {4, 3, 4},    {5, 4, 5},    {6, 4, 6},    {7, 4, 7},
      {8, 4, 8},    {9, 4, 9},    {10, 4, 10},  {11, 5, 11},  {12, 5, 12},  {13, 4, 13},  {14, 5, 14},  {15, 6, 15},
      {16, 4, 16},  {17, 4, 17},  {18, 4, 18},  {19, 7, 19},  {20, 8, 5},   {21, 4, 20},  {22, 5, 21},  {23, 4, 22},
      {24, 5, 23},  {25, 4, 24},  {26, 4, 25},  {27, 4, 26},  {28, 4, 27},  {29, 4, 28},  {30, 4, 29},  {31, 9, 30},
      {32, 10, 31}, {33, 10, 32}, {34, 11, 33}, {35, 12, 34}, {36, 13, 35}, {37, 14, 36}, {38, 15, 36}, {39, 14, 37},
      {40, 15, 37}, {41, 16, 37}, {42, 17, 38}, {43, 18, 38}, {44, 17, 38}, {45, 1, 40},
  };
  for (const Case& c : cases) {
    const ShaderProgram* program = manager_->getShader(c.id);
    ASSERT_NE(program, nullptr) << c.id;
    EXPECT_EQ(program->id_, c.id);
    // Compares addresses: a program refers to the manager's own shader objects, so programs with
    // the same vertex shader share one object.
    ASSERT_EQ(program->vertexShader_, manager_->getVertexShader(c.vs)) << c.id;
    ASSERT_EQ(program->fragmentShader_, manager_->getFragmentShader(c.ps)) << c.id;
    // Vertex kernels are numbered from 0x100 and pixel kernels from 0x200, so program 45 must show
    // 0x101 and 0x228. A blob placed at the wrong index or in the wrong stage changes the number.
    EXPECT_EQ(d3d::shaderKernelId(program->vertexShader_->vertexShader_), 0x100u + c.vs) << c.id;
    EXPECT_EQ(d3d::shaderKernelId(program->fragmentShader_->pixelShader_), 0x200u + c.ps) << c.id;
    EXPECT_NE(program->inputLayout_, nullptr) << c.id;
    // The layout belongs to the vertex shader, not to the program. Programs 5 and 6 both use
    // vertex shader 4 and so get the same layout pointer.
    EXPECT_EQ(program->inputLayout_, manager_->getInputLayout(c.vs)) << c.id;
    // Kind 7 is the one that leaves blending disabled on the context; a new program starts with
    // it.
    EXPECT_EQ(program->blendKind(), 7) << c.id;
  }
}

TEST_F(ShaderManagerTest, VertexShadersReadTheirLayoutsInputs) {
  // The layout number and the inputs are separate columns because a layout may describe more than
  // one shader reads.
  struct Case {
    std::uint32_t vs;
    std::uint32_t layout;
    const char* inputs;
  };
  // Layout 12 serves vertex shaders 13, 14 and 17, which read POSITION alone, POSITION NORMAL and
  // POSITION TEXCOORD. Changing a shared layout therefore affects each shader that names it.
  const Case cases[] = {
      {0, 2, "POSITION"},
      {1, 15, "POSITION"},
      {2, 3, "POSITION COLOR"},
      {3, 3, "POSITION COLOR"},
      {4, 4, "POSITION COLOR TEXCOORD"},
      {5, 7, "POSITION COLOR TEXCOORD"},
      {6, 8, "POSITION"},
      {7, 9, "POSITION COLOR COLOR1 TEXCOORD"},
      {8, 16, "POSITION COLOR TEXCOORD"},
      {9, 3, "POSITION COLOR"},
      {10, 4, "POSITION COLOR TEXCOORD"},
      {11, 6, "POSITION NORMAL COLOR"},
      {12, 3, "POSITION COLOR"},
      {13, 12, "POSITION"},
      {14, 12, "POSITION NORMAL"},
      {15, 13, "POSITION NORMAL TEXCOORD BLENDINDICES BLENDWEIGHT"},
      {16, 20, "POSITION COLOR NORMAL BLENDWEIGHT BLENDINDICES"},
      {17, 12, "POSITION TEXCOORD"},
      {18, 13, "POSITION TEXCOORD BLENDINDICES BLENDWEIGHT"},
  };
  for (const Case& c : cases) {
    const VertexShader* shader = manager_->getVertexShader(c.vs);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->id(), static_cast<std::int32_t>(c.vs));
    EXPECT_EQ(shader->layoutIndex_, c.layout) << c.vs;
    EXPECT_EQ(inputNames(*shader), c.inputs) << c.vs;
    EXPECT_NE(shader->vertexShader_, nullptr) << c.vs;
    EXPECT_NE(manager_->getInputLayout(c.vs), nullptr) << c.vs;
    // Only the skinned shaders read a data buffer: "jointTable" at t0.
    const bool skinned = c.vs == 15 || c.vs == 16 || c.vs == 18;
    // Fatal on a mismatch, because the checks below index the first slot.
    ASSERT_EQ(shader->dataBufferSlots().size(), skinned ? 1u : 0u) << c.vs;
    if (skinned) {
      EXPECT_STREQ(shader->dataBufferSlots()[0].name_, "jointTable");
      EXPECT_EQ(shader->dataBufferSlots()[0].bindDesc_.bindPoint, 0u);
    }
  }
  // Checks the pixel shaders directly, which also covers index 39, a shader that no row of the
  // program table uses.
  for (std::uint32_t ps = 0; ps < ShaderManager::kFragmentShaderCount; ++ps) {
    EXPECT_NE(manager_->getFragmentShader(ps)->pixelShader_, nullptr) << ps;
  }
}

TEST_F(ShaderManagerTest, ConstantsSitInGlobalsAtTheirPackedOffsets) {
  // The flag chooses between the pixel and the vertex shader table; offset and size are in bytes.
  struct Case {
    bool pixel;
    std::uint32_t index;
    const char* name;
    std::uint32_t offset;
    std::uint32_t size;
  };
  // Offsets follow the 16-byte register rule. In pixel shader 2, enableKeying ends at byte 12; the
  // 12 bytes of keyColor would cross the register border there, so it starts at 16. It ends at 28,
  // and hsvThreshold moves on to 32 for the same reason.
  const Case cases[] = {
      {false, 2, "viewToWorld", 0, 64},         {false, 2, "cameraParam", 64, 12},  {false, 3, "gD2VPMatrix", 0, 64},
      {false, 9, "gVPMatrix", 0, 64},           {false, 10, "gBaseColor", 128, 16}, {false, 11, "gVPMatrix", 64, 64},
      {false, 11, "gBaseColor", 176, 16},       {false, 13, "color", 128, 16},      {false, 14, "expandScale", 96, 4},
      {false, 15, "depthTexRatio", 80, 16},     {false, 16, "FarWidth", 80, 4},     {false, 16, "diffuseColor", 96, 16},
      {false, 18, "wvpMatrix", 0, 64},          {true, 0, "gClearColor", 0, 16},    {true, 1, "exposure", 0, 8},
      {true, 2, "enableKeying", 8, 4},          {true, 2, "keyColor", 16, 12},      {true, 2, "hsvThreshold", 32, 12},
      {true, 13, "gMonoRate", 0, 16},           {true, 15, "gDepthValue", 0, 4},    {true, 20, "gColorFilter", 0, 12},
      {true, 20, "gColorMatrix", 16, 64},       {true, 22, "gColorMatrix", 32, 64}, {true, 23, "gMonoRate", 80, 16},
      {true, 26, "blurColor", 16, 16},          {true, 27, "blurPower", 32, 4},     {true, 28, "gThreshold", 12, 4},
      {true, 29, "gDistortionCenterPos", 8, 8}, {true, 29, "gDistOffset", 16, 8},
  };
  for (const Case& c : cases) {
    // The two shader classes are unrelated pointer types to the conditional operator, so both
    // sides are cast to their common base.
    ShaderObject* shader = c.pixel ? static_cast<ShaderObject*>(manager_->getFragmentShader(c.index))
                                   : static_cast<ShaderObject*>(manager_->getVertexShader(c.index));
    ShaderVariableInfo info;
    // Called without a render context: names, offsets and sizes have to come from the reflection
    // alone.
    ASSERT_TRUE(shader->findVariable(nullptr, c.name, &info)) << c.name;
    EXPECT_EQ(info.offset, c.offset) << c.index << " " << c.name;
    EXPECT_EQ(info.size, c.size) << c.index << " " << c.name;
  }
  // Every shader's constants are "$Globals" at b0.
  for (std::uint32_t i = 0; i < ShaderManager::kVertexShaderCount + ShaderManager::kFragmentShaderCount; ++i) {
    // One counter walks both tables: with 19 vertex shaders, 18 is the last of them and 19 is
    // pixel shader 0. A shader without constants has no slots and passes the inner loop.
    const ShaderObject* shader = i < ShaderManager::kVertexShaderCount
                                     ? static_cast<const ShaderObject*>(manager_->getVertexShader(i))
                                     : manager_->getFragmentShader(i - ShaderManager::kVertexShaderCount);
    for (const ShaderObject::ConstantBufferSlot& slot : shader->constantBuffers()) {
      EXPECT_STREQ(slot.bufferDesc_.name, "$Globals") << i;
      EXPECT_EQ(slot.bindDesc_.bindPoint, 0u) << i;
    }
  }
}

TEST_F(ShaderManagerTest, TexturesAndSamplersBindInTheListedOrder) {
  // The type is part of each row because textures and samplers number their registers separately:
  // colorMap and samp0 both sit at 0 in pixel shader 1.
  struct Case {
    std::uint32_t ps;
    const char* name;
    std::uint32_t type;
    std::uint32_t bindPoint;
  };
  const std::uint32_t texture = d3d::kInputTexture;
  const std::uint32_t sampler = d3d::kInputSampler;
  const Case cases[] = {
      {1, "colorMap", texture, 0},     {1, "samp0", sampler, 0},       {3, "CubeMap", texture, 0},
      {3, "samp", sampler, 0},         {11, "alphaMap", texture, 1},   {11, "samp1", sampler, 1},
      {16, "cbcrTexture", texture, 1}, {17, "crTexture", texture, 2},  {17, "samp2", sampler, 2},
      {21, "gSampler1", texture, 1},   {38, "DiffuseMap", texture, 0}, {38, "DiffuseSampler", sampler, 0},
  };
  for (const Case& c : cases) {
    d3d::ShaderInputBindDesc desc;
    ASSERT_EQ(manager_->getFragmentShader(c.ps)->reflection()->getResourceBindingDescByName(c.name, &desc), d3d::kOk)
        << c.name;
    EXPECT_EQ(desc.type, c.type) << c.name;
    EXPECT_EQ(desc.bindPoint, c.bindPoint) << c.name;
  }
  const FragmentShader* cube = manager_->getFragmentShader(3);
  ASSERT_EQ(cube->textureSlots().size(), 1u);
  // The dimension comes from the bind description, which is what tells a cube map from a plain 2D
  // texture at the same slot.
  EXPECT_EQ(cube->textureSlots()[0].bindDesc_.dimension, std::uint32_t{d3d::kSrvDimensionTextureCube});
  // The depth writer outputs depth only; the alpha-tested depth shader nothing.
  d3d::SignatureParameterDesc output;
  ASSERT_EQ(manager_->getFragmentShader(15)->reflection()->getOutputParameterDesc(0, &output), d3d::kOk);
  EXPECT_STREQ(output.semanticName, "SV_DEPTH");
  d3d::ShaderDesc desc;
  ASSERT_EQ(manager_->getFragmentShader(38)->reflection()->getDesc(&desc), d3d::kOk);
  // No colour and no depth output, so depth comes from the rasterizer. Programs 42, 43 and 44 use
  // this shader.
  EXPECT_EQ(desc.outputParameters, 0u);
}

TEST_F(ShaderManagerTest, TwoDProjectionFollowsTheContextsMode) {
  GraphicsContext* graphics = GraphicsContext::getInstance();
  const auto width = static_cast<float>(graphics->renderWidth_.load());
  const auto height = static_cast<float>(graphics->renderHeight_.load());
  d3d::Texture2DDesc desc;
  // Mode 4 has to read these 64 by 32 texels back from the bound view, which the expected matrix
  // for that mode is built from.
  desc.width = 64;
  desc.height = 32;
  desc.format = d3d::kFormatB8G8R8A8Unorm;
  desc.bindFlags = d3d::kBindRenderTarget;
  d3d::Texture2D* target = nullptr;
  ASSERT_EQ(device_->createTexture2D(desc, nullptr, &target), d3d::kOk);
  d3d::RenderTargetView* view = nullptr;
  ASSERT_EQ(device_->createRenderTargetView(target, nullptr, &view), d3d::kOk);

  // Orthographic over (0, 0)-(w, h) with the top at 0, z from -12000 to 12000.
  auto ortho = [](float w, float h) {
    // Written for row vectors, with the translation in the last row. For 64 by 32 the scales are
    // 0.03125 and -0.0625, so the point (0, 0) maps to (-1, 1) and (64, 32) maps to (1, -1).
    math::Matrix4 m;
    m.row[0] = math::Vector4{2.0f / w, 0.0f, 0.0f, 0.0f};
    m.row[1] = math::Vector4{0.0f, -2.0f / h, 0.0f, 0.0f};
    m.row[2] = math::Vector4{0.0f, 0.0f, -1.0f / 12000.0f, 0.0f};
    m.row[3] = math::Vector4{-1.0f, 1.0f, 0.0f, 1.0f};
    return m;
  };
  struct Case {
    std::uint32_t mode;
    bool target;
    math::Matrix4 expected;
  };
  // Mode 0 takes the stored projection, mode 2 spans twice the render width, and mode 4 takes the
  // size of the bound target. Mode 4 without a target, like mode 7, gives the identity.
  const Case cases[] = {
      {0, false, graphics->projection2D_}, {2, false, ortho(2.0f * width, height)}, {4, true, ortho(64.0f, 32.0f)},
      {4, false, math::matrixIdentity()},  {7, false, math::matrixIdentity()},
  };
  ShaderProgram* program = manager_->getShader(5);
  for (const Case& c : cases) {
    context_->projection2DMode_ = c.mode;
    context_->setRenderTarget(c.target ? view : nullptr);
    // Begin must come before the projection is set, because constants are written into the staging
    // block it allocates on this context. The draw is likewise recorded before end gives that
    // block up.
    program->begin(*context_);
    manager_->set2DProjection(*context_, program);
    const std::vector<std::uint8_t> bytes = constantBytes(drawOnce().vs, 0);
    program->end(*context_);
    for (int r = 0; r < 4; ++r) {
      // Reads the row as four floats in sequence from x on. Element k of row r is at byte 16 * r +
      // 4 * k, so row 3, column 1 is at byte 52.
      const float* row = &c.expected.row[r].x;
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(floatAt(bytes, 16 * r + 4 * k), row[k], 1e-7f)
            << "mode " << c.mode << " [" << r << "][" << k << "]";
      }
    }
  }
  // Unbinds the view before the test drops its own references to the view and the texture.
  context_->setRenderTarget(nullptr);
  view->release();
  target->release();
}

// Until the render camera exists the camera matrices are left as they are;
// the first attempt says so on the error list, once per manager.
TEST_F(ShaderManagerTest, CameraMatricesAreLeftUnwrittenWithOneNotice) {
  // The list has to exist before the first attempt, since the notice is given only once.
  ErrorMessage::create();
  ShaderProgram* withCamera = nullptr;
  for (std::int32_t id = 0; id < 46 && !withCamera; ++id) {
    ShaderProgram* program = manager_->getShader(id);
    ShaderVariableInfo info;
    // Takes the first program whose vertex shader has the constant. Vertex shaders 9 and 11 have
    // it, so programs 31 and 34 would both do.
    if (program->vertexShader_->findVariable(nullptr, "gVPMatrix", &info)) withCamera = program;
  }
  ASSERT_NE(withCamera, nullptr);
  // In this mode the 2D projection depends on the camera too, so both setters below have to leave
  // the constants alone.
  context_->projection2DMode_ = 1;
  for (ShaderProgram* program : {withCamera, manager_->getShader(5)}) {
    program->begin(*context_);
    const std::vector<std::uint8_t> untouched = constantBytes(drawOnce().vs, 0);
    // Two empty byte lists would compare equal and prove nothing.
    ASSERT_FALSE(untouched.empty());
    for (int i = 0; i < 3; ++i) {
      manager_->setViewProjection(*context_, program);
      manager_->set2DProjection(*context_, program);
    }
    EXPECT_EQ(constantBytes(drawOnce().vs, 0), untouched);
    program->end(*context_);
  }
  ErrorMessage* list = ErrorMessage::instance_;
  // Two programs with three rounds of two setters make twelve attempts, and a single notice may
  // result.
  ASSERT_EQ(list->count(), 1u);
  EXPECT_EQ(list->entry(0)->text, std::string(ShaderManager::kNoCameraNotice));
  ErrorMessage::destroy();
}

// ---- Scenarios ----

// The constants a program is given reach the kernel of its pixel shader
// through the bytes the draw saw.
TEST_F(ShaderManagerTest, TheColourMatrixProgramComputesFromItsConstants) {
  ShaderProgram* program = manager_->getShader(21);
  program->begin(*context_);
  // Swaps red and blue, then halves green through the filter.
  const float matrix[16] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  const float filter[3] = {1.0f, 0.5f, 1.0f};
  // Stage 1 is the pixel stage. This program uses pixel shader 20, where the filter lies at byte 0
  // and the matrix at byte 16.
  EXPECT_TRUE(program->setMatrix(*context_, 1, "gColorMatrix", matrix));
  EXPECT_TRUE(program->setVector3(*context_, 1, "gColorFilter", filter));
  const d3d::DrawRecord record = drawOnce();
  program->end(*context_);

  // Returns one texel for any slot and coordinate, so the result depends on the constants alone.
  struct Uniform final : shader_kernels::TextureSource {
    void sampleInto(std::uint32_t, float, float, float, shader_kernels::Float4* texel) const override {
      *texel = {0.2f, 0.4f, 0.6f, 0.8f};
    }
  } texture;
  const std::vector<std::uint8_t> constants = constantBytes(record.ps, 0);
  const shader_kernels::Float4 inputs[] = {{}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.0f, 0.0f}};
  shader_kernels::Float4 color;
  shader_kernels::KernelIo io;
  io.constants = constants;
  io.inputs = inputs;
  // The kernel writes through this pointer, so color has to outlive the call.
  io.outputs = {&color, 1};
  io.textures = &texture;
  // The id from the draw record selects a CPU version of the shader, which is then run on the
  // recorded bytes.
  const shader_kernels::ShaderKernel kernel = shader_kernels::findKernel(record.ps.kernelId);
  ASSERT_NE(kernel, nullptr);
  EXPECT_TRUE(kernel(io));
  // Red takes the texel's blue, 0.6. Green is 0.4 * 0.5 = 0.2, blue takes the red of 0.2, and
  // alpha stays 0.8.
  EXPECT_FLOAT_EQ(color.x, 0.6f);
  EXPECT_FLOAT_EQ(color.y, 0.2f);
  EXPECT_FLOAT_EQ(color.z, 0.2f);
  EXPECT_FLOAT_EQ(color.w, 0.8f);
}

TEST_F(ShaderManagerTest, ProgramsAreReadFromSeveralThreadsWithoutChange) {
  std::vector<ShaderProgram*> expected;
  // Runs past both ends of the table, so the null results are compared too. Id -4 is stored at
  // index 0 and id 49 at index 53.
  for (std::int32_t id = -4; id < 50; ++id) expected.push_back(manager_->getShader(id));
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it. Each thread counts in its own
    // element, so the counters need no lock; they are read after the joins.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        for (std::int32_t id = -4; id < 50; ++id) {
          if (manager_->getShader(id) != expected[static_cast<std::size_t>(id + 4)]) ++mismatches[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
  EXPECT_EQ(manager_->getShader(46), nullptr);
}

// ---- Registry ----

struct CountedObject final : ShaderRegistryObject {
  explicit CountedObject(int* destroyed) : destroyed_(destroyed) {}
  // The registry deletes objects through the base class, so the count also shows that the
  // destructor is reached that way.
  ~CountedObject() override { ++*destroyed_; }
  // Borrowed from the test, and has to outlive the object.
  int* destroyed_;
};

TEST_F(ShaderManagerTest, AnAddedEntryIsFoundAtOnceAndAfterThePublish) {
  // Only the address serves as the key. The contents do not matter, so equal arrays at different
  // addresses are different keys.
  const char bytecode[4] = {};
  // The manager owns the entry once it is added. The test never deletes it; after the last release
  // a publish frees it.
  auto* entry = new ShaderRegistryVertexEntry;
  EXPECT_EQ(manager_->findVertexEntry(bytecode), nullptr);
  manager_->addVertexEntry(bytecode, entry);
  EXPECT_EQ(manager_->findVertexEntry(bytecode), entry);
  // Repeated publishes bring each copy into use in turn, so an entry missing from one of them
  // would show up here.
  for (int i = 0; i < 3; ++i) {
    manager_->publish();
    EXPECT_EQ(manager_->findVertexEntry(bytecode), entry);
  }
  // Vertex and pixel entries live in separate tables, even for the same key.
  EXPECT_EQ(manager_->findPixelEntry(bytecode), nullptr);
  manager_->releaseVertexEntry(bytecode);
  EXPECT_EQ(manager_->findVertexEntry(bytecode), nullptr);
  manager_->publish();
}

TEST_F(ShaderManagerTest, AnEntryWithTwoReferencesGoesOnTheSecondRelease) {
  const char bytecode[4] = {};
  int destroyed = 0;
  d3d::Buffer* layout = nullptr;
  d3d::BufferDesc desc;
  desc.byteWidth = 16;
  desc.bindFlags = d3d::kBindVertexBuffer;
  ASSERT_EQ(device_->createBuffer(desc, nullptr, &layout), d3d::kOk);
  // Keeps the buffer alive after the entry has let go of it, so its count can still be read.
  layout->addRef();  // the test's own

  auto* entry = new ShaderRegistryVertexEntry;
  entry->refCount = 2;
  entry->object = new CountedObject(&destroyed);
  // The entry takes over the reference createBuffer returned. With the test's own that makes 2,
  // and 1 once the entry's last reference is gone.
  entry->deviceObjects[1] = layout;
  manager_->addVertexEntry(bytecode, entry);
  // Puts the entry into a read copy before the releases, so the second release has a stale copy to
  // deal with.
  manager_->publish();

  manager_->releaseVertexEntry(bytecode);
  EXPECT_EQ(manager_->findVertexEntry(bytecode), entry);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(d3d::refCount(layout), 2u);

  manager_->releaseVertexEntry(bytecode);
  EXPECT_EQ(manager_->findVertexEntry(bytecode), nullptr);  // the stale read copy holds it with count 0
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(d3d::refCount(layout), 1u);
  manager_->releaseVertexEntry(bytecode);  // gone: nothing happens
  EXPECT_EQ(destroyed, 1);
  manager_->publish();  // frees the entry
  manager_->publish();
  EXPECT_EQ(manager_->findVertexEntry(bytecode), nullptr);
  layout->release();

  const char pixelBytecode[4] = {};
  auto* pixel = new ShaderRegistryPixelEntry;
  pixel->object = new CountedObject(&destroyed);
  manager_->addPixelEntry(pixelBytecode, pixel);
  EXPECT_EQ(manager_->findPixelEntry(pixelBytecode), pixel);
  // This entry was never published, so it is released straight from the write copy. The counter is
  // shared with the first object and goes from 1 to 2.
  manager_->releasePixelEntry(pixelBytecode);
  EXPECT_EQ(manager_->findPixelEntry(pixelBytecode), nullptr);
  EXPECT_EQ(destroyed, 2);
  manager_->publish();
}

// Between publishes a hand-off reader's lookups see the read copy; each
// change refreshes both copies that are not written within the next two
// publishes. Any other thread sees the write copy at once.
TEST_F(ShaderManagerTest, ValuesReachBothReadCopiesWithinTwoPublishes) {
  // The flag belongs to the calling thread and is reset below, since later tests run on the same
  // thread.
  ShaderManager::setHandOffReader(true);
  const int key = 0;
  EXPECT_EQ(manager_->findValue(&key), 0);
  manager_->addValue(&key, 5);
  // Found before any publish: a key missing from the read copy is still looked up among the fresh
  // additions.
  EXPECT_EQ(manager_->findValue(&key), 5);
  for (int i = 0; i < 3; ++i) manager_->publish();
  manager_->removeValue(&key);
  // A removal behaves differently from an addition: the read copy still holds 5, and this reader
  // sees it until the next publish.
  EXPECT_EQ(manager_->findValue(&key), 5);
  manager_->publish();
  EXPECT_EQ(manager_->findValue(&key), 0);
  manager_->publish();
  // Further publishes swap in the other copy, which must not bring the removed 5 back.
  EXPECT_EQ(manager_->findValue(&key), 0);
  manager_->publish();
  EXPECT_EQ(manager_->findValue(&key), 0);
  manager_->addValue(&key, 6);
  manager_->publish();
  manager_->removeValue(&key);
  EXPECT_EQ(manager_->findValue(&key), 6);
  ShaderManager::setHandOffReader(false);
  // The same thread now reads the write copy, where the key is already gone, although the read
  // copy still holds 6.
  EXPECT_EQ(manager_->findValue(&key), 0);
  for (int i = 0; i < 2; ++i) manager_->publish();
}

// Recording threads (hand-off readers) read published entries without the
// lock while a loader thread adds and drops others under it.
TEST_F(ShaderManagerTest, PublishedEntriesAreReadWhileOthersChange) {
  const char published[4] = {};
  auto* entry = new ShaderRegistryVertexEntry;
  // Filled in before the entry is added, because the readers look at it without a lock.
  entry->variables = {{"gBones", 3}};
  manager_->addVertexEntry(published, entry);
  const int key = 0;
  manager_->addValue(&key, 9);
  manager_->publish();
  // The second publish brings the entry and the value into the other read copy as well.
  manager_->publish();

  std::atomic<bool> stop{false};
  std::vector<int> misses(3, 0);
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&, t] {
      // Has to be called inside the thread, as it marks only the thread that calls it.
      ShaderManager::setHandOffReader(true);
      while (!stop.load()) {
        if (manager_->findVertexEntry(published) != entry) ++misses[t];
        if (manager_->findValue(&key) != 9) ++misses[t];
        if (!manager_->hasVariable(published, "gBones[1]", 0)) ++misses[t];
      }
    });
  }
  std::thread loader([&] {
    // Supplies 64 distinct addresses as keys. Each round adds an entry and a value for all of
    // them, then removes them, while the published key stays untouched.
    std::vector<char> others(64);
    for (int round = 0; round < 20; ++round) {
      for (char& other : others) {
        manager_->addPixelEntry(&other, new ShaderRegistryPixelEntry);
        manager_->addValue(&other, round);
      }
      for (char& other : others) {
        manager_->findPixelEntry(&other);
        manager_->releasePixelEntry(&other);
        manager_->removeValue(&other);
      }
    }
    stop.store(true);
  });
  // The loader is joined first because it sets the flag that ends the readers. The published entry
  // is released only after the readers are done with it.
  loader.join();
  for (std::thread& reader : readers) reader.join();
  for (int m : misses) EXPECT_EQ(m, 0);
  manager_->publish();
  manager_->releaseVertexEntry(published);
  manager_->publish();
}

// A thread that is no hand-off reader (a loader binding a model's shader
// pack) looks entries up while frames publish: it reads under the lock, so
// the copies publish refreshes are never read at the same time, and it
// finds what was published and what was just added.
TEST_F(ShaderManagerTest, OtherThreadsLookUpUnderTheLockWhilePublishesRun) {
  const char published[4] = {};
  auto* entry = new ShaderRegistryVertexEntry;
  manager_->addVertexEntry(published, entry);
  const int key = 0;
  manager_->addValue(&key, 7);
  manager_->publish();
  std::atomic<bool> stop{false};
  std::atomic<int> misses{0};
  std::atomic<int> lookups{0};
  // Never marks itself as a hand-off reader, so its lookups take the lock.
  std::thread loader([&] {
    std::vector<char> others(16);
    while (!stop.load()) {
      if (manager_->findVertexEntry(published) != entry) misses.fetch_add(1);
      if (manager_->findValue(&key) != 7) misses.fetch_add(1);
      for (char& other : others) {
        manager_->addValue(&other, 1);
        // The value was added a moment ago and may not be published yet, but this thread must find
        // it at once.
        if (manager_->findValue(&other) != 1) misses.fetch_add(1);
        manager_->removeValue(&other);
      }
      lookups.fetch_add(1);
    }
  });
  // Frames: each publish refreshes the spare copy and swaps it in.
  for (int frame = 0; frame < 2000 || lookups.load() < 20; ++frame) {
    manager_->publish();
    if (frame > 1000000) break;
  }
  stop.store(true);
  loader.join();
  EXPECT_EQ(misses.load(), 0);
  EXPECT_GE(lookups.load(), 20);
  manager_->releaseVertexEntry(published);
  manager_->publish();
}

TEST_F(ShaderManagerTest, VariableRecordsAreFoundByIdAndByNamePrefix) {
  const char bytecode[4] = {};
  auto* entry = new ShaderRegistryVertexEntry;
  entry->variables = {{"gBones", 3}, {"gWorld", 5}};
  manager_->addVertexEntry(bytecode, entry);
  // The last argument is the stage: 0 finds the vertex entry, 1 looks for a pixel entry that was
  // never added, and 2 is no stage.
  const ShaderVariableRecord* record = manager_->findVariableRecord(5, bytecode, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->name, "gWorld");
  EXPECT_EQ(manager_->findVariableRecord(6, bytecode, 0), nullptr);
  EXPECT_EQ(manager_->findVariableRecord(5, bytecode, 1), nullptr);
  EXPECT_EQ(manager_->findVariableRecord(5, bytecode, 2), nullptr);
  // The requested name has to begin with the recorded one: "gBones[12]" begins with "gBones",
  // while "gBo" is shorter than both records and matches neither.
  EXPECT_TRUE(manager_->hasVariable(bytecode, "gBones[12]", 0));
  EXPECT_TRUE(manager_->hasVariable(bytecode, "gWorld", 0));
  EXPECT_FALSE(manager_->hasVariable(bytecode, "gBo", 0));
  EXPECT_FALSE(manager_->hasVariable(bytecode, "gBones", 1));
  EXPECT_FALSE(manager_->hasVariable(bytecode, nullptr, 0));
  manager_->releaseVertexEntry(bytecode);
  manager_->publish();
}

}  // namespace
}  // namespace ovn
