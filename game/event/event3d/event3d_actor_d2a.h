#pragma once
// The layout actors of "UI" sequences: Event3dActorD2aBase (the common
// layer, never shared; no kind word makes it), Event3dActorD2a (a layout
// file, kind 8, shared by the "UI" sequences of the same file) and
// Event3dActorEncounterTelop (the character-appearance telop of the
// targets "ENCOUNT" and "BOSS_APPEAR", kind 9, shared by id; the style of
// the first sequence stays).
//
// Both are hidden until a sequence begins and again when it ends. A layout
// that fails to load ends the scene's wait as a loaded one would and draws
// nothing. The telop is shown and hidden by the animation action and drawn
// only while the actor is visible, shown and loaded; it updates either way.
//
// Threads: as Event3dActor.

#include "engine/core/simple_string.h"
#include "game/event/event3d/event3d_actor.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aEncounterTelop;

class Event3dActorD2aBase : public Event3dActor {
public:
  using Event3dActor::Event3dActor;
  void reset() override { setVisible(false); }
  void begin(const Vector4& position, const Vector4& rotation) override;
  void end(bool restore) override;
};

class Event3dActorD2a : public Event3dActorD2aBase {
public:
  Event3dActorD2a(Event3dTask* task, const char* file) : Event3dActorD2aBase(task, kKindD2a), file_(file) {}
  ~Event3dActorD2a() override;

  bool matches(const char* kindWord, const char* /*target*/, const char* file, const char* /*file2*/,
               const char* /*file3*/, std::int32_t /*id*/) const override {
    return event3dTextEquals(kindWord, "UI") && file && *file && event3dTextEquals(file, file_.c_str());
  }
  // The layout of the file (tag "Event3dActorD2a"), with fractional frames.
  void load() override;
  void release() override;
  bool isLoading() override;
  void update(float dt) override;
  void draw(float dt) override;
  // The layout's display switch.
  void setVisible(bool visible) override;
  bool isVisible() const override;

  const ovn::SimpleString& file() const { return file_; }
  ovn::D2aTask* layout() const { return layout_; }

protected:
  ovn::SimpleString file_;
  ovn::D2aTask* layout_ = nullptr;  // owned
};

class Event3dActorEncounterTelop : public Event3dActorD2aBase {
public:
  Event3dActorEncounterTelop(Event3dTask* task, std::int32_t id, bool bossStyle)
      : Event3dActorD2aBase(task, kKindTelop), id_(id), bossStyle_(bossStyle) {}
  ~Event3dActorEncounterTelop() override;

  bool matches(const char* kindWord, const char* /*target*/, const char* /*file*/, const char* /*file2*/,
               const char* /*file3*/, std::int32_t id) const override {
    return event3dTextEquals(kindWord, "UI") && id == id_;
  }
  // Makes the telop (tag "D2aEncounterTelop") once, and loads it.
  void load() override;
  void release() override;
  bool isLoading() override;
  void update(float dt) override;
  void draw(float dt) override;
  void setVisible(bool visible) override { visible_ = visible; }
  bool isVisible() const override { return visible_; }
  // Shows the telop for the actor's id in its style; the arguments are not
  // used.
  void playAnimation(std::int32_t a, std::int32_t b) override;
  void stopAnimation(std::int32_t a, std::int32_t b) override;
  bool isAnimationPlaying() const override;

  std::int32_t id() const { return id_; }
  bool isBossStyle() const { return bossStyle_; }
  D2aEncounterTelop* telop() const { return telop_; }

protected:
  std::int32_t id_ = 0;
  D2aEncounterTelop* telop_ = nullptr;  // owned
  bool visible_ = false;
  bool bossStyle_ = false;
};

}  // namespace vask
