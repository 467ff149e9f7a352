#pragma once
// ViewUI: the resource viewer's tool-window layer, a task singleton, and
// ViewMenu: the viewer's file menu, a small singleton task under the viewer.
//
// ViewUI builds the viewer's windows through the UI bridge (ImguiManager):
// the viewer select window, the resource window (mode list, file list with
// its search, the opened files, the current view's detail panel), the config
// window, the character windows of the character viewer, the loading window,
// the error log and the refusal window. The bridge makes no widget in this
// program (every handle is null and no callback is ever called): the
// windows' actions are public operations here, so a host or a test runs
// them, and the widget trace shows what the windows would hold.
//
// Settings (ViewSettings, 21 keys) persist in "imgui_config.ini" under the
// program's working directory (the loader's root): read by setup, written
// by the destructor when setup ran. The file is one key, a tab, the value
// and CR LF per line. It is outside input: a value that is not a number, is
// out of its key's range, or is an unknown key is ignored (the key keeps its
// default); booleans are true only for the exact text "true"; the search
// text keeps at most 63 characters. The file is written whole to a
// temporary file and renamed over the old one, so a failed write never
// leaves a cut file; the failure is reported on the error list.
//
// The other viewer Parts read the settings through getInstance() and work
// without the instance. A host creates it after the Viewer (ViewUI::create,
// then ViewUI::setup, which reads the file, switches the viewer's camera on
// in mode 0 and hands the camera speed over).
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/file_list.h"
#include "engine/core/vector_math.h"

namespace ovn {

class Viewer;
class ImguiNode;

// The persisted settings, in the file's order, with their defaults.
struct ViewSettings {
  static constexpr std::int32_t kKeyCount = 21;
  static constexpr std::int32_t kInputTextCapacity = 64;  // 63 characters and the terminator

  std::int32_t viewerMode = 0;  // 0 resource viewer, 1 character viewer
  char inputText[kInputTextCapacity] = {};
  std::uint8_t drawDebugGround = 1;
  std::uint8_t drawDebugSky = 1;  // the sky area shown and its collision on
  std::uint8_t debugGroundCollision = 1;
  std::uint8_t drawGrid = 0;
  float gridWidth = 1.0f;           // 0 to 10
  std::int32_t gridBoxNumber = 20;  // 0 to 1000
  std::uint8_t drawAxis = 0;
  std::uint8_t fitToTarget = 0;
  std::int32_t resourceCameraMode = 0;  // persisted only
  float cameraSpeed = 1.0f;             // 0 to 1000
  std::int32_t charaCameraMode = 0;     // 0 Follow, 1 Free, 2 Pause
  std::uint8_t displayD2aInActualSize = 1;
  std::uint8_t fitEfpToParent = 0;
  float dstCameraPosition[3] = {0.0f, 5.0f, 20.0f};  // each -1000 to 1000
  float dstTargetPosition[3] = {0.0f, 0.0f, 0.0f};   // each -1000 to 1000

  // The search text: at most 63 bytes, never cutting a two-byte
  // character (lead byte 0x80 to 0x9F and the byte after it, as the file's
  // table reader takes them) and never ending in a lone lead byte.
  void setInputText(const char* text);

  bool operator==(const ViewSettings& other) const;
  bool operator!=(const ViewSettings& other) const { return !(*this == other); }
};

// A row of the mode list: a resource kind and its name.
struct ViewModeRow {
  std::int32_t kind;
  char name[64];
};

class ViewUI final : public TaskBase {
public:
  static constexpr std::int32_t kModeResource = 0;
  static constexpr std::int32_t kModeChara = 1;
  static constexpr const char* kSettingsFile = "imgui_config.ini";
  // The settings file's largest size: 21 short lines.
  static constexpr std::uint64_t kMaxSettingsFileSize = 64 * 1024;
  static constexpr std::int32_t kModeCount = 11;
  // Names that can be opened through the file list in one run (deleted
  // ones included).
  static constexpr std::size_t kMaxOpenedNames = 1000;
  static constexpr std::int32_t kMaxDressNames = 64;
  static constexpr float kScreenWidth = 1920.0f;
  static constexpr float kScreenHeight = 1080.0f;
  // Kinds of the character entries.
  static constexpr std::int32_t kCharaPlayer = 1;
  static constexpr std::int32_t kCharaEnemyHero = 2;
  static constexpr std::int32_t kCharaNamedEnemy = 3;
  static constexpr std::int32_t kCharaMob = 4;
  static constexpr std::int32_t kCharaNpc = 5;
  // Error log kinds.
  static constexpr std::int32_t kErrorNotLoaded = 0;
  static constexpr std::int32_t kErrorAlreadyLoaded = 1;
  static constexpr std::int32_t kErrorNotToDelete = 2;
  static constexpr std::int32_t kErrorNoCameraAnimation = 3;

