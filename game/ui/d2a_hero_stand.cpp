/*
 * Loads, animates and draws the standing picture of a character, and pre-loads one for each kind
 * in a fixed table. A constructor records its options through init and, unless it is handed a
 * layout, goes on to load, which picks the file names and requests them. The owner then calls
 * updateLoading until it answers true; its last step finds the blink part and leaves the layout
 * hidden on frame 0. After that setDisplay and playState show the picture, while update moves the
 * states on and steps the blink. The list at the end drives the same loading for its stands from
 * query.
 */
#include "game/ui/d2a_hero_stand.h"

#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/chara_picture_services.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"

namespace vask {
namespace {

using ovn::D2aTask;

// The characters with stand pictures, in the stand list's order.
constexpr std::int32_t kStandKinds[D2aHeroStand::kStandKindCount] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 301, 302};
// The masters have one model only.
constexpr std::int32_t kFirstMaster = 301;

constexpr std::uint32_t kHeroStandRoot = ovn::crc32Constant("_root_");
constexpr std::uint32_t kFlash = ovn::crc32Constant("t_charapic_flash_00");
constexpr std::uint32_t kFlashSub = ovn::crc32Constant("t_charapic_flash_sub_00");

D2aHeroStandList* gStandList = nullptr;

// snprintf that refuses a name that does not fit (out empty).
template <typename... Args>
bool formatFitting(char* out, std::uint32_t size, const char* pattern, Args... args) {
  // snprintf answers the length the whole name needs without its terminator, so a result equal to
  // size has already lost a character. The layout name of kind 5, model 2 has 33 characters: size
  // 34 takes it, size 33 is refused.
  const int written = std::snprintf(out, size, pattern, args...);
  if (written < 0 || static_cast<std::uint32_t>(written) >= size) {
    if (size) out[0] = 0;
    return false;
  }
  return true;
}
bool refuse(char* out, std::uint32_t size) {
  if (size) out[0] = 0;
  return false;
}
// The "%03d" and "%02d" fields of the names take 0 to 999 and 0 to 99.
bool fits(std::int32_t kind, std::int32_t model) { return kind >= 0 && kind <= 999 && model >= 0 && model <= 99; }

}  // namespace

// Index 16 gives 17, index 17 jumps to 21, and 27 and 28 give 301 and 302. The -1 for an index
// outside the table is itself no stand kind.
std::int32_t D2aHeroStand::standKindAt(std::int32_t index) {
  return index >= 0 && index < kStandKindCount ? kStandKinds[index] : -1;
}

// Searches the table rather than testing a range, because the numbers have gaps: 17 and 21 have a
// picture, 18 to 20 do not.
bool D2aHeroStand::hasStandPicture(std::int32_t kind) {
  for (std::int32_t k : kStandKinds) {
    if (k == kind) return true;
  }
  return false;
}

// Kind 5 with model 2 gives "charapic_g_stand_ch005_m02_00.d2b". The range check is needed because
// the widths in the pattern are minimums: model 100 would print three digits and still fit the
// buffer.
bool D2aHeroStand::formatLayoutName(char* out, std::uint32_t size, std::int32_t kind, std::int32_t model) {
  if (!fits(kind, model)) return refuse(out, size);
  return formatFitting(out, size, "charapic_g_stand_ch%03d_m%02d_00.d2b", kind, model);
}

bool D2aHeroStand::formatBlinkLipName(char* out, std::uint32_t size, std::int32_t kind, std::int32_t model) {
  if (!fits(kind, model)) return refuse(out, size);
  return formatFitting(out, size, "charapic_p_blinklip_ch%03d_m%02d_00", kind, model);
}

bool D2aHeroStand::formatFaceName(char* out, std::uint32_t size, const char* part, std::int32_t kind,
                                  std::int32_t model, std::int32_t variant, std::int32_t number) {
  if (!fits(kind, model) || variant < 0 || variant > 999 || number < 0 || number > 99) {
    return refuse(out, size);
  }
  return formatFitting(out, size, "ui_ch%03d_m%02d_%03d_%s_%02d_00.dds", kind, model, variant, part, number);
}

