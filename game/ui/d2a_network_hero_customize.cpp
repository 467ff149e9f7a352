/*
 * Runs the hero set-up screen as a single task that owns two layouts, a preset list, a hero
 * picture and the widgets built on the layouts' children. The constructor only starts the loads;
 * query must then be polled until it returns true, and on the way it builds the parts once the
 * trees are ready. After that the caller drives the screen through show, showPart, the setters and
 * hide. Each execute steps the layouts first, then the parts on them, and last copies transforms
 * from the captions to the picture, circuit and rule list, which do not follow the main layout by
 * themselves. The shown_ flag gates both execute and draw.
 */
#include "game/ui/d2a_network_hero_customize.h"

#include <initializer_list>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_task.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_active_skill.h"
#include "game/ui/d2a_confirm_dialog.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_hero_stand.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_obj_install_circuit.h"
#include "game/ui/d2a_obj_multi_setting.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/delay_delete_task.h"

namespace vask {
namespace {

using ovn::D2aTask;

constexpr const char* kMainLayout = "multi_l_custom_svnt_00.d2b";
constexpr const char* kCircuitLayout = "basecamp_g_circuit_00.d2b";
// Object names are hashed once here, so the lookups made each frame pass a number instead of a
// string. The text must match the object's name in the layout exactly.
constexpr std::uint32_t kNetworkHeroCustomizeRoot = ovn::crc32Constant("_root_");
constexpr std::uint32_t kPictureHolder = ovn::crc32Constant("n_charapic");
constexpr std::uint32_t kNetworkHeroCustomizePictureAnchor = ovn::crc32Constant("n_charapic_anim");
constexpr std::uint32_t kRuleAnchor = ovn::crc32Constant("n_rule");
constexpr std::uint32_t kRuleAnim = ovn::crc32Constant("n_rule_anim");
constexpr std::uint32_t kListAnchor = ovn::crc32Constant("n_list");
constexpr std::uint32_t kCircuitAttach = ovn::crc32Constant("n_attach_iskill");
constexpr std::uint32_t kCircuitAnim = ovn::crc32Constant("n_iskill_anim");
constexpr std::uint32_t kCircuitClip = ovn::crc32Constant("n_pos_iskill");
// These two values go to the hero picture's playState, which has its own numbering. They are not
// the in, loop and out states used by the window parts.
constexpr std::int32_t kStandOutToRight = 2;
constexpr std::int32_t kStandInFromRight = 3;

// Set by setTask once construction has finished and cleared by the destructor, so getInstance
// returns null while the constructor runs.
D2aNetworkHeroCustomize* instance = nullptr;

ovn::memory::MemoryAllocator* networkHeroCustomizeHeap() { return ovn::memory::getHeap(0); }

D2aTask* networkHeroCustomizeChild(D2aTask* task, const char* file) {
  return task ? task->findChild(file, 0) : nullptr;
}

// Guards reads of optional objects. A null task counts as not having the object, so callers can
// pass the result of a failed child lookup straight in.
bool networkHeroCustomizeHasObject(D2aTask* task, std::uint32_t nameId) {
  return task && task->data().findObjectByHash(nameId);
}

FlexibleListMenuParams presetListParams() {
  FlexibleListMenuParams params;
  params.rows = D2aNetworkHeroCustomize::kPresetRows;
  params.columns = 1;
  params.scale[0] = 0.6804878f;
  params.scale[1] = 1.0f;
  params.widthFactor = 1.0f;
  params.showTabKeyHelp = 0;
  return params;
}

// The delayed deleter carries the picture as a void pointer, so the cast back to the real type has
// to happen here for destroyTagged to destroy a D2aHeroStand.
void destroyStand(void* stand) {
  auto* held = static_cast<D2aHeroStand*>(stand);
  ovn::memory::destroyTagged(held);
}

}  // namespace

// A second call returns the existing screen and ignores its parent argument. With a null parent
// nothing is created, so the result is null unless a screen already exists.
D2aNetworkHeroCustomize* D2aNetworkHeroCustomize::setTask(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("D2aNetworkHeroCustomize::setTask") D2aNetworkHeroCustomize(parent);
  return instance;
}

D2aNetworkHeroCustomize* D2aNetworkHeroCustomize::getInstance() { return instance; }

// Creates just what can load without the trees. The widgets need child tasks of the loaded
// layouts, so they wait for buildParts.
D2aNetworkHeroCustomize::D2aNetworkHeroCustomize(ovn::TaskBase* parent)
    : TaskBase(parent, "D2aNetworkHeroCustomize", 0, 0) {
  d2anime_ = ovn::memory::createTagged<D2aTask>("D2aNetworkHeroCustomize::d2anime_", networkHeroCustomizeHeap(),
                                                kMainLayout, 1);
  circuit_ = ovn::memory::createTagged<D2aTask>("D2aNetworkHeroCustomize::d2aInstallSkillCircuit_",
                                                networkHeroCustomizeHeap(), kCircuitLayout, 1);
  presetList_ = ovn::memory::createTagged<D2aFlexibleListScrollMenu>("D2aNetworkHeroCustomize::presetList_",
                                                                     networkHeroCustomizeHeap(), presetListParams());
}

// Tears down from the users to the used: widgets first, then the parts, then the two layouts,
// because widgets and parts hold pointers to tasks inside those layouts. Swapping that order would
// leave them pointing at destroyed tasks.
D2aNetworkHeroCustomize::~D2aNetworkHeroCustomize() {
  if (instance == this) instance = nullptr;
  ovn::memory::destroyTagged(picture_);
  ovn::memory::destroyTagged(presetList_);
  ovn::memory::destroyTagged(ruleList_);
  ovn::memory::destroyTagged(dressWidget_);
  ovn::memory::destroyTagged(activeSkills_);
  ovn::memory::destroyTagged(circuitWidget_);
  ovn::memory::destroyTagged(settingMenu_);
  const std::initializer_list<D2aObjSimpleInLoopOut2*> parts = {
      &main_, &pictureFrame_, &settingColumn_, &activeCaption_, &installCaption_, &dressCaption_, &ruleCaption_};
  // Assigning an empty object drops the part's task before the layout goes. The captions are
  // reached through their base type here, so this resets their window part and not the caption
  // members.
  for (D2aObjSimpleInLoopOut2* part : parts) {
    *part = D2aObjSimpleInLoopOut2();
  }
  ovn::memory::destroyTagged(circuit_);
  ovn::memory::destroyTagged(d2anime_);
}

// Moves on by at most one stage per call and returns false even when a stage completes, so a load
// started at stage 1 takes at least five calls. Only the step from 5 to 6 and the calls after it
// return true. A stage value outside 1 to 5 counts as finished.
bool D2aNetworkHeroCustomize::query() {
  switch (loadState_) {
    case 1:
      loadState_ = 2;
      return false;
    case 2:
      if (!isD2aTreeLoaded(d2anime_)) return false;
      loadState_ = 3;
      return false;
    case 3:
      if (!isD2aTreeLoaded(circuit_)) return false;
      loadState_ = 4;
      return false;
    case 4:
      // For the two lists updateLoading returns true while they are still loading. The hero
      // picture's method of the same name has the opposite sense and returns true once it is
      // ready.
      if (presetList_ && presetList_->updateLoading()) return false;
      // Runs once, since the stage changes right after it. The rule list is created in there,
      // which is why its own load is waited for in a later stage.
      buildParts();
      loadState_ = 5;
      return false;
    case 5:
      if (ruleList_ && ruleList_->updateLoading()) return false;
      loadState_ = 6;
      return true;
    default:
      return true;
  }
}

// Needs both trees loaded, because it finds the parts by child name. A child that is not found
// leaves its widget pointer unset, and the other methods test these pointers before use.
void D2aNetworkHeroCustomize::buildParts() {
  setD2aTreeDepth(d2anime_, kMainDepth);
  setD2aTreeDepth(circuit_, kCircuitDepth);

  main_ = D2aObjSimpleInLoopOut2(d2anime_);
  pictureFrame_ = D2aObjSimpleInLoopOut2(networkHeroCustomizeChild(d2anime_, "com_g_charapic_menu_00"));
  settingColumn_ = D2aObjSimpleInLoopOut2(networkHeroCustomizeChild(d2anime_, "multi_g_setting_left_00"));
  // The menu is a child of the column and not of the main layout, so the column part must be
  // assigned before this lookup. The skill, dress and rule widgets depend on their captions in the
  // same way.
  if (D2aTask* menu = networkHeroCustomizeChild(settingColumn_.task(), "multi_g_setting_00")) {
    settingMenu_ = ovn::memory::createTagged<D2aObjMultiSetting>("D2aNetworkHeroCustomize::settingMenu_",
                                                                 networkHeroCustomizeHeap(), menu);
  }
  activeCaption_ = D2aObjPageCaption(networkHeroCustomizeChild(d2anime_, "multi_g_detail_askill_00"));
  if (D2aTask* skills = networkHeroCustomizeChild(activeCaption_.task(), "com_g_askill_custom_00")) {
    activeSkills_ = ovn::memory::createTagged<D2aObjActiveSkillSetList>("D2aNetworkHeroCustomize::activeSkills_",
                                                                        networkHeroCustomizeHeap(), skills);
  }
  installCaption_ = D2aObjPageCaption(networkHeroCustomizeChild(d2anime_, "multi_g_detail_iskill_00"));
  if (circuit_) {
    circuitWidget_ = ovn::memory::createTagged<D2aObjInstallSkillCircuit>("D2aNetworkHeroCustomize::circuitWidget_",
                                                                          networkHeroCustomizeHeap(), circuit_);
  }
  dressCaption_ = D2aObjPageCaption(networkHeroCustomizeChild(d2anime_, "multi_g_detail_mcode_00"));
  if (D2aTask* dress = networkHeroCustomizeChild(dressCaption_.task(), "com_g_mcode_custom_00")) {
    dressWidget_ = ovn::memory::createTagged<D2aObjMcodeCustom>("D2aNetworkHeroCustomize::dressWidget_",
                                                                networkHeroCustomizeHeap(), dress);
  }
  ruleCaption_ = D2aObjPageCaption(networkHeroCustomizeChild(d2anime_, "multi_g_detail_rule_overlay_00"));
  if (D2aTask* rules = networkHeroCustomizeChild(ruleCaption_.task(), "multi_g_dialog_rule")) {
    ruleList_ = ovn::memory::createTagged<D2aConfirmDialog>("D2aNetworkHeroCustomize::ruleList_",
                                                            networkHeroCustomizeHeap(), rules, kRuleRows);
  }

  if (ruleList_) {
    // Where the rule caption's list anchor stands on the screen's rule anchor.
    D2aTask* caption = ruleCaption_.task();
    const float x = d2aPosKey(d2anime_, kRuleAnchor, 0) + d2aPosKey(caption, kListAnchor, 0);
    const float y = d2aPosKey(d2anime_, kRuleAnchor, 1) + d2aPosKey(caption, kListAnchor, 1);
    ruleList_->layout(x, y);
    ruleList_->createItems(true);
  }
  clipCircuit();
  placePicture();
  placeCircuit();

  if (d2anime_) {
    d2anime_->setObjectVisible("com_p_detail_costume_00", false);
    // The frame is hidden as an object of the main layout, yet pictureFrame_ keeps its task:
    // placePicture still reads the animated transform and colour from it.
    d2anime_->setObjectVisible("com_g_charapic_menu_00", false);
  }
  if (presetList_) {
    presetList_->setCaptionTextId("SYS_COMMON_net_list_title_preset");
    presetList_->setScrollPosition(0, 0);
    presetList_->setRootPos(kPresetListDepth, 4);
    presetList_->setOptionFlag(true);
    // A preset has no price: its name takes the row's width.
    presetList_->applyItemNameWidth();
  }
}

// Copies the frame's current transform and colour to the picture, so the frame's animation moves
// and fades it. Does nothing while the picture is missing or loading, so it can be called every
// frame and takes effect on the first frame after the load. The holder is looked up in the main
// layout, but the values come from the frame.
void D2aNetworkHeroCustomize::placePicture() {
  if (!picture_ || !picture_->updateLoading() || !networkHeroCustomizeHasObject(d2anime_, kPictureHolder)) return;
  D2aTask* frame = pictureFrame_.task();
  if (!frame) return;
  float transform[5] = {};
  frame->getObjectTransform(kNetworkHeroCustomizePictureAnchor, transform);
  picture_->setTransform(transform);
  float colour[4] = {};
  frame->getObjectColor(kNetworkHeroCustomizePictureAnchor, colour);
  picture_->setColor(colour);
}

// Attaches the separate circuit layout to the install caption by writing the attach point's
// transform to the circuit's root. Without the attach child the circuit keeps its former place.
void D2aNetworkHeroCustomize::placeCircuit() {
  D2aTask* caption = installCaption_.task();
  D2aTask* attach = networkHeroCustomizeChild(caption, "com_p_iskill_custom_00");
  if (!circuit_ || !attach) return;
  float transform[5] = {};
  attach->getObjectTransform(kCircuitAttach, transform);
  circuit_->setObjectTransformByHash(kNetworkHeroCustomizeRoot, transform, 0);
  // Starts as opaque white so that a caption without the animation object leaves the circuit fully
  // visible. The fourth component is then scaled from 0..1 to 0..255: 1.0 gives 255 and 0.5 gives
  // 127.5.
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (networkHeroCustomizeHasObject(caption, kCircuitAnim)) caption->getObjectColor(kCircuitAnim, colour);
  circuit_->setObjectColorChannelByHash(kNetworkHeroCustomizeRoot, 255.0f * colour[3], 0, 0);
}

// Passes on only the horizontal position and the fade; the height was fixed by layout in
// buildParts. With the animation object at x 300 and the list anchor at 40, the list moves to 340.
void D2aNetworkHeroCustomize::placeRuleList() {
  D2aTask* caption = ruleCaption_.task();
  if (!ruleList_ || !caption) return;
  float transform[5] = {};
  caption->getObjectTransform(kRuleAnim, transform);
  float colour[4] = {};
  caption->getObjectColor(kRuleAnim, colour);
  ruleList_->moveTo(transform[0] + d2aPosKey(caption, kListAnchor, 0), colour[3]);
}

// Limits the circuit to a window 888 wide and 650 high, inset by 2 from the clip object's
// position. An object at (100, 50) gives left 102, top 52, right 990 and bottom 702. The casts
// drop fractions, so the edges fall on whole units.
void D2aNetworkHeroCustomize::clipCircuit() {
  D2aTask* caption = installCaption_.task();
  if (!circuit_ || !networkHeroCustomizeHasObject(caption, kCircuitClip)) return;
  float transform[5] = {};
  caption->getObjectTransform(kCircuitClip, transform);
  ovn::ClipRect clip;
  clip.enable = 1;
  clip.left = static_cast<std::int32_t>(transform[0] + 2.0f);
  clip.top = static_cast<std::int32_t>(transform[1] + 2.0f);
  clip.right = static_cast<std::int32_t>(transform[0] + 890.0f);
  clip.bottom = static_cast<std::int32_t>(transform[1] + 652.0f);
  circuit_->setClipRect(clip);
}

// The order matters: layouts advance first, the parts then react to the new frames, and the place
// methods read the result. Placing earlier would leave the picture, circuit and rule list one
// frame behind their captions.
void D2aNetworkHeroCustomize::execute(float dt) {
  // While the screen is not shown nothing below advances, the preset list and its pending hide
  // included.
  if (!shown_) return;
  if (d2anime_) d2anime_->update(dt);
  if (circuit_) circuit_->update(dt);
  if (picture_ && picture_->updateLoading()) picture_->update(dt);
  main_.update(dt);
  pictureFrame_.update(dt);
  settingColumn_.update(dt);
  if (settingMenu_) settingMenu_->update(dt);
  activeCaption_.update(dt);
  activeLoop_.update(dt);
  if (activeSkills_) activeSkills_->update(dt);
  installCaption_.update(dt);
  if (circuitWidget_) circuitWidget_->update(dt);
  dressCaption_.update(dt);
  if (dressWidget_) dressWidget_->update(dt);
  ruleCaption_.update(dt);
  if (ruleList_) ruleList_->update(dt);
  if (presetList_) {
    presetList_->update(dt);
    // A closed list leaves nothing on the screen: the next page (the rule
    // editor over its dim, the hero set-up's card) would show it through.
    if (presetListClosing_ && !presetList_->isWindowState(D2aObjSimpleInLoopOut2::kOut)) {
      presetList_->hide();
      presetListClosing_ = false;
    }
  }

  placePicture();
  placeCircuit();
  placeRuleList();
  // The clip window follows the caption's slide, so it is recomputed only while that caption
  // plays; buildParts set it for the resting case.
  if (installCaption_.isPlaying()) clipCircuit();
  updatedOnce_ = true;
}

void D2aNetworkHeroCustomize::draw(float) {
  // A screen that was just shown is held back until one execute has run, because before that the
  // attached pieces have not been placed for the current frame.
  if (!updatedOnce_ || !shown_) return;
  if (d2anime_) d2anime_->draw();
  if (circuit_) circuit_->draw();
  if (picture_ && picture_->updateLoading()) picture_->draw();
  if (presetList_) presetList_->draw();
  if (ruleList_) ruleList_->draw();
}

void D2aNetworkHeroCustomize::show() {
  shown_ = true;
  main_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  settingColumn_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  if (settingMenu_) settingMenu_->setState(D2aObjSimpleInLoopOut2::kIn, false, true);
}

void D2aNetworkHeroCustomize::showMain() {
  shown_ = true;
  main_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
}

// Leaves shown_ set on purpose of the closing animation: execute and draw must keep running for it
// to play. Wait for closingDone and then call stop(false) to switch the screen off.
void D2aNetworkHeroCustomize::hide() {
  main_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  settingColumn_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  if (settingMenu_) settingMenu_->setState(D2aObjSimpleInLoopOut2::kOut, false, true);
}

void D2aNetworkHeroCustomize::hideMain() { main_.setState(D2aObjSimpleInLoopOut2::kOut, false, true); }

void D2aNetworkHeroCustomize::showSettingMenu() {
  shown_ = true;
  if (settingMenu_) settingMenu_->setState(D2aObjSimpleInLoopOut2::kIn, false, true);
}

void D2aNetworkHeroCustomize::hideSettingMenu() {
  if (settingMenu_) settingMenu_->setState(D2aObjSimpleInLoopOut2::kOut, false, true);
}

// With keepShown only the setting menu stops and the rest goes on being stepped and drawn.
// Otherwise the flag is cleared too, and the detail widgets are paused so that they do not resume
// by themselves at the next show.
void D2aNetworkHeroCustomize::stop(bool keepShown) {
  if (settingMenu_) settingMenu_->stop();
  if (keepShown) return;
  shown_ = false;
  if (picture_ && picture_->updateLoading()) picture_->setDisplay(false);
  for (D2aObjBase* part : {static_cast<D2aObjBase*>(&activeCaption_), static_cast<D2aObjBase*>(&activeLoop_),
                           static_cast<D2aObjBase*>(&installCaption_), static_cast<D2aObjBase*>(&dressCaption_),
                           static_cast<D2aObjBase*>(&ruleCaption_)}) {
    part->pause();
  }
  if (activeSkills_) activeSkills_->pause();
  if (dressWidget_) dressWidget_->pause();
  if (circuitWidget_) circuitWidget_->pause();
  if (ruleList_) ruleList_->pause();
}

// A request made while the picture is loading is dropped, not remembered. Check isPictureLoading
// first, or call again once it reports false.
void D2aNetworkHeroCustomize::pictureIn() {
  if (!picture_ || !picture_->updateLoading()) return;
  pictureFrame_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  // Applies the frame's pose right after the state change, without waiting for the next execute to
  // step it.
  if (pictureFrame_.task()) pictureFrame_.task()->applyCurrentFrame();
  picture_->setDisplay(true);
  picture_->playState(kStandInFromRight, false);
  picture_->setDepth(kPictureDepth);
}

void D2aNetworkHeroCustomize::pictureOut() {
  if (!picture_ || !picture_->updateLoading()) return;
  pictureFrame_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  picture_->playState(kStandOutToRight, false);
}

// Brings in the detail caption and widget of one row. Other rows are left as they are, so the
// caller hides the previous one with hidePart. A row with no detail part does nothing.
void D2aNetworkHeroCustomize::showPart(std::int32_t row, bool keepRule) {
  switch (row) {
    case kRowRule:
      ruleCaption_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
      // With keepRule the rule list keeps its present state while its caption slides in again;
      // hidePart takes the same flag so that the list is not paused in between.
      if (!keepRule && ruleList_) ruleList_->setState(0, false, true);
      break;
    case kRowActive:
      activeCaption_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
      activeLoop_.setState(0, false, true);
      if (activeSkills_) activeSkills_->setState(0, false, true);
      break;
    case kRowInstall:
      installCaption_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
      if (circuitWidget_) circuitWidget_->setState(0, false, true);
      break;
    case kRowDress:
      dressCaption_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
      if (dressWidget_) dressWidget_->setState(0, false, true);
      break;
    default:
      break;
  }
}

// The caption plays its way out while the widget on it is paused at once.
void D2aNetworkHeroCustomize::hidePart(std::int32_t row, bool keepRule) {
  switch (row) {
    case kRowRule:
      ruleCaption_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
      if (!keepRule && ruleList_) ruleList_->pause();
      break;
    case kRowActive:
      activeCaption_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
      activeLoop_.pause();
      if (activeSkills_) activeSkills_->pause();
      break;
    case kRowInstall:
      installCaption_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
      if (circuitWidget_) circuitWidget_->pause();
      break;
    case kRowDress:
      dressCaption_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
      if (dressWidget_) dressWidget_->pause();
      break;
    default:
      break;
  }
}

// Tests only that neither window is in its opening state, so it is also true when no opening was
// ever started. Ask after show, not before. The setting column is not consulted.
bool D2aNetworkHeroCustomize::openingDone() const {
  return !main_.isState(D2aObjSimpleInLoopOut2::kIn) &&
         !(settingMenu_ && settingMenu_->isState(D2aObjSimpleInLoopOut2::kIn));
}

// Has the same limit as openingDone: it is true for a screen that is still open and idle, so it
// means something only after hide.
bool D2aNetworkHeroCustomize::closingDone() const {
  return !main_.isState(D2aObjSimpleInLoopOut2::kOut) &&
         !(settingMenu_ && settingMenu_->isState(D2aObjSimpleInLoopOut2::kOut));
}

void D2aNetworkHeroCustomize::highlightRow(std::int32_t row) {
  if (settingMenu_) settingMenu_->select(row);
}
void D2aNetworkHeroCustomize::activateRow(std::int32_t row) {
  if (settingMenu_) settingMenu_->activate(row);
}
void D2aNetworkHeroCustomize::deactivateRow(std::int32_t row) {
  if (settingMenu_) settingMenu_->deactivate(row);
}

void D2aNetworkHeroCustomize::pressRow(std::int32_t row) {
  if (!settingMenu_) return;
  // Row 0 is the rule button, which stands apart from the list, so later rows shift down by one:
  // screen row 3 is list row 2. The list may return null for a row it does not have.
  D2aObjSettingItem* button = row == 0 ? &settingMenu_->rule() : settingMenu_->list().row(row - 1);
  if (button) button->setState(D2aObjActivePassiveButton::kPressDown, false, true);
}

bool D2aNetworkHeroCustomize::isRowPressing(std::int32_t row) const {
  return settingMenu_ && settingMenu_->isPressing(row);
}

void D2aNetworkHeroCustomize::setHeader(const char* name, const char16_t* title) {
  if (!settingMenu_) return;
  settingMenu_->setAccountName(name);
  settingMenu_->setTitle(title ? title : u"");
}
void D2aNetworkHeroCustomize::setRuleName(const char16_t* text) {
  if (settingMenu_) settingMenu_->setRuleName(text ? text : u"");
}
void D2aNetworkHeroCustomize::setRuleRowEnabled(bool enabled) {
  if (settingMenu_) settingMenu_->setRuleDisplay(enabled);
}
void D2aNetworkHeroCustomize::setHero(std::int32_t charaId) {
  if (settingMenu_) settingMenu_->setPlayerHero(charaId);
}
void D2aNetworkHeroCustomize::setActivePresetName(const char16_t* text) {
  if (settingMenu_) settingMenu_->setActiveSkillSet(text ? text : u"");
}
void D2aNetworkHeroCustomize::setInstallPresetName(const char16_t* text) {
  if (settingMenu_) settingMenu_->setInstallSkillSet(text ? text : u"");
}
void D2aNetworkHeroCustomize::setDressName(const char16_t* text) {
  if (settingMenu_) settingMenu_->setTalisman(text ? text : u"");
}
void D2aNetworkHeroCustomize::setCostumeName(const char16_t* text) {
  if (settingMenu_) settingMenu_->setCostume(text ? text : u"");
}

// Asking for the pair already held keeps the current picture and avoids a reload. Any change of
// hero or costume builds a new one, which has to load before pictureIn has an effect.
void D2aNetworkHeroCustomize::setHeroPicture(std::int32_t heroId, std::int32_t costumeId) {
  if (picture_ && heroId == pictureHero_ && costumeId == pictureCostume_) return;
  if (picture_) {
    // The old picture is handed to a deleter task instead of being destroyed here. The pointer is
    // dropped at once, so this screen no longer steps, draws or destroys it.
    DelayDeleteTask::createFor("D2aNetworkHeroCustomize::d2aHero_ Deleter", picture_, destroyStand, this);
    picture_ = nullptr;
  }
  picture_ = ovn::memory::createTagged<D2aHeroStand>("D2aNetworkHeroCustomize::d2aHero_", networkHeroCustomizeHeap(),
                                                     heroId, costumeId);
  pictureHero_ = heroId;
  pictureCostume_ = costumeId;
}

// The record is set before refresh, which takes no arguments of its own. The caption changes even
// when there is no rule list.
void D2aNetworkHeroCustomize::showRulePreset(const RoomRuleRecord& rules, const char16_t* name) {
  if (ruleList_) {
    ruleList_->setRuleRecord(rules, nullptr);
    ruleList_->refresh();
  }
  ruleCaption_.setCaption(name);
}

void D2aNetworkHeroCustomize::showCircuit(const ItemSlotTable& items, const InstallSlotAssignment& slots,
                                          std::int32_t heroId, const char16_t* name) {
  if (circuitWidget_) {
    circuitWidget_->refreshSlots(items, slots);
    circuitWidget_->refreshConnections(items, slots);
    circuitWidget_->refreshBoosts(items, slots, heroId);
  }
  installCaption_.setCaption(name);
}

void D2aNetworkHeroCustomize::showActiveSkills(const ActiveSkillSetRecord& record) {
  if (activeSkills_) {
    activeSkills_->setAllIconTextures(record.heroId);
    for (std::int32_t slot = 0; slot < ActiveSkillSetRecord::kSlots; ++slot) {
      const std::int32_t skill = record.skills[slot];
      // Skill id 0 marks an empty slot. For ids 12 and 0, slot 0 gets its icon and state 3, while
      // slot 1 has its icon hidden, its name cleared and state 7.
      if (skill != 0) {
        activeSkills_->setSlotIconKind(slot, skill);
        activeSkills_->setClassIconSkill(slot, record.heroId, skill, true);
        activeSkills_->setSlotIconDisplay(slot, true);
        activeSkills_->setSlotState(slot, 3);
      } else {
        activeSkills_->setSlotIconDisplay(slot, false);
        activeSkills_->clearSlotName(slot);
        activeSkills_->setSlotState(slot, 7);
      }
    }
    // An empty slot keeps no name, whatever the record holds for it.
    for (std::int32_t slot = 0; slot < ActiveSkillSetRecord::kSlots; ++slot) {
      const char16_t* skillName = record.skills[slot] != 0 ? record.skillNames[slot] : nullptr;
      activeSkills_->setSlotName(slot, skillName ? skillName : u"");
    }
  }
  activeCaption_.setCaption(record.name);
}

void D2aNetworkHeroCustomize::setActiveSkillCaption(const char16_t* name) { activeCaption_.setCaption(name); }
void D2aNetworkHeroCustomize::setInstallCaption(const char16_t* name) { installCaption_.setCaption(name); }
void D2aNetworkHeroCustomize::setDressCaption(const char16_t* name) { dressCaption_.setCaption(name); }

void D2aNetworkHeroCustomize::showDress(const DressInstance& dress, const char16_t* name) {
  if (dressWidget_) dressWidget_->setDress(dress, false);
  dressCaption_.setCaption(name);
}

void D2aNetworkHeroCustomize::openPresetList() {
  // Cancels a close still in progress. If the flag stayed set, execute would hide the reopened
  // list as soon as it saw that the window was no longer closing.
  presetListClosing_ = false;
  if (presetList_) presetList_->open();
}
// Only starts the closing; execute hides the list once its window has left the closing state.
void D2aNetworkHeroCustomize::closePresetList() {
  if (!presetList_) return;
  presetList_->close();
  presetListClosing_ = true;
}
void D2aNetworkHeroCustomize::setPresetItems(const FlexibleListRecords& items, std::int32_t cursor, bool reset) {
  if (presetList_) presetList_->setItems(items, cursor, reset);
}
// Input is handled apart from execute, so the list goes on animating in frames where the caller
// does not let it react.
void D2aNetworkHeroCustomize::updatePresetList() {
  if (presetList_) presetList_->updateInput();
}
bool D2aNetworkHeroCustomize::presetMoved() const { return presetList_ && presetList_->isMoveAction(); }
bool D2aNetworkHeroCustomize::presetDecided() const { return presetList_ && presetList_->isDecided(); }
// Returns -1 when there is no list, so check the value before using it as an index.
std::int32_t D2aNetworkHeroCustomize::presetCursor() const { return presetList_ ? presetList_->getCurrentId() : -1; }
bool D2aNetworkHeroCustomize::isPresetItemPressing(std::int32_t index) const {
  return presetList_ && presetList_->isItemPressed(index);
}
void D2aNetworkHeroCustomize::notifyCurrentPreset(std::int32_t value) {
  if (presetList_) presetList_->setCurrentItemState(value);
}

// False means either ready or no picture at all. A caller that needs a picture must have called
// setHeroPicture first.
bool D2aNetworkHeroCustomize::isPictureLoading() const { return picture_ && !picture_->updateLoading(); }

// The pointer refers to a member, so it is valid only as long as this screen. Rows without a
// detail caption give null.
const D2aObjPageCaption* D2aNetworkHeroCustomize::caption(std::int32_t row) const {
  switch (row) {
    case kRowRule:
      return &ruleCaption_;
    case kRowActive:
      return &activeCaption_;
    case kRowInstall:
      return &installCaption_;
    case kRowDress:
      return &dressCaption_;
    default:
      return nullptr;
  }
}

}  // namespace vask
