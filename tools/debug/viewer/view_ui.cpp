#include "tools/debug/viewer/view_ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/delimited_text.h"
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
#include "tools/debug/viewer/view_common.h"
#include "tools/debug/viewer/viewer.h"

namespace ovn {
namespace {

ViewUI* uiInstance = nullptr;
ViewMenu* menuInstance = nullptr;

constexpr ViewModeRow kModes[ViewUI::kModeCount] = {
    {1, "Model"}, {2, "Motion"}, {5, "Texture"},      {6, "ModelTex"}, {7, "D2A"}, {8, "EFF"}, {9, "EFP"},
    {10, "Chara"}, {11, "UtilityModel"}, {12, "Map"}, {16, "CameraAnimation"},
};

constexpr float kPi = 3.14159265358979f;
constexpr std::uint16_t kKeyComma = 0xF33;
constexpr std::uint16_t kKeyPeriod = 0xF34;
constexpr const char* kLine = "------------------------------";
constexpr const char* kHelpLine = "-------------------------------------";

ImguiManager* bridge() { return ImguiManager::instance_; }

// A button's 8-byte handle holder (null when memory ran out: the entry then
// has no buttons).
ImguiNode** newHolder(const char* tag) {
  return static_cast<ImguiNode**>(memory::allocateZeroed(1, sizeof(ImguiNode*), tag, 0));
}

// A value of the settings file. Numbers are plain decimal text (the view
// base's readers); a value out of range or not a number is refused.
bool readInt(const char* text, std::int32_t low, std::int32_t high, std::int32_t& out) {
  std::int32_t value = 0;
  if (!parseXmlInt(text, value) || value < low || value > high) return false;
  out = value;
  return true;
}

bool readFloat(const char* text, float low, float high, float& out) {
  float value = 0.0f;
  if (!parseXmlFloat(text, value) || !(value >= low && value <= high)) return false;
  out = value;
  return true;
}

// Booleans: only the exact text "true" is true.
std::uint8_t readBool(const char* text) { return std::strcmp(text, "true") == 0 ? 1 : 0; }

const char* boolText(std::uint8_t value) { return value ? "true" : "false"; }

// The search text as the table reader gives it back: a text holding a tab,
// CR, LF or quote is quoted (its quotes doubled), any other is written as
// it is.
std::string quoteText(const char* text) {
  if (!std::strpbrk(text, "\t\r\n\"")) return text;
  std::string out = "\"";
  for (const char* c = text; *c; ++c) {
    if (*c == '"') out += '"';
    out += *c;
  }
  out += '"';
  return out;
}

std::string lower(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

vask::CameraController* cameraController() { return vask::CameraController::getInstance(); }

bool gamePaused() {
  const vask::PauseTask* pause = vask::PauseTask::getInstance();
  return pause && pause->isPaused();
}

// The map tasks of an area of the running area loader that exist and are
// active.
template <class Visit>
void forEachActiveMap(vask::AreaLoader* loader, std::int32_t area, Visit visit) {
  vask::AreaInfo* info = loader->getArea(area);
  if (!info || static_cast<std::uint32_t>(area) >= loader->areaCount()) return;
  for (std::uint32_t i = 0; i < info->resources.count(); ++i) {
    vask::AreaResource* resource = info->resources[i];
    if (!resource || resource->kind() != vask::AreaResource::kKindMap) continue;
    vask::MapTask* map = static_cast<vask::AreaResourceMap*>(resource)->mapTask();
    if (map && map->isActive()) visit(*map);
  }
}

}  // namespace

bool ViewSettings::operator==(const ViewSettings& o) const {
  return viewerMode == o.viewerMode && std::strcmp(inputText, o.inputText) == 0 &&
         drawDebugGround == o.drawDebugGround && drawDebugSky == o.drawDebugSky &&
         debugGroundCollision == o.debugGroundCollision && drawGrid == o.drawGrid && gridWidth == o.gridWidth &&
         gridBoxNumber == o.gridBoxNumber && drawAxis == o.drawAxis && fitToTarget == o.fitToTarget &&
         resourceCameraMode == o.resourceCameraMode && cameraSpeed == o.cameraSpeed &&
         charaCameraMode == o.charaCameraMode && displayD2aInActualSize == o.displayD2aInActualSize &&
         fitEfpToParent == o.fitEfpToParent && std::equal(dstCameraPosition, dstCameraPosition + 3, o.dstCameraPosition) &&
         std::equal(dstTargetPosition, dstTargetPosition + 3, o.dstTargetPosition);
}

// ---- ViewUI: instance --------------------------------------------------------------------------

ViewUI* ViewUI::create(TaskBase* parent) {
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
  if (ImguiManager* ui = bridge()) ui->setScale(0.5f);
  // A tool that never read the file must not replace it with defaults.
  if (settingsRead_) writeSettings();
  clearFileLists();
  for (std::vector<Holder*>* list : {&nameButtons_, &deleteButtons_, &charaNameButtons_, &charaDeleteButtons_}) {
    for (std::size_t i = 0; i < list->size(); ++i) removeButton(*list, i);
    list->clear();
  }
  for (Holder* slot : {&viewerSelectWindow_, &resourceWindow_, &configWindow_, &charaWindow_, &modeListRegion_,
                       &fileListRegion_, &selectedFileRegion_, &detailRegion_, &charaNameRegion_,
                       &charaSettingRegion_, &selectedCharaRegion_, &charaDetailRegion_, &fileListHeading_,
                       &searchInput_, &fileListBox_, &detailHeading_, &loadingWindow_, &errorWindow_,
                       &refusalWindow_, &freeCameraNotice_, &fieldOfViewText_}) {
    ImguiManager::releaseHandle(slot);
  }
  for (Holder& slot : cameraModeButtons_) ImguiManager::releaseHandle(&slot);
  for (Holder& slot : configWidgets_) ImguiManager::releaseHandle(&slot);
  resourceModeWidgets_.clear();
  charaModeWidgets_.clear();
  openedNames_.clear();
  charaNames_.clear();
  charaKinds_.clear();
  if (uiInstance == this) uiInstance = nullptr;
}

// ---- Settings file ---------------------------------------------------------------------------

void ViewUI::readSettings(const void* data, std::size_t size, ViewSettings& s) {
  if (!data || size == 0) return;
  // The table reader takes an i32 size: a larger text is read to that much.
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(size, 0x7FFFFFFF));
  CsvBase<char, 9, 13, 34> table(static_cast<const char*>(data), length);
  for (;;) {
    const std::string key = table.nextField();
    const char* value = table.nextField();
    if (key == "ViewerMode") {
      s.viewerMode = 0;
      readInt(value, 0, 1, s.viewerMode);
    } else if (key == "InputText") {
      std::snprintf(s.inputText, sizeof s.inputText, "%s", value);
    } else if (key == "DrawDebugGround") {
      s.drawDebugGround = readBool(value);
    } else if (key == "DrawDebugSky") {
      s.drawDebugSky = readBool(value);
    } else if (key == "DebugGroundCollision") {
      s.debugGroundCollision = readBool(value);
    } else if (key == "DrawGrid") {
      s.drawGrid = readBool(value);
    } else if (key == "GridWidth") {
      s.gridWidth = 1.0f;
      readFloat(value, 0.0f, 10.0f, s.gridWidth);
    } else if (key == "GridBoxNumber") {
      s.gridBoxNumber = 20;
      readInt(value, 0, 1000, s.gridBoxNumber);
    } else if (key == "DrawAxis") {
      s.drawAxis = readBool(value);
    } else if (key == "FitToTarget") {
      s.fitToTarget = readBool(value);
    } else if (key == "ResourceCameraMode") {
      s.resourceCameraMode = 0;
      readInt(value, INT32_MIN, INT32_MAX, s.resourceCameraMode);
    } else if (key == "CameraSpeed") {
      s.cameraSpeed = 1.0f;
      readFloat(value, 0.0f, 1000.0f, s.cameraSpeed);
    } else if (key == "CharaCameraMode") {
      s.charaCameraMode = 0;
      readInt(value, 0, 2, s.charaCameraMode);
    } else if (key == "DisplayD2aInActualSize") {
      s.displayD2aInActualSize = readBool(value);
    } else if (key == "fitEfpToParent") {
      s.fitEfpToParent = readBool(value);
    } else {
      static const char* const kVectors[6] = {"dstCameraPositionX", "dstCameraPositionY", "dstCameraPositionZ",
                                              "dstTargetPositionX", "dstTargetPositionY", "dstTargetPositionZ"};
      for (int i = 0; i < 6; ++i) {
        if (key != kVectors[i]) continue;
        const ViewSettings defaults;
        float& lane = i < 3 ? s.dstCameraPosition[i] : s.dstTargetPosition[i - 3];
        lane = i < 3 ? defaults.dstCameraPosition[i] : defaults.dstTargetPosition[i - 3];
        readFloat(value, -1000.0f, 1000.0f, lane);
      }
    }
    if (!table.nextLine()) break;
  }
}

std::string ViewUI::formatSettings(const ViewSettings& s) {
  std::string out;
  char line[128];
  const auto add = [&](const char* format, auto value) {
    std::snprintf(line, sizeof line, format, value);
    out += line;
  };
  add("ViewerMode\t%d\r\n", s.viewerMode);
  out += "InputText\t" + quoteText(s.inputText) + "\r\n";
  add("DrawDebugGround\t%s\r\n", boolText(s.drawDebugGround));
  add("DrawDebugSky\t%s\r\n", boolText(s.drawDebugSky));
  add("DebugGroundCollision\t%s\r\n", boolText(s.debugGroundCollision));
  add("DrawGrid\t%s\r\n", boolText(s.drawGrid));
  add("GridWidth\t%f\r\n", static_cast<double>(s.gridWidth));
  add("GridBoxNumber\t%d\r\n", s.gridBoxNumber);
  add("DrawAxis\t%s\r\n", boolText(s.drawAxis));
  add("FitToTarget\t%s\r\n", boolText(s.fitToTarget));
  add("ResourceCameraMode\t%d\r\n", s.resourceCameraMode);
  add("CameraSpeed\t%f\r\n", static_cast<double>(s.cameraSpeed));
  add("CharaCameraMode\t%d\r\n", s.charaCameraMode);
  add("DisplayD2aInActualSize\t%s\r\n", boolText(s.displayD2aInActualSize));
  add("fitEfpToParent\t%s\r\n", boolText(s.fitEfpToParent));
  add("dstCameraPositionX\t%f\r\n", static_cast<double>(s.dstCameraPosition[0]));
  add("dstCameraPositionY\t%f\r\n", static_cast<double>(s.dstCameraPosition[1]));
  add("dstCameraPositionZ\t%f\r\n", static_cast<double>(s.dstCameraPosition[2]));
  add("dstTargetPositionX\t%f\r\n", static_cast<double>(s.dstTargetPosition[0]));
  add("dstTargetPositionY\t%f\r\n", static_cast<double>(s.dstTargetPosition[1]));
  add("dstTargetPositionZ\t%f\r\n", static_cast<double>(s.dstTargetPosition[2]));
  return out;
}

void ViewUI::setSettingsPath(const char* path) {
  hasSettingsPath_ = path ? 1 : 0;
  settingsPath_ = path ? path : "";
}

void ViewUI::loadSettingsFile() {
  settingsRead_ = 1;
  if (!hasSettingsPath_) return;
  std::uint32_t size = 0;
  void* data = syncLoad(settingsPath_.c_str(), &size, false, kMaxSettingsFileSize);
  if (!data) return;
  readSettings(data, size, settings_);
  syncFree(data);
}

bool ViewUI::writeSettings() const {
  if (!hasSettingsPath_) return true;
  const std::string text = formatSettings(settings_);
  const std::string temporary = settingsPath_ + ".tmp";
  const bool written =
      writeFile(temporary.c_str(), text.data(), static_cast<std::uint32_t>(text.size()), false, true, true) &&
      renameFile(temporary.c_str(), settingsPath_.c_str());
  if (!written) {
    deleteFile(temporary.c_str());
    if (ErrorMessage* list = ErrorMessage::instance_) {
      list->addFormat("error viewer settings not saved: %s", settingsPath_.c_str());
    }
  }
  return written;
}

// ---- ViewUI: set-up and frames -----------------------------------------------------------------

void ViewUI::setup() {
  loadSettingsFile();
  Viewer* viewer = Viewer::getInstance();
  if (viewer && settings_.viewerMode == kModeResource) viewer->activateCamera();
  // CharaViewer: mode 1 applies "CharaCameraMode" (the character viewer's).
  if (viewer) viewer->setCameraSpeed(settings_.cameraSpeed);
  buildViewerSelectWindow();
  buildResourceWindow();
  buildConfigWindow();
  buildCharaWindow();
  buildModeButtons();
  buildCharaNameButtons();
  windowsVisible_ = 1;
  ready_ = 1;
  showModeWindows();
}

void ViewUI::execute(float) {
  if (!ready_) return;
  toggleWindows();
  cycleCharaCameraMode();
  applyDebugStage();
  sizeRegions();
  if (noticeShown_) {
    if (settings_.viewerMode != kModeResource) {
      for (Holder& button : cameraModeButtons_) ImguiManager::setNodeVisible(&button, 1);
    }
    ImguiManager::setNodeVisible(&freeCameraNotice_, 0);
    noticeShown_ = 0;
  }
}

void ViewUI::executePaused(float) {
  if (!ready_ || noticeShown_) return;
  if (settings_.viewerMode != kModeResource) {
    for (Holder& button : cameraModeButtons_) ImguiManager::setNodeVisible(&button, 0);
  }
  ImguiManager::setNodeVisible(&freeCameraNotice_, 1);
  noticeShown_ = 1;
}

void ViewUI::draw(float) {
  if (!ready_) return;
  updateCameraInfo();
  if (settings_.viewerMode == kModeResource) rebuildCurrentDetail();
}

void ViewUI::toggleWindows() {
  const Controller* pad = Controller::getInstance();
  if (!pad || !(pad->reader_ == pad->focusOwner_ || pad->focusOwner_ != 1)) return;
  if (!pad->isPressed(PAD_START) || pad->isHeld(PAD_L)) return;
  windowsVisible_ = windowsVisible_ ? 0 : 1;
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
  if (keyboard->isDown(Keyboard::kPressed, kKeyPeriod)) mode = (mode + 1) % 3;
  if (keyboard->isDown(Keyboard::kPressed, kKeyComma)) mode = (mode + 2) % 3;
  if (mode == settings_.charaCameraMode) return;
  settings_.charaCameraMode = mode;
  // CharaViewer: applies the new "CharaCameraMode".
}

void ViewUI::applyDebugStage() {
  vask::AreaLoader* loader = vask::AreaLoader::instance();
  if (!loader || !loader->isActive()) return;
  // The sky's collision follows its own visibility switch.
  forEachActiveMap(loader, 0, [this](vask::MapTask& map) {
    map.setModelsVisibleExcept(settings_.drawDebugSky != 0, -1);
    map.setCollisionActive(settings_.drawDebugSky != 0);
  });
  forEachActiveMap(loader, 1, [this](vask::MapTask& map) {
    map.setModelsVisibleExcept(settings_.drawDebugGround != 0, -1);
    map.setCollisionActive(settings_.debugGroundCollision != 0);
  });
}

void ViewUI::switchViewerMode() {
  Viewer* viewer = Viewer::getInstance();
  if (viewer && !gamePaused()) {
    if (settings_.viewerMode == kModeResource) viewer->activateCamera();
    // CharaViewer: mode 1 applies "CharaCameraMode".
  }
  showModeWindows();
}

void ViewUI::showModeWindows() {
  const bool resource = settings_.viewerMode == kModeResource;
  for (Holder* slot : resourceModeWidgets_) ImguiManager::setNodeVisible(slot, resource ? 1 : 0);
  for (Holder* slot : charaModeWidgets_) ImguiManager::setNodeVisible(slot, resource ? 0 : 1);
  if (gamePaused()) {
    if (!resource) {
      for (Holder& button : cameraModeButtons_) ImguiManager::setNodeVisible(&button, 0);
    }
    ImguiManager::setNodeVisible(&freeCameraNotice_, 1);
  }
}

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
  const float w = size.width - 30.0f;
  const float h = size.height - 50.0f;
  const ImguiManager::Size sizes[4] = {
      {w / 3.0f, h / 3.0f}, {w * 2.0f / 3.0f, h / 3.0f}, {w / 3.0f, h * 2.0f / 3.0f}, {w * 2.0f / 3.0f, h * 2.0f / 3.0f}};
  for (int i = 0; i < 4; ++i) ImguiManager::setNodeSize(regions[i], &sizes[i]);
  if (resource) {
    const ImguiManager::Size list{(size.width - 100.0f) * 2.0f / 3.0f, (size.height - 250.0f) / 3.0f};
    ImguiManager::setNodeSize(&fileListBox_, &list);
  }
}

