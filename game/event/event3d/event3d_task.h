#pragma once
// vask::Event3dTask: one loaded 3D cut scene: the tree of cuts read from the
// scene's document, and the lists of what its actions need loaded.
//
// The constructor reads the document (XML, two-byte code page: a byte of
// 0x80 or more takes the byte after it along) front to back: the first
// "event" element's attributes, then the cuts of every "event" element.
// The bytes are not kept. A document without an "event" start tag, or one
// that ends inside an "event" element, gives a scene without cuts (the root
// values of the first "event" tag stay read); elements it does not
// know, action tags of no class and markers not named "Result" are passed
// over. Nothing is reported.
//
// Threads: constructed on the loader's thread, then used by the thread that
// plays it.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/event/runtime/event_allocated.h"
#include "game/resource/effect_file_list.h"

namespace ovn {
class XmlReader;
}

namespace vask {

class Event3dCut;
class Event3dSection;
class Event3dSequence;

class Event3dTask : public EventAllocated {
public:
  static constexpr std::uint32_t kNameCapacity = 256;
  // Map modes ("map").
  static constexpr std::int32_t kMapHidden = 0;   // "NONE"
  static constexpr std::int32_t kMapShown = 1;    // any other text
  static constexpr std::int32_t kMapSkyOnly = 2;  // "ONLY_SKY"

  // document: size bytes (null reads as empty); name: the scene's name as
  // its loader gives it (at most 255 characters kept); kind: 1 a
  // character's scene, 2 one that also switches the enemies off, 3 one
  // placed at an absolute position; prepareAtOnce 1 prepares right after
  // reading (state 3), 0 waits for a request (state 2).
  Event3dTask(const char* document, std::uint32_t size, const char* name, std::int32_t kind,
              std::int32_t prepareAtOnce, std::int32_t mainActorId);
  virtual ~Event3dTask();
  Event3dTask(const Event3dTask&) = delete;
  Event3dTask& operator=(const Event3dTask&) = delete;

  const char* getName() const { return name_; }
  std::uint32_t getNameId() const { return nameId_; }
  // The root's "version" and "id", clamped to 32 bits.
  std::int32_t getVersion() const { return version_; }
  std::int32_t getId() const { return id_; }
  std::int32_t getState() const { return state_; }
  std::int32_t getKind() const { return kind_; }
  std::int32_t getMainActorId() const { return mainActorId_; }
  std::int32_t getMapMode() const { return mapMode_; }
  // Whether the screen fades at the end of play ("fade_finalize").
  bool getFadeOnFinish() const { return fadeOnFinish_; }

  std::uint32_t getCutCount() const { return cuts_.count(); }
  // Null (empty text) for an index out of range.
  Event3dCut* getCut(std::int32_t index) const;
  const char* getCutName(std::int32_t index) const;
  // -1 for none.
  std::int32_t getCurrentCutIndex() const { return currentCut_; }
  float getCurrentFrame() const { return frame_; }
  float getPrevFrame() const { return prevFrame_; }
  // frame_ = max(frame, 0), prevFrame_ = frame_ - 1.
  void setFrame(float frame);

  // The effect files the actions need (first value 1, second the action's
  // flag), and the further resource names they ask for (each name once).
  const EffectFileList& getEffectFiles() const { return effectFiles_; }
  const ovn::SimpleVector<ovn::SimpleString>& getExtraResources() const { return extraResources_; }

private:
  // Each takes the reader on the element's start tag.
  void readEventElement(ovn::XmlReader& reader);
  void readCuts(ovn::XmlReader& reader);
  void readCut(ovn::XmlReader& reader);
  void readMarker(ovn::XmlReader& reader, Event3dCut* cut);
  void readSequence(ovn::XmlReader& reader, Event3dCut* cut);
  void readSection(ovn::XmlReader& reader, Event3dSequence* sequence);
  void readAction(ovn::XmlReader& reader, Event3dSection* section);
  void addExtraResource(const char* name);

  char name_[kNameCapacity] = {};
  std::uint32_t nameId_ = 0;
  std::int32_t version_ = 0;
  std::int32_t id_ = 0;
  std::int32_t state_ = 0;
  std::int32_t prepareAtOnce_;
  ovn::SimpleVector<Event3dCut*> cuts_;
  std::int32_t currentCut_ = -1;
  std::int32_t mapMode_ = kMapShown;
  float frame_ = 0.0f;
  float prevFrame_ = -1.0f;
  std::int32_t kind_;
  EffectFileList effectFiles_;
  std::int32_t mainActorId_;
  ovn::SimpleVector<ovn::SimpleString> extraResources_;
  bool fadeOnFinish_ = true;
};

}  // namespace vask
