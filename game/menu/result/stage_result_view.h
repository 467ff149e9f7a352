#pragma once
// StageResultView: the single-player result screen, one layout
// ("result_l_result_00.d2b") with eight rows: four rank rows (enemies
// defeated, longest combo, sectors, damage taken), the clear row (overall
// rank and clear time) and three gain rows (hero level, QP, crafting
// items). Rank icons pop in one after the other with a rank sound, the
// overall rank's icon also plays a line of the player's master; the gain
// rows' numbers count from the value before the stage to the value after
// it, one digit step every second update. The decide key skips the opening.
//
// The view does nothing by itself: the stage result makes it, waits while
// isLoading, calls setup and the value setters, opens it, updates and draws
// it every frame and forwards decide. Hidden (0) -> open -> in (1) -> "in"
// ends or decide -> loop (2) -> close -> out (3) -> "out" ends -> hidden.
//
// Frames (appear frames, sound frames) are frames of the layouts' 30 frames
// a second timeline.
//
// Threads: the owning task's phases on the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

class StageData;

// One gain counter: digits roll from the current value towards the target.
struct ResultCounter {
  bool started = false;
  std::int32_t start = 0;
  std::int32_t current = 0;
  std::int32_t target = 0;
  // Decimal digits of the target; 0 for a target of 0 or less.
  std::int32_t digits = 0;
  bool soundPlayed = false;

  static std::int32_t digitCount(std::int32_t value);
  // Before, before, after: not started, the target's digit count.
  void set(std::int32_t before, std::int32_t after);
  // At the lowest decimal position where the current value's digit differs
  // from the target's, adds that position's power of ten, clamped to the
  // target (0 to 123 in six steps: 1, 2, 3, 13, 23, 123). Nothing once equal.
  void step();
};

struct ResultRow {
  ovn::D2aTask* layout = nullptr;  // a child of the view's layout; may be absent
  std::int32_t state = 0;          // 0 hidden, 1 in, 2 loop, 3 out
  ResultCounter counters[3];
};

// A small owned layout shown at a row: a rank icon or a get effect.
class ResultEffectLayout {
public:
  // Sound kinds.
  enum SoundKind : std::int32_t { kRankSound = 1, kOverallSound = 2, kGetItemSound = 3, kCountSound = 4 };

  explicit ResultEffectLayout(const char* file);
  virtual ~ResultEffectLayout();
  ResultEffectLayout(const ResultEffectLayout&) = delete;
  ResultEffectLayout& operator=(const ResultEffectLayout&) = delete;

  ovn::D2aTask* layout() const { return layout_; }
  // The layout's sound and its finish rule (below), while state is not 0.
  // The sound (and voice) plays once an appearance, the first time the
  // frame passes its sound frame; a loop replayed over it stays silent.
  void update(float dt);
  void draw();
  // State 1, active, "in" played, shown.
  void appear();
  // Inactive at frame 0, not shown, state 0.
  void reset();
  // "_root_" at (x, y), key 0.
  void placeAt(float x, float y);

  std::int32_t state = 0;  // 0 hidden, 1 in, 2 loop, 3 out
  float appearFrame = 0.0f;
  bool shown = false;
  bool voiceOn = false;
  std::int32_t masterIndex = 0;
  std::int32_t voiceVariant = -1;
  std::int32_t rank = 3;
  std::int32_t soundKind = kRankSound;
  float previousFrame = 0.0f;
  bool soundDone = false;  // cleared by appear and reset

protected:
  // What ends a state once the sound has been taken care of.
  virtual void finishStep() = 0;

  ovn::D2aTask* layout_ = nullptr;
};

// The rank icon of a row: in, loop (replayed), out back to hidden.
class ResultRankIcon final : public ResultEffectLayout {
public:
  static constexpr const char* kFile = "result_p_icon_rank_00.d2b";
  ResultRankIcon() : ResultEffectLayout(kFile) {}

private:
  void finishStep() override;
};

// A gain row's "get" effect: plays its timeline once.
class ResultGetEffect final : public ResultEffectLayout {
public:
  static constexpr const char* kFile = "result_p_eff_get_00.d2b";
  ResultGetEffect() : ResultEffectLayout(kFile) {}

private:
  void finishStep() override;
};

// The master's line for a rank: of the entries of rank (any value above 3
// or below 0 counts as 3, C) and master index, one of those for the hero
// kind variant when there are any, else one of those for any hero (picked
// with the engine's randomRange); "" when none matches.
const char* pickRankVoice(std::int32_t rank, std::int32_t masterIndex, std::int32_t variant);

