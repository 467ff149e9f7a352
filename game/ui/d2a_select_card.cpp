/*
 * Animates a card carousel and measures from its layouts where the cards and check boxes belong.
 * Building the slider binds the shadow and the effect view, then reads the key lists once, so the
 * point lists stay fixed afterwards. Each update steps the slider's own state, the shadow and the
 * effects in that order; the effect items share one mode and one countdown, which decide whether
 * an item may start. The card and list-frame classes keep little state and mostly write to, or
 * read from, the layout they are bound to.
 */
#include "game/ui/d2a_select_card.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

const std::uint32_t kCyberId = ovn::crc32String("com_g_eff_cyber_00");
const std::uint32_t kEffectViewId = ovn::crc32String("basecamp_g_select_chara_00");
const std::uint32_t kCharaPicId = ovn::crc32String("n_attach_charapic");
const std::uint32_t kCharaAnimId = ovn::crc32String("n_chara_anim");
const std::uint32_t kFrontId = ovn::crc32String("n_front_anim");
const std::uint32_t kCentreCheckboxId = ovn::crc32String("n_attach_chackbox_center_00");
const std::uint32_t kSelectCardRootId = ovn::crc32String("_root_");
const std::uint32_t kCardAnchorId = ovn::crc32String("n_card");
const std::uint32_t kCardBgId = ovn::crc32String("t_bg_00");
const std::uint32_t kCardPictureId = ovn::crc32String("t_card_00");
const std::uint32_t kListCaptionId = ovn::crc32String("list_p_caption_00");
const std::uint32_t kListNameId = ovn::crc32String("m_name_00");
const std::uint32_t kListDetailId = ovn::crc32String("m_detail_00");
const std::uint32_t kListIconId = ovn::crc32String("t_icon_00");
const std::uint32_t kListId = ovn::crc32String("n_list");
const std::uint32_t kListAttachId = ovn::crc32String("n_attach_list");
const std::uint32_t kScrollbarAttachId = ovn::crc32String("n_attach_scrollbar");
const std::uint32_t kItemAnimId = ovn::crc32String("n_item_anime_a");

bool cardHasObject(ovn::D2aTask* task, std::uint32_t id) {
  return task && task->data().findObjectByHash(id) != nullptr;
}

// A position channel's key list at frame; 0 without the object.
float cardPosAt(ovn::D2aTask* task, std::uint32_t id, std::int32_t channel, float frame) {
  // Channels 0 and 1 are x and y, 2 and 3 the x and y scale, 4 the depth. The keys are read at the
  // frame asked for, whatever frame the layout is playing.
  const ovn::D2aVarPos* pos = task ? task->findObjectVarPos(id) : nullptr;
  return pos ? pos->channels[channel].evaluate(frame) : 0.0f;
}

// The colour channels at frame as RGBA 0 to 1 (the layout keeps a, r, g, b
// 0 to 255); white without the object.
void cardColourAt(ovn::D2aTask* task, std::uint32_t id, float frame, float out[4]) {
  const ovn::D2aVarColor* colour = task ? task->findObjectVarColor(id) : nullptr;
  if (!colour) {
    for (int c = 0; c < 4; ++c) out[c] = 1.0f;
    return;
  }
  out[0] = colour->channels[1].evaluate(frame) / 255.0f;
  out[1] = colour->channels[2].evaluate(frame) / 255.0f;
  out[2] = colour->channels[3].evaluate(frame) / 255.0f;
  out[3] = colour->channels[0].evaluate(frame) / 255.0f;
}

std::uint32_t cardNameId(const char* format, std::int32_t i) {
  char name[48];
  // Index 3 with "n_attach_left_%02d" gives "n_attach_left_03". The buffer holds 47 characters; a
  // longer name would be cut and hash to a different id.
  std::snprintf(name, sizeof name, format, i);
  return ovn::crc32String(name);
}

void cardTransform(ovn::D2aTask* task, std::uint32_t id, float out[5]) {
  if (cardHasObject(task, id)) task->getObjectTransform(id, out);
}

void cardColour(ovn::D2aTask* task, std::uint32_t id, float out[4]) {
  if (cardHasObject(task, id)) task->getObjectColor(id, out);
}

float cardAlpha(ovn::D2aTask* task, std::uint32_t id) {
  // Alpha stays 1 when the task or the object is missing, because cardColour then leaves the array
  // untouched.
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  cardColour(task, id, colour);
  return colour[3];
}

