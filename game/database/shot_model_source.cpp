/*
 * Carries out the pool's model and character requests on AnimatedModel and LH_Chr objects, which
 * are created on heap 0 and destroyed through the matching tagged calls. Loads are only started
 * here; the caller polls until they end and then reads the definition out of the handle's record.
 */
#include "game/database/shot_model_source.h"

#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "game/resource/animated_model.h"
#include "game/resource/chr_loader.h"

namespace vask {

AnimatedShotModelSource& AnimatedShotModelSource::instance() {
  static AnimatedShotModelSource source;
  return source;
}

AnimatedModel* AnimatedShotModelSource::createModel(std::uint32_t flags, const char* tag) {
  return ovn::memory::createTagged<AnimatedModel>(tag, ovn::memory::getHeap(0), flags);
}

void AnimatedShotModelSource::deleteModel(AnimatedModel* model) { ovn::memory::destroyTagged(model); }

void AnimatedShotModelSource::loadModel(AnimatedModel* model, const char* path) {
  if (model) model->loadModel(path, 0);
}

bool AnimatedShotModelSource::updateModel(AnimatedModel* model) { return model && model->update(); }

void AnimatedShotModelSource::loadMotion(AnimatedModel* model, std::int32_t slot, const char* path) {
  if (model) model->loadMotion(slot, path, false);
}

bool AnimatedShotModelSource::isMotionLoading(AnimatedModel* model) { return model && model->isMotionLoading(); }

LH_Chr* AnimatedShotModelSource::startChr(const char* path) {
  LH_Chr* chr = ovn::memory::createTagged<LH_Chr>("CHR_LOADER", ovn::memory::getHeap(0));
  if (chr) chr->load(path);
  return chr;
}

bool AnimatedShotModelSource::isChrLoading(LH_Chr* chr) { return chr && chr->isLoading(); }

// On false, out is left as it was. On true, out.modelPath points into the handle's own record, so
// it must not be used after deleteChr.
bool AnimatedShotModelSource::chrDefinition(LH_Chr* chr, ShotChrDefinition& out) {
  const ChrData* record = chr ? chr->record() : nullptr;
  if (!record || record->modelPath.empty()) return false;
  out.modelPath = record->modelPath.c_str();
  out.motionCount = static_cast<std::int32_t>(record->motions.count());
  return true;
}

const char* AnimatedShotModelSource::chrMotion(LH_Chr* chr, std::int32_t entry) {
  const ChrData* record = chr ? chr->record() : nullptr;
  // The sign is tested before the cast, so the unsigned compare sees only 0 and up: of 4 motions,
  // entries 0 to 3 pass, while -1 and 4 answer null.
  if (!record || entry < 0 || static_cast<std::uint32_t>(entry) >= record->motions.count()) return nullptr;
  // An empty text names no file (a refused or missing path).
  const std::string& text = record->motions[static_cast<std::uint32_t>(entry)];
  return text.empty() ? nullptr : text.c_str();
}

void AnimatedShotModelSource::deleteChr(LH_Chr* chr) { ovn::memory::destroyTagged(chr); }

}  // namespace vask
