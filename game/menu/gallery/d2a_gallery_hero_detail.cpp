/*
 * Builds the texts of one hero's profile, shows them as a column of entries and opens a
 * full-screen backstory for the entry chosen. query loads the layouts over several calls,
 * enterPhaseIn fills them for the current hero, and the phase handlers run input from there.
 * Deciding an entry does not open the backstory directly: the cursor starts the button's press
 * animation and sets decidePending_, and onPhaseLoop opens the overlay when that button reaches
 * its press-up state. The two group counts, copied into the panel, fix how entries map to panel
 * elements, so they have to be set before any text or state goes to the panel.
 */
#include "game/menu/gallery/d2a_gallery_hero_detail.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/database/hero_db.h"
#include "game/menu/gallery/d2a_gallery_base.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/stage/filter_2d_effect.h"
#include "game/ui/common_menu_hero_picture.h"
#include "game/ui/d2a_hero_stand.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// Used for both cancels of this view: closing the backstory and leaving the page.
constexpr std::int32_t kSoundCancel = 7;

// The template of the profile text (87 characters).
constexpr const char16_t* kProfileTemplate =
    u"[gender:][gender]\u3000[attri:][attri]\n[height:][height]\u3000[weight:][weight]\n[param]\n\n[detail]";

// Callers test the result, so without a database the texts built here stay empty.
const ovn::TextDatabaseSystem* texts() { return ovn::TextDatabaseSystem::instance(); }

// The processed text of a key; empty when it is missing.
ovn::SimpleStringWide processedText(const char* key) {
  ovn::SimpleStringWide out;
  const ovn::TextDatabaseSystem* db = texts();
  const std::uint32_t id = ovn::crc32String(key);
  // The id is looked up first, so a missing key leaves the text empty and replaceOnce then simply
  // removes its tag from the template.
  if (db && db->hasText(id)) db->getString(id, out, false);
  return out;
}

// Unlike processedText this does not test whether the key exists; it returns an empty text when
// there is no database.
ovn::SimpleStringWide rawText(const char* key) {
  ovn::SimpleStringWide out;
  if (const ovn::TextDatabaseSystem* db = texts()) db->getRawString(ovn::crc32String(key), out);
  return out;
}

// snprintf cuts a key that is too long instead of writing past the 96 bytes. A cut key would hash
// to another id, so new key formats have to fit, the terminator included.
template <class... Args>
void formatKey(char (&key)[96], const char* format, Args... args) {
  std::snprintf(key, sizeof key, format, args...);
}

// Turns a rating number into its display text; it serves the six profile ratings as well as the
// rank beside a skill.
ovn::SimpleStringWide paramText(std::int32_t number) {
  ovn::SimpleStringWide out;
  if (const ovn::TextDatabaseSystem* db = texts()) db->getHeroParamText(number, out);
  return out;
}

// The result is built in a second string and then assigned back, so text is not written while it
// is being read. A null c_str() counts as empty text, which deletes the tag.
void replaceOnce(ovn::SimpleStringWide& text, const char16_t* tag, const ovn::SimpleStringWide& with) {
  ovn::SimpleStringWide out;
  ovn::replaceTextOnce(text, tag, with.c_str() ? with.c_str() : u"", out);
  text = out;
}

// For setText calls: a string whose c_str() is null is passed on as an empty literal.
const char16_t* orEmpty(const ovn::SimpleStringWide& text) { return text.c_str() ? text.c_str() : u""; }

// The key help set here gives way to a message of its own while the backstory is shown;
// onPhaseLoop sets the same path 8, 2, 2, -1 again afterwards.
void helpBarIn() {
  D2AScrollInfo* bar = D2AScrollInfo::getInstance();
  if (!bar) return;
  bar->setCaptionPath(8, 2, 2, -1);
  bar->clearMessage();
  bar->open(true);
  bar->restartScroll();
  bar->setKeyHelpPath(8, 2, 2, -1);
}

}  // namespace

// ---- texts ----

