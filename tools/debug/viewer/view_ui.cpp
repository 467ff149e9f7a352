/*
 * Builds and drives an ImGui tool panel with two modes, one for resource files and one for
 * characters, plus a file menu that lists and opens files by kind. Set-up reads the settings and
 * builds the windows; frame steps then apply keys, stage switches and region sizes, and widget
 * callbacks pass choices on to the viewers. Widgets are bound to the addresses of the panel's
 * fields, so it must not move while they live. Opened items sit in parallel lists whose deleted
 * entries are nulled, not erased, so indices stay valid. Destruction saves the settings, provided
 * a read was attempted.
 */
#include "tools/debug/viewer/view_ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/file_access.h"
#include "engine/core/memory.h"
#include "engine/diag/imgui_manager.h"
#include "engine/input/controller.h"
#include "engine/input/keyboard.h"
#include "engine/input/pad_buttons.h"
#include "game/camera/camera_controller.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/area/area_resource.h"
#include "game/stage/area/map_task.h"
#include "game/stage/pause_task.h"
#include "tools/debug/chara_viewer.h"
#include "tools/debug/viewer/view_common.h"
#include "tools/debug/viewer/viewer.h"

namespace ovn {
namespace {

// Both pointers are set by the create functions and cleared by the matching destructors. Callbacks
// whose user value is a row or a holder find the panel through uiInstance, so they check it for
// null first.
ViewUI* uiInstance = nullptr;
ViewMenu* menuInstance = nullptr;

// The number is the file kind, not the row: "Texture" is row 2 but kind 5. A mode button carries
// the address of its row, and onModeButton subtracts the start of this array to get the row back,
// so the rows must stay in one array with static lifetime.
constexpr ViewModeRow kModes[ViewUI::kModeCount] = {
    {1, "Model"}, {2, "Motion"}, {5, "Texture"},      {6, "ModelTex"}, {7, "D2A"}, {8, "EFF"}, {9, "EFP"},
    {10, "Chara"}, {11, "UtilityModel"}, {12, "Map"}, {16, "CameraAnimation"},
};

constexpr float kUiPi = 3.14159265358979f;
constexpr std::uint16_t kKeyComma = 0xF33;
constexpr std::uint16_t kKeyPeriod = 0xF34;
constexpr const char* kLine = "------------------------------";
constexpr const char* kHelpLine = "-------------------------------------";

ImguiManager* bridge() { return ImguiManager::instance_; }

// A button's 8-byte handle holder (null when memory ran out: the entry then
// has no buttons).
ImguiNode** newHolder(const char* tag) {
  // The holder lives on the heap, not inside a vector, because its address is the button's user
  // value and has to stay the same while the lists grow. Zeroing makes it start as an empty
  // handle. removeButton frees it.
  return static_cast<ImguiNode**>(memory::allocateZeroed(1, sizeof(ImguiNode*), tag, 0));
}

// Lowers byte by byte for the file search; null gives an empty string. The cast to unsigned char
// is needed because tolower is undefined for negative values other than EOF, which a plain char
// from a Japanese name can be.
std::string lower(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

vask::CameraController* cameraController() { return vask::CameraController::getInstance(); }

// The character viewer when it exists and takes requests (its state 0).
CharaViewer* idleCharaViewer() {
  CharaViewer* chara = CharaViewer::getInstance();
  return chara && chara->state() == CharaViewer::kIdle ? chara : nullptr;
}

// Pushes the current mode to the character viewer. It takes no mode argument, so
// settings_.charaCameraMode has to be stored before the call.
void applyCharaCamera() {
  if (CharaViewer* chara = CharaViewer::getInstance()) chara->applyCameraMode();
}

// Makes own copies of the strings, so the panel's lists do not point into the character viewer's
// storage.
std::vector<std::string> copyNames(const SimpleStringVector& names) {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < names.count(); ++i) out.push_back(names[i]);
  return out;
}

// A row or index carried as a widget's user value.
void* rowValue(std::int32_t row) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(row)); }
// Undoes rowValue: row 3 travels as a pointer whose value is 3. Such a pointer is just a number
// and must not be dereferenced or freed.
std::int32_t rowOf(void* user) { return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(user)); }

// A missing pause task counts as not paused.
bool gamePaused() {
  const vask::PauseTask* pause = vask::PauseTask::getInstance();
  return pause && pause->isPaused();
}

// The map tasks of an area of the running area loader that exist and are
// active.
template <class Visit>
void forEachActiveMap(vask::AreaLoader* loader, std::int32_t area, Visit visit) {
  vask::AreaInfo* info = loader->getArea(area);
  // The unsigned comparison refuses negative areas as well: -1 becomes 4294967295, which is not
  // below the area count.
  if (!info || static_cast<std::uint32_t>(area) >= loader->areaCount()) return;
  for (std::uint32_t i = 0; i < info->resources.count(); ++i) {
    vask::AreaResource* resource = info->resources[i];
    // The kind test has to come before the static_cast below, which checks nothing itself; on
    // another kind of resource it would read the object as the wrong type.
    if (!resource || resource->kind() != vask::AreaResource::kKindMap) continue;
    vask::MapTask* map = static_cast<vask::AreaResourceMap*>(resource)->mapTask();
    if (map && map->isActive()) visit(*map);
  }
}

}  // namespace

// ---- ViewUI: instance --------------------------------------------------------------------------

ViewUI* ViewUI::create(TaskBase* parent) {
  // At most one panel exists: a second call returns the first one and ignores its parent. With no
  // parent and no panel yet the result is null.
  if (uiInstance || !parent) return uiInstance;
  uiInstance = new ("ViewUI") ViewUI(parent);
  return uiInstance;
}

ViewUI* ViewUI::getInstance() { return uiInstance; }

const ViewModeRow* ViewUI::modeTable() { return kModes; }

ViewUI::ViewUI(TaskBase* parent) : TaskBase(parent, "ViewUI", 0, 0) {
  if (ImguiManager* ui = bridge()) ui->setScale(0.6f);
}

ViewUI::~ViewUI() {
  // Sets a fixed scale of 0.5 as the counterpart of the 0.6 in the constructor; the scale that was
  // in force before is not remembered.
  if (ImguiManager* ui = bridge()) ui->setScale(0.5f);
  // A tool that never read the file must not replace it with defaults.
  if (settingsRead_) writeSettings();
  clearFileLists();
  // These buttons own heap holders, so both the handle and the memory go. Entries deleted earlier
  // are null and removeButton passes over them.
  for (std::vector<Holder*>* list : {&nameButtons_, &deleteButtons_, &charaNameButtons_, &charaDeleteButtons_}) {
    for (std::size_t i = 0; i < list->size(); ++i) removeButton(*list, i);
    list->clear();
  }
  // These handles are members of the panel, so the handle is released but no memory is freed,
  // unlike the button holders above.
  for (Holder* slot : {&viewerSelectWindow_, &resourceWindow_, &configWindow_, &charaWindow_, &modeListRegion_,
                       &fileListRegion_, &selectedFileRegion_, &detailRegion_, &charaNameRegion_,
                       &charaSettingRegion_, &selectedCharaRegion_, &charaDetailRegion_, &fileListHeading_,
                       &searchInput_, &fileListBox_, &detailHeading_, &loadingWindow_, &errorWindow_,
                       &refusalWindow_, &freeCameraNotice_, &fieldOfViewText_}) {
    ImguiManager::releaseHandle(slot);
  }
  for (Holder& slot : cameraModeButtons_) ImguiManager::releaseHandle(&slot);
  for (Holder& slot : configWidgets_) ImguiManager::releaseHandle(&slot);
  // The two widget lists hold pointers to slots released just above and own nothing, so clearing
  // them is enough.
  resourceModeWidgets_.clear();
  charaModeWidgets_.clear();
  openedNames_.clear();
  charaNames_.clear();
  charaKinds_.clear();
  charaIndices_.clear();
  if (uiInstance == this) uiInstance = nullptr;
}

// ---- Settings file ---------------------------------------------------------------------------

void ViewUI::setSettingsPath(const char* path) {
  // A null path switches the file off: loading then changes no setting and writing reports success
  // without touching the disk. The flag keeps null apart from an empty string, which the stored
  // path alone could not do.
  hasSettingsPath_ = path ? 1 : 0;
  settingsPath_ = path ? path : "";
}

void ViewUI::loadSettingsFile() {
  // Set before the load is tried, so a load that returns no data still leads to a save in the
  // destructor. That is how a first settings file can come to exist.
  settingsRead_ = 1;
  if (!hasSettingsPath_) return;
  std::uint32_t size = 0;
  void* data = syncLoad(settingsPath_.c_str(), &size, false, kMaxSettingsFileSize);
  if (!data) return;
  // Only keys present in the file change settings_; the others keep their current values. The
  // reader copies what it needs, the search text included, so the buffer can be freed right after.
  readSettings(data, size, settings_);
  syncFree(data);
}

