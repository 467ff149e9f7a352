// The presentation commands (camera, transitions, sound, effects, the
// debug print, layouts and pictures, movies and the staff roll) called by
// outside event scripts on the shared event camera, with a camera
// controller, the colour fade task, the effect manager and the video player
// in place. Input: byte 0 gives n (its low five bits, 0 to 31), byte 1 m (its
// low three bits, 0 to 7); then m argument entries of four bytes each
// (category, kind, value type, value) that the event starts with; then n
// bytes one frame each (low six bits the time step in 1/64 s, the top two
// a request: pause, resume, forced skip; 0xFF aborts the event); the rest
// is Lua text: the body of the event's function, which calls any of the
// names with any types and counts. Command states stay in range, the
// camera's view stays finite, and nothing outlives the input.
// Heavy input: every input makes the event runtime with its sub-tasks,
// compiles and loads its script and runs 40 frames of commands, the camera
// and the fades (about 500 a second on one core, most of it libFuzzer's
// and the sanitizers' own bookkeeping).

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/app/color_fade_task.h"
#include "engine/app/root_task.h"
#include "engine/app/video_player.h"
#include "engine/effect/effect_manager.h"
#include "fuzz/check.h"
#include "fuzz/game/event/event_fuzz_input.h"
#include "game/camera/camera_controller.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "platform/file/file.h"
#include "tests/support/event/test_command_family.h"
#include "tests/support/lua_chunk_writer.h"

namespace {

using vask::EventCommandBase;
using vask::EventInvoker;
using vask::EventTask;

bool finite(const ovn::math::Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void frame(vask::EventManager& manager, float dt) {
  vask::fuzz::eventFrame(manager, dt);
  if (vask::CameraController* camera = vask::CameraController::getInstance()) camera->updateFrame(dt);
  if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) fade->postExecute(dt);
  vask::fuzz::requireCommandStatesInRange();
  if (const vask::CameraController* camera = vask::CameraController::getInstance()) {
    ovn::fuzz::require(finite(camera->getViewEye(0)));
  }
}

// One argument entry: a value of the type's kind.
void addArgument(vask::CommandArgumentList& arguments, const std::uint8_t* entry) {
  vask::CommandValueList values;
  const std::uint8_t value = entry[3];
  switch (entry[2] % 6) {
    case 0: values.addString((std::string("cut") + std::to_string(value) + ".xsca").c_str()); break;
    case 1: values.addString(""); break;
    case 2: values.addInt(static_cast<std::int32_t>(value) - 128); break;
    case 3: values.addFloat(value % 2 ? std::numeric_limits<float>::quiet_NaN() : value * 0.25f); break;
    case 4: values.addBool(value % 2 != 0); break;
    default:
      values.addString("a");
      values.addString("b");
      break;
  }
  arguments.add(entry[0] % 14, entry[1] % 16, values);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 0x8000) return 0;
  // One effect manager for the run: making its trail pools for every input
  // would take more time than the input. The event effects release their
  // packages with the event mode and the tree.
  static ovn::EffectManager* const effects = ovn::EffectManager::create(16, 64, 16, false);
  ovn::fuzz::require(effects != nullptr);
  const std::size_t controls = data[0] % 32;
  const std::size_t entries = data[1] % 8;
  const std::size_t head = 2 + entries * 4;
  if (size < head + controls) return 0;
  const std::string body(reinterpret_cast<const char*>(data + head + controls), size - head - controls);
  vask::fuzz::openScriptInput();
  vask::test::registerTestCommandFamily();
  vask::setEventActorSide(&vask::EventActorFactory::invokerSide());
  {
    ovn::RootTask* tree = ovn::RootTask::create();
    ovn::fuzz::require(tree != nullptr);
    ovn::ColorFadeTask::create(tree);
    vask::CameraController::createInstance(tree);
    vask::VideoPlayer::createInstance(tree);
    static const char kPackage[] = {'E', 'F', 'P'};
    platform::file::addMemoryFile("resource/common/efp/fx_a.efp", kPackage, sizeof kPackage);
    vask::EventManager* manager = vask::EventManager::createInstance(tree);
    EventInvoker* invoker = EventInvoker::getInstance();
    ovn::fuzz::require(manager && invoker);
    vask::fuzz::prepareInputEvent(*manager, body, 0, [manager](float dt) { frame(*manager, dt); });
    vask::CommandArgumentList arguments;
    for (std::size_t e = 0; e < entries; ++e) addArgument(arguments, data + 2 + e * 4);
    invoker->startEventWithArguments("fz_ev", arguments, 5, false, 0);
    vask::fuzz::playControlled("fz_ev", data + head, controls, [manager](float dt) { frame(*manager, dt); });
    vask::test::testFamilyReleases().clear();
    tree->destroyNow();
  }
  vask::setEventActorSide(nullptr);
  vask::test::testFamilyReleases().clear();
  ovn::fuzz::require(vask::test::testFamilyLiveCount() == 0);
  ovn::fuzz::require(vask::CameraController::getInstance() == nullptr);
  vask::fuzz::closeScriptInput();
  return 0;
}
