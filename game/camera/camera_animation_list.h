#pragma once
// CameraAnimationList: a set of named camera animation files (".xsca"),
// filled from a JSON list file ("xscalist": an array of objects with a
// "name") or from a list of names, and registered by name in the XscaPool,
// which owns it. The camera controller registers the camera database's
// names as "XscaCameraDefault"; events register their own lists.
//
// States: 0 idle, 1 loading the list file, 2 loading the animation files,
// 3 done (also for an empty, unreadable or failed list).
//
// Threads: main thread; the loader threads read the files, the list only
// polls its handles.

#include <cstdint>

#include "engine/app/boot_pools.h"
#include "engine/core/load/json_core.h"
#include "engine/core/load/load_xsca.h"
#include "engine/core/simple_array.h"

namespace vask {

struct CameraAnimationEntry {
  static constexpr std::uint32_t kNameCapacity = 128;
  std::uint32_t nameId = 0;
  char name[kNameCapacity] = {};  // at most 127 characters
  ovn::LH_Xsca handle;
};

class CameraAnimationList final : public ovn::ResourceContainer {
public:
  // Where a list file's animations are: "resource/common/camera/<name>.xsca".
  static constexpr const char* kFolder = "resource/common/camera/";

  CameraAnimationList() = default;
  ~CameraAnimationList() override;

  // Starts loading the JSON list file at path; state 1.
  void load(const char* path) override;
  // One entry per name (a null name counts as empty), each loading
  // name + ".xsca" as the loader's path resolver places it; state 2, or 3
  // for an empty list.
  void loadNames(const char* const* names, std::uint32_t count);
  // State 1: parses the list once its file has finished (true either way).
  // State 2: true while an entry still loads, then state 3.
  bool isLoading() override;
  // Lets go of every file; no entries afterwards.
  void release() override;
  std::int32_t findIndex(std::uint32_t nameId) const override;

  // The loaded file of entry index (null while it loads, when it failed or
  // outside the entries); the entry's name (empty outside).
  ovn::XSCAObject* getAnimation(std::int32_t index) const;
  const char* getName(std::int32_t index) const;
  std::int32_t state() const { return state_; }
  std::uint32_t count() const { return entries_.count(); }

private:
  void parseList();

  // Sizes both arrays for count entries (old ones released).
  void resize(std::uint32_t count);
  void setName(std::uint32_t index, const char* name, std::size_t length);

  std::int32_t state_ = 0;
  ovn::SimpleArray<CameraAnimationEntry> entries_;
  // The entries' name ids side by side: lookups walk only these.
  ovn::SimpleArray<std::uint32_t> ids_;
  ovn::LH_Json listHandle_;
};

// The pool's list creator (installed by the camera controller): a list
// (tag "RESCONTAINER") loading the names.
ovn::ResourceContainer* createCameraAnimationList(const char* const* names, std::uint32_t count);

}  // namespace vask
