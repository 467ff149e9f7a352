/*
 * Presents a list of skill entries one page at a time on a card that slides in, plays a timed
 * reveal and then waits. The entries must be set before prepare(), which binds the loaded layout
 * and fills the first page. From there update() moves the state on by labels and timers, while
 * decide() cuts the entrance short, turns the page or closes after the last entry. A page turn
 * runs kSlideOut, kSlideIn, kReveal and kLoop, and the two timers are shared by these steps.
 */
#include "game/menu/result/active_skill_dialog.h"

#include <algorithm>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "game/database/hero_db.h"
#include "game/menu/result/result_texts.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

constexpr const char* kDetailChild = "askill_g_detail_00";
constexpr const char* kCrossA = "result_p_eff_askill_cross_00";
constexpr const char* kCrossB = "result_p_eff_askill_cross_01";
// The position in this list is the ripple's index: prepare() places ripples_[i] at anchor i, so
// the order must match the kRipple constants.
constexpr const char* kRippleAnchors[ActiveSkillDialog::kRipples] = {
    "n_askill_new", "n_attach_eff_get_star", "n_attach_eff_get_power", "n_attach_eff_get_cooldown"};
// Points on the reveal's clock, counted from startReveal. Stars change after about 0.13, the power
// ripple starts at 0.3 and its value changes after about 0.43, where the cooldown ripple starts;
// its value follows after about 0.57. A new skill runs from about 0.07 to 0.2 instead.
constexpr float kStarStep = 2.0f / 15.0f;
constexpr float kPowerStart = 0.3f;
constexpr float kPowerStep = 13.0f / 30.0f;
constexpr float kCooldownStep = 17.0f / 30.0f;
constexpr float kNewStart = 1.0f / 15.0f;
constexpr float kNewStep = 0.2f;

// The row number is the card's state, and the last column is the state that follows when the label
// ends. Row 4, "to_active", leads to row 1, which then repeats itself; row 2 leads to row 3 in the
// same way.
constexpr D2aStateRule kDetailLooks[] = {{"loop", D2aStateRule::kGo, 0},
                                         {"loop_active", D2aStateRule::kGo, 1},
                                         {"to_passive", D2aStateRule::kGo, 3},
                                         {"loop_passive", D2aStateRule::kGo, 3},
                                         {"to_active", D2aStateRule::kGo, 1}};

// What the card shows of one skill id.
struct SkillValues {
  // Separates a skill that has no record from one whose values are really 0; showPage chooses its
  // starting numbers by it.
  bool known = false;
  float power = 0.0f;
  float cooldown = 0.0f;
  std::int32_t grade = 0;
};

SkillValues skillValues(std::int32_t skillId) {
  SkillValues values;
  const HeroDB* db = HeroDB::getInstance();
  if (!db || !db->findRecord(skillId)) return values;
  // Power and grade are looked up by owner and skill together, so the owner comes first.
  const std::int32_t owner = db->getSkillOwner(skillId);
  values.known = true;
  values.power = db->getSkillPower(owner, skillId);
  values.cooldown = db->getSkillCooldown(skillId);
  values.grade = db->getSkillGradeOf(owner, skillId);
  return values;
}

// A null key leaves out as it was, which is why callers empty the string before each call;
// otherwise the previous text would show again.
void textOfKey(const char* key, ovn::SimpleStringWide& out) {
  if (key) lookUpResultText(ovn::crc32String(key), out);
}

}  // namespace

// ---- ResultActiveSkillDetail ----

const char* ResultActiveSkillDetail::labelName(std::int32_t state) const {
  return state >= 0 && state < static_cast<std::int32_t>(std::size(kDetailLooks)) ? kDetailLooks[state].label : "";
}

void ResultActiveSkillDetail::onFinished(std::int32_t state) {
  // A state outside the table has no successor, so the card stays as it is.
  if (state < 0 || state >= static_cast<std::int32_t>(std::size(kDetailLooks))) return;
  setState(kDetailLooks[state].next, false, true);
}

// ---- ActiveSkillDialog ----

ActiveSkillDialog::ActiveSkillDialog() : ResultDialogBase(kLayoutFile) {}

