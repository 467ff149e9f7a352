/*
 * Puts short texts on the objects of layout parts that open, loop and close. Setters address their
 * objects by hashed name and go through one helper that accepts a null task or a null text. Fixed
 * captions come from the text database by key, while the other texts are passed in by the caller.
 * The panels keep no copy of a text, so what was last written to the task is what shows.
 */
#include "game/ui/d2a_preview_panels.h"

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"

namespace vask {
namespace {

// The object names are hashed once, when the program initialises its statics, and the setters then
// pass only the hashes.
const std::uint32_t kPageCaption = ovn::crc32String("m_caption_page_00");
const std::uint32_t kRuleCaption = ovn::crc32String("m_caption_00");
const std::uint32_t kRuleId = ovn::crc32String("m_rule_00");
const std::uint32_t kRegulationId = ovn::crc32String("m_regulation_00");
const std::uint32_t kStage = ovn::crc32String("m_stage_00");
const std::uint32_t kTips = ovn::crc32String("m_tips_00");
const std::uint32_t kUnlockCaption = ovn::crc32String("m_unlock_caption_00");
const std::uint32_t kUnlock = ovn::crc32String("m_unlock_00");

void previewPanelsSetText(ovn::D2aTask* task, std::uint32_t object, const char16_t* text) {
  if (task) task->setTextByHash(object, text ? text : u"");
}

// The text of key; empty without it or without the text database.
void previewPanelsKeyText(const char* key, ovn::SimpleStringWide& out) {
  // Emptied first, so that without the database the caller gets an empty text and not whatever out
  // held before.
  out = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(key), out, false);
  }
}

// The result points into s unless s is empty, so s must stay alive and unchanged while it is used.
// The callers keep it in a local until the text is set.
const char16_t* previewPanelsTextOf(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }

}  // namespace

// ---- D2aObjPageCaption ----------------------------------------------------------------

D2aObjPageCaption::D2aObjPageCaption(ovn::D2aTask* task) : D2aObjSimpleInLoopOut2(task) {
  if (!task_) return;
  // The frame is applied at once, so the part already stands at the start of "in" before its first
  // update.
  task_->setFrame(task_->getLabelStart("in"));
  task_->applyCurrentFrame();
  clear();
}

void D2aObjPageCaption::setState(std::int32_t state, bool reverse, bool force) {
  // Closing a stopped panel, or one already closing, is ignored even with force set, so repeated
  // close requests do not restart the "out" animation.
  if (state == kOut && (!isPlaying() || state_ == kOut)) return;
  D2aObjSimpleInLoopOut2::setState(state, reverse, force);
}

void D2aObjPageCaption::setCaption(const char16_t* text) {
  if (!task_) return;
  const ovn::SimpleStringWide plain(text ? text : u"");
  ovn::SimpleStringWide wrapped;
  // An empty caption takes this path too, because clear() calls setCaption.
  ovn::wrapOutlineFontTag(plain, wrapped);
  previewPanelsSetText(task_, kPageCaption, previewPanelsTextOf(wrapped));
}

void D2aObjPageCaption::clear() { setCaption(u""); }

// ---- D2aObjPreviewRule ----------------------------------------------------------------

D2aObjPreviewRule::D2aObjPreviewRule(ovn::D2aTask* task, std::int32_t kind) : D2aObjSimpleInLoopOut2(task) {
  // Kind 0 leaves the visibility and the caption exactly as the layout has them.
  if (kind == 0) return;
  setKind(kind);
  setCaptionByKind(kind);
}

void D2aObjPreviewRule::setKind(std::int32_t kind) {
  if (!task_) return;
  // The two objects exclude each other, and a kind that is neither 1 nor 2 hides both.
  task_->setObjectVisibleByHash(kRegulationId, kind == kRegulation, 0);
  task_->setObjectVisibleByHash(kRuleId, kind == kRule, 0);
}

void D2aObjPreviewRule::getCaptionText(std::int32_t kind, ovn::SimpleStringWide& out) {
  if (kind == kRegulation) previewPanelsKeyText("SYS_MENU_6-6-1_preview_title_3", out);
  if (kind == kRule) previewPanelsKeyText("SYS_COMMON_index_rule", out);
}

void D2aObjPreviewRule::setCaptionByKind(std::int32_t kind) {
  if (!task_) return;
  // Starts empty because getCaptionText writes nothing for an unknown kind; the caption is then
  // blanked and does not keep the previous kind's text.
  ovn::SimpleStringWide text;
  getCaptionText(kind, text);
  previewPanelsSetText(task_, kRuleCaption, previewPanelsTextOf(text));
}

void D2aObjPreviewRule::setCaption(const char16_t* text) { previewPanelsSetText(task_, kRuleCaption, text); }
void D2aObjPreviewRule::setRuleText(const char16_t* text) { previewPanelsSetText(task_, kRuleId, text); }
void D2aObjPreviewRule::setRuleIconVisible(bool visible) { setObjectVisible("t_icon_rule_00", visible); }

// ---- Stage, tips and unlock panels ----------------------------------------------------

void D2aObjPreviewStage::setStageText(const char16_t* text) { previewPanelsSetText(task_, kStage, text); }
void D2aObjPreviewTips::setTips(const char16_t* text) { previewPanelsSetText(task_, kTips, text); }

D2aObjPreviewUnlock::D2aObjPreviewUnlock(ovn::D2aTask* task, bool withCaption) : D2aObjSimpleInLoopOut2(task) {
  if (withCaption) setDefaultCaption();
  // Runs with or without the caption, so that no placeholder from the layout shows before
  // setUnlockText is called.
  clear();
}

void D2aObjPreviewUnlock::setUnlockText(const char16_t* text) { previewPanelsSetText(task_, kUnlock, text); }
void D2aObjPreviewUnlock::clear() { previewPanelsSetText(task_, kUnlock, u""); }

void D2aObjPreviewUnlock::setDefaultCaption() {
  if (!task_) return;
  ovn::SimpleStringWide text;
  previewPanelsKeyText("SYS_MENU_1-3-1_preview_mes_3", text);
  previewPanelsSetText(task_, kUnlockCaption, previewPanelsTextOf(text));
}

}  // namespace vask
