/*
 * Fills and animates a character detail panel: name, level, sortie count, bond level and gauges
 * for experience, attack and defense. The constructor finds the child parts and works out the
 * full-scale values of the stat gauges; setAll then derives the level from the experience and
 * passes each value to a small setter that writes one named object. The panel's state runs from
 * "in" to "loop" by itself in update, while "out" has to be requested through setState. The layout
 * is enabled just around its own update and draw, and the text and label helpers skip a null part.
 */
#include "game/ui/d2a_common_detail.h"

#include <cmath>
#include <cstdio>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/save/playable_chara.h"
#include "game/ui/chara_picture_services.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

using ovn::D2aTask;
using ovn::crc32Constant;

constexpr std::uint32_t kBondPart = crc32Constant("com_p_icon_bondlv_00");
constexpr std::uint32_t kGaugePart = crc32Constant("com_p_detail_svnt_gauge_00");
constexpr std::uint32_t kName = crc32Constant("m_name_00");
constexpr std::uint32_t kLevelCaption = crc32Constant("m_lv_00");
// The same object name serves the level in the layout, the value in a gauge and the level in the
// bond icon; the task passed along decides which is written.
constexpr std::uint32_t kCommonDetailNumber = crc32Constant("m_number_00");
constexpr std::uint32_t kSortieCaption = crc32Constant("m_item_sortie_00");
constexpr std::uint32_t kSortieNumber = crc32Constant("m_number_sortie_00");
constexpr std::uint32_t kSortieBg = crc32Constant("t_bg_sortie_00");
constexpr std::uint32_t kGaugeCaption = crc32Constant("m_item_00");
constexpr std::uint32_t kBar = crc32Constant("t_gauge_00_anim");
constexpr std::uint32_t kCommonDetailIcon = crc32Constant("t_icon_00");
constexpr std::int32_t kUsLanguage = 1;
// The sortie caption's measure.
constexpr float kSortieFontSize = 24.0f;
constexpr std::int32_t kSortieFont = 7;

void commonDetailRewind(D2aTask* task) {
  if (!task) return;
  task->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagPlaying);
  task->setFrame(0.0f);
}
void clearLoop(D2aTask* task) {
  if (task) task->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagLoop);
}
void commonDetailPlay(D2aTask* task, const char* label, bool loop) {
  if (!task) return;
  task->playLabel(label, loop, false, 1.0f, false);
  task->flags_ |= D2aTask::kFlagPlaying;
}
// A null task, or one playing another label, counts as finished, so a layout without the bond icon
// does not hold up isStateDone.
bool commonDetailUnfinished(const D2aTask* task, const char* label) {
  return task && task->isPlayingLabel(label) && !task->isAnimeEnd();
}
// "%ls"-style copy into 64 wide characters.
void commonDetailSetText(D2aTask* task, std::uint32_t object, const char16_t* text) {
  if (!task) return;
  char16_t buffer[64] = {};
  if (text) {
    for (int i = 0; i < 63 && text[i]; ++i) buffer[i] = text[i];
  }
  task->setTextByHash(object, buffer);
}
void setNumber(D2aTask* task, std::uint32_t object, const char* format, std::int32_t value) {
  char narrow[64];
  std::snprintf(narrow, sizeof(narrow), format, value);
  char16_t wide[64] = {};
  for (int i = 0; i < 63 && narrow[i]; ++i) wide[i] = static_cast<char16_t>(narrow[i]);
  commonDetailSetText(task, object, wide);
}
const char16_t* commonDetailTextOf(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }
float clamp01(float f) { return f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f; }

}  // namespace

D2aCommonDetail::D2aCommonDetail(D2aTask* layout, bool withCaptions) : layout_(layout) {
  if (!layout_) return;
  commonDetailRewind(layout_);
  // The rewind has gone to frame 0, but the waiting pose is the first frame of "in", so this must
  // come second.
  layout_->setFrame(layout_->getLabelStart("in"));
  clearLoop(layout_);
  layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagActive);
  bond_ = layout_->findChildByHash(kBondPart, 0);
  commonDetailRewind(bond_);
  clearLoop(bond_);
  for (std::int32_t i = 0; i < kGaugeCount; ++i) {
    gauges_[i] = layout_->findChildByHash(kGaugePart, i);
    commonDetailRewind(gauges_[i]);
    clearLoop(gauges_[i]);
  }
  if (withCaptions) fillCaptions();
  // Raises each maximum to the best value a playable character has at kMaxLevel. These are the
  // full lengths of gauges 1 and 2, so the bars of different characters share one scale.
  for (std::int32_t i = 0; i < playableCharaCount(); ++i) {
    const std::int32_t hero = playableCharaIdAt(i);
    const std::int32_t attack = chara_picture::heroAttack(hero, kMaxLevel);
    const std::int32_t defense = chara_picture::heroDefense(hero, kMaxLevel);
    if (attack > attackMaximum_) attackMaximum_ = attack;
    if (defense > defenseMaximum_) defenseMaximum_ = defense;
  }
}

