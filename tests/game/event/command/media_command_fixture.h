/*
 * Replaces the actor side of the event runtime with plain functions over a static list of actors,
 * so that a test can run a script and compare what its commands did as text. SetUp registers those
 * functions; play then loads a script, starts it and runs a frame, in which commands obtain actors
 * through create and call their controls. Each recorded call appends a line to one shared list,
 * which keeps the order across actors. The lists are static and shared by all tests in the
 * process, so SetUp empties them.
 */
#pragma once
// The event runtime with a test actor side whose actors record the sound
// and layout operations the commands call, as text lines in call order
// ("<kind>/<name>/<index> <operation> <values>"), for the presentation
// command families' tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_layout_control.h"
#include "game/event/runtime/event_sound_control.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace media_fixture {

inline std::vector<std::string>& calls() {
  static std::vector<std::string> lines;
  return lines;
}

// One object serves as the actor and as both of its controls, so sound and layout calls end up in
// the same list. The kind decides which control is offered: 7 to 9 give sound, 12 gives layout,
// and any other kind gives neither.
class RecordingActor final : public EventActor, public EventSoundControl, public EventLayoutControl {
public:
  RecordingActor(std::int32_t kind, const char* name, std::int32_t index) : EventActor(kind, name, index) {}
  bool isValid() const override { return true; }
  bool setup() override { return ready; }
  EventSoundControl* soundControl() override { return kind() >= 7 && kind() <= 9 ? this : nullptr; }
  EventLayoutControl* layoutControl() override { return kind() == 12 ? this : nullptr; }
  bool isLayoutIdle() const override { return idle; }
  void setActive(bool active) override { log("active " + std::to_string(active)); }
  // The float argument and the vector's w are not recorded, so a test cannot see them in the text.
  void setPosition(const Vector4& p, float) override { log("position " + vec(p)); }
  AnimatedModel* getAnimatedModel(std::int32_t) const override { return nullptr; }

  void stop(const char* name, float fade) override { log("stop " + str(name) + " " + num(fade)); }
  void playCue(const char* name) override { log("cue " + str(name)); }
  void stopCue(float fade) override { log("stopCue " + num(fade)); }
  void changeVolume(const char* name, float volume, float time) override {
    log("volume " + str(name) + " " + num(volume) + " " + num(time));
  }
  void playEventBgm(const char* name, float volume, std::int32_t priority, float fadeIn, float fadeOut,
                    bool immediate, bool keep) override {
    log("bgm " + str(name) + " " + num(volume) + " " + std::to_string(priority) + " " + num(fadeIn) + " " +
        num(fadeOut) + " " + std::to_string(immediate) + " " + std::to_string(keep));
  }
  void stopStream() override { log("stopStream"); }
  void setSoundPosition(const Vector4& p) override { log("at " + vec(p)); }
  void setSystemSe(std::int32_t value) override { log("system " + std::to_string(value)); }
  void playSection(const char* label, const char* object, std::int32_t loop, std::int32_t hideAtEnd,
                   std::int32_t frontLayer, std::int32_t n) override {
    // The three flags are joined without spaces: loop 1, hideAtEnd 0, frontLayer 1 and n 0 end the
    // line with "101 0".
    log("section " + str(label) + " " + str(object) + " " + std::to_string(loop) + std::to_string(hideAtEnd) +
        std::to_string(frontLayer) + " " + std::to_string(n));
  }
  void clearSections() override { log("clearSections"); }

  bool ready = true;
  bool idle = true;

private:
  // Null prints as "(null)" and an empty string as nothing, so expected lines can tell the two
  // apart.
  static std::string str(const char* s) { return s ? s : "(null)"; }
  static std::string num(float v) {
    char text[32];
    // "%g" keeps six significant digits and drops trailing zeros: 960.0f gives "960" and 0.1f
    // gives "0.1".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
  }
  static std::string vec(const Vector4& p) { return num(p.x) + "," + num(p.y) + "," + num(p.z); }
  void log(const std::string& what) const {
    calls().push_back(std::to_string(kind()) + "/" + name().c_str() + "/" + std::to_string(index()) + " " + what);
  }
};

