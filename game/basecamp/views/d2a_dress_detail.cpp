/*
 * Shows one dress's details in a layout of its own and drives that layout as a popup. The window
 * turns a dress record into texts and effect values and hands them row by row to the view, which
 * it looks up through getInstance on each call and treats as optional. The view polls its layout
 * tree from query, builds its row widgets once the tree has loaded, and only then updates and
 * draws. Closing takes two steps: close starts the view's "out" animation with the view still
 * active, and onClosed switches it off.
 */
#include "game/basecamp/views/d2a_dress_detail.h"

#include <cstdio>
#include <new>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/basecamp/basecamp_view_helpers.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/d2a_detail_rows.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/install_skill_data.h"
#include "game/ui/install_skills.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

// The one live view. It is cleared by the view's destructor, or by create when the old view is
// dead in the task tree but not yet deleted.
D2aDressDetail* gD2aDressDetailInstance = nullptr;

const std::uint32_t kNameId = ovn::crc32String("m_name_00");
const std::uint32_t kHiddenTextId = ovn::crc32String("SYS_COMMON_index_hidden");

// A null c_str() becomes an empty text, so the result can go straight to the layout.
const char16_t* d2aDressDetailChars(const ovn::SimpleStringWide& text) { return text.c_str() ? text.c_str() : u""; }

// The output is emptied first: without a text database a reused string comes back empty and does
// not keep its former text.
void d2aDressDetailTextOf(std::uint32_t id, ovn::SimpleStringWide& out) {
  out = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(id, out, false);
}

// Languages 1, 13, 14 and 15 have the two effect texts joined by the row widget; 12 or 16, for
// example, do not.
bool joinsEffects(std::int32_t language) { return language == 1 || (language >= 13 && language <= 15); }

}  // namespace

// ------------------------------------------------------------------ view

D2aDressDetail* D2aDressDetail::create(ovn::TaskBase* parent, float depth) {
  // A dying view is only forgotten here, not deleted: it belongs to the task tree. Its destructor
  // later compares the pointer with itself, so it cannot clear the new view's entry.
  if (gD2aDressDetailInstance && gD2aDressDetailInstance->isDeadInTree()) gD2aDressDetailInstance = nullptr;
  // An existing view is returned as it is; the parent and depth given here are then ignored.
  if (gD2aDressDetailInstance || !parent) return gD2aDressDetailInstance;
  gD2aDressDetailInstance = new ("D2aDressDetail::instance__") D2aDressDetail(parent, depth);
  return gD2aDressDetailInstance;
}

D2aDressDetail* D2aDressDetail::getInstance() {
  return gD2aDressDetailInstance && !gD2aDressDetailInstance->isDeadInTree() ? gD2aDressDetailInstance : nullptr;
}

D2aDressDetail::D2aDressDetail(ovn::TaskBase* parent, float depth)
    : ovn::TaskBase(parent, "D2aDressDetail", 0, 0), depth_(depth) {
  // If this allocation fails, layout_ stays null, isReady keeps answering false, and nothing is
  // built, updated or drawn.
  layout_ = new (std::nothrow) ovn::D2aTask(kLayoutFile, 1);
  ccastItems_.setGrowth(2.0f);
  iskillItems_.setGrowth(2.0f);
}

D2aDressDetail::~D2aDressDetail() {
  // The row items, the root and the rank icon were all made from nodes of layout_, so they are
  // released before the layout they point into.
  for (D2aObjInstallSkillListItem*& item : iskillItems_) {
    delete item;
    item = nullptr;
  }
  iskillItems_.clear();
  for (D2aObjCharmSkillEntry*& item : ccastItems_) {
    delete item;
    item = nullptr;
  }
  ccastItems_.clear();
  root_ = D2aObjSimpleInLoopOut2();
  rankIcon_ = D2aObjTextureIcon();
  delete layout_;
  layout_ = nullptr;
  // By now a newer view may be registered; its entry must stay.
  if (gD2aDressDetailInstance == this) gD2aDressDetailInstance = nullptr;
}

