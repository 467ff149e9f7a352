#pragma once
// A maker of shot models for tests and fuzz targets: no files, records of
// every call, model loads that finish after a set number of polls and
// character definitions with one model and two motion slots.

#include <map>
#include <string>

#include "game/database/shot_parameter_db.h"

namespace vask::test {

// Models the pool makes: records of every call, loads that finish after a
// set number of polls.
class FakeShotModelSource final : public ShotModelSource {
public:
  struct Model {
    std::uint32_t flags = 0;
    std::string tag;
    std::string path;
    int pollsLeft = 1;
    std::map<std::int32_t, std::string> motions;
  };
  struct Chr {
    std::string path;
    int pollsLeft = 1;
    bool ok = true;
  };

  AnimatedModel* createModel(std::uint32_t flags, const char* tag) override {
    Model* model = new Model{flags, tag, {}, modelPolls, {}};
    ++live;
    return reinterpret_cast<AnimatedModel*>(model);
  }
  void deleteModel(AnimatedModel* model) override {
    delete as(model);
    --live;
  }
  void loadModel(AnimatedModel* model, const char* path) override { as(model)->path = path; }
  bool updateModel(AnimatedModel* model) override { return as(model)->pollsLeft-- > 0; }
  void loadMotion(AnimatedModel* model, std::int32_t slot, const char* path) override {
    as(model)->motions[slot] = path;
  }
  bool isMotionLoading(AnimatedModel*) override { return false; }
  LH_Chr* startChr(const char* path) override {
    ++liveChr;
    return reinterpret_cast<LH_Chr*>(new Chr{path, 1, chrOk});
  }
  bool isChrLoading(LH_Chr* chr) override { return reinterpret_cast<Chr*>(chr)->pollsLeft-- > 0; }
  bool chrDefinition(LH_Chr* chr, ShotChrDefinition& out) override {
    if (!reinterpret_cast<Chr*>(chr)->ok) return false;
    out.modelPath = "chara/body.mdl";
    out.motionCount = 4;
    return true;
  }
  const char* chrMotion(LH_Chr* chr, std::int32_t entry) override {
    return reinterpret_cast<Chr*>(chr)->ok && entry >= 0 && entry < 4 ? kMotions[entry] : nullptr;
  }
  void deleteChr(LH_Chr* chr) override {
    delete reinterpret_cast<Chr*>(chr);
    --liveChr;
  }

  static Model* as(AnimatedModel* model) { return reinterpret_cast<Model*>(model); }

  static constexpr const char* kMotions[4] = {"idle.mot", "idle-name", "fly.mot", "fly-name"};
  int modelPolls = 1;
  bool chrOk = true;
  int live = 0;
  int liveChr = 0;
};

}  // namespace vask::test