void galleryGroupCounts(std::int32_t kind, std::int32_t& group1, std::int32_t& group2) {
  // The counts are bytes of the hero's record: a first-group count outside
  // 0..n would place rows and captions off the panel.
  const std::int32_t n = std::clamp(heroProfileCount(kind), 0, D2aGalleryProfilePanel::kSkillRows);
  // n has to be clamped first because it is the upper bound here, and std::clamp needs a bound
  // that is not below 0. A record with 10 skills, 3 of them in the first group, gives n = 8,
  // group1 = 3 and group2 = 5; one with 4 skills and a first group of 9 gives 4 and 0.
  group1 = std::clamp(heroProfileEntryCount(kind), 0, n);
  group2 = n - group1;
}

// Every replacement searches the whole text built so far, inserted texts included. The long free
// text for [detail] goes in last, so nothing in it can be taken for a tag. "[gender:]" and
// "[gender]" differ in the colon, so neither matches inside the other.
void galleryProfileText(std::int32_t kind, ovn::SimpleStringWide& out) {
  out.assignCStr(kProfileTemplate);
  char key[96];
  replaceOnce(out, u"[gender:]", processedText("SYS_MENU_8-2-2-1_preview_title_1"));
  // Gender 0 takes the first text; every other value takes the second.
  replaceOnce(out, u"[gender]",
              processedText(heroProfileGender(kind) == 0 ? "SYS_PN_svt_gender_01" : "SYS_PN_svt_gender_02"));
  replaceOnce(out, u"[attri:]", processedText("SYS_MENU_8-2-2-1_preview_title_2"));
  // The hero kind is padded to two digits: kind 7 gives "SYS_PN_svt_attribute_07". The height and
  // weight keys follow the same pattern.
  formatKey(key, "SYS_PN_svt_attribute_%02d", kind);
  replaceOnce(out, u"[attri]", processedText(key));
  replaceOnce(out, u"[height:]", processedText("SYS_MENU_8-2-2-1_preview_title_3"));
  formatKey(key, "SYS_PN_svt_height_%02d", kind);
  replaceOnce(out, u"[height]", processedText(key));
  replaceOnce(out, u"[weight:]", processedText("SYS_MENU_8-2-2-1_preview_title_4"));
  formatKey(key, "SYS_PN_svt_weight_%02d", kind);
  replaceOnce(out, u"[weight]", processedText(key));

  // The rating block is a template of its own with tags [param1] to [param6]. It is filled before
  // it goes into the profile, so these six replacements search just this short text.
  ovn::SimpleStringWide params = processedText("SYS_MENU_8-2-2-1_preview_title_5");
  static constexpr const char16_t* kParamTags[6] = {u"[param1]", u"[param2]", u"[param3]",
                                                     u"[param4]", u"[param5]", u"[param6]"};
  for (std::int32_t i = 0; i < 6; ++i) replaceOnce(params, kParamTags[i], paramText(heroProfileRating(kind, i)));
  replaceOnce(out, u"[param]", params);
  // The 1 is a fixed digit in front of the four-digit kind: kind 7 gives
  // "SYS_ENC_term_info_ch_10007".
  formatKey(key, "SYS_ENC_term_info_ch_1%04d", kind);
  replaceOnce(out, u"[detail]", rawText(key));
}

void galleryEntryTexts(std::int32_t kind, std::int32_t entry, std::int32_t skillCount, GalleryEntryTexts& out) {
  // Cleared first because enterPhaseIn reuses one object for all entries; otherwise an entry
  // without a sub text would keep the rank of the skill before it. With skillCount 5, entry 0 is
  // the name, 1 to 5 are skills, 6 is the ultimate, and 7 and up stay empty.
  out = GalleryEntryTexts();
  const ovn::TextDatabaseSystem* db = texts();
  char key[96];
  if (entry == 0) {
    if (db) db->getCharaNameLong(kind, out.title);
    galleryProfileText(kind, out.text);
  } else if (entry >= 1 && entry <= skillCount) {
    if (db) {
      // Skills count from 0 in the databases but from 1 as entries, hence entry - 1 here and for
      // the rank below.
      db->getEncyclopediaTitle(kind, entry - 1, out.title);
      db->getEncyclopediaInfo(kind, entry - 1, out.text);
    }
    out.sub = paramText(heroProfileParam(kind, entry - 1));
  } else if (entry == skillCount + 1) {
    formatKey(key, "SYS_ENC_term_title_np_1%04d", kind);
    out.title = rawText(key);
    formatKey(key, "SYS_ENC_term_info_np_1%04d", kind);
    out.text = rawText(key);
  }
}

