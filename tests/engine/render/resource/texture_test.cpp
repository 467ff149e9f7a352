// Textures: loading DDS files through the resource loader (LH_Texture,
// LoadTexture), the extension rules, the white fallback, samplers, copies,
// and the resolve textures' creation and copy.
#include "engine/render/resource/texture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/render_context.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/resource/resolve_texture.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_object.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "platform/file/file.h"
#include "tests/engine/render/device/render_device_fixture.h"
#include "tests/support/dds_writer.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
using test::makeDds2D;

// A started device with the loader over memory files; no loader thread:
// passes run on the test's thread.
class TextureTest : public RenderDeviceTest {
protected:
  // The notice list is created before the loader and destroyed after it, so it exists for as long
  // as the loader can report into it.
  void SetUp() override {
    RenderDeviceTest::SetUp();
    ErrorMessage::create();
    Loader::create();
    loader_ = Loader::getInstance();
    ASSERT_NE(loader_, nullptr);
  }
  void TearDown() override {
    // The installed white texture is static and points at a local of the test body, which is
    // already destroyed here. Clearing it keeps the next test from binding a dead object.
    Texture::setWhiteTexture(nullptr);
    Loader::destroy();
    // The resolver is static too and would otherwise place the next test's paths.
    Loader::setPathResolver(nullptr);
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    RenderDeviceTest::TearDown();
  }

  // Without a resolver, a request reads the file under the very path given here, after the
  // extension rules.
  static void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
  }
  // Runs loader passes on this thread until no request is active. The limit of 10000 passes keeps
  // a request that never finishes from hanging the run; the expectations that follow fail instead.
  void settle() {
    for (int pass = 0; pass < 10000 && loader_->activeCount() > 0; ++pass) loader_->update();
  }
  // Compares the whole text, so a cut or extended notice does not match. Without a list the answer
  // is false.
  static bool hasNotice(const std::string& text) {
    ErrorMessage* list = ErrorMessage::instance_;
    for (std::uint64_t i = 0; list && i < list->count(); ++i) {
      if (text == list->entry(i)->text) return true;
    }
    return false;
  }
  // The view and sampler a draw sees in pixel slot slot after bind.
  // The draw only shows what is bound, which need not be a whole pipeline.
  std::pair<std::uint64_t, std::uint64_t> boundInPixelSlot(std::uint32_t slot) {
    // Has to be in scope before the draw, since it announces the missing vertex shader error that
    // the draw raises.
    const d3d::ExpectErrors probe({d3d::ErrorCode::DrawWithoutVertexShader});
    immediate_->draw(3, 0);
    const std::optional<d3d::DrawRecord> draw = d3d::lastDraw(immediate_);
    // Zero stands for nothing bound. A slot that is absent from the record therefore compares
    // equal to an expected id of 0.
    std::pair<std::uint64_t, std::uint64_t> bound{0, 0};
    if (!draw) return bound;
    for (const auto& [s, view] : draw->ps.resources) {
      if (s == slot) bound.first = view.id;
    }
    for (const auto& [s, sampler] : draw->ps.samplers) {
      if (s == slot) bound.second = sampler;
    }
    return bound;
  }

  // Borrowed from the Loader singleton: valid from SetUp until Loader::destroy, and not deleted
  // here.
  Loader* loader_ = nullptr;
};

// ---- Invalid input ----

TEST_F(TextureTest, TextureNeverRequestedIsNotLoadingAndNotReady) {
  Texture texture;
  // False means there is nothing left to wait for, which covers both a finished load and one never
  // requested. isReady tells the two apart.
  EXPECT_FALSE(texture.updateWhenLoaded());
  EXPECT_FALSE(texture.isReady());
  EXPECT_EQ(texture.loaded_, 0u);
  // With neither a surface nor pixels the update has to return without touching the context.
  texture.update(immediate_, nullptr);
  // A DDS file starts with a 4-byte magic and a 124-byte header, so 127 bytes are one short of a
  // header.
  const std::vector<std::uint8_t> shortFile(127, 0);
  EXPECT_FALSE(texture.createFromDdsMemory(shortFile.data(), shortFile.size()));
  EXPECT_EQ(texture.handle_.getSurface(), nullptr);
  EXPECT_EQ(texture.handle_.getFileSize(), 0u);
}

TEST_F(TextureTest, PathThatCannotBePlacedIsReportedNotCut) {
  // 4 + 300 + 4 makes 308 characters, over the 255 that fit.
  const std::string tooLong = "tex/" + std::string(300, 'a') + ".dds";
  addFile(tooLong.substr(0, 255), makeDds2D(4, 4, 1, 87).bytes());  // what a cut path would read
  Texture texture;
  // load returns true even though no core is made and nothing is queued. The failure shows in the
  // missing core and in the notice.
  EXPECT_TRUE(texture.load(tooLong.c_str()));
  EXPECT_EQ(texture.handle_.core(), nullptr);
  EXPECT_EQ(loader_->activeCount(), 0u);
  EXPECT_FALSE(texture.updateWhenLoaded());
  EXPECT_FALSE(texture.isReady());
  // The notice itself is cut to 254 characters: 11 for the prefix and 243 of the path.
  EXPECT_TRUE(hasNotice("LoadError: " + tooLong.substr(0, 243)));

  // 255 characters fit.
  const std::string longest = "tex/" + std::string(247, 'b') + ".dds";
  ASSERT_EQ(longest.size(), 255u);
  addFile(longest, makeDds2D(4, 4, 1, 87).bytes());
  // The texture whose request was refused is used again, so a refusal must leave it able to load.
  texture.loadSync(longest.c_str());
  EXPECT_TRUE(texture.isReady());
}

