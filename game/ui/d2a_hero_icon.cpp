/*
 * Runs a character icon as two animations, the icon layout and its pattern part, each with a state
 * number that selects a label. setIcon turns a command and a look into a pair of states and starts
 * them; update, called each frame, then moves finished states on to the loops of the current look.
 * Both must wait for updateLoading, which sets the kind's texture and then hides the icon until a
 * state is given. An icon either owns its layout task or borrows the caller's, and a borrowed one
 * is updated, drawn and deleted by the caller. The list class owns a set of icons and loads,
 * updates and draws them together.
 */
#include "game/ui/d2a_hero_icon.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"
#include "engine/core/value_packing.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"

namespace vask {
namespace {

using ovn::D2aTask;
using ovn::crc32Constant;

constexpr std::uint32_t kPatternPart = crc32Constant("com_p_icon_chara_pattern_00");
constexpr std::uint32_t kBgAnim = crc32Constant("t_bg_00_anim");
constexpr std::uint32_t kCharaTexture = crc32Constant("t_icon_chara_00");
constexpr std::uint32_t kRoot = crc32Constant("_root_");
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kGrey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
// Key frames of the colour keys the "in" command sets.
constexpr std::int32_t kBgLastKey = 190;
constexpr std::int32_t kPatternLastKey = 189;
// Where pattern state 2 starts "in_passive".
constexpr float kInPassiveKeepFrame = 28.0f;
constexpr std::int32_t kVariantKind = 601;

struct HeroEntry {
  std::int32_t kind;
  char name[40];
};

// Kinds 1 to 17 and 21 to 30, each its own name.
struct HeroTable {
  // 17 + 10 kinds fill the array exactly and the constructor does not check the bound, so a wider
  // kind range needs a larger array.
  HeroEntry entries[27];
  std::int32_t count = 0;
  HeroTable() {
    for (std::int32_t kind = 1; kind <= 30; ++kind) {
      if (kind >= 18 && kind <= 20) continue;
      HeroEntry& e = entries[count++];
      e.kind = kind;
      // Kind 7 gives "ui_ch007_m01_charaicon_00_00.dds": 32 characters and the terminator, within
      // the 40 of name.
      std::snprintf(e.name, sizeof(e.name), "ui_ch%03d_m01_charaicon_00_00.dds", kind);
    }
  }
};
const HeroTable& heroTable() {
  // Built on the first call and kept until the program ends, so the name pointers that textureName
  // returns from it stay valid.
  static const HeroTable table;
  return table;
}

// Indexed by variant, two names to each middle number: variant 3 gives "..._01_01", variant 4
// "..._02_00".
constexpr const char* kVariantNames[] = {"ui_ch601_m00_charaicon_00_00", "ui_ch601_m00_charaicon_00_01",
                                         "ui_ch601_m00_charaicon_01_00", "ui_ch601_m00_charaicon_01_01",
                                         "ui_ch601_m00_charaicon_02_00", "ui_ch601_m00_charaicon_02_01"};

struct OtherEntry {
  std::int32_t kind;
  const char* name;
};
constexpr OtherEntry kOtherNames[] = {
    {291, "ui_ch291_m00_charaicon_00_00.dds"}, {292, "ui_ch292_m00_charaicon_00_00.dds"},
    {293, "ui_ch293_m00_charaicon_00_00.dds"}, {294, "ui_ch294_m00_charaicon_00_00.dds"},
    {603, "ui_ch603_m00_charaicon_00_00.dds"}, {605, "ui_ch605_m00_charaicon_00_00.dds"},
    {301, "ui_ch301_m01_charaicon_00_00.dds"}, {302, "ui_ch302_m01_charaicon_00_00.dds"}};

// Icon and pattern states of each look: transition, then loop.
struct LookStates {
  std::int32_t icon, pattern, loopIcon, loopPattern;
};
// Indexed by look. Row 0 plays icon 2 "to_active" over pattern 4 "loop_active", then icon 6
// "loop_active" with the pattern unchanged. Row 4 is row 2 with pattern 6 "loop_blank" in place of
// "loop_disable".
constexpr LookStates kLooks[5] = {{2, 4, 6, 4}, {3, 3, 7, 3}, {4, 5, 8, 5}, {9, 6, 9, 6}, {4, 6, 8, 6}};
// A look outside 0 to 4 takes the passive row instead of reading past the table.
const LookStates& statesOf(std::int32_t look) { return kLooks[look >= 0 && look < 5 ? look : 1]; }

// Gives the first and the last key the same colour, so that neither end of the animation keeps an
// older tint.
void setColorKeys(D2aTask* task, std::uint32_t object, const float rgba[4], std::int32_t lastKey) {
  if (!task) return;
  task->setObjectColor(object, rgba, 0);
  task->setObjectColor(object, rgba, lastKey);
}
void rewindAndHide(D2aTask* task) {
  if (!task) return;
  task->flags_ &= static_cast<std::uint8_t>(~(D2aTask::kFlagPlaying | D2aTask::kFlagDisplay));
  task->setFrame(0.0f);
}
// True only while this very label plays and has not ended; a missing task or a state without a
// label counts as not running.
bool running(const D2aTask* task, const char* label) {
  return task && label && task->isPlayingLabel(label) && !task->isAnimeEnd();
}

}  // namespace

const char* D2aHeroIcon::iconLabelName(std::int32_t state) {
  static constexpr const char* kNames[] = {"in",           "to_active",    "to_passive",         "to_disable",
                                           "unknown_to_passive", "loop_active", "loop_passive", "loop_disable",
                                           "loop_unknown", "exe_active_btndown", "exe_active_btnup"};
  return state >= 1 && state <= 11 ? kNames[state - 1] : nullptr;
}

// States 1 and 2 share a label on purpose: playPattern tells them apart by the start frame.
const char* D2aHeroIcon::patternLabelName(std::int32_t state) {
  static constexpr const char* kNames[] = {"in_passive",   "in_passive",   "loop_passive",
                                           "loop_active", "loop_disable", "loop_blank"};
  return state >= 1 && state <= 6 ? kNames[state - 1] : nullptr;
}

const char* D2aHeroIcon::textureName(std::int32_t kind, std::int32_t variant) {
  // The main heroes are kinds 1 to 30 (18 to 20 have no row); the shadow
  // heroes' icons are among the other names.
  if (kind >= 1 && kind <= 30) {
    const HeroTable& table = heroTable();
    for (std::int32_t i = 0; i < table.count; ++i) {
      if (table.entries[i].kind == kind) return table.entries[i].name;
    }
    return nullptr;
  }
  if (kind == kVariantKind) {
    return variant >= 0 && variant < 6 ? kVariantNames[variant] : nullptr;
  }
  for (const OtherEntry& e : kOtherNames) {
    if (e.kind == kind) return e.name;
  }
  return nullptr;
}

std::int32_t D2aHeroIcon::heroTableCount() { return heroTable().count; }

// An index outside the table gives the empty kind, for which textureName has no name.
std::int32_t D2aHeroIcon::heroTableKind(std::int32_t index) {
  const HeroTable& table = heroTable();
  return index >= 0 && index < table.count ? table.entries[index].kind : kEmptyKind;
}

D2aHeroIcon::D2aHeroIcon(std::int32_t kind) : ownsTask_(true), kind_(kind) {
  task_ = new D2aTask(kLayoutFile, 1);
}

// ownsTask_ stays false, so the caller's task must outlive this icon.
D2aHeroIcon::D2aHeroIcon(std::int32_t kind, D2aTask* task, std::int32_t variant)
    : kind_(kind), variant_(variant), task_(task) {}

D2aHeroIcon::~D2aHeroIcon() {
  if (ownsTask_) delete task_;
}

// Takes at most one step per call: with a layout that is already loaded, three calls answer false
// and the fourth true. checkLoaded is asked again in state 2 because setupTexture has set a
// texture in between.
bool D2aHeroIcon::updateLoading() {
  switch (loadState_) {
    case 0:
      loadState_ = 1;
      return false;
    case 1:
      if (!task_ || task_->checkLoaded()) {
        setupTexture();
        loadState_ = 2;
      }
      return false;
    case 2:
      if (!task_ || task_->checkLoaded()) loadState_ = 3;
      return false;
    case 3:
      // Clears the display and playing flags even if setIcon was called during loading, so looks
      // are best given once this has answered true.
      hide();
      loadState_ = 4;
      return true;
    default:
      return true;
  }
}

void D2aHeroIcon::setupTexture() {
  if (!task_) return;
  const char* name = textureName(kind_, variant_);
  D2aTask* pattern = getPatternTask();
  if (!pattern) return;
  // A kind without a picture (the empty icon) shows its ground alone: a
  // look given before the layout loaded found no pattern to hide.
  if (!name) {
    rewindAndHide(pattern);
    return;
  }
  ovn::SimpleString file;
  hudUtility::makeDdsFileName(file, name);
  // Must name the same object as kCharaTexture, whose UV is set by hash below.
  pattern->setTexture("t_icon_chara_00", file.c_str());
  constexpr float kFullUv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  pattern->setTextureUvByHash(kCharaTexture, kFullUv, 0);
}

D2aTask* D2aHeroIcon::getPatternTask() const { return task_ ? task_->findChildByHash(kPatternPart, 0) : nullptr; }

// A state without a label hides the icon and leaves iconState_ as it was.
void D2aHeroIcon::playIcon(std::int32_t state, bool loop, bool restart) {
  if (!task_) return;
  const char* label = iconLabelName(state);
  if (!label) {
    hide();
    return;
  }
  // State 1 keeps the ground colour that setIcon has just written, grey for a disabled look; the
  // other states return it to white.
  if (state != 1) setColorKeys(task_, kBgAnim, kWhite, kBgLastKey);
  task_->flags_ |= D2aTask::kFlagDisplay;
  task_->playLabel(label, loop, false, 1.0f, restart);
  task_->flags_ |= D2aTask::kFlagPlaying;
  iconState_ = state;
}

// The empty kind never gets past the hiding branch, so its patternState_ stays 0 and update leaves
// its pattern alone.
void D2aHeroIcon::playPattern(std::int32_t state, bool loop, bool restart) {
  D2aTask* pattern = getPatternTask();
  if (!pattern) return;
  const char* label = patternLabelName(state);
  if (!label || kind_ == kEmptyKind) {
    rewindAndHide(pattern);
    return;
  }
  if (state != 1 && state != 2) pattern->setObjectColor(kCharaTexture, kWhite, 0);
  pattern->flags_ |= D2aTask::kFlagDisplay;
  pattern->playLabel(label, loop, false, 1.0f, restart);
  // Has to follow playLabel, which selects the label that this frame jump then skips into.
  if (state == 2) pattern->setFrame(kInPassiveKeepFrame);
  pattern->flags_ |= D2aTask::kFlagPlaying;
  patternState_ = state;
}

// Keeps the icon's state across a change of the pattern. An icon without a state beside a pattern
// that has one gets the loop of the look, so that the two show together.
void D2aHeroIcon::afterIconChange(std::int32_t state) {
  iconState_ = state;
  if (state == 0 && patternState_ != 0) playIcon(statesOf(look_).loopIcon, true, true);
}

// The old states are saved first so that keepIcon and keepPattern can put them back. look_ is
// written only after the switch, since the transition case still needs the previous look.
void D2aHeroIcon::setIcon(std::int32_t command, std::int32_t look, bool keepIcon, bool keepPattern) {
  const std::int32_t oldIcon = iconState_;
  const std::int32_t oldPattern = patternState_;
  std::int32_t icon = 0;
  std::int32_t pattern = 0;
  switch (command) {
    case kIn: {
      const float* colour = look == kDisabled ? kGrey : kWhite;
      icon = 1;
      // With the icon kept, the pattern skips the start of its "in" label.
      pattern = keepIcon ? 2 : 1;
      setColorKeys(task_, kBgAnim, colour, kBgLastKey);
      setColorKeys(getPatternTask(), kCharaTexture, colour, kPatternLastKey);
      break;
    }
    case kTransition: {
      const LookStates& s = statesOf(look);
      // Going from unknown to passive uses state 5 "unknown_to_passive"; from other looks, passive
      // uses state 3 "to_passive".
      icon = look == kPassive && look_ == kUnknown ? 5 : s.icon;
      pattern = s.pattern;
      break;
    }
    case kLoop:
    case kStill:
      icon = statesOf(look).loopIcon;
      pattern = statesOf(look).loopPattern;
      break;
    // Forces the active look and leaves the pattern as it is, whatever the caller passed. update
    // carries the press on: 10, then 11, then loop 6.
    case kPress:
      icon = 10;
      look = kActive;
      keepPattern = true;
      break;
    // Returns before look_ is written, so the previous look survives a reset. With both states 0,
    // update starts nothing until the next setIcon.
    case kReset:
      iconState_ = 0;
      patternState_ = 0;
      if (task_) {
        task_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagPlaying);
        task_->setFrame(0.0f);
      }
      if (D2aTask* part = getPatternTask()) {
        part->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagPlaying);
        part->setFrame(0.0f);
      }
      return;
    default:
      return;
  }
  look_ = look;
  if (keepIcon) {
    afterIconChange(oldIcon);
  } else {
    playIcon(icon, command == kLoop, true);
  }
  if (keepPattern) {
    patternState_ = oldPattern;
  } else {
    playPattern(pattern, command == kLoop, true);
  }
  // Must come after the play calls, which set the playing flag; clearing it holds the first frame
  // of the loop label.
  if (command == kStill) {
    if (task_) task_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagPlaying);
    if (D2aTask* part = getPatternTask()) part->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagPlaying);
  }
}

