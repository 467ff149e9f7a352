#include "tools/debug/viewer/viewer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/core/load/load_handle.h"
#include "engine/core/localisation.h"
#include "engine/core/path.h"
#include "engine/core/xml_document.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "game/stage/area/map_parts.h"
#include "game/stage/area/map_parts_env.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/scene_effect_area.h"
#include "tools/debug/viewer/view_common.h"
#include "tools/debug/viewer/view_kinds.h"
#include "tools/debug/viewer/view_ui.h"

namespace ovn {
namespace {

constexpr ViewKind kKinds[Viewer::kKindCount] = {
    {0, "", ""},
    {1, "Model", "mdl"},
    {2, "Motion", "mtb"},
    {5, "Texture", "dds"},
    {6, "ModelTex", "mds"},
    {7, "D2A", "d2b"},
    {8, "EFF", "eff"},
    {9, "EFP", "efp"},
    {10, "Chara", "chr"},
    {11, "UtilityModel", "uchr"},
    {12, "Map", "map"},
    {13, "IntroCamera", "ict"},
    {14, "EpisodePlayer", "evep"},
    {15, "EventGimmick", "egm"},
    {16, "CameraAnimation", "xsca"},
    {17, "Event", "csv"},
    {18, "Event3D", "event"},
    {19, "Viewer", "viewer"},
};

// The largest configuration file read.
constexpr std::uint64_t kMaxConfigBytes = 1u << 20;
constexpr const char* kCameraEntry = "ViewCamera";

// Creators by row of the kind table; filled from the built-in views on
// first use.
Viewer::ViewCreator creators[Viewer::kKindCount] = {};
bool creatorsFilled = false;

std::int32_t rowOfKind(std::int32_t kind) {
  for (std::int32_t i = 0; i < Viewer::kKindCount; ++i) {
    if (kKinds[i].kind == kind) return i;
  }
  return -1;
}

void fillCreators() {
  if (creatorsFilled) return;
  for (std::int32_t i = 0; i < Viewer::kKindCount; ++i) creators[i] = builtInViewCreator(kKinds[i].kind);
  creatorsFilled = true;
}

// The instance and the dropped paths, shared with the window thread.
std::mutex dropLock;
Viewer* viewerInstance = nullptr;
std::vector<std::string> droppedPaths;

bool padReadable(const Controller* pad) { return pad && pad->focusOwner_ == pad->reader_; }

bool hasValue(const XmlElement* element) { return element && element->attribute("value"); }

// The vector child (x, y, z) into out; true when absent, false for a child
// that lacks a lane or holds a bad number.
bool readCameraVector(const XmlElement* entry, const char* name, math::Vector4& out) {
  const XmlElement* child = entry->childElementByName(name);
  if (!child) return true;
  math::Vector4 value = out;
  const char* lanes[3] = {"x", "y", "z"};
  float* targets[3] = {&value.x, &value.y, &value.z};
  for (int i = 0; i < 3; ++i) {
    const XmlAttribute* attribute = child->attribute(lanes[i]);
    if (!attribute || !parseXmlFloat(std::string(attribute->value()).c_str(), *targets[i])) return false;
  }
  out = value;
  return true;
}

bool readCameraFloat(const XmlElement* entry, const char* name, float& out) {
  const XmlElement* child = entry->childElementByName(name);
  if (!child) return true;
  const XmlAttribute* attribute = child->attribute("value");
  return attribute && parseXmlFloat(std::string(attribute->value()).c_str(), out);
}

void viewerDrawAxisCross(const math::Vector4& at, float length) {
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return;
  const math::Vector4 ends[3] = {{length, 0.0f, 0.0f, 0.0f}, {0.0f, length, 0.0f, 0.0f}, {0.0f, 0.0f, length, 0.0f}};
  const std::uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  for (int i = 0; i < 3; ++i) {
    const math::Vector4 end{at.x + ends[i].x, at.y + ends[i].y, at.z + ends[i].z, 1.0f};
    helper->drawLine3D(math::Vector4{at.x, at.y, at.z, 1.0f}, end, 1.0f, colours[i]);
  }
}

}  // namespace

// ---- Kind table ------------------------------------------------------------------------------

const ViewKind* Viewer::kindTable() { return kKinds; }

const char* Viewer::getViewKindName(std::int32_t kind) {
  const std::int32_t row = rowOfKind(kind);
  return kKinds[row < 0 ? 0 : row].name;
}

const char* Viewer::getViewKindExtension(std::int32_t kind) {
  const std::int32_t row = rowOfKind(kind);
  return kKinds[row < 0 ? 0 : row].extension;
}

std::int32_t Viewer::findViewKindByName(const char* text) {
  if (!text) return 0;
  for (const ViewKind& row : kKinds) {
    if (std::strcmp(row.name, text) == 0) return row.kind;
  }
  return 0;
}

std::int32_t Viewer::findViewKindByExtension(const char* text) {
  if (!text) return 0;
  for (const ViewKind& row : kKinds) {
    if (std::strcmp(row.extension, text) == 0) return row.kind;
  }
  return 0;
}

Viewer::ViewCreator Viewer::setViewCreator(std::int32_t kind, ViewCreator creator) {
  fillCreators();
  const std::int32_t row = rowOfKind(kind);
  if (row <= 0) return nullptr;
  ViewCreator previous = creators[row];
  creators[row] = creator;
  return previous;
}

Viewer::ViewCreator Viewer::viewCreator(std::int32_t kind) {
  fillCreators();
  const std::int32_t row = rowOfKind(kind);
  return row <= 0 ? nullptr : creators[row];
}

// ---- Instance --------------------------------------------------------------------------------

Viewer* Viewer::create(TaskBase* parent) {
  if (Viewer* existing = getInstance()) return existing;
  if (!parent) return nullptr;
  Viewer* viewer = new ("Viewer") Viewer(parent);
  std::lock_guard<std::mutex> lock(dropLock);
  viewerInstance = viewer;
  droppedPaths.clear();
  return viewer;
}

Viewer* Viewer::getInstance() {
  std::lock_guard<std::mutex> lock(dropLock);
  return viewerInstance;
}

Viewer::Viewer(TaskBase* parent) : TaskBase(parent, "Viewer", 0, 0) {
  if (vask::SceneEffectArea* area = vask::SceneEffectArea::getInstance(); area && area->activeBaseIndex() != 0) {
    area->setActiveBaseIndex(0);
    area->applyArea();
  }
  if (RenderManager* render = RenderManager::getInstance(); render && render->getLayerManager()) {
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    render->getLayerManager()->setClearColor(black);
  }
  menu_ = ViewMenu::create(this);
  charaLight_ = new ("ViewCharaLight") ViewCharaLight(this);
  savedLanguage_ = getLanguageIndex();
  GraphicsDevice::setDropFilesCallback(&Viewer::onFileDropped);
  if (!vask::SoundManager::getInstance()) vask::SoundManager::createInstance(this);
  if (!vask::ActorManager::getInstance()) vask::ActorManager::createInstance(this);
  if (!vask::GadgetManager::getInstance()) vask::GadgetManager::createInstance(this);
}

Viewer::~Viewer() {
  setLanguageIndex(static_cast<std::uint32_t>(savedLanguage_));
  if (RenderManager* render = RenderManager::getInstance(); render && render->getLayerManager()) {
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    render->getLayerManager()->setClearColor(grey);
  }
  if (vask::SceneEffectArea* area = vask::SceneEffectArea::getInstance(); area && area->activeBaseIndex() != 1) {
    area->setActiveBaseIndex(1);
    area->applyArea();
  }
  if (vask::CameraController* camera = vask::CameraController::getInstance()) camera->deactivateDefaultUnit();
  GraphicsDevice::clearDropFilesCallback();
  releaseConfig();
  {
    std::lock_guard<std::mutex> lock(dropLock);
    if (viewerInstance == this) viewerInstance = nullptr;
    droppedPaths.clear();
  }
}

void Viewer::onFileDropped(const char* path) {
  if (!path || path[0] == '\0') return;
  std::lock_guard<std::mutex> lock(dropLock);
  if (!viewerInstance || droppedPaths.size() >= kMaxQueuedDrops) return;
  droppedPaths.emplace_back(path);
}

std::size_t Viewer::queuedDropCount() {
  std::lock_guard<std::mutex> lock(dropLock);
  return droppedPaths.size();
}

void Viewer::openDroppedFiles() {
  std::vector<std::string> paths;
  {
    std::lock_guard<std::mutex> lock(dropLock);
    paths.swap(droppedPaths);
  }
  for (const std::string& path : paths) openFile(path, false, 0);
}

// ---- Task operations -------------------------------------------------------------------------

bool Viewer::query() {
  vask::ActorManager* actors = vask::ActorManager::getInstance();
  if (!actors || !actors->isActive()) return false;
  actors->enableContainer(2);
  return true;
}

void Viewer::execute(float) {
  const ViewUI* ui = ViewUI::getInstance();
  if (!ui || ui->viewerMode() != ViewUI::kModeResource) return;
  stepReload();
  if (!config_) {
    openDroppedFiles();
    updateInput();
  } else if (std::all_of(views_.begin(), views_.end(),
                         [](const ViewCommon* view) { return view->isActive() && view->areChildrenActive(); })) {
    // Every view (with its own children) is active. The viewer's other
    // children are not waited for: the actor manager it may own keeps
    // containers switched off.
    applyConfigSettings();
  }
}

void Viewer::stepReload() {
  if (!reloadPending_) return;
  if (reloadCountdown_ > 0) {
    --reloadCountdown_;
    return;
  }
  if (vask::EffectPool* pool = vask::EffectPool::getInstance(); pool && pool->updateLoading()) return;
  reloadPending_ = 0;
  ViewCommon* before = currentView_;
  const bool reopened = openFile(reloadPath_, true, reloadIndex_);
  // Only a view that the reopening made gets the saved placement.
  if (reopened && currentView_ && currentView_ != before &&
      std::find(views_.begin(), views_.end(), currentView_) != views_.end()) {
    currentView_->setPosition(reloadPosition_);
    currentView_->setRotation(reloadRotation_);
  }
  if (ViewUI* ui = ViewUI::getInstance()) ui->buildDetailPanel(getFileName(reloadPath_).c_str());
}

void Viewer::draw(float) {
  const ViewUI* ui = ViewUI::getInstance();
  if (!ui || ui->viewerMode() != ViewUI::kModeResource) return;
  if (currentView_ && currentView_->isActive()) currentView_->drawCurrent(0);
  for (std::size_t i = 0; i < views_.size(); ++i) {
    const std::size_t position = std::min<std::size_t>(i, 1000);
    views_[i]->setDrawOrder(1000.0f - static_cast<float>(position));
  }
  if (currentView_) currentView_->setDrawOrder(0.0f);
  if (ui->drawAxis()) {
    if (const vask::CameraController* camera = vask::CameraController::getInstance()) {
      vask::CameraParams record;
      if (camera->getDefaultUnitRecord(record)) viewerDrawAxisCross(record.target, 0.5f);
    }
  }
}

// ---- Views -----------------------------------------------------------------------------------

ViewCommon* Viewer::createView(const std::string& path) {
  const std::string extension = getExtension(path);
  for (std::int32_t row = 0; row < kKindCount - 1; ++row) {
    if (extension != kKinds[row].extension) continue;
    ViewCreator creator = viewCreator(kKinds[row].kind);
    return creator ? creator(this, path.c_str()) : nullptr;
  }
  return nullptr;
}

bool Viewer::openFile(const std::string& path, bool insert, std::int32_t index) {
  if (currentView_ && currentView_->canOpen(path, insert, index)) return currentView_->openInView(path);
  if (ViewCommon* view = createView(path)) {
    if (insert) {
      const std::size_t at = index < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(index), views_.size());
      views_.insert(views_.begin() + static_cast<std::ptrdiff_t>(at), view);
    } else {
      views_.push_back(view);
    }
    currentView_ = view;
    return true;
  }
  // The extension after the last '.', exactly "viewer".
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && path.compare(dot + 1, std::string::npos, "viewer") == 0) {
    readConfigFile(path);
    return true;
  }
  return false;
}