// ---- D2aGalleryProfilePanel ----

void D2aGalleryProfilePanel::bind(ovn::D2aTask* layout) {
  layout_ = layout;
  rootAnim_ = D2aObjSimpleInLoop(layout);
  rootAnim_.setState(D2aObjSimpleInLoop::kLoop, false, true);
  const ovn::TextDatabaseSystem* db = texts();
  for (std::int32_t i = 0; i < kCaptions; ++i) {
    // The four captions share one name and are told apart by their index; their text keys count
    // from 1, so caption 0 shows "SYS_MENU_8-2-2_preview_title_1".
    ovn::D2aTask* caption = findD2aChild(layout, "gallery_p_profile_caption_00", i);
    captions_[i] = D2aObjLoopPassive(caption);
    captions_[i].setState(0, false, true);
    if (db && caption) {
      char key[96];
      formatKey(key, "SYS_MENU_8-2-2_preview_title_%d", i + 1);
      ovn::SimpleStringWide text;
      db->getString(ovn::crc32String(key), text, false);
      caption->setText("m_caption_equip_00", orEmpty(text));
    }
  }
  for (std::int32_t element = 0; element < kElements; ++element) {
    ovn::D2aTask* task = elementLayout(element);
    buttons_[element] = D2aObjActivePassiveButton(task);
    // Elements 1 to 8 are the skill rows; the name (0) and the ultimate (9) do not get this setup.
    if (task && element >= 1 && element <= kSkillRows) {
      task->setObjectPos("t_flash_00", -100.0f, 4, 0);
      task->setObjectPos("n_pos_cursor", -200.0f, 4, 0);
      for (const char* part : {"list_p_skill_00", "list_p_skill_01"}) {
        if (ovn::D2aTask* child = findD2aChild(task, part, 0)) {
          // The panel keeps no state object for these two parts, so their frame and flags are set
          // by hand, once, when the panel is bound.
          child->setFrame(child->getLabelStart("loop"));
          child->flags_ &= ~ovn::D2aTask::kFlagPlaying;
          child->flags_ |= ovn::D2aTask::kFlagLoop;
        }
      }
      task->setObjectVisible("list_p_skill_bonus_00", false);
    }
    cursors_[element] = D2aObjSimpleInOut(findD2aChild(task, "com_g_cursor_00", 0));
    // The mark is looked up inside the cursor layout, not the element, so the cursor has to be
    // bound on the line before.
    cursorMarks_[element] = D2aObjActiveDisable(findD2aChild(cursors_[element].task(), "com_p_cursor_00", 0));
  }
}

// Element 3, for example, is row 2 of "list_g_skill_00". An element outside 0 to 9 gives null.
ovn::D2aTask* D2aGalleryProfilePanel::elementLayout(std::int32_t element) const {
  if (element == 0) return findD2aChild(layout_, "gallery_g_name_00", 0);
  if (element == kElements - 1) return findD2aChild(layout_, "gallery_g_hougu_00", 0);
  if (element >= 1 && element <= kSkillRows) return findD2aChild(layout_, "list_g_skill_00", element - 1);
  return nullptr;
}

// Advancing the buttons here also carries a pressed one on to kPressUp, the state onPhaseLoop
// waits for; no code in this view sets that state itself.
void D2aGalleryProfilePanel::update(float dt) {
  rootAnim_.update(dt);
  for (D2aObjLoopPassive& caption : captions_) caption.update(dt);
  for (std::int32_t element = 0; element < kElements; ++element) {
    cursorMarks_[element].update(dt);
    cursors_[element].update(dt);
    buttons_[element].update(dt);
  }
}