// The layout's colour form of a 0 to 1 channel.
float cardChannel(float value) { return std::clamp(std::floor(value * 255.0f + 0.5f), 0.0f, 255.0f); }

// The task is used unchecked, so callers test it for null first.
void cardSetColour(ovn::D2aTask* task, std::uint32_t id, const float rgba[4]) {
  // Layout colour channels: 0 alpha, 1 red, 2 green, 3 blue.
  task->setObjectColorChannelByHash(id, cardChannel(rgba[3]), 0, 0);
  for (int c = 0; c < 3; ++c) task->setObjectColorChannelByHash(id, cardChannel(rgba[c]), c + 1, 0);
}

}  // namespace

// ---- D2aObjSelectEffect ----

D2aObjSelectEffect::D2aObjSelectEffect(ovn::D2aTask* task)
    : D2aObjStateTable(task), flash_(findD2aChild(task, "basecamp_p_eff_select_chara_00", 0)) {
  // items_ and usedPoints_ grow together: entry n of both belongs to the n-th child, and -1 means
  // no point yet. A default-built view has neither, hence the count checks in usedPoint and
  // placeEffect.
  for (std::int32_t n = 0; n < kItems; ++n) {
    const bool idle = n < kIdleItems;
    items_.push(RoomSelectEffectItem(findD2aChild(task, "com_g_eff_cyber_00", n), false, idle, !idle, false));
    usedPoints_.push(-1);
  }
}

void D2aObjSelectEffect::update(float dt) {
  D2aObjStateTable::update(dt);
  flash_.update(dt);
  for (std::int32_t n = 0; n < static_cast<std::int32_t>(items_.count()); ++n) {
    RoomSelectEffectItem& item = items_[static_cast<std::uint32_t>(n)];
    // Starting an item sets the countdown above 0, so this test fails for the rest of the loop and
    // at most one item starts per call.
    if ((!item.isPlaying() || item.state() == 3) && countdown_ < 1) {
      if (item.isBurstItem() && mode_ == kBurstPlacement) {
        placeEffect(n);
        item.play(RoomSelectEffectItem::kBurst);
        ++burstCount_;
        if (burstCount_ == kLastBurst) {
          mode_ = kIdlePlacement;
          countdown_ = kRestFrames;
        } else {
          // Set to 4 and lowered at the end of this same call, the countdown reads 3, 2 and 1 in
          // the next three calls and 0 in the fourth, which may start the next burst.
          countdown_ = kBurstFrames;
        }
      } else if (!item.isBurstItem() && mode_ == kIdlePlacement && item.randomTrigger()) {
        placeEffect(n);
        item.play(RoomSelectEffectItem::kIdle);
        countdown_ = kRestFrames;
      }
    }
    // Comes after the placement, so an item started above already advances in this call.
    item.update(dt);
  }
  if (countdown_ > 0) --countdown_;
}

void D2aObjSelectEffect::startEffects(std::int32_t state) {
  setState(state, false, true);
  mode_ = kIdlePlacement;
}

void D2aObjSelectEffect::startDecideBurst() {
  setState(kDecide, false, true);
  flash_.setState(0, false, true);
  mode_ = kBurstPlacement;
  // Clears what is left of an idle rest, up to 20 frames, which would otherwise hold back the
  // first burst.
  countdown_ = 0;
}

std::int32_t D2aObjSelectEffect::usedPoint(std::int32_t n) const {
  return n >= 0 && n < static_cast<std::int32_t>(usedPoints_.count()) ? usedPoints_[static_cast<std::uint32_t>(n)]
                                                                        : -1;
}

bool D2aObjSelectEffect::isPointUsed(std::int32_t point) const {
  // Points are not released when an effect ends; an entry lasts until its item is placed again. An
  // item's own last point therefore counts as used, which moves it elsewhere while its side has a
  // free point.
  for (std::int32_t used : usedPoints_) {
    if (used == point) return true;
  }
  return false;
}

std::int32_t D2aObjSelectEffect::pickEffectPosition(std::int32_t lowest, std::int32_t highest) const {
  std::int32_t p = ovn::randomRange(lowest, highest);
  // Eleven checks with wrapping cover all six points of a side. With 6 to 11, a start at 10 and
  // points 10 and 11 used, p goes 10, 11, 6.
  for (std::int32_t tries = 0; tries <= 10; ++tries) {
    if (!isPointUsed(p)) return p;
    p = p >= highest ? lowest : p + 1;
  }
  // With the whole side taken, two items may share the lowest point.
  return lowest;
}

