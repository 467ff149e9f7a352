#pragma once
// ContactWindowHud: the battle HUD's radio-call window, a HUD element of
// kind 0x800 (task name "ContactWindowHud"). A framed window at the lower
// middle of the screen shows the speaker's face, the speaker's short name
// on a name plate, the spoken line as caption text and a level meter that
// moves with the voice heard on the sound analyser's bus 7. It subscribes
// to no messages: the cinematic message HUD drives it line by line through
// show, open, close and isOtherSpeakerShown.
//
// ContactWindowHudView is the window itself: open (1.0 s), shown and close
// (1/6 s) states, the speaker, the caption, the meter model and the
// 96-vertex list of its frame (nine-slice), name plate and sub-plate
// (three-slices) and face backing, drawn at depth -5001 on the 1920 x 1080
// HUD space. ContactWindowHudTextManager holds the caption layout
// "hud_p_contact_caption_00.d2b" and writes the caption into its text
// object for the language: index 0 "m_contact_caption_3line_eu_00", every
// other index "m_contact_caption_2line_jp_00".
//
// Colour kinds are 0, 1 and 2; any other kind takes kind 0's colours.
// The meter's random numbers come from a state of its own, refilled from
// the engine's generator with one reservation a frame.
//
// Threads: made and destroyed by task code in serial phases; show, open,
// close and the passes run on the HUD-parallel distribution thread (the
// cinematic message HUD calls them from its own update there). The sound
// analyser's switch is atomic and its meters are read under the kit's lock.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/render/resource/texture.h"
#include "game/hud/panels/hud_chara_icon.h"
#include "game/ui/hud_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class ContactWindowHudTextManager {
public:
  static constexpr const char* kLayoutFile = "hud_p_contact_caption_00.d2b";
  static constexpr const char* kTag = "ContactWindowHudTextManager";
  static constexpr const char* kRootNode = "n_top_contact_caption";
  static constexpr const char* kTextOther = "m_contact_caption_2line_jp_00";
  static constexpr const char* kTextFirst = "m_contact_caption_3line_eu_00";
  static constexpr const char* kNodeOther = "n_contact_caption_2line_jp";
  static constexpr const char* kNodeFirst = "n_contact_caption_3line_eu";

  // Starts loading the layout (no task when allocation fails: every
  // operation then does nothing).
  explicit ContactWindowHudTextManager(std::int32_t language);
  ~ContactWindowHudTextManager();
  ContactWindowHudTextManager(const ContactWindowHudTextManager&) = delete;
  ContactWindowHudTextManager& operator=(const ContactWindowHudTextManager&) = delete;

  // The text with its colour tags made the layout's; into the language's
  // text object, the empty string into the other.
  void setText(const ovn::SimpleStringWide& text);
  // Steps the load; true once the layout has loaded (or failed) and been
  // reset.
  bool isReady();
  // Both text objects hidden and empty, playing off, the alpha keys of
  // both caption nodes 255.
  void reset();
  // The language's text object shown (the other hidden), or both hidden.
  void showText(bool shown);

  ovn::D2aTask* task() { return d2anime_; }
  std::int32_t loadStep() const { return loadStep_; }

private:
  ovn::D2aTask* d2anime_ = nullptr;
  std::int32_t language_;
  std::int32_t loadStep_ = 0;
};

