// Any bytes as a binary D2a layout (".d2b"), built as the D2a task builds
// it; then one update and one draw of the task: the frame advanced over
// the sound tags, every object evaluated and drawn into the DrawHelper
// (whose commands go nowhere), twice at two frames.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_task.h"

namespace {

ovn::DrawHelper* drawHelper() {
  static ovn::DrawHelper* helper = [] {
    ovn::DrawHelper::create();
    ovn::DrawHelper* made = ovn::DrawHelper::getInstance();
    if (made) made->init(256 * 1024, 4 * 1024 * 1024);
    return made;
  }();
  return helper;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  ovn::DrawHelper* helper = drawHelper();
  // An exact copy, so that reading past the file is seen.
  auto* bytes =
      static_cast<std::uint8_t*>(ovn::memory::allocateFrom(size ? size : 1, "fuzz", ovn::memory::getCurrentAllocator()));
  if (!bytes) return 0;
  std::memcpy(bytes, data, size);
  {
    ovn::D2aTask task(nullptr, 1);
    if (task.setupData(bytes, static_cast<std::uint32_t>(size), true)) {
      if (task.getSections().count() > 0) task.playLabel(task.getSections()[0].name, true, false, 1.0f, true);
      task.update(1.0f / 30.0f);  // ready
      task.update(1.0f / 30.0f);
      task.drawObjects();
      task.setFrame(15.5f);
      task.drawObjects();
    }
  }
  ovn::memory::release(bytes);
  if (helper) {
    helper->flush(-1);
    helper->swap();
  }
  return 0;
}
