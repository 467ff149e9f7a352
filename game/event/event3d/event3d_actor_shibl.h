#pragma once
// Event3dActorSHIBL: the scene's own lighting ("SH_IBL", kind 11), shared
// by the sequences of the same three files: a spherical-harmonic light set
// from "file" and an image-based-lighting pair from "file2" and "file3"
// (both needed). The lights are loaded with the scene (nothing with the
// window's "LowQualityModel" on), placed at the sequence's placement and
// switched on when a sequence begins, off when it ends, and released with
// the scene's resources. The renderer may still read the light data for
// frames already recorded, so release hands each loader's last reference
// to a delayed deletion under the root task instead of dropping it.
//
// The IBL names are texture names: in the file part of each (after the
// last '/' or '\'), the last '.' and at most the three characters after it
// give way to ".mds" ("a.dds" "a.mds", "b.abcd" "bd.mds"); a file part
// without '.' is kept as it is.
//
// Threads: as Event3dActor.

#include "engine/core/shared_block.h"
#include "engine/core/simple_string.h"
#include "game/event/event3d/event3d_actor.h"

namespace vask {

class IBLDataLoader;
class SHLightData;

// The IBL texture name of name (null reads as empty), as above.
ovn::SimpleString event3dIblTextureName(const char* name);

class Event3dActorSHIBL : public Event3dActor {
public:
  static constexpr const char* kReleaseTag = "Event3dActorSHIBL::release DelayResetTask";
  // The box the IBL pair applies in, around the placement.
  static constexpr float kIblExtent = 1000.0f;

  Event3dActorSHIBL(Event3dTask* task, const char* file, const char* file2, const char* file3)
      : Event3dActor(task, kKindSHIBL), file_(file), file2_(file2), file3_(file3) {}
  // The loaders go as release hands them over.
  ~Event3dActorSHIBL() override;

  bool matches(const char* kindWord, const char* /*target*/, const char* file, const char* file2,
               const char* file3, std::int32_t /*id*/) const override {
    return event3dTextEquals(kindWord, "SH_IBL") && event3dTextEquals(file, file_.c_str()) &&
           event3dTextEquals(file2, file2_.c_str()) && event3dTextEquals(file3, file3_.c_str());
  }
  // A name that cannot be made into a path is reported as a load error
  // and not loaded.
  void load() override;
  // While either loads; the light set's volume is built once its file has.
  bool isLoading() override;
  // The placement as the lights' matrix (the IBL box kIblExtent wide), then
  // both switched on; the base's capture and visibility are not used.
  void begin(const Vector4& position, const Vector4& rotation) override;
  void end(bool restore) override;
  void release() override;

  // file (the light set), file2 and file3 (the IBL pair, renamed once load
  // has run).
  const ovn::SimpleString& file(std::int32_t which) const { return which == 2 ? file2_ : which == 3 ? file3_ : file_; }
  SHLightData* shLight() const;
  IBLDataLoader* ibl() const;

protected:
  ovn::SimpleString file_;
  ovn::SimpleString file2_;
  ovn::SimpleString file3_;
  ovn::SharedRef shLight_;
  ovn::SharedRef ibl_;
  bool volumeBuilt_ = false;
};

}  // namespace vask
