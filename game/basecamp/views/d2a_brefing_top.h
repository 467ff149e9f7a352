#pragma once
// The briefing screen of the home base: what the briefing page shows beside
// its button menu while the player prepares the next stage. The views hold
// no game data; the page pushes everything into them.
//
// D2aBrefingTop: the whole screen, its own layout
// "basecamp_g_briefing_top_00.d2b" with the stage panel
// ("basecamp_p_briefing_stage_00": title, difficulty, recommended level,
// record captions), the map-information caption ("com_p_detail_header_00",
// drawn in front), the stage map picture ("t_bg_stage_00"), the character
// panel, the received-orders panel, the best rank per difficulty
// ("com_g_info_difficulty_00") and the story day ("com_p_caption_days_00").
// The map anchor "n_attach_map" places the page's stage minimap.
//
// D2aBrefingCharaInfo: the main hero's panel ("basecamp_g_briefing_chara_00"):
// a large icon ("com_p_icon_chara_large_00", texture object "t_icon_chara"),
// name, level and the two support heroes ("basecamp_g_support_chara_00").
//
// D2aBrefingSidemission: the five heroes whose side-mission orders were
// received ("sidemis_g_received_order_00"): icons with bond levels and the
// in-party favourite mark, each with its progress message and completion
// effect (unused by the briefing, which shows no result).
//
// Missing children leave their parts out; every call skips what is absent.
// The owner constructs the screen, polls updateLoading until true, sets the
// display state 1 when its page opens and 3 when it closes, and updates and
// draws it every frame.
//
// Display states: 0 nothing, 1 "in" (then "loop" looped while the state
// stays 1), 2 "loop", 3 "out" (then hidden).
//
// Threads: the task tree's thread (the owning page's phases).

#include <cstdint>

#include "engine/text/d2a_task.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"

namespace vask {

class D2aCommonDifficulityRecord;
class D2aCommonHeroIcon;
class D2aSupportHero;

class D2aBrefingCharaInfo {
public:
  static constexpr std::uint32_t kIconNameCapacity = 128;

  // With a panel: its "loop" looped, the large icon found and the support
  // panel built (icons for every playable character, none shown).
  D2aBrefingCharaInfo(ovn::D2aTask* panel, std::int32_t charaId);
  ~D2aBrefingCharaInfo();
  D2aBrefingCharaInfo(const D2aBrefingCharaInfo&) = delete;
  D2aBrefingCharaInfo& operator=(const D2aBrefingCharaInfo&) = delete;

  // One load step: 0 -> 1; 1 waits for the large icon, 2 for the support
  // icons; true from step 3 on. A missing part counts as loaded.
  bool updateLoading();
  void update(float dt);
  void draw();
  // State 1: each support icon plays its "in" (mode 0, state 1, looped).
  void onDisplay(std::int32_t state);
  // A playable character (1-17, 21-30) shows its large icon (the costume's
  // picture), with withName its long name, and the panel loads again: true.
  // Any other id hides the large icon and keeps the name: false.
  bool setChara(std::int32_t charaId, std::int32_t costumeId, bool withName);
  // "%03d" into "m_number_chara_00".
  void setLevelNumber(std::int32_t level);
  // The support icon of index 0 or 1: the character (-1 none) with its
  // bond level, then state 1 of mode 2.
  void setSupport(std::int32_t charaId, std::int32_t bondLevel, std::int32_t index);

  // The large icon file of a playable character with the costume's picture
  // number, "ui_ch%03d_m%02d_charaicon_00_00.dds"; false (out empty) for
  // another id.
  static bool makeLargeIconName(std::int32_t charaId, std::int32_t costumeId, char (&out)[kIconNameCapacity]);
  static bool isPlayableChara(std::int32_t charaId);

  ovn::D2aTask* panel() const { return panel_; }
  ovn::D2aTask* largeIcon() const { return largeIcon_; }
  D2aSupportHero* support() const { return support_; }
  std::int32_t loadStep() const { return loadStep_; }
  std::int32_t charaId() const { return charaId_; }

private:
  ovn::D2aTask* panel_ = nullptr;
  ovn::D2aTask* largeIcon_ = nullptr;
  D2aSupportHero* support_ = nullptr;
  std::int32_t loadStep_ = 0;
  std::int32_t charaId_ = -1;
};

class D2aBrefingSidemission {
public:
  static constexpr std::int32_t kEntryCount = 5;
  // Result kinds of setResult.
  enum Result : std::int32_t { kResultNone = 0, kResultComplete = 1, kResultFailure = 2 };

  // With a panel: its "loop" looped; the five icons (bond level shown) and
  // the five progress objects bound (stopped at frame 0).
  explicit D2aBrefingSidemission(ovn::D2aTask* panel);
  ~D2aBrefingSidemission();
  D2aBrefingSidemission(const D2aBrefingSidemission&) = delete;
  D2aBrefingSidemission& operator=(const D2aBrefingSidemission&) = delete;

