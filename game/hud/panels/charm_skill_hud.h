#pragma once
// CharmSkillHud: the master's panel of the battle screen (HUD kind 0x2;
// the HUD manager makes it anew as its second element, no singleton). It
// shows the master's portrait in a diamond frame with the master label,
// the command-spell emblem above it, and right of it a diamond of four
// command slots around a key glyph: the four charm skills the master's
// dress carries, each with its icon and its uses left. In network play the
// slots switch to quick-chat icons, and the mode-switch icon, the chat
// key's glyph and its help show. It draws through DrawHelper triangle
// batches, textured quads and the font on render layer 27, no layout.
//
// Screen units are pixels of 1920 x 1080, y down; positions are centres;
// quads are four-float vectors of which x and y are used, their colours
// packed red in the low byte.
//
// Messages (category mask 0xA21; a missing value reads 0):
//   1 / 4        hidden / shown again by the event mode;
//   5            stopped for the rest of the battle;
//   100001 / 100005  hidden / shown by an event scene;
//   180008 / 180010  hidden / shown around an ultimate event;
//   180094 bools[0]  the master part shown; 180095 bools[0] the slots
//                enabled (grey while disabled);
//   180107 intsA[0]  0 switches to quick chat, any other value back to the
//                charm skills: the slots slide 10 units right while fading
//                (1/6 s), the mode changes, and they slide back in (1/6 s);
//                a switch during the in phase goes back to the out phase
//                at the same timer value;
//   180108 intsA[0]  the quick-chat slot picked flashes;
//   220084 intsB[0]  command spells spent (unsigned; more than are left:
//                nothing);
//   220085 intsB[0]  the charm skill of that slot was used.
//
// Threads: constructed, destroyed and messaged by task code in serial
// phases; the HUD-parallel passes run on a distribution thread and touch
// only the panel's own members.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "game/hud/panels/hud_chara_icon.h"
#include "game/ui/hud_base.h"

namespace vask {

// One slot's charm skill (uses -1: unlimited, 0: none).
struct CharmSkillCommand {
  std::int32_t slot = 0;
  std::int32_t remaining = 0;
  std::int32_t maximum = 0;
  // Seconds since the last use or chat flash.
  float flashTimer = 0.0f;
  float iconUv[4] = {};  // u0, v0, u1, v1 in the icon atlas
  std::uint8_t available = 1;
  std::uint8_t useFlash = 0;
  std::uint8_t chatFlash = 0;
};

// Four quads, one per slot index, as two triangles each in the corner
// order top-left, top-right, bottom-left, top-right, bottom-right,
// bottom-left; colours 0 (invisible) until built.
struct CharmSkillIconQuads {
  static constexpr std::uint32_t kVertexCount = 24;
  ovn::Texture texture;
  float positions[kVertexCount][4] = {};
  float uvs[kVertexCount][4] = {};
  std::uint32_t colors[kVertexCount] = {};
  float depth = -5000.0f;
};

// The icons (drawn with blend 0) and their effects (blend 1).
struct CharmSkillIconPair {
  CharmSkillIconQuads icons;
  CharmSkillIconQuads effects;
};

// The command-spell emblem: four pieces over one texture; pieces of spent
// spells grey, the others glow with a 1.5 s triangle-wave pulse.
struct CommandSpellMarks {
  static constexpr std::uint32_t kVertexCount = 24;
  std::int32_t count = 3;
  ovn::Texture texture;
  float basePositions[kVertexCount][4] = {};
  float baseUvs[kVertexCount][4] = {};
  std::uint32_t baseColors[kVertexCount] = {};
  float glowPositions[kVertexCount][4] = {};
  float glowUvs[kVertexCount][4] = {};
  std::uint32_t glowColors[kVertexCount] = {};
  float glowLevel = 0.0f;  // seconds, 0 to 0.75
  std::uint8_t glowRising = 1;
};

struct CharmSkillText {
  ovn::SimpleStringWide text;
  float size = 0.0f;
};

class CharmSkillHud final : public HudBase {
public:
  static constexpr std::uint32_t kKind = 0x2;
  static constexpr std::int32_t kCategoryMask = 0xA21;
  static constexpr std::int32_t kModeCharmSkills = 0;
  static constexpr std::int32_t kModeChat = 1;
  enum Phase : std::int32_t { kPhaseIdle = 0, kPhaseOut = 1, kPhaseIn = 2 };
  static constexpr float kTransitionSeconds = 1.0f / 6.0f;
  static constexpr float kFlashSeconds = 0.33333334f;
  static constexpr std::uint32_t kFrameVertexCount = 162;
  static constexpr std::uint32_t kKeyBackgroundVertexCount = 54;
  // The count text's formatting buffer, in characters with the end mark.
  static constexpr std::uint32_t kCountTextCapacity = 64;
  static constexpr std::int32_t kLayer = 27;

  // A new panel under parent (tag "CharmSkillHud"); null without a parent.
  static CharmSkillHud* createInstance(ovn::TaskBase* parent);
  ~CharmSkillHud() override;

  // False while a texture or the master's face loads; then builds the
  // frame and key-background batches, the command-spell emblem and the
  // slots' first quads, and answers true.
  bool query() override;
  // The battle's start: the command list from the player's charm skills,
  // the texts, the face's placement; true. A further call starts the texts
  // and commands over. The visibility bytes are not touched.
  bool isReady() override;
  // update (dt seconds), visible or not.
  void hudParallelUpdate(float dt) override;
  // update, only while the in-battle pause menu is open.
  void hudParallelUpdatePaused(float dt) override;
  // draw, while allowed by the event runtime and enabled for drawing.
  void hudParallelPostUpdate(float dt) override;