void D2aHeroIcon::update(float dt) {
  if (ownsTask_ && task_) task_->update(dt);
  // An icon of state 0 (loaded, or reset) stays hidden until setIcon gives
  // it a state: a list's update would otherwise show every icon of the
  // list in its loop.
  if (task_ && iconState_ != 0) {
    if (running(task_, iconLabelName(iconState_))) {
      // The label still runs.
    } else if (iconState_ == 10) {
      playIcon(11, false, true);
    } else {
      playIcon(statesOf(look_).loopIcon, true, true);
    }
  }
  if (patternState_ != 0 && isPatternDone(patternState_)) {
    const std::int32_t next = statesOf(look_).loopPattern;
    // Set before afterIconChange, which reads patternState_ to decide whether an icon in state 0
    // should start its loop.
    patternState_ = next;
    afterIconChange(iconState_);
    playPattern(next, true, true);
  }
}

// A state other than the current one counts as done, so a caller waiting on a state that was since
// replaced does not hang.
bool D2aHeroIcon::isIconStateDone(std::int32_t state) const {
  if (!task_ || state != iconState_) return true;
  return !running(task_, iconLabelName(state));
}

bool D2aHeroIcon::isPatternDone(std::int32_t state) const {
  const D2aTask* pattern = getPatternTask();
  if (!pattern || state != patternState_) return true;
  // A looping label counts as done after its first pass, though it is still playing.
  return !(running(pattern, patternLabelName(state)) && pattern->loopCount() == 0);
}

