#pragma once
// DebugTask: the developer switches of the debug menu's "Debug" folder and
// the owner of the capture tools. Its folder holds one-shot memory dumps
// ("Memory"), the debug-font switch, the collision display switches (their
// values only: switching them draws nothing here), the ground grid around
// the player ("DrawPCGrid"), a test model that follows the player
// ("DrawSHBALL", "test_shball.mdl"), the capture tools' folders and the
// save, load, upload and download requests of "[Vask]SaveLoadTest" and the
// battle HUD's test page ("[Vask]HudTest").
//
// The task stays in its query until the test model has loaded (a missing
// model keeps it there). Execute fires the save and load requests,
// post-execute replaces the camera for a cube map capture (a serial phase:
// the draw phase may run on the tree's distribution threads, and the
// screens' cameras are read there), draw draws the grid, the model and the
// tools' frame steps (minimap, cube map, frame capture), swap the tools'
// swap steps in the same order. The program's debug option creates it once the boot is done;
// it requires the debug menu.
//
// Threads: the task tree's phases (draw and swap may run on the tree's
// distribution threads; swap after the render thread has finished its
// frame).

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/vector_math.h"
#include "engine/render/draw/draw_helper.h"
#include "game/resource/animated_model.h"

namespace ovn {

class MindowsFolder;
class CubemapCreator;
class FrameCapture;
class MinimapCreator;

class DebugTask final : public TaskBase {
public:
  static constexpr const char* kModelPath = "test_shball.mdl";
  static constexpr std::int32_t kGridVertices = 126;
  // Flow messages of the save tests (category 1, local).
  static constexpr std::int32_t kCodeSave = 23;
  static constexpr std::int32_t kCodeUpload = 24;
  static constexpr std::int32_t kCodeDownload = 26;
  static constexpr std::int32_t kCodeLoad = 29;

  // Null for a null parent or without memory.
  static DebugTask* create(TaskBase* parent);
  static DebugTask* getInstance();

  ~DebugTask() override;
  bool query() override;
  void execute(float dt) override;
  // The cube map's camera step: the serial phase after every execute.
  void postExecute(float dt) override;
  void draw(float dt) override;
  void swap(float dt) override;

  // The grid of cell size cell around position: 126 vertices (21 lines each
  // way over 20 cells, each line a degenerate triangle) at the height of
  // the position's integer part plus one.
  static void buildGrid(const math::Vector4& position, std::int32_t cell, PositionVertex out[kGridVertices]);

  // The test model has loaded: the task runs its phases.
  bool hasLoaded() const { return loaded_; }
  MindowsFolder* folder() const { return folder_; }
  FrameCapture* frameCapture() const { return frameCapture_; }
  CubemapCreator* cubemapCreator() const { return cubemapCreator_; }
  MinimapCreator* minimapCreator() const { return minimapCreator_; }
  vask::AnimatedModel& shBallModel() { return shBall_; }

  bool dumpVram = false, dumpSystem = false, dumpGlobal = false, dumpGraphics = false, dumpSound = false,
       dumpCollision = false, dumpScript = false;
  bool drawDebugFont = true;
  bool showCollisionInfo = false, drawPhantom = false, drawAttack = true, drawEnemy = true, drawPlayer = true,
       drawStatic = false, drawKinematic = false, drawDynamic = false, drawDisable = false, checkAttribute = false,
       checkAttributeMask = false, checkMaterial = false, hideAirCollision = false,
       drawBulletDebugCollision = false, drawBulletDebugConstraint = false;
  bool drawPCGrid = false;
  bool drawSHBall = false;
  bool saveTest = false, loadTest = false, uploadTest = false, uploadIgnoreConflict = false, downloadTest = false;
  std::int32_t selectSlot = -1;
  bool hudTestLayout = false, hudTestFrame = false, hudTestVisibility = false, hudTestPositions = false,
       hudTestDrawUi = false;

private:
  explicit DebugTask(TaskBase* parent);
  void registerItems();
  // The HUD test page ("[Vask]HudTest"): the battle HUD's test layout
  // (D2aBattleTest, a child of this task) with its layout and safe-area
  // switches, its actions and each node's visibility, place and scale.
  void registerHudTest();
  void runSaveTests();
  void drawGrid();
  void drawBall(float dt);

  MindowsFolder* folder_ = nullptr;
  vask::AnimatedModel shBall_;
  bool loaded_ = false;
  MinimapCreator* minimapCreator_ = nullptr;
  CubemapCreator* cubemapCreator_ = nullptr;
  FrameCapture* frameCapture_ = nullptr;
};

}  // namespace ovn