TEST_F(TextureTest, RejectedImagesAndOtherExtensionsEndReadyWithAnEmptySurface) {
  test::DdsFile rgb24 = makeDds2D(4, 4, 1, 87);
  // The header now claims 24 bits per pixel; everything else still describes a valid image.
  rgb24.rgbBitCount = 24;
  addFile("tex/rgb24.dds", rgb24.bytes());
  addFile("tex/picture.png", {0x89, 'P', 'N', 'G'});
  std::vector<std::uint8_t> cut = makeDds2D(4, 4, 1, 87).bytes();
  // Keeps the magic and header, 128 bytes, and drops all pixels, so the header parses and the data
  // is missing.
  cut.resize(128);
  addFile("tex/cut.dds", cut);
  // A refused image names the reader's code; another extension is not
  // offered to the reader and says nothing.
  struct Case {
    const char* path;
    // Null means that no notice may appear.
    const char* notice;
  } cases[] = {
      {"tex/rgb24.dds", "LoadError: tex/rgb24.dds (DDS reader 0x80070032)"},
      {"tex/picture.png", nullptr},
      {"tex/cut.dds", "LoadError: tex/cut.dds (DDS reader 0x80070026)"},
  };
  for (const Case& c : cases) {
    // Taken anew for each case, so the count can prove that the PNG adds no notice and a refused
    // image adds exactly one.
    const std::uint64_t noticesBefore = ErrorMessage::instance_->count();
    Texture texture;
    texture.loadSync(c.path);
    // The READY state says that the load has run its course, not that there is an image. isReady
    // also needs a surface, so code that waits for a texture must not go by the state alone.
    EXPECT_EQ(texture.handle_.getState(), LOAD_STATE_READY) << c.path;
    EXPECT_EQ(texture.loaded_, 1u) << c.path;
    EXPECT_FALSE(texture.isReady()) << c.path;
    EXPECT_EQ(texture.handle_.getData(), nullptr) << c.path;  // the bytes are freed
    EXPECT_EQ(ErrorMessage::instance_->count(), noticesBefore + (c.notice ? 1 : 0)) << c.path;
    if (c.notice) {
      EXPECT_TRUE(hasNotice(c.notice)) << c.path;
    }
  }
  Texture missing;
  missing.loadSync("tex/missing.dds");
  // A file that cannot be read ends in FAILED, unlike a refused image, and its notice carries no
  // reader code.
  EXPECT_EQ(missing.handle_.getState(), LOAD_STATE_FAILED);
  EXPECT_FALSE(missing.isReady());
  EXPECT_TRUE(hasNotice("LoadError: tex/missing.dds"));
}

// ---- Stated values ----

TEST_F(TextureTest, ExtensionRulesChooseTheFileRequested) {
  struct Case {
    const char* requested;
    const char* corePath;
  };
  // The last extension alone counts, and case matters: g.gxt.bak and C.GXT stay as they are.
  // f.pgxt becomes f.dds, so the extension may have a letter before gxt and is replaced as a
  // whole.
  const Case cases[] = {
      {"tex/a.gxt", "tex/a.dds"},   {"tex/b.mxt", "tex/b.mds"},   {"tex/C.GXT", "tex/C.GXT"},
      {"tex/d.dds", "tex/d.dds"},   {"tex/e.png", "tex/e.png"},   {"tex/f.pgxt", "tex/f.dds"},
      {"tex/g.gxt.bak", "tex/g.gxt.bak"},
  };
  addFile("tex/a.dds", makeDds2D(4, 4, 1, 87).bytes());
  addFile("tex/b.mds", makeDds2D(8, 4, 1, 87).bytes());
  addFile("tex/C.GXT", makeDds2D(4, 4, 1, 87).bytes());
  for (const Case& c : cases) {
    LH_Texture handle;
    // The path is settled at the request, before any loader pass. Four of the seven files were
    // never added, which does not matter here.
    handle.load(c.requested);
    ASSERT_NE(handle.getPath(), nullptr) << c.requested;
    EXPECT_STREQ(handle.getPath(), c.corePath) << c.requested;
  }
  Texture gxt;
  gxt.loadSync("tex/a.gxt");
  EXPECT_TRUE(gxt.isReady());
  Texture mxt;
  mxt.loadSync("tex/b.mxt");
  // The .mds file is 8 wide and the others are 4, so the width also shows which file was read.
  EXPECT_EQ(mxt.getSurface().getWidth(), 8u);  // .mds holds DDS content
  Texture upper;
  upper.loadSync("tex/C.GXT");
  // The content is a valid DDS image, yet it is not offered to the reader, because the extension
  // decides. The file ends loaded, with an empty surface.
  EXPECT_EQ(upper.handle_.getState(), LOAD_STATE_READY);
  EXPECT_FALSE(upper.isReady());  // "GXT" is not a DDS extension
}