bool D2aDressDetail::isReady() {
  if (built_) return true;
  if (!layout_ || !isD2aTreeLoaded(layout_)) return false;
  build();
  return true;
}

// Runs once, from isReady, and needs the whole layout tree loaded because every part is looked up
// as a child of it.
void D2aDressDetail::build() {
  built_ = true;
  setD2aTreeLayer(layout_, kLayer);
  setD2aTreeDepth(layout_, depth_);
  root_ = D2aObjSimpleInLoopOut2(layout_);
  rankIcon_ = D2aObjTextureIcon(findD2aChild(layout_, "com_g_icon_mcode_00", 0));
  for (std::int32_t n = 0; n < kItemCount; ++n) {
    auto* item = new (std::nothrow) D2aObjCharmSkillEntry(findD2aChild(layout_, "list_g_item_detail_ccast_00", n));
    // An item that could not be allocated is left out, so the list may hold fewer than kItemCount.
    // The setters therefore check the index against count().
    if (item) ccastItems_.push(item);
  }
  for (std::int32_t n = 0; n < kItemCount; ++n) {
    auto* item = new (std::nothrow) D2aObjInstallSkillListItem(findD2aChild(layout_, "list_g_item_detail_iskill_00", n));
    if (item) iskillItems_.push(item);
  }
  // The two captions are written only here; without a text database they keep what the layout
  // holds.
  if (ovn::TextDatabaseSystem::instance()) {
    ovn::SimpleStringWide text;
    d2aDressDetailTextOf(ovn::crc32String("SYS_COMMON_index_ccast"), text);
    layout_->setText("m_caption_00", d2aDressDetailChars(text));
    d2aDressDetailTextOf(ovn::crc32String("SYS_COMMON_index_iskill"), text);
    layout_->setText("m_caption_01", d2aDressDetailChars(text));
  }
}

void D2aDressDetail::update(float dt) {
  if (!active_ || !built_) return;
  layout_->update(dt);
  root_.update(dt);
  rankIcon_.update(dt);
  for (D2aObjCharmSkillEntry* item : ccastItems_) item->update(dt);
  for (D2aObjInstallSkillListItem* item : iskillItems_) item->update(dt);
}

void D2aDressDetail::draw(float) {
  if (active_ && built_) layout_->draw();
}

void D2aDressDetail::show() {
  active_ = true;
  root_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
}

// active_ stays set so that the "out" animation is still updated and drawn; deactivate ends that.
void D2aDressDetail::hide() { root_.setState(D2aObjSimpleInLoopOut2::kOut, false, true); }

bool D2aDressDetail::isOpened() const { return !root_.isState(D2aObjSimpleInLoopOut2::kIn); }

bool D2aDressDetail::isClosed() const { return !root_.isState(D2aObjSimpleInLoopOut2::kOut); }

void D2aDressDetail::setHeader(std::int32_t rank, bool plus, const char16_t* name) {
  // Undoes the hiding by clear(), which would otherwise last into the next dress.
  rankIcon_.setDisplay(true);
  rankIcon_.setCodeKind(rank, plus);
  rankIcon_.setIconState(1);
  if (layout_) layout_->setTextByHash(kNameId, name ? name : u"");
}

void D2aDressDetail::setCcast(std::int32_t index, const DressCcastEntry& entry) {
  if (index < 0 || index >= static_cast<std::int32_t>(ccastItems_.count())) return;
  CharmSkillRowRecord record;
  record.id = entry.skillId;
  record.name = d2aDressDetailChars(entry.name);
  record.detail = d2aDressDetailChars(entry.description);
  ccastItems_[static_cast<std::uint32_t>(index)]->setCharmSkill(record);
}

