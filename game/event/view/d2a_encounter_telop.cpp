/*
 * Shows a caption by writing database texts into the objects of one layout and stepping that
 * layout through three labels. show() fills the texts, picks which objects are visible and starts
 * step 0; update() then moves on whenever the current label has ended. The caller has to call
 * load() and then poll isLoading() until it returns false, because only that poll moves loadState_
 * to kLoaded, and update() does nothing before then. animStep_ carries the state between calls: -1
 * is hidden, any other value indexes kStepLabels.
 */
#include "game/event/view/d2a_encounter_telop.h"

#include <cstdio>
#include <string>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

constexpr char16_t kMiddleDot = 0x30FB;
constexpr char16_t kLineFeed = 0x000A;

bool isSeparator(char16_t c) { return c == kMiddleDot || c == kLineFeed; }

// The processed text of a key; empty for a cut key, a key the database
// lacks, or no database.
void fetchText(const char* key, bool formatted, ovn::SimpleStringWide& out) {
  // Cleared first, so that each early return, and a key without text, leaves an empty string
  // instead of what the caller's string held before.
  out.assignCStr(u"");
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!formatted || !texts) return;
  const std::uint32_t id = ovn::crc32String(key);
  if (texts->hasText(id)) texts->getString(id, out, false);
}

// The text of the key formatted from the character id (or the fixed key).
void fetchCharaText(const char* format, std::int32_t charaId, ovn::SimpleStringWide& out) {
  char key[D2aEncounterTelop::kKeyCapacity];
  const bool formatted = D2aEncounterTelop::formatKey(key, format, charaId);
  fetchText(key, formatted, out);
}

void setText(ovn::D2aTask* layout, const char* object, const ovn::SimpleStringWide& text) {
  layout->setTextByHash(ovn::crc32String(object), text.c_str());
}

void setVisible(ovn::D2aTask* layout, const char* object, bool visible) {
  layout->setObjectVisibleByHash(ovn::crc32String(object), visible, 0);
}

}  // namespace

D2aEncounterTelop::D2aEncounterTelop()
    : d2anime_(ovn::memory::createTagged<ovn::D2aTask>("D2aEncounterTelop::d2anime_", ovn::memory::getHeap(0),
                                                        nullptr, 1)) {
  if (!d2anime_) return;
  // The complement is computed as an int, hence the cast back to the width of the flags. Only the
  // playing bit is cleared; the other flags keep their values.
  d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  d2anime_->setFrame(0.0f);
}

D2aEncounterTelop::~D2aEncounterTelop() { ovn::memory::destroyTagged(d2anime_); }

void D2aEncounterTelop::load() {
  // Without a layout loadState_ stays kNotLoading, so isLoading() answers false at once and a
  // caller that waits on it is not held up.
  if (!d2anime_) return;
  loadState_ = kLoading;
  d2anime_->load(kLayoutFile);
}

bool D2aEncounterTelop::isLoading() {
  if (loadState_ != kLoading) return false;
  if (!d2anime_ || d2anime_->checkLoaded()) {
    loadState_ = kLoaded;
    return false;
  }
  return true;
}

bool D2aEncounterTelop::formatKey(char (&key)[kKeyCapacity], const char* format, std::int32_t id) {
  const int written = std::snprintf(key, sizeof key, format, id);
  // snprintf returns the length the whole result needs, without the terminator: 63 units still fit
  // the 64 of the buffer, 64 do not. A negative result is an encoding error and has to be ruled
  // out before the cast to unsigned.
  if (written >= 0 && static_cast<std::uint64_t>(written) < sizeof key) return true;
  // A cut key could be the valid key of another text, so it is emptied and never looked up.
  key[0] = '\0';
  return false;
}

// With "A・B・C" the upper line is "A" and the lower "BC". A name that ends in its only separator,
// such as "AB・", still returns true, with an empty lower line. Without a separator the whole name
// is in upper, which fillTexts() relies on for the unsplit objects.
bool D2aEncounterTelop::splitName(const char16_t* name, ovn::SimpleStringWide& upper, ovn::SimpleStringWide& lower) {
  upper.assignCStr(u"");
  lower.assignCStr(u"");
  if (!name) return false;
  std::uint64_t first = 0;
  while (name[first] != 0 && !isSeparator(name[first])) ++first;
  upper.assign(name, first);
  if (name[first] == 0) return false;
  // One buffer for the lower line, whatever the number of separators.
  std::u16string rest;
  for (const char16_t* c = name + first + 1; *c != 0; ++c) {
    if (!isSeparator(*c)) rest.push_back(*c);
  }
  lower.assign(rest.data(), rest.size());
  return true;
}

