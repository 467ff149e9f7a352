#pragma once
// The scene-effect file action: the scene-look parameters of a ".sa" file
// (its name's extension replaced by ".sa") take over the stage's look for
// the window. The file and its textures load while the scene prepares; the
// window's start blends to the file's set over "inLength" frames, the
// blend back to the scene's base look starts "outLength" frames before the
// window's end, and the end switches back at once (when the window ends
// before the blend-out) and gives the set's textures up.
//
// A missing or unreadable file, or no scene effect area, leaves the look
// alone. Nothing is written back when the document is saved.
//
// Threads: as Event3dNode.

#include <cstdint>

#include "engine/core/load/json_core.h"
#include "engine/core/simple_string.h"
#include "game/event/event3d/event3d_act.h"
#include "game/stage/scene_effect_param.h"

namespace vask {

class Event3dActSaFile final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActSaFile";
  static constexpr std::int32_t kKind = 36;
  // loadState: before prepare, the file loading, its textures loading,
  // ready.
  static constexpr std::int32_t kNotLoaded = -1;
  static constexpr std::int32_t kLoadingFile = 0;
  static constexpr std::int32_t kLoadingTextures = 1;
  static constexpr std::int32_t kReady = 2;

  Event3dActSaFile(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind) {}
  // Gives the set's textures up once read.
  ~Event3dActSaFile() override;

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  // "param": "file", "inLength" and "outLength" (frames); a later "param"
  // replaces an earlier one.
  void readXml(ovn::XmlReader& reader) override;
  // Starts the file's load (again: the set read before is given up).
  void prepare() override;
  // Reads the file once it has loaded, then waits for the set's textures.
  bool isLoading() const override;
  void start() override;
  void end() override;
  // Starts the blend-out once the window has outLength frames left.
  void update(float dt) override;
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  // The file's set was read.
  bool isFileReady() const { return fileReady; }

  ovn::SimpleString fileName;
  SceneEffectParam paramSet;
  ovn::LH_Json fileHandle;
  std::int32_t loadState = kNotLoaded;
  bool fileReady = false;
  bool blendOutStarted = false;
  float inSeconds = 0.0f;
  float outSeconds = 0.0f;
  float outFrames = 0.0f;

private:
  // One step of the load; isLoading is const for its callers.
  bool stepLoad();
  void releaseSet();
};

}  // namespace vask