  void onMessage(const message::messageData& message);

  // The glow, the transition, then the slots of the mode.
  void update(float dt);
  // Nothing unless visible, not hidden by any of the four flags and with
  // the slots or the master shown.
  // The task's draw(float) stays visible beside this frame's draw of the panel.
  using HudBase::draw;
  void draw();

  // The slots (charm_skill_slots.cpp).
  void buildCommandList();
  // A use of the slot's charm skill (0 to 3): one use less unless
  // unlimited, and a flash; nothing at 0 uses left.
  void useCommand(std::int32_t slot);
  void flashChatSlot(std::int32_t slot);
  void updateCommandSlots(float dt);
  void updateChatSlots(float dt);
  void drawCommandSlots();
  void drawChatSlots();
  // The square centre and the count text's centre of a slot (0 to 3; any
  // other slot (0, 0)), without the transition offset.
  static void slotCentre(std::int32_t slot, float out[2]);
  static void countCentre(std::int32_t slot, float out[2]);
  // The slot draws in grey: the slots are disabled, or its uses are spent
  // (not unlimited, none left) and no flash runs.
  bool isGrey(const CharmSkillCommand& command) const;
  // The count text of a command into out (at most kCountTextCapacity - 1
  // characters); its size, 0 when the command shows no count.
  float formatCount(const CharmSkillCommand& command, char16_t (&out)[kCountTextCapacity]) const;

  // The command-spell emblem (command_spell_marks.cpp).
  void buildCommandSpellMarks();
  void spendCommandSpells(std::uint32_t n);
  void updateCommandSpellGlow(float dt);
  void drawCommandSpellMarks();
  // Pieces lit at a count: 3 or more all four, 2 pieces 2 and 3, 1 piece
  // 3, 0 none.
  static bool isPieceLit(std::int32_t count, std::int32_t piece);

  std::int32_t mode() const { return mode_; }
  std::int32_t pendingMode() const { return pendingMode_; }
  std::int32_t phase() const { return phase_; }
  float transitionTimer() const { return transitionTimer_; }
  const float* transitionOffset() const { return transitionOffset_; }
  float transitionAlpha() const { return transitionAlpha_; }
  bool slotsEnabled() const { return slotsEnabled_ != 0; }
  bool masterShown() const { return masterShown_ != 0; }
  bool isStopped() const { return stopped_ != 0; }
  // Visible and no hide flag set.
  bool isShowing() const;
  const ovn::SimpleVector<CharmSkillText>& texts() const { return texts_; }
  const ovn::SimpleVector<CharmSkillCommand>& commands() const { return commands_; }
  const CharmSkillIconPair& charmSkillIcons() const { return charmSkillIcons_; }
  const CharmSkillIconPair& chatIcons() const { return chatIcons_; }
  const CommandSpellMarks& marks() const { return marks_; }
  const HudCharaIcon& masterFace() const { return masterFace_; }
  const ovn::Texture& modeSwitchTexture() const { return modeSwitchTexture_; }
  const ovn::SimpleStringWide& masterLabel() const { return masterLabel_; }
  const ovn::SimpleStringWide& chatKeyHelp() const { return chatKeyHelp_; }
  const float (*framePositions() const)[4] { return framePositions_; }

private:
  explicit CharmSkillHud(ovn::TaskBase* parent);
  void buildFrames();
  void drawOnlineHelp();

  message::MessageSubscription subscription_;
  std::int32_t mode_ = kModeCharmSkills;
  std::int32_t pendingMode_ = kModeCharmSkills;
  std::int32_t phase_ = kPhaseIdle;
  ovn::SimpleVector<CharmSkillText> texts_;
  ovn::SimpleStringWide masterLabel_;
  ovn::SimpleStringWide chatKeyHelp_;
  float chatKeyHelpWidth_ = 0.0f;
  ovn::Texture frameTexture_;
  ovn::Texture keyBackgroundTexture_;
  ovn::Texture keyGlyphTexture_;
  ovn::Texture modeSwitchTexture_;
  float framePositions_[kFrameVertexCount][4] = {};
  float frameUvs_[kFrameVertexCount][4] = {};
  std::uint32_t frameColors_[kFrameVertexCount] = {};
  float keyBackgroundPositions_[kKeyBackgroundVertexCount][4] = {};
  float keyBackgroundUvs_[kKeyBackgroundVertexCount][4] = {};
  std::uint32_t keyBackgroundColors_[kKeyBackgroundVertexCount] = {};
  CharmSkillIconPair charmSkillIcons_;
  CharmSkillIconPair chatIcons_;
  CommandSpellMarks marks_;
  ovn::SimpleVector<CharmSkillCommand> commands_;
  HudCharaIcon masterFace_{false};
  float transitionTimer_ = 0.0f;
  float transitionOffset_[2] = {};
  float transitionAlpha_ = 1.0f;
  std::uint8_t slotsEnabled_ = 1;
  std::uint8_t masterShown_ = 1;
  std::uint8_t hiddenByUltimate_ = 0;
  std::uint8_t hiddenByEventScene_ = 0;
  std::uint8_t hiddenByEventRequest_ = 0;
  std::uint8_t stopped_ = 0;
};

}  // namespace vask
