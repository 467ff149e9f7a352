/*
 * Forwards a screen's wishes to two icon widgets that sit in the child frames of one layout. The
 * constructor looks up the children and builds an icon for each frame it finds; afterwards the
 * indexed setters go through icon(), which answers null for a bad index or an absent icon, so such
 * calls fall through. An icon's character should be set before its state, because setIconState
 * looks at what the icon currently shows.
 */
#include "game/ui/d2a_support_hero.h"

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

const std::uint32_t kSupportHeroHeaderChild = ovn::crc32String("com_p_detail_header_00");
const std::uint32_t kIconChild = ovn::crc32String("com_g_icon_chara_00");
const std::uint32_t kHeaderText = ovn::crc32String("m_header_00");
const std::uint32_t kHeading = ovn::crc32String("SYS_COMMON_index_support_member");

void loop(ovn::D2aTask* task) {
  task->playLabel("loop", true, false, 1.0f, false);
  task->flags_ |= ovn::D2aTask::kFlagPlaying;
}

}  // namespace

D2aSupportHero::D2aSupportHero(ovn::D2aTask* layout, bool onlyGiven, std::int32_t first, std::int32_t second)
    : layout_(layout) {
  if (!layout_) return;
  loop(layout_);
  header_ = layout_->findChildByHash(kSupportHeroHeaderChild, 0);
  if (header_) {
    loop(header_);
    // Without the text database the caption keeps whatever text its layout came with.
    if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
      ovn::SimpleStringWide heading;
      texts->getString(kHeading, heading, false);
      header_->setTextByHash(kHeaderText, heading.empty() ? u"" : heading.c_str());
    }
  }
  const std::int32_t given[kIconCount] = {first, second};
  for (std::int32_t i = 0; i < kIconCount; ++i) {
    ovn::D2aTask* frame = layout_->findChildByHash(kIconChild, i);
    if (!frame) continue;
    // Frame i takes given[i], so first belongs to the first icon child. When onlyGiven is false,
    // first and second are not used at all.
    icons_[i] = onlyGiven ? new D2aCommonHeroIcon(frame, given[i])
                          : new D2aCommonHeroIcon(frame);
    icons_[i]->setBondLevelVisible(true, true);
  }
}

D2aSupportHero::~D2aSupportHero() {
  for (D2aCommonHeroIcon*& icon : icons_) {
    delete icon;
    icon = nullptr;
  }
}

D2aCommonHeroIcon* D2aSupportHero::icon(std::int32_t index) const {
  return index >= 0 && index < kIconCount ? icons_[index] : nullptr;
}

bool D2aSupportHero::isLoading() {
  bool loading = false;
  for (D2aCommonHeroIcon* icon : icons_) {
    // The loop does not stop at the first icon that is still loading, so both icons get their
    // isLoaded call on every poll.
    if (icon && !icon->isLoaded()) loading = true;
  }
  return loading;
}

void D2aSupportHero::update(float dt) {
  // Only the icons are stepped here; the layout and the caption get no update from this class, and
  // draw leaves them out in the same way.
  for (D2aCommonHeroIcon* icon : icons_) {
    if (icon) icon->update(dt);
  }
}

void D2aSupportHero::draw() {
  for (D2aCommonHeroIcon* icon : icons_) {
    if (icon) icon->draw();
  }
}

void D2aSupportHero::setVisible(bool visible) {
  if (!layout_) return;
  if (visible) {
    layout_->flags_ |= ovn::D2aTask::kFlagDisplay;
  } else {
    layout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
  for (D2aCommonHeroIcon* icon : icons_) {
    if (icon) icon->showMarks(visible);
  }
}

void D2aSupportHero::setHero(std::int32_t charaId, std::int32_t bondLevel, std::int32_t index) {
  D2aCommonHeroIcon* shown = icon(index);
  if (!shown) return;
  shown->setState(charaId);
  // With no character the bond level argument is ignored and the number text stays as it was.
  if (charaId == -1) return;
  shown->setBondLevelVisible(true, true);
  shown->setNumberText(bondLevel);
}

void D2aSupportHero::setIconState(std::int32_t mode, std::int32_t state, std::int32_t index, bool loop) {
  D2aCommonHeroIcon* shown = icon(index);
  if (!shown) return;
  // An icon without a character takes state 2 whatever the caller asked for; mode and loop still
  // apply. setIconStateKeep and setIconStateLoop make no such substitution. Here loop is the
  // parameter, which hides the helper function of that name.
  shown->setIcon(mode, shown->selectedKind() == -1 ? kEmptyIconState : state, loop, false);
}

void D2aSupportHero::setIconStateKeep(std::int32_t mode, std::int32_t state, std::int32_t index) {
  if (D2aCommonHeroIcon* shown = icon(index)) shown->setIcon(mode, state, false, true);
}

void D2aSupportHero::setIconStateLoop(std::int32_t mode, std::int32_t state, std::int32_t index) {
  if (D2aCommonHeroIcon* shown = icon(index)) shown->setIcon(mode, state, true, false);
}

void D2aSupportHero::setBondLevel(std::int32_t index, std::int32_t level) {
  if (D2aCommonHeroIcon* shown = icon(index)) shown->setNumberText(level);
}

void D2aSupportHero::setLayerAndDepth(std::int32_t layer, float depth) {
  if (layout_) {
    setD2aTreeLayer(layout_, layer);
    setD2aTreeDepth(layout_, depth);
  }
  // The caption is a child of the layout, so it is set after the layout's tree to keep its own
  // depth. With depth 10 it ends at 9.
  if (header_) {
    setD2aTreeLayer(header_, layer);
    setD2aTreeDepth(header_, depth - 1.0f);
  }
  for (D2aCommonHeroIcon* icon : icons_) {
    if (icon) icon->setLayerAndDepth(layer, depth);
  }
}

}  // namespace vask
