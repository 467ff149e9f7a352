#pragma once
// D2aReiju: the command-spell HUD: the layout "hud_reiju.d2b" with a hero's
// three stroke tags, each fresh ("before") or used ("after"), a
// half-transparent black over the whole screen while it is shown, and the
// use of one stroke: the full-screen effect "xe_common_evt_130_00.efp" and
// its sound at once, then, half a second later, the tag's "use", after
// which it shows "after". One instance at a time (createInstance); its
// owner (the command spells' counter view) calls the operations below; it
// reads no input.
//
// step_: 0 after construction; 4 after open and after a use; 1 from
// playUse until useDelay_ has passed while visible; 2 while the tag plays
// "use". After close the HUD keeps drawing (its darkening included) until
// setVisible (false).
//
// Threads: the task tree's phases (it animates while the game is paused).

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/effect/effect_handle.h"
#include "game/chara/hero/reijyu_views.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}  // namespace ovn

namespace vask {

namespace d2a_states {
inline constexpr R kReijuTag[] = {{"before", R::kGo, 0}, {"use", R::kGo, 2}, {"after", R::kGo, 2}};
}  // namespace d2a_states

// 0 "before", 1 "use", 2 "after"; 0 replays, 1 and 2 go on to 2. Built on a
// task it stops at frame 0.
class D2aObjReijuTag : public D2aObjStateTable<d2a_states::kReijuTag> {
public:
  enum State : std::int32_t { kBefore = 0, kUse = 1, kAfter = 2 };
  D2aObjReijuTag() = default;
  explicit D2aObjReijuTag(ovn::D2aTask* task) : D2aObjStateTable(task) { stop(); }
  void play(std::int32_t state) { setState(state, false, true); }
};

// Plays the command-spell effect package at the centre of the render area
// for (owner, 0), running in pause mode, in draw layer 16: the stroke's
// full-screen effect of this HUD and of the menu. The package must have
// loaded with data.
void playReijuUseEffect(const ovn::EfpHandle& effect, const void* owner);

// The hero's command spells (Reijyu) show their stroke counter on it: the
// HUD's view maker makes it beside the menu, under the player's hero.
class D2aReiju final : public ovn::TaskBase, public ReijuCounterView {
public:
  static constexpr const char* kTag = "D2aReiju::instance_";
  static constexpr const char* kLayoutTag = "D2aReiju::d2anime_";
  static constexpr const char* kLayoutFile = "hud_reiju.d2b";
  static constexpr const char* kEffectFile = "xe_common_evt_130_00.efp";
  static constexpr std::int32_t kTags = 3;

  // The instance; a new one under parent when there is none and parent is
  // not null.
  static D2aReiju* createInstance(ovn::TaskBase* parent);
  static D2aReiju* getInstance();

  explicit D2aReiju(ovn::TaskBase* parent);
  ~D2aReiju() override;

  // The layout loaded or failed and the effect no longer loading; binds the
  // state objects.
  bool query() override;
  void execute(float dt) override;
  void executePaused(float dt) override { execute(dt); }
  void draw(float dt) override;

  // Shows the HUD with n fresh tags (the last n); n outside 0 to 3 does
  // nothing.
  void open(std::int32_t n) override;
  void close() override;
  // The use of tag index (0 to 2; another index plays the effect and the
  // sound only); nothing at all before the effect has loaded.
  void playUse(std::int32_t index);
  void setVisible(bool visible) override { visible_ = visible; }
  bool isOpen() const { return root_.state() == 1 && root_.isPlaying(); }
  bool isClosed() const override { return root_.state() == 2 && !root_.isPlaying(); }
  bool isIdle() const { return step_ == 4; }
  bool isUseFinished() const;

  bool visible() const { return visible_; }
  std::int32_t step() const { return step_; }
  float useTimer() const { return useTimer_; }
  const D2aObjReijuTag& tag(std::int32_t index) const { return tags_[index >= 0 && index < kTags ? index : 0]; }
  const D2aObjSimpleInLoopOut2& root() const { return root_; }
  ovn::D2aTask* layout() const { return d2anime_; }

private:
  ovn::D2aTask* d2anime_ = nullptr;
  ovn::EfpHandle useEffect_;
  bool effectLoading_ = true;
  D2aObjSimpleInLoopOut2 root_;
  D2aObjReijuTag tags_[kTags];
  bool visible_ = false;
  float dimAlpha_ = 0.5f;
  float useDelay_ = 0.5f;
  float useTimer_ = 0.0f;
  std::int32_t useIndex_ = 0;
  std::int32_t step_ = 0;
};

}  // namespace vask