// The list owns the actors through pointers, so a raw pointer handed out stays valid while the
// list grows, until it is cleared.
inline std::vector<std::unique_ptr<RecordingActor>>& actors() {
  static std::vector<std::unique_ptr<RecordingActor>> made;
  return made;
}

// The handle is only a non-null token made from the list's address. The functions here never read
// through it, which is why the fixture's actor() can pass null to find.
inline EventActorFactory* createFactory() { return reinterpret_cast<EventActorFactory*>(&actors()); }
inline void destroyFactory(EventActorFactory*) {}
// All three values must match; an index of -1 is compared like any other and is no wildcard.
inline EventActor* find(EventActorFactory*, std::int32_t kind, std::uint32_t nameId, std::int32_t index) {
  for (const auto& actor : actors()) {
    if (actor->kind() == kind && actor->nameId() == nameId && actor->index() == index) return actor.get();
  }
  return nullptr;
}
// Kinds the factory makes no actor of (a missing one).
inline std::vector<std::int32_t>& refusedKinds() {
  static std::vector<std::int32_t> kinds;
  return kinds;
}
inline EventActor* create(EventActorFactory* factory, std::int32_t kind, const char* name, std::int32_t index,
                          std::int32_t) {
  // Refusal is checked before the lookup, so a refused kind gets null even if such an actor was
  // made earlier.
  for (std::int32_t refused : refusedKinds()) {
    if (refused == kind) return nullptr;
  }
  // Asking again for the same kind, name and index returns the existing actor with its ready and
  // idle flags as the test left them.
  if (EventActor* found = find(factory, kind, ovn::crc32String(name), index)) return found;
  actors().emplace_back(new ("RecordingActor") RecordingActor(kind, name, index));
  return actors().back().get();
}

}  // namespace media_fixture

class MediaCommandTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    side_.createFactory = &media_fixture::createFactory;
    side_.destroyFactory = &media_fixture::destroyFactory;
    side_.create = &media_fixture::create;
    side_.find = &media_fixture::find;
    setEventActorSide(&side_);
    media_fixture::actors().clear();
    media_fixture::calls().clear();
    media_fixture::refusedKinds().clear();
  }
  void TearDown() override {
    // The base goes first, while the side and its actors still exist, so calls made during its
    // teardown reach live objects. Only then is the side unregistered and the actors deleted.
    EventRuntimeTest::TearDown();
    setEventActorSide(nullptr);
    media_fixture::actors().clear();
  }
  // "ev_media" with body, started, one frame run.
  void play(const std::string& body, float dt = 0.25f) {
    addEvent("ev_media", body);
    loadEvents({"ev_media"});
    onEventsLoaded();
    // A failed assertion here leaves only play, not the test that called it.
    ASSERT_TRUE(invoker_->startEvent("ev_media", 0, false, 0));
    frame(dt);
  }
  // Between the scripts' load and the event's start.
  virtual void onEventsLoaded() {}
  // The spaces at both ends let calls be joined directly: at(1) gives "
  // EventCommandBase_SetCommonParameter(1, 0.000000, 0.000000) ".
  static std::string at(int id, float start = 0.0f, float end = 0.0f) {
    return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", " + std::to_string(start) + ", " +
           std::to_string(end) + ") ";
  }
  // The index counts from 0 while the scripts number their ids from 1. The result is null once the
  // event's task is gone.
  EventCommandBase* command(std::uint32_t i) const { return task("ev_media") ? task("ev_media")->commandAt(i) : nullptr; }
  static media_fixture::RecordingActor* actor(std::int32_t kind, const char* name, std::int32_t index) {
    // The downcast holds because the list contains only RecordingActor objects; an actor not made
    // yet gives null.
    return static_cast<media_fixture::RecordingActor*>(
        media_fixture::find(nullptr, kind, ovn::crc32String(name), index));
  }
  static const std::vector<std::string>& calls() { return media_fixture::calls(); }

  // The runtime is given this member's address, so it has to be unregistered before the fixture is
  // destroyed.
  EventActorSide side_;
};

}  // namespace vask::test
