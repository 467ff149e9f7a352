/*
 * Draws a full-screen background picture and, for private rooms, a character's picture placed on a
 * layout node over it. BackgroundTask has two textures: flip swaps them, the new picture loads
 * into the front one, and the old one is released some frames later. Its state goes from loading
 * to loaded, and to showing once show has been called. The second manager loads its picture by
 * itself, but BackgroundTask waits for it before leaving the loading state and calls its draw with
 * the same depth and layer.
 */
#include "game/flow/menu_background.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/render/draw/draw_helper.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

BackgroundTask* backgroundInstance = nullptr;
Background2dWeaponTextureManager* weaponInstance = nullptr;

// Picture ids start at 1, so id 1 is the first entry; getPicturePath subtracts one.
const char* const kPictures[BackgroundTask::kPictureCount] = {
    "ui_bg_myroom_00_00.dds",       "ui_bg_briefingroom_00_00.dds", "ui_bg_dormitory_00_00.dds",
    "ui_bg_privateroom_00_00.dds",  "ui_bg_privateroom_00_01.dds",
};

// Each entry holds a character id, the hash of the layout node and the width and height of the
// drawn picture. Characters may share a node. An id without an entry, such as 11, gets no picture.
constexpr Background2dWeaponTextureManager::Attach kAttaches[Background2dWeaponTextureManager::kAttachCount] = {
    {1, ovn::crc32Constant("n_attach_rightwall_00"), 128, 512},
    {2, ovn::crc32Constant("n_attach_ch002"), 256, 128},
    {3, ovn::crc32Constant("n_attach_ch003"), 256, 512},
    {4, ovn::crc32Constant("n_attach_leftwall_00"), 256, 1024},
    {5, ovn::crc32Constant("n_attach_desk_00"), 256, 256},
    {6, ovn::crc32Constant("n_attach_ch006"), 128, 256},
    {7, ovn::crc32Constant("n_attach_rightwall_01"), 512, 1024},
    {8, ovn::crc32Constant("n_attach_desk_00"), 256, 256},
    {9, ovn::crc32Constant("n_attach_leftwall_00"), 256, 1024},
    {10, ovn::crc32Constant("n_attach_leftwall_01"), 256, 512},
    {12, ovn::crc32Constant("n_attach_ch012"), 512, 128},
    {13, ovn::crc32Constant("n_attach_rightwall_01"), 512, 1024},
    {14, ovn::crc32Constant("n_attach_ch014"), 256, 512},
    {15, ovn::crc32Constant("n_attach_rightwall_01"), 512, 1024},
    {16, ovn::crc32Constant("n_attach_leftwall_01"), 256, 512},
    {17, ovn::crc32Constant("n_attach_ch003"), 256, 512},
    {21, ovn::crc32Constant("n_attach_desk_00"), 256, 256},
    {22, ovn::crc32Constant("n_attach_bedside_00"), 256, 256},
    {23, ovn::crc32Constant("n_attach_rightwall_00"), 128, 512},
    {24, ovn::crc32Constant("n_attach_ch024"), 128, 512},
    {25, ovn::crc32Constant("n_attach_leftwall_00"), 256, 1024},
    {26, ovn::crc32Constant("n_attach_leftwall_00"), 512, 1024},
    {27, ovn::crc32Constant("n_attach_rightwall_01"), 512, 1024},
    {28, ovn::crc32Constant("n_attach_bedside_00"), 256, 256},
    {29, ovn::crc32Constant("n_attach_rightwall_01"), 512, 1024},
    {30, ovn::crc32Constant("n_attach_rightwall_01"), 512, 1024},
};

// The picture's quad bleeds past each edge of the 2D screen (1920 x 1080):
// its top-left corner is the negated bleed.
constexpr float kPictureBleed[2] = {115.0f, 65.0f};
constexpr float kPictureCorner[2] = {-kPictureBleed[0], -kPictureBleed[1]};
// The screen plus the bleed on both sides: 1920 + 2 * 115 = 2150 and 1080 + 2 * 65 = 1210.
constexpr float kPictureSize[2] = {2150.0f, 1210.0f};

// path with its extension made "dds".
ovn::SimpleString ddsName(const char* path) {
  ovn::SimpleString name(path);
  ovn::SimpleString result;
  ovn::changeExtension(name, "dds", result);
  return result;
}

}  // namespace

// ---- BackgroundTask ----

