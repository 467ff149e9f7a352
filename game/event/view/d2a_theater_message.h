#pragma once
// D2aTheaterMessage: the view of the 2D theater scene: the talk window
// "event_g_talk_00.d2b" with its text, the speaker's name plate, the page
// cursor and the dimmed background, three speaker slots at which the
// characters' portraits stand and act, and a fourth slot for the player's
// master. The theater scene drives it line by line; the message event base
// opens, fills and closes it through D2aMessageBase.
//
// D2aTheaterPortrait: one character's picture: the character layout (owned
// by the event resource store, never by the portrait; the controller keeps
// it acquired while the portrait lives) and its face layer
// "charapic_p_blinklip_ch%03d_m%02d_00" with the eye and mouth textures on
// "t_blink_A" / "t_lip_A" (shown) and "t_blink_B" / "t_lip_B" (fading in).
// A portrait never plays its character layout; it carries the layout, its
// display flag and the face animation. Textures handed to it are the
// store's, kept acquired by the caller while shown.
//
// D2aObjTheaterName: the name plate's states 0 "in", 1 "loop", 2 "out",
// 3 "change"; "in", "loop" and "change" go on with "loop", "out" stops on
// its last frame.
//
// Everything a slot or the master needs that is missing (layout, child,
// portrait) skips the step; only missing characters are reported.
//
// Threads: the task tree's thread (execute and draw phases).

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/event/view/d2a_message_base.h"
#include "game/ui/d2a_face_anim.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/progress_timer.h"

namespace vask {

namespace d2a_states {
inline constexpr R kTheaterName[] = {{"in", R::kGo, 1}, {"loop", R::kGo, 1}, {"out", R::kClose, 0}, {"change", R::kGo, 1}};
}  // namespace d2a_states

class D2aObjTheaterName : public D2aObjStateTable<d2a_states::kTheaterName> {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kOut = 2, kChange = 3 };
  using D2aObjStateTable::D2aObjStateTable;
};

class D2aTheaterPortrait : public D2aObjBase {
public:
  static constexpr const char* kFaceLayoutFormat = "charapic_p_blinklip_ch%03d_m%02d_00";

  D2aTheaterPortrait() = default;
  // Bound to the character layout (stopped, frame 0); with a layout its face
  // layer (the variant number EventTextureDatabase::valueOf(variantId), 1
  // without the database or the id) is bound and starts "loop".
  D2aTheaterPortrait(ovn::D2aTask* layout, std::int32_t charaId, std::uint32_t variantId, std::int32_t portraitKey);

  // The base's finish detection, then the face's.
  void update(float dt) override;
  // A portrait has no states of its own: nothing starts.
  void setState(std::int32_t /*state*/, bool /*reverse*/, bool /*force*/) override {}
  const char* labelName(std::int32_t state) const override { return state == 0 ? "loop" : ""; }
  void onFinished(std::int32_t state) override;

  // Immediate: eye and mouth on the "A" objects at once; otherwise the
  // cross-fade "A_to_B" restarts. Both: the pair on the "B" objects and
  // kept for the end of the cross-fade.
  void changeFace(const ovn::Texture* eye, const ovn::Texture* mouth, bool immediate);
  // The pair on "A" and "B" at once. A cross-fade under way ends on this
  // pair too, not on the one it started with.
  void setAllFaceTextures(const ovn::Texture* eye, const ovn::Texture* mouth);
  void setEyeTexture(const ovn::Texture* eye);
  void setLipTexture(const ovn::Texture* mouth);

  std::int32_t charaId() const { return charaId_; }
  std::int32_t portraitKey() const { return portraitKey_; }
  const D2aObjLoopAToB& face() const { return eyeLip_; }
  // The face layer; null when the layout lacks it.
  ovn::D2aTask* faceLayout() const { return eyeLip_.task(); }

private:
  void show(const char* object, const ovn::Texture* texture);

  std::int32_t charaId_ = -1;
  D2aObjLoopAToB eyeLip_;
  std::int32_t portraitKey_ = 0;
};

// One speaker position.
struct TheaterSpeakerSlot {
  std::int32_t charaId = -1;
  std::int32_t portraitKey = 0;
  ovn::D2aTask* actLayout = nullptr;  // owned
  ProgressTimer moveTimer{1.0f / 6.0f};
  ovn::SimpleString actSection;
  std::int32_t actKind = -1;  // 1: a looping act
  bool moving = false;
  float moveFrom[2] = {0.0f, 0.0f};
  float moveTo[2] = {0.0f, 0.0f};
  float movePos[2] = {0.0f, 0.0f};
  float targetOffset[2] = {0.0f, 0.0f};
  float currentOffset[2] = {0.0f, 0.0f};
};

