#pragma once
// Viewer: the resource viewer, a task singleton that shows single game
// resources outside a stage. Each opened file becomes a view (ViewCommon),
// a child task of the viewer; the viewer keeps them in a list with one
// current view, owns the viewer camera's record, reads its XML configuration
// files (extension "viewer": a set of files with their settings and the
// camera in one step), reloads a view on request and reacts to a few pad
// buttons. It works only while the tool window (ViewUI) exists and is in the
// resource-viewer mode (0).
//
// Nothing in the game creates it: a host calls Viewer::create (parent) and
// then ViewUI::create and ViewUI::setup. The viewer also makes the character
// light switcher (ViewCharaLight), the file menu (ViewMenu) and, when they do
// not exist yet, the ActorManager, the game SoundManager and the
// GadgetManager under itself, so that characters and effects can live
// without a stage.
//
// Views by kind: createView looks the path's extension up in the kind table
// (case-sensitive) and calls the kind's creator, which makes the view a
// child of the viewer; kinds without a creator make nothing. Motion files
// have no view: the current view claims them (canOpen).
//
// Files dropped on the window: the window layer calls onFileDropped on the
// thread that pumps window messages; the path is queued (under a lock) and
// opened in the viewer's next execute, on the task thread that owns the
// view list.
//
// Configuration files are outside input: a file that cannot be read or
// parsed opens nothing; an entry with a missing attribute or a bad number
// is skipped (its view's settings readers keep their previous values); an
// index a file gives is ignored outside its list.
//
// Threads: the task tree's thread, but for onFileDropped (any thread).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/file_list.h"
#include "engine/core/vector_math.h"
#include "game/camera/camera_params.h"

namespace ovn {

class ViewCommon;
class ViewMenu;
class XmlDomReader;
class XmlElement;

// A row of the view kind table.
struct ViewKind {
  std::int32_t kind;
  char name[64];
  char extension[64];
};

// ViewCharaLight: the character light switcher. It lists every "shlt" file
// under "resource/common/shdata" (recursively); with triangle held, left
// and right step through the list (entry 0 and out-of-range choices give no
// light; with no files there is nothing to step) and cross removes the
// light. A chosen file becomes a map-parts SH light (kind 5) five frames
// later, a child of the switcher.
class ViewCharaLight final : public TaskBase {
public:
  static constexpr const char* kDirectory = "resource/common/shdata";
  static constexpr std::size_t kDirectoryPrefix = 23;  // the directory and its separator
  static constexpr std::int32_t kCreateDelay = 5;

  explicit ViewCharaLight(TaskBase* parent);
  ~ViewCharaLight() override;

  bool query() override { return true; }
  void execute(float dt) override;

  // One step of the light's set-up: true while busy (the pad is not read).
  bool pollLight();
  // Kills the light and, for a valid entry other than 0, names the file
  // (without the directory) to be created after kCreateDelay frames.
  void selectFile();
  void removeLight();

  const FileList& files() const { return files_; }
  std::int32_t selected() const { return selected_; }
  void setSelected(std::int32_t entry) { selected_ = entry; }
  const std::string& fileName() const { return fileName_; }
  TaskBase* light() const { return light_; }
  bool settled() const { return settled_ != 0; }
  std::int32_t countdown() const { return countdown_; }

private:
  std::string fileName_;
  TaskBase* light_ = nullptr;
  FileList files_;
  std::int32_t selected_ = 0;
  std::uint8_t settled_ = 1;
  std::int32_t countdown_ = 0;
};

class Viewer final : public TaskBase {
public:
  static constexpr std::int32_t kKindCount = 18;
  static constexpr std::int32_t kKindMotion = 2;
  static constexpr std::int32_t kKindD2a = 7;
  static constexpr std::int32_t kKindChara = 10;
  static constexpr std::int32_t kKindViewer = 19;
  static constexpr std::int32_t kReloadDelay = 15;
  // Dropped paths waiting for the next execute; later drops are refused
  // while the queue is full.
  static constexpr std::size_t kMaxQueuedDrops = 16;

  // Makes a view of one kind as a child of viewer, or null.
  using ViewCreator = ViewCommon* (*)(Viewer* viewer, const char* path);

  // The existing instance; with a null parent that (or null); otherwise a
  // new viewer (tag "Viewer", heap 0), the parent's last child.
  static Viewer* create(TaskBase* parent);
  static Viewer* getInstance();

