// The character family's commands called by outside event scripts on two
// stand-in characters ("hero" and "guest", with a gadget and the event
// camera to attach to). Input: byte 0 gives n (its low five bits, 0 to
// 31), the next n bytes one frame each (low six bits the time step in 1/64
// s, the top two a request: pause, resume, forced skip; 0xFF aborts the
// event); the rest is Lua text, the body of the event's function, which
// calls the family's names with any types and counts. Every position,
// rotation, scale and circle walk a command hands a character stays
// finite; command states stay in range; once the event is aborted every
// command has ended and the task is gone.
// Heavy input: every input makes the event manager with its views and
// plays up to 48 frames of an event of up to 57 commands.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/root_task.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/game/event/event_fuzz_input.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/stage/game_task.h"
#include "platform/file/file.h"
#include "tests/support/event/test_command_family.h"
#include "tests/support/lua_chunk_writer.h"

namespace {

using ovn::math::Vector4;
using vask::EventActor;
using vask::EventCommandBase;
using vask::EventInvoker;
using vask::EventTask;

void requireFinite(const Vector4& v) {
  ovn::fuzz::require(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w));
}

// A character that checks what it is handed; it knows every motion
// command, and any motion ends on the frame after it started.
class StandIn final : public EventActor {
public:
  StandIn(std::int32_t kind, const char* name) : EventActor(kind, name, -1) {}
  bool isValid() const override { return true; }
  void setPosition(const Vector4& p, float time) override {
    requireFinite(p);
    ovn::fuzz::require(std::isfinite(time));
    position_ = p;
  }
  void warpTo(const Vector4& p) override { setPosition(p, 0.0f); }
  void setRotation(const Vector4& r, bool) override {
    requireFinite(r);
    rotation_ = r;
  }
  void setScale(const Vector4& s) override { requireFinite(s); }
  Vector4 getPosition() const override { return position_; }
  Vector4 getRotation() const override { return rotation_; }
  Vector4 getDirection() const override { return {0.0f, 0.0f, 1.0f, 0.0f}; }
  std::int32_t getCharaId() const override { return 1; }
  std::int32_t getModelPattern() const override { return 0; }
  bool hasMotionCommand(const char* name) const override { return name != nullptr; }
  void playMotion(const char* name) override { current_ = name ? name : ""; }
  bool isMotionPlaying(const char* name) const override { return name && current_ == name; }
  void setMotionSpeed(std::int32_t, float rate) override { ovn::fuzz::require(std::isfinite(rate)); }
  void setCircleWalk(const Vector4& centre, const Vector4& start, float rate, float speed) override {
    requireFinite(centre);
    requireFinite(start);
    ovn::fuzz::require(std::isfinite(rate) && std::isfinite(speed));
  }
  void sightControlOn(float blend, const EventActor* target, const char* node, const Vector4& offset,
                      std::int32_t mode) override {
    ovn::fuzz::require(std::isfinite(blend) && node != nullptr);
    requireFinite(offset);
    EventActor::sightControlOn(blend, target, node, offset, mode);
  }
  void setTransparency(float time, float start, float end) override {
    ovn::fuzz::require(std::isfinite(time) && std::isfinite(start) && std::isfinite(end));
  }
  void eventFloatDamage(const Vector4& source, float up, float back, float gravity) override {
    requireFinite(source);
    ovn::fuzz::require(std::isfinite(up) && std::isfinite(back) && std::isfinite(gravity));
  }

private:
  Vector4 position_{};
  Vector4 rotation_{};
  std::string current_;
};

std::vector<std::unique_ptr<StandIn>>* gStandIns = nullptr;

EventActor* findStandIn(vask::EventActorFactory*, std::int32_t, std::uint32_t nameId, std::int32_t) {
  for (const auto& actor : *gStandIns) {
    if (actor->nameId() == nameId) return actor.get();
  }
  return nullptr;
}

