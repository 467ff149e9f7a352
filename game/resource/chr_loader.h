#pragma once
// Character definition files (".chr", under "resource/common/character/"):
// a tab-separated text table that names everything needed to build one
// character model: model pack, skeleton, motions with their names, physics
// parts, attached part models, effects, collision size and scale.
//
// ChrLoader is the loader core that parses such a file into one ChrData
// record as soon as it is read (then frees the text); LH_Chr is the handle
// owners hold. Owners poll the handle until it no longer loads and read the
// record (null when the file could not be read).
//
// Syntax: one statement a line (lines end at CR), fields separated by TAB,
// double quotes allowed around a field. The first field is the keyword,
// recognised by its name id (exact, case-sensitive); a first field that
// begins with ';' makes the line a comment; unknown keywords and surplus
// fields are ignored, missing fields read as empty texts (0 for numbers).
// Angles are written in degrees and kept in radians; a flag is true exactly
// for "true" or "TRUE". Path arguments pass through the loader's path
// resolver; one that does not fit 255 characters is refused (left empty,
// with a notice) rather than cut.
//
// Threads: the core parses on the loader's thread; the record belongs to
// the owners once the handle no longer loads.

#include <cstdint>
#include <string>

#include "engine/core/load/load_handle.h"
#include "engine/core/simple_vector.h"
#include "game/resource/model_setup.h"

namespace vask {

struct ChrAttachment {
  std::int32_t id = 0;
  std::string modelPath;
  std::uint32_t jointNameId = 0;
  float rotation[3] = {0.0f, 0.0f, 0.0f};  // radians
  float position[3] = {0.0f, 0.0f, 0.0f};
  float scale[3] = {1.0f, 1.0f, 1.0f};     // an empty field keeps its 1
  std::string pathA;  // not read from the file
  std::string pathB;
  std::string pathC;  // set by the attachment-path statement
  bool flagA = false;
  bool flagB = false;
};

struct ChrSightJoint {
  std::string jointName;
  float first = 0.0f;
  float second = 0.0f;
};

struct ChrShotModel {
  std::string text;
  std::int32_t value = 0;
};

struct ChrEffect {
  bool a = false;
  bool b = false;
  bool c = true;
  std::uint32_t nameId = 0;
  std::int32_t n = -1;
};

struct ChrData {
  ChrData();

  std::string modelPath;
  // Two texts per "MOTION" statement: the file path, then the motion name.
  ovn::SimpleVector<std::string> motions;
  std::string preloadPaths[3];
  std::string skeletonPath;
  std::string physicsPath;
  float collision[2] = {0.0f, 0.0f};
  std::string extraPath;
  float scale[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  ovn::SimpleVector<ChrAttachment> attachments;
  std::string sightJointA;
  std::string sightJointB;
  float sightAngles[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // radians
  ovn::SimpleVector<ChrSightJoint> sightJoints;
  ovn::SimpleVector<ChrShotModel> shotModels;
  ovn::SimpleVector<ChrEffect> effects;
  std::uint8_t eventEffects[4] = {1, 1, 1, 1};
  std::uint8_t optionByte = 0;

  // Builds a record from text (size bytes); statements replace single
  // values and append to lists in file order.
  void parse(const char* text, std::int32_t size);
};

class ChrLoader : public ovn::LoadCore {
public:
  explicit ChrLoader(const char* path) : ovn::LoadCore(path) {}
  // Frees the record.
  ~ChrLoader() override;

  // In LOAD_STATE_READ: allocates the record (tag "ChrLoader"), parses the
  // text, frees it and stores READY. Any other state is only returned.
  ovn::LoadState process() override;
  // A line for each part of one character.
  static constexpr std::uint64_t kMaxFileSize = 1ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  // Null until parsed, or when the record could not be allocated.
  const ChrData* record() const { return record_; }
  // The record as a model slot reads it (a costume names the definition
  // its model is built from): null unless READY with a record. Its texts
  // point into the record.
  const ModelSetupRecord* setupRecord() const;

private:
  ChrData* record_ = nullptr;
  ModelSetupRecord setup_;
};

class LH_Chr : public ovn::LoadHandle {
public:
  // Releases the core held, then takes the shared ChrLoader core of path.
  // flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;
  // The core's record once the handle no longer loads; null before, without
  // a core or for a file that could not be read.
  const ChrData* record() const;
};

}  // namespace vask
