#pragma once
// The placement files of a gadget group: how a file name becomes the path
// that is loaded and the file's data id, the typed load handle of a gadget
// bundle, and GadgetBinaryData, the holder a group keeps per file.
//
// A file is named with a gadget-name prefix ("/ACS_", "/GIM_", "/PRM_",
// "/SND_") that the stored files do not carry: stripGadgetPrefixes removes
// them, and the data id of a file is the name id of its stripped path. That
// is also the loader's path id of the bundle (the gadgets' bundle id), since
// gadget paths are already in the loader's normal form.
//
// Threads: the task tree's thread; the loader reads the bundle on its own.

#include <cstdint>

#include "engine/core/load/load_handle.h"
#include "engine/core/simple_string.h"

namespace vask {

class GadgetGroup;
class GadgetJ2bBundle;

// For each of "/ACS_", "/GIM_", "/PRM_" and "/SND_", in this order, removes
// the four characters after the '/' of its last occurrence (so "/ACS_"
// becomes "/"); at most one occurrence of each goes. path must be
// zero-terminated; null is left alone.
void stripGadgetPrefixes(char* path);

// The typed handle of a gadget bundle: one shared core per path.
class GadgetDataHandle : public ovn::LoadHandle {
public:
  GadgetDataHandle() = default;
  ~GadgetDataHandle() override = default;

  // Releases the bundle held and asks the loader for the shared bundle of
  // path; flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;
  // True while the bundle is queued or read but not processed; afterwards
  // whether its kind data are still pending (each call steps them once).
  bool isBundleLoading();
  // The bundle once it is ready; null before, after a failure and without
  // one.
  GadgetJ2bBundle* bundle() const;
};

class GadgetBinaryData {
public:
  // Allocates the handle (tag "GADGET_J2BDATA").
  GadgetBinaryData();
  // Releases the handle (the loader keeps the bundle for its grace period).
  // The group removes the gadgets of the data id first: they point into the
  // bundle's records.
  ~GadgetBinaryData();
  GadgetBinaryData(const GadgetBinaryData&) = delete;
  GadgetBinaryData& operator=(const GadgetBinaryData&) = delete;

  // Requests the bundle of path (releasing an earlier one), remembers the
  // path and clears gadgetsCreated.
  void load(const char* path);
  // The loader's path id of the bundle; 0 without a handle or bundle.
  std::uint32_t getDataId() const;
  // The handle's loading query; false without a handle.
  bool isLoading();
  // With a handle, when force is set or the gadgets were not created yet:
  // the bundle (when the handle holds a ready one) creates its gadgets under
  // group with (groupId, the data id); then gadgetsCreated is set.
  void createGadgets(GadgetGroup* group, std::uint32_t groupId, bool force);

  const char* path() const { return path_.c_str(); }
  bool gadgetsCreated() const { return gadgetsCreated_ != 0; }

private:
  GadgetDataHandle* handle_ = nullptr;
  ovn::SimpleString path_;
  std::uint8_t gadgetsCreated_ = 0;
};

}  // namespace vask