// Returns true when nothing had to be saved or the file was replaced, false when the write or the
// rename failed.
bool ViewUI::writeSettings() const {
  if (!hasSettingsPath_) return true;
  const std::string text = formatSettings(settings_);
  const std::string temporary = settingsPath_ + ".tmp";
  // The text goes to a ".tmp" file beside the target and is renamed over it only after the write
  // succeeded, so a failed write leaves the previous settings file as it was. The && keeps the
  // rename from running after a failed write.
  const bool written =
      writeFile(temporary.c_str(), text.data(), static_cast<std::uint32_t>(text.size()), false, true, true) &&
      renameFile(temporary.c_str(), settingsPath_.c_str());
  if (!written) {
    // Clears away what a failed write or rename may have left behind, then reports the failure if
    // an error list exists.
    deleteFile(temporary.c_str());
    if (ErrorMessage* list = ErrorMessage::instance_) {
      list->addFormat("error viewer settings not saved: %s", settingsPath_.c_str());
    }
  }
  return written;
}

// ---- ViewUI: set-up and frames -----------------------------------------------------------------

void ViewUI::setup() {
  // The settings must be read first: the camera choice below depends on the viewer mode, and the
  // windows are built around the values in settings_.
  loadSettingsFile();
  Viewer* viewer = Viewer::getInstance();
  if (viewer && settings_.viewerMode == kModeResource) viewer->activateCamera();
  if (settings_.viewerMode == kModeChara) applyCharaCamera();
  if (viewer) viewer->setCameraSpeed(settings_.cameraSpeed);
  // Has to precede buildCharaNameButtons, which makes one button per copied name. If the character
  // viewer is not active yet the lists stay empty here and execute tries again.
  copyCharaNames();
  buildViewerSelectWindow();
  buildResourceWindow();
  buildConfigWindow();
  buildCharaWindow();
  buildModeButtons();
  buildCharaNameButtons();
  windowsVisible_ = 1;
  // execute, executePaused and draw do nothing until this is set, so they never work on half-built
  // windows.
  ready_ = 1;
  // The windows of both modes have been built by now; this leaves just those of the saved mode
  // visible.
  showModeWindows();
}

// Copies the names once. The flag is set only when the character viewer exists and is active, so a
// call that comes too early leaves the next one free to try again.
void ViewUI::copyCharaNames() {
  CharaViewer* chara = CharaViewer::getInstance();
  if (charaNamesCopied_ || !chara || !chara->isActive()) return;
  charaNamesCopied_ = 1;
  setCharaNames(copyNames(chara->heroNames()), copyNames(chara->enemyNames()), copyNames(chara->mobNames()));
}

void ViewUI::execute(float) {
  if (!ready_) return;
  // A character viewer made after the set-up: its lists once it is ready.
  if (!charaNamesCopied_ && CharaViewer::getInstance()) {
    copyCharaNames();
    if (charaNamesCopied_) buildCharaNameButtons();
  }
  // The key steps run before sizeRegions.
  toggleWindows();
  cycleCharaCameraMode();
  applyDebugStage();
  sizeRegions();
  // Undoes executePaused on the first frame that runs again. In resource mode the camera buttons
  // stay hidden, since they belong to the character mode; showModeWindows brings them back on a
  // later switch.
  if (noticeShown_) {
    if (settings_.viewerMode != kModeResource) {
      for (Holder& button : cameraModeButtons_) ImguiManager::setNodeVisible(&button, 1);
    }
    ImguiManager::setNodeVisible(&freeCameraNotice_, 0);
    noticeShown_ = 0;
  }
}

void ViewUI::executePaused(float) {
  // noticeShown_ limits the work to the first paused frame; execute clears it again.
  if (!ready_ || noticeShown_) return;
  if (settings_.viewerMode != kModeResource) {
    for (Holder& button : cameraModeButtons_) ImguiManager::setNodeVisible(&button, 0);
  }
  ImguiManager::setNodeVisible(&freeCameraNotice_, 1);
  noticeShown_ = 1;
}

void ViewUI::draw(float) {
  if (!ready_) return;
  // Refreshes the numbers that the camera widgets read by address.
  updateCameraInfo();
  // Rebuilding on each draw is what brings up a view's own panel once the view has finished
  // loading.
  if (settings_.viewerMode == kModeResource) rebuildCurrentDetail();
}

void ViewUI::toggleWindows() {
  const Controller* pad = Controller::getInstance();
  // Goes on only if this reader owns the focus or the focus owner is not 1.
  if (!pad || !(pad->reader_ == pad->focusOwner_ || pad->focusOwner_ != 1)) return;
  // START toggles the windows, except while PAD_L is held: the help text in the config window
  // gives L1+START to the free camera.
  if (!pad->isPressed(PAD_START) || pad->isHeld(PAD_L)) return;
  windowsVisible_ = windowsVisible_ ? 0 : 1;
  // Only the current mode's window is toggled. The other mode's window is already hidden and has
  // to stay so when the windows come back.
  ImguiManager::setNodeVisible(settings_.viewerMode == kModeResource ? &resourceWindow_ : &charaWindow_,
                               windowsVisible_);
  ImguiManager::setNodeVisible(&configWindow_, windowsVisible_);
  ImguiManager::setNodeVisible(&viewerSelectWindow_, windowsVisible_);
}

void ViewUI::cycleCharaCameraMode() {
  if (settings_.viewerMode != kModeChara) return;
  const Keyboard* keyboard = Keyboard::getInstance();
  if (!keyboard || !keyboard->isEnabled()) return;
  std::int32_t mode = settings_.charaCameraMode;
  // Period steps forward and comma steps back through modes 0 to 2. Going back adds 2 instead of
  // subtracting 1, so the remainder cannot be negative: mode 0 gives 2, mode 1 gives 0. Pressing
  // both in one frame adds 3 in total and ends at the same mode, which the next test treats as no
  // change.
  if (keyboard->isDown(Keyboard::kPressed, kKeyPeriod)) mode = (mode + 1) % 3;
  if (keyboard->isDown(Keyboard::kPressed, kKeyComma)) mode = (mode + 2) % 3;
  if (mode == settings_.charaCameraMode) return;
  settings_.charaCameraMode = mode;
  applyCharaCamera();
}

// Applies the stage switches again on each unpaused frame. That is why their checkboxes need no
// callback, and why a map that becomes active later also picks up the current state.
void ViewUI::applyDebugStage() {
  vask::AreaLoader* loader = vask::AreaLoader::instance();
  if (!loader || !loader->isActive()) return;
  // The sky's collision follows its own visibility switch.
  forEachActiveMap(loader, 0, [this](vask::MapTask& map) {
    map.setModelsVisibleExcept(settings_.drawDebugSky != 0, -1);
    map.setCollisionActive(settings_.drawDebugSky != 0);
  });
  // Area 1, the ground, has separate switches for drawing and collision, so a hidden floor can
  // still collide. Area 0 above uses one switch for both.
  forEachActiveMap(loader, 1, [this](vask::MapTask& map) {
    map.setModelsVisibleExcept(settings_.drawDebugGround != 0, -1);
    map.setCollisionActive(settings_.debugGroundCollision != 0);
  });
}

void ViewUI::switchViewerMode() {
  Viewer* viewer = Viewer::getInstance();
  // While the game is paused the camera is left alone, but the windows below still follow the new
  // mode.
  if (viewer && !gamePaused()) {
    if (settings_.viewerMode == kModeResource) viewer->activateCamera();
    if (settings_.viewerMode == kModeChara) applyCharaCamera();
  }
  showModeWindows();
}

void ViewUI::showModeWindows() {
  const bool resource = settings_.viewerMode == kModeResource;
  // Each list is shown or hidden as a whole, so a widget meant for one mode has to be in that
  // mode's list. Widgets in neither list show in both modes.
  for (Holder* slot : resourceModeWidgets_) ImguiManager::setNodeVisible(slot, resource ? 1 : 0);
  for (Holder* slot : charaModeWidgets_) ImguiManager::setNodeVisible(slot, resource ? 0 : 1);
  // Must come after the loops above: the camera mode buttons are in charaModeWidgets_, so the
  // second loop has just shown them again. During a pause the notice takes their place.
  if (gamePaused()) {
    if (!resource) {
      for (Holder& button : cameraModeButtons_) ImguiManager::setNodeVisible(&button, 0);
    }
    ImguiManager::setNodeVisible(&freeCameraNotice_, 1);
  }
}

// Fits the four regions of the current mode to its window each frame, so they follow when the user
// resizes it.
void ViewUI::sizeRegions() {
  const bool resource = settings_.viewerMode == kModeResource;
  Holder* window = resource ? &resourceWindow_ : &charaWindow_;
  Holder* regions[4] = {&modeListRegion_, &fileListRegion_, &selectedFileRegion_, &detailRegion_};
  if (!resource) {
    regions[0] = &charaNameRegion_;
    regions[1] = &charaSettingRegion_;
    regions[2] = &selectedCharaRegion_;
    regions[3] = &charaDetailRegion_;
  }
  ImguiManager::Size size;
  ImguiManager::getNodeSize(window, &size);
  // Takes off a margin and splits the rest in thirds: a window of 630 by 1000 gives w = 600 and h
  // = 950, so the columns are 200 and 400 wide and the rows about 317 and 633 high.
  const float w = size.width - 30.0f;
  const float h = size.height - 50.0f;
  // The order matches regions[]: top left, top right, bottom left, bottom right.
  const ImguiManager::Size sizes[4] = {
      {w / 3.0f, h / 3.0f}, {w * 2.0f / 3.0f, h / 3.0f}, {w / 3.0f, h * 2.0f / 3.0f}, {w * 2.0f / 3.0f, h * 2.0f / 3.0f}};
  for (int i = 0; i < 4; ++i) ImguiManager::setNodeSize(regions[i], &sizes[i]);
  if (resource) {
    // The file list box needs a size of its own inside its region, leaving room for the heading
    // and search field. A window of 630 by 1000 gives about 353 by 250.
    const ImguiManager::Size list{(size.width - 100.0f) * 2.0f / 3.0f, (size.height - 250.0f) / 3.0f};
    ImguiManager::setNodeSize(&fileListBox_, &list);
  }
}

