/*
 * Plays effects and effect packages as views. ViewEffect plays an effect of its own until
 * addToPlayList gives it to the shared EffectPlayList; after that the view can become the driver
 * that plays the list's entries for a set time each. ViewEfp plays a package, and the task
 * ViewEfpPlayList calls play on the package views in turn. Both views name themselves as the owner
 * in their EffectManager calls, which ties later stop, speed and flag calls to what they started.
 * Panel widgets mostly change members that the next execute reads, and both execute methods end
 * with applyLayer.
 */
#include "tools/debug/viewer/view_effect.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/xml_document.h"
#include "engine/diag/imgui_manager.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_manager.h"
#include "game/resource/animated_model.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"

namespace ovn {
namespace {

constexpr std::uint32_t kFreeze = EffectPlayRequest::kFlagFrozen;
// The order must match the indices effectDrawLayer takes, because the combo box works on
// layerIndex_ directly.
constexpr const char* kLayerNames[kEffectLayerCount] = {"LAYER_DEFAULT", "LAYER_2D", "LAYER_2D3D", "LAYER_TOP_2D",
                                                        "LAYER_TOP_2D3D"};
constexpr std::int32_t kLayerComboRows = 5;

EffectManager* effects() { return EffectManager::getInstance(); }

// Keeps at most 255 bytes and the terminator; null gives an empty name.
void effectCopyName(char (&out)[256], const char* text) { std::snprintf(out, sizeof out, "%s", text ? text : ""); }

// A stored layer index is used only inside the table.
void readLayerIndex(std::int32_t& layerIndex, const XmlElement* element) {
  // The number is tried on a copy: for -1, effectDrawLayer answers -1 and the old index stays.
  std::int32_t value = layerIndex;
  readXmlInt(value, element);
  if (effectDrawLayer(value) >= 0) layerIndex = value;
}

// Steps 6 and 7 of both views' frame: a new layer turns the effect to the
// screen (or back) and restarts the view; the draw layer of the table.
template <class View>
void applyLayer(View& view, std::int32_t& layerIndex, std::int32_t& appliedLayer, float& scale,
                math::Vector4& rotation) {
  // Going from layer 0 to 2 sets the scale to kScreenScale and a turn of pi about x; going back to
  // 0 gives scale 1 and no turn. Each change of layer overwrites a scale or rotation that was set
  // by other means.
  if (layerIndex != appliedLayer) {
    if (layerIndex != 0) {
      scale = View::kScreenScale;
      rotation = math::Vector4{math::kPi, 0.0f, 0.0f, 0.0f};
    } else {
      scale = 1.0f;
      rotation = math::Vector4{};
    }
    // Recorded here so that the branch runs once per change. restart stops the playback, and the
    // new scale and rotation are used when the view starts it again.
    appliedLayer = layerIndex;
    view.restart();
  }
  const std::int32_t drawLayer = effectDrawLayer(layerIndex);
  if (drawLayer >= 0) {
    // Sent every frame and not only on a change, so a playback started since the last frame gets
    // its layer too.
    if (EffectManager* fx = effects()) fx->setDrawLayer(&view, 0, drawLayer);
  }
}

// ---- The package play list's window (shared by every package view) ----
struct EfpWindow {
  ImguiNode* window = nullptr;
  std::uint8_t shown = 0;
  SimpleVector<ImguiNode*> widgets;
  // deleteButtons and buttonLive grow together and share one index, the one a view remembers in
  // playListSlot_.
  std::vector<ImguiNode*> deleteButtons;
  std::vector<std::uint8_t> buttonLive;

  void removeAll() {
    // Each handle is released through the manager before the lists are cleared; clearing alone
    // would only drop the pointers.
    ImguiManager::releaseHandle(&window);
    for (ImguiNode*& widget : widgets) ImguiManager::releaseHandle(&widget);
    widgets.clear();
    for (ImguiNode*& button : deleteButtons) ImguiManager::releaseHandle(&button);
    deleteButtons.clear();
    buttonLive.clear();
    shown = 0;
  }
};

EfpWindow& efpWindow() {
  static EfpWindow window;
  return window;
}

// Set by ViewEfpPlayList::create and cleared by the destructor, so it is null while no list task
// exists.
ViewEfpPlayList* efpPlayListInstance = nullptr;

// Widget callbacks.
void onEffectPlay(void*) { EffectPlayList::get().pressPlay(); }
void onEffectDeleteAll(void*) { EffectPlayList::get().pressDeleteAll(); }
void onEffectDelete(void* user) {
  // The user pointer carries a button number and not an address; openPlayListWindow packs it the
  // same way.
  EffectPlayList::get().pressDelete(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(user)));
}
void onEffectAdd(void* user) { static_cast<ViewEffect*>(user)->openPlayListWindow(); }
void onEffectSpeed(void* user) { static_cast<ViewEffect*>(user)->onSpeedChanged(); }
void onEffectSpeedReset(void* user) { static_cast<ViewEffect*>(user)->resetSpeed(); }
void onEffectPause(void* user) { static_cast<ViewEffect*>(user)->onPauseChanged(); }
void onEfpAdd(void* user) { static_cast<ViewEfp*>(user)->addToPlayList(); }
void onEfpSpeed(void* user) { static_cast<ViewEfp*>(user)->onSpeedChanged(); }
void onEfpSpeedReset(void* user) { static_cast<ViewEfp*>(user)->resetSpeed(); }
void onEfpRestart(void* user) { static_cast<ViewEfp*>(user)->pressRestart(); }
void onEfpPlay(void*) {
  if (ViewEfpPlayList* list = ViewEfpPlayList::getInstance()) list->start(0, false);
}
void onEfpDeleteAll(void* user) { static_cast<ViewEfp*>(user)->pressDeleteAll(); }
void onEfpDelete(void* user) { static_cast<ViewEfp*>(user)->pressDelete(); }

}  // namespace