  // An icon is still loading.
  bool isLoading();
  void update(float dt);
  void draw();
  // "m_header_00" of the panel.
  void setHeader(const char16_t* text);
  // The icon of the index shows the character (-1 none) and is displayed;
  // a character also shows its bond level and, by inParty, the favourite
  // mark.
  void setEntry(std::int32_t charaId, std::int32_t index, std::int32_t bondLevel, bool inParty);
  // Kind 1 (complete) or 2 (failure) shows the entry's message with the
  // text and plays "in" on its effect and progress; another kind stops and
  // hides them.
  void setResult(std::int32_t index, std::int32_t kind, const char16_t* text);
  // Shown characters move up over the empty positions before them, one
  // pass from the first position to the fourth; bond numbers and marks
  // stay where they are.
  void compact();
  // Every icon plays in: state 1 of mode 0 with a character, state 2 of
  // mode 2 without; then its favourite mark's "in".
  void playIconsIn();

  D2aCommonHeroIcon* icon(std::int32_t index) const;
  // The character the icon of the index shows; -1 for none or no icon.
  std::int32_t shownChara(std::int32_t index) const;
  const D2aObjSimpleInLoop& progress(std::int32_t index) const;
  ovn::D2aTask* panel() const { return panel_; }

private:
  ovn::D2aTask* effect(std::int32_t index) const;

  ovn::D2aTask* panel_ = nullptr;
  std::int32_t iconCount_ = kEntryCount;
  D2aCommonHeroIcon* icons_[kEntryCount] = {};
  ovn::D2aTask* frames_[kEntryCount] = {};
  std::int32_t progressCount_ = kEntryCount;
  D2aObjSimpleInLoop progress_[kEntryCount];
};

class D2aBrefingTop : public ovn::D2aTask {
public:
  static constexpr const char* kFile = "basecamp_g_briefing_top_00.d2b";
  static constexpr const char* kTag = "BasecampBriefingTop::d2aBriefingTop_";
  static constexpr std::int32_t kSidemissionCount = D2aBrefingSidemission::kEntryCount;
  static constexpr std::int32_t kRankRows = 4;
  enum DisplayState : std::int32_t { kDisplayNone = 0, kDisplayIn = 1, kDisplayLoop = 2, kDisplayOut = 3 };

  // Allocated under kTag; null when the allocation fails. destroy ends and
  // frees one made by create (null: nothing).
  static D2aBrefingTop* create(bool extraStage);
  static void destroy(D2aBrefingTop* view);

  // Starts loading kFile; extraStage: a stage without a story day.
  explicit D2aBrefingTop(bool extraStage);
  ~D2aBrefingTop() override;

  // One step of the load state machine; true when ready.
  bool updateLoading();
  // The layout's step, the display step and the panels.
  void update(float dt);
  // Only while displayed: the layout, then the panels and the rank record.
  void draw();
  void setDisplayState(std::int32_t state);
  // False only while state is the current one and its label plays
  // unfinished.
  bool isDisplayStateDone(std::int32_t state) const;
  bool isPlaying() const { return (flags_ & kFlagPlaying) != 0; }

  void setStageTitle(const char16_t* text);
  // 0 to 3 (easy, normal, hard, very hard); another value changes nothing.
  void setDifficulty(std::int32_t difficulty);
  void setDifficultyExtra();
  void setRecommendedLevel(std::int32_t level);
  void setRecordCaptions(const char16_t* left, const char16_t* right);
  void setHeader(const char16_t* text);
  void setStageBackground(const char* fileName);
  void setDifficultyRank(std::int32_t rank, std::int32_t row);
  void hideFourthRank();
  void setSidemissionHeader(const char16_t* text);
  // A shown character sends a loaded screen back to waiting for its icon.
  void setChara(std::int32_t charaId, std::int32_t costumeId);
  void setCharaLevel(std::int32_t level);
  // Index 0 or 1 only.
  void setSupportHero(std::int32_t charaId, std::int32_t bondLevel, std::int32_t index);
  // Entries below count take the arrays' values (null arrays: none), the
  // others no character; then the orders move up and play in.
  void setSidemissions(const std::int32_t* charas, const std::int32_t* bondLevels, const bool* inParty,
                       std::int32_t count);
  void showDay(std::int32_t day);
  void setDayText(const char16_t* text);
  void hideDay();
  // x and y of "n_attach_map" at the current frame.
  void getMapAnchor(float out[2]);

  std::int32_t loadStep() const { return loadStep_; }
  std::int32_t displayState() const { return displayState_; }
  bool isExtraStage() const { return extraStage_; }
  ovn::D2aTask* stagePanel() const { return stagePanel_; }
  ovn::D2aTask* header() const { return header_; }
  D2aBrefingCharaInfo* charaInfo() const { return charaInfo_; }
  D2aBrefingSidemission* sidemission() const { return sidemission_; }
  D2aCommonDifficulityRecord* difficultyRecord() const { return d2aDifficultyRecord_; }
  const D2aObjDayCounter& dayCaption() const { return dayCaption_; }

private:
  void setUp();
  void hide();
  void stepDisplay();

  ovn::D2aTask* stagePanel_ = nullptr;
  ovn::D2aTask* header_ = nullptr;
  D2aBrefingCharaInfo* charaInfo_ = nullptr;
  D2aBrefingSidemission* sidemission_ = nullptr;
  D2aCommonDifficulityRecord* d2aDifficultyRecord_ = nullptr;
  D2aObjDayCounter dayCaption_;
  std::int32_t loadStep_ = 0;
  std::int32_t displayState_ = kDisplayNone;
  bool extraStage_ = false;
};

}  // namespace vask