void ViewUI::updateCameraInfo() {
  // The character mode takes its numbers from the character viewer and leaves the distance and
  // field of view alone, as the distance is shown in resource mode only.
  if (settings_.viewerMode != kModeResource) {
    const CharaViewer* chara = CharaViewer::getInstance();
    if (!chara) return;
    const math::Vector4 eye = chara->cameraEye();
    const math::Vector4 target = chara->cameraTarget();
    cameraPosition_[0] = eye.x;
    cameraPosition_[1] = eye.y;
    cameraPosition_[2] = eye.z;
    cameraTarget_[0] = target.x;
    cameraTarget_[1] = target.y;
    cameraTarget_[2] = target.z;
    return;
  }
  const vask::CameraController* camera = cameraController();
  vask::CameraParams record;
  // Without a camera record the previous numbers stay on screen.
  if (!camera || !camera->getDefaultUnitRecord(record)) return;
  cameraPosition_[0] = record.eye.x;
  cameraPosition_[1] = record.eye.y;
  cameraPosition_[2] = record.eye.z;
  cameraTarget_[0] = record.target.x;
  cameraTarget_[1] = record.target.y;
  cameraTarget_[2] = record.target.z;
  // The distance uses x, y and z only; w is cleared from the difference first. An eye at the
  // origin and a target at (3, 4, 0) give 5.
  targetDistance_ = math::vectorLength3(math::clearW(record.target - record.eye));
  fieldOfView_ = record.fov;
}

// ---- Windows ----------------------------------------------------------------------------------

void ViewUI::buildViewerSelectWindow() {
  ImguiManager* ui = bridge();
  if (!ui) return;
  ImguiManager::storeHandle(&viewerSelectWindow_, ui->addWindow("viewer select", 400, 50, 0.0f, 0.0f, 0, 0, 0.0f));
  ImguiManager::setNodeVisible(&viewerSelectWindow_, 1);
  ui->setCurrentParent(&viewerSelectWindow_);
  // The button values 0 and 1 are stored straight into settings_.viewerMode and match the range
  // that readSettings accepts for "ViewerMode". switchViewerMode then reads the new value from
  // there.
  ui->addRadioButton("Resource Viewer", &settings_.viewerMode, 0, &onViewerModeChanged, this);
  Holder second = ui->addRadioButton("Chara Viewer", &settings_.viewerMode, 1, &onViewerModeChanged, this);
  ImguiManager::setSameLine(&second, 1, 0.0f, -1.0f);
}

void ViewUI::buildResourceWindow() {
  ImguiManager* ui = bridge();
  if (!ui) return;
  ImguiManager::storeHandle(&resourceWindow_, ui->addWindow("resource", 630, 1000, 0.0f, 50.0f, 0, 0, 0.0f));
  // Puts the window under the control of showModeWindows, which hides it in character mode.
  addModeWidget(resourceModeWidgets_, &resourceWindow_);
  ui->setCurrentParent(&resourceWindow_);
  const char* names[4] = {"mode list", "file list", "selected file list", "resource detail"};
  Holder* slots[4] = {&modeListRegion_, &fileListRegion_, &selectedFileRegion_, &detailRegion_};
  for (int i = 0; i < 4; ++i) {
    // Set before each region so that the four become siblings directly under the window, whatever
    // was added before.
    ui->setCurrentParent(&resourceWindow_);
    // The size given here is provisional; sizeRegions sets the real one on the first unpaused
    // frame.
    ImguiManager::storeHandle(slots[i], ui->addChildRegion(names[i], 0, 100, 1, 0, nullptr, nullptr));
  }
}

void ViewUI::buildCharaWindow() {
  ImguiManager* ui = bridge();
  if (!ui) return;
  ImguiManager::storeHandle(&charaWindow_, ui->addWindow("chara", 630, 1000, 0.0f, 50.0f, 0, 0, 0.0f));
  // The character counterpart of the resource window: its slot joins the other list, so the two
  // windows, placed at the same spot, are not shown together by showModeWindows.
  addModeWidget(charaModeWidgets_, &charaWindow_);
  const char* names[4] = {"chara name", "chara setting", "selected chara list", "chara detail"};
  Holder* slots[4] = {&charaNameRegion_, &charaSettingRegion_, &selectedCharaRegion_, &charaDetailRegion_};
  for (int i = 0; i < 4; ++i) {
    ui->setCurrentParent(&charaWindow_);
    ImguiManager::storeHandle(slots[i], ui->addChildRegion(names[i], 0, 100, 1, 0, nullptr, nullptr));
  }
}

// Fills the config window from top to bottom, so the order of the calls is the order on screen.
// Widgets of one mode are kept with their handle and put in that mode's list; the shared ones are
// added without keeping a handle.
void ViewUI::buildConfigWindow() {
  ImguiManager* ui = bridge();
  if (!ui) return;
  ImguiManager::storeHandle(&configWindow_,
                            ui->addWindow("config", 400, 1000, kScreenWidth - 400.0f, 0.0f, 0, 0, 0.0f));
  ui->setCurrentParent(&configWindow_);
  std::size_t next = 0;
  // Stores a widget's handle in the next free slot and, with a list, ties it to one mode. The
  // calls below use 31 slots, so configWidgets_ must have at least that many for each widget to
  // have its own; when the slots run out, the last one is reused. Raise the array size when adding
  // a kept widget.
  const auto keep = [&](ImguiNode* node, std::vector<Holder*>* list) {
    Holder* slot = &configWidgets_[next < std::size(configWidgets_) ? next++ : next - 1];
    ImguiManager::storeHandle(slot, node);
    if (list) list->push_back(slot);
    return slot;
  };
  ViewSettings& s = settings_;
  ui->addText("デバッグステージの表示：");
  // ImGui hides the part of a label from "##" on but uses it for the widget's identity. Two
  // checkboxes here show the same word, so without the suffixes they would clash.
  ui->addCheckbox("床##draw ground", &s.drawDebugGround, nullptr, this);
  Holder sky = ui->addCheckbox("空##draw sky", &s.drawDebugSky, nullptr, this);
  ImguiManager::setSameLine(&sky, 1, 0.0f, -1.0f);
  ui->addText("デバッグステージのコリジョン：");
  ui->addCheckbox("床##ground collision", &s.debugGroundCollision, nullptr, this);
  ui->addDragFloat("デルタレート", &deltaRate_, 100.0f, 0.0f, 0.1f, nullptr, this);
  ui->addCheckbox("グリッドの表示", &s.drawGrid, nullptr, this);
  // The limits are passed as maximum, then minimum. For the grid width and the box count they
  // equal the ranges in readSettings, so a value set here is accepted again on the next start;
  // change both places together.
  ui->addDragFloat("幅(m)", &s.gridWidth, 10.0f, 0.0f, 0.1f, nullptr, this);
  ui->addDragInt("1辺のマス数", &s.gridBoxNumber, 1000, 0, 2, nullptr, this);
  ui->addCheckbox("軸の表示", &s.drawAxis, nullptr, this);
  keep(ui->addCheckbox("選択オブジェクトにカメラを合わせる", &s.fitToTarget, nullptr, this), &resourceModeWidgets_);
  keep(ui->addCheckbox("d2aを原寸大でロードする", &s.displayD2aInActualSize, nullptr, this), &resourceModeWidgets_);
  keep(ui->addCheckbox("efpのロード時にペアレントを設定する", &s.fitEfpToParent, nullptr, this), &resourceModeWidgets_);
  for (const char* help : {kHelpLine, "START: 全ウィンドウの 表示/非表示", "L2+R2: UI操作モード ON/OFF",
                           " > R1 hold: カーソル高速移動", "L1+START: フリーカメラ起動", " > B     : 位置指定",
                           " > SELECT: サーヴァント移動"}) {
    ui->addText(help);
  }
  keep(ui->addText("\n< > キー: カメラモード切替"), &charaModeWidgets_);
  ui->addText("");
  keep(ui->addText("Y: 全てリスタート\nA+X: カメラ位置リセット\n\n"), &resourceModeWidgets_);
  ui->addText("！タイトルバーダブルクリックすると\n　ウィンドウをたためます");
  ui->addText(kHelpLine);
  const char* modes[3] = {"Follow", "Free", "Pause"};
  // The loop index is the stored mode, 0 to 2, the same range that cycleCharaCameraMode steps
  // through and readSettings accepts. These buttons have slots of their own because a pause hides
  // them apart from the other character widgets.
  for (std::int32_t i = 0; i < 3; ++i) {
    ImguiManager::storeHandle(&cameraModeButtons_[i],
                              ui->addRadioButton(modes[i], &s.charaCameraMode, i, &onCharaCameraMode, this));
    charaModeWidgets_.push_back(&cameraModeButtons_[i]);
  }
  ImguiManager::storeHandle(&freeCameraNotice_, ui->addText("！フリーカメラ起動中(L1+STARTで解除)"));
  // Hidden until executePaused or showModeWindows finds the game paused.
  ImguiManager::setNodeVisible(&freeCameraNotice_, 0);
  // Adds the eye and target read-outs. It is called once for each mode, because the block sits at
  // a different place among each mode's widgets; both copies read the same two arrays, which
  // updateCameraInfo fills.
  const auto cameraTexts = [&](std::vector<Holder*>* list) {
    keep(ui->addText("カメラ位置　　"), list);
    for (float& lane : cameraPosition_) keep(ui->addFloatValue("", &lane, 0.0f, 0.0f), list);
    keep(ui->addText("ターゲット位置"), list);
    for (float& lane : cameraTarget_) keep(ui->addFloatValue("", &lane, 0.0f, 0.0f), list);
  };
  cameraTexts(&charaModeWidgets_);
  keep(ui->addDragInt("移動スピード", &freeCameraSpeed_, 5, 0, 1, &onFreeCameraSpeed, this), &charaModeWidgets_);
  cameraTexts(&resourceModeWidgets_);
  keep(ui->addFloatValue("ターゲットまでの距離", &targetDistance_, 0.0f, 0.0f), &resourceModeWidgets_);
  char fov[64];
  std::snprintf(fov, sizeof fov, "画角：%5.2f", static_cast<double>(fieldOfView_));
  ImguiManager::storeHandle(&fieldOfViewText_, ui->addText(fov));
  resourceModeWidgets_.push_back(&fieldOfViewText_);
  keep(ui->addDragInt("移動スピード", &freeCameraSpeed_, 5, 0, 1, &onFreeCameraSpeed, this), &resourceModeWidgets_);
  keep(ui->addButton("カメラを以下の位置へ移動", 0.0f, 0.0f, &onMoveCamera, this, nullptr), &resourceModeWidgets_);
  const char* positions[3] = {"position x", "position y", "position z"};
  const char* targets[3] = {"target x", "target y", "target z"};
  for (int i = 0; i < 3; ++i) {
    // These fields edit the saved destination only; the camera moves when the button above is
    // pressed. The limits of -1000 to 1000 equal those in readSettings.
    keep(ui->addDragFloat(positions[i], &s.dstCameraPosition[i], 1000.0f, -1000.0f, 0.1f, nullptr, this),
         &resourceModeWidgets_);
  }
  for (int i = 0; i < 3; ++i) {
    keep(ui->addDragFloat(targets[i], &s.dstTargetPosition[i], 1000.0f, -1000.0f, 0.1f, nullptr, this),
         &resourceModeWidgets_);
  }
}