std::int32_t effectDrawLayer(std::int32_t layerIndex) {
  return layerIndex >= 0 && layerIndex < kEffectLayerCount ? kEffectDrawLayers[layerIndex] : -1;
}

// ---- EffectPlayList ----------------------------------------------------------------------------

EffectPlayList& EffectPlayList::get() {
  // The list is not tied to one view, so the effects given to it are freed by the count of views
  // and not by the view that loaded them.
  static EffectPlayList list;
  return list;
}

EffectPlayList::EffectPlayList() {
  entries_.setGrowth(2.0f);
  widgets_.setGrowth(2.0f);
}

void EffectPlayList::clearEntries() {
  // The list owns the entry and its effect, so both are deleted here, and likewise for the retired
  // entries below.
  for (EffectPlayListEntry* entry : entries_) {
    delete entry->effect;
    delete entry;
  }
  entries_.clear();
  // With no driver and playing_ at 0, no view goes on stepping a run over the emptied list.
  driver = nullptr;
  for (EffectPlayListEntry* entry : retired_) {
    delete entry->effect;
    delete entry;
  }
  retired_.clear();
  position_ = -1;
  playing_ = 0;
}

void EffectPlayList::removeWindow() {
  // Takes away widgets only. The entries and a run in progress stay, which is why pressDeleteAll
  // calls clearEntries as well.
  ImguiManager::releaseHandle(&window_);
  for (ImguiNode*& widget : widgets_) ImguiManager::releaseHandle(&widget);
  widgets_.clear();
  for (ImguiNode*& button : deleteButtons_) ImguiManager::releaseHandle(&button);
  deleteButtons_.clear();
  buttonLive_.clear();
  windowShown_ = 0;
}

void EffectPlayList::pressDeleteAll() {
  clearEntries();
  removeWindow();
}

std::int32_t EffectPlayList::addDeleteButton() {
  // The number returned stays valid until removeWindow, because pressDelete marks a button as dead
  // but does not erase it from the lists.
  deleteButtons_.push_back(nullptr);
  buttonLive_.push_back(1);
  return static_cast<std::int32_t>(buttonLive_.size()) - 1;
}

std::int32_t EffectPlayList::liveDeleteButtons() const {
  return static_cast<std::int32_t>(std::count(buttonLive_.begin(), buttonLive_.end(), std::uint8_t{1}));
}

void EffectPlayList::pressDelete(std::int32_t button) {
  // A number outside the list or a button that was already used does nothing.
  if (button < 0 || static_cast<std::size_t>(button) >= buttonLive_.size() || !buttonLive_[button]) return;
  // Entries close up after a deletion but button numbers do not, so the entry is found by counting
  // the live buttons before this one. With three entries, deleting button 0 leaves two; button 2
  // then has one live button before it and means entry 1.
  const std::int32_t entry =
      static_cast<std::int32_t>(std::count(buttonLive_.begin(), buttonLive_.begin() + button, std::uint8_t{1}));
  if (entry < entryCount()) {
    // The entry's effect stays with the list until the last effect view
    // goes: a view may be playing it right now.
    EffectPlayListEntry* gone = entries_[static_cast<std::uint32_t>(entry)];
    entries_.eraseAt(static_cast<std::uint32_t>(entry));
    retired_.push_back(gone);
  }
  buttonLive_[button] = 0;
  ImguiManager::releaseHandle(&deleteButtons_[button]);
  if (liveDeleteButtons() == 0) windowShown_ = 0;
}

// ---- ViewEffect --------------------------------------------------------------------------------

ViewCommon* ViewEffect::create(Viewer* viewer, const char* path) {
  if (!viewer) return nullptr;
  return new (kTag) ViewEffect(viewer, path);
}