void D2aDressDetail::setIskill(std::int32_t index, const DressIskillEntry& entry, bool craft, bool joinEffects) {
  if (index < 0 || index >= static_cast<std::int32_t>(iskillItems_.count())) return;
  InstallSkillItemRecord record;
  record.skillId = entry.skillId;
  record.level = entry.level;
  record.boost = entry.boost;
  record.name = entry.name;
  record.detail = d2aDressDetailChars(entry.description);
  record.effects[0] = entry.effects[0];
  record.effects[1] = entry.effects[1];
  // craft and joinEffects go to the item together with the texts, so a change of either shows only
  // when the row is set again.
  iskillItems_[static_cast<std::uint32_t>(index)]->setInstallSkillItem(record, craft, joinEffects);
}

void D2aDressDetail::clear() {
  rankIcon_.setDisplay(false);
  ovn::SimpleStringWide hidden;
  d2aDressDetailTextOf(kHiddenTextId, hidden);
  if (layout_) layout_->setTextByHash(kNameId, d2aDressDetailChars(hidden));
  for (D2aObjCharmSkillEntry* item : ccastItems_) item->clearCharmSkill();
  for (D2aObjInstallSkillListItem* item : iskillItems_) item->clearInstallSkillItem();
}

const D2aObjCharmSkillEntry* D2aDressDetail::ccastItem(std::int32_t index) const {
  return index >= 0 && index < static_cast<std::int32_t>(ccastItems_.count())
             ? ccastItems_[static_cast<std::uint32_t>(index)]
             : nullptr;
}

const D2aObjInstallSkillListItem* D2aDressDetail::iskillItem(std::int32_t index) const {
  return index >= 0 && index < static_cast<std::int32_t>(iskillItems_.count())
             ? iskillItems_[static_cast<std::uint32_t>(index)]
             : nullptr;
}

// ------------------------------------------------------------------ window

DressDetailWindow::DressDetailWindow(std::int32_t pageId) : MenuPopupBase(pageId, kFilterLayer, getUiDepth(6) + 2.0f) {
  // Kind -1 marks an empty effect. The zeros of the member initialiser would not do, since
  // setDress skips only negative kinds.
  for (auto& slot : effects_) {
    for (auto& entry : slot) entry[0] = -1.0f;
  }
}

DressDetailWindow::~DressDetailWindow() {
  for (auto& slot : effects_) {
    for (auto& entry : slot) entry[0] = -1.0f;
  }
}

// The pointer leads into effects_ itself, so the next setDress may change the values behind it.
const float* DressDetailWindow::effect(std::int32_t slot, std::int32_t e) const {
  if (slot < 0 || slot >= 4 || e < 0 || e >= 2) return nullptr;
  return effects_[slot][e];
}

