/*
 * Plays a list of pictures through a layout as a frame-driven sequence. The constructor starts the
 * layout and texture loads; query polls them and, once they are over, has prepare put the pictures
 * on the layout's objects and set sub_. After that start arms the sequence, execute advances the
 * layout and moves state_ on as the end of a label is reached, and draw shows it while it plays. A
 * layout failure sets failed_, which makes isFinished answer true without any playing. On
 * destruction the layout and textures pass to a delayed delete.
 */
#include "game/event/event2d/flash_back.h"

#include <cstdio>
#include <cstring>

#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/stage/game_task.h"
#include "game/ui/chara_picture_services.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr const char* kLayoutFile = "he_flashback_10times.d2b";
constexpr const char* kSubLayout = "he_flashback_10";
// The theater's layer, just behind the message windows (UI depth 11): a
// line shown during the flash-back stays readable over it.
constexpr std::int32_t kFlashBackLayer = 30;
constexpr float kFlashBackDepth = getUiDepth(12);

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool femalePlayer() {
  const GameTask* game = GameTask::getInstance();
  return game && game->getGender() == 1;
}

// What the delayed delete frees once no draw can read it.
struct FlashBackRemains {
  ovn::D2aTask* layout = nullptr;
  ovn::Texture textures[FlashBack::kMaxPictures];
};

}  // namespace

FlashBack* FlashBack::create(ovn::TaskBase* parent, const char* list, float speed) {
  return parent ? new ("FlashBack") FlashBack(parent, list, speed) : nullptr;
}

FlashBack* FlashBack::find(ovn::TaskBase* parent, std::uint64_t id) {
  if (!parent || id == 0) return nullptr;
  for (ovn::TaskBase* child = parent->firstChild(); child; child = child->nextSibling()) {
    // The parent may have children of other classes, which the cast turns into null; a dead
    // flash-back still linked in the tree is passed over.
    auto* flash = dynamic_cast<FlashBack*>(child);
    if (flash && flash->id() == id && !flash->isDead()) return flash;
  }
  return nullptr;
}

FlashBack::FlashBack(ovn::TaskBase* parent, const char* list, float speed)
    : ovn::TaskBase(parent, "FlashBack", 0, 0), speed_(speed) {
  layout_ = ovn::memory::createTagged<ovn::D2aTask>("FlashBack::flashBackD2a_", ovn::memory::getHeap(0), kLayoutFile,
                                                    1);
  // Without a layout the task counts as failed from the start: query tests failed_ before it
  // touches layout_, and isFinished answers true at once.
  failed_ = layout_ == nullptr;
  readList(list);
}

FlashBack::~FlashBack() {
  auto* remains = ovn::memory::createTagged<FlashBackRemains>("FlashBack::textures", ovn::memory::getHeap(0));
  if (!remains) {
    ovn::memory::destroyTagged(layout_);
    return;  // the textures go with the members
  }
  remains->layout = layout_;
  layout_ = nullptr;
  sub_ = nullptr;
  for (std::int32_t i = 0; i < kMaxPictures; ++i) {
    remains->textures[i] = textures_[i];
    textures_[i].release();
  }
  // The callback captures nothing and reaches everything through held. The layout is destroyed
  // first because its pointer lives in the holder freed after it.
  chara_picture::deleteLater(remains, [](void* held) {
    auto* doomed = static_cast<FlashBackRemains*>(held);
    ovn::memory::destroyTagged(doomed->layout);
    ovn::memory::destroyTagged(doomed);
  });
}

void FlashBack::readList(const char* list) {
  if (!list) return;
  const bool female = femalePlayer();
  const char* p = list;
  while (count_ < kMaxPictures) {
    const char* token = p;
    while (*p && !isBlank(*p)) ++p;
    const std::size_t length = static_cast<std::size_t>(p - token);
    // Each blank or tab ends a token: two in a row, a leading one or the
    // end give the empty token that ends the list.
    if (length == 0) break;
    if (*p) ++p;
    // A refused name leaves count_ alone, so the next good name takes the slot. The lower bound
    // also keeps name[length - 2] inside the buffer.
    if (length < kMinNameLength || length >= kNameLengthLimit) continue;
    char* name = names_[count_];
    std::memcpy(name, token, length);
    // For a female player "ab_m" becomes "ab_f", and then loads as "ab_f.dds".
    if (female && name[length - 2] == '_' && name[length - 1] == 'm') name[length - 1] = 'f';
    // Five bytes: ".dds" and its terminator. The longest accepted name, 1023 characters, thus
    // fills the 1028 bytes of a names_ row exactly.
    std::memcpy(name + length, ".dds", 5);
    textures_[count_].load(name);
    ++count_;
  }
}