// ---- Scenarios ----

TEST_F(TextureTest, Bc1TextureLoadsThroughTheLoader) {
  const std::vector<std::uint8_t> bytes = makeDds2D(8, 8, 3, 71).bytes();
  addFile("tex/bc1.dds", bytes);
  Texture texture;
  EXPECT_TRUE(texture.load("tex/bc1.dds"));
  // True while the request is pending. load only queues it, so there is no surface until loader
  // passes have run.
  EXPECT_TRUE(texture.updateWhenLoaded());  // queued
  EXPECT_EQ(texture.handle_.getSurface(), nullptr);
  settle();
  // settle finishes the shared core; this call then hands its surface to the texture and sets
  // loaded_. The owner has to keep polling until it returns false.
  EXPECT_FALSE(texture.updateWhenLoaded());
  ASSERT_TRUE(texture.isReady());
  EXPECT_EQ(texture.loaded_, 1u);
  // loaded_ marks a surface that came from the loader, created_ one that was made in place or
  // handed in. See setSurface in the copy test.
  EXPECT_EQ(texture.created_, 0u);
  const TextureSurface& surface = texture.getSurface();
  EXPECT_EQ(surface.getFormat(), 71u);
  EXPECT_EQ(surface.getWidth(), 8u);
  EXPECT_EQ(surface.getHeight(), 8u);
  // The three levels are 8, 4 and 2 texels wide, so the highest level index is 2.
  EXPECT_EQ(surface.getMipLevels(), 3u);
  EXPECT_EQ(surface.getMaxMipLevel(), 2);
  EXPECT_EQ(texture.handle_.getWidth(), 8u);
  EXPECT_EQ(texture.handle_.getFileSize(), bytes.size());
  EXPECT_EQ(texture.handle_.getResource(), surface.resource_);  // shared with the core
  // The file's bytes are freed once the surface exists, while getFileSize still reports their
  // length.
  EXPECT_EQ(texture.handle_.getData(), nullptr);
  EXPECT_FALSE(texture.updateWhenLoaded());

  // A second texture of the same path shares the core and its texture.
  Texture second;
  second.loadSync("tex/bc1.dds");
  EXPECT_EQ(second.getSurface().resource_, surface.resource_);
  // Gives up the first texture's share alone. The core stays alive through the second one, which
  // must remain usable.
  texture.release();
  EXPECT_FALSE(texture.isReady());
  EXPECT_EQ(texture.loaded_, 0u);
  EXPECT_TRUE(second.isReady());
}

// The loader's pass runs on its own thread while the owner polls: the
// surface is written before READY and read only after it.
TEST_F(TextureTest, TextureLoadedOnTheLoaderThreadIsAdoptedByThePollingOwner) {
  addFile("tex/a.dds", makeDds2D(16, 16, 5, 87).bytes());
  std::atomic<bool> stop{false};
  // The thread uses stop and loader_ by reference, so it must be joined before either goes away.
  // An assertion that returned early before the join would destroy a running thread and end the
  // process, so the assertions come after it.
  std::thread loaderThread([&] {
    while (!stop.load()) loader_->update();
  });
  // Four owners of one path poll the same core, and the last check shows that all of them adopted
  // the same resource.
  Texture textures[4];
  for (Texture& texture : textures) texture.load("tex/a.dds");
  bool loading = true;
  // The limit turns a load that never finishes into a failed assertion below instead of an endless
  // loop.
  for (std::uint64_t poll = 0; loading && poll < 100000000; ++poll) {
    loading = false;
    // The |= always evaluates its right side, so every texture is polled in every round, even
    // after one has reported that it is loading. With || the later ones would be skipped.
    for (Texture& texture : textures) loading |= texture.updateWhenLoaded();
    if (loading) std::this_thread::yield();
  }
  stop.store(true);
  loaderThread.join();
  for (Texture& texture : textures) {
    ASSERT_TRUE(texture.isReady());
    EXPECT_EQ(texture.getSurface().getMipLevels(), 5u);
    EXPECT_EQ(texture.getSurface().resource_, textures[0].getSurface().resource_);
  }
}