void D2aObjSelectEffect::placeEffect(std::int32_t n) {
  if (!task_ || n < 0 || n >= static_cast<std::int32_t>(usedPoints_.count())) return;
  const ovn::D2aVarPos* pos = task_->findObjectVarPosNth(kCyberId, n);
  // A missing object counts as not mirrored and takes its point from 0 to 5.
  const bool mirrored = pos && pos->channels[2].evaluate(0.0f) < 0.0f;
  const std::int32_t lowest = mirrored ? kPoints / 2 : 0;
  const std::int32_t p = pickEffectPosition(lowest, lowest + kPoints / 2 - 1);
  usedPoints_[static_cast<std::uint32_t>(n)] = p;
  // Only x and y are written. The scale channel has to keep its sign, since the next placement
  // reads it again to choose the side.
  task_->setObjectPosByHashNth(kCyberId, n, kPointTable[p][0], 0, 0);
  task_->setObjectPosByHashNth(kCyberId, n, kPointTable[p][1], 1, 0);
}

// ---- D2aObjCardSlider ----

D2aObjCardSlider::D2aObjCardSlider(ovn::D2aTask* task)
    : D2aObjStateTable(task),
      shadow_(findD2aChild(task, "com_p_bg_shadow_lower_00", 0)),
      effects_(findD2aChild(task, "basecamp_g_select_chara_00", 0)) {
  if (task_) task_->setObjectPosByHash(kEffectViewId, kEffectDepth, 4, 0);
  // The centre point is measured partly in the effect view's layout, so effects_ has to be bound
  // by now.
  computeAttachPoints();
}

void D2aObjCardSlider::onFinished(std::int32_t state) {
  if (state == kOut) {
    stop();
    return;
  }
  D2aObjStateTable::onFinished(state);
}

void D2aObjCardSlider::update(float dt) {
  D2aObjStateTable::update(dt);
  shadow_.update(dt);
  effects_.update(dt);
}

// The states are forced so that opening again replays them from the start even if they are already
// set.
void D2aObjCardSlider::openCardView() {
  setState(kIn, false, true);
  shadow_.setState(0, false, true);
  effects_.setState(D2aObjSelectEffect::kIn, false, true);
  effects_.setMode(D2aObjSelectEffect::kIdlePlacement);
}

// Changes only the carousel's own state. The effect view keeps its mode, so effects can still be
// placed as long as update is called.
void D2aObjCardSlider::closeCardView() { setState(kOut, false, true); }

void D2aObjCardSlider::decideCardView() { effects_.startDecideBurst(); }

// The mode leaves burst placement as soon as the last burst is placed, while items may still be
// playing, so the last item's state is checked as well. The result is also true before any burst
// has started; it tells something only after decideCardView.
bool D2aObjCardSlider::isEffectBurstOver() const {
  const auto& items = effects_.items();
  const bool lastBusy = items.count() > 0 && items[items.count() - 1].state() == 2;
  return effects_.mode() != D2aObjSelectEffect::kBurstPlacement && !lastBusy;
}

bool D2aObjCardSlider::isDecidePlaying() const { return effects_.state() == D2aObjSelectEffect::kDecide; }

void D2aObjCardSlider::getCentreAttachTransform(float out[5]) const { cardTransform(effects_.task(), kCharaPicId, out); }
void D2aObjCardSlider::getCentreAttachColour(float out[4]) const { cardColour(effects_.task(), kCharaPicId, out); }
float D2aObjCardSlider::getCentreAttachAlpha() const { return cardAlpha(effects_.task(), kCharaPicId); }
void D2aObjCardSlider::getAttachTransform(std::uint32_t id, float out[5]) const { cardTransform(task_, id, out); }
void D2aObjCardSlider::getAttachColour(std::uint32_t id, float out[4]) const { cardColour(task_, id, out); }
float D2aObjCardSlider::getAttachAlpha(std::uint32_t id) const { return cardAlpha(task_, id); }

