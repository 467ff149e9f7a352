/*
 * Fills the crafting cost, talisman and date panels by writing texts, numbers, picture coordinates
 * and positions to objects of the bound task. Most writes go through craftText, craftNumber and
 * craftKeyText, which check the task themselves, so only methods that call the task directly test
 * task_. The panels with counters or an icon look up the child layouts in their constructor and
 * pass update on to them after their own step. D2aObjCraftCost needs setNeeds before setHaves,
 * because the first gives each counter its resource kind and the second picks the amount by that
 * kind.
 */
#include "game/ui/d2a_craft_cost.h"

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

// Object names are hashed once here; the writes below find their objects by these values.
const std::uint32_t kQpLabel = ovn::crc32String("m_qp_00");
const std::uint32_t kQpHaveLabel = ovn::crc32String("m_qp_have_00");
const std::uint32_t kQpColon = ovn::crc32String("m_qp_coron_00");
const std::uint32_t kQpHave = ovn::crc32String("m_qp_number_00");
const std::uint32_t kQpNeed = ovn::crc32String("m_qp_need_number_00");

const std::uint32_t kResourceLabel = ovn::crc32String("m_resource_x_00");
const std::uint32_t kResourceHaveLabel = ovn::crc32String("m_resource_have_00");
const std::uint32_t kResourceColon = ovn::crc32String("m_resource_coron_00");
const std::uint32_t kResourceHave = ovn::crc32String("m_resource_number_00");
const std::uint32_t kResourceNeed = ovn::crc32String("m_resource_need_number_00");
const std::uint32_t kResourceIcon = ovn::crc32String("t_icon_resource_craft_00");

const std::uint32_t kCaptionPage = ovn::crc32String("m_caption_page_00");
// Both D2aObjCraftCost and D2aObjMcodePanel write this object, each in its own layout, so a new
// name here changes both panels.
const std::uint32_t kCaption = ovn::crc32String("m_caption_00");
const std::uint32_t kCraftCostName = ovn::crc32String("m_name_00");
const std::uint32_t kCodeIcon = ovn::crc32String("com_g_icon_mcode_00");

const std::uint32_t kDateTitle = ovn::crc32String("m_date_title_00");
const std::uint32_t kDateColon = ovn::crc32String("m_date_coron_00");
const std::uint32_t kDate = ovn::crc32String("m_date_00");
const std::uint32_t kBackground = ovn::crc32String("t_bg_00");

constexpr const char* kQpPart = "basecamp_p_craft_item_qp_00";
constexpr const char* kResourcePart = "basecamp_p_craft_item_resource_00";

// Null becomes the empty text here, so the setters can hand on a caller's pointer unchecked.
void craftText(ovn::D2aTask* task, std::uint32_t object, const char16_t* text) {
  if (task) task->setTextByHash(object, text ? text : u"");
}

void craftNumber(ovn::D2aTask* task, std::uint32_t object, std::int32_t n) {
  if (task) task->setTextNumberByHash(object, n, 0);
}

// The database's text of key on the object; nothing without the database.
void craftKeyText(ovn::D2aTask* task, std::uint32_t object, const char* key) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!task || !texts) return;
  ovn::SimpleStringWide text;
  texts->getString(ovn::crc32String(key), text, false);
  craftText(task, object, text.c_str());
}

// The frame-0 value of a position channel as the layout has it; 0 when the
// object or the key is missing.
float craftLayoutPos(ovn::D2aTask* task, std::uint32_t object, std::int32_t channel) {
  // Must be read before fitBackground writes the same channel, otherwise the fitted value would be
  // taken for the layout's own.
  ovn::D2aVarPos* pos = task ? task->findObjectVarPos(object) : nullptr;
  return pos ? pos->channels[channel].evaluate(0.0f) : 0.0f;
}

}  // namespace

// ---- D2aObjQpCounter ----

