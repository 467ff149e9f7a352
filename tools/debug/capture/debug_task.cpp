/*
 * Builds the debug menu's "Debug" folder, owns the three capture tools and hands the task tree's
 * phases on to them. Menu items point straight at the task's fields; some act through a callback,
 * others are polled, such as the save requests in execute and the grid and ball in draw. The tools
 * advance in draw and do their read-back work in swap. The folder is registered before the tools
 * are made, because they add their own folders to it; without it the tools and phases still run,
 * but the save and HUD pages are left out.
 */
#include "tools/debug/capture/debug_task.h"

#include "engine/app/message/message_send.h"
#include "engine/core/matrix.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/diag/mindows.h"
#include "engine/render/device/vram_allocator.h"
#include "game/hud/d2a_battle_test.h"
#include "game/stage/game_task.h"
#include "tools/debug/capture/cubemap_creator.h"
#include "tools/debug/capture/frame_capture.h"
#include "tools/debug/capture/minimap_creator.h"

namespace ovn {
namespace {

// Does not own the task: the constructor sets it and the destructor clears it.
DebugTask* instance = nullptr;

// The test model draws no debug page of its own (flag bit 2).
constexpr std::uint32_t kModelFlags = 4;
// Lines each way: 21 lines bound 20 cells. Each step writes six vertices, three for a line along x
// and three for one along z, so 21 x 6 has to equal kGridVertices (126).
constexpr std::int32_t kLineCount = 21;

// The debug menu calls back with the address of its item's value pointer.
template <class Dump>
void oneShot(void* valueAddress, Dump dump) {
  // The menu passes a bool**, so one dereference gives the flag itself. A callback that finds the
  // flag already false does nothing, so only ticking the item runs the dump.
  bool* value = valueAddress ? *static_cast<bool* const*>(valueAddress) : nullptr;
  if (!value || !*value) return;
  dump();
  *value = false;
}

// The heap is looked up when the item is ticked, not at registration, so a heap that does not
// exist at that moment just skips the dump and the tick is still cleared.
void dumpVramHeap(void*, void* value) {
  oneShot(value, [] {
    if (memory::MemoryAllocatorVirtual* heap = VRamAdmin::getHeap()) heap->dump();
  });
}
void dumpDefault(void*, void* value) {
  oneShot(value, [] {
    if (memory::MemoryAllocatorVirtual* allocator = memory::getDefaultAllocator()) allocator->dump();
  });
}
// The callback gets no heap number, so the template makes one plain function for each index.
template <std::int32_t Heap>
void dumpHeap(void*, void* value) {
  oneShot(value, [] {
    if (memory::MemoryAllocatorVirtual* heap = memory::getHeap(Heap)) heap->dump();
  });
}
// The collision switches are kept for the displays that read them.
void keep(void*, void*) {}

// Writes out only when it returns true; without a game task or a player the callers draw nothing.
bool playerPosition(math::Vector4& out) {
  const vask::GameTask* game = vask::GameTask::getInstance();
  const vask::PlayerActor* player = game ? game->getPlayer() : nullptr;
  if (!player) return false;
  out = player->getPlayerPosition();
  return true;
}

// Every flow request here shares category 1 and differs only in its code.
vask::message::MessageHeader flowMessage(std::int32_t code) { return vask::message::MessageHeader{1, code, -1}; }

// The HUD test page's switches: each writes the view's flag; the actions are
// one-shot, as the dumps are.
void hudTestDrawLayout(void*, void* value) {
  // Unlike the one-shot actions, the flag keeps its value, and both true and false are passed on
  // to the view.
  const bool* on = value ? *static_cast<bool* const*>(value) : nullptr;
  if (vask::D2aBattleTest* view = vask::D2aBattleTest::getInstance(); view && on) view->setDrawLayout(*on);
}
void hudTestDrawFrame(void*, void* value) {
  const bool* on = value ? *static_cast<bool* const*>(value) : nullptr;
  if (vask::D2aBattleTest* view = vask::D2aBattleTest::getInstance(); view && on) view->setDrawFrame(*on);
}
void hudTestApplyVisibility(void*, void* value) {
  oneShot(value, [] {
    if (vask::D2aBattleTest* view = vask::D2aBattleTest::getInstance()) view->applyVisibility();
  });
}
void hudTestApplyPositions(void*, void* value) {
  oneShot(value, [] {
    if (vask::D2aBattleTest* view = vask::D2aBattleTest::getInstance()) view->applyPositions();
  });
}
void hudTestToggleDrawUi(void*, void* value) {
  oneShot(value, [] {
    if (vask::D2aBattleTest* view = vask::D2aBattleTest::getInstance()) view->toggleDrawUi();
  });
}
// A node's switch shows or hides it at once; its place waits for
// "ApplyPositions".
void hudTestNodeShown(void*, void*) {
  // Needs no look at the value: the menu has already written the entry's visible flag, and the
  // view applies the flags itself.
  if (vask::D2aBattleTest* view = vask::D2aBattleTest::getInstance()) view->applyVisibility();
}

}  // namespace

DebugTask* DebugTask::create(TaskBase* parent) {
  // A null parent is refused before anything is allocated, so no half-attached task can become the
  // instance.
  if (!parent) return nullptr;
  return new ("DebugTask") DebugTask(parent);
}

DebugTask* DebugTask::getInstance() { return instance; }

DebugTask::DebugTask(TaskBase* parent) : TaskBase(parent, "DebugTask", 0, 0), shBall_(kModelFlags) {
  // A second task would take over as the instance; the test in the destructor keeps the older one
  // from clearing it when it goes.
  instance = this;
  registerItems();
  shBall_.loadModel(kModelPath, 0);
  minimapCreator_ = memory::createTagged<MinimapCreator>("DebugTask::MinimapCreator", memory::getHeap(0));
  // folder_ is null when there is no debug menu. The tool is kept all the same, since the phases
  // drive it without the menu.
  if (minimapCreator_) minimapCreator_->registerDebugItems(folder_);
  cubemapCreator_ = memory::createTagged<CubemapCreator>("DebugTask::CubemapCreator", memory::getHeap(0));
  if (cubemapCreator_) cubemapCreator_->registerDebugItems(folder_);
  frameCapture_ = memory::createTagged<FrameCapture>("DebugTask::FrameCapture", memory::getHeap(0));
  if (frameCapture_) frameCapture_->registerDebugItems(folder_);
  // From here on everything needs the folder. The HUD test view is made in registerHudTest, so it
  // does not exist either when the menu is absent.
  if (!folder_) return;
  MindowsFolder* saves = folder_->addFolder("[Vask]SaveLoadTest");
  saves->addInt("SelectSlot", &selectSlot, -1, 9, 1);
  saves->addBool("[Vask]LoadTest", &loadTest);
  saves->addBool("[Vask]SaveTest", &saveTest);
  saves->addBool("[Vask]TusUploadTest", &uploadTest);
  saves->addBool("[Vask]TusUploadIgnoreConflict", &uploadIgnoreConflict);
  saves->addBool("[Vask]TusDownloadTest", &downloadTest);
  registerHudTest();
}

DebugTask::~DebugTask() {
  if (minimapCreator_) minimapCreator_->release();
  memory::destroyTagged(minimapCreator_);
  memory::destroyTagged(cubemapCreator_);
  memory::destroyTagged(frameCapture_);
  frameCapture_ = nullptr;
  if (instance == this) instance = nullptr;
  shBall_.release();
  // The items hold addresses of this task's fields, so the folder has to go before the task's
  // memory does. The menu may have been destroyed earlier, hence the test for its instance.
  if (folder_ && Mindows::getInstance()) Mindows::deleteItem(folder_);
  folder_ = nullptr;
}

void DebugTask::registerHudTest() {
  // The view is made as a child of this task, so its place in the task tree depends on this one.
  vask::D2aBattleTest* view = vask::D2aBattleTest::createInstance(this);
  if (!view || !folder_) return;
  MindowsFolder* page = folder_->addFolder("[Vask]HudTest");
  page->addBool("DrawLayout", &hudTestLayout, &hudTestDrawLayout);
  page->addBool("DrawFrame", &hudTestFrame, &hudTestDrawFrame);
  page->addBool("ApplyVisibility", &hudTestVisibility, &hudTestApplyVisibility);
  page->addBool("ApplyPositions", &hudTestPositions, &hudTestApplyPositions);
  page->addBool("ToggleDrawUI", &hudTestDrawUi, &hudTestToggleDrawUi);
  MindowsFolder* nodes = page->addFolder("Nodes");
  // The entries never move: the table is filled once, at its full size.
  for (vask::BattleTestEntry& entry : view->entries()) {
    MindowsFolder* node = nodes->addFolder(entry.label.c_str());
    node->addBool("Visible", &entry.visible, &hudTestNodeShown);
    // X, Y and Scale have no callback: an edit changes the entry alone and shows once the
    // positions are applied.
    node->addFloat("X", &entry.x, -1920.0f, 1920.0f, 4.0f);
    node->addFloat("Y", &entry.y, -1080.0f, 1080.0f, 4.0f);
    node->addFloat("Scale", &entry.scale, 0.0f, 4.0f, 0.05f);
  }
}

void DebugTask::registerItems() {
  Mindows* menu = Mindows::getInstance();
  if (!menu) return;
  MindowsFolder* folder = menu->getRootFolder()->addFolder("Debug");
  // The menu's temp folder is treated like no folder at all: folder_ stays null, so nothing is
  // added to it here and the destructor never deletes it.
  if (!folder || folder == menu->getTempFolder()) return;
  folder_ = folder;
  MindowsFolder* dumps = folder->addFolder("Memory");
  dumps->addBool("DumpVram", &dumpVram, &dumpVramHeap);
  dumps->addBool("DumpSystem", &dumpSystem, &dumpDefault);
  dumps->addBool("DumpGlobal", &dumpGlobal, &dumpHeap<0>);
  dumps->addBool("DumpGraphics", &dumpGraphics, &dumpHeap<1>);
  dumps->addBool("DumpSound", &dumpSound, &dumpHeap<2>);
  dumps->addBool("DumpCollision", &dumpCollision, &dumpHeap<3>);
  dumps->addBool("DumpScript", &dumpScript, &dumpHeap<4>);
  folder->addFolder("DebugFont")->addBool("DrawDebugFont", &drawDebugFont);
  MindowsFolder* collision = folder->addFolder("Collision");
  const struct {
    const char* name;
    bool* value;
  } switches[] = {
      {"ShowCollisionInfo", &showCollisionInfo},
      {"DrawAttack", &drawAttack},
      {"DrawPlayer", &drawPlayer},
      {"DrawEnemy", &drawEnemy},
      {"DrawPhantom", &drawPhantom},
      {"DrawStatic", &drawStatic},
      {"DrawKinematic", &drawKinematic},
      {"DrawDynamic", &drawDynamic},
      {"DrawDisable", &drawDisable},
      {"CheckAttribute", &checkAttribute},
      {"CheckAttributeMask", &checkAttributeMask},
      {"CheckMaterial", &checkMaterial},
      {"HideAirCollision", &hideAirCollision},
      {"DrawBulletDebugCollision", &drawBulletDebugCollision},
      {"DrawBulletDebugConstraint", &drawBulletDebugConstraint},
  };
  // Each row ties a label to a field of this task; a new switch needs both the field and a row.
  // The empty callback means the menu's own write to the field is the whole effect.
  for (const auto& item : switches) collision->addBool(item.name, item.value, &keep);
  folder->addBool("DrawPCGrid", &drawPCGrid);
  folder->addBool("DrawSHBALL", &drawSHBall);
}

bool DebugTask::query() {
  // update returns true while the model is still loading. The result is latched, so query stops
  // calling update once it has seen false.
  if (!loaded_) loaded_ = !shBall_.update();
  return loaded_;
}

void DebugTask::execute(float) { runSaveTests(); }

void DebugTask::postExecute(float) {
  if (cubemapCreator_) cubemapCreator_->cameraStep();
}

// Polled once each execute. Each request clears its flag after it is sent, so a tick sends one
// message. Flags ticked together go out in the same pass, in the order save, load, upload,
// download. selectSlot is passed on as it stands, including its default of -1.
void DebugTask::runSaveTests() {
  using namespace vask::message;
  // The flow controller reads the slot of 23 and 29 from intsB, the
  // upload's flag from bools.
  if (saveTest) {
    postMessageIntValue(flowMessage(kCodeSave), 0, selectSlot, false);
    saveTest = false;
  }
  if (loadTest) {
    postMessageIntValue(flowMessage(kCodeLoad), 0, selectSlot, false);
    loadTest = false;
  }
  if (uploadTest) {
    sendMessageWithBool(flowMessage(kCodeUpload), 1, false, uploadIgnoreConflict);
    uploadTest = false;
  }
  if (downloadTest) {
    sendMessageData(flowMessage(kCodeDownload), 1, false);
    downloadTest = false;
  }
}

// Snaps the grid to whole cells so that it does not slide with each small movement of the player.
// For x = 7.4 and cell 5, ix is 7, the remainder 2 and x0 5; m is 50, so the lines run from -45 to
// 55. cell must be at least 1, as it is the divisor, and the position must fit 32-bit integers.
void DebugTask::buildGrid(const math::Vector4& position, std::int32_t cell, PositionVertex out[kGridVertices]) {
  const auto ix = static_cast<std::int32_t>(position.x);
  const auto iy = static_cast<std::int32_t>(position.y);
  const auto iz = static_cast<std::int32_t>(position.z);
  const auto c = static_cast<std::uint32_t>(cell);
  // The remainder of the unsigned value, as the grid always did: -3 by 5
  // gives 3, so the origin is -6.
  const float x0 = static_cast<float>(ix - static_cast<std::int32_t>(static_cast<std::uint32_t>(ix) % c));
  const float z0 = static_cast<float>(iz - static_cast<std::int32_t>(static_cast<std::uint32_t>(iz) % c));
  // The cast cuts towards zero: a height of 2.7 gives 3, and -1.5 gives 0.
  const float y = static_cast<float>(iy + 1);
  const float m = 10.0f * static_cast<float>(cell);
  for (std::int32_t k = 0; k < kLineCount; ++k) {
    const float step = static_cast<float>(k * cell);
    PositionVertex* v = out + k * 6;
    v[0] = {x0 - m, y, z0 - m + step};
    v[1] = {x0 + m, y, z0 - m + step};
    // Repeating the second vertex makes a triangle with no area, which lets a triangle list carry
    // a line.
    v[2] = v[1];
    v[3] = {x0 - m + step, y, z0 - m};
    v[4] = {x0 - m + step, y, z0 + m};
    v[5] = v[4];
  }
}

void DebugTask::drawGrid() {
  math::Vector4 position;
  DrawHelper* helper = DrawHelper::getInstance();
  if (!drawPCGrid || !helper || !playerPosition(position)) return;
  static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::uint16_t indices[kGridVertices];
  // The helper draws with indices; these simply count up, as no vertices are shared between
  // triangles.
  for (std::int32_t i = 0; i < kGridVertices; ++i) indices[i] = static_cast<std::uint16_t>(i);
  // Two grids around the same point: cells of 5 cover 100 units each way, cells of 1 cover 20.
  // Each pass fills its vertices anew.
  for (std::int32_t cell : {5, 1}) {
    PositionVertex vertices[kGridVertices];
    buildGrid(position, cell, vertices);
    helper->drawTriangleList3D(vertices, kGridVertices, indices, kGridVertices, nullptr, kWhite, 0.0f, true);
  }
}

void DebugTask::drawBall(float dt) {
  math::Vector4 position;
  if (!drawSHBall || !playerPosition(position)) return;
  // The model's origin is placed one unit above the player's position, and the matrix is set
  // before the draw so that the ball follows without a frame's delay.
  shBall_.setWorldMatrix(math::translationMatrix(math::Vector4{position.x, position.y + 1.0f, position.z, 1.0f}));
  shBall_.updateAndDraw(dt, 0.0f);
}

void DebugTask::draw(float dt) {
  drawGrid();
  drawBall(dt);
  if (minimapCreator_) {
    minimapCreator_->paintStep();
    minimapCreator_->drawOverlay();
  }
  // Runs before swap in the same frame, so a countdown that reaches zero here is acted on by that
  // frame's swap step.
  if (cubemapCreator_) cubemapCreator_->frameStep();
  if (frameCapture_) frameCapture_->frameStep();
}

void DebugTask::swap(float) {
  if (minimapCreator_) minimapCreator_->swapStep();
  if (cubemapCreator_) cubemapCreator_->swapStep();
  if (frameCapture_) frameCapture_->swapStep();
}

}  // namespace ovn