void D2aCommonDetail::fillCaptions() {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  ovn::SimpleStringWide text;
  texts->getString(ovn::crc32String("SYS_COMMON_index_lv"), text, false);
  setLevelCaption(commonDetailTextOf(text));
  texts->getString(ovn::crc32String("SYS_COMMON_index_sortie_cnt"), text, false);
  setSortieCaption(commonDetailTextOf(text));
  // The order is the gauge index used by the other methods: 0 experience, 1 attack, 2 defense.
  const char* gaugeKeys[kGaugeCount] = {"SYS_COMMON_index_exp", "SYS_COMMON_index_atk", "SYS_COMMON_index_def"};
  for (std::int32_t i = 0; i < kGaugeCount; ++i) {
    texts->getString(ovn::crc32String(gaugeKeys[i]), text, false);
    if (ovn::getLanguageIndex() == kUsLanguage) text.appendCStr(u"  ");
    setGaugeCaption(i, commonDetailTextOf(text));
  }
  texts->getString(ovn::crc32String("SYS_COMMON_index_k_lv"), text, false);
  setBondCaption(commonDetailTextOf(text));
}

void D2aCommonDetail::update(float dt) {
  if (!layout_) return;
  // The layout and the bond icon may finish "in" on different frames. Each goes on to "loop" by
  // itself, and state 2 begins when neither plays "in" any more. This runs before the layout's
  // update, so an end reached in that update is acted on at the next call.
  if (state_ == 1) {
    if (layout_->isPlayingLabel("in") && layout_->isAnimeEnd()) commonDetailPlay(layout_, "loop", true);
    if (bond_ && bond_->isPlayingLabel("in") && bond_->isAnimeEnd()) commonDetailPlay(bond_, "loop", true);
    if (!layout_->isPlayingLabel("in") && !(bond_ && bond_->isPlayingLabel("in"))) state_ = 2;
  }
  layout_->flags_ |= D2aTask::kFlagActive;
  layout_->update(dt);
  layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagActive);
  // Nothing here clears sortiePending_, so the width (component 2) is written after every layout
  // update, while x (component 0) is written once for each caption.
  if (sortiePending_) {
    if (!sortiePositionSet_ && std::isfinite(sortieX_)) {
      layout_->setObjectPosByHash(kSortieBg, sortieX_, 0, 0);
      sortiePositionSet_ = true;
    }
    layout_->setObjectPosByHash(kSortieBg, sortieWidth_, 2, 0);
  }
}

void D2aCommonDetail::draw() {
  if (!layout_) return;
  layout_->flags_ |= D2aTask::kFlagActive;
  layout_->draw();
  layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagActive);
}

void D2aCommonDetail::setState(std::int32_t state) {
  if (!layout_) return;
  // A state outside 1 to 3 is stored as 0, and playStep answers it with its default branch, the
  // pose at the start of "in".
  state_ = state >= 1 && state <= 3 ? state : 0;
  playStep(state);
}

void D2aCommonDetail::playStep(std::int32_t state) {
  if (!layout_) return;
  switch (state) {
    case 1:
      commonDetailPlay(layout_, "in", false);
      commonDetailPlay(bond_, "in", false);
      break;
    case 2:
      commonDetailPlay(layout_, "loop", true);
      commonDetailPlay(bond_, "loop", true);
      break;
    case 3:
      commonDetailPlay(layout_, "out", false);
      // The bond icon gets no "out": it stays on "loop" or is put there, so the end of state 3
      // depends on the layout alone.
      if (bond_ && !bond_->isPlayingLabel("loop")) commonDetailPlay(bond_, "loop", false);
      break;
    default:
      commonDetailRewind(layout_);
      layout_->setFrame(layout_->getLabelStart("in"));
      commonDetailRewind(bond_);
      clearLoop(layout_);
      clearLoop(bond_);
      for (D2aTask* gauge : gauges_) clearLoop(gauge);
      break;
  }
  // The gauges are not played in any state; each step puts them back to frame 0, and setGaugeFill
  // sets the length of their bars.
  for (D2aTask* gauge : gauges_) commonDetailRewind(gauge);
}