void ActiveSkillDialog::setEntries(const ActiveSkillEntryList& list) {
  // The count is capped at the array's capacity, while the loop copies the whole array, so nothing
  // from an earlier list stays behind the new count.
  entryCount_ = std::min<std::uint64_t>(list.count, kEntryCapacity);
  for (std::uint64_t i = 0; i < kEntryCapacity; ++i) entries_[i] = list.entries[i];
  page_ = 0;
}

void ActiveSkillDialog::prepare() {
  page_ = 0;
  setD2aTreeLayerAndDepth(layout_, kLayer, kDepth);
  detail_ = ResultActiveSkillDetail(findD2aChild(layout_, kDetailChild, 0));
  crossEffect_ = AlternatingLoopPair(findD2aChild(layout_, kCrossA, 0), findD2aChild(layout_, kCrossB, 0));
  // Stopped before showPage(), which may start it again for an entry that is not new.
  crossEffect_.stop();
  for (std::int32_t i = 0; i < kRipples; ++i) {
    // Zeroed first, so without a layout the ripples are placed at 0, 0 rather than at undefined
    // values.
    float at[5] = {};
    if (layout_) layout_->getObjectTransform(ovn::crc32String(kRippleAnchors[i]), at);
    ripples_[i].placeAt(at[0], at[1]);
  }
  showPage();
  showCaption();
}

bool ActiveSkillDialog::keepLoadedState() {
  bool kept = ResultDialogBase::keepLoadedState();
  // The call stands left of && so that it runs for each ripple even after one has failed; swapping
  // the operands would skip the rest.
  for (ResultRippleEffect& ripple : ripples_) kept = ripple.keepLoadedState() && kept;
  return kept;
}

bool ActiveSkillDialog::reset() {
  // If the base refuses, nothing of this class has been changed yet and the caller gets false.
  if (!ResultDialogBase::reset()) return false;
  for (ResultRippleEffect& ripple : ripples_) ripple.resetToLoaded();
  detail_ = ResultActiveSkillDetail();
  crossEffect_ = AlternatingLoopPair();
  page_ = 0;
  slideTimer_ = ProgressTimer{kSlideSeconds};
  revealTimer_ = ProgressTimer{kRevealSeconds};
  starsToAdd_ = 0;
  powerAfter_ = 0.0f;
  cooldownAfter_ = 0.0f;
  entryCount_ = 0;
  for (ActiveSkillEntry& e : entries_) e = ActiveSkillEntry{};
  heroKind_ = 1;
  return true;
}

bool ActiveSkillDialog::isLoading() {
  bool loading = !isD2aTreeLoaded(layout_);
  // As in keepLoadedState, the order of the operands makes sure each ripple is asked, even when
  // the layout is already known to be loading.
  for (ResultRippleEffect& ripple : ripples_) loading = !ripple.isLoaded() || loading;
  return loading;
}

void ActiveSkillDialog::showPage() {
  const ActiveSkillEntry& e = current();
  ovn::SimpleStringWide text;
  static const char* const kParamTitles[] = {"SYS_MENU_2-1-1-1_detail_param_1", "SYS_MENU_2-1-1-1_detail_param_2"};
  for (std::int32_t row = 0; row < 2; ++row) {
    text.assignCStr(u"");
    textOfKey(kParamTitles[row], text);
    detail_.setParamTitle(row, text.c_str() ? text.c_str() : u"");
    detail_.setParamState(row, row);
    detail_.setParamKindIcon(row, row);
  }
  detail_.setState(ResultActiveSkillDetail::kPlain, false, true);

  const SkillValues before = skillValues(e.oldSkillId);
  const SkillValues after = skillValues(e.newSkillId);
  // Kept for the reveal, which writes the new numbers later while the card still starts from the
  // old ones.
  powerAfter_ = after.power;
  cooldownAfter_ = after.cooldown;
  // An old grade of 2 and a new grade of 3 show 2 stars and leave 1 to add. Without a record of
  // the old skill the card starts with 0 stars and adds all 3, and it shows the new power and
  // cooldown at once.
  if (before.known) {
    detail_.setParamValue(0, before.power);
    detail_.setParamValue(1, before.cooldown);
    detail_.setStarCount(before.grade);
    starsToAdd_ = after.grade - before.grade;
  } else {
    detail_.setParamValue(0, after.power);
    detail_.setParamValue(1, after.cooldown);
    detail_.setStarCount(0);
    starsToAdd_ = after.grade;
  }

  const HeroDB* db = HeroDB::getInstance();
  text.assignCStr(u"");
  textOfKey(db ? db->getSkillNameKey(e.newSkillId) : nullptr, text);
  detail_.setName(text.c_str() ? text.c_str() : u"");
  text.assignCStr(u"");
  textOfKey(db ? db->getSkillTextKey(e.newSkillId) : nullptr, text);
  detail_.setDetail(text.c_str() ? text.c_str() : u"");
  detail_.setIconTexture(heroKind_);
  detail_.setIconKind(e.newSkillId);

  // A new skill stays hidden until the reveal lights it. Other entries are visible from the start,
  // with the cross effect already running.
  if (e.kind == ActiveSkillEntry::kNew) {
    detail_.setState(ResultActiveSkillDetail::kHidden, false, true);
  } else {
    detail_.setState(ResultActiveSkillDetail::kRevealed, false, true);
    crossEffect_.play();
  }
}