void ViewUI::updateCameraInfo() {
  if (settings_.viewerMode != kModeResource) {
    // CharaViewer: camera position and target from the character viewer.
    return;
  }
  const vask::CameraController* camera = cameraController();
  vask::CameraParams record;
  if (!camera || !camera->getDefaultUnitRecord(record)) return;
  cameraPosition_[0] = record.eye.x;
  cameraPosition_[1] = record.eye.y;
  cameraPosition_[2] = record.eye.z;
  cameraTarget_[0] = record.target.x;
  cameraTarget_[1] = record.target.y;
  cameraTarget_[2] = record.target.z;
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
  ui->addRadioButton("Resource Viewer", &settings_.viewerMode, 0, &onViewerModeChanged, this);
  Holder second = ui->addRadioButton("Chara Viewer", &settings_.viewerMode, 1, &onViewerModeChanged, this);
  ImguiManager::setSameLine(&second, 1, 0.0f, -1.0f);
}

void ViewUI::buildResourceWindow() {
  ImguiManager* ui = bridge();
  if (!ui) return;
  ImguiManager::storeHandle(&resourceWindow_, ui->addWindow("resource", 630, 1000, 0.0f, 50.0f, 0, 0, 0.0f));
  addModeWidget(resourceModeWidgets_, &resourceWindow_);
  ui->setCurrentParent(&resourceWindow_);
  const char* names[4] = {"mode list", "file list", "selected file list", "resource detail"};
  Holder* slots[4] = {&modeListRegion_, &fileListRegion_, &selectedFileRegion_, &detailRegion_};
  for (int i = 0; i < 4; ++i) {
    ui->setCurrentParent(&resourceWindow_);
    ImguiManager::storeHandle(slots[i], ui->addChildRegion(names[i], 0, 100, 1, 0, nullptr, nullptr));
  }
}