ViewEffect::ViewEffect(TaskBase* parent, const char* path) : ViewCommon(parent, path) {
  kind_ = kKind;
  effect_ = new EffectHandle();
  // path_ is the base class's copy, in which a null path has become an empty one.
  effect_->load(path_.c_str());
  effectCopyName(name_, path_.c_str());
  EffectPlayList& list = EffectPlayList::get();
  // Opening another effect view ends a run in progress and drops the starts still waiting.
  // Clearing the driver keeps the view that drove the run from stepping it further.
  list.setPendingStarts(0);
  list.setPlaying(false);
  list.driver = nullptr;
  ++list.views;
}

ViewEffect::~ViewEffect() {
  // Stopped before the effect is deleted, since the manager may still be playing it for this view.
  if (EffectManager* fx = effects()) fx->stop(this, 0, false);
  delete effect_;
  effect_ = nullptr;
  EffectPlayList& list = EffectPlayList::get();
  list.removeWindow();
  // Only the driver's end resets the run; when another view closes, the run goes on.
  if (list.driver == this) {
    list.setPlaying(false);
    list.setPosition(-1);
    list.driver = nullptr;
  }
  // The last view to go frees the entries and the retired ones, as no view is left that could play
  // them.
  if (--list.views <= 0) {
    list.views = 0;
    list.clearEntries();
  }
}

bool ViewEffect::query() {
  if (effect_ && effect_->isLoading()) return false;
  // The list's effects are waited for as well, because as the driver this view would have to play
  // them.
  for (EffectPlayListEntry* entry : EffectPlayList::get().entries()) {
    if (entry->effect && entry->effect->isLoading()) return false;
  }
  return true;
}

float ViewEffect::frameCount() const {
  if (effect_) return static_cast<float>(effect_->getDurationFrames());
  // Once the own effect has been given away, the total is that of the list's first entry, or 0
  // when the list is empty.
  EffectPlayList& list = EffectPlayList::get();
  if (list.entryCount() > 0 && list.entries()[0]->effect) {
    return static_cast<float>(list.entries()[0]->effect->getDurationFrames());
  }
  return 0.0f;
}

void ViewEffect::playOwn() {
  if (EffectManager* fx = effects()) {
    // The address of an x member passes the whole vector as an array of lanes. The argument this
    // is the owner under which the later stop, setFlags and isPlaying calls find the playback.
    fx->playEffect(effect_, -1, 0, nullptr, &position_.x, &rotation_.x, scale_, &color_.x, this, 0, 0, 0, -1);
  }
}

void ViewEffect::playEntry(std::int32_t index) {
  EffectPlayList& list = EffectPlayList::get();
  EffectManager* fx = effects();
  if (!fx || index < 0 || index >= list.entryCount()) return;
  EffectHandle* effect = list.entries()[static_cast<std::uint32_t>(index)]->effect;
  if (effect) fx->playEffect(effect, -1, 0, nullptr, &position_.x, &rotation_.x, scale_, &color_.x, this, 0, 0, 0, -1);
}

void ViewEffect::startPendingRun() {
  EffectPlayList& list = EffectPlayList::get();
  // A run needs a waiting start, at least one entry and no run in progress. The first view to get
  // here takes the start and becomes the driver; the others then find playing() true and leave.
  if (list.playing() || list.pendingStarts() <= 0 || list.entryCount() == 0) return;
  list.setPosition(0);
  list.setPlaying(true);
  list.driver = this;
  list.setPendingStarts(list.pendingStarts() - 1);
  frame_ = 0.0f;
  playEntry(0);
  if (EffectManager* fx = effects()) {
    // The flag is written in both directions, so that a freeze left from an earlier pause of this
    // view does not carry over into the new run.
    if (paused_) {
      fx->setFlags(this, 0, kFreeze);
    } else {
      fx->clearFlags(this, 0, kFreeze);
    }
  }
}

void ViewEffect::stepPlayList(float dt) {
  EffectPlayList& list = EffectPlayList::get();
  EffectManager* fx = effects();
  if (list.playing() && list.driver == this) {
    if (!paused_) {
      // The speed scales the count, so a faster entry is left sooner: at speed 2 a dt of 0.5 adds
      // 1.0 to frame_ / kFramesPerSecond, the value compared with the entry's duration below.
      frame_ += speed_ * kFramesPerSecond * dt;
    } else if (fx && !fx->isPlaying(this, 0)) {
      // A paused driver whose playback has ended starts the entry again and freezes it at once,
      // with the count back at 0.
      playEntry(0);
      frame_ = 0.0f;
      fx->setFlags(this, 0, kFreeze);
    }
    const std::int32_t position = list.position();
    // Entries deleted during a run end it.
    const bool inList = position >= 0 && position < list.entryCount();
    const float duration = inList ? list.entries()[static_cast<std::uint32_t>(position)]->duration : 0.0f;
    // An entry ends by its time and not by its effect running out. In a list of three, position 2
    // moves to 3, which is no longer below the count, and the run ends. A position that deletions
    // have put outside the list ends the run without waiting for any time.
    if (!inList || frame_ / kFramesPerSecond >= duration) {
      if (fx) fx->stop(this, 0, false);
      frame_ = 0.0f;
      list.setPosition(position + 1);
      if (!inList || list.position() >= list.entryCount()) {
        list.setPosition(-1);
        list.setPlaying(false);
        list.driver = nullptr;
      } else {
        playEntry(list.position());
      }
    }
  }
  // Checked after the step, so a waiting start can begin in the same frame in which the previous
  // run ended.
  if (!list.playing()) startPendingRun();
}

