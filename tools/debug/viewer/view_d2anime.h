#pragma once
// ViewD2anime (tag "ViewD2anime"): the resource viewer's view of a D2a
// layout file (kind 7). It loads the layout into a D2a task of its own
// (always as a ".d2b" file, whatever the extension it was opened with),
// updates and draws it every frame, writes the root object "_root_"'s
// placement (x, y, scale x, scale y, depth) each frame, and offers a panel
// to play one of the layout's sections, change the speed, pause, and show
// the layout at 81.5 % size (the size of the events' layouts).
//
// Scale: a layout authored for 960 x 544 fills a 1920 x 1080 screen at
// (2.0, 1.9852941); that is the scale unless the tool window's
// "DisplayD2aInActualSize" is on (then 1 x 1), and a configuration entry
// always sets it.
//
// Settings in the viewer's configuration file: "sectionIndex" (an index of
// the section list, "(None)" first; one outside the list is ignored) and
// "position" (x and y of the root).
//
// Threads: the task tree's thread; draw may run on a distribution thread
// (it touches only this view's layout).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/debug/viewer/view_common.h"

namespace ovn {

class D2aTask;
class Viewer;

class ViewD2anime final : public ViewCommon {
public:
  static constexpr const char* kTag = "ViewD2anime";
  static constexpr std::int32_t kKind = 7;
  static constexpr std::int32_t kMaxSections = 64;
  static constexpr float kScreenScaleX = 2.0f;
  static constexpr float kScreenScaleY = 1.9852941f;  // 1080 / 544
  static constexpr float kEventScale = 0.815f;
  static constexpr const char* kRootObject = "_root_";
  static constexpr const char* kNoSection = "(None)";

  // The view as a child of viewer; null for a null viewer.
  static ViewCommon* create(Viewer* viewer, const char* path);

  ViewD2anime(TaskBase* parent, const char* path);
  ~ViewD2anime() override;

  // Ready once the layout has loaded or failed: the section list is then
  // "(None)" and the layout's sections in its order.
  bool query() override;
  // The root's placement, then one frame of the layout at the game's time.
  void execute(float dt) override;
  // The 81.5 % size when chosen, the current frame applied, the layout.
  void draw(float dt) override;

  // ---- View operations ----
  // The current view draws no label.
  void drawCurrent(std::int32_t row) override;
  // Triangle pressed this frame (under the input focus): the current
  // section from its start, or from its end while the speed is negative.
  void restart() override;
  // (x, y, 0, 0) of the root; a new position sets only x and y.
  math::Vector4 getPosition() const override;
  void setPosition(const math::Vector4& position) override;
  void loadSettings(XmlElement* element) override;
  void saveSettings(XmlElement* element) override;
  void showPanel() override;

  // ---- The panel's changes (a tool window that implements the widgets
  // calls them; they are public for a host that drives the view) ----
  // Plays sections_[sectionIndex_] (loop on, from the start, the layout's
  // speed, not forced); an index outside the list plays nothing.
  void playSection();
  // Chooses a section: false (nothing changes) outside the list.
  bool selectSection(std::int32_t index);
  // The speed of the layout and every layout below it from speed_.
  void applySpeed();
  void resetSpeed();
  // Clears (paused) or sets the playing flag of the whole layout tree.
  void applyPause();
  void setPaused(bool paused) { paused_ = paused ? 1 : 0; }
  void setSpeed(float speed) { speed_ = speed; }
  void setEventSize(bool on) { eventSize_ = on ? 1 : 0; }

  D2aTask* layout() const { return layout_; }
  const std::vector<std::string>& sections() const { return sections_; }
  std::int32_t sectionIndex() const { return sectionIndex_; }
  const float* rootTransform() const { return rootTransform_; }
  float speed() const { return speed_; }
  bool paused() const { return paused_ != 0; }
  bool eventSize() const { return eventSize_ != 0; }

private:
  D2aTask* layout_ = nullptr;
  std::int32_t sectionIndex_ = 0;
  std::vector<std::string> sections_;
  float rootTransform_[5] = {0.0f, 0.0f, kScreenScaleX, kScreenScaleY, 0.0f};
  float speed_ = 1.0f;
  std::uint8_t paused_ = 0;
  std::uint8_t eventSize_ = 0;
  const char* sectionItems_[kMaxSections] = {};
};

}  // namespace ovn