D2aObjQpCounter::D2aObjQpCounter(ovn::D2aTask* task, bool fillCaptions) : D2aObjLoopDisable(task) {
  if (fillCaptions) {
    craftKeyText(task_, kQpLabel, "SYS_COMMON_word_qp");
    craftKeyText(task_, kQpHaveLabel, "SYS_COMMON_index_possession_qp");
    craftKeyText(task_, kQpColon, "SYS_COMMON_word_colon");
  }
  // Runs with or without captions, so no number text that came with the layout stays on show
  // before the owner sets one.
  clearQpNeed();
  clearQpHave();
}

void D2aObjQpCounter::setQpNeed(std::int32_t n) { craftNumber(task_, kQpNeed, n); }
void D2aObjQpCounter::setQpHave(std::int32_t n) { craftNumber(task_, kQpHave, n); }
void D2aObjQpCounter::clearQpNeed() { craftText(task_, kQpNeed, u""); }
void D2aObjQpCounter::clearQpHave() { craftText(task_, kQpHave, u""); }
void D2aObjQpCounter::setQpLabel(const char16_t* text) { craftText(task_, kQpLabel, text); }
void D2aObjQpCounter::setQpHaveLabel(const char16_t* text) { craftText(task_, kQpHaveLabel, text); }
void D2aObjQpCounter::setQpColon(const char16_t* text) { craftText(task_, kQpColon, text); }

void D2aObjQpCounter::setQpHaveVisible(bool visible) {
  if (!task_) return;
  // The need and the QP label are not in this list and keep their visibility; D2aObjQpPanel uses
  // this to show a cost alone.
  for (std::uint32_t id : {kQpHaveLabel, kQpColon, kQpHave}) task_->setObjectVisibleByHash(id, visible, 0);
}

// ---- D2aObjResourceCounter ----

D2aObjResourceCounter::D2aObjResourceCounter(ovn::D2aTask* task, bool fillCaptions) : D2aObjSimpleLoop2(task) {
  if (!fillCaptions) return;
  craftKeyText(task_, kResourceLabel, "SYS_COMMON_word_x");
  craftKeyText(task_, kResourceHaveLabel, "SYS_COMMON_index_possession_cnt");
  craftKeyText(task_, kResourceColon, "SYS_COMMON_word_colon");
}

void D2aObjResourceCounter::setResourceKind(std::int32_t kind) {
  // Recorded before the range check, so -1 or 3 is stored while the picture stays as it was.
  // D2aObjCraftCost::setHaves reads this value back to choose the amount.
  kind_ = kind;
  if (!task_ || kind < 0 || kind >= kCraftResourceCount) return;
  // The strip is divided into four equal widths and used at full height: kind 1 gives 0.25 to 0.5
  // across, kind 2 gives 0.5 to 0.75. The divisor has to match the number of pictures in the
  // strip, not kCraftResourceCount.
  const float uv[4] = {static_cast<float>(kind) / 4.0f, 0.0f, static_cast<float>(kind + 1) / 4.0f, 1.0f};
  task_->setTextureUvByHash(kResourceIcon, uv, 0);
}

void D2aObjResourceCounter::setResourceNeed(std::int32_t n) { craftNumber(task_, kResourceNeed, n); }
void D2aObjResourceCounter::setResourceHave(std::int32_t n) { craftNumber(task_, kResourceHave, n); }
void D2aObjResourceCounter::setResourceLabel(const char16_t* text) { craftText(task_, kResourceLabel, text); }
void D2aObjResourceCounter::setResourceHaveLabel(const char16_t* text) {
  craftText(task_, kResourceHaveLabel, text);
}
void D2aObjResourceCounter::setResourceColon(const char16_t* text) { craftText(task_, kResourceColon, text); }

// ---- D2aObjCraftCost ----

