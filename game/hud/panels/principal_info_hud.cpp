/*
 * Plays five announcement banners, each a D2a layout with its own state, hold timer and reply tag,
 * so banners of different kinds can run at once. onMessage picks the banner from the message code,
 * keeps the request's tag and calls a show function, which fills in the text, starts the "in"
 * label and moves the state from kIdle to kIn; on a busy banner the show function does nothing.
 * The update passes then take the banner through kIn, kHold and kOut, where it is hidden, its
 * reply is sent and it becomes idle again. Before that, query() puts the loaded layouts into their
 * hidden rest state and isReady() makes the element visible, without which no banner advances.
 */
#include "game/hud/panels/principal_info_hud.h"

#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_message.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/sound/sound_manager.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"

namespace vask {
namespace {

// Indexed by Banner, as are kLayoutFiles and kReplyCodes, so all three must keep the enum's order.
// For victory and game over the time is a minimum, because they finish the current pass of their
// loop before they leave.
constexpr float kHoldSeconds[PrincipalInfoHud::kBannerCount] = {3.0f, 1.0f, 5.0f, 2.0f, 3.0f};
// Loaded in this order.
constexpr PrincipalInfoHud::Banner kLoadOrder[] = {PrincipalInfoHud::kConquer, PrincipalInfoHud::kMission,
                                                   PrincipalInfoHud::kTarget, PrincipalInfoHud::kVictory,
                                                   PrincipalInfoHud::kGameOver};
constexpr const char* kLayoutFiles[PrincipalInfoHud::kBannerCount] = {
    "hud_p_principal_info_mission_00.d2b", "hud_p_principal_info_conquer_00.d2b",
    "hud_g_principal_info_target_00.d2b", "hud_l_victory_00.d2b", "hud_l_gameover_00.d2b"};
// Each reply is its request's code plus one: 220089 is answered with 220090. Codes 58 and 40082
// also use the mission banner and so end with 220090 too.
constexpr std::int32_t kReplyCodes[PrincipalInfoHud::kBannerCount] = {220090, 220092, 220094, 220096, 220098};

constexpr const char* kFlash = "hud_p_principal_info_eff_flash_00";
// bannerChildren returns these two by index, so a third effect would also need a change there and
// in its callers' arrays.
constexpr const char* kTargetEffects[2] = {"hud_p_principal_info_target_eff_00", "hud_p_principal_info_target_eff_01"};
constexpr const char* kBattleIcon = "hud_p_battle_icon_00";
// A result layout holds this child twice; the two are told apart by the index 0 or 1 given to
// findD2aChild. The game over square works the same way.
constexpr const char* kVictorySquare = "hud_p_principal_info_eff_square_00";
constexpr const char* kGameOverSquare = "hud_p_principal_info_eff_square_01";

// Text objects that all receive the same string, in the mission and the conquer layout alike. The
// lengths of this and the next two arrays are passed as literals (3, 4 and 2) by the show
// functions, so a longer array needs a new count there.
constexpr const char* kMissionTexts[3] = {"m_mission_shadow_00", "m_mission_00", "m_mission_01"};
constexpr const char* kVictoryTexts[4] = {"m_info_flash_00", "m_info_flash_01", "m_info_shadow_00", "m_info_00"};
constexpr const char* kGameOverTexts[2] = {"m_info_shadow_00_anim", "m_info_00_anim"};
constexpr const char* kFrameTargets[6] = {"t_wind_left_00", "t_wind_right_00", "t_line_left_00",
                                          "t_line_right_00", "t_line_left_01", "t_line_right_01"};
constexpr const char* kEdgeTargets[2] = {"t_line_upper_00_anim", "t_line_lower_00_anim"};

struct IconLabel {
  std::int32_t kind;
  const char* label;
};
// The first entry doubles as the fallback of targetIconLabel and has to stay first.
constexpr IconLabel kIconLabels[] = {
    {0, "none"}, {1, "loop_ag"}, {2, "loop_boss"}, {3, "loop_target"}, {4, "loop_escort"}};

// Colours 0 to 1 from n/255.
struct Rgb {
  float v[3];
};
constexpr Rgb rgb(float r, float g, float b) { return Rgb{{r / 255.0f, g / 255.0f, b / 255.0f}}; }

// Colours for one kind of mission text. outerShadow goes to the shadow object m_mission_shadow_00
// and innerShadow to the shadows of the two front texts; frame and edge tint the objects in
// kFrameTargets and kEdgeTargets.
struct ColourScheme {
  Rgb text, outerShadow, innerShadow, background, frame, edge;
  bool flash;
};
const ColourScheme kStartScheme = {rgb(255, 255, 255), rgb(0, 150, 80),  rgb(0, 220, 50), rgb(0, 10, 20),
                                   rgb(0, 220, 50),    rgb(0, 220, 0),   false};
const ColourScheme kClearScheme = {rgb(255, 255, 255), rgb(0, 140, 200), rgb(0, 220, 255), rgb(0, 220, 255),
                                   rgb(0, 220, 255),   rgb(0, 220, 255), true};
const ColourScheme kFailedScheme = {rgb(255, 255, 255), rgb(200, 0, 0), rgb(255, 50, 50), rgb(255, 50, 50),
                                    rgb(255, 50, 50),   rgb(255, 0, 0), false};

enum class MissionKind { kStart, kClear, kFailed, kOther };

// Sorts a text by the CRC32 of its database key; the result selects the colours, the sound cue and
// whether the flash plays. A text not listed here, such as the area change one, is kOther and gets
// no cue, no flash and no new colours.
MissionKind missionKind(std::uint32_t textId) {
  if (textId == ovn::crc32String("SYS_MES_info_msn_start") || textId == ovn::crc32String("SYS_MES_info_msn_updata")) {
    return MissionKind::kStart;
  }
  if (textId == ovn::crc32String("SYS_MES_info_msn_achievement") ||
      textId == ovn::crc32String("SYS_MES_info_stg_clear")) {
    return MissionKind::kClear;
  }
  if (textId == ovn::crc32String("SYS_MES_info_msn_failed")) return MissionKind::kFailed;
  return MissionKind::kOther;
}

// The handle is let go at once: the cue plays to its end.
void playSystemCue(const char* cue) {
  if (SoundManager* sound = SoundManager::getInstance()) sound->playSystemSe(cue);
}

// Every label plays once, from its start, at speed 1.
void play(ovn::D2aTask* task, const char* label, bool force = false) {
  // Callers pass the result of findD2aChild straight in, so a layout without the wanted child is
  // skipped here instead of at each call; show() and stop() do the same.
  if (!task) return;
  task->playLabel(label, false, false, 1.0f, force);
  task->flags_ |= ovn::D2aTask::kFlagPlaying;
}
// Display and playing are separate flags: play() alone does not make a hidden task visible, so the
// start of a banner needs both.
void show(ovn::D2aTask* task) {
  if (task) task->flags_ |= ovn::D2aTask::kFlagDisplay;
}
void principalInfoShowAndPlay(ovn::D2aTask* task, const char* label) {
  show(task);
  play(task, label);
}
// Playing cleared, frame 0, hidden.
void stop(ovn::D2aTask* task) {
  if (!task) return;
  task->flags_ &= static_cast<std::uint8_t>(~(ovn::D2aTask::kFlagPlaying | ovn::D2aTask::kFlagDisplay));
  task->setFrame(0.0f);
}

// A layout that failed to load has no frames to play: it is always at its
// end, so that its banner still holds for its time and answers.
bool isEnded(const ovn::D2aTask& task) { return task.state() != ovn::D2aTask::kStateReady || task.isAnimeEnd(); }

// An empty string is turned into an empty result without reading c_str(), so the outcome does not
// depend on what c_str() gives for it.
std::u16string principalInfoTextOf(const ovn::SimpleStringWide& text) {
  return text.empty() ? std::u16string() : text.c_str();
}

std::u16string charaShortName(std::int32_t charaId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return {};
  ovn::SimpleStringWide name;
  texts->getCharaNameShort(charaId, name);
  return principalInfoTextOf(name);
}

// Without a font instance the width is 0, which callers treat like the width of an empty text.
float principalInfoMeasure(const std::u16string& text, float size, std::int32_t font) {
  const ovn::Font* fonts = ovn::Font::getInstance();
  return fonts ? fonts->measureText(size, text.c_str(), true, font, 0.0f) : 0.0f;
}

void setTexts(ovn::D2aTask& layout, const char* const* names, std::size_t count, const std::u16string& text) {
  for (std::size_t i = 0; i < count; ++i) layout.setText(names[i], text.c_str());
}

}  // namespace

// ---- Life ----

PrincipalInfoHud::PrincipalInfoHud(ovn::TaskBase* parent)
    : HudInstance(parent, "PrincipalInfoHud", kKind),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {
  // Shown from its ready step on.
  visible_ = 0;
  for (std::int32_t i = 0; i < kBannerCount; ++i) timers_[i].duration = kHoldSeconds[i];
  for (Banner banner : kLoadOrder) layouts_[banner].load(kLayoutFiles[banner]);
}

// An unknown kind falls back to the first table entry, so 3 gives "loop_target" while 9 gives
// "none".
const char* PrincipalInfoHud::targetIconLabel(std::int32_t kind) {
  for (const IconLabel& entry : kIconLabels) {
    if (entry.kind == kind) return entry.label;
  }
  return kIconLabels[0].label;
}

// ---- Loading ----

bool PrincipalInfoHud::query() {
  // The setup must run only once: it rewinds and hides every layout, which would cut off a banner
  // that is already running.
  if (setUp_) return true;
  bool loaded = true;
  for (ovn::D2aTask& layout : layouts_) loaded = layout.checkLoaded() && loaded;  // every one polled
  if (!loaded) return false;
  setupLayouts();
  setUp_ = true;
  return true;
}

bool PrincipalInfoHud::isReady() {
  applyVisible(true);
  return true;
}

// Brings every layout and its effect children to rest: not playing, frame 0, not displayed. The
// show functions rely on this, since they switch on only the parts their banner uses. Texts that
// do not change between requests are also set here.
void PrincipalInfoHud::setupLayouts() {
  for (ovn::D2aTask& layout : layouts_) {
    layout.flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
    layout.setFrame(0.0f);
  }
  for (ovn::D2aTask& layout : layouts_) layout.flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  // The children carry flags of their own, so clearing those of the parent layouts above is not
  // enough.
  stop(findD2aChild(&layouts_[kConquer], kFlash, 0));
  stop(findD2aChild(&layouts_[kMission], kFlash, 0));
  for (const char* effect : kTargetEffects) stop(findD2aChild(&layouts_[kTarget], effect, 0));
  ovn::D2aTask* icon = findD2aChild(&layouts_[kTarget], kBattleIcon, 0);
  stop(icon);
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance(); texts && icon) {
    ovn::SimpleStringWide text;
    texts->getString(ovn::crc32String("SYS_COMMON_index_target"), text, false);
    icon->setText("m_target_00", principalInfoTextOf(text).c_str());
    texts->getString(ovn::crc32String("SYS_COMMON_index_boss"), text, false);
    icon->setText("m_boss_00", principalInfoTextOf(text).c_str());
  }
  for (std::int32_t n = 0; n < 2; ++n) {
    stop(findD2aChild(&layouts_[kVictory], kVictorySquare, n));
    stop(findD2aChild(&layouts_[kGameOver], kGameOverSquare, n));
  }
  for (ovn::D2aTask& layout : layouts_) setD2aTreeLayerAndDepth(&layout, 27, -8500.0f);
  if (ovn::getLanguageIndex() == 1) {
    for (const char* name : {"m_mission_00", "m_mission_shadow_00"}) {
      ovn::D2aCommon* object = layouts_[kConquer].data().findObject(name);
      // The type is checked before the downcast, because only a message object has a
      // character_gap. The wider gap applies to the conquer layout alone, in language index 1.
      if (object && object->type == ovn::D2aCommon::kTypeMessage) {
        static_cast<ovn::D2aMessage*>(object)->character_gap = 10.0f;
      }
    }
  }
}