void ViewUI::buildCharaWindow() {
  ImguiManager* ui = bridge();
  if (!ui) return;
  ImguiManager::storeHandle(&charaWindow_, ui->addWindow("chara", 630, 1000, 0.0f, 50.0f, 0, 0, 0.0f));
  addModeWidget(charaModeWidgets_, &charaWindow_);
  const char* names[4] = {"chara name", "chara setting", "selected chara list", "chara detail"};
  Holder* slots[4] = {&charaNameRegion_, &charaSettingRegion_, &selectedCharaRegion_, &charaDetailRegion_};
  for (int i = 0; i < 4; ++i) {
    ui->setCurrentParent(&charaWindow_);
    ImguiManager::storeHandle(slots[i], ui->addChildRegion(names[i], 0, 100, 1, 0, nullptr, nullptr));
  }
}

void ViewUI::buildConfigWindow() {
  ImguiManager* ui = bridge();
  if (!ui) return;
  ImguiManager::storeHandle(&configWindow_,
                            ui->addWindow("config", 400, 1000, kScreenWidth - 400.0f, 0.0f, 0, 0, 0.0f));
  ui->setCurrentParent(&configWindow_);
  std::size_t next = 0;
  const auto keep = [&](ImguiNode* node, std::vector<Holder*>* list) {
    Holder* slot = &configWidgets_[next < std::size(configWidgets_) ? next++ : next - 1];
    ImguiManager::storeHandle(slot, node);
    if (list) list->push_back(slot);
    return slot;
  };
  ViewSettings& s = settings_;
  ui->addText("デバッグステージの表示：");
  ui->addCheckbox("床##draw ground", &s.drawDebugGround, nullptr, this);
  Holder sky = ui->addCheckbox("空##draw sky", &s.drawDebugSky, nullptr, this);
  ImguiManager::setSameLine(&sky, 1, 0.0f, -1.0f);
  ui->addText("デバッグステージのコリジョン：");
  ui->addCheckbox("床##ground collision", &s.debugGroundCollision, nullptr, this);
  ui->addDragFloat("デルタレート", &deltaRate_, 100.0f, 0.0f, 0.1f, nullptr, this);
  ui->addCheckbox("グリッドの表示", &s.drawGrid, nullptr, this);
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
  for (std::int32_t i = 0; i < 3; ++i) {
    // CharaViewer: a change makes the character viewer apply the mode.
    ImguiManager::storeHandle(&cameraModeButtons_[i],
                              ui->addRadioButton(modes[i], &s.charaCameraMode, i, nullptr, this));
    charaModeWidgets_.push_back(&cameraModeButtons_[i]);
  }
  ImguiManager::storeHandle(&freeCameraNotice_, ui->addText("！フリーカメラ起動中(L1+STARTで解除)"));
  ImguiManager::setNodeVisible(&freeCameraNotice_, 0);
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
    ui->addButton(row.name, 0.0f, 0.0f, &onModeButton, const_cast<ViewModeRow*>(&row), nullptr);
  }
}