bool D2aCommonDetail::isStateDone(std::int32_t state) const {
  // A state that is not current counts as done. Once update has moved from 1 to 2, a caller
  // waiting for state 1 is released here, not by the label test.
  if (!layout_ || state != state_) return true;
  const char* label = state == 1 ? "in" : state == 2 ? "loop" : state == 3 ? "out" : nullptr;
  if (!label) return true;
  return !commonDetailUnfinished(layout_, label) && !commonDetailUnfinished(bond_, label);
}

void D2aCommonDetail::setAll(std::int32_t hero, std::int32_t experience, std::int32_t bondLevel,
                             std::int32_t sorties) {
  const std::int32_t level = chara_picture::levelFromExp(experience);
  setCharaName(hero);
  setBondLevel(bondLevel);
  setSortieCount(sorties);
  setLevel(level);
  setExperienceGauge(experience, level);
  setStatGauge(1, chara_picture::heroAttack(hero, level), attackMaximum_);
  setStatGauge(2, chara_picture::heroDefense(hero, level), defenseMaximum_);
}

void D2aCommonDetail::setFromRecord(std::int32_t hero, const Record* records, std::int32_t count,
                                    const Record& fallback) {
  // The first matching record wins; a null array or no match leaves the fallback. Name and stats
  // follow the hero argument, so the fallback's own hero field is not read.
  const Record* found = &fallback;
  for (std::int32_t i = 0; records && i < count; ++i) {
    if (records[i].hero == hero) {
      found = &records[i];
      break;
    }
  }
  setAll(hero, found->experience, found->bondLevel, found->sorties);
}

// Refreshes just what follows from the experience; name, bond level and sortie count stay as they
// are.
void D2aCommonDetail::setStats(std::int32_t hero, std::int32_t experience) {
  const std::int32_t level = chara_picture::levelFromExp(experience);
  setLevel(level);
  setExperienceGauge(experience, level);
  setStatGauge(1, chara_picture::heroAttack(hero, level), attackMaximum_);
  setStatGauge(2, chara_picture::heroDefense(hero, level), defenseMaximum_);
}

void D2aCommonDetail::setExperienceGauge(std::int32_t experience, std::int32_t level) {
  setGaugeNumber(0, experience);
  const std::int32_t c = chara_picture::expForLevel(level);
  const std::int32_t d = chara_picture::expForLevel(level + 1);
  // The number shows the total, the bar the progress within the level: between thresholds 100 and
  // 300, an experience of 150 fills 50 / 200 = 0.25. Equal thresholds give a full bar instead of a
  // division by zero.
  setGaugeFill(0, c == d ? 1.0f
                         : static_cast<float>(static_cast<double>(experience - c) / static_cast<double>(d - c)));
}

void D2aCommonDetail::setStatGauge(std::int32_t gauge, std::int32_t value, std::int32_t maximum) {
  setGaugeNumber(gauge, value);
  // Converted before dividing, so 150 of 600 gives 0.25 and not 0. A maximum of zero gives an
  // empty bar.
  setGaugeFill(gauge, maximum == 0 ? 0.0f : static_cast<float>(value) / static_cast<float>(maximum));
}

void D2aCommonDetail::setCharaName(std::int32_t hero) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  ovn::SimpleStringWide name;
  texts->getCharaNameLong(hero, name, false);
  setName(commonDetailTextOf(name));
}