// ---- Requests ----

void PrincipalInfoHud::onMessage(const message::messageData& message) {
  const message::appendData& in = message.data;
  message::appendData backlog;
  backlog.intsB.push(5);
  std::uint32_t textId = 0;
  // Missing parameters get defaults: text id 0, and character -1, which buildText reads as no
  // character.
  const auto firstText = [&in] { return in.intsA.size() > 0 ? message::intToId(in.intsA.at(0)) : 0u; };
  const auto firstChara = [&in] { return in.intsB.size() > 0 ? in.intsB.at(0) : -1; };
  // The reply goes with the tag of the request that started the banner: the
  // requester's query takes only answers carrying its own tag.
  const auto claim = [this, &in](Banner banner) {
    // Has to run before the show function, which sets the state to kIn and would make this test
    // fail. A request that meets a busy banner leaves the tag alone, so the reply still belongs to
    // the request being shown.
    if (states_[banner] == kIdle) replyTags_[banner] = in.tag;
  };
  switch (message.code) {
    case 58:
      claim(kMission);
      textId = ovn::crc32String("SYS_MES_info_start_extra_game");
      showMission(textId, -1);
      break;
    case 40082:
      claim(kMission);
      textId = ovn::crc32String("SYS_MES_info_area_change");
      showMission(textId, -1);
      break;
    case 220089:
      claim(kMission);
      textId = firstText();
      showMission(textId, firstChara());
      break;
    case 220091:
      claim(kConquer);
      textId = firstText();
      showConquer(textId, firstChara());
      break;
    case 220093: {
      claim(kTarget);
      textId = firstText();
      const std::int32_t chara = firstChara();
      // The icon kind is the third integer, so it is read only when at least three are present;
      // otherwise kind 0 selects the label "none".
      const std::int32_t icon = in.intsB.size() >= 3 ? in.intsB.at(2) : 0;
      const std::uint8_t prefix = in.bools.size() > 0 ? in.bools.at(0) : 0;
      showTarget(textId, chara, icon, prefix);
      backlog.intsB.push(0);
      backlog.intsB.push(0);
      backlog.pushId(textId);
      char key[64];
      ovn::TextDatabaseSystem::formatCharaNameKey(chara, key, sizeof(key));
      backlog.pushId(ovn::crc32String(key));
      backlog.bools.push(prefix);
      message::sendMessage({kReplyCategory, kBacklogCode}, message::ROUTE_LOCAL, false, backlog);
      // Returns here because this case has already pushed its text id and sent its longer backlog
      // entry; the shared end of the function would push the id again and send a second message.
      return;
    }
    case 220095:
      claim(kVictory);
      textId = firstText();
      showVictory(textId);
      break;
    case 220097:
      claim(kGameOver);
      textId = firstText();
      showGameOver(textId);
      break;
    default: return;
  }
  backlog.pushId(textId);
  message::sendMessage({kReplyCategory, kBacklogCode}, message::ROUTE_LOCAL, false, backlog);
}