void ActiveSkillDialog::showCaption() {
  setResultText(layout_, "m_caption_00",
                current().kind == ActiveSkillEntry::kImproved ? "SYS_MENU_3-9_preview_title_1"
                                                              : "SYS_MENU_3-9_preview_title_0");
  // page_ counts from 0 and the caption from 1: page_ 1 of 3 entries passes 2 and 3.
  setResultPageText(layout_, "m_page_00", page_ + 1, static_cast<std::int64_t>(entryCount_));
}

// Takes a rate from 0 to 1, so 0.5 passes a key of 127.5 to the card's tree.
void ActiveSkillDialog::fade(float v) {
  setD2aTreeKeyScale(detail_.task(), 255.0f * v, ovn::crc32String("t_askill_title_bg_00"), 50.0f);
}

void ActiveSkillDialog::placeCard(float x) {
  if (ovn::D2aTask* card = detail_.task()) card->setObjectPos("n_all", x, 0, 0);
}

void ActiveSkillDialog::startReveal() {
  state_ = kReveal;
  revealTimer_.reset();
  // decide() can get here in the middle of a slide, so the card is brought to full strength and to
  // its resting place at once.
  fade(1.0f);
  placeCard(0.0f);
  // Clears the ripples' step marks of the previous page; with them still set, stepReveal would
  // skip this page's steps.
  for (ResultRippleEffect& ripple : ripples_) ripple.reset();
}

void ActiveSkillDialog::stepReveal(float dt) {
  revealTimer_.update(dt);
  const float t = revealTimer_.elapsed;
  bool ended = false;

  ResultRippleEffect& star = ripples_[kRippleStar];
  // Each ripple follows this pattern: start once its time has come, apply its change once at the
  // step time, then mark it done. After a long frame both can happen in the same call, so no
  // change is lost.
  if (t > 0.0f && !star.isStepDone()) {
    if (!star.isActive()) star.start();
    if (t > kStarStep) {
      detail_.addStars(starsToAdd_);
      star.setStepDone(true);
    }
  }

  if (current().kind == ActiveSkillEntry::kImproved) {
    ResultRippleEffect& power = ripples_[kRipplePower];
    if (t > kPowerStart && !power.isStepDone()) {
      if (!power.isActive()) power.start();
      if (t > kPowerStep) {
        detail_.setParamValue(0, powerAfter_);
        power.setStepDone(true);
      }
    }
    ResultRippleEffect& cooldown = ripples_[kRippleCooldown];
    if (t > kPowerStep && !cooldown.isStepDone()) {
      if (!cooldown.isActive()) cooldown.start();
      if (t > kCooldownStep) {
        detail_.setParamValue(1, cooldownAfter_);
        cooldown.setStepDone(true);
      }
    }
    // The values must have changed and both ripples must have played out. The star ripple is not
    // waited for.
    ended = power.isStepDone() && !power.isActive() && cooldown.isStepDone() && !cooldown.isActive();
  } else {
    ResultRippleEffect& fresh = ripples_[kRippleNew];
    if (t > kNewStart && !fresh.isStepDone()) {
      if (!fresh.isActive()) fresh.start();
      if (t > kNewStep) {
        detail_.setState(ResultActiveSkillDetail::kLighting, false, true);
        crossEffect_.play();
        fresh.setStepDone(true);
      }
    }
    ended = fresh.isStepDone() && !fresh.isActive();
  }
  // The timer is the upper limit: it ends the reveal even if a ripple is still active.
  if (ended || revealTimer_.isEnd()) endReveal();
}