void Viewer::removeCurrentView(bool keepForReload) {
  auto it = std::find(views_.begin(), views_.end(), currentView_);
  if (!currentView_ || it == views_.end()) return;
  const std::size_t index = static_cast<std::size_t>(it - views_.begin());
  if (keepForReload) reloadPath_ = currentView_->pathStd();
  currentView_->kill();
  views_.erase(it);
  if (keepForReload) {
    reloadIndex_ = static_cast<std::int32_t>(index);
    currentView_ = nullptr;
  } else {
    currentView_ = views_.empty() ? nullptr : views_[index % views_.size()];
  }
}

void Viewer::destroyAllViews() {
  for (ViewCommon* view : views_) view->kill();
  views_.clear();
  currentView_ = nullptr;
}

void Viewer::reloadCurrentView(bool) {
  if (!currentView_) return;
  reloadPosition_ = currentView_->getPosition();
  reloadRotation_ = currentView_->getRotation();
  removeCurrentView(true);
  reloadPending_ = 1;
  reloadCountdown_ = kReloadDelay;
}

void Viewer::selectViewByFileName(const char* name) {
  if (!name) return;
  for (ViewCommon* view : views_) {
    if (view->fileName() == name) currentView_ = view;
  }
}

bool Viewer::removeViewByPath(const char* text) {
  if (!text) return false;
  for (std::size_t i = 0; i < views_.size(); ++i) {
    ViewCommon* view = views_[i];
    if (std::strcmp(view->path().c_str(), text) != 0) continue;
    view->kill();
    views_.erase(views_.begin() + static_cast<std::ptrdiff_t>(i));
    if (currentView_ == view) currentView_ = views_.empty() ? nullptr : views_[i % views_.size()];
    return true;
  }
  return false;
}