// Only the stand-ins are found: any other name is a missing character.
EventActor* createStandIn(vask::EventActorFactory* factory, std::int32_t kind, const char* name,
                          std::int32_t index, std::int32_t) {
  return findStandIn(factory, kind, ovn::crc32String(name ? name : ""), index);
}

void frame(vask::EventManager& manager, float dt) {
  vask::fuzz::eventFrame(manager, dt);
  const EventInvoker* invoker = EventInvoker::getInstance();
  for (std::uint32_t i = 0; i < invoker->taskCount(); ++i) {
    const EventTask* task = invoker->taskAt(i);
    for (std::uint32_t c = 0; c < task->commandCount(); ++c) {
      const std::int32_t state = task->commandAt(c)->state_;
      ovn::fuzz::require(state >= EventCommandBase::kStateNew && state <= EventCommandBase::kStateFinalized);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 0x8000) return 0;
  const std::size_t controls = data[0] % 32;
  if (size < 1 + controls) return 0;
  const std::string body(reinterpret_cast<const char*>(data + 1 + controls), size - 1 - controls);
  std::vector<std::unique_ptr<StandIn>> standIns;
  for (const char* name : {"hero", "guest", "PLAYER"}) standIns.emplace_back(new ("StandIn") StandIn(14, name));
  standIns.emplace_back(new ("StandIn") StandIn(3, "gadget"));
  standIns.emplace_back(new ("StandIn") StandIn(6, "camera"));
  gStandIns = &standIns;
  vask::EventActorSide side;
  side.createFactory = [] { return reinterpret_cast<vask::EventActorFactory*>(gStandIns); };
  side.destroyFactory = [](vask::EventActorFactory*) {};
  side.create = &createStandIn;
  side.find = &findStandIn;
  vask::setEventActorSide(&side);
  vask::fuzz::openScriptInput();
  {
    ovn::RootTask* tree = ovn::RootTask::create();
    ovn::fuzz::require(tree != nullptr);
    vask::GameTask::createInstance(tree);
    vask::EventManager* manager = vask::EventManager::createInstance(tree);
    EventInvoker* invoker = EventInvoker::getInstance();
    ovn::fuzz::require(manager && invoker);
    const std::string chunk = ovn::test::compileLuaChunk(vask::test::eventScriptSource("fz_ev", body), "=fz");
    if (!chunk.empty()) platform::file::addMemoryFile("fz_ev.luac", chunk.data(), chunk.size());
    ovn::SimpleVector<ovn::SimpleString> lists;
    ovn::SimpleVector<ovn::SimpleString> events;
    events.push(ovn::SimpleString("fz_ev.luac"));
    invoker->setScriptList(lists, events);
    for (int i = 0; i < 40 && invoker->listLoadResult() != 1; ++i) frame(*manager, 0.0f);
    invoker->startEvent("fz_ev", 0, false, 0);
    for (std::size_t f = 0; f < 40; ++f) {
      const std::uint8_t control = f < controls ? data[1 + f] : 16;
      EventTask* task = invoker->findTask("fz_ev");
      if (task && control == 0xFF) {
        task->pushRequestStop();
      } else if (task) {
        switch (control >> 6) {
          case 1: task->pushRequestPause(); break;
          case 2: task->pushRequestResume(); break;
          case 3: task->pushRequestSkip(true); break;
          default: break;
        }
      }
      frame(*manager, static_cast<float>(control & 0x3F) / 64.0f);
    }
    // Every command ends with the event, spinning and waiting ones too.
    if (EventTask* task = invoker->findTask("fz_ev")) task->pushRequestStop();
    for (int i = 0; i < 8 && invoker->findTask("fz_ev") && invoker->findTask("fz_ev")->isActive(); ++i) {
      frame(*manager, 1.0f / 30.0f);
    }
    const EventTask* left = invoker->findTask("fz_ev");
    ovn::fuzz::require(!left || !left->isActive());
    tree->destroyNow();
  }
  vask::fuzz::closeScriptInput();
  vask::setEventActorSide(nullptr);
  gStandIns = nullptr;
  return 0;
}