void D2aObjCardSlider::computeAttachPoints() {
  if (!task_) return;
  // Measures the resting arrangement at the first frame of "loop", so the points do not depend on
  // the "in" or slide animation.
  const float frame = task_->getLabelStart("loop");
  for (std::int32_t i = 0; i < kSidePoints; ++i) {
    addSidePoint(i, i, "n_attach_left_%02d", "n_attach_chackbox_left_%02d", "n_back_left_anim", frame);
  }
  addCentrePoint(frame);
  for (std::int32_t i = 0; i < kSidePoints; ++i) {
    // Index 5 is the centre, so right 0 to 4 become 6 to 10.
    addSidePoint(i + kSidePoints + 1, i, "n_attach_right_%02d", "n_attach_chackbox_right_%02d", "n_back_right_anim",
                 frame);
  }
}

void D2aObjCardSlider::addSidePoint(std::int32_t index, std::int32_t side, const char* attach, const char* checkbox,
                                    const char* back, float f) {
  const std::uint32_t a = cardNameId(attach, side);
  const std::uint32_t b = cardNameId(checkbox, side);
  const std::uint32_t k = ovn::crc32String(back);
  // A skipped position shifts the records after it: without left 2, entry 2 of the list has index
  // 3. Match records by their index field, not by their place in the list.
  if (!cardHasObject(task_, a) || !cardHasObject(task_, b) || !cardHasObject(task_, k)) return;
  CardAttachPoint card;
  card.index = index;
  card.x = cardPosAt(task_, a, 0, f) + cardPosAt(task_, k, 0, 0.0f);
  card.y = cardPosAt(task_, a, 1, f) + cardPosAt(task_, k, 1, 0.0f);
  card.scaleX = cardPosAt(task_, a, 2, f);
  card.scaleY = cardPosAt(task_, a, 3, f);
  cardColourAt(task_, a, f, card.colour);
  cardPoints_.push(card);

  CardAttachPoint box;
  box.index = index;
  // The check box's offset shrinks with the card: with the back object at 0, the attach object at
  // x 100, an offset of 20 and scale 0.5, x is 0 + 100 + 10 = 110. The x scale serves for y and
  // both box scales too, so the box keeps its proportions.
  box.x = cardPosAt(task_, k, 0, f) + cardPosAt(task_, a, 0, f) + cardPosAt(task_, b, 0, f) * card.scaleX;
  box.y = cardPosAt(task_, k, 1, f) + cardPosAt(task_, a, 1, f) + cardPosAt(task_, b, 1, f) * card.scaleX;
  box.scaleX = card.scaleX;
  box.scaleY = card.scaleX;
  checkboxPoints_.push(box);
}

void D2aObjCardSlider::addCentrePoint(float f) {
  ovn::D2aTask* view = effects_.task();
  if (!cardHasObject(task_, kFrontId) || !cardHasObject(view, kCharaAnimId) || !cardHasObject(view, kCharaPicId)) {
    return;
  }
  CardAttachPoint card;
  card.index = kSidePoints;
  // f is the start of the carousel's "loop" and is applied to the effect view's keys as well.
  card.scaleX = cardPosAt(view, kCharaAnimId, 2, f);
  card.scaleY = cardPosAt(view, kCharaAnimId, 3, f);
  // The picture sits inside the scaled animation object, whose position is relative to the front
  // object: 10 + 0.5 * 40 + 960 = 990.
  card.x = cardPosAt(view, kCharaAnimId, 0, f) + card.scaleX * cardPosAt(view, kCharaPicId, 0, f) +
           cardPosAt(task_, kFrontId, 0, f);
  card.y = cardPosAt(view, kCharaAnimId, 1, f) + card.scaleY * cardPosAt(view, kCharaPicId, 1, f) +
           cardPosAt(task_, kFrontId, 1, f);
  cardColourAt(view, kCharaPicId, f, card.colour);
  cardPoints_.push(card);
  // The centre card is already stored here, so the card list can be one longer than the check-box
  // list.
  if (!cardHasObject(task_, kCentreCheckboxId)) return;
  CardAttachPoint box;
  box.index = kSidePoints;
  box.x = cardPosAt(task_, kCentreCheckboxId, 0, f) + cardPosAt(task_, kFrontId, 0, f);
  box.y = cardPosAt(task_, kCentreCheckboxId, 1, f) + cardPosAt(task_, kFrontId, 1, f);
  box.scaleX = cardPosAt(task_, kCentreCheckboxId, 2, f);
  box.scaleY = cardPosAt(task_, kCentreCheckboxId, 3, f);
  checkboxPoints_.push(box);
}