  // The existing instance, or a new one (tag "ViewUI") as the parent's last
  // child; null for a null parent without an instance.
  static ViewUI* create(TaskBase* parent);
  static ViewUI* getInstance();
  // Resets the bridge's scale, writes the settings file (when setup ran),
  // releases every handle and button holder.
  ~ViewUI() override;

  static const ViewModeRow* modeTable();

  // ---- Settings file -----------------------------------------------------------------------
  // Reads a settings text of size bytes into settings: known keys with
  // good values are applied, everything else keeps what settings held.
  // Any bytes; nothing is read outside them.
  static void readSettings(const void* data, std::size_t size, ViewSettings& settings);
  // The file's text: 21 lines, key TAB value CR LF.
  static std::string formatSettings(const ViewSettings& settings);
  // Reads the settings file over the defaults; a missing, empty or
  // oversized file leaves every default. Nothing without a path.
  void loadSettingsFile();
  // Writes the settings file whole (a temporary file renamed over it).
  // False, with a notice on the error list, when it could not be written;
  // true without a path.
  bool writeSettings() const;
  // The settings file under the working directory; null reads and writes
  // none (tests, tools). Copied.
  void setSettingsPath(const char* path);
  const char* settingsPath() const { return hasSettingsPath_ ? settingsPath_.c_str() : nullptr; }

  // ---- Task operations ---------------------------------------------------------------------
  bool query() override { return true; }
  // Reads the settings file, switches the viewer's camera on (mode 0),
  // hands the camera speed to the viewer, builds the windows; then the
  // windows are shown and execute and draw run.
  void setup();
  bool isReady() const { return ready_ != 0; }
  void execute(float dt) override;
  void executePaused(float dt) override;
  void draw(float dt) override;

  // ---- Settings ----------------------------------------------------------------------------
  ViewSettings& settings() { return settings_; }
  const ViewSettings& settings() const { return settings_; }
  std::int32_t viewerMode() const { return settings_.viewerMode; }
  void setViewerMode(std::int32_t mode) { settings_.viewerMode = mode; }
  bool drawAxis() const { return settings_.drawAxis != 0; }
  void setDrawAxis(bool on) { settings_.drawAxis = on ? 1 : 0; }
  bool fitToTarget() const { return settings_.fitToTarget != 0; }
  void setFitToTarget(bool on) { settings_.fitToTarget = on ? 1 : 0; }
  float cameraSpeed() const { return settings_.cameraSpeed; }
  void setCameraSpeed(float speed) { settings_.cameraSpeed = speed; }
  bool displayD2aInActualSize() const { return settings_.displayD2aInActualSize != 0; }
  void setDisplayD2aInActualSize(bool on) { settings_.displayD2aInActualSize = on ? 1 : 0; }
  bool fitEfpToParent() const { return settings_.fitEfpToParent != 0; }
  void setFitEfpToParent(bool on) { settings_.fitEfpToParent = on ? 1 : 0; }
  std::int32_t charaCameraMode() const { return settings_.charaCameraMode; }
  void setCharaCameraMode(std::int32_t mode) { settings_.charaCameraMode = mode; }
  bool drawGrid() const { return settings_.drawGrid != 0; }
  float gridWidth() const { return settings_.gridWidth; }
  std::int32_t gridBoxNumber() const { return settings_.gridBoxNumber; }

