/*
 * Runs the on-screen prompt for skipping or fast-forwarding an event: one layout whose root and
 * two children each have an in, loop and out animation. query binds the children once the layout
 * has loaded and leaves everything hidden, playIn shows the prompt of the given kind, and playOut
 * sends that child out again. In between, execute steps the animations and keeps the key glyph up
 * to date.
 */
#include "game/event/view/d2a_skip_anime.h"

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "game/event/runtime/event_services.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/key_help_glyphs.h"

namespace vask {
namespace {

// The arrow's cells of the 2 x 2 sheet: left, top, right, bottom.
constexpr float kArrowCells[D2ASkipAnime::kArrowFrames][4] = {
    {0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f, 0.5f}, {0.0f, 0.5f, 0.5f, 1.0f}};
constexpr std::uint32_t kD2aSkipAnimePauseBitMenu = 1;
// Menu key 6, the events' skip button: pad button 8 of the assignment.
constexpr std::uint32_t kSkipKeyCode = 0x10008;

}  // namespace

D2ASkipAnime* D2ASkipAnime::create(ovn::TaskBase* parent) {
  return parent ? new ("D2ASkipAnime", 0) D2ASkipAnime(parent) : nullptr;
}

D2ASkipAnime::D2ASkipAnime(ovn::TaskBase* parent) : TaskBase(parent, "D2ASkipAnime", 0, 0), layout_(nullptr, 1) {
  layout_.load(kLayoutFile);
  // Held still on frame 0 until playIn or playOut sets the playing bit again.
  layout_.flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  layout_.setFrame(0.0f);
}

// Members are destroyed after this body has run, so layout_ still exists while the pointers into
// it are dropped.
D2ASkipAnime::~D2ASkipAnime() {
  // The state objects point into the layout: unbound before it goes.
  rootState_ = D2aObjSimpleInLoopOut2();
  skipState_ = D2aObjSimpleInLoopOut2();
  autoState_ = D2aObjSimpleInLoopOut2();
}

bool D2ASkipAnime::query() {
  // Binding happens once; repeating it would reset the animations and hide a prompt already shown.
  if (ready_) return true;
  if (!layout_.checkLoaded()) return false;
  rootState_ = D2aObjSimpleInLoopOut2(&layout_);
  skipState_ = D2aObjSimpleInLoopOut2(findD2aChild(&layout_, kSkipChild, 0));
  // Both children are stopped after binding, so neither runs before playIn chooses one.
  skipState_.stop();
  autoState_ = D2aObjSimpleInLoopOut2(findD2aChild(&layout_, kAutoChild, 0));
  autoState_.stop();
  if (ovn::D2aTask* skip = skipState_.task()) {
    ovn::SimpleStringWide text;
    if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
      texts->getString(ovn::crc32String(kSkipText), text, false);
    }
    // The string is null when there is no text database, and an empty literal is passed in its
    // place.
    skip->setTextByHash(ovn::crc32String("m_skip_00"), text.c_str() ? text.c_str() : u"");
  }
  setD2aTreeLayerAndDepth(&layout_, kLayer, kDepth);
  layout_.applyCurrentFrame();
  // Ready but hidden: playIn sets this bit.
  layout_.flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  ready_ = true;
  return true;
}

void D2ASkipAnime::execute(float dt) {
  if (!ready_) return;
  layout_.update(dt);
  rootState_.update(dt);
  skipState_.update(dt);
  autoState_.update(dt);
  // Every frame: the glyph follows the current assignment and device.
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  ovn::D2aTask* skip = skipState_.task();
  // The animations have been stepped by now, so leaving here skips only the glyph.
  if (!texts || !skip) return;
  // Without a button sheet the object keeps its texture, yet its cell is still set below.
  if (texts->buttonSheet()) skip->setTextureObject(kKeyObject, *texts->buttonSheet());
  const ovn::ButtonIconRect rect = getKeyGlyphRect(kSkipKeyCode, 1);
  const float uv[4] = {rect.left, rect.top, rect.right, rect.bottom};
  skip->setTextureUvByHash(ovn::crc32String(kKeyObject), uv, 0);
}

void D2ASkipAnime::executePaused(float dt) {
  // Keeps the prompt moving through a pause, unless the holder of this bit is among those pausing.
  if (!event_services::isPausedBy(kD2aSkipAnimePauseBitMenu)) execute(dt);
}

void D2ASkipAnime::draw(float /*dt*/) {
  if (ready_ && layout_.state() == ovn::D2aTask::kStateReady) layout_.draw();
}

void D2ASkipAnime::playIn(std::int32_t kind) {
  if (kind == kKindSkip) {
    rootState_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
    skipState_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  } else if (kind == kKindFastForward) {
    rootState_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
    autoState_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
    // A skip label started earlier would otherwise run on beside the fast-forward one.
    skipState_.stop();
  }
  // A kind other than these two starts nothing, but the display bit below is set for it all the
  // same.
  if (kind == kKindSkip || kind == kKindFastForward) layout_.flags_ |= ovn::D2aTask::kFlagPlaying;
  layout_.flags_ |= ovn::D2aTask::kFlagDisplay;
}

void D2ASkipAnime::playOut(std::int32_t kind) {
  if (kind == kKindSkip) {
    // Only the child goes out: the root keeps its state, and the display bit stays set.
    skipState_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  } else if (kind == kKindFastForward) {
    autoState_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  } else {
    // Leaves before the playing bit is touched, so an unknown kind changes nothing.
    return;
  }
  layout_.flags_ |= ovn::D2aTask::kFlagPlaying;
}

void D2ASkipAnime::stopAll() {
  rootState_.stop();
  skipState_.stop();
  autoState_.stop();
}

void D2ASkipAnime::setArrowFrame(std::int32_t index) {
  // Checked before the index reaches kArrowCells, which has kArrowFrames rows.
  if (index < 0 || index >= kArrowFrames) return;
  ovn::D2aTask* arrow = autoState_.task();
  if (!arrow) return;
  // Recorded only when the arrow's layout exists. Index 1 selects {0.5, 0, 1, 0.5}, the top right
  // quarter of the sheet.
  arrowFrame_ = index;
  arrow->setTextureUvByHash(ovn::crc32String("t_arrow_00"), kArrowCells[index], 0);
}

}  // namespace vask