  // ---- Kind table --------------------------------------------------------------------------
  static const ViewKind* kindTable();
  // The row's name or extension; the empty text of row 0 for an unknown
  // kind.
  static const char* getViewKindName(std::int32_t kind);
  static const char* getViewKindExtension(std::int32_t kind);
  // The first row whose name or extension equals text (byte for byte),
  // else 0.
  static std::int32_t findViewKindByName(const char* text);
  static std::int32_t findViewKindByExtension(const char* text);
  // The creator of a kind's views (null for kinds without a view); the
  // program's views are built in, a tool or test may set another. Returns
  // the previous creator.
  static ViewCreator setViewCreator(std::int32_t kind, ViewCreator creator);
  static ViewCreator viewCreator(std::int32_t kind);

  // The window's dropped-file function: queues the path (any thread);
  // nothing without a viewer or for an empty path.
  static void onFileDropped(const char* path);

  ~Viewer() override;

  // ---- Task operations ---------------------------------------------------------------------
  // True once the ActorManager exists and is active (it re-enables the
  // manager's third actor container first).
  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  // ---- Views -------------------------------------------------------------------------------
  // The current view claims the file, else a new view of its kind (inserted
  // at index with insert, else appended) becomes current, else a
  // ".viewer" file is read as a configuration; false when none of these.
  bool openFile(const std::string& path, bool insert, std::int32_t index);
  ViewCommon* createView(const std::string& path);
  void removeCurrentView(bool keepForReload);
  void destroyAllViews();
  // Keeps the current view's placement, removes it and reopens its file at
  // the same list position kReloadDelay frames or more later.
  void reloadCurrentView(bool flag);
  void selectViewByFileName(const char* name);
  bool removeViewByPath(const char* text);
  void stepCurrentView(std::int32_t step);
  std::int32_t currentViewIndex() const;
  void setCurrentViewPosition(const math::Vector4& position);
  void setCurrentViewRotation(const math::Vector4& rotation);
  // The camera controller's view unit on with a reset; the player's camera
  // unit off.
  void activateCamera();
  void lookAtCurrentView();
  void updateInput();
  void updateLoadingWindow();

  const std::vector<ViewCommon*>& views() const { return views_; }
  ViewCommon* currentView() const { return currentView_; }
  void setCurrentView(ViewCommon* view) { currentView_ = view; }
  ViewMenu* menu() const { return menu_; }
  ViewCharaLight* charaLight() const { return charaLight_; }
  float cameraSpeed() const { return cameraSpeed_; }
  void setCameraSpeed(float speed) { cameraSpeed_ = speed; }
  const vask::CameraParams& camera() const { return camera_; }
  bool isConfigPending() const { return config_ != nullptr; }
  bool isReloadPending() const { return reloadPending_ != 0; }
  std::int32_t reloadCountdown() const { return reloadCountdown_; }
  const std::string& reloadPath() const { return reloadPath_; }
  std::size_t queuedDropCount();

private:
  explicit Viewer(TaskBase* parent);

  void readConfigFile(const std::string& path);
  // The "ViewCamera" entry into camera_; false (camera_ unchanged) when a
  // present child lacks an attribute or holds a bad number.
  bool readCameraEntry(const XmlElement* entry);
  void applyConfigSettings();
  void releaseConfig();
  void stepReload();
  void openDroppedFiles();

  std::vector<ViewCommon*> views_;
  ViewCommon* currentView_ = nullptr;
  ViewMenu* menu_ = nullptr;
  ViewCharaLight* charaLight_ = nullptr;
  std::int32_t savedLanguage_ = 0;
  float cameraSpeed_ = 1.0f;
  XmlDomReader* config_ = nullptr;
  // Each view the configuration opened with the index of its entry among
  // the root's child elements: its settings come from its own entry.
  std::vector<std::pair<ViewCommon*, std::int32_t>> configViews_;
  std::uint8_t reloadPending_ = 0;
  std::int32_t reloadIndex_ = 0;
  std::int32_t reloadCountdown_ = 0;
  std::string reloadPath_;
  math::Vector4 reloadPosition_{};
  math::Vector4 reloadRotation_{};
  vask::CameraParams camera_;
};

}  // namespace ovn