  // ---- Windows -----------------------------------------------------------------------------
  bool windowsVisible() const { return windowsVisible_ != 0; }
  // START (unless L is held) while the pad is readable: every main window
  // shown or hidden.
  void toggleWindows();
  // Mode 1: the period key steps "CharaCameraMode" forward, the comma key
  // back.
  void cycleCharaCameraMode();
  // The debug stage's areas as the settings say: area 0 (the sky) visible
  // and its collision on by "DrawDebugSky", area 1 (the ground) visible by
  // "DrawDebugGround" and its collision by "DebugGroundCollision".
  void applyDebugStage();
  // "ViewerMode" changed: the camera of the mode, then the mode's windows.
  void switchViewerMode();
  void showModeWindows();

  // ---- Resource windows --------------------------------------------------------------------
  // The mode of row (0 to kModeCount - 1) becomes the file menu's kind; its
  // files are listed and searched.
  void selectMode(std::int32_t row);
  const ViewModeRow* selectedMode() const { return selectedMode_; }
  // The draw list: the names containing the search text (both lower-cased;
  // an empty text passes all).
  void searchFiles();
  void refreshFileList();
  void setSearchText(const char* text);
  const FileList& fileList() const { return fileList_; }
  std::int32_t drawCount() const { return drawCount_; }
  // Draw-list name i; the empty text outside the list.
  const char* drawName(std::int32_t i) const;
  // Opens draw-list item i through the file menu (refused past
  // kMaxOpenedNames opens, and for a name still listed as opened).
  void openResource(std::int32_t item);
  void addOpenedResource(const char* name);
  // The opened-file buttons of entry i.
  void pressNameButton(std::int32_t i);
  void pressDeleteButton(std::int32_t i);
  std::size_t openedCount() const { return openedNames_.size(); }
  const std::string& openedName(std::size_t i) const { return openedNames_[i]; }
  // Whether entry i's name and delete buttons are still there.
  bool hasOpenedButtons(std::size_t i) const;
  bool isRefusalShown() const { return refusalShown_ != 0; }
  // The detail panel of the current view (name: its file name).
  void buildDetailPanel(const char* name);
  const std::string& detailName() const { return detailName_; }
  // The detail panel's values.
  const math::Vector4& objectPosition() const { return objectPosition_; }
  void setObjectPosition(const math::Vector4& position);
  void resetObjectPosition();
  void moveObjectToTarget();
  void setObjectRotationDegrees(float x, float y, float z);
  void resetObjectRotation();
  // "カメラを以下の位置へ移動": the active camera to the dst settings.
  void moveCameraToDestination();
  std::int32_t freeCameraSpeed() const { return freeCameraSpeed_; }
  // The "移動スピード" drags (0 to 5): the free camera's speed step.
  void setFreeCameraSpeed(std::int32_t step);
  float targetDistance() const { return targetDistance_; }
  const float* cameraPosition() const { return cameraPosition_; }
  const float* cameraTarget() const { return cameraTarget_; }

  // ---- Character windows (the character viewer's) ------------------------------------------
  void setCharaNames(const std::vector<std::string>& heroes, const std::vector<std::string>& enemies,
                     const std::vector<std::string>& mobs);
  // A character entry of kind (kCharaPlayer ..): one live player, enemy
  // hero and NPC each (a new one takes the buttons of the last); a named
  // enemy whose name is listed alive is not added again.
  void addCharaEntry(const char* name, std::int32_t kind, std::int32_t index);
  // Both buttons of every live named-enemy entry removed.
  void removeNamedEnemyButtons();
  // The character windows' actions; each is ignored while the character
  // viewer is busy (its state not 0).
  void pressHeroButton(std::int32_t row);
  void showCharaSetting(std::int32_t row);
  void choosePlayerDress(std::int32_t row);
  void pressEnemyButton(std::int32_t index);
  void chooseEnemyVariation(std::int32_t index);
  void pressMobButton(std::int32_t row);
  void pressCharaDeleteButton(std::int32_t i);
  void pressCharaNameButton(std::int32_t i);
  void setCharaCategory(std::int32_t category) { charaCategory_ = category; }
  void setDressSelection(std::int32_t selection) { dressSelection_ = selection; }
  void showCharaDetail(std::int32_t entry);
  void showEnemyDetail();
  void showMobDetail();
  std::size_t charaEntryCount() const { return charaNames_.size(); }
  const std::string& charaEntryName(std::size_t i) const { return charaNames_[i]; }
  std::int32_t charaEntryKind(std::size_t i) const { return charaKinds_[i]; }
  bool hasCharaButtons(std::size_t i) const;
  std::int32_t charaCategory() const { return charaCategory_; }