void ActiveSkillDialog::endReveal() {
  state_ = kLoop;
  // Written again because the timer may have ended the reveal before a step was reached, and
  // because the steps for a new skill do not write these two values at all.
  detail_.setParamValue(0, powerAfter_);
  detail_.setParamValue(1, cooldownAfter_);
  slideTimer_.reset();
  revealTimer_.reset();
  fade(1.0f);
  placeCard(0.0f);
}

void ActiveSkillDialog::update(float dt) {
  // The parts advance before the state is examined, so the label tests below see this frame's
  // progress.
  detail_.update(dt);
  crossEffect_.update(dt);
  for (ResultRippleEffect& ripple : ripples_) ripple.update(dt);
  if (layout_) layout_->update(dt);

  switch (state_) {
    case kIn:
      if (isD2aLabelEndReached(layout_, "in")) {
        slideTimer_.reset();
        startReveal();
      }
      break;
    case kLoop:
      // The loop replays as it ends (a replay every frame would hold it on
      // its first frame).
      if (isD2aLabelEndReached(layout_, "loop")) playLayoutLabel("loop");
      break;
    case kOut:
      if (isD2aLabelEndReached(layout_, "out")) onClosed();
      break;
    case kSlideIn: {
      slideTimer_.update(dt);
      const float r = slideTimer_.getRate();
      fade(r);
      // The card comes in from +kSlideDistance and rests at 0. At a rate of 0.25 it is still three
      // quarters of the distance away. kSlideOut runs from 0 to -kSlideDistance, so pages leave on
      // one side and enter from the other.
      placeCard((1.0f - r) * kSlideDistance);
      if (slideTimer_.isEnd()) {
        slideTimer_.reset();
        startReveal();
      }
      break;
    }
    case kSlideOut: {
      slideTimer_.update(dt);
      const float r = slideTimer_.getRate();
      fade(1.0f - r);
      placeCard(r * -kSlideDistance);
      if (slideTimer_.isEnd()) {
        // The contents are swapped here, at the end of the slide, when the card has faded to 0 and
        // the change cannot be seen.
        state_ = kSlideIn;
        detail_.setStarCount(0);
        slideTimer_.reset();
        showPage();
        showCaption();
      }
      break;
    }
    case kReveal:
      stepReveal(dt);
      break;
    default:
      break;
  }
}

void ActiveSkillDialog::draw() {
  ResultDialogBase::draw();
  for (ResultRippleEffect& ripple : ripples_) ripple.draw();
}

// Returns true only for the press that closes the dialog. During kSlideOut and kOut a press has no
// effect.
bool ActiveSkillDialog::decide() {
  switch (state_) {
    case kIn:
    case kSlideIn:
      slideTimer_.reset();
      startReveal();
      return false;
    case kReveal:
      // A press shows a new skill's card at once but leaves the state alone; the reveal still runs
      // to its end in stepReveal.
      if (current().kind == ActiveSkillEntry::kNew) {
        detail_.setState(ResultActiveSkillDetail::kRevealed, false, true);
        crossEffect_.play();
      }
      return false;
    case kLoop:
      // With 3 entries, pages 0 and 1 turn and page 2 closes. Adding 1 on the left avoids an
      // unsigned wrap for an empty list, where 1 < 0 is false and the dialog closes.
      if (static_cast<std::uint64_t>(page_) + 1 < entryCount_) {
        next();
        return false;
      }
      crossEffect_.stop();
      close();
      return true;
    default:
      return false;
  }
}

void ActiveSkillDialog::next() {
  // From here current() is already the next entry while the old card slides away; the card is
  // refilled when that slide ends.
  page_ += 1;
  state_ = kSlideOut;
  slideTimer_.reset();
  slideTimer_.duration = kSlideSeconds;
  crossEffect_.stop();
}

}  // namespace vask
