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
// Each sequence's actor comes from the task's own actor factory as the
// sequence is read. Then the scene is prepared (its actors, effects, camera
// animations and map resources requested and awaited: states 3 to 5) and
// played cut after cut on a clock of 30 frames a second (states 7 to 13)
// until the last cut, an end marker, the end cut or a stop. While it plays
// it holds the screen fades, the game's time scale, the scene-effect look,
// the map's visibility and the player's and enemies' event switches, and
// it gives back at its end what its start saved (100015 at the start with
// the name id, 100016 at the end).
//
// Threads: constructed on the loader's thread, then used by the thread that
// plays it.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/core/node_arena.h"
#include "game/event/runtime/event_allocated.h"
#include "game/resource/effect_file_list.h"
#include "game/stage/scene_effect_param.h"

namespace ovn {
class XmlReader;
}

namespace vask {

class Event3dActorFactory;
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

  // ---- States ----
  static constexpr std::int32_t kStateConstructed = 0;
  static constexpr std::int32_t kStateUnused = 1;  // counted as loading; nothing leads to it
  static constexpr std::int32_t kStateIdle = 2;
  static constexpr std::int32_t kStatePrepare = 3;
  static constexpr std::int32_t kStateWaitingForResources = 4;
  static constexpr std::int32_t kStateWaitingForActors = 5;
  static constexpr std::int32_t kStatePrepared = 6;
  static constexpr std::int32_t kStatePlayRequested = 7;
  static constexpr std::int32_t kStateStarting = 8;
  static constexpr std::int32_t kStateChoosingCut = 9;
  static constexpr std::int32_t kStatePlaying = 10;
  static constexpr std::int32_t kStateWaiting = 11;
  static constexpr std::int32_t kStateContinuing = 12;
  static constexpr std::int32_t kStateStopping = 13;
  // Scene kinds (given by the loader).
  // The kind of the event actor that stands for any existing character:
  // the one of the main actor plays its motion again at the scene's end.
  static constexpr std::int32_t kMainEventActorKind = 14;
  static constexpr std::int32_t kKindCharacter = 1;   // played for the main actor
  static constexpr std::int32_t kKindEnemiesOff = 2;  // also switches every enemy off
  static constexpr std::int32_t kKindAbsolute = 3;    // placed where the request says
  // Messages (category 32, local).
  static constexpr std::int32_t kCategory = 32;
  static constexpr std::int32_t kCodeSceneStart = 100015;  // the name id attached
  static constexpr std::int32_t kCodeSceneEnd = 100016;
  static constexpr std::int32_t kCodeCameraCut = 100052;
  static constexpr float kFramesPerSecond = 30.0f;
  static constexpr float kStartFadeSeconds = 0.1f;
  static constexpr float kEndFadeSeconds = 1.0f;
  // execute calls after a play until the resources go (prepareAtOnce 0).
  static constexpr std::int32_t kReleaseSteps = 5;
  static constexpr std::uint32_t kAllSceneEffectGroups = 255;

  // ---- The manager's calls (task tree's thread) ----
  // updatePreparation once; true when prepared (6) or asked to play (7).
  virtual bool pollReady();
  // The playback step, then the release countdown (state 2 when it ends).
  virtual void execute(float dt);
  // In states 7 and 9 to 13: the current cut's late pass, then the
  // factory's draw pass.
  virtual void lateUpdate(float dt);
  // The clock: dt is the game's scaled delta in seconds; the frame counters
  // grow by dt x 30 in state 10 only.
  void update(float dt);
  // Refused (false) while preparing or releasing; in state 2 the
  // preparation starts and the request is refused. position is relative to
  // the main actor unless the kind is 3; angles radians. Empty names: from
  // cut 0, to the last cut, no start marker.
  bool play(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation, std::int32_t value,
            std::int32_t arg, const char* startCut, const char* endCut, const char* startMarker,
            std::int32_t markerType);
  // Waiting: the scene plays on at the next execute, or, immediate, ends at
  // once; a play asked for but not started is dropped; playing: the scene
  // ends (at once when immediate); otherwise nothing.
  void stop(bool immediate);
  // In state 11: the scene goes on at the next execute (true).
  bool continueFromWait();
  void requestPrepare(std::int32_t mainActorId);
  // Loads again the actors that show the player's character; state 5 when any.
  bool reloadChangedActors();

  bool isPlaying() const {
    return state_ == kStatePlayRequested || (state_ >= kStateChoosingCut && state_ <= kStateStopping && state_ != kStateWaiting);
  }
  bool isWaiting() const { return state_ == kStateWaiting; }
  bool isStarting() const { return state_ == kStateStarting; }
  // An idle scene (2) loads nothing: it waits for a request to prepare.
  bool isLoading() const {
    return state_ >= kStateUnused && state_ <= kStateWaitingForActors && state_ != kStateIdle;
  }
  bool isPrepared() const { return state_ == kStateConstructed || state_ >= kStatePrepared; }
  // A cut of the scene announced a result marker of that name id this play.
  bool hasMarkerFired(std::uint32_t markerId) const;