  // ---- Loading and error windows -----------------------------------------------------------
  void showLoading();
  void hideLoading();
  bool isLoadingShown() const { return loadingShown_ != 0; }
  // A line of the error log: name and the kind's message; other kinds add
  // nothing.
  void showError(const char* name, std::int32_t kind);
  const std::vector<std::string>& errorLines() const { return errorLines_; }
  // Empties the error log and hides its window, as before the first error:
  // the log grows by a line per failed load, with no bound of its own.
  void clearErrorLog();

private:
  using Holder = ImguiNode*;

  explicit ViewUI(TaskBase* parent);

  void buildViewerSelectWindow();
  void buildResourceWindow();
  void buildConfigWindow();
  void buildCharaWindow();
  void buildModeButtons();
  void buildCharaNameButtons();
  // The character viewer's hero, enemy and mob names, once it is ready.
  void copyCharaNames();
  void sizeRegions();
  void updateCameraInfo();
  void rebuildCurrentDetail();
  void clearFileLists();
  // Removes a button (its widget and its holder); the list keeps a null.
  static void removeButton(std::vector<Holder*>& list, std::size_t i);
  static std::int32_t findHolder(const std::vector<Holder*>& list, const void* holder);
  void addModeWidget(std::vector<Holder*>& list, Holder* slot) { list.push_back(slot); }

  // The widget callbacks (never called by this program's bridge).
  static void onViewerModeChanged(void* user);
  static void onModeButton(void* user);
  static void onSearchChanged(void* user);
  static void onFileItem(void* user);
  static void onNameButton(void* user);
  static void onDeleteButton(void* user);
  static void onCharaDeleteButton(void* user);
  static void onPositionChanged(void* user);
  static void onRotationChanged(void* user);
  static void onPositionReset(void* user);
  static void onPositionToTarget(void* user);
  static void onRotationReset(void* user);
  static void onReload(void* user);
  static void onReloadResident(void* user);
  static void onFreeCameraSpeed(void* user);
  static void onMoveCamera(void* user);
  static void onCharaCameraMode(void* user);
  static void onHeroButton(void* user);
  static void onEnemyButton(void* user);
  static void onMobButton(void* user);
  static void onCharaCategory(void* user);
  static void onPlayerDress(void* user);
  static void onEnemyDress(void* user);
  static void onCharaNameButton(void* user);
  // Live mob entries before entry i (the character viewer's mob number).
  std::int32_t liveMobsBefore(std::size_t i) const;