// Works in two passes: all effect values are filled first, then the header and the rows are
// written from them. Without the view or the text database it returns before touching effects_.
void DressDetailWindow::setDress(const DressInstance* dress) {
  D2aDressDetail* view = D2aDressDetail::getInstance();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!view || !texts) return;
  if (!dress || dress->dressId == 0) {
    view->clear();
    return;
  }
  const InstallSkillData& items = installSkillData();
  for (std::int32_t s = 0; s < 4; ++s) {
    for (auto& entry : effects_[s]) {
      // Each slot is reset before it is filled, so a slot without a skill does not keep the values
      // of the dress shown before.
      entry[0] = -1.0f;
      entry[1] = entry[2] = entry[3] = 0.0f;
    }
    const DressInstance::BonusSkill& skill = dress->bonus[s];
    if (skill.skillId > 0) {
      items.fillSkillEffects(skill.skillId, skill.level, effects_[s]);
      // The table leaves effects the skill lacks as they were: none.
      for (auto& entry : effects_[s]) {
        // Kind 0 also counts as no effect. An entry {0, 0, 0, 0} gets kind -1, is skipped when the
        // texts are made, and reads as none through effect().
        if (entry[0] == 0.0f) entry[0] = -1.0f;
      }
    }
  }
  ovn::SimpleStringWide name;
  d2aDressDetailTextOf(items.getNameTextId(dress->dressId), name);
  // The rank comes from the item data by dress id, the plus variant from the flags of this one
  // dress.
  view->setHeader(items.getDressRank(dress->dressId), (dress->flags & DressInstance::kBonus) != 0,
                  d2aDressDetailChars(name));
  for (std::int32_t s = 0; s < 4; ++s) {
    const std::int32_t id = dress->slots[s].charmSkillId;
    DressCcastEntry entry;
    entry.skillId = id;
    // An empty slot's row clears itself: it asks for no texts.
    if (id > 0) {
      d2aDressDetailTextOf(items.getNameTextId(id), entry.name);
      d2aDressDetailTextOf(items.getInfoTextId(id), entry.description);
    }
    const float coolTime = items.getCoolTime(id);
    // An empty slot has no description, so it skips the substitution whatever cool-down the data
    // gives for its id.
    if (coolTime > 0.0f && !entry.description.empty()) {
      char number[32];
      // "%.0f" rounds to a whole number: a cool-down of 12.6 is written as "13".
      std::snprintf(number, sizeof number, "%.0f", static_cast<double>(coolTime));
      ovn::SimpleStringWide time;
      // The digits are plain ASCII, so widening them one by one gives valid UTF-16.
      for (const char* c = number; *c; ++c) {
        const char16_t unit = static_cast<char16_t>(*c);
        time.append(&unit, 1);
      }
      ovn::SimpleStringWide replaced;
      // The result goes into a string of its own, as the description is still being read while it
      // is written.
      ovn::replaceTextOnce(entry.description, u"[cc_time]", d2aDressDetailChars(time), replaced);
      entry.description = replaced;
    }
    // Called for empty slots too, so that a row left from the former dress is cleared.
    view->setCcast(s, entry);
  }
  const bool craft = pageId_ == kCraftPage;
  const bool join = joinsEffects(ovn::getLanguageIndex());
  for (std::int32_t s = 0; s < 4; ++s) {
    const DressInstance::BonusSkill& skill = dress->bonus[s];
    DressIskillEntry entry;
    entry.skillId = skill.skillId;
    entry.level = skill.level;
    if (skill.skillId > 0) {
      d2aDressDetailTextOf(items.getNameTextId(skill.skillId), entry.name);
      d2aDressDetailTextOf(items.getInfoTextId(skill.skillId), entry.description);
    }
    for (std::int32_t e = 0; e < 2; ++e) {
      const float* values = effects_[s][e];
      // A skipped effect leaves its text empty. For {2, 10, 5, 0} the kind 2 passes the test and
      // the three values 10, 5 and 0 go to makeSkillEffectText.
      if (values[0] < 0.0f) continue;
      makeSkillEffectText(skill.skillId, e, values + 1, entry.effects[e], craft);
    }
    view->setIskill(s, entry, craft, join);
  }
}

void DressDetailWindow::onOpen() {
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->setKeyHelpByKind(kKeyHelpKind);
}

// The result is that of the base class alone; a missing view does not turn it into a failure.
bool DressDetailWindow::open() {
  const bool result = MenuPopupBase::open();
  if (D2aDressDetail* view = D2aDressDetail::getInstance()) view->show();
  return result;
}

void DressDetailWindow::close() {
  MenuPopupBase::close();
  if (D2aDressDetail* view = D2aDressDetail::getInstance()) view->hide();
}

void DressDetailWindow::onClosed() {
  MenuPopupBase::onClosed();
  if (D2aDressDetail* view = D2aDressDetail::getInstance()) view->deactivate();
}

bool DressDetailWindow::isOpenDone() {
  const D2aDressDetail* view = D2aDressDetail::getInstance();
  // Without a view there is no animation to wait for, so the opening counts as done.
  return !view || view->isOpened();
}

bool DressDetailWindow::isCloseDone() {
  const D2aDressDetail* view = D2aDressDetail::getInstance();
  return !view || view->isClosed();
}

}  // namespace vask
