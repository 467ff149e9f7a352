#pragma once
// The area loader's world for tests: the graphics device stand-in, the
// loader over memory files, the error list, a root task with the message
// system, the pause task and the loading display, and the frame as the task
// tree runs it (query pass, pause flags, execute, post-execute, draw,
// delete pass), with the message dispatch at the start of each frame.
// Map models load the small pack "ground.mdl".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/root_task.h"
#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "game/flow/now_loading_task.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/area/area_resource.h"
#include "game/stage/area/map_task.h"
#include "game/stage/pause_task.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/area_description_writer.h"
#include "tests/support/delimited_text_writer.h"
#include "tests/support/error_notice.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/sh_light_image_writer.h"

namespace vask::test {

using ovn::math::Matrix4;
using ovn::math::Vector4;
using ovn::test::AreaDescriptionSpec;
using ovn::test::DelimitedTextWriter;

inline constexpr float kFrame = 1.0f / 30.0f;

inline Vector4 point(float x, float y, float z) { return Vector4{x, y, z, 0.0f}; }

inline Matrix4 identity() {
  Matrix4 m;
  ovn::math::matrixIdentity(m);
  return m;
}

// A map file of the given lines, each a list of fields (tab-separated, CR
// LF line ends).
inline std::vector<std::uint8_t> mapFile(const std::vector<std::vector<std::string>>& lines) {
  DelimitedTextWriter w;
  for (const std::vector<std::string>& line : lines) {
    for (const std::string& field : line) w.field(field);
    w.endLine();
  }
  return w.bytes();
}

// An SH light file of one block: a 3D grid of one cell, half extents 2.
inline std::vector<std::uint8_t> oneCellShFile() {
  ovn::test::SHProbeBlockSpec grid;
  grid.kind = 2;
  for (int a = 0; a < 3; ++a) {
    grid.extents[a] = 2.0f;
    grid.cells[a] = 1;
  }
  for (std::uint64_t k = 0; k < ovn::test::shProbeCount(grid); ++k) {
    const std::vector<float> probe = ovn::test::shConstantProbe(1.0f, 1.0f, 1.0f);
    grid.probes.insert(grid.probes.end(), probe.begin(), probe.end());
  }
  ovn::test::SHVolumeSpec volume;
  for (int a = 0; a < 3; ++a) volume.extents[a] = 2.0f;
  volume.blocks.push_back(grid);
  return ovn::test::writeSHLightImage({volume});
}

class AreaFixture : public ovn::test::ModelLoaderTest {
protected:
  void SetUp() override {
    ModelLoaderTest::SetUp();
    messages_ = vask::message::MessageSystem::create(&root_);
    addFile("ground.mdl", ovn::test::writePackBlocks({ovn::test::onePrimitiveScene("ground")}));
  }
  void dropLoads() override {
    root_.destroyChildren();
    if (ovn::RootTask* rootTask = ovn::RootTask::getInstance()) rootTask->destroyNow();
  }

  void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    ovn::test::ModelLoaderTest::addFile(path, bytes);
  }
  void settle() {
    for (int pass = 0; pass < 10000 && loader_->activeCount() > 0; ++pass) loader_->update();
  }
  // The pause task (under a RootTask of its own, where it lives; its
  // requests are recorded, not applied) and the loading display.
  void makePauseAndLoading() {
    if (!ovn::RootTask::getInstance()) ovn::RootTask::create();
    pause_ = PauseTask::createInstance(&root_);
    loading_ = NowLoadingTask::create(&root_);
  }
  PauseTask* pause_ = nullptr;
  NowLoadingTask* loading_ = nullptr;

  // One frame: messages, the tree's query pass and phases, then the loader
  // works (the file reads of this frame are ready for the next one).
  void frame(float dt = kFrame) {
    if (messages_) messages_->dispatchMain(dt);
    root_.queryChildren();
    root_.updatePauseFlags(false);
    ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhaseExecute, dt);
    ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhasePostExecute, dt);
    ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhaseDraw, dt);
    root_.deleteDeadChildren();
    settle();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  // Frames until done() holds, at most limit; the frames run.
  template <class Done>
  int framesUntil(Done done, int limit = 200) {
    int count = 0;
    while (!done() && count < limit) {
      frame();
      ++count;
    }
    return count;
  }

  void post(std::int32_t code, const vask::message::appendData& data = {}, std::int32_t category = 2) {
    messages_->post(category, code, &data, 0, -1);
  }

  // A loader over description bytes at "stage.la", started at start.
  AreaLoader* loadDescription(const AreaDescriptionSpec& spec, const Vector4& start, std::int32_t loadGroup = 0) {
    addFile("stage.la", ovn::test::writeAreaDescription(spec));
    AreaLoader* loader = AreaLoader::createInstance(&root_, "stage.la", start, loadGroup);
    settle();
    return loader;
  }
  // Frames until the loader is active (its ready query answered true).
  bool startLoader(AreaLoader* loader) {
    framesUntil([loader] { return loader->isActive(); });
    return loader->isActive();
  }

  static bool noticeContains(const std::string& part) {
    const ovn::ErrorMessage* list = ovn::ErrorMessage::instance_;
    for (std::uint64_t i = 0; list && i < list->count(); ++i) {
      if (std::string(list->entry(i)->text).find(part) != std::string::npos) return true;
    }
    return false;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  vask::message::MessageSystem* messages_ = nullptr;
};

}  // namespace vask::test
