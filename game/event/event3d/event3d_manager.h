#pragma once
// vask::Event3dManager: the single owner of every loaded 3D cut scene, a
// task under the top-priority task (options 1: its delta is the scaled game
// delta).
//
// It loads event documents by file name through the engine's loader
// (Event3dLoader), shares each loader between its users by reference
// count, keeps the loaders in the order they were made (every loop over the
// loaded events runs in that order), and drives every scene's playback step
// (update) and late step (draw); the delayed update task advances their
// clocks (advanceClocks). It answers whether an event loads, is prepared,
// plays, starts or waits. Beside that it keeps the events whose voices show
// no subtitles (table "AEventConfig" of event_ex.bin), the per-event BGM
// overrides, advances the clock of the event music, and turns resource
// names into file names by resource kind.
//
// The task stays inactive until readEventConfig has read its two files (the
// 3D event configuration list and event_ex.bin).
//
// Threads: the task tree's thread; a scene's task is built on the loader's
// thread and reached only through its loader (Event3dLoader::getTask).

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/keyed_table.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/event/event3d/event3d_loader.h"

namespace vask {

class Event3dConfigList;
class Event3dTask;
class D2aUltimateSubtitleText;

// What the caller of Event3dManager::play fills: the event's base name, the
// start cut, end cut and start marker (empty: none), the type the start
// marker must have, a value passed through, and where the event stands.
struct Event3dPlayParam {
  ovn::SimpleString name;
  ovn::SimpleString startCut;
  ovn::SimpleString endCut;
  ovn::SimpleString startMarker;
  std::int32_t markerType = 0;
  std::int32_t arg = 0;
  ovn::math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
  ovn::math::Vector4 rotation{0.0f, 0.0f, 0.0f, 0.0f};
};

// A per-event BGM: the file-name id of an event and a cue name.
struct Event3dBgmOverride {
  std::int32_t eventId = 0;
  ovn::SimpleString cueName;
};

class Event3dManager final : public ovn::TaskBase {
public:
  // Creates the manager (tag "Event3dManager") under parent unless it exists
  // or parent is null; returns the instance (null without one).
  static Event3dManager* createInstance(ovn::TaskBase* parent);
  static Event3dManager* getInstance();

  ~Event3dManager() override;

  static constexpr std::int32_t kCategory = 32;
  // Posted (category 32, no data) when an event waits at a wait marker.
  static constexpr std::int32_t kCodeWaitMarker = 100033;
  // Posted by a scene as it starts playing, its file-name id attached.
  static constexpr std::int32_t kCodeSceneStart = 100015;
  static constexpr const char* kEventExFile = "resource/common/database/event/event_ex.bin";
  static constexpr const char* kEventExTable = "AEventConfig";
  // The record of table "AEventConfig": an 8-byte text reference, a 1-byte
  // flag (nonzero: the event keeps its subtitles), padding.
  static constexpr std::uint32_t kEventExRecordSize = 16;
  static constexpr const char* kReloadError = "[Event3dLoader] Reload Error : refCount > 1";

  // ---- Task steps ----
  // readEventConfig.
  bool query() override { return readEventConfig(); }
  // False while the configuration list or event_ex.bin still loads; then
  // reads the table "AEventConfig" (once), releases the file and answers
  // true. The table is read only from a file of the record layout (version
  // 10 and up) whose records, counted by the table's header, lie within the
  // file and whose names point into it; else the exclusion list stays
  // empty.
  bool readEventConfig();
  // Every scene's playback step in list order (stopping scenes first in the
  // frame after a stop without the immediate flag); then the event music's
  // clock.
  void execute(float dt) override { update(dt); }
  void update(float dt);
  // Every scene's late step, in list order.
  void draw(float dt) override;
  // Every scene's clock (Event3dTask::update), in list order.
  void advanceClocks(float dt);

  // ---- Loading ----
  // acquireLoader with prepareAtOnce 0 for kinds 1 and 3, else 1.
  Event3dLoaderRefCounter* loadEvent(const char* name, std::int32_t kind, std::int32_t mainActorId);
  // acquireLoader with prepareAtOnce 1.
  Event3dLoaderRefCounter* loadEventForced(const char* name, std::int32_t kind, std::int32_t mainActorId);
  // The loader of the file name (with extension) gets one more user, its
  // parameters unchanged; otherwise a new loader starts the load with these
  // and is appended. Null for a null or empty name.
  Event3dLoaderRefCounter* acquireLoader(const char* name, std::int32_t kind, std::int32_t prepareAtOnce,
                                         std::int32_t mainActorId);
  // Every loader of the file name loses one user; one left with none is
  // deleted (its scene stopped at once when it played or waited).
  void releaseLoader(const char* name);
  // Deletes every loader whatever its count, and every BGM override.
  void releaseAllLoaders();
  // With a base name: whether the last loader of it in list order is busy;
  // with null: whether any is.
  bool isLoading(const char* name) const;
  // Loads "<name>.event" (kind 3, prepareAtOnce 0, mainActorId) when no
  // loader holds the base name, asks the scene to prepare, and answers
  // whether it is ready: true also when its load failed (the caller stops
  // waiting), false while its task does not exist yet.
  bool prepare(const char* name, std::int32_t mainActorId);
  // Listed loaders (tests and tools).
  std::uint32_t loaderCount() const { return loaders_.count(); }
  const Event3dLoaderRefCounter* loaderAt(std::uint32_t index) const {
    return index < loaders_.count() ? loaders_[index] : nullptr;
  }
  // The first loader of that file name (with extension); null when none.
  const Event3dLoaderRefCounter* findLoader(const char* name) const;
  bool hasLoader(const char* name) const { return findLoader(name) != nullptr; }