D2aObjCraftCost::D2aObjCraftCost(ovn::D2aTask* task, bool fillCaptions) : D2aObjSimpleLoop2(task) {
  qp_ = D2aObjQpCounter(findD2aChild(task_, kQpPart, 0), true);
  qp_.setState(D2aObjQpCounter::kLoop, false, true);
  for (std::int32_t i = 0; i < kCraftResourceCount; ++i) {
    D2aObjResourceCounter counter(findD2aChild(task_, kResourcePart, i), true);
    // No resource is assigned yet; with -1, setHaves passes over the counter until setNeeds gives
    // it a kind.
    counter.setResourceKind(-1);
    counter.setState(0, false, true);
    // Pushed even when the child was not found, so a panel built here has kCraftResourceCount
    // counters, while a default-built one has none.
    resources_.push(counter);
  }
  if (fillCaptions) {
    craftKeyText(task_, kCaptionPage, "SYS_MENU_2-1-3-1_preview_title_1");
    craftKeyText(task_, kCaption, "SYS_COMMON_index_r_Material");
  }
}

void D2aObjCraftCost::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  qp_.update(dt);
  for (D2aObjResourceCounter& counter : resources_) counter.update(dt);
}

void D2aObjCraftCost::setCaptionPage(const char16_t* text) { craftText(task_, kCaptionPage, text); }
void D2aObjCraftCost::setCaption(const char16_t* text) { craftText(task_, kCaption, text); }

void D2aObjCraftCost::setNeeds(const CraftNeeds& needs) {
  // A default-built panel has no counters and stops here. With at least three, next cannot run
  // past the row below, since the loop takes at most one counter for each of the three resources.
  if (resources_.count() < static_cast<std::uint32_t>(kCraftResourceCount)) return;
  qp_.setQpNeed(needs.qp);
  std::uint32_t next = 0;
  // Shown counters are packed from the first one, highest index first. With amounts {5, 0, 2},
  // counter 0 gets need 2 and kind 2, index 1 is skipped, counter 1 gets need 5 and kind 0, and
  // counter 2 is hidden.
  for (std::int32_t index = kCraftResourceCount - 1; index >= 0; --index) {
    const std::int32_t amount = needs.resources[index];
    if (amount <= 0) continue;
    D2aObjResourceCounter& counter = resources_[next++];
    counter.setResourceNeed(amount);
    counter.setResourceKind(index);
    counter.setDisplay(true);
  }
  // Hidden counters keep the kind and need of an earlier craft, which is why setHaves also tests
  // isDisplayed.
  for (; next < resources_.count(); ++next) resources_[next].setDisplay(false);
}

void D2aObjCraftCost::setHaves(const CraftHaves& haves) {
  qp_.setQpHave(haves.qp);
  for (D2aObjResourceCounter& counter : resources_) {
    const std::int32_t kind = counter.getResourceKind();
    // The kind indexes haves.resources, so the range check has to come before the read. The limit
    // is the size of the possession table, four, not the three resources a craft can cost.
    if (!counter.isDisplayed() || kind < 0 || kind >= kCraftResourceKinds) continue;
    counter.setResourceHave(haves.resources[kind]);
  }
}

void D2aObjCraftCost::setQpOnly(std::int32_t n) {
  qp_.clearQpNeed();
  qp_.setQpHave(n);
  // The counters come back with the next setNeeds, which shows those it fills.
  for (D2aObjResourceCounter& counter : resources_) counter.setDisplay(false);
}

// ---- D2aObjMcodePanel ----

D2aObjMcodePanel::D2aObjMcodePanel(ovn::D2aTask* task, bool fillCaption) : D2aObjSimpleLoop2(task) {
  ovn::D2aTask* iconTask = nullptr;
  if (task_) {
    // The icon's child layout is reached through the object that refers to it: first the object by
    // hash, then the child made for it. If either is missing, icon_ is built on a null task.
    const ovn::D2aCommon* reference = task_->data().findObjectByHash(kCodeIcon);
    iconTask = reference ? task_->findChildByObject(reference) : nullptr;
  }
  icon_ = D2aObjTextureIcon(iconTask);
  icon_.setIconState(0);
  icon_.setNewDisplay(false);
  icon_.setEquipDisplay(false);
  if (fillCaption) craftKeyText(task_, kCaption, "SYS_COMMON_index_mcode");
  craftText(task_, kCraftCostName, u"");
  // Hides the reference object in the panel's own layout, not a part inside the icon, so the panel
  // starts with an empty name and no picture.
  setIconVisible(false);
}