void ViewUI::buildModeButtons() {
  ImguiManager* ui = bridge();
  if (!ui) return;
  ui->setCurrentParent(&modeListRegion_);
  for (const ViewModeRow& row : kModes) {
    // The const_cast is there only because the user value is a plain void pointer; onModeButton
    // turns it back into a pointer to const and does not write through it.
    ui->addButton(row.name, 0.0f, 0.0f, &onModeButton, const_cast<ViewModeRow*>(&row), nullptr);
  }
}

void ViewUI::buildCharaNameButtons() {
  ImguiManager* ui = bridge();
  if (!ui) return;
  ui->setCurrentParent(&charaNameRegion_);
  // groups and actions are matched by position, so a new group needs its callback at the same
  // index.
  const std::pair<const char*, const std::vector<std::string>*> groups[3] = {
      {"hero", &heroNames_}, {"enemy", &enemyNames_}, {"mob", &mobNames_}};
  const ImguiCallback actions[3] = {&onHeroButton, &onEnemyButton, &onMobButton};
  for (int g = 0; g < 3; ++g) {
    ui->addHeader(groups[g].first);
    for (std::size_t i = 0; i < groups[g].second->size(); ++i) {
      // The user value is the name's index in its group's list, and the press functions look the
      // name up with it. Replacing a list without rebuilding these buttons would make them refer
      // to other names.
      ui->addButton((*groups[g].second)[i].c_str(), 0.0f, 0.0f, actions[g], rowValue(static_cast<std::int32_t>(i)),
                    nullptr);
    }
  }
}

// ---- Resource windows ------------------------------------------------------------------------

void ViewUI::clearFileLists() {
  // Both lists hold bare pointers into the strings of fileList_, so they must be emptied whenever
  // fileList_ is refilled, before anything reads them.
  originalList_.clear();
  drawList_.clear();
  drawCount_ = 0;
  fullCount_ = 0;
}

void ViewUI::selectMode(std::int32_t row) {
  // Rows outside the table are refused; nothing of the current selection changes then.
  if (row < 0 || row >= kModeCount) return;
  selectedMode_ = &kModes[row];
  resetIndex_ = 0;
  ViewMenu* menu = ViewMenu::getInstance();
  if (menu) {
    // The chosen kind becomes the menu's: its files are listed.
    menu->setKind(selectedMode_->kind);
    // rescan ignores its argument and works on the kind stored in the menu, so setKind has to be
    // called first.
    menu->rescan(selectedMode_->kind);
    // Takes a copy, so a later rescan of the menu does not pull the names away from under the
    // panel's lists.
    menu->copyFileList(fileList_);
  } else {
    fileList_.clear();
  }
  clearFileLists();
  ImguiManager* ui = bridge();
  if (fileList_.count() == 0) {
    // With no files there is nothing to search: the region is rebuilt with just a heading, and the
    // old list box handle is dropped.
    ImguiManager::releaseHandle(&fileListBox_);
    if (ui) {
      ImguiManager::clearChildren(&fileListRegion_);
      ui->setCurrentParent(&fileListRegion_);
      ImguiManager::storeHandle(&fileListHeading_, ui->addText("file list"));
      ImguiManager::setNodeColor(&fileListHeading_, 255, 255, 0, 255);
    }
    return;
  }
  fullCount_ = fileList_.count();
  originalList_.reserve(static_cast<std::size_t>(fullCount_));
  // Borrows the character pointers of fileList_ instead of copying the names; they hold as long as
  // fileList_ is not changed.
  for (const FileListEntry& entry : fileList_.entries()) originalList_.push_back(entry.path.c_str());
  // Sized for the case where each file matches, so searchFiles can write by index without growing
  // the list.
  drawList_.assign(originalList_.size(), "");
  searchFiles();
  refreshFileList();
}

void ViewUI::setSearchText(const char* text) { settings_.setInputText(text); }

// Keeps the names that contain the search text, ignoring case, and packs them at the front of
// drawList_. With "Bar.mdl" and "cab.mdl" the text "AB" leaves "cab.mdl" at index 0, drawCount_ at
// 1 and "" in the unused slot. An empty text matches each name.
void ViewUI::searchFiles() {
  std::fill(drawList_.begin(), drawList_.end(), "");
  drawCount_ = 0;
  const std::string pattern = lower(settings_.inputText);
  for (const char* name : originalList_) {
    if (!pattern.empty() && lower(name).find(pattern) == std::string::npos) continue;
    drawList_[static_cast<std::size_t>(drawCount_++)] = name;
  }
}

// Gives "" for an index outside the current matches, so callers need no range check of their own.
const char* ViewUI::drawName(std::int32_t i) const {
  return i >= 0 && i < drawCount_ ? drawList_[static_cast<std::size_t>(i)] : "";
}

// Rebuilds the whole region from drawList_, so searchFiles has to run first when the text or the
// files have changed.
void ViewUI::refreshFileList() {
  ImguiManager* ui = bridge();
  if (!ui) return;
  ImguiManager::clearChildren(&fileListRegion_);
  ui->setCurrentParent(&fileListRegion_);
  ImguiManager::storeHandle(&fileListHeading_, ui->addText(selectedMode_ ? selectedMode_->name : "file list"));
  ImguiManager::setNodeColor(&fileListHeading_, 255, 255, 0, 255);
  // The widget edits settings_.inputText in place and so bypasses setInputText. formatSettings
  // passes the text through that function when saving, which drops a half character at the end.
  ImguiManager::storeHandle(&searchInput_, ui->addInputText("検索", settings_.inputText, ViewSettings::kInputTextCapacity,
                                                            0.0f, 0.0f, &onSearchChanged, this));
  // No match leaves the search field in place, so the user can correct the text.
  if (drawCount_ <= 0) {
    ImguiManager::releaseHandle(&fileListBox_);
    return;
  }
  ImguiManager::storeHandle(&fileListBox_, ui->addListBox("##file list", 0.0f, 0.0f));
  ui->setCurrentParent(&fileListBox_);
  for (std::int32_t i = 0; i < drawCount_; ++i) {
    // The item's value is its index in drawList_. A click stores it in fileSelection_, and
    // onFileItem hands it to openResource.
    ui->addListItem(drawList_[static_cast<std::size_t>(i)], &fileSelection_, i, 0.0f, 0.0f, &onFileItem, this,
                    nullptr);
  }
}