void ViewEffect::execute(float dt) {
  EffectManager* fx = effects();
  // Sent every frame, which is why resetSpeed only has to set the member.
  if (fx) fx->setSpeed(this, 0, speed_);
  if (stepOnce_) {
    // Cleared first so that the step happens once. The view counts one dt and is left paused, even
    // if it was running before.
    stepOnce_ = 0;
    frame_ += speed_ * kFramesPerSecond * dt;
    if (fx) fx->setFlags(this, 0, kFreeze);
    paused_ = 1;
  }
  if (effect_) {
    // Nothing is playing on the first frame, after restart, or once the effect has run out, so
    // this one test both starts the effect and loops it.
    if (fx && !fx->isPlaying(this, 0)) {
      playOwn();
      frame_ = 0.0f;
    }
    if (paused_) {
      // Comes after the start above, so an effect started in this same frame is frozen too.
      if (fx) fx->setFlags(this, 0, kFreeze);
    } else {
      // Held at the effect's length until a new start sets it back to 0.
      frame_ = std::min(frame_ + speed_ * kFramesPerSecond * dt, static_cast<float>(effect_->getDurationFrames()));
    }
  } else {
    stepPlayList(dt);
  }
  applyLayer(*this, layerIndex_, appliedLayer_, scale_, rotation_);
}

void ViewEffect::restart() {
  // Stopping is enough for a view with an effect of its own: the next execute finds nothing
  // playing and starts it from the beginning.
  if (EffectManager* fx = effects()) fx->stop(this, 0, false);
  paused_ = 0;
}

void ViewEffect::setPosition(const math::Vector4& position) {
  // The member serves later starts, while the manager call moves what is playing now.
  position_ = position;
  if (EffectManager* fx = effects()) fx->setPosition(this, 0, position_);
}

void ViewEffect::setRotation(const math::Vector4& rotation) {
  rotation_ = rotation;
  if (EffectManager* fx = effects()) fx->setRotation(this, 0, rotation_);
}

void ViewEffect::loadSettings(XmlElement* element) {
  if (!element) return;
  readXmlBool(paused_, element->childElementByName("pause"));
  readXmlBool(stepOnce_, element->childElementByName("updateOnce"));
  readLayerIndex(layerIndex_, element->childElementByName("layerIndex"));
  readXmlVector(position_, element->childElementByName("position"));
  readXmlVector(rotation_, element->childElementByName("rotation"));
  readXmlColor(color_, element->childElementByName("color"));
  readXmlFloat(scale_, element->childElementByName("scale"));
  readXmlFloat(speed_, element->childElementByName("speed"));
  // Marks the loaded layer as already applied. Otherwise the next applyLayer would see a change
  // and replace the scale and rotation just read with the layer's standard values.
  appliedLayer_ = layerIndex_;
}

void ViewEffect::saveSettings(XmlElement* element) {
  if (!element) return;
  // The names must stay the same as those loadSettings looks up. A null from one of the makers
  // leaves out that setting alone.
  XmlElement* children[] = {makeXmlBoolElement("pause", paused_ != 0),
                            makeXmlBoolElement("updateOnce", stepOnce_ != 0),
                            makeXmlIntElement("layerIndex", layerIndex_),
                            makeXmlVectorElement("position", position_),
                            makeXmlVectorElement("rotation", rotation_),
                            makeXmlColorElement("color", color_),
                            makeXmlFloatElement("scale", scale_),
                            makeXmlFloatElement("speed", speed_)};
  for (XmlElement* child : children) {
    if (child) element->appendChild(child);
  }
}

void ViewEffect::onPauseChanged() {
  // Releasing the pause does not resume the frozen effect but stops it, and execute then starts it
  // anew. Setting the pause needs no call here, because execute sets the flag for an effect of its
  // own.
  if (!paused_) restart();
}

void ViewEffect::onSpeedChanged() {
  if (EffectManager* fx = effects()) fx->setSpeed(this, 0, speed_);
}

void ViewEffect::resetSpeed() { speed_ = 1.0f; }