TEST_F(TextureTest, InstalledResolverPlacesTheRequest) {
  // The resolver writes the full path into a buffer of Loader::kPathCapacity characters and
  // returns 0 when it has placed the request.
  Loader::setPathResolver([](char* output, const char* path) -> std::int32_t {
    std::snprintf(output, Loader::kPathCapacity, "resource/target/win/texture/%s", path);
    return 0;
  });
  addFile("resource/target/win/texture/icon.dds", makeDds2D(4, 4, 1, 87).bytes());
  Texture texture;
  texture.loadSync("icon.gxt");
  // Both steps apply to the one request: icon.gxt gets its .dds extension and the resolver's
  // folder.
  EXPECT_STREQ(texture.handle_.getPath(), "resource/target/win/texture/icon.dds");
  EXPECT_TRUE(texture.isReady());

  // A negative result refuses the request.
  Loader::setPathResolver([](char* output, const char*) -> std::int32_t {
    output[0] = '\0';
    return -1;
  });
  Texture refused;
  // load is enough here, because the refusal happens at the request and no pass is needed. The
  // notice names the path as it was asked for, with .gxt.
  refused.load("icon.gxt");
  EXPECT_EQ(refused.handle_.core(), nullptr);
  EXPECT_TRUE(hasNotice("LoadError: icon.gxt"));
}

TEST_F(TextureTest, TextureWithoutResourceBindsTheWhiteTexture) {
  addFile(Texture::kWhiteTexturePath, makeDds2D(4, 4, 1, 87).bytes());
  addFile("tex/picture.png", {1, 2, 3});
  Texture white;
  white.loadSync(Texture::kWhiteTexturePath);
  ASSERT_TRUE(white.isReady());
  GraphicsDevice* device = GraphicsDevice::getInstance();

  Texture picture;
  // A PNG ends without a surface, which gives a texture that finished loading and still has
  // nothing to bind.
  picture.loadSync("tex/picture.png");
  ASSERT_FALSE(picture.isReady());
  // Without an installed white texture: nothing, with the device default.
  picture.bindPixelStage(immediate_, 2);
  // The view is empty, but a sampler is still bound: number 3 of the device.
  EXPECT_EQ(boundInPixelSlot(2), std::make_pair(std::uint64_t{0}, d3d::objectId(device->getSampler(3))));

  Texture::setWhiteTexture(&white);
  // The white texture has no sampler of its own yet, so its view is paired with the device
  // default. Once it has an address mode, its own sampler is taken, as the last check shows.
  picture.bindPixelStage(immediate_, 2);
  EXPECT_EQ(boundInPixelSlot(2), std::make_pair(d3d::objectId(white.getSurface().shaderResourceView_),
                                                d3d::objectId(device->getSampler(3))));
  // A ready texture binds its own view and sampler.
  white.setAddressMode(d3d::kAddressWrap, d3d::kAddressWrap, true);
  Texture own;
  // Made in place without the loader. It has its own view, so the installed white texture must not
  // replace it.
  ASSERT_TRUE(own.create(4, 4, 87, 1));
  own.bindPixelStage(immediate_, 1);
  EXPECT_EQ(boundInPixelSlot(1),
            std::make_pair(d3d::objectId(own.getSurface().shaderResourceView_), d3d::objectId(own.sampler_)));
  // Slot 0 has not been used so far, so the result cannot be a leftover of an earlier bind.
  picture.bindPixelStage(immediate_, 0);
  EXPECT_EQ(boundInPixelSlot(0).second, d3d::objectId(white.sampler_));  // the white texture's own sampler
}

TEST_F(TextureTest, AddressModesSetWhileLoadingApplyWhenTheSurfaceIsAdopted) {
  addFile("tex/a.dds", makeDds2D(4, 4, 1, 87).bytes());
  GraphicsDevice* device = GraphicsDevice::getInstance();
  // Creation counts add up over the device's life, so the test compares against this starting
  // value.
  const std::uint32_t samplersBefore = d3d::creationCounts(device_).samplerStates;
  Texture texture;
  texture.load("tex/a.dds");
  texture.setAddressMode(d3d::kAddressWrap, d3d::kAddressWrap, true);  // no resource yet: nothing built
  EXPECT_EQ(texture.sampler_, nullptr);
  // The modes are stored at once, and the flag puts off choosing a sampler until there is a
  // surface.
  EXPECT_EQ(texture.samplerDirty_, 1u);
  settle();
  // This call adopts the surface, and in doing so picks the sampler for the stored modes and
  // clears the flag.
  EXPECT_FALSE(texture.updateWhenLoaded());
  // Filter 20 with wrap is the device's shared sampler 1: taken, not made.
  EXPECT_EQ(texture.sampler_, device->getSampler(1));
  EXPECT_EQ(texture.samplerDirty_, 0u);
  EXPECT_EQ(d3d::creationCounts(device_).samplerStates, samplersBefore);

  // An unusual combination gets a sampler of its own.
  texture.setAddressMode(d3d::kAddressMirror, d3d::kAddressClamp, true);
  d3d::SamplerDesc desc;
  texture.getSamplerDesc(&desc);
  EXPECT_EQ(desc.addressU, static_cast<std::uint32_t>(d3d::kAddressMirror));
  EXPECT_EQ(desc.filter, static_cast<std::uint32_t>(d3d::kFilterMinMagLinearMipPoint));
  // Mirror with clamp matches none of the shared samplers, so exactly one new state is made.
  EXPECT_EQ(d3d::creationCounts(device_).samplerStates, samplersBefore + 1);
  // A forced filter replaces the base one.
  texture.setFilter(d3d::kFilterMinMagMipPoint, true);
  texture.getSamplerDesc(&desc);
  EXPECT_EQ(desc.filter, static_cast<std::uint32_t>(d3d::kFilterMinMagMipPoint));
  // Changing the filter builds a new sampler, which has to carry over the address modes set
  // before.
  EXPECT_EQ(desc.addressU, static_cast<std::uint32_t>(d3d::kAddressMirror));
}

