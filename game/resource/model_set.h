#pragma once
// Model-set files: a small text table naming one model pack, the motion
// files that go with it and a scale.
//
// Syntax (tab-separated fields, lines ending at CR, double quotes allowed):
//   ; ...                 a comment
//   MODEL  path           the model pack (through the loader's path
//                         resolver); the last MODEL line stays
//   MOTION file  name     one motion: the file, and the name the id
//                         resolver turns into its motion id
//   SCALE  x  y  z        the model's scale; the last line wins
// Keywords are exact and case-sensitive; other lines are ignored. A MOTION
// line is taken only when the handle has an id resolver that gives the
// name an id of 0 or more. A path or file that does not fit 255 characters
// is refused with a notice (never cut).
//
// ModelSetCore parses the table on the loader's worker once the file is
// read and the handle that asked has given it its resolver, starts the model and motion loads, collects the model's textures
// and reports READY once all of them have loaded (a motion or model that
// fails leaves its handle without data; the set still becomes ready).
// ModelSetHandle hands the result to an AnimatedModel.
//
// Threads: the core runs on the loader's worker; a handle's operations are
// for its owner once the handle no longer loads.

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/animation/load_motion.h"
#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/simple_array.h"
#include "engine/core/vector_math.h"
#include "engine/model/model_pack.h"
#include "engine/render/resource/texture.h"

namespace vask {

class AnimatedModel;

// Motion name -> motion id (negative: unknown).
using ModelSetIdResolver = std::int32_t (*)(const char* name);

struct ModelSetMotion {
  std::int32_t id = -1;
  jux::animation::LH_Motion handle;
  // The file as written in the table, without its extension.
  char name[256] = {};
};

// One file of a set, for memory reports.
struct ModelSetResource {
  std::uint32_t pathId;
  const char* path;
  std::uint64_t size;
};

class ModelSetCore : public ovn::LoadCore {
public:
  explicit ModelSetCore(const char* path) : ovn::LoadCore(path) {}
  ~ModelSetCore() override;

  // In READ: the first call parses the table and starts the loads; later
  // calls store READY once nothing loads, or ABANDONED when no handle holds
  // the core any more.
  ovn::LoadState process() override;
  // A few lines naming a model, its motions and a scale.
  static constexpr std::uint64_t kMaxFileSize = 1ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  const ovn::LH_Model& model() const { return model_; }
  const ovn::SimpleArray<ModelSetMotion>& motions() const { return motions_; }
  const std::map<std::uint32_t, ovn::Texture>& textures() const { return textures_; }
  const ovn::math::Vector4& scale() const { return scale_; }
  bool parsed() const { return parsed_; }

  // Set by the handle (the owner's thread) and read by the parse (the
  // loader's worker); a core shared by several handles keeps the last.
  std::atomic<ModelSetIdResolver> idResolver_{nullptr};
  std::atomic<std::uint8_t> modelLoadOption_{0};
  // Stored by the handle after the two above: the loader's worker may read
  // the file before the handle that asked for it has said how to parse it,
  // so the table waits for this (a core no handle holds any more is
  // abandoned instead).
  std::atomic<bool> configured_{false};

private:
  void parse();
  bool isTextureLoading();

  ovn::LH_Model model_;
  ovn::SimpleArray<ModelSetMotion> motions_;
  std::map<std::uint32_t, ovn::Texture> textures_;
  bool parsed_ = false;
  ovn::math::Vector4 scale_{1.0f, 1.0f, 1.0f, 0.0f};
};

class ModelSetHandle : public ovn::LoadHandle {
public:
  explicit ModelSetHandle(ModelSetIdResolver idResolver = nullptr) : idResolver_(idResolver) {}

  // Releases the core held, then takes the shared ModelSetCore of path and
  // gives it the id resolver and the model load option (a core shared with
  // an earlier handle keeps the table it has parsed). flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;

  // Each does nothing without a core.
  void applyModel(AnimatedModel& model) const;
  // Every taken motion, in file order, into its id's slot (shared handles).
  void applyMotions(AnimatedModel& model) const;
  void applyTextures(AnimatedModel& model) const;
  // Kept for the next load, and given to the core held (which reads it when
  // it parses the table: set it before load).
  void setModelLoadOption(std::uint8_t option);

  // The set's scale; (1, 1, 1, 0) without a core.
  ovn::math::Vector4 getScale() const;
  // Bytes of the model file, the motion files and the textures; 0 without
  // a core.
  std::uint32_t memorySize() const;
  // Appends the model file, each motion file and each texture, skipping
  // entries without a path id, path or size and those whose path id and
  // size the list holds already.
  void collectResources(std::vector<ModelSetResource>& list) const;

  // The core when it is a model set; else null.
  const ModelSetCore* modelSetCore() const;

  ModelSetIdResolver idResolver_;
  std::uint8_t modelLoadOption_ = 0;
};

}  // namespace vask