void ViewEffect::showPanel() {
  ImguiManager* ui = ImguiManager::instance_;
  if (!ui) return;
  char text[96];
  std::snprintf(text, sizeof text, "frame: %6.2f/%6.2f", static_cast<double>(frame_), static_cast<double>(frameCount()));
  ui->addText(text);
  ui->addButton("プレイリストに追加##eff playlist", 0.0f, 0.0f, &onEffectAdd, this, nullptr);
  ui->addText("speed");
  ui->addSliderFloat("##eff speed", &speed_, 5.0f, 0.0f, "%.2f", &onEffectSpeed, this);
  ui->addButton("スピードリセット##eff speed reset", 0.0f, 0.0f, &onEffectSpeedReset, this, nullptr);
  ui->addCheckbox("pause##eff pause", &paused_, &onEffectPause, this);
  // No callback is needed: in the next execute applyLayer sees that layerIndex_ differs from
  // appliedLayer_.
  ui->addCombo("play layer##eff play layer", &layerIndex_, kLayerNames, kEffectLayerCount, kLayerComboRows, nullptr,
               nullptr);
}

void ViewEffect::openPlayListWindow() {
  EffectPlayList& list = EffectPlayList::get();
  ImguiManager* ui = ImguiManager::instance_;
  if (ui) {
    // The window is made once; later calls make it the current parent again so that the widgets
    // below go into it.
    if (!*list.windowSlot()) {
      ImguiManager::storeHandle(list.windowSlot(), ui->addWindow("playlist eff", 300, 200, 650.0f, 50.0f, 0, 0, 0.0f));
    } else {
      ui->setCurrentParent(list.windowSlot());
    }
    ImguiManager::setNodeVisible(list.windowSlot(), 1);
  }
  list.setWindowShown(true);
  // The two common buttons are added only while the widget list is empty, that is on first use or
  // after removeWindow. Without a manager null is stored instead, so the count grows all the same.
  if (list.widgetCount() == 0) {
    list.addWidget(ui ? ui->addButton("play###eff play", 0.0f, 0.0f, &onEffectPlay, nullptr, nullptr) : nullptr);
    list.addWidget(ui ? ui->addButton("delete all###eff delete all", 0.0f, 0.0f, &onEffectDeleteAll, nullptr, nullptr)
                      : nullptr);
  }
  const std::string file = fileName();
  const std::int32_t button = list.addDeleteButton();
  if (ui) {
    const std::string label = "x###eff" + file;
    ui->addButton(label.c_str(), 0.0f, 0.0f, &onEffectDelete, reinterpret_cast<void*>(static_cast<std::intptr_t>(button)),
                  nullptr);
  }
  list.addWidget(ui ? ui->addText(file.c_str()) : nullptr);
  addToPlayList(file.c_str());
}

void ViewEffect::addToPlayList(const char* name) {
  // A view can give its effect away once; afterwards effect_ is null and no further entry is made.
  if (!effect_) return;
  auto* entry = new EffectPlayListEntry();
  entry->duration = EffectPlayList::kEntrySeconds;
  effectCopyName(entry->name, name);
  // Ownership passes to the list here. effect_ becomes null at the end, so the destructor does not
  // delete the effect a second time and execute turns to stepPlayList.
  entry->effect = effect_;
  EffectPlayList& list = EffectPlayList::get();
  if (list.entries().capacity() == 0) list.entries().reserve(8);
  list.entries().push(entry);
  // What this view played of its own goes with the hand-over.
  if (EffectManager* fx = effects()) fx->stop(this, 0, false);
  effect_ = nullptr;
}

// ---- ViewEfp -----------------------------------------------------------------------------------

ViewCommon* ViewEfp::create(Viewer* viewer, const char* path) {
  if (!viewer) return nullptr;
  // The list task has to exist, because ViewEfp::execute starts nothing by itself without one.
  // Later calls find the first task and make no other.
  ViewEfpPlayList::create(viewer);
  return new (kTag) ViewEfp(viewer, path);
}

ViewEfp::ViewEfp(TaskBase* parent, const char* path) : ViewCommon(parent, path) {
  kind_ = kKind;
  package_ = new EfpHandle();
  package_->load(path_.c_str());
}

ViewEfp::~ViewEfp() {
  // Leaves the list first, so that no slot keeps a pointer to a destroyed view. The shared window
  // goes too, because its buttons carry package views as user pointers.
  if (ViewEfpPlayList* list = ViewEfpPlayList::getInstance()) list->remove(this);
  efpWindow().removeAll();
  if (EffectManager* fx = effects()) fx->stop(this, 0, false);
  delete package_;
  package_ = nullptr;
}

