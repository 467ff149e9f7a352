#pragma once
// vask::Event3dManager: the manager of the 3D cut scenes, a task under the
// top-priority task.
//
// The singleton task (options 1: its delta is the scaled game delta) keeps
// the names of the event files asked for in advance. It reads no file and
// has no configuration lists or per-frame steps, so its query answers at
// once. Holding no event document, it has no event that plays, waits,
// starts or loads, and a play ends at once (see play).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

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

  // A 3D cut scene plays. None is loaded: false.
  bool isPlaying() const { return false; }
  // The event of that base name (or name id) plays, waits, starts or
  // loads; false for a null name. isLoading (null) asks for any event.
  bool isPlayingByName(const char* /*name*/) const { return false; }
  bool isWaitingById(std::uint32_t /*id*/) const { return false; }
  bool isStartingByName(const char* /*name*/) const { return false; }
  bool isLoading(const char* /*name*/) const { return false; }
  // The file name (with extension) of the loaded event of that file-name
  // id; null when none is loaded.
  const char* getEventName(std::uint32_t /*fileNameId*/) const { return nullptr; }

  // Plays the loaded event of p.name: false when it is not loaded (an empty
  // name, or a document not held). Such a play ends at once and posts
  // kCodeWaitMarker locally, as an event reaching its first wait marker
  // would: its caller (a victory event waits for that answer) goes on.
  bool play(const Event3dPlayParam& p);

  // Starts loading the event file name (priority, flag) once per name: a
  // later call for a name already asked for, or a null or empty name, does
  // nothing. Kept as names until the 3D event player reads the files.
  void acquireLoader(const char* name, std::int32_t priority, std::int32_t flag);
  // Loads the 3D event name of kind (1 and 3 without the extra flag); key is
  // the main actor's id.
  void loadEvent(const char* name, std::int32_t kind, std::int32_t key) {
    acquireLoader(name, kind, kind == 1 || kind == 3 ? 0 : 1);
    (void)key;
  }
  // A loader was asked for that name.
  bool hasLoader(const char* name) const;
  std::uint32_t loaderCount() const { return static_cast<std::uint32_t>(loaders_.count()); }
  // Every loader goes (a stage's end).
  void releaseAllLoaders() { loaders_.clear(); }

  // The BGM override of a 3D event: while the event of that name id plays,
  // the BGM is the one of the character kind; a later call for the same
  // event replaces the kind.
  void setEventBgm(std::uint32_t eventNameId, std::int32_t charaKindId);
  // The kind of the event's override; -1 without one.
  std::int32_t findEventBgm(std::uint32_t eventNameId) const;
  // Every override goes (the mission-script host's end).
  void clearEventBgm() { eventBgm_.clear(); }
  std::uint32_t eventBgmCount() const { return eventBgm_.count(); }

private:
  struct EventBgm {
    std::uint32_t eventNameId = 0;
    std::int32_t charaKindId = -1;
  };

  ovn::SimpleVector<ovn::SimpleString> loaders_;
  ovn::SimpleVector<EventBgm> eventBgm_;

  explicit Event3dManager(ovn::TaskBase* parent);
};

}  // namespace vask
