#pragma once
// The resource viewer's effect views:
//   ViewEffect (kind 8, ".eff"): plays one plain effect at the view's
//     placement, scale and colour, again whenever it has ended; it can hand
//     its effect over to the effect play list, which plays its entries one
//     after another, 3 seconds each, once per "play" pressed.
//   ViewEfp (kind 9, ".efp", tag "ViewD2anime"): plays one effect package,
//     following a parent view's model (and its motion speed) when one is
//     chosen; it replays its package when it ends while "loop" is on.
//   ViewEfpPlayList: the list of package views that plays their packages
//     one after another, each until it ends, from the first again after the
//     last. While it is not playing, package views play by themselves.
// Both views play under the owner (the view) and id 0 of the effect
// manager, in the draw layer of their layer choice; a layer other than the
// default turns the effect to the screen (scale 1000, rotation (pi, 0, 0)).
//
// Settings in the viewer's configuration: "pause", "updateOnce",
// "layerIndex" (one outside the layer table is ignored), "parentIndex"
// (packages), "position", "rotation", "color", "scale", "speed", "loop"
// and "playFirst" (packages).
//
// The play lists' windows and buttons are the UI bridge's (inert here);
// the press* operations are what their buttons call.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <vector>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "tools/debug/viewer/view_common.h"

namespace ovn {

class EffectHandle;
class EfpHandle;
class ImguiNode;
class Viewer;

// The draw layers of the layer choice: LAYER_DEFAULT, LAYER_2D,
// LAYER_2D3D, LAYER_TOP_2D, LAYER_TOP_2D3D.
inline constexpr std::int32_t kEffectLayerCount = 5;
inline constexpr std::int32_t kEffectDrawLayers[kEffectLayerCount] = {0, 21, 16, 22, 20};
// The draw layer of a layer index, or -1 outside the table.
std::int32_t effectDrawLayer(std::int32_t layerIndex);

struct EffectPlayListEntry {
  float duration = 0.0f;  // seconds
  char name[256] = {};
  EffectHandle* effect = nullptr;
};

// The effect play list, shared by every effect view; its entries belong to
// it (and go with the last effect view).
class EffectPlayList {
public:
  static constexpr float kEntrySeconds = 3.0f;

  static EffectPlayList& get();

  // "play": one more run queued.
  void pressPlay() { ++pendingStarts_; }
  // "delete all": every entry, delete button and widget goes.
  void pressDeleteAll();
  // Delete button n: the entry of the buttons before n that still exist
  // goes; nothing for a button that is gone. The window hides with the
  // last button.
  void pressDelete(std::int32_t button);
  // A new delete button; its number.
  std::int32_t addDeleteButton();
  std::int32_t liveDeleteButtons() const;
  // Entries and their effects freed (the effects' emitters end first).
  void clearEntries();
  // The window and every widget and button go (the entries stay).
  void removeWindow();

  SimpleVector<EffectPlayListEntry*>& entries() { return entries_; }
  std::int32_t entryCount() const { return static_cast<std::int32_t>(entries_.count()); }
  std::int32_t pendingStarts() const { return pendingStarts_; }
  void setPendingStarts(std::int32_t count) { pendingStarts_ = count; }
  bool playing() const { return playing_ != 0; }
  void setPlaying(bool on) { playing_ = on ? 1 : 0; }
  std::int32_t position() const { return position_; }
  void setPosition(std::int32_t position) { position_ = position; }
  bool windowShown() const { return windowShown_ != 0; }
  void setWindowShown(bool on) { windowShown_ = on ? 1 : 0; }
  ImguiNode** windowSlot() { return &window_; }
  std::uint32_t widgetCount() const { return widgets_.count(); }
  void addWidget(ImguiNode* widget) { widgets_.push(widget); }

  // Effect views alive (the entries go when the last one does).
  std::int32_t views = 0;
  // The view that started the running run: it alone steps it, so that each
  // entry plays its 3 seconds however many views have handed theirs over.
  const void* driver = nullptr;

private:
  EffectPlayList();