void D2aCommonDetail::setName(const char16_t* text) { commonDetailSetText(layout_, kName, text); }
void D2aCommonDetail::clearName() { commonDetailSetText(layout_, kName, u""); }
void D2aCommonDetail::setLevel(std::int32_t level) { setNumber(layout_, kCommonDetailNumber, "%03d", level); }
// Writes the same object as setLevel and clearLevel, so the last call wins; the sortie, gauge and
// bond text setters share their objects in the same way.
void D2aCommonDetail::setLevelText(const char16_t* text) { commonDetailSetText(layout_, kCommonDetailNumber, text); }
void D2aCommonDetail::clearLevel() { commonDetailSetText(layout_, kCommonDetailNumber, u""); }
void D2aCommonDetail::setLevelCaption(const char16_t* text) { commonDetailSetText(layout_, kLevelCaption, text); }
void D2aCommonDetail::setSortieCount(std::int32_t count) { setNumber(layout_, kSortieNumber, "%5d", count); }
void D2aCommonDetail::setSortieCountText(const char16_t* text) { commonDetailSetText(layout_, kSortieNumber, text); }
void D2aCommonDetail::clearSortieCount() { commonDetailSetText(layout_, kSortieNumber, u""); }

void D2aCommonDetail::setSortieCaption(const char16_t* text) {
  if (!layout_) return;
  if (const ovn::Font* font = ovn::Font::getInstance()) {
    layout_->setObjectPosByHash(kSortieBg, 0.0f, 0, 0);
    const float w = font->measureText(kSortieFontSize, text ? text : u"", false, kSortieFont, 0.0f);
    // x and width add up to 260 for every caption, so a longer text moves x and leaves that sum
    // alone: w = 80 gives x 40 and width 220, w = 100 gives 20 and 240.
    sortieX_ = 120.0f - w;
    sortieWidth_ = w + 140.0f;
    // Hands both values to update, which writes them after stepping the layout. Without a font
    // this is skipped, yet the caption is still written.
    sortiePending_ = true;
    sortiePositionSet_ = false;
  }
  commonDetailSetText(layout_, kSortieCaption, text);
}

void D2aCommonDetail::setGaugeCaption(std::int32_t gauge, const char16_t* text) {
  commonDetailSetText(gaugePart(gauge), kGaugeCaption, text);
}
void D2aCommonDetail::setGaugeNumber(std::int32_t gauge, std::int32_t value) {
  setNumber(gaugePart(gauge), kCommonDetailNumber, "%d", value);
}
void D2aCommonDetail::setGaugeNumberText(std::int32_t gauge, const char16_t* text) {
  commonDetailSetText(gaugePart(gauge), kCommonDetailNumber, text);
}
void D2aCommonDetail::setGaugeFill(std::int32_t gauge, float fraction) {
  // Clamping keeps the bar between empty and kBarWidth when a value exceeds its maximum or falls
  // below its level's threshold.
  if (D2aTask* part = gaugePart(gauge)) part->setObjectPosByHash(kBar, clamp01(fraction) * kBarWidth, 2, 0);
}
void D2aCommonDetail::clearGauge(std::int32_t gauge) {
  commonDetailSetText(gaugePart(gauge), kCommonDetailNumber, u"");
  setGaugeFill(gauge, 0.0f);
}

void D2aCommonDetail::setBondCaption(const char16_t* text) {
  if (!bond_) return;
  commonDetailSetText(bond_, kLevelCaption, text);
  const float w = measureD2aTextWidth(bond_, kLevelCaption, text ? text : u"");
  const auto* message = static_cast<const ovn::D2aMessage*>(bond_->data().findObjectByHash(kLevelCaption));
  // Without the caption object, -1 fails the test below for any width from 0 up, and the icon
  // stays put.
  const float d = message ? message->wnd_x : -1.0f;
  // A caption narrower than wnd_x leaves d - w free, and the icon moves by that much from its
  // first x key: key 10, wnd_x 100 and text width 60 give 50. For a wider caption the icon is not
  // moved.
  if (w <= d) {
    float box[5];
    const ovn::D2aCommon* icon = bond_->data().findObjectByHash(kCommonDetailIcon);
    if (!icon || icon->varPos.channels[0].count() == 0) return;
    box[0] = icon->varPos.channels[0].keyAt(0)->value;
    bond_->setObjectPosByHash(kCommonDetailIcon, box[0] + d - w, 0, 0);
  }
}

// Padded to two digits, so 5 shows as "05"; without a bond icon nothing is written.
void D2aCommonDetail::setBondLevel(std::int32_t level) { setNumber(bond_, kCommonDetailNumber, "%02d", level); }
void D2aCommonDetail::setBondLevelText(const char16_t* text) { commonDetailSetText(bond_, kCommonDetailNumber, text); }
void D2aCommonDetail::clearBondLevel() { commonDetailSetText(bond_, kCommonDetailNumber, u""); }

}  // namespace vask