// Reads the group counts, so enterPhaseIn stores them in the panel before it calls this.
void D2aGalleryProfilePanel::layoutEntries() {
  const std::int32_t g1 = group1Count_;
  const std::int32_t shown = group1Count_ + group2Count_;
  const std::uint32_t rowId = ovn::crc32String("list_g_skill_00");
  for (std::int32_t j = 0; j < kSkillRows; ++j) {
    if (!layout_) break;
    layout_->setObjectVisibleByHash(rowId, j < shown, j);
    // The value is an offset from the row's place in the layout, where a gap of 76 follows the
    // second row. Rows on the wrong side of it are shifted: with g1 = 3, row 2 moves up by 76 to
    // join the first group; with g1 = 1, row 1 moves down by 76 to join the second. All others get
    // 0, which also undoes the shift of an earlier hero.
    const float y = j < g1 ? (j >= 2 ? -76.0f : 0.0f) : (j < 2 ? 76.0f : 0.0f);
    layout_->setObjectPosByHashNth(rowId, j, y, 1, 0);
  }
  if (ovn::D2aTask* caption = captions_[2].task()) {
    // The caption at index 2 moves with the end of the first group: g1 = 2 leaves it in place, 3
    // moves it down by 58 and 1 moves it up by 58.
    caption->setObjectPos("n_top_caption_profile", static_cast<float>(g1 - 2) * kRowHeight, 1, 0);
  }
  // The ultimate goes below the last visible row: 5 skills give 5 * 58 + 332 = 622, none gives
  // 332.
  if (layout_) layout_->setObjectPos("n_pos_hougu", static_cast<float>(shown) * kRowHeight + 332.0f, 1, 0);
}

void D2aGalleryProfilePanel::setEntryText(const ovn::SimpleStringWide& title, const ovn::SimpleStringWide& sub,
                                          std::int32_t entry) {
  const std::int32_t skills = group1Count_ + group2Count_;
  // Entries past the ultimate are dropped, which lets enterPhaseIn run over all ten elements
  // whatever the skill count. With 5 skills, entries 7 to 9 end here.
  if (entry < 0 || entry > skills + 1) return;
  if (entry == 0) {
    if (ovn::D2aTask* name = elementLayout(0)) name->setText("m_name_00", orEmpty(title));
  } else if (entry <= skills) {
    // For skills the entry number is also the element number, so no mapping is needed.
    ovn::D2aTask* row = elementLayout(entry);
    if (ovn::D2aTask* part = findD2aChild(row, "list_p_skill_00", 0)) part->setText("m_name_00_anim", orEmpty(title));
    if (ovn::D2aTask* part = findD2aChild(row, "list_p_skill_01", 0)) part->setText("m_rank_00", orEmpty(sub));
  } else if (ovn::D2aTask* ultimate = elementLayout(kElements - 1)) {
    ultimate->setText("m_hougu_00", orEmpty(title));
  }
}

std::int32_t D2aGalleryProfilePanel::elementOf(std::int32_t entry) const {
  // With 5 skills the ultimate is entry 6 and maps to element 9, whose layout is separate from the
  // rows; entry 7 falls back to 0. A negative entry comes back unchanged, so callers check the
  // range first.
  const std::int32_t ultimate = group1Count_ + group2Count_ + 1;
  if (entry == ultimate) return kElements - 1;
  return entry < ultimate ? entry : 0;
}

void D2aGalleryProfilePanel::playElement(std::int32_t entry, std::int32_t button, std::int32_t cursor,
                                         std::int32_t mark, bool force) {
  // This bounds the entry, not the hero's entry count: an entry past the ultimate passes and then
  // acts on element 0, the name. Callers stay within 0 to skills + 1.
  if (entry < 0 || entry >= kElements) return;
  const std::int32_t element = elementOf(entry);
  if (element < 0 || element >= kElements) return;
  if (button >= 0) buttons_[element].setState(button, false, force);
  if (cursor >= 0) cursors_[element].setState(cursor, false, true);
  if (mark >= 0) cursorMarks_[element].setState(mark, false, true);
}