// The index is the state number that playState stores and update tests, so reordering the labels
// would break the automatic moves.
const char* D2aHeroStand::stateLabelName(std::int32_t state) {
  static constexpr const char* kLabels[] = {"loop",          "a_to_b",       "out_to_right", "in_from_right",
                                            "out_to_left",   "in_from_left", "loop_passive", "to_active",
                                            "loop_active",   "exe_active_btndown", "to_passive"};
  return state >= 0 && state < static_cast<std::int32_t>(std::size(kLabels)) ? kLabels[state] : "";
}

std::int32_t D2aHeroStand::chooseCostume(std::int32_t kind, bool useEventFlag) {
  std::int32_t flag = 0;
  // What counts is that eventFlag answers, not the value: a delivered flag of 0 is returned and
  // the default costume is not asked for.
  if (useEventFlag && chara_picture::eventFlag(kind, flag)) return flag;
  return chara_picture::defaultCostume(kind);
}

// Must run before load, which reads these members: ownsLayout_ starts false, and load does nothing
// while it is.
void D2aHeroStand::init(std::int32_t kind, bool ownsLayout, bool useCostume, bool alternateWanted) {
  kind_ = kind;
  ownsLayout_ = ownsLayout;
  useCostume_ = useCostume;
  alternateWanted_ = alternateWanted;
  tintExclusions_.push(kFlash);
  tintExclusions_.push(kFlashSub);
}

D2aHeroStand::D2aHeroStand(std::int32_t kind) {
  init(kind, true, true, false);
  load(kind, chooseCostume(kind, true));
}

D2aHeroStand::D2aHeroStand(std::int32_t kind, std::int32_t costume) {
  init(kind, true, true, false);
  load(kind, costume != 0 ? costume : chooseCostume(kind, true));
}

D2aHeroStand::D2aHeroStand(std::int32_t kind, bool useCostume, bool alternateFaceWanted) {
  init(kind, true, useCostume, alternateFaceWanted);
  load(kind, chooseCostume(kind, useCostume));
}

D2aHeroStand::D2aHeroStand(std::int32_t kind, D2aTask* layout) {
  init(kind, false, true, false);
  // With ownsLayout_ false, load refuses to replace this layout, update and draw leave it to its
  // owner, and the destructor does not destroy it.
  layout_ = layout;
}

namespace {
// What a stand leaves to the delayed delete: its textures and its own
// layout (with the layout's pictures), which a render thread may still bind
// this frame.
struct StandTextures {
  ovn::Texture textures[6];
  D2aTask* layout = nullptr;
};
}  // namespace

D2aHeroStand::~D2aHeroStand() {
  D2aTask* ownLayout = ownsLayout_ ? layout_ : nullptr;
  layout_ = nullptr;
  ovn::Texture* own[6] = {&blink_[0], &blink_[1], &blink_[2], &lip_, &alternateBlink_, &alternateLip_};
  if (auto* held = ovn::memory::createTagged<StandTextures>("D2aHeroStand::textures", ovn::memory::getHeap(0))) {
    // The copies are taken while the members still hold their textures; the release loop comes
    // last for that reason.
    for (int i = 0; i < 6; ++i) held->textures[i] = *own[i];
    held->layout = ownLayout;
    // The holder has the layout now. Clearing the local keeps the destroy after this block from
    // deleting it a second time.
    ownLayout = nullptr;
    chara_picture::deleteLater(held, [](void* t) {
      auto* left = static_cast<StandTextures*>(t);
      // The layout pointer is stored in the holder, so the layout has to go first.
      ovn::memory::destroyTagged(left->layout);
      ovn::memory::destroyTagged(left);
    });
  }
  // Without memory for the hand-over the layout goes at once.
  ovn::memory::destroyTagged(ownLayout);
  for (ovn::Texture* texture : own) texture->release();
}

void D2aHeroStand::requestTexture(std::int32_t slot, ovn::Texture& texture, const char* name) {
  // An empty name is what the format functions leave after refusing a number; the slot then
  // requests nothing and its path stays as it was.
  if (!name[0]) return;
  std::snprintf(paths_[slot], sizeof(paths_[slot]), "%s", name);
  // hudUtility adds ".dds" only to a name without an extension.
  hudUtility::loadTexture(name, texture);
}

