#pragma once
// Event3dActorSHIBL: a spherical-harmonic light set of the scene ("SH_IBL",
// kind 11) from three files, shared by the sequences of the same three.
//
// Threads: as Event3dActor.

#include "engine/core/simple_string.h"
#include "game/event/event3d/event3d_actor.h"

namespace vask {

class Event3dActorSHIBL : public Event3dActor {
public:
  Event3dActorSHIBL(Event3dTask* task, const char* file, const char* file2, const char* file3)
      : Event3dActor(task, kKindSHIBL), file_(file), file2_(file2), file3_(file3) {}

  bool matches(const char* kindWord, const char* /*target*/, const char* file, const char* file2,
               const char* file3, std::int32_t /*id*/) const override {
    return event3dTextEquals(kindWord, "SH_IBL") && event3dTextEquals(file, file_.c_str()) &&
           event3dTextEquals(file2, file2_.c_str()) && event3dTextEquals(file3, file3_.c_str());
  }
  const ovn::SimpleString& file(std::int32_t which) const { return which == 2 ? file2_ : which == 3 ? file3_ : file_; }

protected:
  ovn::SimpleString file_;
  ovn::SimpleString file2_;
  ovn::SimpleString file3_;
};

}  // namespace vask
