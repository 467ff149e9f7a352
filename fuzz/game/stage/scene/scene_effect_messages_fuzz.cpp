// The scene-effect task's messages over arbitrary bytes: the first byte
// gives the stage's area count (0 to 7), then each record of 15 bytes is one
// message (20007 jamming, 20024 background file, 20025 area report, 180118
// blood position, 20001/20002 suspend and resume) with its integer, raw
// float-as-integer, byte and two float entries, followed by a frame:
// execute, swap, and the load states while a background file loads. The
// chosen area stays in the list, the jamming level in 0..2, the weights in
// 0..1, the area measures at most 2, and a blend never runs past its
// duration.
//
// Heavy input: each input is a stage's scene effects: its file of up to
// eight area records loaded through the loader and the JSON reader, and a
// background file loaded again for every background message.
#include <cmath>
#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/resource/texture.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/stage/scene_effect_area.h"
#include "platform/file/file.h"
#include "tests/support/scene_effect_writer.h"

namespace {

using ovn::fuzz::require;

constexpr std::int32_t kCodes[] = {20007, 20024, 20025, 180118, 20001, 20002, 20005, 20006};

using ovn::fuzz::settle;

bool inUnit(float w) { return w >= 0.0f && w <= 1.0f; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  if (!in.has(1)) return 0;
  const int areaCount = in.byte() % 8;
  const std::string record = ovn::test::sceneEffectRecord(3);
  const std::string stage = ovn::test::sceneEffectFile(record, std::vector<std::string>(areaCount, record));
  const std::string background = ovn::test::sceneEffectFile(R"({"fog": {"density": 0.5}})", {record});
  platform::file::addMemoryFile("stage.sa", stage.data(), stage.size());
  platform::file::addMemoryFile("bg01.sa", background.data(), background.size());  // the others are missing
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader& loader = *ovn::Loader::getInstance();
  // The post-effect chain (some five hundred kernels and their shaders) is
  // made once per process; the area only reads its haze.
  static ovn::Texture haze;
  static ovn::PostEffect* chain = [] {
    ovn::PostEffect* made = ovn::PostEffect::create(-1);
    if (made) made->haze().init(&haze);
    return made;
  }();
  require(chain != nullptr);
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    vask::SceneEffectArea* area = vask::SceneEffectArea::createInstance(&root);
    require(area != nullptr);
    auto load = [&] {
      for (int pass = 0; pass < 100 && !area->isActive(); ++pass) {
        settle(loader);
        if (area->updateLoading()) area->setFlags(ovn::TaskBase::kFlagActive);
      }
      require(area->isActive());
    };
    load();
    area->loadStageSceneEffect("stage.sa", ovn::math::Vector4{});
    load();
    while (in.has(15)) {
      vask::message::messageData message;
      message.category = 2;
      message.code = kCodes[in.byte() % 8];
      message.data.intsA.push(in.value<std::int32_t>());
      message.data.intsB.push(in.value<std::int32_t>());
      message.data.bools.push(in.byte());
      float values[2];
      for (float& v : values) {
        v = static_cast<float>(in.value<std::int16_t>()) / 256.0f;
        message.data.floats.push(v);
      }
      area->messageReceiver(message);
      if (!area->isActive()) load();
      area->execute(1.0f / 30.0f);
      area->swap(1.0f / 30.0f);
      require(area->currentArea_ >= -1 && area->currentArea_ < static_cast<std::int32_t>(area->areas_.count()));
      require(area->jammingLevel_ >= 0 && area->jammingLevel_ <= 2);
      require(inUnit(area->jamming_.weight) && inUnit(area->jammingDensityWeight_) && inUnit(area->effectA_.weight) &&
              inUnit(area->effectB_.weight) && inUnit(area->charaDimmingFactor_));
      require(!area->blending_ || area->blendElapsed_ <= area->blendDuration_);
      for (std::uint32_t i = 0; i < area->areas_.count(); ++i) require(!(area->areas_[i].measure > 2.0f));
    }
    root.destroyChildren();
  }
  settle(loader);
  loader.collect(true);
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