// Fetches the text, puts the character's name in place of [chara_name] and stores the measured
// width in lastTextWidth_ as a side effect. With no text database the result is empty and the
// width 0, and the banner still runs. The width holds only until the next call, whichever banner
// makes it.
std::u16string PrincipalInfoHud::buildText(std::uint32_t textId, std::int32_t charaId, float size, std::int32_t font,
                                           bool prefix) {
  std::u16string text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    ovn::SimpleStringWide source;
    texts->getString(textId, source, false);
    text = principalInfoTextOf(source);
    if (charaId != -1) {
      std::u16string name = charaShortName(charaId);
      // The lead name is added only in front of a name that was found. Language indices 1 and 15
      // get a space between the two, the others join them directly.
      if (prefix && !name.empty()) {
        ovn::SimpleStringWide lead;
        texts->getString(ovn::crc32String("SYS_PN_char_name_short_1005"), lead, false);
        const std::int32_t language = ovn::getLanguageIndex();
        name = principalInfoTextOf(lead) + (language == 1 || language == 15 ? u" " : u"") + name;
      }
      // With an empty name the text is left as it is, placeholder included.
      if (!name.empty()) {
        ovn::SimpleStringWide named;
        hudUtility::replaceAll(named, ovn::SimpleStringWide(text.c_str()), u"[chara_name]", name.c_str());
        text = principalInfoTextOf(named);
      }
    }
  }
  lastTextWidth_ = text.empty() ? 0.0f : principalInfoMeasure(text, size, font);
  return text;
}