void Viewer::stepCurrentView(std::int32_t step) {
  if (views_.empty()) return;
  const std::int64_t n = static_cast<std::int64_t>(views_.size());
  std::int64_t index = currentViewIndex();
  index = ((index + step % n) % n + n) % n;
  currentView_ = views_[static_cast<std::size_t>(index)];
}

std::int32_t Viewer::currentViewIndex() const {
  auto it = std::find(views_.begin(), views_.end(), currentView_);
  return it == views_.end() ? 0 : static_cast<std::int32_t>(it - views_.begin());
}

void Viewer::setCurrentViewPosition(const math::Vector4& position) {
  if (currentView_) currentView_->setPosition(position);
}

void Viewer::setCurrentViewRotation(const math::Vector4& rotation) {
  if (currentView_) currentView_->setRotation(rotation);
}

void Viewer::activateCamera() {
  if (vask::CameraController* camera = vask::CameraController::getInstance()) camera->activateDefaultUnit(true);
  const vask::GameTask* game = vask::GameTask::getInstance();
  if (auto* player = dynamic_cast<vask::ActorBase*>(game ? game->getPlayer() : nullptr)) {
    vask::activateCameraUnit(player->getCameraUnit(), false, 0.0f);
  }
}

void Viewer::lookAtCurrentView() {
  vask::CameraController* camera = vask::CameraController::getInstance();
  if (!currentView_ || !camera) return;
  vask::CameraParams record;
  camera->getDefaultUnitRecord(record);
  record.target = currentView_->getPosition();
  camera->setDefaultUnitRecord(record);
}