const char* D2aHeroStand::requestedPath(std::int32_t slot) const {
  return slot >= 0 && slot < 7 ? paths_[slot] : "";
}

// Chooses between the kind's own layout and the fallback and requests the files; updateLoading
// follows their progress. kind_ keeps the kind asked for even when the fallback is shown, so the
// list still finds the stand under it.
void D2aHeroStand::load(std::int32_t kind, std::int32_t costume) {
  if (layout_ || !ownsLayout_) return;
  kind_ = kind;
  loadState_ = 0;
  tableKind_ = false;
  char name[64];
  // Both the event manager (its flag answers) and the event texture
  // database (its model number answers) are needed; a model number that
  // does not fit "%02d" is refused and the fallback shown.
  std::int32_t flag = 0;
  std::int32_t model = 1;
  // Evaluated left to right, so a costume is turned into a model only for a table kind whose event
  // flag was answered. The value of the flag is not used here, just whether there is one.
  bool usable = hasStandPicture(kind) && chara_picture::eventFlag(kind, flag) &&
                chara_picture::costumeModel(costume, model);
  // Placed after the lookup to override its result: kind 301 loads model 1 whatever model its
  // costume gave.
  if (!useCostume_ || kind >= kFirstMaster) model = 1;
  if (usable && formatLayoutName(name, sizeof(name), kind, model)) {
    tableKind_ = true;
    costume_ = costume;
    model_ = model;
    std::snprintf(paths_[6], sizeof(paths_[6]), "%s", name);
    layout_ = ovn::memory::createTagged<D2aTask>("D2aHeroStand::d2a_", ovn::memory::getHeap(0), name, 1);
    char face[64];
    for (std::int32_t i = 0; i < 3; ++i) {
      formatFaceName(face, sizeof(face), "blink", kind, model, 0, i + 1);
      requestTexture(i, blink_[i], face);
    }
    formatFaceName(face, sizeof(face), "lip", kind, model, 0, 1);
    requestTexture(3, lip_, face);
    if (alternateWanted_) {
      FaceParams params;
      chara_picture::faceParams(kind, params);
      const std::int32_t v = params.mouthVariant;
      // A mouthVariant of 2 reuses the normal set, with its third blink picture and its lip. Other
      // values become the variant field with number 1. For kind 5, model 1, a value of 3 asks for
      // "ui_ch005_m01_003_blink_01_00.dds" and 2 for "ui_ch005_m01_000_blink_03_00.dds".
      formatFaceName(face, sizeof(face), "blink", kind, model, v == 2 ? 0 : v, v == 2 ? 3 : 1);
      requestTexture(4, alternateBlink_, face);
      formatFaceName(face, sizeof(face), "lip", kind, model, v == 2 ? 0 : v, 1);
      requestTexture(5, alternateLip_, face);
    }
    return;
  }
  // tableKind_ is still false on this path, which makes setUpBlinkLip search for the blink part
  // under the fallback's name and give the timer no pictures.
  model_ = 1;
  formatLayoutName(name, sizeof(name), kFallbackKind, 1);
  std::snprintf(paths_[6], sizeof(paths_[6]), "%s", name);
  layout_ = ovn::memory::createTagged<D2aTask>("D2aHeroStand::d2a_", ovn::memory::getHeap(0), name, 1);
}

void D2aHeroStand::reload(std::int32_t kind) { load(kind, chooseCostume(kind, useCostume_)); }

bool D2aHeroStand::texturesLoading() {
  bool loading = false;
  // The |= calls updateWhenLoaded on the later textures too, where || would stop at the first one
  // still loading.
  for (ovn::Texture& texture : blink_) loading |= texture.updateWhenLoaded();
  loading |= lip_.updateWhenLoaded();
  if (alternateWanted_) {
    loading |= alternateBlink_.updateWhenLoaded();
    loading |= alternateLip_.updateWhenLoaded();
  }
  return loading;
}

// Moves at most one step a call and answers true only from step 3, so the fourth call is the
// earliest that can succeed.
bool D2aHeroStand::updateLoading() {
  switch (loadState_) {
    case 0:
      loadState_ = 1;
      return false;
    case 1: {
      const bool treeLoaded = isD2aTreeLoaded(layout_);
      const bool loading = texturesLoading();
      // A stand without a layout moves on instead of waiting forever for a tree that cannot load.
      if (layout_ && (!treeLoaded || loading)) return false;
      loadState_ = 2;
      return false;
    }
    case 2:
      setUpBlinkLip();
      loadState_ = 3;
      return false;
    default:
      return true;
  }
}