void D2aObjMcodePanel::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  icon_.update(dt);
}

void D2aObjMcodePanel::setName(const char16_t* text) { craftText(task_, kCraftCostName, text); }
void D2aObjMcodePanel::setCaption(const char16_t* text) { craftText(task_, kCaption, text); }

void D2aObjMcodePanel::setCode(std::int32_t kind, bool alternate) {
  // Undoes the hiding done by the constructor or by an earlier setIconVisible(false); setName
  // alone does not bring the icon back.
  setIconVisible(true);
  icon_.setCodeKind(kind, alternate);
}

void D2aObjMcodePanel::setIconVisible(bool visible) {
  if (task_) task_->setObjectVisibleByHash(kCodeIcon, visible, 0);
}

// ---- D2aObjDatePanel ----

D2aObjDatePanel::D2aObjDatePanel(ovn::D2aTask* task, std::int32_t titleKind)
    : D2aObjSimpleLoop2(task),
      bgX_(craftLayoutPos(task, kBackground, 0)),
      bgW_(craftLayoutPos(task, kBackground, 2)) {
  // bgX_ and bgW_ are already set by the initialisers above, which the fit inside setTitleKind
  // depends on.
  setTitleKind(titleKind);
  clearDate();
}

void D2aObjDatePanel::setTitleKind(std::int32_t kind) {
  // Leaves the title, the colon and the background as they are.
  if (kind == 0) return;
  const char* key = kind == 1   ? "SYS_MENU_2-1-3-1_preview_title_2"
                    : kind == 2 ? "SYS_MENU_2-1-3-2_preview_title_2"
                                : nullptr;
  // Looked up here and not through craftKeyText, because the title has to pass through setTitle
  // for the background to be fitted to it. A kind other than 1 or 2 has no key, so it keeps its
  // title and only gets the colon.
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (key && texts) {
    ovn::SimpleStringWide title;
    texts->getString(ovn::crc32String(key), title, false);
    setTitle(title.c_str());
  }
  craftKeyText(task_, kDateColon, "SYS_COMMON_word_colon");
}

void D2aObjDatePanel::setTitle(const char16_t* text) {
  craftText(task_, kDateTitle, text);
  // Text and fit go together: writing kDateTitle by any other way would leave the background sized
  // for the previous title.
  fitBackground(text ? text : u"");
}

void D2aObjDatePanel::fitBackground(const char16_t* title) {
  if (!task_) return;
  // Measured from the layout's own background each time, so that titles
  // set one after another do not add up.
  const float grow = measureD2aTextWidth(task_, kDateTitle, title) - kTitleWidth;
  // Position and width change by the same amount in opposite directions, so the right edge stays
  // put. With bgX_ 200 and bgW_ 300, a title 148 wide grows it by 40 to 160 and 340; one 88 wide
  // gives 220 and 280.
  task_->setObjectPosByHash(kBackground, bgX_ - grow, 0, 0);
  task_->setObjectPosByHash(kBackground, bgW_ + grow, 2, 0);
}

void D2aObjDatePanel::setDate(const std::uint8_t* timeStamp) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // A missing database empties the date as a null stamp does, so an earlier date never stays under
  // a new title.
  if (!timeStamp || !texts) {
    clearDate();
    return;
  }
  ovn::SimpleStringWide date;
  texts->replaceDatePlaceholders(timeStamp, date);
  craftText(task_, kDate, date.c_str());
}

void D2aObjDatePanel::clearDate() { craftText(task_, kDate, u""); }
void D2aObjDatePanel::setColon(const char16_t* text) { craftText(task_, kDateColon, text); }

}  // namespace vask
