// A whole gadget bundle as the loader hands it over: the bundle core reads
// its directory and builds its kind holders, which read and relocate their
// blobs in place; pending holders are stepped and every record becomes a
// gadget under a group. The gadgets go before the bundle whose records they
// point into. Each input's gadget manager and gadgets go at its end, so
// runs stay repeatable.
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "fuzz/game/battle_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_j2b_bundle.h"
#include "game/stage/gadget/gadget_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  ovn::ErrorMessage::create();
  {
    vask::fuzz::BattleBase& base = vask::fuzz::BattleBase::get();
    vask::GadgetManager* manager = vask::GadgetManager::createInstance(base.input());
    vask::GadgetGroup* group = manager->addGroup("AREA_1");
    vask::GadgetJ2bBundle bundle("resource/common/gadget/fuzz.gdt");
    auto* bytes = static_cast<std::uint8_t*>(ovn::memory::allocateAligned(16, size + 1, "fuzz", 0));
    if (size) std::memcpy(bytes, data, size);
    bytes[size] = 0;
    bundle.storeData(bytes, static_cast<std::uint32_t>(size));
    bundle.setState(ovn::LOAD_STATE_READ);
    if (bundle.process() == ovn::LOAD_STATE_READY) {
      while (bundle.stepKindData()) {
      }
      bundle.createGadgets(group, group->id(), bundle.pathId());
    }
    base.endInput();
  }
  ovn::ErrorMessage::destroy();
  return 0;
}