void ViewUI::buildCharaNameButtons() {
  ImguiManager* ui = bridge();
  if (!ui) return;
  ui->setCurrentParent(&charaNameRegion_);
  // CharaViewer: each button's action picks its row (showCharaSetting) or
  // its enemy / mob.
  const std::pair<const char*, const std::vector<std::string>*> groups[3] = {
      {"hero", &heroNames_}, {"enemy", &enemyNames_}, {"mob", &mobNames_}};
  for (const auto& group : groups) {
    ui->addHeader(group.first);
    for (const std::string& name : *group.second) ui->addButton(name.c_str(), 0.0f, 0.0f, nullptr, this, nullptr);
  }
}

// ---- Resource windows ------------------------------------------------------------------------

void ViewUI::clearFileLists() {
  originalList_.clear();
  drawList_.clear();
  drawCount_ = 0;
  fullCount_ = 0;
}

void ViewUI::selectMode(std::int32_t row) {
  if (row < 0 || row >= kModeCount) return;
  selectedMode_ = &kModes[row];
  resetIndex_ = 0;
  ViewMenu* menu = ViewMenu::getInstance();
  if (menu) {
    // The chosen kind becomes the menu's: its files are listed.
    menu->setKind(selectedMode_->kind);
    menu->rescan(selectedMode_->kind);
    menu->copyFileList(fileList_);
  } else {
    fileList_.clear();
  }
  clearFileLists();
  ImguiManager* ui = bridge();
  if (fileList_.count() == 0) {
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
  for (const FileListEntry& entry : fileList_.entries()) originalList_.push_back(entry.path.c_str());
  drawList_.assign(originalList_.size(), "");
  searchFiles();
  refreshFileList();
}

void ViewUI::setSearchText(const char* text) {
  std::snprintf(settings_.inputText, sizeof settings_.inputText, "%s", text ? text : "");
}

void ViewUI::searchFiles() {
  std::fill(drawList_.begin(), drawList_.end(), "");
  drawCount_ = 0;
  const std::string pattern = lower(settings_.inputText);
  for (const char* name : originalList_) {
    if (!pattern.empty() && lower(name).find(pattern) == std::string::npos) continue;
    drawList_[static_cast<std::size_t>(drawCount_++)] = name;
  }
}

const char* ViewUI::drawName(std::int32_t i) const {
  return i >= 0 && i < drawCount_ ? drawList_[static_cast<std::size_t>(i)] : "";
}

void ViewUI::refreshFileList() {
  ImguiManager* ui = bridge();
  if (!ui) return;
  ImguiManager::clearChildren(&fileListRegion_);
  ui->setCurrentParent(&fileListRegion_);
  ImguiManager::storeHandle(&fileListHeading_, ui->addText(selectedMode_ ? selectedMode_->name : "file list"));
  ImguiManager::setNodeColor(&fileListHeading_, 255, 255, 0, 255);
  ImguiManager::storeHandle(&searchInput_, ui->addInputText("検索", settings_.inputText, ViewSettings::kInputTextCapacity,
                                                            0.0f, 0.0f, &onSearchChanged, this));
  if (drawCount_ <= 0) {
    ImguiManager::releaseHandle(&fileListBox_);
    return;
  }
  ImguiManager::storeHandle(&fileListBox_, ui->addListBox("##file list", 0.0f, 0.0f));
  ui->setCurrentParent(&fileListBox_);
  for (std::int32_t i = 0; i < drawCount_; ++i) {
    ui->addListItem(drawList_[static_cast<std::size_t>(i)], &fileSelection_, i, 0.0f, 0.0f, &onFileItem, this,
                    nullptr);
  }
}

void ViewUI::openResource(std::int32_t item) {
  fileSelection_ = 0;
  if (item < 0 || item >= drawCount_) return;
  const std::string name = drawList_[static_cast<std::size_t>(item)];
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
    if (openedNames_[i] == name && nameButtons_[i]) {
      showError(name.c_str(), kErrorAlreadyLoaded);
      return;
    }
  }
  if (ViewMenu* menu = ViewMenu::getInstance()) menu->openFile(name.c_str());
  if (selectedMode_ && selectedMode_->kind == Viewer::kKindMotion) return;
  addOpenedResource(name.c_str());
}