// Touches the display flag alone. playIcon sets that flag again, so a hidden icon reappears when
// update moves it to its next state.
void D2aHeroIcon::setDisplay(bool on) {
  if (!task_) return;
  if (on) {
    task_->flags_ |= D2aTask::kFlagDisplay;
  } else {
    task_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagDisplay);
  }
}

void D2aHeroIcon::hide() { rewindAndHide(task_); }

void D2aHeroIcon::draw() {
  if (ownsTask_ && task_) task_->draw();
}

void D2aHeroIcon::drawAt(const ovn::D2aCommon* placeholder) {
  if (!placeholder || !task_) return;
  ovn::D2aObjectState state;
  placeholder->getCurrentState(state);
  const float transform[5] = {state.transform.x, state.transform.y, state.transform.w, state.transform.h,
                              state.transform.pri};
  task_->setObjectTransformByHash(kRoot, transform, 0);
  const float colour[4] = {state.color.r, state.color.g, state.color.b, state.color.a};
  task_->setObjectColorU32(kRoot, ovn::math::colorToArgb8(colour));
  task_->setObjectRotationByHash(kRoot, state.rotation, 0);
  // The placeholder's own blend channel: the evaluated mode is a renderer
  // value, not a layout one.
  task_->setObjectBlendType(kRoot, placeholder->varBlendType.values[0], 0);
  // Shadow channels run alpha, red, green, blue, unlike the colour array above, which ends with
  // alpha.
  const float shadow[4] = {state.shadow.color.a, state.shadow.color.r, state.shadow.color.g, state.shadow.color.b};
  for (std::int32_t c = 0; c < 4; ++c) task_->setObjectShadowColorChannelByHash(kRoot, shadow[c], c);
  draw();
}

