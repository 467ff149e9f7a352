#include "game/event/event3d/event3d_act_sa_file.h"

#include <cmath>

#include "engine/core/tagged_object.h"
#include "engine/render/resource/texture.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_task.h"
#include "game/stage/scene_effect_area.h"

namespace vask {

Event3dActSaFile::~Event3dActSaFile() {
  releaseSet();
  fileHandle.release(false);
}

void Event3dActSaFile::releaseSet() {
  if (loadState != kLoadingTextures && loadState != kReady) return;
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) {
    area->releaseSetTextures(paramSet);
  } else {
    // Without the area nothing frees them later: they go now.
    for (ovn::Texture** texture : {&paramSet.lut, &paramSet.fogIbl, &paramSet.specularIbl}) {
      ovn::memory::destroyTagged(*texture);
      *texture = nullptr;
    }
  }
}

void Event3dActSaFile::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& tag) {
    if (tag != "param") return;
    Event3dManager::makeResourceName(5, fileName, ovn::SimpleString(r.attribute("file").c_str()));
    const float in = floatAttribute(r, "inLength");
    const float out = floatAttribute(r, "outLength");
    // A length past the float range counts as none.
    inSeconds = std::isfinite(in) ? in / 30.0f : 0.0f;
    outFrames = std::isfinite(out) ? out : 0.0f;
    outSeconds = outFrames / 30.0f;
  });
}

void Event3dActSaFile::prepare() {
  releaseSet();
  fileReady = false;
  loadState = kLoadingFile;
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (area && fileName.length() > 0) {
    area->loadSceneEffectFile(fileHandle, fileName.c_str());
  } else {
    // Nothing to load: the wait ends at the next poll.
    fileHandle.release(false);
  }
}

bool Event3dActSaFile::isLoading() const { return const_cast<Event3dActSaFile*>(this)->stepLoad(); }

bool Event3dActSaFile::stepLoad() {
  switch (loadState) {
    case kLoadingFile: {
      if (fileHandle.isLoading()) return true;
      SceneEffectArea* area = SceneEffectArea::getInstance();
      // A failed or missing file has no document: nothing is read.
      fileReady = area && area->parseSceneEffectFile(fileHandle, paramSet);
      fileHandle.release(false);
      loadState = kLoadingTextures;
      return true;
    }
    case kLoadingTextures: {
      // Only while both IBL textures exist and both still load.
      ovn::Texture* fog = paramSet.fogIbl;
      ovn::Texture* specular = paramSet.specularIbl;
      const bool fogLoading = fog && fog->updateWhenLoaded();
      const bool specularLoading = specular && specular->updateWhenLoaded();
      if (fogLoading && specularLoading) return true;
      loadState = kReady;
      return false;
    }
    default:
      return false;
  }
}

void Event3dActSaFile::start() {
  if (!fileReady) return;
  blendOutStarted = false;
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->blendTo(paramSet, inSeconds);
}

void Event3dActSaFile::update(float /*dt*/) {
  if (!fileReady || blendOutStarted || !(outFrames > 0.0f)) return;
  SceneEffectArea* area = SceneEffectArea::getInstance();
  const Event3dCut* cut = getCut();
  const Event3dTask* task = cut ? cut->getTask() : nullptr;
  if (!area || !task) return;
  // Counted from the window's own start, so that the blend ends with the
  // window wherever the window starts.
  if (elapsedFrames() < length_ - outFrames) return;
  blendOutStarted = true;
  area->blendTo(task->getSceneEffectBase(), outSeconds);
}

void Event3dActSaFile::end() {
  if (!fileReady) return;
  SceneEffectArea* area = SceneEffectArea::getInstance();
  const Event3dCut* cut = getCut();
  const Event3dTask* task = cut ? cut->getTask() : nullptr;
  if (!area) return;
  if (task) area->blendTo(task->getSceneEffectBase(), 0.0f);
  area->releaseSetTextures(paramSet);
}

}  // namespace vask