void D2aHeroStand::setUpBlinkLip() {
  if (!layout_) return;
  // Stops, rewinds and hides the layout, so a stand that has become ready stays invisible until
  // setDisplay(true).
  layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagPlaying);
  layout_->setFrame(0.0f);
  layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagDisplay);
  char name[64];
  if (tableKind_) {
    formatBlinkLipName(name, sizeof(name), kind_, model_);
    blinkLip_ = D2aObjLoopAToB(layout_->findChild(name, 0));
    timer_.start(kind_);
    for (std::int32_t i = 0; i < 3; ++i) timer_.setEyePicture(i, &blink_[i]);
  } else {
    formatBlinkLipName(name, sizeof(name), kFallbackKind, 1);
    blinkLip_ = D2aObjLoopAToB(layout_->findChild(name, 0));
  }
}

void D2aHeroStand::update(float dt) {
  if (ownsLayout_ && layout_) layout_->update(dt);
  blinkLip_.update(dt);
  const char* label = stateLabelName(state_);
  // Tested after the layout has advanced, so a label that ends within this dt is followed in the
  // same call. Pressing an item thus runs 9, then 7, then the loop 8. States 0 to 6 get no
  // follow-up here and wait for playState.
  if (layout_ && isD2aLabelEndReached(layout_, label)) {
    if (state_ == 7 || state_ == 8) {
      playState(8, true);
    } else if (state_ == 9) {
      playState(7, false);
    } else if (state_ == 10) {
      playState(6, true);
    }
  }
  if (blinkEnabled_ || timer_.eyePhase() != 0) stepBlink(dt);
}

void D2aHeroStand::stepBlink(float dt) {
  timer_.tickEye(dt);
  if (!timer_.isEyeDue()) return;
  timer_.advanceEye(kind_);
  const ovn::Texture* picture = timer_.eyePicture(timer_.eyeFrame());
  // A picture that is not ready is skipped and the eyes keep the one they have, while the timer
  // has already moved on.
  if (blinkLip_.task() && picture && picture->isReady()) blinkLip_.setTexture("t_blink_A", *picture);
}

void D2aHeroStand::draw() {
  if (ownsLayout_ && layout_) layout_->draw();
}

void D2aHeroStand::playState(std::int32_t state, bool loop) {
  // Recorded even without a layout, so state() reports the last state asked for, not proof that it
  // plays.
  state_ = state;
  if (!layout_) return;
  layout_->playLabel(stateLabelName(state), loop, false, 1.0f, true);
  layout_->flags_ |= D2aTask::kFlagPlaying;
}

bool D2aHeroStand::isPlayingState(std::int32_t state) const {
  return layout_ && layout_->isPlayingLabel(stateLabelName(state));
}

// A label that is still playing, as a looped one is, does not count as ended. The frame is
// compared with the end of the label asked for, so pass the state that was last played.
bool D2aHeroStand::isStateEnded(std::int32_t state) const {
  return layout_ && !(layout_->flags_ & D2aTask::kFlagPlaying) &&
         layout_->frame() >= layout_->getLabelEnd(stateLabelName(state));
}

D2aTask* D2aHeroStand::setDisplay(bool on) {
  if (!layout_) return nullptr;
  if (on) {
    layout_->flags_ |= D2aTask::kFlagDisplay;
  } else {
    layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagDisplay);
  }
  return layout_;
}

void D2aHeroStand::setPosition(float x, float y) {
  if (!layout_) return;
  layout_->setObjectPosByHash(kHeroStandRoot, x, 0, 0);
  layout_->setObjectPosByHash(kHeroStandRoot, y, 1, 0);
}

void D2aHeroStand::setSize(float w, float h) {
  if (!layout_) return;
  layout_->setObjectPosByHash(kHeroStandRoot, w, 2, 0);
  layout_->setObjectPosByHash(kHeroStandRoot, h, 3, 0);
}

