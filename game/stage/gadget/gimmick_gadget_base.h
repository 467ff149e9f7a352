#pragma once
// GimmickGadgetBase: the gadgets that take part in play (capture points,
// magic bases, cannons, obstacles, walls, doors, item folders, warp holes)
// derive from it. Its actors carry the gimmick class bit; attacks reach
// them all, and the kinds that take damage (item folders, destructibles,
// magic bases, cannons) decide what a hit does. A break request puts the
// gadget down with its explosion, and a kind may keep one sound.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "engine/sound/sound_handle.h"
#include "game/stage/gadget/gadget_base.h"

namespace vask {

class GimmickGadgetBase : public GadgetBase {
public:
  // As GadgetBase (gadgets come with category 5); the kind flag starts
  // clear. Each kind's constructor reads its own placement record.
  GimmickGadgetBase(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                    std::uint32_t dataId);

  // Puts the gadget down with its explosion.
  void requestBreak() override { putDown(true); }

  // The area side the stage data gives the area whose id is the gadget's
  // group id; -1 without the gadget manager, its stage data or that area.
  std::int32_t groupAreaValue() const;

  // The fields the 128-byte records of the magic base, the obstacle and the
  // pillar cannon share: name (+0), position (+16, the row's model offset
  // added), size (+32), rotation in degrees (+48, its fourth angle 0), the
  // two shape lists (+64/+72, +80/+88), label (+96), value (+104), hidden
  // at start (+108) and area mode (+109), and the second text (auxText2_)
  // at secondText unless it is 0. A null record only names nothing.
  void readCommonRecord(const std::uint8_t* record, std::uint32_t secondText = 0);
  // Sets (paused) or clears the effect manager's pause flag 4 on the
  // gadget's effects of each id.
  void pauseEffectIds(std::initializer_list<std::int32_t> ids, bool paused) const;

  // A health packet of the host (HealthPacketReceiver, which game start
  // points here): the gadget of the name hash gets the maximum health, then
  // the health (through its status). Nothing without the actor manager or
  // such a gadget.
  static void applyHealthPacket(float health, float maxHealth, std::uint32_t nameHash);

  // The kinds that switch between several models of their row: each named
  // one ("<name>.mdl") made with flags and loaded; true when any was.
  static bool loadNamedModels(std::span<std::shared_ptr<AnimatedModel>> models, std::span<const char* const> names,
                              std::uint32_t flags);
  // Each model takes the gadget's motion set.
  void bindModels(std::span<std::shared_ptr<AnimatedModel>> models);
  // Steps each model's loading; true while any still loads.
  static bool updateModelLoading(std::span<std::shared_ptr<AnimatedModel>> models);
  // Each model at the gadget's position, rotation plus rotationOffset_ and
  // scale_.
  void transformModels(std::span<std::shared_ptr<AnimatedModel>> models);

  // A kind's own sound, released with the gadget.
  ovn::sound::SoundHandle soundHandle_;
};

}  // namespace vask