  SimpleVector<EffectPlayListEntry*> entries_;
  std::int32_t pendingStarts_ = 0;
  std::uint8_t playing_ = 0;
  std::int32_t position_ = -1;
  ImguiNode* window_ = nullptr;
  std::uint8_t windowShown_ = 0;
  SimpleVector<ImguiNode*> widgets_;
  // Delete buttons in order and whether each still exists.
  std::vector<ImguiNode*> deleteButtons_;
  std::vector<std::uint8_t> buttonLive_;
  // Entries deleted through their button: kept loaded with the list.
  std::vector<EffectPlayListEntry*> retired_;
};

class ViewEffect final : public ViewCommon {
public:
  static constexpr const char* kTag = "ViewEffect";
  static constexpr std::int32_t kKind = 8;
  static constexpr float kFramesPerSecond = 30.0f;
  static constexpr float kScreenScale = 1000.0f;

  static ViewCommon* create(Viewer* viewer, const char* path);

  ViewEffect(TaskBase* parent, const char* path);
  // The effect's emitters end and the handle goes; the play list's window
  // goes (its entries stay while other effect views live).
  ~ViewEffect() override;

  // False while the effect or an entry's effect loads.
  bool query() override;
  void execute(float dt) override;

  void updateCurrent(std::int32_t) override {}
  void drawCurrent(std::int32_t) override {}
  // Stops the effect and unpauses: the next execute plays it again.
  void restart() override;
  math::Vector4 getPosition() const override { return position_; }
  // Stores the placement and moves (turns) what plays.
  void setPosition(const math::Vector4& position) override;
  math::Vector4 getRotation() const override { return rotation_; }
  void setRotation(const math::Vector4& rotation) override;
  void loadSettings(XmlElement* element) override;
  void saveSettings(XmlElement* element) override;
  void showPanel() override;

  // "プレイリストに追加": the window, its buttons, this view's delete button
  // and text, then the effect handed over.
  void openPlayListWindow();
  // Appends an entry with this view's effect (nothing when already handed).
  void addToPlayList(const char* name);
  // Unpausing restarts.
  void onPauseChanged();
  void onSpeedChanged();
  void resetSpeed();

  const EffectHandle* effect() const { return effect_; }
  float frame() const { return frame_; }
  float frameCount() const;
  bool paused() const { return paused_ != 0; }
  void setPaused(bool on) { paused_ = on ? 1 : 0; }
  void setStepOnce(bool on) { stepOnce_ = on ? 1 : 0; }
  std::int32_t layerIndex() const { return layerIndex_; }
  void setLayerIndex(std::int32_t index) { layerIndex_ = index; }
  std::int32_t appliedLayer() const { return appliedLayer_; }
  float scale() const { return scale_; }
  const math::Vector4& color() const { return color_; }
  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }

private:
  void playOwn();
  void playEntry(std::int32_t index);
  void stepPlayList(float dt);
  void startPendingRun();

  EffectHandle* effect_ = nullptr;
  std::uint8_t paused_ = 0;
  float frame_ = 0.0f;
  std::uint8_t stepOnce_ = 0;
  std::int32_t layerIndex_ = 0;
  std::int32_t appliedLayer_ = 0;
  math::Vector4 position_{};
  float scale_ = 1.0f;
  math::Vector4 rotation_{};
  math::Vector4 color_{1.0f, 1.0f, 1.0f, 1.0f};
  float speed_ = 1.0f;
  char name_[256] = {};
};

class ViewEfp final : public ViewCommon {
public:
  // The package view keeps the layout view's allocation tag.
  static constexpr const char* kTag = "ViewD2anime";
  static constexpr std::int32_t kKind = 9;
  static constexpr float kFramesPerSecond = 30.0f;
  static constexpr float kScreenScale = 1000.0f;

  // The view as a child of viewer (null for a null viewer); the viewer's
  // package play list is made with the first package view.
  static ViewCommon* create(Viewer* viewer, const char* path);

  ViewEfp(TaskBase* parent, const char* path);
  // Out of the play list, the window gone, the package let go.
  ~ViewEfp() override;

