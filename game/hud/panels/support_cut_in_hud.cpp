/*
 * Plays a timed banner from a layout file, with an icon and text chosen by each request. A message
 * leads to show, which fills in the text, starts loading the icon and sets the first state; the
 * updates then lead the layout through its labels "in", "loop" and "out". The layout's own flags
 * decide whether it plays and displays, while the panel's visibility decides whether it is updated
 * and drawn at all. Both are switched off at the end, ready for the next request.
 */
#include "game/hud/panels/support_cut_in_hud.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"
#include "game/ui/menu_input.h"

namespace vask {

namespace {

constexpr const char* kTexts[] = {"m_mission_00", "m_mission_01", "m_mission_shadow_00"};
// Cleared together whenever the banner is put to rest, in isReady and stepOut; on the way in they
// are set separately.
constexpr std::uint8_t kPlayingAndShown = ovn::D2aTask::kFlagPlaying | ovn::D2aTask::kFlagDisplay;

}  // namespace

SupportCutInHud* SupportCutInHud::setTask(ovn::TaskBase* parent) {
  return parent ? new ("SupportCutInHud::setTask") SupportCutInHud(parent) : nullptr;
}

// The message handler captures this, because the class keeps no static instance through which a
// handler could find the panel.
SupportCutInHud::SupportCutInHud(ovn::TaskBase* parent)
    : HudBase(parent, "SupportCutInHud", kKind, 0, 0),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }),
      layout_(kLayoutFile, 1) {}

SupportCutInHud::~SupportCutInHud() = default;

bool SupportCutInHud::query() { return layout_.checkLoaded(); }

bool SupportCutInHud::isReady() {
  applyVisible(false);
  // The complement is computed as an int, so it is cast back to the width of the flags.
  layout_.flags_ &= static_cast<std::uint8_t>(~kPlayingAndShown);
  layout_.setFrame(0.0f);
  layout_.setObjectPosByHash(ovn::crc32String("_root_"), -5200.0f, 4, 0);
  return true;
}

const char* SupportCutInHud::textKey(std::int32_t kind) {
  if (kind == 1 || kind == 2) return "SYS_SUPPORT_001";
  if (kind >= 3 && kind <= 7) return "SYS_SUPPORT_002";
  return nullptr;
}

std::size_t SupportCutInHud::formatIconName(char (&out)[kIconNameSize], std::int32_t charaId) {
  const int written = std::snprintf(out, kIconNameSize, kIconFormat, charaId);
  // snprintf returns the length the full name would have had, or a negative value on failure. A
  // failure gives an empty name and a name that is too long reports 255, the characters that fit
  // before the terminator. Id 7 gives "ui_ch007_m01_charaicon_00_10.dds" and 32.
  if (written < 0) {
    out[0] = '\0';
    return 0;
  }
  return static_cast<std::size_t>(written) < kIconNameSize ? static_cast<std::size_t>(written) : kIconNameSize - 1;
}

void SupportCutInHud::onMessage(const message::messageData& message) {
  if (message.code != kMessageShow) return;
  const auto& data = message.data;
  const std::uint32_t actor = data.intsA.size() > 0 ? message::intToId(data.intsA.at(0)) : 0;
  const std::int32_t kind = data.intsB.size() > 0 ? data.intsB.at(0) : 0;
  show(actor, kind);
}

// Accepts a request in any state and begins again at in-step 0. The label is not started here but
// in stepIn, once the icon has loaded.
void SupportCutInHud::show(std::uint32_t actorHash, std::int32_t kind) {
  applyVisible(true);
  state_ = kIn;
  inStep_ = 0;

  const ActorManager* actors = ActorManager::getInstance();
  if (const ActorBase* actor = actors ? actors->findActorByNameHash(ActorBase::kCategoryHero, actorHash) : nullptr) {
    char name[kIconNameSize];
    formatIconName(name, actor->getCharaId());
    hudUtility::loadTexture(name, icon_);
  }

  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    ovn::TextRecord record;
    // A kind without a key leaves the record as constructed, and its empty text then replaces
    // whatever the last request put into the layout.
    if (const char* key = textKey(kind)) texts->fetchTextRecord(record, ovn::crc32String(key));
    const ovn::SimpleStringWide& text = record.getText();
    // May point into the record's own text, so record has to live until the loop below is done.
    const char16_t* chars = text.empty() ? u"" : text.c_str();
    for (const char* object : kTexts) layout_.setTextByHash(ovn::crc32String(object), chars);
  }

  playUiSound(kSound);
}

void SupportCutInHud::hudParallelUpdate(float dt) { update(dt); }

void SupportCutInHud::hudParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  if (pause && pause->isMenuOpen()) update(dt);
}

void SupportCutInHud::update(float dt) {
  if (!isVisible()) return;
  switch (state_) {
    case kIn: stepIn(); break;
    case kLoop: stepLoop(dt); break;
    case kOut: stepOut(); break;
    default: break;
  }
  // Runs after the state step, so a label started in this update already moves on in it.
  layout_.update(dt);
}

void SupportCutInHud::play(const char* label) {
  layout_.playLabelAll(label, false, false, 1.0f, false);
  // Set on every start, because isReady and stepOut clear it.
  layout_.flags_ |= ovn::D2aTask::kFlagPlaying;
}

void SupportCutInHud::stepIn() {
  switch (inStep_) {
    case 0:
      inStep_ = 1;
      break;
    case 1:
      // Asks again on each update until the icon is there. The display flag is set only after
      // this, so a first banner does not appear without its icon.
      if (icon_.updateWhenLoaded()) return;
      inStep_ = 2;
      layout_.flags_ |= ovn::D2aTask::kFlagDisplay;
      layout_.setTextureObject("t_chara_00", icon_);
      play("in");
      break;
    default:
      if (!isD2aLabelEndReached(&layout_, "in")) return;
      state_ = kLoop;
      play("loop");
      timer_.duration = kLoopSeconds;
      timer_.reset();
      break;
  }
}

void SupportCutInHud::stepLoop(float dt) {
  timer_.update(dt);
  // Both conditions have to hold: a "loop" label longer than 2 s plays to its end, and a shorter
  // one waits for the timer.
  if (!timer_.isEnd() || !isD2aLabelEndReached(&layout_, "loop")) return;
  state_ = kOut;
  play("out");
}

void SupportCutInHud::stepOut() {
  if (!isD2aLabelEndReached(&layout_, "out")) return;
  applyVisible(false);
  state_ = kIdle;
  // Stopping, hiding and rewinding to frame 0 restores the state isReady set up.
  layout_.flags_ &= static_cast<std::uint8_t>(~kPlayingAndShown);
  layout_.setFrame(0.0f);
}

void SupportCutInHud::hudParallelPostUpdate(float) {
  if (isAllowedByEvent() && isDrawEnabled() && isVisible()) layout_.draw();
}

}  // namespace vask