bool ViewEfp::query() {
  if (package_ && package_->isLoading()) return false;
  const Viewer* viewer = Viewer::getInstance();
  const ViewUI* ui = ViewUI::getInstance();
  if (viewer && ui && ui->fitEfpToParent()) {
    const auto& views = viewer->views();
    // Searched from the end, so the latest matching view wins. parentView_ counts from 1: a match
    // at index 2 gives 3. Without a match the parent stays as it was.
    for (std::size_t i = views.size(); i-- > 0;) {
      const std::int32_t kind = views[i]->kind();
      if (kind == 1 || kind == Viewer::kKindChara) {
        parentView_ = static_cast<std::int32_t>(i) + 1;
        break;
      }
    }
  }
  return true;
}

float ViewEfp::frameCount() const { return package_ ? static_cast<float>(package_->getDurationFrames()) : 0.0f; }

void ViewEfp::play() {
  EffectManager* fx = effects();
  if (!fx) return;
  // Ends the view's earlier playback, so play also works as a restart from frame 0.
  fx->stop(this, 0, false);
  const Viewer* viewer = Viewer::getInstance();
  const std::int32_t count = viewer ? static_cast<std::int32_t>(viewer->views().size()) : 0;
  // The viewer's list may have become shorter, or a configuration file may have given any number:
  // with 3 views a parent of 5 becomes 0, and the package plays without a model.
  if (parentView_ > count || parentView_ < 0) parentView_ = 0;
  const ViewCommon* parent = parentViewTask();
  const vask::AnimatedModel* model = parent ? parent->getModel() : nullptr;
  // Copied with w set to 0, so whatever the members hold in that lane does not reach the manager.
  const float position[4] = {position_.x, position_.y, position_.z, 0.0f};
  const float rotation[4] = {rotation_.x, rotation_.y, rotation_.z, 0.0f};
  fx->play(package_, model, nullptr, position, rotation, scale_, &color_.x, 1, this, 0, 0, -1, -1);
  frame_ = 0.0f;
}

void ViewEfp::execute(float dt) {
  EffectManager* fx = effects();
  if (!paused_) {
    frame_ = std::min(frame_ + speed_ * kFramesPerSecond * dt, frameCount());
  } else if (stepOnce_) {
    // A single step acts only while the view is paused; one asked for while it is running stays
    // marked until a pause. ViewEffect differs here, as its step sets the pause itself.
    stepOnce_ = 0;
    frame_ = std::min(frame_ + speed_ * kFramesPerSecond * dt, frameCount());
    if (fx) fx->setFlags(this, 0, kFreeze);
  }
  const ViewEfpPlayList* list = ViewEfpPlayList::getInstance();
  // The view starts itself only while the play list is idle; during a run the list alone decides
  // who plays. With loop off, playedOnce_ limits this to one start until restart clears it.
  if (list && !list->playing() && fx && !fx->isPlaying(this, 0) && (loop_ || !playedOnce_)) {
    play();
    playedOnce_ = 1;
    // A start made while paused is frozen at once.
    if (paused_) fx->setFlags(this, 0, kFreeze);
  }
  if (parentView_ > 0 && followParentSpeed_) {
    const ViewCommon* parent = parentViewTask();
    // Overwrites speed_ every frame, so a value set by hand does not last while the view follows a
    // parent with a model.
    if (const vask::AnimatedModel* model = parent ? parent->getModel() : nullptr) speed_ = model->getMotionSpeed(0);
  }
  if (fx) fx->setSpeed(this, 0, speed_);
  applyLayer(*this, layerIndex_, appliedLayer_, scale_, rotation_);
}

void ViewEfp::restart() {
  if (EffectManager* fx = effects()) fx->stop(this, 0, false);
  // Needed as well as the stop: with loop off, execute would otherwise not start the package
  // again.
  playedOnce_ = 0;
  paused_ = 0;
  frame_ = 0.0f;
}

void ViewEfp::setPosition(const math::Vector4& position) {
  position_ = position;
  // The position reaches the manager only through play. A package of 0 frames is restarted to take
  // it up now, while a longer one gets it at its next start.
  if (package_ && package_->getDurationFrames() == 0) restart();
}

void ViewEfp::setRotation(const math::Vector4& rotation) {
  rotation_ = rotation;
  if (package_ && package_->getDurationFrames() == 0) restart();
}

void ViewEfp::loadSettings(XmlElement* element) {
  if (!element) return;
  readXmlBool(paused_, element->childElementByName("pause"));
  readXmlBool(stepOnce_, element->childElementByName("updateOnce"));
  readLayerIndex(layerIndex_, element->childElementByName("layerIndex"));
  // Taken from the file without a range check; play puts a number outside the viewer's list back
  // to 0.
  readXmlInt(parentView_, element->childElementByName("parentIndex"));
  readXmlVector(position_, element->childElementByName("position"));
  readXmlVector(rotation_, element->childElementByName("rotation"));
  readXmlColor(color_, element->childElementByName("color"));
  readXmlFloat(scale_, element->childElementByName("scale"));
  readXmlFloat(speed_, element->childElementByName("speed"));
  readXmlBool(loop_, element->childElementByName("loop"));
  // With loop off, a stored true keeps the package from starting by itself until restart clears
  // the mark.
  readXmlBool(playedOnce_, element->childElementByName("playFirst"));
  // As in ViewEffect, this keeps applyLayer from replacing the loaded scale and rotation.
  appliedLayer_ = layerIndex_;
}