  // False while the package loads; then, with "fitEfpToParent", the last
  // model or character view becomes the parent.
  bool query() override;
  void execute(float dt) override;

  void updateCurrent(std::int32_t) override {}
  void drawCurrent(std::int32_t) override {}
  // Stops the package; it may play once more, from frame 0, unpaused.
  void restart() override;
  math::Vector4 getPosition() const override { return position_; }
  // Stores; an endless package restarts at the new placement.
  void setPosition(const math::Vector4& position) override;
  math::Vector4 getRotation() const override { return rotation_; }
  void setRotation(const math::Vector4& rotation) override;
  void loadSettings(XmlElement* element) override;
  void saveSettings(XmlElement* element) override;
  void showPanel() override;

  // Stops, then plays the package on the parent's model (a parent number
  // past the viewer's views is reset to 0 first).
  void play();
  // "プレイリストに追加###efp playlist".
  void addToPlayList();
  // "リスタート": this view, and the parent when restartParent_ is on.
  void pressRestart();
  // "delete all###efp delete all": this view's package stops; every delete
  // button and widget goes (the views stay listed).
  void pressDeleteAll();
  // This view's delete button: the button goes, the view leaves the list.
  void pressDelete();
  void onSpeedChanged();
  void resetSpeed();

  const EfpHandle* package() const { return package_; }
  float frame() const { return frame_; }
  float frameCount() const;
  bool paused() const { return paused_ != 0; }
  void setPaused(bool on) { paused_ = on ? 1 : 0; }
  std::int32_t layerIndex() const { return layerIndex_; }
  void setLayerIndex(std::int32_t index) { layerIndex_ = index; }
  float scale() const { return scale_; }
  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }
  bool loop() const { return loop_ != 0; }
  void setLoop(bool on) { loop_ = on ? 1 : 0; }
  bool playedOnce() const { return playedOnce_ != 0; }
  bool followParentSpeed() const { return followParentSpeed_ != 0; }
  std::int32_t playListSlot() const { return playListSlot_; }

private:
  EfpHandle* package_ = nullptr;
  std::uint8_t paused_ = 0;
  float frame_ = 0.0f;
  std::uint8_t stepOnce_ = 0;
  std::int32_t layerIndex_ = 0;
  std::int32_t appliedLayer_ = 0;
  math::Vector4 position_{};
  math::Vector4 rotation_{};
  math::Vector4 color_{1.0f, 1.0f, 1.0f, 1.0f};
  float scale_ = 1.0f;
  float speed_ = 1.0f;
  std::uint8_t loop_ = 1;
  std::uint8_t restartParent_ = 1;
  std::uint8_t playedOnce_ = 0;
  std::int32_t playListSlot_ = 0;
  std::uint8_t followParentSpeed_ = 1;
};

class ViewEfpPlayList final : public TaskBase {
public:
  static constexpr const char* kTag = "ViewEfpPlaylist";

  // The instance (made under parent when missing; null for a null parent
  // without one).
  static ViewEfpPlayList* create(TaskBase* parent);
  static ViewEfpPlayList* getInstance();
  ~ViewEfpPlayList() override;

  bool query() override { return true; }
  // While playing (and not held on its start): when the current view's
  // package has ended, the next listed view plays.
  void execute(float dt) override;

  void add(ViewEfp* view);
  // Every slot of view becomes empty.
  void remove(const ViewEfp* view);
  // Every listed package stops; the view at index plays (without stay the
  // first non-empty slot from index on). Ignored outside the list.
  void start(std::int32_t index, bool stay);

  std::uint32_t count() const { return views_.count(); }
  ViewEfp* slot(std::uint32_t i) const { return views_[i]; }
  bool playing() const { return playing_ != 0; }
  std::int32_t current() const { return current_; }

private:
  explicit ViewEfpPlayList(TaskBase* parent);
  // The next non-empty slot after from (wrapping), or -1.
  std::int32_t nextSlot(std::int32_t from) const;

  SimpleVector<ViewEfp*> views_;
  std::uint8_t playing_ = 0;
  std::int32_t current_ = 0;
  std::uint8_t stayOnStart_ = 0;
};

}  // namespace ovn