const char* FlashBack::pictureName(std::int32_t n) const { return n >= 0 && n < count_ ? names_[n] : ""; }

void FlashBack::start() {
  // May come before the loads are over: execute does nothing until prepare has set sub_. A second
  // call does not restart the sequence.
  if (state_ == kIdle) state_ = kIn;
}

bool FlashBack::isFinished() const { return state_ == kFinished || failed_; }

bool FlashBack::query() {
  if (prepared_) return true;
  if (failed_ || !layout_->checkLoaded()) return false;
  // The end of loading does not mean success, so the state is checked before prepare searches the
  // layout.
  if (layout_->state() != ovn::D2aTask::kStateReady) {
    failed_ = true;
    return false;
  }
  bool loading = false;
  // The call stands left of the || so that each texture is updated on each poll; the other way
  // round, one still loading would short-circuit the rest.
  for (std::int32_t i = 0; i < count_; ++i) loading = textures_[i].updateWhenLoaded() || loading;
  if (loading) return false;
  prepared_ = prepare();
  failed_ = !prepared_;
  return prepared_;
}

bool FlashBack::prepare() {
  sub_ = layout_->findChild(kSubLayout, 0);
  if (!sub_) return false;
  layout_->flags_ |= ovn::D2aTask::kFlagActive | ovn::D2aTask::kFlagPlaying;
  sub_->flags_ |= ovn::D2aTask::kFlagActive | ovn::D2aTask::kFlagPlaying;
  // Runs over all ten slots, not just count_, so that slots without a picture are hidden.
  for (std::int32_t n = 1; n <= kMaxPictures; ++n) {
    char picture[16];
    char effect[20];
    std::snprintf(picture, sizeof picture, "t_pic_%d", static_cast<int>(n));
    std::snprintf(effect, sizeof effect, "t_pic_%d_eff", static_cast<int>(n));
    const ovn::Texture& texture = textures_[n - 1];
    if (n <= count_ && texture.isReady()) {
      sub_->setTextureObject(picture, texture);
      sub_->setTextureObject(effect, texture);
    } else {
      sub_->setObjectVisible(picture, false);
      sub_->setObjectVisible(effect, false);
    }
  }
  sub_->setFrame(sub_->getLabelStart("in"));
  setD2aTreeLayerAndDepth(layout_, kFlashBackLayer, kFlashBackDepth);
  return true;
}

// Tests with >= because a step of dt * speed_ can jump past the label's last frame.
bool FlashBack::reachedEnd(const char* label) const { return sub_->frame() >= sub_->getLabelEnd(label); }

void FlashBack::jumpTo(const char* label) { sub_->setFrame(sub_->getLabelStart(label)); }

void FlashBack::execute(float dt) {
  if (!sub_ || state_ < kIn || state_ > kOut) return;
  layout_->update(dt * speed_);
  switch (state_) {
    case kIn:
      if (reachedEnd("in")) {
        state_ = kPictures;
        jumpTo("fls1");
      }
      break;
    case kPictures: {
      char label[16];
      std::snprintf(label, sizeof label, "fls%d", static_cast<int>(index_ + 1));
      if (!reachedEnd(label)) break;
      // With ten pictures index_ climbs to 10; "fls11" is absent, its end reads as 0, and the next
      // update goes on to "out".
      if (index_ < count_) {
        ++index_;
      } else {
        state_ = kOut;
        jumpTo("out");
      }
      break;
    }
    case kOut:
      if (reachedEnd("out")) {
        state_ = kFinished;
        sub_->setFrame(sub_->getLabelEnd("out"));
      }
      break;
    default:
      break;
  }
}

void FlashBack::draw(float) {
  if (layout_ && sub_ && state_ >= kIn && state_ <= kOut) layout_->draw();
}

}  // namespace vask