namespace {

void flipAtSceneEnd() {
  BackgroundTask* background = BackgroundTask::getInstance();
  // A running countdown means a flip has just been made; another one now would bring the old
  // picture's texture back to the front.
  if (background && background->releaseCountdown() == 0) background->flip();
}

}  // namespace

BackgroundTask::BackgroundTask(ovn::TaskBase* parent) : TaskBase(parent, "BackgroundTask", 0, 0) {}

BackgroundTask* BackgroundTask::create(ovn::TaskBase* parent) {
  if (!backgroundInstance && parent) {
    backgroundInstance = new ("BackgroundTask::instance__") BackgroundTask(parent);
    // Set together with the instance; the destructor takes the hook out again.
    Event2DAdventure::setSceneEndHook(&flipAtSceneEnd);
  }
  return backgroundInstance;
}

BackgroundTask* BackgroundTask::getInstance() { return backgroundInstance; }

const char* BackgroundTask::getPicturePath(std::int32_t id) {
  return id >= 1 && id <= kPictureCount ? kPictures[id - 1] : nullptr;
}

BackgroundTask::~BackgroundTask() {
  textures_[front_ ^ 1].release();
  textures_[front_].release();
  if (backgroundInstance == this) {
    backgroundInstance = nullptr;
    Event2DAdventure::setSceneEndHook(nullptr);
  }
}

// Swaps front and back (0 and 1) and puts the task back to idle, so nothing is drawn until a new
// picture is loaded and shown. The old texture is kept until the countdown ends. A show made
// before the flip is dropped and must be repeated.
void BackgroundTask::flip() {
  front_ ^= 1;
  releaseCountdown_ = kReleaseDelay;
  pictureId_ = 0;
  state_ = kStateIdle;
  layer_ = kDefaultLayer;
  depth_ = 0.0f;
  showRequested_ = false;
}

void BackgroundTask::loadFront(const char* file) {
  path_ = ddsName(file);
  textures_[front_].load(path_.c_str());
}

void BackgroundTask::setBackground(std::int32_t id) {
  if (id == pictureId_) return;
  // Going from id 1 to 2 with front_ 0, the flip makes front_ 1, picture 2 loads into
  // textures_[1], and textures_[0] is released when the countdown ends.
  if (pictureId_ != 0) flip();
  const char* file = getPicturePath(id);
  // An id outside the table, such as 0, loads nothing; the flip above has already taken a picture
  // set by id off the screen.
  if (!file) {
    path_ = ovn::SimpleString();
    return;
  }
  loadFront(file);
  // Set after the flip, which clears both the id and the state.
  pictureId_ = id;
  state_ = kStateLoading;
}

// Flips on each call, even for the same path, and leaves pictureId_ at 0, as the picture has no
// id.
void BackgroundTask::setBackgroundPath(const char* path, bool skipEnabled) {
  flip();
  loadFront(path ? path : "");
  skipEnabled_ = skipEnabled;
  skipPressed_ = false;
  state_ = kStateLoading;
}

// Only records the request. It may come while the picture still loads; execute starts showing it
// once the load is done.
void BackgroundTask::show(float depth, std::int32_t layer) {
  depth_ = depth;
  layer_ = layer;
  showRequested_ = true;
}

// Unlike flip, this keeps front_ as it is and starts no release countdown.
void BackgroundTask::reset() {
  layer_ = kDefaultLayer;
  depth_ = 0.0f;
  pictureId_ = 0;
  state_ = kStateIdle;
  showRequested_ = false;
}

bool BackgroundTask::isReady() const {
  return state_ == kStateShowing && visible_ && ovn::DrawHelper::getInstance() != nullptr;
}

void BackgroundTask::execute(float) {
  // The old picture goes a few frames after the flip, whatever the new one
  // does: it may still be on a frame in flight.
  if (releaseCountdown_ > 0 && --releaseCountdown_ == 0) textures_[front_ ^ 1].release();
  switch (state_) {
    case kStateLoading: {
      if (textures_[front_].updateWhenLoaded()) break;
      const Background2dWeaponTextureManager* weapon = Background2dWeaponTextureManager::getInstance();
      // Holds the background back until the character's picture has loaded too, so that both
      // appear together.
      if (weapon && weapon->isLoading()) break;
      state_ = kStateLoaded;
      break;
    }
    case kStateLoaded:
      if (showRequested_) state_ = kStateShowing;
      break;
    case kStateShowing:
      // Stays set once pressed, until setBackgroundPath clears it.
      if (skipEnabled_ && isMenuKeyTriggered(kMenuKeyDecide)) skipPressed_ = true;
      break;
    default:
      break;
  }
}