void Viewer::updateLoadingWindow() {
  ViewUI* ui = ViewUI::getInstance();
  if (!ui) return;
  bool loading = std::any_of(views_.begin(), views_.end(), [](const ViewCommon* view) { return !view->isActive(); });
  if (vask::EffectPool* pool = vask::EffectPool::getInstance(); pool && pool->updateLoading()) loading = true;
  if (loading) {
    ui->showLoading();
  } else {
    ui->hideLoading();
  }
}

void Viewer::updateInput() {
  if (currentView_ && currentView_->isActive()) currentView_->updateCurrent(0);
  updateLoadingWindow();
  const Controller* pad = Controller::getInstance();
  if (!padReadable(pad)) return;
  if (pad->isPressed(PAD_TRIANGLE) && !views_.empty()) {
    for (ViewCommon* view : views_) view->restart();
  }
  vask::CameraController* camera = vask::CameraController::getInstance();
  if (camera && pad->isHeld(PAD_CROSS) && pad->isPressed(PAD_SQUARE)) {
    vask::CameraParams record;
    camera->getDefaultUnitRecord(record);
    record.eye = math::Vector4{10.0f, 10.0f, 10.0f, 0.0f};
    record.target = math::Vector4{5.0f, 5.0f, 5.0f, 0.0f};
    record.up = math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    camera->setDefaultUnitRecord(record);
  }
}

// ---- Configuration files ---------------------------------------------------------------------

void Viewer::releaseConfig() {
  if (!config_) return;
  config_->releaseRoot();
  delete config_;
  config_ = nullptr;
  configViews_.clear();
}

bool Viewer::readCameraEntry(const XmlElement* entry) {
  vask::CameraParams next = camera_;
  if (!readCameraVector(entry, "position", next.eye) || !readCameraVector(entry, "target", next.target) ||
      !readCameraVector(entry, "upVector", next.up) || !readCameraFloat(entry, "angleOfView", next.fov) ||
      !readCameraFloat(entry, "nearClip", next.near) || !readCameraFloat(entry, "farClip", next.far)) {
    return false;
  }
  camera_ = next;
  return true;
}