void ViewUI::addOpenedResource(const char* name) {
  if (!name) return;
  if (Viewer* viewer = Viewer::getInstance()) viewer->selectViewByFileName(name);
  Holder* remove = newHolder("ResourceDeleteButton");
  Holder* button = newHolder("FileNameButton");
  if (ImguiManager* ui = bridge(); ui && remove && button) {
    ui->setCurrentParent(&selectedFileRegion_);
    char label[64];
    std::snprintf(label, sizeof label, "×##resource%zu", openedNames_.size());
    ImguiManager::storeHandle(remove, ui->addButton(label, 0.0f, 0.0f, &onDeleteButton, remove, nullptr));
    ImguiManager::storeHandle(button, ui->addButton(name, 0.0f, 0.0f, &onNameButton, button, nullptr));
    ImguiManager::setSameLine(button, 1, 0.0f, -1.0f);
  }
  deleteButtons_.push_back(remove);
  nameButtons_.push_back(button);
  buildDetailPanel(name);
  openedNames_.emplace_back(name);
}

bool ViewUI::hasOpenedButtons(std::size_t i) const {
  return i < nameButtons_.size() && nameButtons_[i] && deleteButtons_[i];
}

void ViewUI::pressNameButton(std::int32_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= openedNames_.size() || !nameButtons_[static_cast<std::size_t>(i)]) {
    return;
  }
  Viewer* viewer = Viewer::getInstance();
  if (!viewer) return;
  viewer->selectViewByFileName(openedNames_[static_cast<std::size_t>(i)].c_str());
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