  ViewSettings settings_;
  std::string settingsPath_ = kSettingsFile;
  std::uint8_t hasSettingsPath_ = 1;
  std::uint8_t settingsRead_ = 0;
  std::uint8_t ready_ = 0;
  std::uint8_t windowsVisible_ = 0;
  std::uint8_t loadingShown_ = 0;
  std::uint8_t refusalShown_ = 0;
  std::uint8_t noticeShown_ = 0;
  std::uint8_t charaNamesCopied_ = 0;
  std::int32_t charaCategory_ = 1;
  std::int32_t freeCameraSpeed_ = 3;
  math::Vector4 objectPosition_{};
  float objectRotationDeg_[3] = {};
  math::Vector4 objectRotation_{};
  float targetDistance_ = 0.0f;
  float deltaRate_ = 1.0f;
  float fieldOfView_ = 0.0f;
  const ViewModeRow* selectedMode_ = nullptr;
  FileList fileList_;
  // The search: the full list points at the entry names, the draw list at
  // the passing ones (the empty text in unused slots).
  std::vector<const char*> originalList_;
  std::vector<const char*> drawList_;
  std::int32_t drawCount_ = 0;
  std::int32_t fullCount_ = 0;
  std::int32_t resetIndex_ = 0;
  std::int32_t fileSelection_ = 0;
  const char* dressNames_[kMaxDressNames] = {};
  std::int32_t dressSelection_ = 0;
  float cameraPosition_[3] = {};
  float cameraTarget_[3] = {};
  std::vector<std::string> openedNames_;
  std::vector<Holder*> nameButtons_;
  std::vector<Holder*> deleteButtons_;
  std::vector<std::string> heroNames_;
  std::vector<std::string> enemyNames_;
  std::vector<std::string> mobNames_;
  std::vector<std::string> dressList_;
  std::vector<std::string> charaNames_;
  std::vector<std::int32_t> charaKinds_;
  std::vector<std::int32_t> charaIndices_;
  std::vector<Holder*> charaNameButtons_;
  std::vector<Holder*> charaDeleteButtons_;
  std::vector<Holder*> resourceModeWidgets_;
  std::vector<Holder*> charaModeWidgets_;
  std::string detailName_;
  std::vector<std::string> errorLines_;

  // Window, region and widget handles touched again.
  Holder viewerSelectWindow_ = nullptr;
  Holder resourceWindow_ = nullptr;
  Holder configWindow_ = nullptr;
  Holder charaWindow_ = nullptr;
  Holder modeListRegion_ = nullptr;
  Holder fileListRegion_ = nullptr;
  Holder selectedFileRegion_ = nullptr;
  Holder detailRegion_ = nullptr;
  Holder charaNameRegion_ = nullptr;
  Holder charaSettingRegion_ = nullptr;
  Holder selectedCharaRegion_ = nullptr;
  Holder charaDetailRegion_ = nullptr;
  Holder fileListHeading_ = nullptr;
  Holder searchInput_ = nullptr;
  Holder fileListBox_ = nullptr;
  Holder detailHeading_ = nullptr;
  Holder loadingWindow_ = nullptr;
  Holder errorWindow_ = nullptr;
  Holder refusalWindow_ = nullptr;
  Holder freeCameraNotice_ = nullptr;
  Holder cameraModeButtons_[3] = {};
  Holder fieldOfViewText_ = nullptr;
  Holder configWidgets_[40] = {};
};

class ViewMenu final : public TaskBase {
public:
  static constexpr std::int32_t kKindSlots = 20;
  static constexpr const char* kRoot = "resource/";

  // The existing instance, or a new one (tag "ViewMenu") as the viewer's
  // last child; null for a null viewer without an instance.
  static ViewMenu* create(Viewer* viewer);
  static ViewMenu* getInstance();
  ~ViewMenu() override;

  bool query() override { return true; }

  // Kind 0: the count of listed kinds (11), no names. Otherwise the files
  // of the current kind's extension directly in the root (disk and mounted
  // packs), sorted by name without case.
  void rescan(std::int32_t kind);
  void setKind(std::int32_t kind);
  std::int32_t kind() const { return kind_; }
  // "mdl" 1, "mtb" 2, "dds" 5, "gnf" 5, "d2b" 7, "eff" 8, "efp" 9, "chr" 10,
  // "map" 12, "xsca" 16, anything else 0.
  static std::int32_t kindOfFile(const char* name);
  // Viewer::openFile on root + name (appended, not inserted).
  bool openFile(const char* name);
  // Replaces out's entries with copies of the menu's.
  void copyFileList(FileList& out) const;
  const FileList& fileList() const { return list_; }
  std::int32_t fileCount() const { return fileCount_; }
  const std::string& root() const { return root_; }
  void setRoot(const char* root) { root_ = root ? root : ""; }

private:
  explicit ViewMenu(TaskBase* parent);

  std::string root_ = "/";
  std::int32_t kinds_[kKindSlots] = {};
  std::int32_t kind_ = 0;
  FileList list_;
  std::int32_t fileCount_ = 0;
};

}  // namespace ovn