// ---- D2aGalleryBackstoryOverlay ----

D2aGalleryBackstoryOverlay::D2aGalleryBackstoryOverlay()
    : layout_(createGalleryLayout("D2aGalleryHeroDetail::d2anime_", kFile)) {
  if (layout_) layout_->flags_ &= ~(ovn::D2aTask::kFlagPlaying | ovn::D2aTask::kFlagLoop);
}

D2aGalleryBackstoryOverlay::~D2aGalleryBackstoryOverlay() {
  // The state object points at a panel inside the layout, so it is reset before the layout is
  // freed.
  panelAnim_ = D2aObjSimpleInLoopOut2();
  destroyGalleryLayout(layout_);
}

// Needs at least three calls: one that finds the tree loaded, one that sets it up, and one that
// answers true.
bool D2aGalleryBackstoryOverlay::loadStep() {
  switch (loadStep_) {
    case 0:
      if (isD2aTreeLoaded(layout_)) loadStep_ = 1;
      return false;
    case 1: {
      if (ovn::D2aTask* panel = findD2aChild(layout_, kPanel, 0)) {
        panelAnim_ = D2aObjSimpleInLoopOut2(panel);
        // Keeps the panel hidden until open sets the display flag.
        panel->flags_ &= ~ovn::D2aTask::kFlagDisplay;
        panel->applyCurrentFrame();
        float corner[5] = {};
        float centre[5] = {};
        panel->getObjectTransform(ovn::crc32String("n_contents"), corner);
        panel->getObjectTransform(ovn::crc32String("n_contents_center_anim"), centre);
        ovn::ClipRect clip;
        clip.enable = 1;
        clip.left = static_cast<std::int32_t>(corner[0]);
        clip.top = static_cast<std::int32_t>(corner[1]);
        // The clip's far corner is the near corner mirrored about the centre: a corner at (100,
        // 50) and a centre at (640, 360) give right = 1180 and bottom = 670. The casts drop any
        // fraction.
        clip.right = static_cast<std::int32_t>(2.0f * centre[0] - corner[0]);
        clip.bottom = static_cast<std::int32_t>(2.0f * centre[1] - corner[1]);
        const std::uint32_t contents = ovn::crc32String("m_contents_00");
        // Several objects can share this name; each gets the same clip, and the first index
        // without an object ends the loop.
        for (std::int32_t n = 0;; ++n) {
          ovn::D2aCommon* object = panel->data().findObjectByHashNth(contents, n);
          if (!object) break;
          object->clipRect = clip;
        }
        setD2aTreeLayerAndDepth(layout_, kLayer, kDepth);
      }
      // Reached without a panel too, so loading still finishes; onPhaseLoop then ends such a
      // backstory at once.
      loadStep_ = 2;
      return false;
    }
    default:
      return true;
  }
}

void D2aGalleryBackstoryOverlay::showFilter(bool show) {
  Filter2DEffect* filter = Filter2DEffect::getInstance();
  if (!filter) return;
  const float colour[4] = {0.0f, 0.0f, 0.0f, 0.5f};
  // The filter's depth of -5180 lies between the profile panel at -5150 and the overlay at -5200,
  // all on layer 28. Switching it off passes the same filter number, colour and depth as switching
  // it on.
  filter->startFilterWithColor(show, kDialogFilter, colour, kFilterDepth, kLayer);
}

void D2aGalleryBackstoryOverlay::open() {
  panelAnim_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  showFilter(true);
  if (ovn::D2aTask* panel = panelAnim_.task()) panel->flags_ |= ovn::D2aTask::kFlagDisplay;
}

void D2aGalleryBackstoryOverlay::handleCancel() {
  // Once the panel is on its way out further cancels are ignored, so the sound and the closing
  // animation do not start twice.
  if (!panelAnim_.isState(D2aObjSimpleInLoopOut2::kIn) && !panelAnim_.isState(D2aObjSimpleInLoopOut2::kLoop)) return;
  if (!isMenuKeyTriggered(kMenuKeyCancel)) return;
  showFilter(false);
  panelAnim_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  playUiSound(kSoundCancel);
}