void PrincipalInfoHud::applyMissionColours(std::uint32_t textId) {
  const ColourScheme* scheme = nullptr;
  switch (missionKind(textId)) {
    case MissionKind::kStart: scheme = &kStartScheme; break;
    case MissionKind::kClear: scheme = &kClearScheme; break;
    case MissionKind::kFailed: scheme = &kFailedScheme; break;
    // Returns before touching the layout, so the banner keeps the colours applied by the last
    // start, clear or failed text.
    case MissionKind::kOther: return;
  }
  ovn::D2aTask& layout = layouts_[kMission];
  for (const char* name : kMissionTexts) layout.setObjectColorRGBAllKeys(ovn::crc32String(name), scheme->text.v);
  layout.setObjectShadowColorRGBAllKeysByHash(ovn::crc32String("m_mission_shadow_00"), scheme->outerShadow.v);
  for (const char* name : {"m_mission_00", "m_mission_01"}) {
    layout.setObjectShadowColorRGBAllKeysByHash(ovn::crc32String(name), scheme->innerShadow.v);
  }
  // This base background is the same for all schemes; only t_bg_color_00_anim takes the scheme's
  // own background colour.
  const Rgb background = rgb(0, 10, 20);
  layout.setObjectColorRGBAllKeys(ovn::crc32String("t_bg_00_anim"), background.v);
  layout.setObjectColorRGBAllKeys(ovn::crc32String("t_bg_color_00_anim"), scheme->background.v);
  for (const char* name : kFrameTargets) layout.setObjectColorRGBAllKeys(ovn::crc32String(name), scheme->frame.v);
  for (const char* name : kEdgeTargets) layout.setObjectColorRGBAllKeys(ovn::crc32String(name), scheme->edge.v);
}