void Viewer::readConfigFile(const std::string& path) {
  destroyAllViews();
  releaseConfig();
  LH_Binary file(kMaxConfigBytes);
  file.loadSync(path.c_str(), 0);
  const std::uint8_t* bytes = file.isReady() ? file.getData() : nullptr;
  auto* reader = new XmlDomReader();
  if (!bytes || !reader->parse(reinterpret_cast<const char*>(bytes), file.getSize(), false) || !reader->root()) {
    // Unreadable or not well formed: nothing opens.
    reader->releaseRoot();
    delete reader;
    file.release(false);
    return;
  }
  config_ = reader;
  const XmlElement* root = reader->root();
  for (std::int32_t i = 0;; ++i) {
    const XmlElement* entry = root->childElement(i);
    if (!hasValue(entry)) break;
    if (entry->name() == kCameraEntry) {
      if (readCameraEntry(entry)) {
        if (vask::CameraController* camera = vask::CameraController::getInstance()) {
          vask::CameraParams record = camera_;
          camera->setDefaultUnitRecord(record);
        }
      }
      continue;
    }
    const std::string value(entry->attribute("value")->value());
    if (ViewCommon* view = createView(value)) {
      views_.push_back(view);
      currentView_ = view;
      configViews_.emplace_back(view, i);
    }
  }
  file.release(false);
}

void Viewer::applyConfigSettings() {
  const XmlElement* root = config_->root();
  for (const auto& [view, entry] : configViews_) {
    // A view removed meanwhile has no settings to take.
    if (root && std::find(views_.begin(), views_.end(), view) != views_.end()) {
      view->loadSettings(root->childElement(entry));
    }
  }
  for (ViewCommon* view : views_) view->restart();
  releaseConfig();
}

// ---- ViewCharaLight --------------------------------------------------------------------------

ViewCharaLight::ViewCharaLight(TaskBase* parent) : TaskBase(parent, "ViewCharaLight", 0, 0) {
  files_.collect(kDirectory, "shlt", FILELIST_RECURSIVE | FILELIST_FULL_PATH);
  // Directories come with the walk; only files name lights.
  for (std::int32_t i = files_.count() - 1; i >= 0; --i) {
    if (files_.entry(i).kind != FileListEntry::kFile) files_.removeAt(i);
  }
  settled_ = 1;
}

ViewCharaLight::~ViewCharaLight() = default;

bool ViewCharaLight::pollLight() {
  if (settled_) return false;
  if (light_) {
    // No settings rows: the light takes its defaults. Given as soon as the
    // light exists, whether or not it is active yet, so the switcher always
    // settles.
    vask::MapFileReader empty;
    static_cast<vask::MapPartsSHLight*>(light_)->parseProperties(empty);
    settled_ = 1;
    return true;
  }
  if (countdown_-- < 0) {
    // The whole path: a light in a sub-folder of the directory is found
    // there.
    const std::string path = std::string(kDirectory) + "/" + fileName_;
    light_ = new ("MapPartsSHLight") vask::MapPartsSHLight(this, vask::MAP_PART_SHLIGHT, path.c_str());
    return false;
  }
  return true;
}

void ViewCharaLight::execute(float) {
  if (pollLight()) return;
  const Controller* pad = Controller::getInstance();
  if (!padReadable(pad) || !pad->isHeld(PAD_TRIANGLE)) return;
  // With no files there is nothing to step through.
  const std::int32_t count = files_.count();
  if (count > 0) {
    if (pad->isPressed(PAD_KEY_LEFT)) {
      selected_ = selected_ < 0 || selected_ >= count - 1 ? 0 : selected_ + 1;
      selectFile();
    } else if (pad->isPressed(PAD_KEY_RIGHT)) {
      selected_ = selected_ <= 0 || selected_ > count ? count - 1 : selected_ - 1;
      selectFile();
    }
  }
  if (pad->isPressed(PAD_CROSS)) removeLight();
}

void ViewCharaLight::selectFile() {
  if (light_) light_->kill();
  light_ = nullptr;
  fileName_.clear();
  if (selected_ > 0 && selected_ < files_.count()) {
    const std::string& path = files_.entry(selected_).path;
    fileName_ = path.size() > kDirectoryPrefix ? path.substr(kDirectoryPrefix) : path;
  }
  // Entry 0 (and a choice outside the list) gives no light: nothing to
  // create.
  countdown_ = kCreateDelay;
  settled_ = fileName_.empty() ? 1 : 0;
}

void ViewCharaLight::removeLight() {
  if (light_) light_->kill();
  light_ = nullptr;
  fileName_.clear();
}

}  // namespace ovn