// Rank 0 to 3 as given; any other value (-1 included) shows as 3 (C).
inline std::int32_t shownRank(std::int32_t rank) { return rank < 0 || rank > 3 ? 3 : rank; }

class StageResultView : public ovn::D2aTask {
public:
  static constexpr const char* kFile = "result_l_result_00.d2b";
  static constexpr std::int32_t kRowCount = 8;
  static constexpr std::int32_t kRankRows = 5;
  static constexpr std::int32_t kGetEffects = 5;
  static constexpr std::int32_t kLevelRow = 5;
  static constexpr std::int32_t kQpRow = 6;
  static constexpr std::int32_t kCraftRow = 7;
  static constexpr std::int32_t kRenderLayer = 27;

  // What the fixed texts read of the running stage; entries may be null.
  struct Services {
    // The running stage's set record.
    const StageData* (*setRecord)() = nullptr;
    // The running stage's id in the stage list (0: none).
    std::uint32_t (*stageId)() = nullptr;
  };
  // services must outlive the installation; null removes it.
  static void setServices(const Services* services);

  // voiceParams: {master index (0: lines of master 301, 1: of 302), hero
  // kind}. Starts loading the layout, the four rank textures and the ten
  // small layouts.
  explicit StageResultView(const std::int32_t voiceParams[2]);
  ~StageResultView() override;

  // True until the layout, each rank texture and each small layout has
  // loaded (a failed file counts as loaded); each small layout, once
  // loaded, goes inactive at frame 0 on layer 27 with depth -1.
  bool isLoading();
  // Layer 27, depth 0; the rows; the two loop objects; the appear frames;
  // the fixed texts.
  void setup();

  void setKoRow(std::int32_t count, std::int32_t rank);
  void setComboRow(std::int32_t count, std::int32_t rank);
  void setSectorRow(std::int32_t held, std::int32_t counted, std::int32_t rank);
  void setDamageRow(std::int32_t percent, std::int32_t rank);
  void setOverallRank(std::int32_t rank);
  // Whole seconds (a value that is not finite, or below 0, shows 0; a value
  // beyond the 32-bit range shows the largest).
  void setClearTime(float seconds);
  void setLevels(std::int32_t before, std::int32_t after);
  void setQp(std::int32_t before, std::int32_t after);
  void setCraftItemB(std::int32_t before, std::int32_t after);
  void setCraftItemA(std::int32_t before, std::int32_t after);
  void setCraftItemEx(std::int32_t before, std::int32_t after);

  void open();
  // In the opening: skips to the loop (false). In the loop: true.
  // Otherwise false.
  bool decide();
  void close();
  void hide();
  void reopen() {
    hide();
    open();
  }
  void updateView(float dt);
  void drawView();

  std::int32_t viewState() const { return state_; }
  const ResultRow& row(std::int32_t index) const { return rows_[static_cast<std::uint32_t>(index)]; }
  std::uint32_t rowCount() const { return rows_.count(); }
  const ResultRankIcon& rankIcon(std::int32_t index) const { return rankIcons_[index]; }
  const ResultGetEffect& getEffect(std::int32_t index) const { return getEffects_[index]; }
  const ovn::Texture& rankTexture(std::int32_t rank) const { return rankTextures_[shownRank(rank)]; }

private:
  void setRankRow(std::int32_t row, std::int32_t rank);
  void setGainRow(std::int32_t row, std::int32_t counter, std::int32_t before, std::int32_t after,
                  const char* beforeName, const char* afterName);
  void writeFixedTexts();
  void showCount(std::int32_t row, bool isLevelRow, bool isItemRow);
  void startRow(ResultRow& row);
  void advanceRow(ResultRow& row);
  // Position of the row's layout object in the view, plus that of the
  // panel it sits in, at the view's current frame.
  void rowOrigin(std::int32_t row, std::uint32_t panel, float out[2]);
  // The effects on their rows' anchors at the view's current frame: each
  // shown one every frame, each as it appears.
  void placeRankIcon(std::int32_t i);
  void placeGetEffect(std::int32_t i);
  void placeEffects();
  void showAppearances();

  std::int32_t state_ = 0;
  ovn::SimpleVector<ResultRow> rows_;
  D2aObjSimpleLoop2 skillRowObject_;
  D2aObjSimpleLoop2 leftPanelObject_;
  ovn::Texture rankTextures_[4];
  ResultRankIcon rankIcons_[kRankRows];
  ResultGetEffect getEffects_[kGetEffects];
  bool clearRowStarted_ = false;
  bool gainRowsStarted_ = false;
  std::int32_t frameCounter_ = 0;
  std::int32_t voiceParams_[2] = {0, 0};
  bool effectsPlaced_[kRankRows + kGetEffects] = {};
};

}  // namespace vask