void ViewUI::removeButton(std::vector<Holder*>& list, std::size_t i) {
  if (i >= list.size() || !list[i]) return;
  ImguiManager::releaseHandle(list[i]);
  memory::release(list[i]);
  list[i] = nullptr;
}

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
  ImguiManager::clearChildren(&detailRegion_);
  if (ui) {
    ui->setCurrentParent(&detailRegion_);
    ImguiManager::storeHandle(&detailHeading_, ui->addText(detailName_.c_str()));
    ImguiManager::setNodeColor(&detailHeading_, 255, 255, 0, 255);
  }
  if (!current) return;
  const std::int32_t kind = current->kind();
  const bool placed = kind == 1 || kind == 7 || kind == 8 || kind == 9 || kind == 10 || kind == 12;
  if (placed) {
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
  if (placed && kind != Viewer::kKindD2a) {
    objectRotation_ = current->getRotation();
    objectRotationDeg_[0] = objectRotation_.x * 360.0f / (2.0f * kPi);
    objectRotationDeg_[1] = objectRotation_.y * 360.0f / (2.0f * kPi);
    objectRotationDeg_[2] = objectRotation_.z * 360.0f / (2.0f * kPi);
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
    if (kind == 8 || kind == 9) ui->addButton("リロード(常駐エフェクトはこちら)", 0.0f, 0.0f, &onReloadResident, this, nullptr);
  }
  current->showPanel();
}