void PrincipalInfoHud::showMission(std::uint32_t textId, std::int32_t charaId) {
  // A banner is never restarted or queued: until it is idle again, further requests leave its
  // text, colours and sound untouched.
  if (states_[kMission] != kIdle) return;
  ovn::D2aTask& layout = layouts_[kMission];
  const std::u16string text = buildText(textId, charaId, 36.0f, 16);
  setTexts(layout, kMissionTexts, 3, text);
  applyMissionColours(textId);
  const MissionKind kind = missionKind(textId);
  // The flash child is started for clear texts only. For other texts it stays hidden, as
  // setupLayouts() or the end of the previous banner left it.
  if (kind == MissionKind::kClear) principalInfoShowAndPlay(findD2aChild(&layout, kFlash, 0), "in");
  principalInfoShowAndPlay(&layout, "in");
  lastTextId_ = textId;
  switch (kind) {
    case MissionKind::kStart: playSystemCue("SYS_MISSION_START"); break;
    case MissionKind::kClear: playSystemCue("SYS_MISSION_CLEAR"); break;
    case MissionKind::kFailed: playSystemCue("SYS_MISSION_FAILED"); break;
    case MissionKind::kOther: break;
  }
  states_[kMission] = kIn;
}

// Differs from the mission banner in that the flash plays for every text, while no colours are
// changed and no cue is played.
void PrincipalInfoHud::showConquer(std::uint32_t textId, std::int32_t charaId) {
  if (states_[kConquer] != kIdle) return;
  ovn::D2aTask& layout = layouts_[kConquer];
  setTexts(layout, kMissionTexts, 3, buildText(textId, charaId, 36.0f, 15));
  principalInfoShowAndPlay(&layout, "in");
  principalInfoShowAndPlay(findD2aChild(&layout, kFlash, 0), "in");
  lastTextId_ = textId;
  states_[kConquer] = kIn;
}