// Both title objects get the text and exactly one of them is visible, so a title left from an
// earlier entry cannot show through.
void D2aGalleryBackstoryOverlay::setTitle(const ovn::SimpleStringWide& text, bool ruby) {
  ovn::D2aTask* panel = panelAnim_.task();
  if (!panel) return;
  panel->setText("m_title_00", orEmpty(text));
  panel->setText("m_title_ruby_00", orEmpty(text));
  panel->setObjectVisible("m_title_00", !ruby);
  panel->setObjectVisible("m_title_ruby_00", ruby);
}

// ---- D2aGalleryProfileCursor ----

void D2aGalleryProfileCursor::moveNext() {
  // The base class moves the cursor first; follow then reads the old and new positions from
  // prevCursor_ and cursor_.
  SelectController::moveNext();
  follow();
}

void D2aGalleryProfileCursor::movePrev() {
  SelectController::movePrev();
  follow();
}

void D2aGalleryProfileCursor::follow() {
  if (!panel_) return;
  panel_->playElement(prevCursor_, D2aObjActivePassiveButton::kToPassive, D2aObjSimpleInOut::kOut,
                      D2aObjActiveDisable::kToDisable, true);
  panel_->activate(cursor_);
  panel_->previous_ = prevCursor_;
  // onPhaseLoop tests the button of the panel's current_, so it has to stay in step with the
  // cursor.
  panel_->current_ = cursor_;
}

// The sound hook doubles as the decide event. decidePending_ keeps onPhaseLoop from updating the
// cursor until the backstory has closed, so the selection cannot move during the press animation
// or behind the overlay. Without a panel the flag stays clear, as no button could ever report the
// press.
void D2aGalleryProfileCursor::playDecideSound() {
  SelectController::playDecideSound();
  if (!panel_) return;
  panel_->playElement(cursor_, D2aObjActivePassiveButton::kPressDown, D2aObjSimpleInOut::kOut,
                      D2aObjActiveDisable::kToDisable, true);
  panel_->current_ = cursor_;
  decidePending_ = 1;
}

// ---- D2aGalleryHeroDetail ----

D2aGalleryHeroDetail::D2aGalleryHeroDetail(ovn::TaskBase* parent)
    : D2ABaseTask(parent, "D2aGalleryHeroDetail", 0, 0) {
  d2anime_ = createGalleryLayout("D2aGalleryHeroDetail::d2anime_", kFile);
  if (d2anime_) d2anime_->flags_ &= ~(ovn::D2aTask::kFlagPlaying | ovn::D2aTask::kFlagLoop);
  // Starts as closed, so isClosed() is already true before the page first opens the view.
  phase_ = kPhaseClosed;
}

D2aGalleryHeroDetail::~D2aGalleryHeroDetail() {
  // Whatever refers to the layout goes first: the state objects, the cursor's panel pointer, then
  // the picture and detail box, which were created on child layouts. The layout itself is freed
  // last.
  rootAnim_ = D2aObjSimpleInLoopOut2();
  panel_ = D2aGalleryProfilePanel();
  profileCursor_.attach(nullptr);
  ovn::memory::destroyTagged(picture_);
  ovn::memory::destroyTagged(detail_);
  destroyGalleryLayout(d2anime_);
}