void BackgroundTask::draw(float) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (state_ != kStateShowing || !visible_ || !helper) return;
  const ovn::Texture& picture = textures_[front_];
  if (!picture.isReady()) return;  // a failed load draws nothing, not the white texture
  // The helper's layer is shared state, so the previous one is kept and put back after drawing.
  ovn::LayerListElement* saved = helper->setLayerIndex(layer_);
  helper->drawTexture(kPictureCorner[0], kPictureCorner[1], depth_, kPictureSize[0], kPictureSize[1], 0xFFFFFFFFu,
                      &picture, ovn::Draw2DOptions{}, nullptr);
  helper->setLayer(saved);
  if (isPrivateRoom()) {
    if (Background2dWeaponTextureManager* weapon = Background2dWeaponTextureManager::getInstance()) {
      weapon->draw(depth_, layer_);
    }
  }
}

// ---- Background2dWeaponTextureManager ----

Background2dWeaponTextureManager::Background2dWeaponTextureManager(ovn::TaskBase* parent)
    : TaskBase(parent, "BackgroundTask", 0, 0) {
  // One layout serves all characters; only the texture changes with the character.
  layout_.load(kLayoutFile);
}

Background2dWeaponTextureManager* Background2dWeaponTextureManager::create(ovn::TaskBase* parent) {
  if (!weaponInstance && parent) {
    weaponInstance = new ("BackgroundTask::instance__") Background2dWeaponTextureManager(parent);
  }
  return weaponInstance;
}

Background2dWeaponTextureManager* Background2dWeaponTextureManager::getInstance() { return weaponInstance; }

const Background2dWeaponTextureManager::Attach* Background2dWeaponTextureManager::findAttach(
    std::int32_t characterId) {
  for (const Attach& attach : kAttaches) {
    if (attach.characterId == characterId) return &attach;
  }
  return nullptr;
}

Background2dWeaponTextureManager::~Background2dWeaponTextureManager() {
  texture_.release();
  if (weaponInstance == this) weaponInstance = nullptr;
}

void Background2dWeaponTextureManager::setCharacter(std::int32_t id) {
  // This character has no entry in kAttaches, so the picture is just hidden and nothing is loaded.
  if (id == 11) {
    visible_ = false;
    return;
  }
  if (id == characterId_) return;
  char file[64];
  // Id 5 gives "ui_bg_privateroom_ch005_00_00.dds". Character 17 uses the picture of 3, and its
  // attach entry has the same node and size.
  std::snprintf(file, sizeof file, "ui_bg_privateroom_ch%03d_00_00.dds", id == 17 ? 3 : id);
  path_ = ddsName(file);
  texture_.load(path_.c_str());
  characterId_ = id;
  state_ = kStateLoading;
}

void Background2dWeaponTextureManager::hide() {
  visible_ = false;
  texture_.release();
  // With the texture released, the id must be forgotten too; otherwise setCharacter with the same
  // id would return early and load nothing.
  characterId_ = -1;
}

void Background2dWeaponTextureManager::execute(float dt) {
  // Runs in every state, so the node keeps moving with its layout after the picture has loaded.
  layout_.update(dt);
  if (state_ != kStateLoading) return;
  if (texture_.updateWhenLoaded()) return;
  // A layout that failed to load counts as loaded: the picture then has no
  // attach point and is not drawn, but the room background still shows.
  if (!layout_.checkLoaded()) return;
  state_ = kStateIdle;
  visible_ = true;
}

void Background2dWeaponTextureManager::draw(float depth, std::int32_t layer) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const Attach* attach = findAttach(characterId_);
  if (!visible_ || !helper || !attach || !texture_.isReady()) return;
  const ovn::D2aCommon* point = layout_.data().findObjectByHash(attach->nodeId);
  if (!point) return;
  ovn::LayerListElement* saved = helper->setLayerIndex(layer);
  ovn::D2aObjectState state;
  // The node's state is read at each draw, so the picture follows the layout's animation.
  point->getCurrentState(state);
  // One unit off the background's depth, so the two pictures do not share the same depth.
  helper->drawTexture(state.transform.x, state.transform.y, depth - 1.0f, attach->width, attach->height, 0xFFFFFFFFu,
                      &texture_, ovn::Draw2DOptions{}, nullptr);
  helper->setLayer(saved);
}

}  // namespace vask
