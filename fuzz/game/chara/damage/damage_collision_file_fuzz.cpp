// Text as a collision description file, parsed and made into the shapes of
// a multi-shape damage collision (in a physics world, over the fuzz
// fighter), which are switched, looked up, placed and handed back to the
// world. Whatever the text, at most 64 shapes with finite sizes come out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/json.h"
#include "fuzz/check.h"
#include "fuzz/game/chara/damage/damage_fuzz_world.h"
#include "game/chara/damage/chara_damage_collision.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vask::fuzz::DamageWorld& world = vask::fuzz::damageWorld();
  const std::string text(reinterpret_cast<const char*>(data), size);
  ovn::JsonDocument document;
  document.parse(text.c_str());
  vask::CollisionDesc desc;
  desc.filterGroup = 0x100;
  desc.ownerRef = const_cast<vask::CollisionOwnerRef*>(&world.enemy->getAttackOwner());
  desc.source = document.root();
  desc.offset = ovn::math::Vector4{size > 0 ? static_cast<float>(data[0]) / 64.0f : 1.0f, 0.0f, 0.0f, 0.0f};
  {
    vask::CharaDamageCollisionMulti multi(world.enemy, nullptr, desc);
    ovn::fuzz::require(multi.count() <= vask::CharaDamageCollisionMulti::kMaxShapes);
    for (std::uint32_t i = 0; i < multi.count(); ++i) {
      const vask::DamageShapeEntry& e = multi.entry(i);
      ovn::fuzz::require(std::isfinite(e.radius) && std::isfinite(e.height) && std::isfinite(e.offset.x));
      multi.markOf(e.shapeNameId);
      multi.damageLevelOf(e.shapeNameId);
      multi.offsetOfMark(e.mark);
    }
    multi.setActive(true);
    multi.setActiveByLevel(false, true);
    multi.setActiveByMark(size > 1 ? data[1] % 4 : 0, false);
    multi.place(ovn::math::Vector4{});
    world.step();
  }
  world.step();
  return 0;
}