void ViewEfp::saveSettings(XmlElement* element) {
  if (!element) return;
  XmlElement* children[] = {makeXmlBoolElement("pause", paused_ != 0),
                            makeXmlBoolElement("updateOnce", stepOnce_ != 0),
                            makeXmlIntElement("layerIndex", layerIndex_),
                            makeXmlIntElement("parentIndex", parentView_),
                            makeXmlVectorElement("position", position_),
                            makeXmlVectorElement("rotation", rotation_),
                            makeXmlColorElement("color", color_),
                            makeXmlFloatElement("scale", scale_),
                            makeXmlFloatElement("speed", speed_),
                            makeXmlBoolElement("loop", loop_ != 0),
                            makeXmlBoolElement("playFirst", playedOnce_ != 0)};
  for (XmlElement* child : children) {
    if (child) element->appendChild(child);
  }
}

void ViewEfp::onSpeedChanged() {
  if (EffectManager* fx = effects()) fx->setSpeed(this, 0, speed_);
}

void ViewEfp::resetSpeed() { speed_ = 1.0f; }

void ViewEfp::pressRestart() {
  restart();
  // The parent is restarted only on this button and only when the option is on; a plain restart
  // leaves it alone.
  if (!restartParent_) return;
  if (ViewCommon* parent = parentViewTask()) parent->restart();
}

void ViewEfp::showPanel() {
  ImguiManager* ui = ImguiManager::instance_;
  if (!ui) return;
  char text[96];
  std::snprintf(text, sizeof text, "frame: %6.2f/%6.2f", static_cast<double>(frame_), static_cast<double>(frameCount()));
  ui->addText(text);
  ui->addButton("プレイリストに追加###efp playlist", 0.0f, 0.0f, &onEfpAdd, this, nullptr);
  const ViewCommon* parent = parentView_ > 0 ? parentViewTask() : nullptr;
  if (parentView_ > 0) ui->addCheckbox("parentのスピードに合わせる", &followParentSpeed_, nullptr, nullptr);
  // While the parent's speed is followed, the slider gives way to a text, since execute would
  // overwrite any change made with it.
  if (parent && parent->getModel() && followParentSpeed_) {
    std::snprintf(text, sizeof text, "speed: %6.2f  %s", static_cast<double>(speed_), "Apply parent speed!");
    ui->addText(text);
  } else {
    ui->addText("speed");
    ui->addSliderFloat("##efp speed", &speed_, 5.0f, 0.0f, "%.2f", &onEfpSpeed, this);
    ui->addButton("スピードリセット##efp speed reset", 0.0f, 0.0f, &onEfpSpeedReset, this, nullptr);
  }
  ui->addButton("リスタート", 0.0f, 0.0f, &onEfpRestart, this, nullptr);
  ui->addCheckbox("parentも一緒にリスタートする", &restartParent_, nullptr, nullptr);
  ui->addCheckbox("loop##efp loop", &loop_, nullptr, nullptr);
  ui->addCombo("play layer##eff play layer", &layerIndex_, kLayerNames, kEffectLayerCount, kLayerComboRows, nullptr,
               nullptr);
  showParentSelector();
}

void ViewEfp::addToPlayList() {
  EfpWindow& window = efpWindow();
  ImguiManager* ui = ImguiManager::instance_;
  if (ui) {
    if (!window.window) {
      ImguiManager::storeHandle(&window.window, ui->addWindow("playlist efp", 300, 200, 1000.0f, 50.0f, 0, 0, 0.0f));
    } else {
      ui->setCurrentParent(&window.window);
    }
    ImguiManager::setNodeVisible(&window.window, 1);
  }
  window.shown = 1;
  if (window.widgets.count() == 0) {
    window.widgets.push(ui ? ui->addButton("play###efp play", 0.0f, 0.0f, &onEfpPlay, nullptr, nullptr) : nullptr);
    window.widgets.push(ui ? ui->addButton("delete all###efp delete all", 0.0f, 0.0f, &onEfpDeleteAll, this, nullptr)
                           : nullptr);
  }
  // Taken before the push below, so it is the index of the button about to be added.
  playListSlot_ = static_cast<std::int32_t>(window.deleteButtons.size());
  const std::string file = fileName();
  window.deleteButtons.push_back(ui ? ui->addButton(("x###efp" + file).c_str(), 0.0f, 0.0f, &onEfpDelete, this, nullptr)
                                    : nullptr);
  window.buttonLive.push_back(1);
  window.widgets.push(ui ? ui->addText(file.c_str()) : nullptr);
  // Unlike an effect's hand-over, the package stays with this view; the list holds only a pointer
  // to the view.
  if (ViewEfpPlayList* list = ViewEfpPlayList::getInstance()) list->add(this);
}