bool D2aGalleryHeroDetail::query() {
  switch (loadStep_) {
    case 0: {
      if (!isD2aTreeLoaded(d2anime_)) return false;
      if (d2anime_) d2anime_->applyCurrentFrame();
      rootAnim_ = D2aObjSimpleInLoopOut2(d2anime_);
      if (ovn::D2aTask* panel = findD2aChild(d2anime_, "gallery_g_profile_00", 0)) {
        panel_.bind(panel);
        setD2aTreeLayerAndDepth(panel, kLayer, kPanelDepth);
      }
      // The real count depends on the hero and is set in enterPhaseIn.
      profileCursor_.setItemCount(0);
      profileCursor_.setOrientation(SelectController::kVertical);
      profileCursor_.attach(&panel_);
      if (ovn::D2aTask* holder = findD2aChild(d2anime_, "com_g_charapic_menu_00", 0)) {
        picture_ = ovn::memory::createTagged<CommonMenuHeroPicture>("D2aCommonHero", ovn::memory::getHeap(0), holder);
      }
      if (d2anime_) d2anime_->setObjectPos("com_g_detail_svnt_00", kPanelDepth, 4, 0);
      if (ovn::D2aTask* box = findD2aChild(d2anime_, "com_g_detail_svnt_00", 0)) {
        detail_ = ovn::memory::createTagged<D2aCommonDetail>("D2aCommonDetail", ovn::memory::getHeap(0), box, true);
      }
      setActive(false);
      loadStep_ = 1;
      return false;
    }
    case 1:
      // A layout without a picture holder leaves picture_ null, which counts as ready. The
      // overlay's steps do not run until the picture is ready, because && stops at the first
      // false.
      if ((!picture_ || picture_->isReady()) && overlay_.loadStep()) loadStep_ = 2;
      return false;
    default:
      return true;
  }
}

void D2aGalleryHeroDetail::setDetailData(std::int32_t heroKind, const D2aCommonDetail::Record& record) {
  // Supplies the numbers of the detail box; its hero name is set separately in enterPhaseIn.
  if (detail_) detail_->setAll(heroKind, record.experience, record.bondLevel, record.sorties);
}

void D2aGalleryHeroDetail::enterPhaseIn() {
  D2ABaseTask::enterPhaseIn();
  rootAnim_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  helpBarIn();

  // Everything that depends on the hero is filled here and not in query, so the view can be opened
  // again for another hero without reloading.
  const std::int32_t kind = GalleryCurrentHero::currentHeroKind();
  if (picture_) {
    picture_->setHero(kind, 0);
    picture_->setDisplayState(1);
    if (D2aHeroStand* stand = picture_->stand()) stand->playState(3, false);
  }
  if (detail_) {
    detail_->setState(1);
    detail_->setCharaName(kind);
  }

  // The counts come before everything else in the panel: layoutEntries, setEntryText and
  // playElement all read the panel's copy.
  galleryGroupCounts(kind, group1Count_, group2Count_);
  panel_.group1Count_ = group1Count_;
  panel_.group2Count_ = group2Count_;
  panel_.layoutEntries();
  const std::int32_t skills = group1Count_ + group2Count_;
  GalleryEntryTexts entry;
  for (std::int32_t e = 0; e < D2aGalleryProfilePanel::kElements; ++e) {
    galleryEntryTexts(kind, e, skills, entry);
    panel_.setEntryText(entry.title, entry.sub, e);
  }

  // The skills plus the name and the ultimate: 5 skills give 7 items, entries 0 to 6.
  profileCursor_.setItemCount(skills + 2);
  profileCursor_.setCursor(0);
  profileCursor_.setPrevCursor(0);
  profileCursor_.decidePending_ = 0;
  // Sets back whatever an earlier visit left active or pressed; the call after the loop then makes
  // entry 0 the active one. The states are forced so that they restart even where they are already
  // set.
  for (std::int32_t e = 0; e < skills + 2; ++e) {
    panel_.playElement(e, D2aObjActivePassiveButton::kLoopPassive, D2aObjSimpleInOut::kOut,
                       D2aObjActiveDisable::kToDisable, true);
  }
  panel_.playElement(0, D2aObjActivePassiveButton::kToActive, D2aObjSimpleInOut::kIn,
                     D2aObjActiveDisable::kDisableToActive, true);
  panel_.previous_ = panel_.current_;
  panel_.current_ = 0;
  backstoryShown_ = 0;
}

void D2aGalleryHeroDetail::onPhaseIn(float) {
  // Input starts when the opening animation has moved on from kIn.
  if (rootAnim_.state() != D2aObjSimpleInLoopOut2::kIn) changePhase(kPhaseLoop);
}

