// SH light files through the SH light data, as a map part uses them:
// arbitrary bytes as a "shlt" file, loaded by the GPU grid variant (resource
// made for blocks 0 to 2, enabled, placed and looked up), then by the CPU
// variant ("LowQualityModel" on: the copy registered with CharaLight and
// placed). A made resource must describe probes that lie inside the file,
// and a file refused by the grid must be refused by the CPU variant too.
#include <cstdint>

#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/light/chara_light.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/resource/sh_light_data.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::SHLightData;
using vask::SHLightLoader;

constexpr const char* kPath = "resource/common/shdata/fuzz.shlt";

using ovn::fuzz::settle;

// The process-wide services, made once: the device for the probe buffers
// and the window settings whose low-quality switch picks the variant.
ovn::WindowSettings& services() {
  static ovn::WindowSettings* settings = [] {
    ovn::GraphicsDevice::create();
    ovn::GraphicsDevice::getInstance()->initialize(ovn::GraphicsSettings{});
    return new ovn::WindowSettings("sh_light_fuzz_no_such.ini");
  }();
  return *settings;
}

bool loadInto(ovn::SharedRef& ref, ovn::Loader& loader) {
  SHLightLoader::create(ref);
  auto* data = ref.get<SHLightData>();
  require(data != nullptr);
  data->load(kPath);
  settle(loader);
  return data->isReady();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  ovn::WindowSettings& settings = services();
  platform::file::addMemoryFile(kPath, bytes, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();

  bool anyGrid = false;
  settings.setLowQualityModel(false);
  {
    ovn::SharedRef ref;
    if (loadInto(ref, *loader)) {
      auto* data = ref.get<SHLightData>();
      for (std::uint32_t block = 0; block < 3; ++block) {
        if (!data->createResource(block)) continue;
        anyGrid = true;
        const std::uint64_t probes = static_cast<std::uint64_t>(data->probeCountX()) * data->probeCountY() *
                                     data->probeCountZ();
        require(probes >= 1 && probes * SHLightData::kProbeBytes <= size);
        data->setEnabled(true);
        require(data->bufferResource() != nullptr);
        data->setMatrix(ovn::math::translationMatrix(ovn::math::Vector4{1.0f, -2.0f, 3.0f, 0.0f}));
        ovn::SharedRef found;
        SHLightLoader::find(found, ovn::math::Vector4{1.0f, -2.0f, 3.0f, 0.0f});
        SHLightLoader::find(found, ovn::math::Vector4{1e6f, 0.0f, 0.0f, 0.0f});
      }
    }
  }

  settings.setLowQualityModel(true);
  {
    ovn::SharedRef ref;
    if (loadInto(ref, *loader)) {
      auto* data = ref.get<SHLightData>();
      const bool made = data->createResource(0);
      // The grid reads a subset of what the CPU variant checks.
      require(made || !anyGrid);
      if (made) {
        data->setEnabled(true);
        data->setMatrix(ovn::math::translationMatrix(ovn::math::Vector4{0.5f, 0.0f, 0.0f, 0.0f}));
        ovn::math::Vector4 constants[7];
        ovn::CharaLight::instance_->evaluateConstants(constants, nullptr, ovn::math::Vector4{0, 0, 0, 1}, 0.5f, 1.0f);
        data->setEnabled(false);
      }
    }
  }
  settings.setLowQualityModel(false);
  require(SHLightLoader::registryCount() == 0);

  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