class ContactWindowHudView {
public:
  static constexpr const char* kContactTexture = "ui_hud_contact_00_00.dds";
  static constexpr const char* kSquareTexture = "ui_com_square_00_00.dds";
  static constexpr std::uint32_t kVertexCount = 96;
  static constexpr std::int32_t kLevels = 8;
  static constexpr std::int32_t kColumns = 140;
  static constexpr float kDepth = -5001.0f;
  static constexpr float kOpenSeconds = 1.0f;
  static constexpr float kCloseSeconds = 0.16666667f;
  static constexpr float kLoopSeconds = 1.6666666f;
  static constexpr float kNameSize = 28.0f;
  // The window's anchor in layout units.
  static constexpr float kAnchor[2] = {1008.0f, 960.0f};
  // The frame's offset from the anchor and its size: language index 0,
  // and every other index.
  static constexpr float kFrameOffsetFirst[2] = {-60.0f, 0.0f};
  static constexpr float kFrameOffsetOther[2] = {-60.0f, 16.0f};
  static constexpr float kFrameSizeFirst[2] = {940.0f, 128.0f};
  static constexpr float kFrameSizeOther[2] = {940.0f, 160.0f};
  // The name plate's width before a long name widens it.
  static constexpr float kPlateWidth = 360.0f;

  enum State : std::int32_t { kClosed = 0, kOpening = 1, kShown = 2, kClosing = 3 };

  // The textures and the caption start loading; the language index is the
  // current one.
  ContactWindowHudView();
  ~ContactWindowHudView();
  ContactWindowHudView(const ContactWindowHudView&) = delete;
  ContactWindowHudView& operator=(const ContactWindowHudView&) = delete;

  // Levels and timers reset; opening unless already shown; the caption's
  // text object shown.
  void open();
  // Levels and timer reset; closing unless closed; the caption hidden.
  void close();
  void setCaption(std::uint32_t textId);
  // Loads the speaker's face and measures prefix + name.
  void setSpeaker(std::int32_t charaId, const ovn::SimpleStringWide& prefix);
  // True while the face, a texture or the caption loads.
  bool isLoading();
  // Advances the state and writes the pose of the frame, plates and face
  // backing into the vertex list; dt in seconds.
  void update(float dt);
  // The window in its state's pose; nothing while closed or loading, or
  // without a draw helper.
  void draw();
  // Column i's amplitude (0..1): the levels shaped by the noise, with a
  // fresh tremble drawn from random; 0 outside 0..139.
  float columnAmplitude(std::int32_t i, std::uint32_t* random) const;
  // Regenerates the meter's noise shape from random.
  void regenerateNoise(std::uint32_t* random);

  void setColourKind(std::int32_t kind) { colourKind_ = kind; }
  void setLevels(const float levels[kLevels]);
  const float* levels() const { return levels_; }

  std::int32_t language() const { return language_; }
  std::int32_t state() const { return state_; }
  std::int32_t colourKind() const { return colourKind_; }
  std::int32_t speakerId() const { return speakerId_; }
  const ovn::SimpleStringWide& speakerName() const { return speakerName_; }
  std::int32_t nameFont() const { return nameFont_; }
  float nameWidth() const { return nameWidth_; }
  float phaseTimer() const { return phaseTimer_; }
  float loopTimer() const { return loopTimer_; }
  float noise(std::int32_t i) const { return i >= 0 && i < kColumns ? noise_[i] : 0.0f; }
  float noiseDelay() const { return noiseDelay_; }
  const float (*positions() const)[4] { return positions_; }
  const float (*uvs() const)[4] { return uvs_; }
  const std::uint32_t* colors() const { return colors_; }
  const ovn::Texture& contactTexture() const { return contactTexture_; }
  const ovn::Texture& squareTexture() const { return squareTexture_; }
  HudCharaIcon& faceIcon() { return faceIcon_; }
  ContactWindowHudTextManager& caption() { return caption_; }

private:
  // A pose: offset, scale, alpha (red, green and blue unused).
  struct Pose {
    float offset[2] = {0.0f, 0.0f};
    float scale[2] = {1.0f, 1.0f};
    float alpha = 1.0f;
  };
  enum Element : std::int32_t { kFrame, kNamePlate, kSubPlate, kBacking, kSquare, kFace, kMeter, kName, kCaption };
  // The element's pose in the current state at phaseTimer_.
  Pose poseOf(Element element) const;
  // The colour kind used for the tables (0 for a kind outside 0..2).
  std::int32_t kind() const;
  void writePoses();
  // One quad at vertex first: triangles (TL, TR, BL), (TR, BR, BL).
  void writeQuad(std::uint32_t first, const float centre[2], const float size[2], const float uv[4],
                 std::uint32_t color);
  void drawMeter(const Pose& pose);
  void drawScanBar();