void PrincipalInfoHud::showTarget(std::uint32_t textId, std::int32_t charaId, std::int32_t iconKind,
                                  std::uint8_t prefix) {
  if (states_[kTarget] != kIdle) return;
  ovn::D2aTask& layout = layouts_[kTarget];
  const std::u16string text = buildText(textId, charaId, 38.0f, 7, prefix != 0);
  layout.setText("m_target_00", text.c_str());
  principalInfoShowAndPlay(&layout, "in");
  for (const char* effect : kTargetEffects) principalInfoShowAndPlay(findD2aChild(&layout, effect, 0), "in");
  principalInfoShowAndPlay(findD2aChild(&layout, kBattleIcon, 0), targetIconLabel(iconKind));
  // Moves the icon left as the text grows, by half the added width, to keep icon and text centred
  // as a pair. A width of 480 gives -(480 + 120) / 2 = -300, and an empty text gives -60.
  // buildText must have run for this text just before, since it sets lastTextWidth_.
  layout.setObjectPos("n_target_icon_anim", -(lastTextWidth_ + 120.0f) / 2.0f, 0, 0);
  lastTextId_ = textId;
  states_[kTarget] = kIn;
}

void PrincipalInfoHud::showVictory(std::uint32_t textId) {
  showResultBanner(kVictory, textId, kVictoryTexts, 4, kVictorySquare, "SYS_MISSION_VICTORY");
}

void PrincipalInfoHud::showGameOver(std::uint32_t textId) {
  showResultBanner(kGameOver, textId, kGameOverTexts, 2, kGameOverSquare, "SYS_MISSION_LOSE");
}

// Common start of the victory and game over banners, which name no character and so pass -1. The
// busy test comes first, so an ignored request does not play the cue again either.
void PrincipalInfoHud::showResultBanner(Banner banner, std::uint32_t textId, const char* const* texts,
                                        std::size_t textCount, const char* square, const char* cue) {
  if (states_[banner] != kIdle) return;
  ovn::D2aTask& layout = layouts_[banner];
  setTexts(layout, texts, textCount, buildText(textId, -1, 36.0f, 16));
  principalInfoShowAndPlay(&layout, "in");
  for (std::int32_t n = 0; n < 2; ++n) principalInfoShowAndPlay(findD2aChild(&layout, square, n), "in");
  lastTextId_ = textId;
  states_[banner] = kIn;
  playSystemCue(cue);
}

// ---- Frames ----

void PrincipalInfoHud::updateBanners(float dt) {
  // While the element is invisible no banner's time passes, so a request accepted then is finished
  // and answered only after it becomes visible again.
  if (!isVisible()) return;
  for (std::int32_t i = 0; i < kBannerCount; ++i) updateBanner(static_cast<Banner>(i), dt);
}

void PrincipalInfoHud::hudParallelUpdate(float dt) { updateBanners(dt); }

void PrincipalInfoHud::hudParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  // During a pause the banners keep running only while the pause menu is open; in any other pause
  // they stand still and their replies wait.
  if (pause && pause->isMenuOpen()) updateBanners(dt);
}

void PrincipalInfoHud::hudParallelPostUpdate(float) {
  // These tests stop only the drawing. A banner blocked by the event runtime or by the draw switch
  // still advances in the update passes and sends its reply on time.
  if (!isAllowedByEvent() || !isDrawEnabled() || !isVisible()) return;
  for (Banner banner : kLoadOrder) layouts_[banner].draw();
}

// Writes the banner's effect children to the front of out and returns how many slots it filled, at
// most two. A filled slot can still be null when the layout lacks the child, and the other slots
// are not written, so the caller must clear the array first.
std::int32_t PrincipalInfoHud::bannerChildren(Banner banner, ovn::D2aTask* out[3]) {
  ovn::D2aTask& layout = layouts_[banner];
  switch (banner) {
    case kMission:
    case kConquer: out[0] = findD2aChild(&layout, kFlash, 0); return 1;
    case kTarget:
      out[0] = findD2aChild(&layout, kTargetEffects[0], 0);
      out[1] = findD2aChild(&layout, kTargetEffects[1], 0);
      return 2;
    case kVictory:
    case kGameOver: {
      const char* square = banner == kVictory ? kVictorySquare : kGameOverSquare;
      out[0] = findD2aChild(&layout, square, 0);
      out[1] = findD2aChild(&layout, square, 1);
      return 2;
    }
    case kBannerCount: break;
  }
  return 0;
}