void D2aHeroStand::setTransform(const float values[5]) {
  if (layout_) layout_->setObjectTransformByHash(kHeroStandRoot, values, 0);
}

void D2aHeroStand::setDepth(float depth) {
  // depth_ starts at 0, so setDepth(0) on a new stand leaves the layout's own depths alone.
  // Without a layout the value is not remembered either.
  if (!layout_ || depth == depth_) return;
  depth_ = depth;
  setD2aTreeObjectsDepth(layout_, depth);
}

void D2aHeroStand::resetDepth() {
  if (depth_ != 0.0f) setDepth(0.0f);
}

void D2aHeroStand::setColor(const float rgba[4]) {
  if (!layout_) return;
  // Red, green and blue go in as 0 to 1 but alpha as 0 to 255: an rgba[3] of 0.5 is passed as
  // 127.5. The exclusions spare the two flash objects from the tint only; the alpha call takes
  // none.
  setD2aTreeRgbExcept(layout_, rgba, tintExclusions_.data(), tintExclusions_.count());
  setD2aTreeKeyScale(layout_, rgba[3] * 255.0f, 0, 1.0f);
}

void D2aHeroStand::showAlternateFace() {
  if (!blinkLip_.task()) return;
  // The B objects get the new face before the A to B state starts, so that the fade leads to it.
  // The alternate pictures are requested only for a stand constructed with alternateFaceWanted.
  blinkLip_.setNextPictures(&alternateBlink_, &alternateLip_);
  blinkLip_.setTexture("t_blink_B", alternateBlink_);
  blinkLip_.setTexture("t_lip_B", alternateLip_);
  blinkLip_.setState(D2aObjLoopAToB::kAToB, false, true);
  alternateShown_ = true;
}

void D2aHeroStand::showNormalFace() {
  if (!blinkLip_.task()) return;
  // The way back is also a fade from A to B, so the normal face goes on the B objects, with the
  // first blink picture.
  blinkLip_.setNextPictures(&blink_[0], &lip_);
  blinkLip_.setTexture("t_blink_B", blink_[0]);
  blinkLip_.setTexture("t_lip_B", lip_);
  blinkLip_.setState(D2aObjLoopAToB::kAToB, false, true);
  alternateShown_ = false;
}

D2aHeroStandList::D2aHeroStandList(ovn::TaskBase* parent) : ovn::TaskBase(parent, "D2aHeroStandList", 0, 0) {}

D2aHeroStandList* D2aHeroStandList::createInstance(ovn::TaskBase* parent) {
  // parent matters only to the call that creates the list; later calls return the existing one and
  // ignore it.
  if (!gStandList) gStandList = new ("D2aHeroStandList") D2aHeroStandList(parent);
  return gStandList;
}

D2aHeroStandList* D2aHeroStandList::getInstance() { return gStandList; }

D2aHeroStandList::~D2aHeroStandList() {
  // The list owns its stands, so pointers obtained from find must not be used after this.
  for (D2aHeroStand*& stand : stands_) ovn::memory::destroyTagged(stand);
  stands_.clear();
  if (gStandList == this) gStandList = nullptr;
}

bool D2aHeroStandList::query() {
  switch (loadState_) {
    case 0:
      stands_.reserve(D2aHeroStand::kStandKindCount);
      for (std::int32_t kind : kStandKinds) {
        // A stand that cannot be allocated is left out, and find then answers null for its kind.
        if (auto* stand = ovn::memory::createTagged<D2aHeroStand>("D2aHeroStand", ovn::memory::getHeap(0), kind)) {
          stands_.push(stand);
        }
      }
      loadState_ = 1;
      return false;
    case 1: {
      bool ready = true;
      // The &= keeps calling updateLoading on the stands after one that is not ready, so they load
      // side by side and not in turn.
      for (D2aHeroStand* stand : stands_) ready &= stand->updateLoading();
      if (ready) loadState_ = 2;
      return false;
    }
    case 2:
      loadState_ = 3;
      return true;
    default:
      return true;
  }
}

D2aHeroStand* D2aHeroStandList::find(std::int32_t kind) const {
  for (D2aHeroStand* stand : stands_) {
    if (stand->kind() == kind) return stand;
  }
  return nullptr;
}

}  // namespace vask
