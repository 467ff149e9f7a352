// 1,000 animation-state objects stepped for one frame, each a button
// (D2aObjActivePassiveButton) over its own layout, as an owner steps them:
// the layout advances its frame, then the object's update looks its label
// up by name and runs its finish rule; every 90 frames an object gets the
// next of its owner's calls (the cursor enters, the button is pressed, the
// cursor leaves). Beside it, 1,000 Boost.MSM machines with the same state
// table, each over a layout of its own: the owner's calls are events, the
// layout steps the same way, and a machine that keeps its label's range in
// its state posts a label-end event once the frame has passed it; a state
// entered jumps the layout's frame.
//
// Both sides run the same frames from the same start.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/game/ui/msm_buttons.h"
#include "bench/side_by_side.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_obj_button.h"
#include "platform/file/file.h"
#include "tests/support/d2b_writer.h"

namespace {

constexpr int kObjects = 1000;
constexpr float kDt = 1.0f / 30.0f;

struct Buttons {
  Buttons() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    const std::vector<std::uint8_t> layout = ovn::test::writeD2bTimeline({
        {"to_active", 0, 6},
        {"loop_active", 6, 30},
        {"to_passive", 30, 36},
        {"loop_passive", 36, 60},
        {"exe_active_btndown", 60, 66},
        {"exe_active_btnup", 66, 72},
    });
    platform::file::addMemoryFile("button.d2b", layout.data(), layout.size());
    for (int i = 0; i < kObjects; ++i) tasks.push_back(std::make_unique<ovn::D2aTask>("button.d2b", 1));
    for (int i = 0; i < kObjects; ++i) peerTasks.push_back(std::make_unique<ovn::D2aTask>("button.d2b", 1));
    for (int pass = 0; pass < 1000; ++pass) {
      bool loaded = true;
      for (auto& task : tasks) loaded = task->checkLoaded() && loaded;
      for (auto& task : peerTasks) loaded = task->checkLoaded() && loaded;
      if (loaded) break;
      ovn::Loader::getInstance()->update();
    }
    for (int i = 0; i < kObjects; ++i) jump(i, 36.0f);  // "loop_passive"
    objects.resize(kObjects);
    for (int i = 0; i < kObjects; ++i) {
      objects[i] = vask::D2aObjActivePassiveButton(tasks[i].get());
      objects[i].setState(vask::D2aObjActivePassiveButton::kLoopPassive, false, true);
    }
  }
  ~Buttons() {
    objects.clear();
    tasks.clear();
    peerTasks.clear();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }

  void ours() {
    using B = vask::D2aObjActivePassiveButton;
    for (int i = 0; i < kObjects; ++i) {
      B& object = objects[static_cast<std::size_t>(i)];
      switch (ovn::bench::buttonCall(oursFrame, i)) {
        case 1:
          object.setState(B::kToActive, false, false);
          break;
        case 2:
          object.setState(B::kPressDown, false, false);
          break;
        case 3:
          object.setState(B::kToPassive, false, false);
          break;
        default:
          break;
      }
      tasks[static_cast<std::size_t>(i)]->update(kDt);
      object.update(kDt);
    }
    ++oursFrame;
  }

  // The peer's layout i follows its machine: the jump, and playing or not.
  void jump(int i, float frame) {
    ovn::D2aTask& task = *peerTasks[static_cast<std::size_t>(i)];
    if (frame >= 0.0f) task.setFrame(frame);
    if (machines.playing(i)) {
      task.flags_ |= ovn::D2aTask::kFlagPlaying;
    } else {
      task.flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
    }
  }

  void peer() {
    for (int i = 0; i < kObjects; ++i) {
      ovn::D2aTask& task = *peerTasks[static_cast<std::size_t>(i)];
      if (const int call = ovn::bench::buttonCall(peerFrame, i)) jump(i, machines.call(i, call));
      task.update(kDt);
      const float to = machines.finish(i, task.frame());
      if (to >= 0.0f || !machines.playing(i)) jump(i, to);
    }
    ++peerFrame;
  }

  std::vector<std::unique_ptr<ovn::D2aTask>> tasks;
  std::vector<std::unique_ptr<ovn::D2aTask>> peerTasks;
  std::vector<vask::D2aObjActivePassiveButton> objects;
  ovn::bench::MsmButtons machines{kObjects};
  std::uint32_t oursFrame = 0;
  std::uint32_t peerFrame = 0;
};

void BM_StateObjectsAgainstMsm(benchmark::State& state) {
  Buttons buttons;
  ovn::bench::sideBySide(state, 10, [&] { buttons.ours(); }, [&] { buttons.peer(); });
  std::int64_t ended = 0;
  for (const auto& object : buttons.objects) ended += object.ended_ ? 1 : 0;
  state.counters["ended"] = static_cast<double>(ended);
  state.counters["peer ended"] = static_cast<double>(buttons.machines.ended());
}
BENCHMARK(BM_StateObjectsAgainstMsm)->Unit(benchmark::kMicrosecond);

}  // namespace
