#pragma once
// The 2D screen filters: five full-screen overlays that menus, dialogs,
// pause pages, loading screens and 2D events put over the picture. Two
// vignettes are drawn from one corner texture mirrored into the four
// corners; three translucent backgrounds play one D2a layout each ("in",
// then "loop" replayed, then "out" when hidden). Each filter is loaded once
// and afterwards only shown or hidden, with a depth, a render layer and
// optionally a colour the caller chooses.
//
// Filter2DEffect owns them: a task under the scene-effect task, one
// instance reached through getInstance() (null before creation and after
// destruction). Its paused execute runs the normal execute, so the filters
// keep animating while the game is paused.
//
// Threads: the task tree's phases; draw records through the DrawHelper on a
// distribution thread and touches only the filters' own state.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"

namespace ovn {
class D2aTask;
}

namespace vask {

// Kind indices of the filters (their index in Filter2DEffect's list).
enum Filter2DKind : std::int32_t {
  kFilterVignet = 0,
  kFilterUiVignet = 1,
  kFilterPause = 2,
  kFilterDialog = 3,
  kFilterUserTitle = 4,
  kFilterKindCount = 5,
};

// The name id of each kind's name ("vignet", "ui_vignet", "pause_filter",
// "dialog_filter", "user_title_filter"), by kind index.
extern const std::uint32_t filterKindIds[kFilterKindCount];
// The name id of "t_bg_00", the layout object the layout filters colour.
extern const std::uint32_t filterBackgroundObjectId;

class Filter2D {
public:
  Filter2D(const char* name, std::uint32_t kindId) : name_(name), kindId_(kindId) {}
  virtual ~Filter2D() = default;
  Filter2D(const Filter2D&) = delete;
  Filter2D& operator=(const Filter2D&) = delete;

  // Starts loading the filter's resources.
  virtual void load() = 0;
  // True while still loading.
  virtual bool updateLoading() = 0;
  virtual void show(bool show) { active_ = show; }
  virtual void update(float dt) = 0;
  virtual void draw() = 0;
  virtual void setScale(float scale) { scale_ = scale; }
  virtual void setDepth(float depth) { depth_ = depth; }
  virtual void setLayer(std::int32_t layer) { layer_ = layer; }
  virtual void setColor(const float color[4]);
  virtual void resetColor() {}

  const char* name() const { return name_; }
  std::uint32_t kindId() const { return kindId_; }
  bool isActive() const { return active_; }
  float scale() const { return scale_; }
  float depth() const { return depth_; }
  std::int32_t layer() const { return layer_; }
  const float* color() const { return color_; }

protected:
  const char* name_;
  std::uint32_t kindId_;
  bool active_ = false;
  float scale_ = 1.0f;
  float depth_ = 0.0f;
  std::int32_t layer_ = 27;
  float color_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// A filter drawn from the texture name + ".dds".
class TextureFilter2D : public Filter2D {
public:
  using Filter2D::Filter2D;
  void load() override;
  bool updateLoading() override { return texture_.updateWhenLoaded(); }
  void update(float) override {}
  const ovn::Texture& texture() const { return texture_; }

protected:
  // The corner texture mirrored into the four corners of the visible area,
  // letterbox included: 668 x 668 quads on layer, at depth.
  void drawCorners(std::int32_t layer, float depth) const;

  ovn::Texture texture_;
};

// The game's vignette: always render layer 27 at depth 9001.
class VignetFilter final : public TextureFilter2D {
public:
  VignetFilter();
  void draw() override { drawCorners(27, 9001.0f); }
};

// The menus' vignette: the caller's layer and depth.
class UiVignetFilter final : public TextureFilter2D {
public:
  UiVignetFilter();
  void draw() override { drawCorners(layer_, depth_); }
};

// A filter playing a D2a layout: state 0 idle, 1 "in", 2 "loop", 3 "out".
class D2aFilter2D : public Filter2D {
public:
  enum AnimationState : std::int32_t { kIdle = 0, kIn = 1, kLoop = 2, kOut = 3 };

  D2aFilter2D(const char* layout, std::uint32_t kindId);
  ~D2aFilter2D() override;

  // The layout started loading at construction.
  void load() override {}
  bool updateLoading() override;
  void show(bool show) override;
  void update(float dt) override;
  void draw() override;
  void setScale(float scale) override;
  void setDepth(float depth) override;
  void setLayer(std::int32_t layer) override;
  void setColor(const float color[4]) override;
  // Called once when the layout has finished loading.
  virtual void onLoaded() {}

  std::int32_t animationState() const { return state_; }
  const ovn::D2aTask* layout() const { return layout_; }
  ovn::D2aTask* layout() { return layout_; }

protected:
  ovn::D2aTask* layout_;
  std::int32_t state_ = kIdle;
};

// The three background filters share one layout and colour its object
// "t_bg_00"; each restores its own default colour.
class BackgroundFilter2D : public D2aFilter2D {
public:
  BackgroundFilter2D(std::uint32_t kindId, const float defaultColor[4]);
  void setColor(const float color[4]) override;
  void resetColor() override { setColor(defaultColor_); }
  // Invisible until shown: the layout stops at frame 0 with the colour.
  void onLoaded() override;

private:
  void applyColor();
  float defaultColor_[4];
};

class PauseFilter final : public BackgroundFilter2D {
public:
  PauseFilter();
};

class DialogFilter final : public BackgroundFilter2D {
public:
  DialogFilter();
};

class UserTitleFilter final : public BackgroundFilter2D {
public:
  UserTitleFilter();
};

class Filter2DEffect final : public ovn::TaskBase {
public:
  // Nothing when the instance exists; otherwise creates it under parent
  // (tag "Filter2DEffect"). Called by the scene-effect task only.
  static Filter2DEffect* createInstance(ovn::TaskBase* parent);
  static Filter2DEffect* getInstance();

  ~Filter2DEffect() override;

  // Every filter has loaded.
  bool query() override;
  void execute(float dt) override;
  void executePaused(float dt) override { execute(dt); }
  void draw(float dt) override;

  // The filter of kind index (0 to 4) gets depth, layer and show, in that
  // order; nothing for another index.
  void startFilter(bool show, std::int32_t kind, float depth, std::int32_t layer);
  // As startFilter, with the colour set first.
  void startFilterWithColor(bool show, std::int32_t kind, const float color[4], float depth, std::int32_t layer);
  // startFilter for "ui_vignet".
  void startVignet(bool show, float depth, std::int32_t layer) { startFilter(show, kFilterUiVignet, depth, layer); }
  // Shows or hides the "vignet" filter only.
  void showVignet(bool show);
  // Every filter back to its default colour.
  void resetFilterColors();
  // The first filter of that kind id, or null.
  Filter2D* findFilter(std::uint32_t kindId) const;

private:
  explicit Filter2DEffect(ovn::TaskBase* parent);
  void buildFilters();

  ovn::SimpleVector<Filter2D*> filters_;
};

}  // namespace vask