void ViewUI::setObjectPosition(const math::Vector4& position) {
  objectPosition_ = position;
  if (Viewer* viewer = Viewer::getInstance()) viewer->setCurrentViewPosition(objectPosition_);
}

void ViewUI::resetObjectPosition() { setObjectPosition(math::Vector4{}); }

void ViewUI::moveObjectToTarget() {
  const vask::CameraController* camera = cameraController();
  vask::CameraParams record;
  if (!camera || !camera->getDefaultUnitRecord(record)) return;
  setObjectPosition(record.target);
}

void ViewUI::setObjectRotationDegrees(float x, float y, float z) {
  objectRotationDeg_[0] = x;
  objectRotationDeg_[1] = y;
  objectRotationDeg_[2] = z;
  objectRotation_ = math::Vector4{x / 360.0f * 2.0f * kPi, y / 360.0f * 2.0f * kPi, z / 360.0f * 2.0f * kPi, 0.0f};
  if (Viewer* viewer = Viewer::getInstance()) viewer->setCurrentViewRotation(objectRotation_);
}

void ViewUI::resetObjectRotation() { setObjectRotationDegrees(0.0f, 0.0f, 0.0f); }

void ViewUI::moveCameraToDestination() {
  vask::CameraController* camera = cameraController();
  vask::CameraParams record;
  if (!camera || !camera->getDefaultUnitRecord(record)) return;
  const ViewSettings& s = settings_;
  record.eye = math::Vector4{s.dstCameraPosition[0], s.dstCameraPosition[1], s.dstCameraPosition[2], 0.0f};
  record.target = math::Vector4{s.dstTargetPosition[0], s.dstTargetPosition[1], s.dstTargetPosition[2], 0.0f};
  camera->setDefaultUnitRecord(record);
}

void ViewUI::setFreeCameraSpeed(std::int32_t step) {
  freeCameraSpeed_ = std::clamp(step, 0, 5);
  if (vask::CameraController* camera = cameraController()) camera->setFreeCameraSpeed(freeCameraSpeed_);
}

// ---- Character windows -----------------------------------------------------------------------

void ViewUI::setCharaNames(const std::vector<std::string>& heroes, const std::vector<std::string>& enemies,
                           const std::vector<std::string>& mobs) {
  heroNames_ = heroes;
  enemyNames_ = enemies;
  mobNames_ = mobs;
}

bool ViewUI::hasCharaButtons(std::size_t i) const {
  return i < charaNameButtons_.size() && charaNameButtons_[i] && charaDeleteButtons_[i];
}