void ViewUI::openResource(std::int32_t item) {
  // The index came in by value, so resetting the selection does not lose it.
  fileSelection_ = 0;
  if (item < 0 || item >= drawCount_) return;
  // An own copy, because the pointer in drawList_ belongs to fileList_ and the calls below should
  // not depend on it.
  const std::string name = drawList_[static_cast<std::size_t>(item)];
  // openedNames_ does not shrink when a file is deleted, so this counts the files added since the
  // panel was made, not those open now.
  if (openedNames_.size() > kMaxOpenedNames) {
    refusalShown_ = 1;
    if (ImguiManager* ui = bridge()) {
      ImguiManager::storeHandle(&refusalWindow_, ui->addWindow("error message", 200, 100, (kScreenWidth - 200.0f) / 2.0f,
                                                               (kScreenHeight - 100.0f) / 2.0f, 0, 0, 0.0f));
      ui->setCurrentParent(&refusalWindow_);
      ui->addText("これ以上開けません\nSTART+SELECTでデバッグメニューに戻って\nやり直してください");
    }
    return;
  }
  for (std::size_t i = 0; i < openedNames_.size(); ++i) {
    // Only an entry that still has its button counts as loaded, so a file that was deleted may be
    // opened again.
    if (openedNames_[i] == name && nameButtons_[i]) {
      showError(name.c_str(), kErrorAlreadyLoaded);
      return;
    }
  }
  // The result is not looked at, so a file that fails to open still gets its entry;
  // pressDeleteButton copes with such an entry.
  if (ViewMenu* menu = ViewMenu::getInstance()) menu->openFile(name.c_str());
  // A motion file gets no entry in the selected list and is therefore not caught by the duplicate
  // test above: it can be opened repeatedly.
  if (selectedMode_ && selectedMode_->kind == Viewer::kKindMotion) return;
  addOpenedResource(name.c_str());
}

void ViewUI::addOpenedResource(const char* name) {
  if (!name) return;
  // Makes the file's view current first, because buildDetailPanel below describes the current view
  // and uses the name just as a heading.
  if (Viewer* viewer = Viewer::getInstance()) viewer->selectViewByFileName(name);
  Holder* remove = newHolder("ResourceDeleteButton");
  Holder* button = newHolder("FileNameButton");
  if (ImguiManager* ui = bridge(); ui && remove && button) {
    ui->setCurrentParent(&selectedFileRegion_);
    char label[64];
    // The number of entries so far makes the hidden part of the label unique: the fourth file gets
    // "×##resource3". It equals the index of the new entry because the name is appended last.
    std::snprintf(label, sizeof label, "×##resource%zu", openedNames_.size());
    // The holder is both the place of the handle and the user value. The callback searches the
    // list for that address to learn which entry was pressed.
    ImguiManager::storeHandle(remove, ui->addButton(label, 0.0f, 0.0f, &onDeleteButton, remove, nullptr));
    ImguiManager::storeHandle(button, ui->addButton(name, 0.0f, 0.0f, &onNameButton, button, nullptr));
    ImguiManager::setSameLine(button, 1, 0.0f, -1.0f);
  }
  // Pushed even when null, after a failed allocation or without ImGui, so the two button lists and
  // openedNames_ keep the same length and one index fits them all.
  deleteButtons_.push_back(remove);
  nameButtons_.push_back(button);
  buildDetailPanel(name);
  openedNames_.emplace_back(name);
}

bool ViewUI::hasOpenedButtons(std::size_t i) const {
  // Checks the length of one list only; the two button lists grow together in addOpenedResource.
  // False means the entry was deleted or never got its buttons.
  return i < nameButtons_.size() && nameButtons_[i] && deleteButtons_[i];
}

void ViewUI::pressNameButton(std::int32_t i) {
  // Also catches the -1 that findHolder returns for a button it does not know.
  if (i < 0 || static_cast<std::size_t>(i) >= openedNames_.size() || !nameButtons_[static_cast<std::size_t>(i)]) {
    return;
  }
  Viewer* viewer = Viewer::getInstance();
  if (!viewer) return;
  viewer->selectViewByFileName(openedNames_[static_cast<std::size_t>(i)].c_str());
  // The view must be selected before the camera is turned to it, since lookAtCurrentView takes no
  // name.
  if (settings_.fitToTarget) viewer->lookAtCurrentView();
  buildDetailPanel(openedNames_[static_cast<std::size_t>(i)].c_str());
}

void ViewUI::pressDeleteButton(std::int32_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= openedNames_.size() || !deleteButtons_[static_cast<std::size_t>(i)]) {
    return;
  }
  const auto entry = static_cast<std::size_t>(i);
  ImguiManager::clearChildren(&detailRegion_);
  detailName_.clear();
  // The buttons go even when there is no viewer or no matching view. The name stays in
  // openedNames_, so the entries after it keep their index.
  removeButton(deleteButtons_, entry);
  removeButton(nameButtons_, entry);
  Viewer* viewer = Viewer::getInstance();
  if (!viewer) return;
  viewer->selectViewByFileName(openedNames_[entry].c_str());
  // Only the view of that name goes: when its file opened no view, the
  // current view is another file's and stays.
  ViewCommon* current = viewer->currentView();
  if (current && current->fileName() == openedNames_[entry]) {
    viewer->removeCurrentView(false);
  } else {
    showError(openedNames_[entry].c_str(), kErrorNotToDelete);
  }
}

// Releases the widget handle before freeing the memory that holds it, then leaves null in the
// list. The null marks the entry as deleted and makes a second call harmless.
void ViewUI::removeButton(std::vector<Holder*>& list, std::size_t i) {
  if (i >= list.size() || !list[i]) return;
  ImguiManager::releaseHandle(list[i]);
  memory::release(list[i]);
  list[i] = nullptr;
}

// Compares addresses and does not read through the holder. Deleted entries are null and skipped,
// so a null user value cannot match one of them. An unknown holder gives -1, which the press
// functions refuse.
std::int32_t ViewUI::findHolder(const std::vector<Holder*>& list, const void* holder) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] && list[i] == holder) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void ViewUI::rebuildCurrentDetail() {
  const Viewer* viewer = Viewer::getInstance();
  const ViewCommon* current = viewer ? viewer->currentView() : nullptr;
  if (!current) return;
  // The kinds listed get their panel rebuilt on each draw; the others, such as 5 and 6, keep the
  // panel built when the file was opened or selected.
  switch (current->kind()) {
    case 1:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 16:
      buildDetailPanel(current->fileName().c_str());
      return;
    default:
      return;
  }
}

void ViewUI::buildDetailPanel(const char* name) {
  detailName_ = name ? name : "";
  Viewer* viewer = Viewer::getInstance();
  ViewCommon* current = viewer ? viewer->currentView() : nullptr;
  ImguiManager* ui = bridge();
  // The old widgets go before the new ones are added; without this each rebuild would add another
  // set below the last.
  ImguiManager::clearChildren(&detailRegion_);
  if (ui) {
    ui->setCurrentParent(&detailRegion_);
    ImguiManager::storeHandle(&detailHeading_, ui->addText(detailName_.c_str()));
    ImguiManager::setNodeColor(&detailHeading_, 255, 255, 0, 255);
  }
  if (!current) return;
  const std::int32_t kind = current->kind();
  // These kinds have a position to edit. Kind 16 is rebuilt each frame too, but gets only the
  // reload button and its own panel.
  const bool placed = kind == 1 || kind == 7 || kind == 8 || kind == 9 || kind == 10 || kind == 12;
  if (placed) {
    // The drag fields edit this copy, not the view. It is read again on each build, so it follows
    // a view moved by other means, and onPositionChanged sends edits back.
    objectPosition_ = current->getPosition();
    if (ui) {
      ui->addText("オブジェクトの位置");
      ui->addDragFloat("x##x position", &objectPosition_.x, 1000.0f, -1000.0f, 0.5f, &onPositionChanged, this);
      ui->addDragFloat("y##y position", &objectPosition_.y, 1000.0f, -1000.0f, 0.5f, &onPositionChanged, this);
      ui->addDragFloat("z##z position", &objectPosition_.z, 1000.0f, -1000.0f, 0.5f, &onPositionChanged, this);
      ui->addButton("位置リセット", 0.0f, 0.0f, &onPositionReset, this, nullptr);
      ui->addButton("ターゲットの位置に移動", 0.0f, 0.0f, &onPositionToTarget, this, nullptr);
      ui->addText(kLine);
    }
  }
  // A D2A view has a position but gets no rotation fields.
  if (placed && kind != Viewer::kKindD2a) {
    objectRotation_ = current->getRotation();
    // The view keeps radians and the fields show degrees: about 1.5708 times 360 over 2 pi gives
    // 90. setObjectRotationDegrees does the reverse.
    objectRotationDeg_[0] = objectRotation_.x * 360.0f / (2.0f * kUiPi);
    objectRotationDeg_[1] = objectRotation_.y * 360.0f / (2.0f * kUiPi);
    objectRotationDeg_[2] = objectRotation_.z * 360.0f / (2.0f * kUiPi);
    if (ui) {
      ui->addText("オブジェクトの回転（単位: 度）");
      ui->addDragFloat("x##x rotation", &objectRotationDeg_[0], 360.0f, -360.0f, 2.0f, &onRotationChanged, this);
      ui->addDragFloat("y##y rotation", &objectRotationDeg_[1], 360.0f, -360.0f, 2.0f, &onRotationChanged, this);
      ui->addDragFloat("z##z rotation", &objectRotationDeg_[2], 360.0f, -360.0f, 2.0f, &onRotationChanged, this);
      ui->addButton("回転リセット", 0.0f, 0.0f, &onRotationReset, this, nullptr);
      ui->addText(kLine);
    }
  }
  if (ui) {
    ui->addButton("リロード", 0.0f, 0.0f, &onReload, this, nullptr);
    // Only the EFF and EFP kinds get this second button; it reloads with the flag true where the
    // plain one passes false.
    if (kind == 8 || kind == 9) ui->addButton("リロード(常駐エフェクトはこちら)", 0.0f, 0.0f, &onReloadResident, this, nullptr);
  }
  // A view still loading has no panel yet: the frame's rebuild shows it
  // once the view is active.
  if (current->isActive()) current->showPanel();
}