TEST_F(TextureTest, CreationShapesAndSamplers) {
  Texture texture;
  // The level count asked for does not reach the surface, but it does choose the base filter. 4
  // gives linear filtering between levels, while 1, below, gives point.
  ASSERT_TRUE(texture.create(16, 16, 87, 4));
  EXPECT_EQ(texture.getSurface().getMipLevels(), 1u);  // one level whatever was asked
  d3d::SamplerDesc desc;
  texture.getSamplerDesc(&desc);
  EXPECT_EQ(desc.filter, static_cast<std::uint32_t>(d3d::kFilterMinMagMipLinear));
  EXPECT_EQ(desc.addressW, static_cast<std::uint32_t>(d3d::kAddressClamp));
  EXPECT_EQ(desc.maxAnisotropy, 1u);
  // Creating again on the same texture replaces surface and sampler, so the filter follows the new
  // request.
  ASSERT_TRUE(texture.create(16, 16, 87, 1));
  texture.getSamplerDesc(&desc);
  EXPECT_EQ(desc.filter, static_cast<std::uint32_t>(d3d::kFilterMinMagLinearMipPoint));

  Texture bare;
  bare.addressU_ = d3d::kAddressWrap;
  d3d::SamplerDesc defaults;
  // A value no sampler here uses, so the check fails if getSamplerDesc leaves the field alone.
  defaults.filter = 99;
  // Without a sampler the description is filled from the texture's own fields and the base filter,
  // while getSampler falls back to the device's number 3.
  bare.getSamplerDesc(&defaults);
  EXPECT_EQ(defaults.filter, static_cast<std::uint32_t>(d3d::kFilterMinMagLinearMipPoint));
  EXPECT_EQ(defaults.addressU, static_cast<std::uint32_t>(d3d::kAddressWrap));
  EXPECT_EQ(bare.getSampler(), GraphicsDevice::getInstance()->getSampler(3));

  Texture target;
  ASSERT_TRUE(target.createRenderTarget(8, 8, 87));
  EXPECT_NE(target.getSurface().renderTargetView_, nullptr);
  Texture depth;
  ASSERT_TRUE(depth.createDepth(8, 8, 45));
  // The surface reports the typeless format of its resource, 44, and not the depth format 45 that
  // was asked for.
  EXPECT_EQ(depth.getSurface().getFormat(), 44u);
  // In this overload the slice count comes before the format; swapping the two would still
  // compile.
  ASSERT_TRUE(depth.createDepth(8, 8, 3, 40));
  EXPECT_EQ(depth.getSurface().sliceDepthViews_.size(), 3u);
  Texture dynamic;
  ASSERT_TRUE(dynamic.createDynamic(8, 8, 87, 2));
  dynamic.getSamplerDesc(&desc);
  // Two levels were asked for, so the filter is linear between levels, as with create.
  EXPECT_EQ(desc.filter, static_cast<std::uint32_t>(d3d::kFilterMinMagMipLinear));

  // setSampler takes the sampler's address modes.
  texture.setSampler(GraphicsDevice::getInstance()->getSampler(0));
  // The modes are copied into the texture's fields, so a sampler rebuilt later, for instance by
  // setFilter, starts from them.
  EXPECT_EQ(texture.addressU_, d3d::kAddressWrap);
  EXPECT_EQ(texture.addressV_, d3d::kAddressWrap);
  texture.setSampler(nullptr);
  // A null sampler is ignored, and the one set before stays.
  EXPECT_EQ(texture.sampler_, GraphicsDevice::getInstance()->getSampler(0));
}