class D2aTheaterMessage final : public D2aMessageBase {
public:
  static constexpr const char* kWindowFile = "event_g_talk_00.d2b";
  static constexpr const char* kBackgroundFile = "event_p_bg_msg_00.d2b";
  static constexpr const char* kNameFile = "event_g_chname_00.d2b";
  static constexpr const char* kReferenceFile = "theater_p_reference_00.d2b";
  static constexpr const char* kActFile = "theater_g_act_00.d2b";
  static constexpr const char* kWordsChild = "event_p_msg_words_00";
  static constexpr const char* kCursorChild = "event_p_cursor_00";
  static constexpr const char* kNameChild = "event_p_chname_00";
  static constexpr const char* kBalloonChild = "event_p_baloon_00";
  static constexpr const char* kTextObject = "m_text_00_mtag";
  static constexpr const char* kNameTextObject = "m_text_00_mtag_anim";
  static constexpr const char* kAttachObject = "n_ch_attach_81.5%";
  static constexpr const char* kActAnimObject = "n_top_act_anim";
  static constexpr const char* kFadeInChild = "theater_p_act_fadein_00";
  static constexpr const char* kFadeOutChild = "theater_p_act_fadeout_00";
  static constexpr std::int32_t kSlotCount = 3;
  static constexpr std::int32_t kLayer = 30;
  static constexpr float kBackgroundDepth = 10000.0f;
  static constexpr float kNameDepth = 10.0f;
  static constexpr float kWindowDepth = 5.0f;
  static constexpr float kCursorDepth = 1.0f;
  // Slide steps of slots 0, 1 and 2 (layout units a frame, not timed).
  static constexpr float kSlideSteps[kSlotCount] = {40.0f, 30.0f, 20.0f};
  static constexpr std::uint32_t kFirstReservation = 8;

  // Once under parent (tag "D2aTheaterMessage::instance__", heap 0); with a
  // null parent only the instance (or null).
  static D2aTheaterMessage* createInstance(ovn::TaskBase* parent);
  static D2aTheaterMessage* getInstance();
  ~D2aTheaterMessage() override;

  // Every layout loaded (a missing one counts as loaded) and the base
  // ready; on the first such call the animations are bound and layers and
  // depths set.
  bool query() override;
  void execute(float dt) override;
  // Only while shown_: the slots' portraits, the master's, the window, the
  // background and the name plate.
  void draw(float dt) override;

  ovn::D2aTask* getTextTask() const override { return wordsTask_; }
  std::int32_t getViewKind() const override { return kViewTheater; }
  std::uint32_t getTextObjectId() const override;
  // No window: true; false while the window plays or the plate plays "in"
  // or "change".
  bool isIdle() const override;
  // The base's open, display on, "in" on background, words and plate.
  void open() override;
  // The base's close, "out" on background, words and plate.
  void close() override;
  // clearSlots, then the base's reset.
  void reset() override;
  void setDefaultFace() override {}

  // ---- Window ----
  void setDisplay(bool display);
  void stopWindowAnimes();
  void openCursor();
  void closeCursor();
  // False for a null text; else the plate shows it, plays "change" when
  // playChange and "out" when playOut (unless "out" has already ended).
  virtual bool setSpeakerName(const char16_t* name, bool playChange, bool playOut);
  void clearSpeakerName();
  void stopNameAnime();
  bool isNameLayoutPlaying() const;
  void setNameSpeaker(std::int32_t charaId) { nameSpeaker_ = charaId; }
  bool isOtherNameSpeaker(std::int32_t charaId) const { return charaId != nameSpeaker_; }
  std::int32_t nameSpeaker() const { return nameSpeaker_; }

  // ---- Speaker slots (index 0 to 2; others are ignored) ----
  void setSlotChara(std::int32_t charaId, std::int32_t slot, std::int32_t portraitKey);
  // Nothing for a null name or an empty slot; else the section child plays
  // the label (looping when loop) and is kept with the kind; toEnd puts it
  // on the label's end.
  void playSlotAct(std::int32_t slot, const char* section, const char* label, std::int32_t actKind, bool loop,
                   bool toEnd);
  // An act other than kind 1 whose section child has not reached its end.
  virtual bool isSlotActing(std::int32_t slot) const;
  void startSlotMove(std::int32_t slot, const float from[2], const float to[2]);
  void stopSlotMove(std::int32_t slot);
  // The duration of every slot's move timer.
  void setMoveDuration(float seconds);
  void addSlotOffsets(const float offsets[kSlotCount][2]);
  void subSlotOffsets(const float offsets[kSlotCount][2]);
  void clearSlotOffsets();
  // Every slot emptied and every portrait destroyed.
  void clearSlots();
  void restartPortraitLoops();
  void setSlotPortraitDisplay(bool display, std::int32_t slot);
  // The "_root_" x and y (frame 0) of the slot's portrait layout; (0, 0)
  // without one.
  void getPortraitRootPos(float out[2], std::int32_t slot) const;
  void setPortraitLayer(std::int32_t layerIndex);