void ViewUI::setObjectPosition(const math::Vector4& position) {
  // The copy is updated along with the view, so the drag fields show the new place at once, also
  // after a reset or a move to the target.
  objectPosition_ = position;
  if (Viewer* viewer = Viewer::getInstance()) viewer->setCurrentViewPosition(objectPosition_);
}

void ViewUI::resetObjectPosition() { setObjectPosition(math::Vector4{}); }

void ViewUI::moveObjectToTarget() {
  const vask::CameraController* camera = cameraController();
  vask::CameraParams record;
  // Without a camera record the object stays where it is.
  if (!camera || !camera->getDefaultUnitRecord(record)) return;
  setObjectPosition(record.target);
}

void ViewUI::setObjectRotationDegrees(float x, float y, float z) {
  objectRotationDeg_[0] = x;
  objectRotationDeg_[1] = y;
  objectRotationDeg_[2] = z;
  // Degrees become radians here: 90 / 360 * 2 pi is about 1.5708. Both forms are stored, the
  // degrees for the drag fields and the radians for the view.
  objectRotation_ =
      math::Vector4{x / 360.0f * 2.0f * kUiPi, y / 360.0f * 2.0f * kUiPi, z / 360.0f * 2.0f * kUiPi, 0.0f};
  if (Viewer* viewer = Viewer::getInstance()) viewer->setCurrentViewRotation(objectRotation_);
}

void ViewUI::resetObjectRotation() { setObjectRotationDegrees(0.0f, 0.0f, 0.0f); }

void ViewUI::moveCameraToDestination() {
  vask::CameraController* camera = cameraController();
  vask::CameraParams record;
  // The current record is read first and just its eye and target are replaced, so the field of
  // view and the other values in it are kept.
  if (!camera || !camera->getDefaultUnitRecord(record)) return;
  const ViewSettings& s = settings_;
  record.eye = math::Vector4{s.dstCameraPosition[0], s.dstCameraPosition[1], s.dstCameraPosition[2], 0.0f};
  record.target = math::Vector4{s.dstTargetPosition[0], s.dstTargetPosition[1], s.dstTargetPosition[2], 0.0f};
  camera->setDefaultUnitRecord(record);
}

void ViewUI::setFreeCameraSpeed(std::int32_t step) {
  // The stored step is the clamped one, so the bound drag field shows it too: 7 becomes 5 and -1
  // becomes 0.
  freeCameraSpeed_ = std::clamp(step, 0, 5);
  if (vask::CameraController* camera = cameraController()) camera->setFreeCameraSpeed(freeCameraSpeed_);
}

// ---- Character windows -----------------------------------------------------------------------

void ViewUI::setCharaNames(const std::vector<std::string>& heroes, const std::vector<std::string>& enemies,
                           const std::vector<std::string>& mobs) {
  // Replaces the names only. The buttons refer to them by index, so buildCharaNameButtons has to
  // follow when the lists change.
  heroNames_ = heroes;
  enemyNames_ = enemies;
  mobNames_ = mobs;
}

bool ViewUI::hasCharaButtons(std::size_t i) const {
  // The name and delete buttons are pushed together, so the length of one list covers both.
  return i < charaNameButtons_.size() && charaNameButtons_[i] && charaDeleteButtons_[i];
}

void ViewUI::addCharaEntry(const char* name, std::int32_t kind, std::int32_t index) {
  if (!name) return;
  // Of each of these kinds one entry is live at a time: a new player takes the place of the old
  // one. The search runs from the newest entry and stops at the first live one, since there cannot
  // be a second.
  if (kind == kCharaPlayer || kind == kCharaEnemyHero || kind == kCharaNpc) {
    for (std::size_t i = charaKinds_.size(); i-- > 0;) {
      if (charaKinds_[i] != kind || !hasCharaButtons(i)) continue;
      removeButton(charaNameButtons_, i);
      removeButton(charaDeleteButtons_, i);
      break;
    }
  } else if (kind == kCharaNamedEnemy) {
    for (std::size_t i = 0; i < charaNames_.size(); ++i) {
      // One entry stands for all enemies of a name, because deleting it calls removeNamedEnemies
      // with that name. Choosing the same enemy again therefore adds no second entry.
      if (charaKinds_[i] == kind && charaNames_[i] == name && hasCharaButtons(i)) return;
    }
  }
  const std::size_t entry = charaNames_.size();
  char label[320];
  switch (kind) {
    case kCharaPlayer:
      std::snprintf(label, sizeof label, "%s(player)", name);
      break;
    case kCharaEnemyHero:
      std::snprintf(label, sizeof label, "%s(enemy)", name);
      break;
    case kCharaMob:
      // The same mob can be listed several times, so the entry number after "##mob" keeps the
      // buttons apart while the visible text stays the plain name.
      std::snprintf(label, sizeof label, "%s##mob%zu", name, entry);
      break;
    case kCharaNpc:
      std::snprintf(label, sizeof label, "%s(NPC)", name);
      break;
    default:
      std::snprintf(label, sizeof label, "%s", name);
      break;
  }
  Holder* remove = newHolder("CharaDeleteButton");
  Holder* button = newHolder("CharaNameButton");
  if (ImguiManager* ui = bridge(); ui && remove && button) {
    ui->setCurrentParent(&selectedCharaRegion_);
    char removeLabel[64];
    std::snprintf(removeLabel, sizeof removeLabel, "×##chara%zu", entry);
    ImguiManager::storeHandle(remove, ui->addButton(removeLabel, 0.0f, 0.0f, &onCharaDeleteButton, remove, nullptr));
    ImguiManager::storeHandle(button, ui->addButton(label, 0.0f, 0.0f, &onCharaNameButton, button, nullptr));
    ImguiManager::setSameLine(button, 1, 0.0f, -1.0f);
  }
  // The five lists are one table split by column and must grow together, also when a holder is
  // null; hasCharaButtons then reports the entry as having no buttons.
  charaDeleteButtons_.push_back(remove);
  charaNameButtons_.push_back(button);
  charaNames_.emplace_back(name);
  charaKinds_.push_back(kind);
  charaIndices_.push_back(index);
}

// Removes the buttons only; the enemies themselves are not touched here.
void ViewUI::removeNamedEnemyButtons() {
  for (std::size_t i = 0; i < charaKinds_.size(); ++i) {
    if (charaKinds_[i] != kCharaNamedEnemy) continue;
    removeButton(charaNameButtons_, i);
    removeButton(charaDeleteButtons_, i);
  }
}

// Turns an entry index into a position among the mobs still listed, the number passed to removeMob
// and setMobDetail. With the entries mob, player, deleted mob, mob, entry 3 gives 1: only entry 0
// is counted.
std::int32_t ViewUI::liveMobsBefore(std::size_t i) const {
  std::int32_t n = 0;
  for (std::size_t e = 0; e < i && e < charaKinds_.size(); ++e) {
    if (charaKinds_[e] == kCharaMob && hasCharaButtons(e)) ++n;
  }
  return n;
}

void ViewUI::showCharaSetting(std::int32_t row) {
  ImguiManager* ui = bridge();
  ImguiManager::clearChildren(&charaSettingRegion_);
  // dressNames_ points into the strings of dressList_, so its pointers are reset before that list
  // is cleared.
  std::fill(std::begin(dressNames_), std::end(dressNames_), "");
  dressList_.clear();
  if (ui) {
    ui->setCurrentParent(&charaSettingRegion_);
    const std::pair<const char*, std::int32_t> categories[3] = {{"player", 1}, {"enemy", 2}, {"BaseCamp", 5}};
    for (const auto& category : categories) {
      // The row goes along as the user value, so changing the category rebuilds this panel for the
      // same hero.
      ui->addRadioButton(category.first, &charaCategory_, category.second, &onCharaCategory, rowValue(row));
    }
  }
  CharaViewer* chara = CharaViewer::getInstance();
  if (chara) dressList_ = copyNames(chara->costumeNames(row));
  // dressNames_ has a fixed size, so names past kMaxDressNames are not offered.
  const std::size_t count = std::min<std::size_t>(dressList_.size(), kMaxDressNames);
  for (std::size_t i = 0; i < count; ++i) dressNames_[i] = dressList_[i].c_str();
  if (chara && charaCategory_ == kCharaEnemyHero) chara->buildEnemyHeroSettings();
  if (ui) {
    ui->addListSelect("##player dress list", &dressSelection_, dressNames_, static_cast<std::int32_t>(count), 8,
                      &onPlayerDress, rowValue(row));
  }
}