// ---- D2aObjSelectCard ----

void D2aObjSelectCard::setCardTexture(const ovn::Texture& texture) { setTexture("t_card_00", texture); }

void D2aObjSelectCard::setCardPosition(float x, float y, float scale) {
  if (!cardHasObject(task_, kCardAnchorId)) return;
  // With "n_card" at y 200, its x scale 0.5 and scale 0.8, the offset is 80, and y 540 puts the
  // root at 460. The scale is not written to the root here, so after a change through setCardScale
  // the position has to be set again.
  const float offset = cardPosAt(task_, kCardAnchorId, 1, 0.0f) * cardPosAt(task_, kCardAnchorId, 2, 0.0f) * scale;
  task_->setObjectPosByHash(kSelectCardRootId, x, 0, 0);
  task_->setObjectPosByHash(kSelectCardRootId, y - offset, 1, 0);
}

void D2aObjSelectCard::setCardScale(float sx, float sy) {
  if (!task_) return;
  task_->setObjectPosByHash(kSelectCardRootId, sx, 2, 0);
  task_->setObjectPosByHash(kSelectCardRootId, sy, 3, 0);
}

void D2aObjSelectCard::setCardColour(const float rgba[4]) {
  if (task_) cardSetColour(task_, kSelectCardRootId, rgba);
}

// Leaves the root's colour alone, so a tint does not overwrite what setCardColour wrote.
void D2aObjSelectCard::setCardTint(const float rgba[4]) {
  if (!task_) return;
  cardSetColour(task_, kCardBgId, rgba);
  cardSetColour(task_, kCardPictureId, rgba);
}

void D2aObjSelectCard::setCardDepth(std::int32_t depth) {
  // depth_ starts at 0, so a first call with depth 0 writes nothing and the layout's own depths
  // stay.
  if (!task_ || depth == depth_) return;
  depth_ = depth;
  task_->setObjectPosByHash(kCardBgId, static_cast<float>(depth), 4, 0);
  task_->setObjectPosByHash(kCardPictureId, static_cast<float>(depth), 4, 0);
}

void D2aObjSelectCard::setRootDepth(float depth) {
  if (task_) task_->setObjectPosByHash(kSelectCardRootId, depth, 4, 0);
}

// ---- D2aObjHeroListFrame ----

void D2aObjHeroListFrame::constructHeroListFrame(ovn::D2aTask* task) {
  // Replaces the whole base part, so calling this again binds a new layout and drops the state
  // kept for the old one.
  static_cast<D2aObjSimpleInLoop&>(*this) = D2aObjSimpleInLoop(task);
  if (task_) task_->setObjectVisibleByHash(kListCaptionId, false, 0);
}

void D2aObjHeroListFrame::setHeroCaption(const HeroCaptionRecord& record) {
  if (!task_) return;
  // Null strings become empty texts, which clears the previous hero's caption. A null name also
  // hides the icon; a null detail does not.
  task_->setTextByHash(kListNameId, record.name ? record.name : u"");
  task_->setTextByHash(kListDetailId, record.detail ? record.detail : u"");
  task_->setObjectVisibleByHash(kListIconId, record.name != nullptr, 0);
}

void D2aObjHeroListFrame::attachPosition(std::uint32_t attachId, float out[2]) const {
  // Both objects are checked before either value is written, so out is never half filled.
  if (!cardHasObject(task_, kListId) || !cardHasObject(task_, attachId)) return;
  out[0] = cardPosAt(task_, kListId, 0, 0.0f) + cardPosAt(task_, attachId, 0, 0.0f);
  out[1] = cardPosAt(task_, kListId, 1, 0.0f) + cardPosAt(task_, attachId, 1, 0.0f);
}

void D2aObjHeroListFrame::getListAttachPosition(float out[2]) const { attachPosition(kListAttachId, out); }
void D2aObjHeroListFrame::getScrollbarAttachPosition(float out[2]) const { attachPosition(kScrollbarAttachId, out); }
// Unlike the two positions above, which are read at frame 0, this is the layout's evaluated
// colour, so it has to be read again as the animation runs.
void D2aObjHeroListFrame::getListItemAnimColour(float out[4]) const { cardColour(task_, kItemAnimId, out); }

}  // namespace vask