  // ---- Portraits ----
  // A null layout is reported ("[Error] Not Found D2a Resource : charaId =
  // %d") and changes nothing; else the portrait of (charaId, key) is built
  // anew at the end of the list.
  void addPortrait(std::int32_t charaId, ovn::D2aTask* layout, std::uint32_t variantId, std::int32_t portraitKey);
  D2aTheaterPortrait* findPortrait(std::int32_t charaId, std::int32_t portraitKey);
  const D2aTheaterPortrait* findPortrait(std::int32_t charaId, std::int32_t portraitKey) const;
  bool hasPortrait(std::int32_t charaId, std::int32_t portraitKey) const {
    return findPortrait(charaId, portraitKey) != nullptr;
  }
  void removePortrait(std::int32_t charaId, std::int32_t portraitKey);
  // The shown master's portrait for a master id, else the portrait
  // (charaId, 0), else reportMissingChara.
  void changeFace(std::int32_t charaId, const ovn::Texture* eye, const ovn::Texture* mouth, bool immediate);
  void setFaceTextures(std::int32_t charaId, const ovn::Texture* eye, const ovn::Texture* mouth);
  // On the portrait (charaId, 0) only; reported when there is none.
  void setEyeTexture(std::int32_t charaId, const ovn::Texture* eye);
  void setLipTexture(std::int32_t charaId, const ovn::Texture* mouth);
  // "[ERROR] Not Found Chara (CHID = %02d)".
  static void reportMissingChara(std::int32_t charaId);
  void placeSlotPortrait(ovn::D2aTask* layout, std::int32_t slot, const float position[2], float depth);
  // The character layout and the act layout to the position (the reference
  // attach height added), the character scaled by the reference and all
  // its objects at depth on layer 30.
  void placePortrait(ovn::D2aTask* layout, ovn::D2aTask* actLayout, const float position[2], float depth);

  // ---- Master ----
  // The master portrait rebuilt (hidden) on layout for masterId and placed
  // with the master's act layout.
  void setMasterPortrait(ovn::D2aTask* layout, std::int32_t masterId, const float position[2], float depth);
  void masterFadeIn();
  void masterFadeOut();
  bool isMasterActPlaying() const;
  bool isMasterPortraitHidden() const { return !masterPortrait_.isDisplayed(); }
  // The master slot emptied and the master portrait let go of its layout.
  void resetMaster();

  const TheaterSpeakerSlot& slot(std::int32_t index) const { return slots_[index]; }
  const TheaterSpeakerSlot& masterSlot() const { return masterSlot_; }
  const D2aTheaterPortrait& masterPortrait() const { return masterPortrait_; }
  const ovn::SimpleVector<D2aTheaterPortrait>& portraits() const { return portraits_; }
  ovn::D2aTask* backgroundLayout() const { return bgLayout_; }
  ovn::D2aTask* nameLayout() const { return nameLayout_; }
  ovn::D2aTask* referenceLayout() const { return referenceLayout_; }
  ovn::D2aTask* cursorTask() const { return cursorTask_; }
  const D2aObjSimpleInLoopOut2& backgroundAnime() const { return bgAnime_; }
  const D2aObjSimpleInLoopOut2& cursorAnime() const { return cursorAnime_; }
  const D2aObjSimpleInLoopOut2& wordsAnime() const { return wordsAnime_; }
  const D2aObjTheaterName& nameAnime() const { return nameAnime_; }

private:
  explicit D2aTheaterMessage(ovn::TaskBase* parent);
  static bool validSlot(std::int32_t slot) { return slot >= 0 && slot < kSlotCount; }
  void onLoaded();
  void moveStep(TheaterSpeakerSlot& slot);
  static void slideStep(TheaterSpeakerSlot& slot, float step);
  void attachPortraitToAct(ovn::D2aTask* layout, const TheaterSpeakerSlot& slot);
  void applyMasterActAlpha();
  // The master act's section plays label (kind actKind); the master shows.
  void playMasterFade(const char* section, const char* label, std::int32_t actKind);
  float attachHeight() const;
  // The master portrait, when the master slot holds a master and it shows.
  D2aTheaterPortrait* shownMasterPortrait();

  std::uint64_t slotCount_ = kSlotCount;
  TheaterSpeakerSlot slots_[kSlotCount];
  TheaterSpeakerSlot masterSlot_;
  ovn::D2aTask* bgLayout_ = nullptr;
  ovn::D2aTask* wordsTask_ = nullptr;   // a child of the window
  ovn::D2aTask* cursorTask_ = nullptr;  // a child of the window
  ovn::D2aTask* nameLayout_ = nullptr;
  ovn::D2aTask* referenceLayout_ = nullptr;
  ovn::SimpleVector<D2aTheaterPortrait> portraits_;
  D2aObjSimpleInLoopOut2 bgAnime_;
  D2aObjSimpleInLoopOut2 cursorAnime_;
  D2aObjSimpleInLoopOut2 wordsAnime_;
  D2aObjTheaterName nameAnime_;
  std::int32_t nameSpeaker_ = 0;
  D2aTheaterPortrait masterPortrait_;
  bool loaded_ = false;
};

}  // namespace vask
