#pragma once
// ActiveSkillDialog: the result dialog that shows the active skills the
// hero learned or improved by levelling up during the stage, one page per
// skill: a caption telling a new skill ("SYS_MENU_3-9_preview_title_0")
// from an improved one ("_1"), the page counter "n/m" and the skill's detail
// card (name, description, power and cool-down, grade stars, icon). Each
// page plays a short reveal: a new skill's card lights up; an improved
// one's new stars, power and cool-down appear in turn, each under a ripple.
//
// States after the base's: 4 the page slides in, 5 it slides out, 6 the
// reveal runs. Decide during "in" or a slide starts the reveal at once;
// during a new skill's reveal it lights the card at once (the reveal goes
// on); in the loop it turns the page or, on the last page, closes the
// dialog and answers true.
//
// The skills come from the hero database (an id it does not know shows 0
// for both values and no stars); the texts from the text database (absent:
// the texts are left as they are).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/menu/result/result_dialog_base.h"
#include "game/ui/alternating_loop_pair.h"
#include "game/ui/d2a_active_skill.h"
#include "game/ui/progress_timer.h"

namespace vask {

struct ActiveSkillEntry {
  enum Kind : std::int32_t { kNew = 0, kImproved = 1 };
  std::int32_t kind = kNew;
  std::int32_t oldSkillId = -1;  // -1 for a new skill
  std::int32_t newSkillId = 0;
};

// The stage result's list: count entries of ten are read (a count past ten
// is read as ten).
struct ActiveSkillEntryList {
  static constexpr std::uint64_t kCapacity = 10;
  std::uint64_t count = 0;
  ActiveSkillEntry entries[kCapacity];
};

// The detail card's looks on "askill_g_detail_00" (the card's labels):
// 0 "loop" (plain), 1 "loop_active" (revealed), 2 "to_passive" (goes on to
// 3), 3 "loop_passive" (not yet revealed), 4 "to_active" (lights up, goes
// on to 1); 0, 1 and 3 replay.
class ResultActiveSkillDetail : public D2aObjActiveSkillDetail {
public:
  enum Look : std::int32_t { kPlain = 0, kRevealed = 1, kDarkening = 2, kHidden = 3, kLighting = 4 };
  using D2aObjActiveSkillDetail::D2aObjActiveSkillDetail;
  const char* labelName(std::int32_t state) const override;
  void onFinished(std::int32_t state) override;
};

class ActiveSkillDialog : public ResultDialogBase {
public:
  static constexpr const char* kLayoutFile = "result_l_dialog_askill_00.d2b";
  enum DialogState : std::int32_t { kSlideIn = 4, kSlideOut = 5, kReveal = 6 };
  enum Ripple : std::int32_t { kRippleNew = 0, kRippleStar = 1, kRipplePower = 2, kRippleCooldown = 3, kRipples = 4 };
  static constexpr float kSlideSeconds = 1.0f / 3.0f;
  static constexpr float kRevealSeconds = 0.9f;
  static constexpr float kSlideDistance = 50.0f;
  static constexpr float kDepth = -25.0f;

  ActiveSkillDialog();
  ~ActiveSkillDialog() override = default;

  // Copies the list (its count held to ten); page 0.
  void setEntries(const ActiveSkillEntryList& list);
  void setHeroKind(std::int32_t kind) { heroKind_ = kind; }

  // Page 0; the layout on layer 30 at depth -25; binds the card and the
  // glow; places the ripples on "n_askill_new", "n_attach_eff_get_star",
  // "n_attach_eff_get_power" and "n_attach_eff_get_cooldown"; shows the
  // first page and its caption.
  void prepare() override;
  // Until the layout and the four ripple layouts have loaded.
  bool isLoading() override;
  void update(float dt) override;
  // The layout while visible, then each active ripple.
  void draw() override;
  bool decide() override;
  // The next page: state 5 (slide out), the glow stopped.
  void next() override;
  // The layouts and the four ripples; reset also gives back no entries,
  // page 0, hero kind 1, the timers unstarted and the parts unbound.
  bool keepLoadedState() override;
  bool reset() override;

  std::int32_t page() const { return page_; }
  std::uint64_t entryCount() const { return entryCount_; }
  const ActiveSkillEntry& entry(std::uint64_t i) const { return entries_[i < kEntryCapacity ? i : 0]; }
  std::int32_t heroKind() const { return heroKind_; }
  std::int32_t starsToAdd() const { return starsToAdd_; }
  float powerAfter() const { return powerAfter_; }
  float cooldownAfter() const { return cooldownAfter_; }
  const ResultActiveSkillDetail& detail() const { return detail_; }
  const AlternatingLoopPair& crossEffect() const { return crossEffect_; }
  const ResultRippleEffect& ripple(std::int32_t which) const { return ripples_[which]; }
  const ProgressTimer& revealTimer() const { return revealTimer_; }

private:
  static constexpr std::uint64_t kEntryCapacity = ActiveSkillEntryList::kCapacity;

  const ActiveSkillEntry& current() const { return entry(static_cast<std::uint64_t>(page_)); }
  void showPage();
  void showCaption();
  void fade(float v);
  void placeCard(float x);
  void startReveal();
  void stepReveal(float dt);
  void endReveal();

  ResultActiveSkillDetail detail_;
  AlternatingLoopPair crossEffect_;
  ResultRippleEffect ripples_[kRipples];
  std::int32_t page_ = 0;
  ProgressTimer slideTimer_{kSlideSeconds};
  ProgressTimer revealTimer_{kRevealSeconds};
  std::int32_t starsToAdd_ = 0;
  float powerAfter_ = 0.0f;
  float cooldownAfter_ = 0.0f;
  std::uint64_t entryCount_ = 0;
  ActiveSkillEntry entries_[kEntryCapacity];
  std::int32_t heroKind_ = 1;
};

}  // namespace vask