  // ---- Playing ----
  // Plays the loaded event of p.name (Event3dTask::play, empty names as
  // none); when it starts, every other playing or waiting scene is stopped
  // without the immediate flag. False when that event is not loaded or
  // its task does not exist yet. When no loader holds the event at all (or
  // its load failed), the play ends at once and posts kCodeWaitMarker
  // locally, as a scene reaching its wait marker would, so that a caller
  // waiting for that answer (a victory) goes on.
  bool play(const Event3dPlayParam& p);
  // The named (null: the first waiting) event leaves its wait state.
  bool continueAnyEvent(const char* name);
  void stopAll(bool immediate);
  // Event3dTask::setCharaSwitch / resetCharaSwitches of every playing or
  // waiting scene.
  void setCharaSwitch(std::int32_t charaId, bool flag, std::int32_t value);
  void resetCharaSwitches();

  // ---- Queries (an event's id is its base-name id) ----
  Event3dTask* findEventById(std::uint32_t id) const;
  Event3dTask* firstPlayingEvent() const;
  Event3dTask* firstWaitingEvent() const;
  bool isPlaying() const { return firstPlayingEvent() != nullptr; }
  bool isPlayingById(std::uint32_t id) const;
  bool isPlayingByName(const char* name) const;
  bool isWaitingById(std::uint32_t id) const;
  // False for a null name.
  bool isStartingByName(const char* name) const;
  bool hasMarkerFired(std::uint32_t id, std::int32_t markerId) const;
  // The file name (with extension) of the first loaded scene of that
  // file-name id; null when none.
  const char* getEventName(std::uint32_t fileNameId) const;

  // ---- Resources ----
  // out = in without its extension, then the kind's suffix: 0 ".mtb", 1
  // ".amtb", 3 ".mdl", 5 ".sa", 6 ".map", 2 and 4 none, any other ".xxx";
  // an empty in gives an empty out. out may be in.
  static void makeResourceName(std::int32_t kind, ovn::SimpleString& out, const ovn::SimpleString& in);

  // ---- BGM overrides and subtitles ----
  // Appends an override: the boss BGM cue of the character kind.
  void setEventBgm(std::int32_t eventId, std::int32_t characterKind);
  void clearEventBgm() { bgmOverrides_.clear(); }
  std::uint32_t bgmOverrideCount() const { return bgmOverrides_.count(); }
  // The cue of the first override of that event; null when none.
  const char* findBgmOverride(std::int32_t eventId) const;
  // Message 100015 of an event some override names empties the table.
  void onMessage(const message::messageData& msg);
  void setSubtitleOptionEnabled(bool enabled) { subtitleOptionEnabled_ = enabled; }
  // False with the option off or language 0; else true unless the event's
  // file-name id is excluded.
  bool isSubtitleTarget(std::uint32_t fileNameId) const;
  const ovn::SimpleVector<std::uint32_t>& subtitleExcludedIds() const { return subtitleExcludedIds_; }
  // The voices' subtitle view, a child of the manager made with it (null
  // when it could not be made): show sets its text and shows it, hide
  // hides it; both do nothing without the view.
  void showSubtitle(const char16_t* text);
  void hideSubtitle();
  D2aUltimateSubtitleText* subtitleView() const { return subtitleView_; }

private:
  explicit Event3dManager(ovn::TaskBase* parent);
  // The ids of the table's records as the data model reads them; nothing
  // when the table or a record does not fit the file.
  void readEventExTable();

  ovn::SimpleVector<Event3dLoaderRefCounter*> loaders_;
  Event3dConfigList* configList_ = nullptr;  // owned
  ovn::DbBinaryFile eventExFile_;
  bool eventExRead_ = false;
  ovn::SimpleVector<std::uint32_t> subtitleExcludedIds_;
  message::MessageSubscription messageSubscription_;
  ovn::SimpleVector<Event3dBgmOverride> bgmOverrides_;
  bool subtitleOptionEnabled_ = false;
  D2aUltimateSubtitleText* subtitleView_ = nullptr;  // a child task: the tree deletes it
  bool stopPending_ = false;
};

}  // namespace vask
