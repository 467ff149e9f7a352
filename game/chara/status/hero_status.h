#pragma once
// HeroStatus: the status of a hero, constructed with the hero as owner.
//
// Least form: the character status itself; the hero's gauges, experience,
// combo and kill counts join with the hero status's own work.
//
// Threads: the owner's (the task tree's).

#include "game/chara/status/chara_status.h"

namespace vask {

class HeroStatus : public CharaStatus {
public:
  explicit HeroStatus(StatusOwner* owner) : CharaStatus(owner) {}
};

}  // namespace vask