void ViewUI::addCharaEntry(const char* name, std::int32_t kind, std::int32_t index) {
  if (!name) return;
  if (kind == kCharaPlayer || kind == kCharaEnemyHero || kind == kCharaNpc) {
    for (std::size_t i = charaKinds_.size(); i-- > 0;) {
      if (charaKinds_[i] != kind || !hasCharaButtons(i)) continue;
      removeButton(charaNameButtons_, i);
      removeButton(charaDeleteButtons_, i);
      break;
    }
  } else if (kind == kCharaNamedEnemy) {
    for (std::size_t i = 0; i < charaNames_.size(); ++i) {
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
    ImguiManager::storeHandle(button, ui->addButton(label, 0.0f, 0.0f, nullptr, button, nullptr));
    ImguiManager::setSameLine(button, 1, 0.0f, -1.0f);
  }
  charaDeleteButtons_.push_back(remove);
  charaNameButtons_.push_back(button);
  charaNames_.emplace_back(name);
  charaKinds_.push_back(kind);
  (void)index;
}

void ViewUI::removeNamedEnemyButtons() {
  for (std::size_t i = 0; i < charaKinds_.size(); ++i) {
    if (charaKinds_[i] != kCharaNamedEnemy) continue;
    removeButton(charaNameButtons_, i);
    removeButton(charaDeleteButtons_, i);
  }
}

void ViewUI::pressCharaDeleteButton(std::int32_t i) {
  if (i < 0 || !hasCharaButtons(static_cast<std::size_t>(i))) return;
  // CharaViewer: ignored while busy; removes the entry's character by kind.
  ImguiManager::clearChildren(&charaDetailRegion_);
  removeButton(charaNameButtons_, static_cast<std::size_t>(i));
  removeButton(charaDeleteButtons_, static_cast<std::size_t>(i));
}

void ViewUI::showCharaDetail(std::int32_t) {
  ImguiManager::clearChildren(&charaDetailRegion_);
  if (ImguiManager* ui = bridge()) ui->setCurrentParent(&charaDetailRegion_);
  // CharaViewer: fills the player's detail.
}

void ViewUI::showEnemyDetail() {
  ImguiManager::clearChildren(&charaDetailRegion_);
  if (ImguiManager* ui = bridge()) ui->setCurrentParent(&charaDetailRegion_);
  // CharaViewer: fills the enemy detail.
}

void ViewUI::showMobDetail() {
  ImguiManager::clearChildren(&charaDetailRegion_);
  if (ImguiManager* ui = bridge()) ui->setCurrentParent(&charaDetailRegion_);
  // CharaViewer: fills the mob detail.
}

// ---- Loading and error windows ---------------------------------------------------------------

void ViewUI::showLoading() {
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
  static const char* const kMessages[4] = {
      " をロードできませんでした。ファイル名を確認してください。",
      " はすでにロードされています。",
      " は存在しないので削除できません。",
      " のカメラアニメーションが見つかりません。",
  };
  if (kind < 0 || kind > 3) return;
  const std::string line = std::string(name ? name : "") + kMessages[kind];
  errorLines_.push_back(line);
  ImguiManager* ui = bridge();
  if (!ui) return;
  ImguiManager::storeHandleIfEmpty(&errorWindow_, ui->addWindow("Viewer Error Log", 800, 200, 1100.0f, 850.0f, 0, 0, 0.0f));
  ImguiManager::setNodeVisible(&errorWindow_, 1);
  ui->setCurrentParent(&errorWindow_);
  ui->addText(line.c_str());
}

// ---- Widget callbacks ------------------------------------------------------------------------

void ViewUI::onViewerModeChanged(void* user) { static_cast<ViewUI*>(user)->switchViewerMode(); }

void ViewUI::onModeButton(void* user) {
  if (!uiInstance || !user) return;
  uiInstance->selectMode(static_cast<std::int32_t>(static_cast<const ViewModeRow*>(user) - kModes));
}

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
  ui->setFreeCameraSpeed(ui->freeCameraSpeed_);
}

void ViewUI::onMoveCamera(void* user) { static_cast<ViewUI*>(user)->moveCameraToDestination(); }

// ---- ViewMenu --------------------------------------------------------------------------------

ViewMenu* ViewMenu::create(Viewer* viewer) {
  if (menuInstance || !viewer) return menuInstance;
  menuInstance = new ("ViewMenu") ViewMenu(viewer);
  return menuInstance;
}

ViewMenu* ViewMenu::getInstance() { return menuInstance; }

ViewMenu::ViewMenu(TaskBase* parent) : TaskBase(parent, "ViewMenu", 0, 0) {
  for (std::int32_t kind : {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 16}) kinds_[kind] = kind;
  rescan(kind_);
  root_ = kRoot;
}

ViewMenu::~ViewMenu() {
  list_.clear();
  if (menuInstance == this) menuInstance = nullptr;
}

void ViewMenu::setKind(std::int32_t kind) { kind_ = kind >= 0 && kind < kKindSlots ? kinds_[kind] : 0; }

void ViewMenu::rescan(std::int32_t) {
  if (kind_ == 0) {
    fileCount_ = static_cast<std::int32_t>(std::count_if(std::begin(kinds_), std::end(kinds_),
                                                         [](std::int32_t kind) { return kind != 0; }));
    return;
  }
  list_.clear();
  if (root_.find("!win") == std::string::npos) {
    const char* extension = Viewer::getViewKindExtension(kind_);
    // A kind without an extension of its own lists nothing (not every file).
    if (extension[0] != '\0') list_.collect(root_.c_str(), extension, 0);
    // The collector keeps the folders too: the menu lists files only.
    for (std::int32_t i = list_.count(); i-- > 0;) {
      if (list_.entry(i).kind == FileListEntry::kDirectory) list_.removeAt(i);
    }
    list_.sort(false);
  }
  fileCount_ = list_.count();
}

std::int32_t ViewMenu::kindOfFile(const char* name) {
  if (!name) return 0;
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
  return viewer->openFile(root_ + name, false, 0);
}

void ViewMenu::copyFileList(FileList& out) const {
  out.clear();
  for (const FileListEntry& entry : list_.entries()) {
    if (out.add("%s", entry.path.c_str()) > 0) out.entry(out.count() - 1).kind = entry.kind;
  }
}

}  // namespace ovn