void D2aGalleryHeroDetail::onPhaseLoop(float) {
  const std::int32_t skills = group1Count_ + group2Count_;
  if (!backstoryShown_) {
    if (!profileCursor_.decidePending_) {
      profileCursor_.update();
      // decidePending_ is tested again because update() may just have decided an entry; a cancel
      // in the same frame is then ignored.
      if (!profileCursor_.decidePending_ && isMenuKeyTriggered(kMenuKeyCancel)) {
        changePhase(kPhaseOut);
        playUiSound(kSoundCancel);
        return;
      }
    }
    const std::int32_t current = panel_.current_;
    // The range check comes first because the entry ends up as an index into the panel's buttons.
    if (current >= 0 && current <= skills + 1 &&
        panel_.button(panel_.elementOf(current)).isState(D2aObjActivePassiveButton::kPressUp)) {
      openBackstory();
    }
    return;
  }
  overlay_.handleCancel();
  D2aObjSimpleInLoopOut2& anim = overlay_.panelAnim();
  // A missing panel has nothing to close: the backstory ends at once.
  if (anim.ended_ || !anim.task()) {
    // activate also takes the button out of kPressUp; left there, the test above would open the
    // backstory again on the next frame. Clearing decidePending_ then lets the cursor move again.
    panel_.activate(profileCursor_.getCursor());
    panel_.previous_ = panel_.current_;
    panel_.current_ = profileCursor_.getCursor();
    profileCursor_.decidePending_ = 0;
    if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->setKeyHelpPath(8, 2, 2, -1);
    backstoryShown_ = 0;
  }
}

void D2aGalleryHeroDetail::openBackstory() {
  overlay_.open();
  const std::int32_t kind = GalleryCurrentHero::currentHeroKind();
  const std::int32_t skills = group1Count_ + group2Count_;
  const std::int32_t entry = profileCursor_.getCursor();
  GalleryEntryTexts texts;
  galleryEntryTexts(kind, entry, skills, texts);
  // The ruby title is used just for the ultimate and for language index 0; with 5 skills that is
  // entry 6.
  const bool ruby = ovn::TextDatabaseSystem::instance() && ovn::getLanguageIndex() == 0 && entry == skills + 1;
  overlay_.setTitle(texts.title, ruby);
  if (ovn::D2aTask* panel = overlay_.panel()) panel->setText("m_contents_00", orEmpty(texts.text));
  // From here on onPhaseLoop serves the overlay instead of the cursor, so a cancel closes the
  // backstory and not the page.
  backstoryShown_ = 1;
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) {
    bar->showMessageById(ovn::crc32String("SYS_MENU_8-2-2-1_KEYHELP"));
  }
}

void D2aGalleryHeroDetail::enterPhaseOut() {
  D2ABaseTask::enterPhaseOut();
  rootAnim_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->close();
  if (picture_) {
    picture_->setDisplayState(3);
    if (D2aHeroStand* stand = picture_->stand()) stand->playState(2, false);
  }
  if (detail_) detail_->setState(3);
}

void D2aGalleryHeroDetail::onPhaseOut(float) {
  // The view counts as closed when the closing animation has stopped, so a page that polls
  // isClosed() does not cut it short.
  if (!rootAnim_.isPlaying()) changePhase(kPhaseClosed);
}

void D2aGalleryHeroDetail::onUpdate(float dt) {
  if (!d2anime_) return;
  rootAnim_.update(dt);
  panel_.update(dt);
  if (picture_) picture_->update(dt);
  if (detail_) detail_->update(dt);
  if (ovn::D2aTask* overlay = overlay_.layout()) overlay->update(dt);
  // Its ended_ flag is what tells onPhaseLoop that the backstory has finished closing.
  overlay_.panelAnim().update(dt);
}

void D2aGalleryHeroDetail::draw(float) {
  if (!isScreenActive()) return;
  // The picture is drawn first and the overlay last.
  if (picture_) picture_->draw();
  if (d2anime_) d2anime_->draw();
  if (detail_) detail_->draw();
  if (ovn::D2aTask* overlay = overlay_.layout()) overlay->draw();
}

}  // namespace vask