void ViewUI::choosePlayerDress(std::int32_t row) {
  CharaViewer* chara = idleCharaViewer();
  if (!chara || row < 0 || static_cast<std::size_t>(row) >= heroNames_.size()) return;
  // The costume must be set before the state is requested, as the request itself carries no
  // costume.
  chara->setCostumeChoice(row, dressSelection_);
  // The defaults cover any category other than player and enemy: the hero is then placed as an
  // NPC.
  std::int32_t kind = kCharaNpc;
  std::int32_t state = CharaViewer::kPlayerDirect;
  if (charaCategory_ == kCharaPlayer) {
    kind = kCharaPlayer;
    state = CharaViewer::kPlayerHero;
  } else if (charaCategory_ == kCharaEnemyHero) {
    kind = kCharaEnemyHero;
    state = CharaViewer::kEnemyHero;
  }
  // A refused request ends here, so the list gets no entry for a character that was not asked for.
  if (!chara->requestState(state)) return;
  addCharaEntry(heroNames_[static_cast<std::size_t>(row)].c_str(), kind, row);
}

// Unlike the enemy and mob buttons this works while the character viewer is busy, because it only
// opens the settings; the load starts in choosePlayerDress, which does require the idle state.
void ViewUI::pressHeroButton(std::int32_t row) {
  CharaViewer* chara = CharaViewer::getInstance();
  if (!chara || row < 0 || static_cast<std::size_t>(row) >= heroNames_.size()) return;
  chara->setHeroRow(row);
  showCharaSetting(row);
}

void ViewUI::pressEnemyButton(std::int32_t index) {
  CharaViewer* chara = idleCharaViewer();
  if (!chara || index < 0 || static_cast<std::size_t>(index) >= enemyNames_.size()) return;
  chara->setEnemyIndex(index);
  ImguiManager::clearChildren(&charaSettingRegion_);
  ImguiManager* ui = bridge();
  // Chosen before buildEnemySettings, so that the widgets it adds go into the setting region just
  // cleared.
  if (ui) ui->setCurrentParent(&charaSettingRegion_);
  chara->buildEnemySettings();
  dressList_ = copyNames(chara->enemyVariations(index));
  std::fill(std::begin(dressNames_), std::end(dressNames_), "");
  const std::size_t count = std::min<std::size_t>(dressList_.size(), kMaxDressNames);
  for (std::size_t i = 0; i < count; ++i) dressNames_[i] = dressList_[i].c_str();
  if (ui) {
    ui->addListSelect("##enemy dress list", &dressSelection_, dressNames_, static_cast<std::int32_t>(count), 8,
                      &onEnemyDress, rowValue(index));
  }
}

void ViewUI::chooseEnemyVariation(std::int32_t index) {
  CharaViewer* chara = idleCharaViewer();
  if (!chara || index < 0 || static_cast<std::size_t>(index) >= enemyNames_.size()) return;
  chara->setEnemyVariation(index, dressSelection_);
  // Set again here along with the variation, so the request below refers to this enemy even if
  // another was picked in between.
  chara->setEnemyIndex(index);
  if (!chara->requestState(CharaViewer::kEnemyUnit)) return;
  addCharaEntry(enemyNames_[static_cast<std::size_t>(index)].c_str(), kCharaNamedEnemy, index);
}

void ViewUI::pressMobButton(std::int32_t row) {
  CharaViewer* chara = idleCharaViewer();
  if (!chara || row < 0 || static_cast<std::size_t>(row) >= mobNames_.size()) return;
  // A mob has no costume step: pressing the button requests it right away, and each accepted
  // request adds an entry.
  chara->setMobRow(row);
  if (!chara->requestState(CharaViewer::kMob)) return;
  addCharaEntry(mobNames_[static_cast<std::size_t>(row)].c_str(), kCharaMob, row);
}

void ViewUI::pressCharaDeleteButton(std::int32_t i) {
  if (i < 0 || !hasCharaButtons(static_cast<std::size_t>(i))) return;
  const auto entry = static_cast<std::size_t>(i);
  CharaViewer* chara = CharaViewer::getInstance();
  // While the character viewer is busy the whole press is dropped, buttons included, so the list
  // and the characters stay in step.
  if (chara && chara->state() != CharaViewer::kIdle) return;
  ImguiManager::clearChildren(&charaDetailRegion_);
  const std::int32_t mob = liveMobsBefore(entry);
  removeButton(charaNameButtons_, entry);
  removeButton(charaDeleteButtons_, entry);
  if (!chara) return;
  // The kind and name are still readable after the buttons have gone, because the entry stays in
  // the lists.
  switch (charaKinds_[entry]) {
    case kCharaPlayer:
      chara->removePlayer();
      break;
    case kCharaEnemyHero:
      chara->removeEnemyHeroes();
      break;
    case kCharaNamedEnemy:
      chara->removeNamedEnemies(charaNames_[entry].c_str());
      break;
    case kCharaMob:
      chara->removeMob(mob);
      break;
    default:
      chara->removeBaseCampNpc();
      break;
  }
}

void ViewUI::pressCharaNameButton(std::int32_t i) {
  if (i < 0 || !hasCharaButtons(static_cast<std::size_t>(i))) return;
  const auto entry = static_cast<std::size_t>(i);
  CharaViewer* chara = CharaViewer::getInstance();
  if (chara && chara->state() != CharaViewer::kIdle) return;
  ImguiManager::clearChildren(&charaDetailRegion_);
  // A named enemy or mob is first chosen in the character viewer, since the detail functions that
  // follow take no index.
  switch (charaKinds_[entry]) {
    case kCharaNamedEnemy:
      if (chara) chara->setEnemyDetailKind(charaIndices_[entry]);
      showEnemyDetail();
      break;
    case kCharaMob:
      if (chara) chara->setMobDetail(liveMobsBefore(entry));
      showMobDetail();
      break;
    default:
      // Reached by players, enemy heroes and NPCs; for the last two showCharaDetail leaves the
      // region empty.
      showCharaDetail(i);
      break;
  }
}

void ViewUI::showCharaDetail(std::int32_t entry) {
  ImguiManager::clearChildren(&charaDetailRegion_);
  if (ImguiManager* ui = bridge()) ui->setCurrentParent(&charaDetailRegion_);
  // Only a player entry (or -1, the current player) has a detail.
  const bool player = entry == -1 || (entry >= 0 && static_cast<std::size_t>(entry) < charaKinds_.size() &&
                                      charaKinds_[static_cast<std::size_t>(entry)] == kCharaPlayer);
  CharaViewer* chara = CharaViewer::getInstance();
  if (!player || !chara) return;
  // A player shown by entry is headed by its name, such as "name(player)"; -1 gives the plain
  // heading "player".
  const std::string heading = entry >= 0 ? charaNames_[static_cast<std::size_t>(entry)] + "(player)" : "player";
  chara->buildPlayerDetail(heading.c_str());
}

void ViewUI::showEnemyDetail() {
  ImguiManager::clearChildren(&charaDetailRegion_);
  // The parent is set before buildEnemyDetail, so that the widgets it adds land in the cleared
  // region. showMobDetail follows the same order.
  if (ImguiManager* ui = bridge()) ui->setCurrentParent(&charaDetailRegion_);
  if (CharaViewer* chara = CharaViewer::getInstance()) chara->buildEnemyDetail();
}

void ViewUI::showMobDetail() {
  ImguiManager::clearChildren(&charaDetailRegion_);
  if (ImguiManager* ui = bridge()) ui->setCurrentParent(&charaDetailRegion_);
  if (CharaViewer* chara = CharaViewer::getInstance()) chara->buildMobDetail();
}

// ---- Loading and error windows ---------------------------------------------------------------

void ViewUI::showLoading() {
  // Repeated calls open one window only; a single hideLoading closes it however many calls came
  // before.
  if (loadingShown_) return;
  loadingShown_ = 1;
  ImguiManager* ui = bridge();
  if (!ui) return;
  ImguiManager::storeHandle(&loadingWindow_, ui->addWindow("loading", 170, 40, (kScreenWidth - 170.0f) / 2.0f,
                                                           (kScreenHeight - 40.0f) / 2.0f, 0, 0, 0.0f));
  ui->setCurrentParent(&loadingWindow_);
  ui->addText("Now Loading...");
}

void ViewUI::hideLoading() {
  if (!loadingShown_) return;
  loadingShown_ = 0;
  ImguiManager::releaseHandle(&loadingWindow_);
}