void ViewEfp::pressDeleteAll() {
  if (EffectManager* fx = effects()) fx->stop(this, 0, false);
  efpWindow().removeAll();
}

void ViewEfp::pressDelete() {
  EfpWindow& window = efpWindow();
  if (playListSlot_ >= 0 && static_cast<std::size_t>(playListSlot_) < window.buttonLive.size()) {
    // Marked as dead and not erased, so the slot numbers that other views remember still fit.
    window.buttonLive[static_cast<std::size_t>(playListSlot_)] = 0;
    ImguiManager::releaseHandle(&window.deleteButtons[static_cast<std::size_t>(playListSlot_)]);
  }
  if (ViewEfpPlayList* list = ViewEfpPlayList::getInstance()) list->remove(this);
}

// ---- ViewEfpPlayList ---------------------------------------------------------------------------

ViewEfpPlayList* ViewEfpPlayList::create(TaskBase* parent) {
  // At most one list task exists at a time. A later call returns it and ignores its own parent; a
  // null parent without a list gives null.
  if (efpPlayListInstance || !parent) return efpPlayListInstance;
  efpPlayListInstance = new (kTag) ViewEfpPlayList(parent);
  return efpPlayListInstance;
}

ViewEfpPlayList* ViewEfpPlayList::getInstance() { return efpPlayListInstance; }

ViewEfpPlayList::ViewEfpPlayList(TaskBase* parent) : TaskBase(parent, "ViewEfpPlayList", 0, 0) {
  views_.setGrowth(2.0f);
}

ViewEfpPlayList::~ViewEfpPlayList() {
  // Views may be destroyed after this task; getInstance then gives them null and they skip the
  // list.
  if (efpPlayListInstance == this) efpPlayListInstance = nullptr;
}

void ViewEfpPlayList::add(ViewEfp* view) {
  if (view) views_.push(view);
}

void ViewEfpPlayList::remove(const ViewEfp* view) {
  for (ViewEfp*& slot : views_) {
    // Slots are emptied and not erased, so current_ keeps its meaning during a run. The loop goes
    // through the whole list because a view can have been added more than once.
    if (slot == view) slot = nullptr;
  }
}

std::int32_t ViewEfpPlayList::nextSlot(std::int32_t from) const {
  const std::int32_t n = static_cast<std::int32_t>(views_.count());
  // Walks once round the ring and tries from itself last. With 4 slots, from 2 and slot 3 empty,
  // it tries 3 and then (2 + 2) % 4 = 0. A lone view is therefore its own successor, and an empty
  // list gives -1 without dividing by 0.
  for (std::int32_t step = 1; step <= n; ++step) {
    const std::int32_t at = (from + step) % n;
    if (views_[static_cast<std::uint32_t>(at)]) return at;
  }
  return -1;
}

void ViewEfpPlayList::start(std::int32_t index, bool stay) {
  const std::int32_t n = static_cast<std::int32_t>(views_.count());
  if (index < 0 || index >= n) return;
  if (EffectManager* fx = effects()) {
    // Every listed view is silenced, since any of them may have started itself before the run.
    for (ViewEfp* view : views_) {
      if (view) fx->stop(view, 0, false);
    }
  }
  current_ = index;
  // Without stay an empty slot is skipped in favour of the next filled one; with stay the index is
  // kept even if nothing can play there.
  if (!stay && !views_[static_cast<std::uint32_t>(current_)]) {
    const std::int32_t next = nextSlot(current_);
    if (next >= 0) current_ = next;
  }
  if (ViewEfp* view = views_[static_cast<std::uint32_t>(current_)]) view->play();
  stayOnStart_ = stay ? 1 : 0;
  // From here on ViewEfp::execute no longer starts views by itself. With stayOnStart_ set, the
  // list's execute does not move on either.
  playing_ = 1;
}

void ViewEfpPlayList::execute(float) {
  if (views_.count() == 0 || !playing_ || stayOnStart_) return;
  EffectManager* fx = effects();
  if (!fx) return;
  const std::int32_t n = static_cast<std::int32_t>(views_.count());
  if (current_ < 0 || current_ >= n) current_ = 0;
  const ViewEfp* view = views_[static_cast<std::uint32_t>(current_)];
  // The run waits for the current view's playback to end; an emptied slot has nothing to wait for
  // and is passed at once.
  if (view && fx->isPlaying(view, 0)) return;
  const std::int32_t next = nextSlot(current_);
  if (next < 0) return;
  current_ = next;
  // nextSlot returns only filled slots, so the pointer is not null. The ring has no end, so the
  // run starts over after the last view.
  views_[static_cast<std::uint32_t>(current_)]->play();
}

}  // namespace ovn