// step indexes kStepLabels unchecked, so it must be 0 to 2. The frame is set to the label's start
// so that a restart in the middle of another step begins there, and the playing flag is set again
// because hide() and the constructor clear it.
void D2aEncounterTelop::playStep(std::int32_t step) {
  animStep_ = step;
  if (!d2anime_) return;
  d2anime_->playLabel(kStepLabels[step], false, false, 1.0f, true);
  d2anime_->setFrame(d2anime_->getLabelStart(kStepLabels[step]));
  d2anime_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

void D2aEncounterTelop::update(float dt) {
  // The test of animStep_ also guards the array access below, as -1 is no index of kStepLabels.
  if (animStep_ == -1 || loadState_ != kLoaded || !d2anime_) return;
  d2anime_->update(dt);
  if ((d2anime_->flags_ & ovn::D2aTask::kFlagPlaying) == 0) return;
  if (!isD2aLabelEndReached(d2anime_, kStepLabels[animStep_])) return;
  // "fix_loop" repeats until the caption is hidden.
  playStep(animStep_ == 0 ? 1 : 2);
}

// Reads style_, so show() must set it before the call. Texts are written first and visibility is
// set afterwards for the objects of both styles, so nothing from an earlier caption of the other
// style stays on screen.
void D2aEncounterTelop::fillTexts(std::int32_t charaId) {
  const bool boss = style_ == kStyleBoss;
  ovn::SimpleStringWide className;
  ovn::SimpleStringWide nickname;
  ovn::SimpleStringWide name;
  ovn::SimpleStringWide subLine;
  fetchCharaText("SYS_PN_class_name_char_s_%04d", charaId, className);
  if (boss) {
    fetchText("SYS_PN_nick_name_boss", true, nickname);
    fetchText("SYS_PN_char_name_encount_boss", true, name);
  } else {
    fetchCharaText("SYS_PN_nick_name_%04d", charaId, nickname);
    fetchCharaText("SYS_PN_char_name_encount_%04d", charaId, name);
  }
  fetchCharaText("SYS_PN_char_name_encount_sub_%04d", charaId, subLine);
  if (!d2anime_) return;
  ovn::D2aTask* layout = d2anime_;

  for (const char* object : {"m_class_text_00", "m_class_text_01", "m_class_shadow_00"}) setText(layout, object, className);

  const char* const nicknameObjects[2][2] = {{"m_caption_text_00", "m_caption_shadow_00"},
                                             {"m_warning_text_00_anim", "m_warning_shadow_00"}};
  for (const char* object : nicknameObjects[boss ? 1 : 0]) setText(layout, object, nickname);
  // Row 0 holds the character objects, row 1 the boss objects. For a character (boss false) row 0
  // gives false == false and is shown, while row 1 gives true == false and is hidden; for a boss
  // it is the reverse.
  for (std::int32_t s = 0; s < 2; ++s) {
    for (const char* object : nicknameObjects[s]) setVisible(layout, object, (s == 1) == boss);
  }

  nameSplit_ = false;
  if (boss) {
    for (const char* object : {"m_boss_text_00", "m_boss_shadow_00"}) setText(layout, object, name);
  } else {
    ovn::SimpleStringWide upper;
    ovn::SimpleStringWide lower;
    nameSplit_ = splitName(name.c_str(), upper, lower);
    if (nameSplit_) {
      for (const char* object : {"m_name_text_up_01", "m_name_shadow_up_01"}) setText(layout, object, upper);
      for (const char* object : {"m_name_text_under_00", "m_name_shadow_under_00"}) setText(layout, object, lower);
      setText(layout, "m_text_small_01_anim", subLine);
    } else {
      for (const char* object : {"m_name_text_up_00", "m_name_shadow_up_00"}) setText(layout, object, upper);
      setText(layout, "m_text_small_00_anim", subLine);
    }
  }
  // At most one of the two is true, and for a boss neither is, so the one-line and two-line name
  // objects are never visible together.
  const bool whole = !boss && !nameSplit_;
  const bool split = !boss && nameSplit_;
  for (const char* object : {"m_name_text_up_00", "m_name_shadow_up_00", "m_text_small_00_anim"})
    setVisible(layout, object, whole);
  for (const char* object :
       {"m_name_text_up_01", "m_name_shadow_up_01", "m_name_text_under_00", "m_name_shadow_under_00", "m_text_small_01_anim"})
    setVisible(layout, object, split);
  for (const char* object : {"m_boss_text_00", "m_boss_shadow_00"}) setVisible(layout, object, boss);
  for (const char* object : {"t_band_under_00", "t_band_under_light_00_anim"}) setVisible(layout, object, !boss);
  // Language 1 shows the band only under a split name, and no sub-line.
  if (ovn::getLanguageIndex() == 1 && !boss) {
    // Has to come after the general rules above, since it overrides the visibility they have just
    // set.
    for (const char* object : {"t_band_under_00", "t_band_under_light_00_anim"}) setVisible(layout, object, nameSplit_);
    for (const char* object : {"m_text_small_00_anim", "m_text_small_01_anim"}) setVisible(layout, object, false);
  }
  setVisible(layout, "t_boss_icon_00", boss);
}

void D2aEncounterTelop::show(std::int32_t charaId, bool boss) {
  charaId_ = charaId;
  style_ = boss ? kStyleBoss : kStyleCharacter;
  fillTexts(charaId);
  playStep(0);
}

void D2aEncounterTelop::hide() {
  // With -1 update() returns early, so the layout stays at frame 0 until the next show().
  animStep_ = -1;
  if (!d2anime_) return;
  d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  d2anime_->setFrame(0.0f);
}

}  // namespace vask