TEST_F(TextureTest, DdsMemoryAndUpdatesFillThePixels) {
  // The file object is kept next to its bytes because it holds the pixels that the texture is
  // compared with.
  const test::DdsFile file = makeDds2D(4, 2, 1, 87);
  const std::vector<std::uint8_t> bytes = file.bytes();
  Texture texture;
  ASSERT_TRUE(texture.createFromDdsMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(d3d::readSubresource(texture.getSurface().resource_, 0), file.pixels);
  // A third reference would mean that creation kept one of its own and that the texture would
  // never be freed.
  EXPECT_EQ(d3d::refCount(texture.getSurface().resource_), 2u);  // the surface's and its view's

  // update is given no size, so the buffer has to cover the whole level: 4 x 2 pixels of 4 bytes,
  // 32 in all.
  std::vector<std::uint8_t> pixels(4 * 2 * 4, 0x5A);
  texture.update(immediate_, pixels.data());
  EXPECT_EQ(d3d::readSubresource(texture.getSurface().resource_, 0), pixels);
}

TEST_F(TextureTest, CopiesShareCoreSurfaceAndSampler) {
  addFile("tex/a.dds", makeDds2D(4, 4, 1, 87).bytes());
  Texture original;
  original.loadSync("tex/a.dds");
  original.setAddressMode(d3d::kAddressMirror, d3d::kAddressMirror, true);
  ASSERT_NE(original.sampler_, nullptr);
  // Other holders may be part of this count, so the checks below are relative to it.
  const std::uint32_t samplerRefs = d3d::refCount(original.sampler_);
  {
    Texture copy(original);
    EXPECT_EQ(copy.handle_.core(), original.handle_.core());
    // The copy joins the same core instead of requesting the file again.
    EXPECT_EQ(copy.handle_.core()->refCount(), 2);
    EXPECT_EQ(copy.getSurface().resource_, original.getSurface().resource_);
    EXPECT_EQ(copy.sampler_, original.sampler_);
    EXPECT_EQ(d3d::refCount(original.sampler_), samplerRefs + 1);
    EXPECT_EQ(copy.addressU_, d3d::kAddressMirror);
    EXPECT_EQ(copy.loaded_, 1u);

    Texture assigned;
    // Set to a value that copy does not have, to show that assignment leaves the destination's own
    // flag alone.
    assigned.samplerDirty_ = 1;
    assigned = copy;
    EXPECT_EQ(assigned.samplerDirty_, 1u);  // kept
    EXPECT_EQ(d3d::refCount(original.sampler_), samplerRefs + 2);
    // Source and destination are the same object, so the sampler's count must neither drop nor
    // grow.
    assigned = *&assigned;
    EXPECT_EQ(d3d::refCount(original.sampler_), samplerRefs + 2);
  }
  // Both copies are gone and have returned exactly what they took, from the sampler as well as
  // from the core.
  EXPECT_EQ(d3d::refCount(original.sampler_), samplerRefs);
  EXPECT_EQ(original.handle_.core()->refCount(), 1);

  Texture handedIn;
  handedIn.setSurface(original.getSurface());
  // A surface handed in counts as created. The texture has no load behind it, yet it is ready
  // because the surface holds a resource.
  EXPECT_EQ(handedIn.created_, 1u);
  EXPECT_EQ(handedIn.loaded_, 0u);
  EXPECT_TRUE(handedIn.isReady());
}

// ---- Resolve textures ----

TEST_F(TextureTest, ResolveTexturesTakeTheFormatOfTheirKind) {
  struct Case {
    std::uint32_t kind, format;
  };
  // Kinds run from 0 to 5. Kinds 0, 4 and 5 share format 87 and the others have their own; 6 is
  // refused by resolve further down.
  const Case cases[] = {{0, 87}, {1, 88}, {2, 10}, {3, 2}, {4, 87}, {5, 87}};
  for (const Case& c : cases) {
    ResolveTexture texture;
    // Set beforehand so that the check below proves create clears it. createTracked is what sets
    // it to 1.
    texture.trackFrame_ = 1;
    EXPECT_TRUE(texture.create(8, 4, "CrossFadeTransitionTexture", c.kind));
    EXPECT_EQ(texture.getSurface().getFormat(), c.format) << c.kind;
    EXPECT_NE(texture.getSurface().renderTargetView_, nullptr) << c.kind;
    EXPECT_EQ(texture.created_, 1u);
    EXPECT_EQ(texture.trackFrame_, 0u);
  }
  ResolveTexture tracked;
  EXPECT_TRUE(tracked.createTracked(8, 4, "CubemapCreatorTexture", 0));
  EXPECT_EQ(tracked.trackFrame_, 1u);

  // The GPU is done with a resolve once the present count is three past it.
  GraphicsContext* graphics = GraphicsContext::getInstance();
  // With the last resolve at 5, a present count of 7 is two past it and still too early; 8 is
  // three past it and enough.
  tracked.lastResolveFrame_ = 5;
  graphics->presentCount_.store(7);
  EXPECT_FALSE(tracked.hasFrameAdvanced());
  graphics->presentCount_.store(8);
  EXPECT_TRUE(tracked.hasFrameAdvanced());
  // The count belongs to the shared context, so it is put back to 0.
  graphics->presentCount_.store(0);
}

// Supplies through ResolveTexture's hooks what resolve asks the engine for: a full-screen
// triangle, its indices, the post effect flags and the view to copy from. Tests change the
// fixture's fields or single hooks to steer a resolve.
class ResolveTest : public TextureTest {
protected:
  void SetUp() override {
    TextureTest::SetUp();
    RenderConfig::create();
    ShaderManager::create();
    ASSERT_NE(ShaderManager::getInstance(), nullptr);
    ShaderManager::getInstance()->setup("");
    // The corners (-1,-1), (3,-1) and (-1,3) make one triangle that covers the whole clip square
    // from -1 to 1, so three indices fill the target.
    const float triangle[6] = {-1, -1, 3, -1, -1, 3};
    const std::uint16_t indices[3] = {0, 1, 2};
    // The 8 is the size of a vertex, two floats, and the 3 is the number of vertices.
    vertices_ = GraphicsDevice::createVertexBuffer(triangle, 8, 3);
    indices_ = GraphicsDevice::createIndexBuffer16(indices, 3);
    // The hook lambdas capture nothing and reach the fixture through this pointer, so it must be
    // set before a hook can run.
    current_ = this;
    ResolveTexture::hooks.fullScreenVertices = [] { return static_cast<const VertexBufferDX11*>(current_->vertices_); };
    ResolveTexture::hooks.fullScreenIndices = [] { return current_->indices_; };
    // Read when resolve runs, so a test may still change the flags after SetUp.
    ResolveTexture::hooks.postEffectFlags = [] { return current_->postEffectFlags_; };
    ResolveTexture::hooks.targetSetView = [](RenderContext&, std::uint32_t entry) {
      // The entry is only recorded. The source's view is returned whatever was asked, so tests
      // check askedEntry_ separately.
      current_->askedEntry_ = entry;
      return current_->source_.getSurface().shaderResourceView_;
    };
    ASSERT_TRUE(source_.createRenderTarget(8, 4, 87));
  }
  void TearDown() override {
    // Put back first, because the lambdas would otherwise hand out the buffers and the source that
    // are released next.
    ResolveTexture::hooks = ResolveTexture::Hooks{};
    // The member's destructor runs after TearDown, when the device is already gone, so the surface
    // is released here by hand.
    source_.release();
    GraphicsDevice::destroyVertexBuffer(vertices_);
    GraphicsDevice::releaseIndexBuffer(indices_);
    // Shaders and configuration go in the reverse order of SetUp, both before the base class ends
    // the device.
    ShaderManager::destroy();
    RenderConfig::destroy();
    TextureTest::TearDown();
  }

  // The pixel constants of the last draw, as floats.
  std::vector<float> lastPixelConstants() {
    const std::vector<d3d::DrawRecord> log = d3d::drawLog(immediate_);
    std::vector<float> floats;
    // Without a draw, or without pixel constants, the result is empty. Callers check the size or
    // use at() before relying on a value.
    if (log.empty() || log.back().ps.constantBuffers.empty()) return floats;
    // Takes the first constant buffer bound to the pixel stage, with the contents that the draw
    // saw.
    const std::vector<std::uint8_t> bytes = d3d::contentsSeen(immediate_, log.back().ps.constantBuffers.front().second);
    floats.resize(bytes.size() / 4);
    std::memcpy(floats.data(), bytes.data(), floats.size() * 4);
    return floats;
  }

  // Static because the capture-free hooks have no other way to the running test.
  static inline ResolveTest* current_ = nullptr;
  VertexBufferDX11* vertices_ = nullptr;
  d3d::Buffer* indices_ = nullptr;
  std::uint8_t postEffectFlags_ = 0;
  std::uint32_t askedEntry_ = 0;
  Texture source_;
};

TEST_F(ResolveTest, ResolveRefusesWhatItCannotCopy) {
  RenderContext context(immediate_, nullptr);
  ResolveTexture texture;
  EXPECT_FALSE(texture.resolve(context, 0));  // never created
  ASSERT_TRUE(texture.create(8, 4, "CrossFadeTransitionTexture", 0));
  EXPECT_FALSE(texture.resolve(context, 6));  // no such kind
  // Kind 3 takes its source from a hook that SetUp does not install, so it is refused although the
  // target itself is fine.
  EXPECT_FALSE(texture.resolve(context, 3));  // no 2D target installed
  // The hook may be missing altogether, and resolve has to find that out before it draws. TearDown
  // restores the hooks.
  ResolveTexture::hooks.fullScreenIndices = nullptr;
  EXPECT_FALSE(texture.resolve(context, 0));
  // None of the refused calls may have drawn anything.
  EXPECT_TRUE(d3d::drawLog(immediate_).empty());
}

TEST_F(ResolveTest, ResolveCopiesTheSourceThroughTheCopyShader) {
  RenderContext context(immediate_, nullptr);
  context.reset();
  ResolveTexture texture;
  ASSERT_TRUE(texture.createTracked(8, 4, "CrossFadeTransitionTexture", 0));
  // A value that is neither 0 nor 1, so lastResolveFrame_ can hold 42 only by reading the present
  // count during the resolve.
  GraphicsContext::getInstance()->presentCount_.store(42);
  d3d::clearDrawLog(immediate_);
  ASSERT_TRUE(texture.resolve(context, 1));
  // Kind 1 asks for entry 11, and kind 0 asks for entry 10 in the keyed test.
  EXPECT_EQ(askedEntry_, 11u);
  EXPECT_EQ(texture.lastResolveFrame_, 42u);
  GraphicsContext::getInstance()->presentCount_.store(0);

  const std::vector<d3d::DrawRecord> log = d3d::drawLog(immediate_);
  ASSERT_EQ(log.size(), 1u);
  const d3d::DrawRecord& draw = log.front();
  EXPECT_EQ(draw.kind, d3d::DrawKind::DrawIndexed);
  EXPECT_EQ(draw.count, 3u);
  EXPECT_EQ(draw.topology, static_cast<std::uint32_t>(d3d::kTopologyTriangleList));
  EXPECT_EQ(draw.indexFormat, 57u);
  // Shaders are compared by the device object's id, so this proves which pixel shader was bound at
  // the draw, not just which one was looked up.
  EXPECT_EQ(draw.ps.shaderId,
            d3d::objectId(ShaderManager::getInstance()->getFragmentShader(ResolveTexture::kCopyShader)->pixelShader_));
  ASSERT_EQ(draw.renderTargets.size(), 1u);
  EXPECT_EQ(draw.renderTargets.front().second.id, d3d::objectId(texture.getSurface().renderTargetView_));
  EXPECT_EQ(draw.depthTarget.id, 0u);
  ASSERT_FALSE(draw.ps.resources.empty());
  EXPECT_EQ(draw.ps.resources.front().second.id, d3d::objectId(source_.getSurface().shaderResourceView_));
  EXPECT_EQ(draw.ps.samplers.front().second, d3d::objectId(GraphicsDevice::getInstance()->getSampler(1)));
  // The copy must replace every pixel whatever state was set before it: no blending, a depth test
  // that always passes without writing, and no culling that could drop the triangle.
  EXPECT_FALSE(draw.blend.renderTarget[0].blendEnable);
  EXPECT_EQ(draw.depthStencil.depthFunc, static_cast<std::uint32_t>(d3d::kComparisonAlways));
  EXPECT_EQ(draw.depthStencil.depthWriteMask, static_cast<std::uint32_t>(d3d::kDepthWriteMaskZero));
  EXPECT_EQ(draw.rasterizer.cullMode, static_cast<std::uint32_t>(d3d::kCullNone));
  const std::vector<float> constants = lastPixelConstants();
  ASSERT_GE(constants.size(), 2u);
  EXPECT_EQ(constants[0], 1.0f);  // "exposure": opaque copy
  EXPECT_EQ(constants[1], 1.0f);

  // Afterwards no target and no pixel view stay bound.
  EXPECT_EQ(context.getColorTarget(), nullptr);
  // This helper issues a draw of its own, so it runs after the log has been read. A target left
  // bound could not be read by the next draw that samples it.
  EXPECT_EQ(boundInPixelSlot(0).first, 0u);
}

TEST_F(ResolveTest, KeyedResolveUploadsTheChromaKey) {
  RenderContext context(immediate_, nullptr);
  context.reset();
  ResolveTexture texture;
  ASSERT_TRUE(texture.create(8, 4, "CrossFadeTransitionTexture", 0));
  // Both the texture's keying_ and the post effect flags are set before resolve, which reads them
  // while it picks the shader and its constants.
  texture.keying_ = 1;
  postEffectFlags_ = 1;
  d3d::clearDrawLog(immediate_);
  ASSERT_TRUE(texture.resolve(context, 0));
  EXPECT_EQ(askedEntry_, 10u);
  const std::vector<d3d::DrawRecord> log = d3d::drawLog(immediate_);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log.front().ps.shaderId, d3d::objectId(ShaderManager::getInstance()
                                                       ->getFragmentShader(ResolveTexture::kKeyedCopyShader)
                                                       ->pixelShader_));
  // "exposure" (8), "enableKeying" (4), "keyColor" (12), "hsvThreshold" (12)
  // at their reflected offsets.
  FragmentShader* shader = ShaderManager::getInstance()->getFragmentShader(ResolveTexture::kKeyedCopyShader);
  const std::vector<float> constants = lastPixelConstants();
  // Turns a reflected byte offset into a float index: offset 16 with index 2 reads float 4 + 2 =
  // 6. An unknown name gives -1, which fails the checks for 0 and 1, and at() throws instead of
  // reading past the end.
  auto at = [&](const char* name, std::uint32_t index) {
    ShaderVariableInfo info;
    if (!shader->findVariable(nullptr, name, &info)) return -1.0f;
    return constants.at(info.offset / 4 + index);
  };
  // The expected values come from the configuration, so the test holds for whatever key colour and
  // threshold it has.
  const math::Vector4 key = RenderConfig::getInstance()->getKeyColor();
  const math::Vector4 threshold = RenderConfig::getInstance()->getHsvThreshold();
  EXPECT_EQ(at("exposure", 0), 1.0f);
  EXPECT_EQ(at("exposure", 1), 0.0f);  // the post effects keep the source's alpha
  // The switch is uploaded as a float, so the boolean setting is compared as 1.0 or 0.0.
  EXPECT_EQ(at("enableKeying", 0), RenderConfig::getInstance()->isChromaKeyEnabled() ? 1.0f : 0.0f);
  EXPECT_EQ(at("keyColor", 0), key.x);
  EXPECT_EQ(at("keyColor", 2), key.z);
  EXPECT_EQ(at("hsvThreshold", 1), threshold.y);
}

}  // namespace
}  // namespace ovn