  std::int32_t language_;
  std::int32_t state_ = kClosed;
  float positions_[kVertexCount][4] = {};
  float uvs_[kVertexCount][4] = {};
  std::uint32_t colors_[kVertexCount] = {};
  ContactWindowHudTextManager caption_;
  HudCharaIcon faceIcon_{false};
  ovn::Texture contactTexture_;
  ovn::Texture squareTexture_;
  std::int32_t colourKind_ = 0;
  std::int32_t speakerId_ = -1;
  ovn::SimpleStringWide speakerName_;
  std::int32_t nameFont_ = 7;
  float levels_[kLevels] = {};
  float phaseTimer_ = 0.0f;
  float loopTimer_ = 0.0f;
  float nameWidth_ = 0.0f;
  float noise_[kColumns] = {};
  float noiseDelay_ = 0.0f;
  float noiseTimer_ = 0.0f;
  // The meter's own random state, reserved from the engine's generator
  // each draw (the columns' tremble) and each regeneration.
  mutable std::uint32_t random_ = 0;
};

class ContactWindowHud final : public HudInstance<ContactWindowHud> {
public:
  static constexpr const char* kTag = "ContactWindowHud";
  static constexpr std::uint32_t kKind = 0x800;
  static constexpr const char* kPrefixKey = "SYS_PN_char_name_short_1005";
  // Flag bit of show: the prefix goes before the speaker's name.
  static constexpr std::int32_t kFlagPrefix = 2;
  static constexpr float kSilenceSeconds = 0.5f;
  static constexpr std::int32_t kVoiceBus = 7;
  // The idle pattern's profile.
  static constexpr float kIdleProfile[8] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f};

  static ContactWindowHud* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  ~ContactWindowHud() override;

  // Prepares a line (hidden until open): its speaker, caption and colour
  // kind.
  void show(std::uint32_t textId, std::int32_t colourKind, std::int32_t flags);
  // The opening (or the shown window's new contents); metering on, visible.
  void open();
  // The closing; metering off.
  void close();
  // A line was prepared and textId's speaker differs from the last one's.
  bool isOtherSpeakerShown(std::uint32_t textId) const;

  // Steps 0, 1 (until the view has loaded), 2 (true).
  bool query() override;
  void hudParallelUpdate(float dt) override;
  void hudParallelUpdatePaused(float) override {}
  // Draws the view while no pause is on, the event runtime allows the HUD
  // and drawing is enabled.
  void hudParallelPostUpdate(float dt) override;

  std::int32_t queryStep() const { return queryStep_; }
  std::int32_t prepareStep() const { return prepareStep_; }
  std::int32_t phase() const { return phase_; }
  std::int32_t speakerId() const { return speakerId_; }
  const ovn::SimpleStringWide& namePrefix() const { return namePrefix_; }
  bool isSilenceLatched() const { return silenceLatched_; }
  const float* idleLevels() const { return idleLevels_; }
  ContactWindowHudView& view() { return view_; }
  const ContactWindowHudView& view() const { return view_; }

private:
  friend class HudInstance<ContactWindowHud>;
  explicit ContactWindowHud(ovn::TaskBase* parent);
  void readVoiceLevels(float dt);

  std::int32_t queryStep_ = 0;
  std::int32_t prepareStep_ = 0;
  std::int32_t phase_ = 0;
  std::int32_t speakerId_ = -1;
  ContactWindowHudView view_;
  ovn::SimpleStringWide namePrefix_;
  bool silenceLatched_ = false;
  float silenceTimer_ = 0.0f;
  float idleLevels_[8] = {};
  // The idle pattern's random state, reserved from the engine's generator.
  std::uint32_t random_ = 0;
};

}  // namespace vask