void ViewUI::showError(const char* name, std::int32_t kind) {
  // The error kind is the index, so the order must match the kError constants, and a new message
  // needs the range test below widened.
  static const char* const kMessages[4] = {
      " をロードできませんでした。ファイル名を確認してください。",
      " はすでにロードされています。",
      " は存在しないので削除できません。",
      " のカメラアニメーションが見つかりません。",
  };
  if (kind < 0 || kind > 3) return;
  const std::string line = std::string(name ? name : "") + kMessages[kind];
  // Kept as text too, so the error is recorded even when there is no ImGui to show it.
  errorLines_.push_back(line);
  ImguiManager* ui = bridge();
  if (!ui) return;
  ImguiManager::storeHandleIfEmpty(&errorWindow_, ui->addWindow("Viewer Error Log", 800, 200, 1100.0f, 850.0f, 0, 0, 0.0f));
  ImguiManager::setNodeVisible(&errorWindow_, 1);
  ui->setCurrentParent(&errorWindow_);
  ui->addText(line.c_str());
}

void ViewUI::clearErrorLog() {
  errorLines_.clear();
  ImguiManager::clearChildren(&errorWindow_);
  // The window is hidden, not released; the next showError makes it visible again.
  ImguiManager::setNodeVisible(&errorWindow_, 0);
}

// ---- Widget callbacks ------------------------------------------------------------------------

void ViewUI::onViewerModeChanged(void* user) { static_cast<ViewUI*>(user)->switchViewerMode(); }

void ViewUI::onModeButton(void* user) {
  if (!uiInstance || !user) return;
  // Subtracting the start of the table turns the row's address into its index: the address of
  // "Motion" gives 1.
  uiInstance->selectMode(static_cast<std::int32_t>(static_cast<const ViewModeRow*>(user) - kModes));
}

// The text field has already written the new text to settings_.inputText, so no text is passed
// here.
void ViewUI::onSearchChanged(void* user) {
  auto* ui = static_cast<ViewUI*>(user);
  ui->searchFiles();
  ui->refreshFileList();
}

void ViewUI::onFileItem(void* user) {
  auto* ui = static_cast<ViewUI*>(user);
  ui->openResource(ui->fileSelection_);
}

void ViewUI::onNameButton(void* user) {
  // The user value is the button's holder, not the panel, so the panel comes from uiInstance. The
  // other button callbacks that look up a holder do the same.
  if (uiInstance) uiInstance->pressNameButton(findHolder(uiInstance->nameButtons_, user));
}

void ViewUI::onDeleteButton(void* user) {
  if (uiInstance) uiInstance->pressDeleteButton(findHolder(uiInstance->deleteButtons_, user));
}

void ViewUI::onCharaDeleteButton(void* user) {
  if (uiInstance) uiInstance->pressCharaDeleteButton(findHolder(uiInstance->charaDeleteButtons_, user));
}

void ViewUI::onPositionChanged(void* user) {
  auto* ui = static_cast<ViewUI*>(user);
  // The drag field has already changed objectPosition_; this call sends it to the view.
  ui->setObjectPosition(ui->objectPosition_);
}

void ViewUI::onRotationChanged(void* user) {
  auto* ui = static_cast<ViewUI*>(user);
  ui->setObjectRotationDegrees(ui->objectRotationDeg_[0], ui->objectRotationDeg_[1], ui->objectRotationDeg_[2]);
}

void ViewUI::onPositionReset(void* user) { static_cast<ViewUI*>(user)->resetObjectPosition(); }
void ViewUI::onPositionToTarget(void* user) { static_cast<ViewUI*>(user)->moveObjectToTarget(); }
void ViewUI::onRotationReset(void* user) { static_cast<ViewUI*>(user)->resetObjectRotation(); }

void ViewUI::onReload(void*) {
  if (Viewer* viewer = Viewer::getInstance()) viewer->reloadCurrentView(false);
}

void ViewUI::onReloadResident(void*) {
  if (Viewer* viewer = Viewer::getInstance()) viewer->reloadCurrentView(true);
}

void ViewUI::onFreeCameraSpeed(void* user) {
  auto* ui = static_cast<ViewUI*>(user);
  // Passes the dragged value back through the setter, which clamps it and hands it to the camera.
  ui->setFreeCameraSpeed(ui->freeCameraSpeed_);
}

void ViewUI::onMoveCamera(void* user) { static_cast<ViewUI*>(user)->moveCameraToDestination(); }

void ViewUI::onCharaCameraMode(void*) { applyCharaCamera(); }

void ViewUI::onHeroButton(void* user) {
  if (uiInstance) uiInstance->pressHeroButton(rowOf(user));
}

void ViewUI::onEnemyButton(void* user) {
  if (uiInstance) uiInstance->pressEnemyButton(rowOf(user));
}

void ViewUI::onMobButton(void* user) {
  if (uiInstance) uiInstance->pressMobButton(rowOf(user));
}

void ViewUI::onCharaCategory(void* user) {
  // The radio button has already stored the category; rebuilding the panel for the same row makes
  // it take effect.
  if (uiInstance) uiInstance->showCharaSetting(rowOf(user));
}

void ViewUI::onPlayerDress(void* user) {
  if (uiInstance) uiInstance->choosePlayerDress(rowOf(user));
}

void ViewUI::onEnemyDress(void* user) {
  if (uiInstance) uiInstance->chooseEnemyVariation(rowOf(user));
}

void ViewUI::onCharaNameButton(void* user) {
  if (uiInstance) uiInstance->pressCharaNameButton(findHolder(uiInstance->charaNameButtons_, user));
}

// ---- ViewMenu --------------------------------------------------------------------------------

ViewMenu* ViewMenu::create(Viewer* viewer) {
  // At most one menu exists, and without a viewer none is made; an existing menu is returned even
  // when viewer is null.
  if (menuInstance || !viewer) return menuInstance;
  menuInstance = new ("ViewMenu") ViewMenu(viewer);
  return menuInstance;
}

ViewMenu* ViewMenu::getInstance() { return menuInstance; }

ViewMenu::ViewMenu(TaskBase* parent) : TaskBase(parent, "ViewMenu", 0, 0) {
  // Each supported kind maps to itself, which gives eleven non-zero entries, the same kinds as in
  // kModes. A kind missing here cannot be selected through setKind.
  for (std::int32_t kind : {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 16}) kinds_[kind] = kind;
  rescan(kind_);
  root_ = kRoot;
}

ViewMenu::~ViewMenu() {
  list_.clear();
  if (menuInstance == this) menuInstance = nullptr;
}

// A kind outside the table becomes 0, for which rescan lists no files.
void ViewMenu::setKind(std::int32_t kind) { kind_ = kind >= 0 && kind < kKindSlots ? kinds_[kind] : 0; }

void ViewMenu::rescan(std::int32_t) {
  // Kind 0 is the top level: the count is then that of the non-zero kinds, and the file list is
  // left as it was.
  if (kind_ == 0) {
    fileCount_ = static_cast<std::int32_t>(std::count_if(std::begin(kinds_), std::end(kinds_),
                                                         [](std::int32_t kind) { return kind != 0; }));
    return;
  }
  list_.clear();
  // A root containing "!win" is not searched; the list stays empty.
  if (root_.find("!win") == std::string::npos) {
    const char* extension = Viewer::getViewKindExtension(kind_);
    // A kind without an extension of its own lists nothing (not every file).
    if (extension[0] != '\0') list_.collect(root_.c_str(), extension, 0);
    // The collector keeps the folders too: the menu lists files only.
    for (std::int32_t i = list_.count(); i-- > 0;) {
      // The loop runs from the end, so removing an entry does not shift those still to be looked
      // at.
      if (list_.entry(i).kind == FileListEntry::kDirectory) list_.removeAt(i);
    }
    list_.sort(false);
  }
  fileCount_ = list_.count();
}

std::int32_t ViewMenu::kindOfFile(const char* name) {
  if (!name) return 0;
  // The last dot decides, so "a.b.mdl" is kind 1. The comparison is case-sensitive: "a.MDL" gives
  // 0, as does a name without a dot. Kinds 6 and 11 have no extension in the table and are not
  // returned.
  const char* dot = std::strrchr(name, '.');
  if (!dot) return 0;
  static const std::pair<const char*, std::int32_t> kExtensions[] = {
      {"mdl", 1}, {"mtb", 2}, {"dds", 5}, {"gnf", 5}, {"d2b", 7}, {"eff", 8},
      {"efp", 9}, {"chr", 10}, {"map", 12}, {"xsca", 16}};
  for (const auto& row : kExtensions) {
    if (std::strcmp(dot + 1, row.first) == 0) return row.second;
  }
  return 0;
}

bool ViewMenu::openFile(const char* name) {
  Viewer* viewer = Viewer::getInstance();
  if (!viewer || !name) return false;
  // The name is joined to root_ with nothing between them, so it has to be relative to that root.
  return viewer->openFile(root_ + name, false, 0);
}

void ViewMenu::copyFileList(FileList& out) const {
  out.clear();
  for (const FileListEntry& entry : list_.entries()) {
    // The path goes in as an argument of "%s", so a percent sign in a file name is not taken for a
    // format. The kind is copied only when the entry was added; otherwise it would overwrite that
    // of the entry before.
    if (out.add("%s", entry.path.c_str()) > 0) out.entry(out.count() - 1).kind = entry.kind;
  }
}

}  // namespace ovn