// Advances one banner by dt, making at most one state change per call. The layout is updated
// before its state is examined, so the tests for an ended label see this frame's position.
void PrincipalInfoHud::updateBanner(Banner banner, float dt) {
  ovn::D2aTask& layout = layouts_[banner];
  layout.update(dt);
  ProgressTimer& timer = timers_[banner];
  std::int32_t& state = states_[banner];
  // The result banners repeat their loop label during the hold, while the others rest on a still
  // picture; this decides how kIn ends and how kHold is left.
  const bool cycles = banner == kVictory || banner == kGameOver;
  ovn::D2aTask* children[3] = {};
  switch (state) {
    case kIn: {
      // The show function has normally started "in" already; this starts it only if the layout is
      // not on that label.
      if (!layout.isPlayingLabel("in")) principalInfoShowAndPlay(&layout, "in");
      if (!isEnded(layout)) return;
      const std::int32_t count = bannerChildren(banner, children);
      if (cycles) {
        play(&layout, "loop");
        for (std::int32_t i = 0; i < count; ++i) principalInfoShowAndPlay(children[i], "loop");
      } else {
        // The layout enters the loop label but its playing flag is cleared at once, so it rests
        // there during the hold. kHold therefore must not wait for this label to end, and for
        // these banners it looks only at the timer.
        layout.playLabel("loop", false, false, 1.0f, false);
        layout.flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
        if (banner == kTarget) {
          for (std::int32_t i = 0; i < count; ++i) principalInfoShowAndPlay(children[i], "loop");
        }
      }
      timer.reset();
      state = kHold;
      return;
    }
    case kHold: {
      timer.update(dt);
      // Tests for equality within one float epsilon, so it depends on the timer's elapsed time
      // stopping at its duration; a timer running past it would not count as held.
      const bool held = std::fabs(timer.elapsed - timer.duration) <= 1.1920929e-7f;
      if (cycles) {
        // Leaves only at the end of a loop pass, to avoid a jump in the animation. With a hold of
        // 2 s and a loop of 0.75 s, the passes end at 0.75, 1.5 and 2.25 s, and "out" starts at
        // the third.
        if (!isEnded(layout)) return;
        if (held) {
          play(&layout, "out");
          state = kOut;
        } else {
          // The same label has just ended and is started again, the one place where force is set.
          play(&layout, "loop", true);
        }
        return;
      }
      if (!held) return;
      if (banner == kTarget) {
        bannerChildren(banner, children);
        // Goes over all three slots although only two are filled; the last is null from the
        // initialiser and play() ignores it.
        for (ovn::D2aTask* child : children) play(child, "out");
      }
      play(&layout, "out");
      timer.reset();
      state = kOut;
      return;
    }
    case kOut: {
      if (!layout.isPlayingLabel("out")) principalInfoShowAndPlay(&layout, "out");
      if (!isEnded(layout)) return;
      // Hides the layout and its children and rewinds them to frame 0, so that the next request
      // starts from the same rest state as after setupLayouts().
      stop(&layout);
      const std::int32_t count = bannerChildren(banner, children);
      for (std::int32_t i = 0; i < count; ++i) stop(children[i]);
      // The reply is the sign that the banner has finished, so it goes out only after "out" has
      // ended. The tag is read while the state is still kOut; once the state is kIdle, the next
      // request may overwrite it.
      message::sendMessageData({kReplyCategory, kReplyCodes[banner], replyTags_[banner]}, message::ROUTE_LOCAL, false);
      state = kIdle;
      return;
    }
    default: return;
  }
}

}  // namespace vask