  // ---- For actions and actors ----
  const ovn::math::Vector4& getPlayPosition() const { return playPosition_; }
  const ovn::math::Vector4& getPlayRotation() const { return playRotation_; }
  Event3dActorFactory* getActorFactory() const { return actorFactory_; }
  const ovn::WeakHandle& getMainActorHandle() const { return mainActor_; }
  // The main actor's world position and rotation; false when it is absent.
  bool getMainActorPose(ovn::math::Vector4& position, ovn::math::Vector4& rotation) const;
  std::int32_t getMainActorCharaId() const;
  const SceneEffectParam& getSceneEffectBase() const;
  // The scene-effect look the play found as it started.
  const SceneEffectParam& getSavedSceneEffect() const { return savedSceneEffect_; }
  void addCameraFile(const char* name);
  const ovn::SimpleVector<ovn::SimpleString>& getCameraFiles() const { return cameraFiles_; }
  float totalLength() const;
  // The enabled cut and frame of a scene frame; false beyond them.
  bool locateTotalFrame(float total, std::int32_t& cutIndex, float& frame) const;
  float getTotalFrame() const { return totalFrame_; }
  void setTotalFrame(float total);
  std::int32_t checkCutEnd(bool force);
  void setCharaSwitch(std::int32_t charaId, bool flag, std::int32_t value);
  void resetCharaSwitches();
  // name_ + ":" + resource.
  ovn::SimpleString makeResourceKey(const char* resource) const;
  void fadeScreen(float seconds);
  std::int32_t getPlayValue() const { return playValue_; }
  std::int32_t getPlayArg() const { return playArg_; }
  std::int32_t getReleaseCountdown() const { return releaseCountdown_; }
  bool isResourcesPrepared() const { return prepared_; }

  const char* getName() const { return name_; }
  std::uint32_t getNameId() const { return nameId_; }
  // The root's "version" and "id", clamped to 32 bits.
  std::int32_t getVersion() const { return version_; }
  // False when the document held no event element or ended inside it (the
  // scene then holds no cut): its loader fails the load with a notice.
  bool isWholeDocument() const { return wholeDocument_; }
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
  // ---- Preparation and playback ----
  void updatePreparation();
  void bindActors();
  void requestResources();
  bool areResourcesBusy() const;
  void releaseResources();
  void updatePlayback(float dt);
  void startPlay();
  void chooseStartCut();
  // Steps 2 to 4 of the start-cut choice from index: -1 when no enabled cut
  // lies at or after it.
  std::int32_t startCutFrom(std::int32_t index);
  void playStep(float dt);
  // True when a continue was asked for: the cut resumed and its markers
  // moved on.
  bool waitStep(float dt);
  void endPlay();
  void onPlayStart();
  void onPlayEnd();
  // The factory's actors (0 without a factory).
  std::uint32_t actorCount() const;
  // The lengths of the enabled cuts before index.
  float lengthBefore(std::int32_t index) const;

  // Each takes the reader on the element's start tag.
  void readEventElement(ovn::XmlReader& reader);
  void readCuts(ovn::XmlReader& reader);
  void readCut(ovn::XmlReader& reader);
  void readMarker(ovn::XmlReader& reader, Event3dCut* cut);
  void readSequence(ovn::XmlReader& reader, Event3dCut* cut);
  void readSection(ovn::XmlReader& reader, Event3dSequence* sequence);
  void readAction(ovn::XmlReader& reader, Event3dSection* section);
  void addExtraResource(const char* name);

  // The blocks of the nodes read from the document; it ends after them.
  ovn::NodeArena arena_{"Event3dArena"};
  char name_[kNameCapacity] = {};
  std::uint32_t nameId_ = 0;
  std::int32_t version_ = 0;
  bool wholeDocument_ = false;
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
  // ---- Playback state ----
  ovn::SimpleString startCutName_;
  ovn::SimpleString endCutName_;
  ovn::SimpleString startMarkerName_;
  std::int32_t startMarkerType_ = -1;
  float totalFrame_ = 0.0f;
  float prevTotalFrame_ = -1.0f;
  std::int32_t playValue_ = 0;
  bool savedSlowMotion_ = false;
  float savedTimeScaleFloor_ = 1.0f;
  ovn::math::Vector4 playPosition_{};
  ovn::math::Vector4 playRotation_{};
  std::int32_t playArg_ = -1;
  ovn::WeakHandle mainActor_;
  SceneEffectParam savedSceneEffect_;
  std::int32_t effectPoolId_ = 0;
  ovn::SimpleVector<ovn::SimpleString> cameraFiles_;
  std::int32_t cameraListId_ = 0;
  Event3dActorFactory* actorFactory_ = nullptr;  // owned
  std::int32_t releaseCountdown_ = 0;
  bool prepareRequested_ = false;
  bool continueRequested_ = false;
  ovn::math::Vector4 savedActorPosition_{};
  ovn::math::Vector4 savedActorRotation_{};
  bool prepared_ = false;
  std::uint8_t savedHeroSwitch_ = 0;
  std::uint8_t savedEnemySwitch_ = 0;
  // What the start actually saved: only that is given back.
  bool heroSwitchSaved_ = false;
  bool enemiesTaken_ = false;
};

}  // namespace vask