D2aHeroIconList::D2aHeroIconList() {
  // The empty icon must stay first: findByKind returns index 0 for kinds outside 1 to 30.
  icons_.push(new D2aHeroIcon(D2aHeroIcon::kEmptyKind));
  for (std::int32_t i = 0; i < D2aHeroIcon::heroTableCount(); ++i) {
    icons_.push(new D2aHeroIcon(D2aHeroIcon::heroTableKind(i)));
  }
}

D2aHeroIconList::D2aHeroIconList(std::int32_t kind) { icons_.push(new D2aHeroIcon(kind)); }

D2aHeroIconList::~D2aHeroIconList() {
  for (D2aHeroIcon* icon : icons_) delete icon;
}

bool D2aHeroIconList::updateLoading() {
  switch (loadState_) {
    case 0:
      loadState_ = 1;
      return false;
    case 1: {
      bool all = true;
      // updateLoading stands left of && so that each icon advances on every call; the other way
      // round, icons behind an unfinished one would wait for it.
      for (D2aHeroIcon* icon : icons_) all = icon->updateLoading() && all;
      if (all) loadState_ = 2;
      return false;
    }
    case 2:
      loadState_ = 3;
      return true;
    default:
      return true;
  }
}

// Kinds 18 to 20 are in range but have no icon, so they give null. In a list made for kind 5
// alone, kind 7 gives null and kind 0 gives the kind 5 icon.
D2aHeroIcon* D2aHeroIconList::findByKind(std::int32_t kind) const {
  if (icons_.count() == 0) return nullptr;
  if (kind < 1 || kind > 30) return icons_[0];
  for (D2aHeroIcon* icon : icons_) {
    if (icon->kind() == kind) return icon;
  }
  return nullptr;
}

void D2aHeroIconList::update(float dt) {
  for (D2aHeroIcon* icon : icons_) icon->update(dt);
}

void D2aHeroIconList::draw() {
  for (D2aHeroIcon* icon : icons_) icon->draw();
}

void D2aHeroIconList::setDrawLayer(std::int32_t layerIndex) {
  for (D2aHeroIcon* icon : icons_) {
    if (!icon->task()) return;
    setD2aTreeLayer(icon->task(), layerIndex);
  }
}

void D2aHeroIconList::setClipRect(const ovn::ClipRect& clip) {
  for (D2aHeroIcon* icon : icons_) {
    if (icon->task()) icon->task()->setClipRect(clip);
  }
}

}  // namespace vask
