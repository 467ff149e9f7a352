/*
 * Drives a result screen as a state machine paced by the view's own timeline: its frame decides
 * when rows, rank icons and get effects start, and each of these then runs its own small states.
 * Calls have an order: isLoading until it returns false, setup to fill rows_, the value setters,
 * which write into those rows, and then open. From there updateView advances the layouts, places
 * the effects, starts whatever is due and rolls the counters, and drawView draws the outcome.
 * decide jumps to the loop with final numbers, while hide clears the progress flags so that open
 * can run again.
 */
#include "game/menu/result/stage_result_view.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "game/database/stage_list.h"
#include "game/database/stage_set.h"
#include "game/menu/result/result_texts.h"
#include "game/sound/sound_stream.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// Shared by all views and not owned. writeFixedTexts tests both this pointer and each entry before
// calling through it.
const StageResultView::Services* services = nullptr;

constexpr const char* kTag = "StageResultView";
// Indexed by the shown rank, 0 for EX to 3 for C. The rank sounds follow the same order, so one
// number selects both the texture and the cue.
constexpr const char* kRankTextures[4] = {"ui_result_icon_rank_ex_00_00.dds", "ui_result_icon_rank_a_00_00.dds",
                                          "ui_result_icon_rank_b_00_00.dds", "ui_result_icon_rank_c_00_00.dds"};

struct RowSpec {
  const char* layout;
  std::int32_t title;
  const char* titleObject;
};
// The position in this table is the row index: setup pushes the rows in this order, and the
// setters and kLevelRow, kQpRow and kCraftRow rely on it. Reordering entries means changing all of
// those, and kPlacement follows by index.
constexpr RowSpec kRows[StageResultView::kRowCount] = {
    {"result_p_rank_ko_00", 1, "m_result_title_00"},       {"result_p_rank_combo_00", 2, "m_result_title_00"},
    {"result_p_rank_sectors_00", 3, "m_result_title_00"},  {"result_p_rank_damage_00", 4, "m_result_title_00"},
    {"result_p_rank_clear_00", 5, "m_rank_number_00"},     {"result_p_get_lv_00", 7, "m_result_title_00"},
    {"result_p_get_qp_00", 8, "m_result_title_00"},        {"result_p_get_craft_item_00", 9, "m_result_title_00"}};
// The clear row's second title and the skill row's.
constexpr std::int32_t kClearTimeTitle = 6;
constexpr std::int32_t kSkillRowTitle = 10;
constexpr const char* kSkillRow = "result_p_get_iskill_00";
constexpr const char* kLeftPanel = "result_p_bg_left_00";
constexpr const char* kDetailStage = "result_p_detail_stage_00";
constexpr const char* kRankPanel = "n_result_rank_left_anim";
constexpr const char* kGetPanel = "n_result_get_right_anim";
// Frames of the view's timeline, compared in showAppearances. The icons come 8 frames apart, a
// little over a quarter of a second.
constexpr float kRankIconFrames[StageResultView::kRankRows] = {0.0f, 8.0f, 16.0f, 24.0f, 32.0f};

// The ui sounds of the result (the menus' cue table).
constexpr std::int32_t kSoundCount = 22;
constexpr std::int32_t kSoundLevelUp = 27;
constexpr std::int32_t kSoundMenu = 35;
constexpr std::int32_t kSoundRank = 36;     // 36 to 39: EX, A, B, C
constexpr std::int32_t kSoundOverall = 41;  // 41 to 44
constexpr std::int32_t kSoundGetItem = 46;

// The crafting items' objects in the craft row, in counter order.
constexpr const char* kCraftSuffix[3] = {"b", "a", "ex"};

struct RankVoice {
  std::int32_t rank;
  std::int32_t master;
  std::int32_t variant;  // -1: any hero
  const char* cue;
};
// Entries may share a rank and master, in which case pickRankVoice draws one at random: rank 2 of
// master 0 has two lines.
constexpr RankVoice kRankVoices[] = {
    {3, 0, -1, "ch_301_com_00060"}, {2, 0, -1, "ch_301_com_00070"}, {2, 0, -1, "ch_301_com_00080"},
    {1, 0, -1, "ch_301_com_00090"}, {0, 0, -1, "ch_301_com_00100"}, {3, 1, -1, "ch_302_com_00060"},
    {2, 1, -1, "ch_302_com_00070"}, {1, 1, -1, "ch_302_com_00080"}, {0, 1, -1, "ch_302_com_00100"},
    {0, 1, 6, "ch_302_com_00110"},  {0, 1, 8, "ch_302_com_00115"}};

std::uint32_t id(const char* name) { return ovn::crc32String(name); }

void activate(ovn::D2aTask* task) {
  if (task) task->flags_ |= ovn::D2aTask::kFlagActive | ovn::D2aTask::kFlagDisplay;
}

void deactivate(ovn::D2aTask* task) {
  if (!task) return;
  // Only the active flag is cleared; the display flag stays as it was. Rewinding means the next
  // start does not begin from a leftover frame.
  task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagActive);
  task->setFrame(0.0f);
}

bool isActive(const ovn::D2aTask* task) { return task && (task->flags_ & ovn::D2aTask::kFlagActive) != 0; }

void play(ovn::D2aTask* task, const char* label, bool loop = false) {
  if (task) task->playLabel(label, loop, false, 1.0f, true);
}

void setTitle(ovn::D2aTask* task, const char* object, std::int32_t number) {
  char key[48];
  // A number of 7 gives SYS_MENU_3-9_list_title_7. The buffer holds the 24 fixed characters plus
  // any 32-bit number.
  std::snprintf(key, sizeof key, "SYS_MENU_3-9_list_title_%d", number);
  setResultText(task, object, key);
}

// The position of an object at frame 0 of its key list; (0, 0) when absent.
void addFramePosition(ovn::D2aTask* task, std::uint32_t object, float out[2]) {
  const ovn::D2aVarPos* pos = task ? task->findObjectVarPos(object) : nullptr;
  if (!pos) return;
  // Adds to out instead of overwriting it, as addCurrentPosition does too, so that callers can sum
  // nested positions. The caller has to zero out first.
  out[0] += pos->channels[0].evaluate(0.0f);
  out[1] += pos->channels[1].evaluate(0.0f);
}

// The evaluated position at the task's current frame; (0, 0) when absent.
void addCurrentPosition(ovn::D2aTask* task, std::uint32_t object, float out[2]) {
  if (!task) return;
  float transform[5];
  task->getObjectTransform(object, transform);
  out[0] += transform[0];
  out[1] += transform[1];
}

// The ids of the objects the effects are placed by, fixed when the program
// is built: the placement runs every frame.
struct PlacementIds {
  std::uint32_t rows[StageResultView::kRowCount];
  std::uint32_t rankPanel;
  std::uint32_t getPanel;
  std::uint32_t iconAnchor;
  std::uint32_t getAnchor;
  std::uint32_t craftResult;
  std::uint32_t craftItems[3];
  std::uint32_t craftAnchors[3];
};
// Each row is written out by hand, so a row added to kRows needs its entry here as well; a
// left-out element would silently become id 0.
constexpr PlacementIds kPlacement = {
    {ovn::crc32Constant(kRows[0].layout), ovn::crc32Constant(kRows[1].layout), ovn::crc32Constant(kRows[2].layout),
     ovn::crc32Constant(kRows[3].layout), ovn::crc32Constant(kRows[4].layout), ovn::crc32Constant(kRows[5].layout),
     ovn::crc32Constant(kRows[6].layout), ovn::crc32Constant(kRows[7].layout)},
    ovn::crc32Constant(kRankPanel),
    ovn::crc32Constant(kGetPanel),
    ovn::crc32Constant("n_attach_icon"),
    ovn::crc32Constant("n_attach_eff_get"),
    ovn::crc32Constant("n_result"),
    {ovn::crc32Constant("n_item_b"), ovn::crc32Constant("n_item_a"), ovn::crc32Constant("n_item_ex")},
    {ovn::crc32Constant("n_attach_eff_get_b"), ovn::crc32Constant("n_attach_eff_get_a"),
     ovn::crc32Constant("n_attach_eff_get_ex")}};

void setVisible(ovn::D2aTask* task, const char* object, bool visible) {
  if (task) task->setObjectVisibleByHash(id(object), visible, 0);
}

}  // namespace

// ---- ResultCounter ----

std::int32_t ResultCounter::digitCount(std::int32_t value) {
  std::int32_t digits = 0;
  // 123 shrinks to 12, 1 and 0, which makes three digits.
  for (std::int64_t v = value; v > 0; v /= 10) ++digits;
  return digits;
}

void ResultCounter::set(std::int32_t before, std::int32_t after) {
  started = false;
  start = before;
  current = before;
  target = after;
  // A target of 0 or less has no digits, and step then leaves current where it is.
  digits = digitCount(after);
}

void ResultCounter::step() {
  if (digits <= 0 || current == target) return;
  // 64 bits are needed: for a ten-digit target the power ends at ten thousand million, and current
  // plus power can pass the 32-bit limit.
  std::int64_t power = 1;
  for (std::int32_t p = 0; p < digits; ++p, power *= 10) {
    const std::int64_t want = (static_cast<std::int64_t>(target) / power) % 10;
    const std::int64_t have = (static_cast<std::int64_t>(current) / power) % 10;
    if (want == have) continue;
    const std::int64_t next = static_cast<std::int64_t>(current) + power;
    // Below the target the sum cannot overshoot, because all lower digits already agree. The clamp
    // serves a current value above the target: from 50 to 30 the tens differ, 60 is past 30, and
    // the value lands on 30 in one step.
    current = next > target ? target : static_cast<std::int32_t>(next);
    return;
  }
  // Every digit of the target's width agrees but the values differ (a
  // current value wider than the target): no digit step can get there.
  current = target;
}

// ---- ResultEffectLayout ----

ResultEffectLayout::ResultEffectLayout(const char* file) {
  // The block comes from the engine's allocator, so the destructor must run ~D2aTask itself and
  // then release it. If the allocation fails, layout_ stays null, which the methods below allow
  // for.
  if (void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), kTag, 0)) layout_ = new (block) ovn::D2aTask(file, 1);
}

ResultEffectLayout::~ResultEffectLayout() {
  if (!layout_) return;
  layout_->~D2aTask();
  ovn::memory::release(layout_);
  layout_ = nullptr;
}

void ResultEffectLayout::appear() {
  state = 1;
  activate(layout_);
  play(layout_, "in");
  // Read after "in" has started, so that update compares with this appearance's first frame and
  // not with one left from an earlier run.
  if (layout_) previousFrame = layout_->frame();
  shown = true;
  soundDone = false;
}

void ResultEffectLayout::reset() {
  state = 0;
  soundDone = false;
  deactivate(layout_);
  shown = false;
}

void ResultEffectLayout::placeAt(float x, float y) {
  if (!layout_) return;
  layout_->setObjectPosByHash(id("_root_"), x, 0, 0);
  layout_->setObjectPosByHash(id("_root_"), y, 1, 0);
}

void ResultEffectLayout::update(float dt) {
  // This check also covers finishStep, whose overrides use layout_ without testing it.
  if (state == 0 || !layout_) return;
  layout_->update(dt);
  if (isActive(layout_)) {
    // The overall rank sounds at frame 5 and everything else at frame 20. For the latter, a move
    // from frame 19 to 20 triggers the sound.
    const float soundFrame = soundKind == kOverallSound ? 5.0f : 20.0f;
    const float frame = layout_->frame();
    // Reaching the sound frame counts as passing it: the frame moves in
    // whole steps at 30 frames a second and lands on it exactly. The sound
    // marks the appearance: once sounded, a loop replayed over the sound
    // frame stays silent until the layout appears again.
    if (!soundDone && previousFrame < soundFrame && frame >= soundFrame) {
      soundDone = true;
      const std::int32_t shown = shownRank(rank);
      switch (soundKind) {
        case kRankSound:
          // The shown rank is the offset into the cues: B is 2 and plays 36 + 2 = 38.
          playUiSound(kSoundRank + shown);
          break;
        case kOverallSound:
          playUiSound(kSoundOverall + shown);
          break;
        case kGetItemSound:
          playUiSound(kSoundGetItem);
          break;
        case kCountSound:
          playUiSound(kSoundCount);
          break;
        default:
          break;
      }
      SoundStream* stream = SoundStream::getInstance();
      // voiceOn is switched on by setOverallRank for the clear row's icon, so the spoken line
      // accompanies the overall rank and not the single rows.
      if (voiceOn && stream) {
        const char* cue = pickRankVoice(rank, masterIndex, voiceVariant);
        if (cue[0] != '\0') stream->playVoiceWithPriority(cue, 1, 0.0f, 0);
      }
    }
    previousFrame = frame;
  }
  // Comes last because it may restart a label or rewind the layout, which would disturb the frame
  // comparison above.
  finishStep();
}

void ResultEffectLayout::draw() {
  if (state != 0 && layout_) layout_->draw();
}

void ResultRankIcon::finishStep() {
  // The labels are started without looping, so every end of "loop" arrives here and state 2 starts
  // it again. The icon therefore stays until something else changes its state.
  if (!layout_->isAnimeEnd()) return;
  switch (state) {
    case 1:
      state = 2;
      layout_->playLabelAll("loop", false, false, 1.0f, true);
      break;
    case 2:
      layout_->playLabelAll("loop", false, false, 1.0f, true);
      break;
    case 3:
      reset();
      break;
    default:
      break;
  }
}

void ResultGetEffect::finishStep() {
  if (!layout_->isAnimeEnd()) return;
  // shown is left true on purpose of the flow: showAppearances skips shown effects, so a finished
  // one does not start again until reset clears the flag.
  state = 0;
  deactivate(layout_);
}

const char* pickRankVoice(std::int32_t rank, std::int32_t masterIndex, std::int32_t variant) {
  const std::int32_t shown = shownRank(rank);
  const char* generic[8];
  const char* specific[8];
  std::int32_t genericCount = 0;
  std::int32_t specificCount = 0;
  for (const RankVoice& voice : kRankVoices) {
    if (voice.rank != shown || voice.master != masterIndex) continue;
    if (voice.variant == -1) {
      // Matches beyond the array size are dropped. The largest group in the table has two entries,
      // so enlarge the arrays if a group ever grows past eight.
      if (genericCount < 8) generic[genericCount++] = voice.cue;
    } else if (voice.variant == variant) {
      if (specificCount < 8) specific[specificCount++] = voice.cue;
    }
  }
  // Lines for the exact variant displace the general ones: rank 0 of master 1 gives
  // ch_302_com_00110 for variant 6, ch_302_com_00115 for 8 and ch_302_com_00100 for any other.
  if (specificCount > 0) return specific[ovn::randomRange(0, specificCount - 1)];
  if (genericCount > 0) return generic[ovn::randomRange(0, genericCount - 1)];
  return "";
}

// ---- StageResultView ----

void StageResultView::setServices(const Services* installed) { services = installed; }

StageResultView::StageResultView(const std::int32_t voiceParams[2]) : ovn::D2aTask(kFile, 1) {
  // Null parameters mean master 0 and variant 0. No table entry has variant 0, so the lines for
  // any hero are used.
  voiceParams_[0] = voiceParams ? voiceParams[0] : 0;
  voiceParams_[1] = voiceParams ? voiceParams[1] : 0;
  for (std::int32_t i = 0; i < 4; ++i) hudUtility::loadTexture(kRankTextures[i], rankTextures_[i]);
}

StageResultView::~StageResultView() = default;

bool StageResultView::isLoading() {
  bool loading = !isD2aTreeLoaded(this);
  // updateWhenLoaded stands on the left of the || so that it runs for every texture. The other way
  // round, the first unfinished item would stop the rest from being polled.
  for (ovn::Texture& texture : rankTextures_) loading = texture.updateWhenLoaded() || loading;
  ResultEffectLayout* effects[kRankRows + kGetEffects];
  for (std::int32_t i = 0; i < kRankRows; ++i) effects[i] = &rankIcons_[i];
  for (std::int32_t i = 0; i < kGetEffects; ++i) effects[kRankRows + i] = &getEffects_[i];
  for (std::int32_t i = 0; i < kRankRows + kGetEffects; ++i) {
    // Slots 0 to 4 are the rank icons and 5 to 9 the get effects. Each is prepared once, so later
    // calls do not deactivate it or rewind it again.
    if (effectsPlaced_[i]) continue;
    ovn::D2aTask* layout = effects[i]->layout();
    if (!isD2aTreeLoaded(layout)) {
      loading = true;
      continue;
    }
    effectsPlaced_[i] = true;
    deactivate(layout);
    setD2aTreeLayerAndDepth(layout, kRenderLayer, -1.0f);
  }
  return loading;
}

void StageResultView::setup() {
  setD2aTreeLayerAndDepth(this, kRenderLayer, 0.0f);
  // Emptied first so that a second setup rebuilds the eight rows instead of appending to them.
  rows_.clear();
  for (const RowSpec& spec : kRows) {
    ResultRow row;
    row.layout = findD2aChild(this, spec.layout, 0);
    // A row shows from its own start on.
    deactivate(row.layout);
    // A row whose layout was not found is still pushed, with a null layout, so that the rows after
    // it keep their index.
    rows_.push(row);
  }
  skillRowObject_ = D2aObjSimpleLoop2(findD2aChild(this, kSkillRow, 0));
  leftPanelObject_ = D2aObjSimpleLoop2(findD2aChild(this, kLeftPanel, 0));
  const ovn::D2aTask* levelRow = rows_[kLevelRow].layout;
  const float getStart = levelRow ? levelRow->getLabelStart("in") : 0.0f;
  for (std::int32_t i = 0; i < kRankRows; ++i) rankIcons_[i].appearFrame = kRankIconFrames[i];
  // The effects follow the level row's start at 8-frame steps: if "in" starts at 40, they appear
  // at 40, 48, 56, 64 and 72.
  for (std::int32_t i = 0; i < kGetEffects; ++i) getEffects_[i].appearFrame = 8.0f * static_cast<float>(i) + getStart;
  writeFixedTexts();
}

void StageResultView::writeFixedTexts() {
  if (!ovn::TextDatabaseSystem::instance()) return;
  setResultText(this, "m_caption_00", "SYS_MENU_3-9_HEADER");
  for (std::int32_t i = 0; i < kRowCount; ++i) setTitle(rows_[i].layout, kRows[i].titleObject, kRows[i].title);
  // The clear row has two titles, and kRows holds only the first.
  setTitle(rows_[4].layout, "m_title_time_00", kClearTimeTitle);
  setTitle(findD2aChild(this, kSkillRow, 0), "m_result_title_00", kSkillRowTitle);

  ovn::D2aTask* detail = findD2aChild(this, kDetailStage, 0);
  if (!detail) return;
  const StageData* set = services && services->setRecord ? services->setRecord() : nullptr;
  // Without a set record the title object is not written and keeps the text it has.
  if (set) {
    ovn::SimpleStringWide title;
    ovn::TextDatabaseSystem::instance()->getString(set->nameHash(), title, false);
    detail->setTextByHash(id("m_stage_title_00"), title.c_str());
  }
  const std::uint32_t stageId = services && services->stageId ? services->stageId() : 0;
  const StageList* list = StageList::getInstance();
  const StageRecord* record = list && stageId != 0 ? list->findById(stageId) : nullptr;
  // Missing services, stage id 0, no stage list and an unknown id all end as day 0, which hides
  // the number and the day text in both variants.
  const std::int32_t day = record ? record->index : 0;
  if (day <= 0) {
    for (const char* object : {"m_number_00", "m_number_00_us", "m_days_00", "m_days_00_us"}) {
      setVisible(detail, object, false);
    }
    return;
  }
  const std::int32_t language = ovn::getLanguageIndex();
  ovn::SimpleStringWide dayText;
  // These two languages get a text built from the day number; the others use one text that is the
  // same for every day.
  if (language == 13 || language == 14) {
    ovn::TextDatabaseSystem::instance()->getDayText(day, dayText);
  } else {
    lookUpResultText(id("SYS_COMMON_day_text"), dayText);
  }
  const bool us = language == 1;
  const char* number = us ? "m_number_00_us" : "m_number_00";
  const char* days = us ? "m_days_00_us" : "m_days_00";
  detail->setTextNumberByHash(id(number), day, 0);
  detail->setTextByHash(id(days), dayText.c_str());
  setVisible(detail, number, true);
  setVisible(detail, days, true);
  // The layout holds two versions of the number and day text, so the unused pair has to be hidden
  // explicitly or both could show.
  setVisible(detail, us ? "m_number_00" : "m_number_00_us", false);
  setVisible(detail, us ? "m_days_00" : "m_days_00_us", false);
}

// ---- Values ----

void StageResultView::setRankRow(std::int32_t row, std::int32_t rank) {
  // row is not checked here and must be 0 to 4. A null layout skips the textures, but the rank and
  // sound are still stored.
  const std::int32_t shown = shownRank(rank);
  if (ovn::D2aTask* icon = rankIcons_[row].layout()) {
    icon->setTextureObject("t_icon_rank_00_anim", rankTextures_[shown]);
    icon->setTextureObject("t_icon_rank_flash_00_anim", rankTextures_[shown]);
  }
  rankIcons_[row].rank = shown;
  rankIcons_[row].soundKind = ResultEffectLayout::kRankSound;
}

void StageResultView::setKoRow(std::int32_t count, std::int32_t rank) {
  // Before setup rows_ is empty and the number is dropped, although the rank still reaches the
  // icon. The combo, sector and damage setters behave the same way.
  if (ovn::D2aTask* layout = rows_.count() > 0 ? rows_[0].layout : nullptr) {
    layout->setTextNumberByHash(id("m_result_number_00"), count, 0);
  }
  setRankRow(0, rank);
}

void StageResultView::setComboRow(std::int32_t count, std::int32_t rank) {
  if (ovn::D2aTask* layout = rows_.count() > 1 ? rows_[1].layout : nullptr) {
    layout->setTextNumberByHash(id("m_result_number_00"), count, 0);
  }
  setRankRow(1, rank);
}

void StageResultView::setSectorRow(std::int32_t held, std::int32_t counted, std::int32_t rank) {
  if (ovn::D2aTask* layout = rows_.count() > 2 ? rows_[2].layout : nullptr) {
    layout->setTextNumberByHash(id("m_result_number_left_00"), held, 0);
    layout->setTextNumberByHash(id("m_result_number_right_00"), counted, 0);
  }
  setRankRow(2, rank);
}

void StageResultView::setDamageRow(std::int32_t percent, std::int32_t rank) {
  if (ovn::D2aTask* layout = rows_.count() > 3 ? rows_[3].layout : nullptr) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", percent);
    ovn::SimpleStringWide word;
    lookUpResultText(id("SYS_COMMON_word_pct"), word);
    char16_t text[160] = {};
    std::uint32_t n = 0;
    for (const char* c = digits; *c != '\0'; ++c) text[n++] = static_cast<char16_t>(*c);
    // The array starts zeroed and the bound leaves its last element alone, so the text stays
    // terminated even if the word is too long and gets cut. For 45 the text is 4, 5 and then the
    // word.
    for (const char16_t* c = word.c_str(); c && *c != u'\0' && n + 1 < std::size(text); ++c) text[n++] = *c;
    layout->setTextByHash(id("m_result_number_00"), text);
  }
  setRankRow(3, rank);
}

void StageResultView::setOverallRank(std::int32_t rank) {
  const std::int32_t shown = shownRank(rank);
  if (ovn::D2aTask* clear = rows_.count() > 4 ? rows_[4].layout : nullptr) {
    // EX has its own objects in the layout, while the other ranks share one set whose texture is
    // swapped. Testing the raw rank is enough, since out-of-range values show as C.
    const bool ex = rank == 0;
    for (const char* object :
         {"t_icon_rank_ex_00_anim", "t_icon_rank_flash_ex_00_anim", "t_eff_flash_ex_00_anim", "t_eff_flash_ex_01_anim"}) {
      setVisible(clear, object, ex);
    }
    for (const char* object :
         {"t_icon_rank_other_00_anim", "t_icon_rank_flash_other_00_anim", "t_eff_flash_other_00_anim"}) {
      setVisible(clear, object, !ex);
    }
    if (!ex) {
      clear->setTextureObject("t_icon_rank_other_00_anim", rankTextures_[shown]);
      clear->setTextureObject("t_icon_rank_flash_other_00_anim", rankTextures_[shown]);
    }
  }
  // The rank picture was set in the clear row's own layout above; this icon receives the rank for
  // its sound and voice, but no texture.
  ResultRankIcon& icon = rankIcons_[4];
  icon.rank = shown;
  icon.soundKind = ResultEffectLayout::kOverallSound;
  icon.voiceOn = true;
  icon.masterIndex = voiceParams_[0];
  icon.voiceVariant = voiceParams_[1];
}

void StageResultView::setClearTime(float seconds) {
  // The play time comes from the creator: only a finite value in range
  // becomes whole seconds.
  std::int32_t whole = 0;
  if (std::isfinite(seconds) && seconds > 0.0f) {
    // 2147483520 is the largest float below the 32-bit limit. Converting a float beyond that limit
    // to an integer is undefined, so such values are replaced before the cast.
    whole = seconds >= 2147483520.0f ? 2147483647 : static_cast<std::int32_t>(seconds);
  }
  if (ovn::D2aTask* clear = rows_.count() > 4 ? rows_[4].layout : nullptr) {
    // Minutes are not split into hours: 3725.9 seconds becomes 3725, shown as 62 minutes and 5
    // seconds.
    clear->setTextNumberByHash(id("m_number_second_00"), whole % 60, -2);
    clear->setTextNumberByHash(id("m_number_tminute_00"), whole / 60, -2);
  }
}

void StageResultView::setGainRow(std::int32_t row, std::int32_t counter, std::int32_t before, std::int32_t after,
                                 const char* beforeName, const char* afterName) {
  // The unsigned cast makes a negative row fail the test too. Before setup the values are dropped,
  // so setup has to come first; counter is not checked and must be 0 to 2.
  if (static_cast<std::uint32_t>(row) >= rows_.count()) return;
  rows_[row].counters[counter].set(before, after);
  if (ovn::D2aTask* layout = rows_[row].layout) {
    layout->setTextNumberByHash(id(beforeName), before, 0);
    // The "after" number also starts at the old value, because showCount rolls it up from there.
    layout->setTextNumberByHash(id(afterName), before, 0);
  }
}

void StageResultView::setLevels(std::int32_t before, std::int32_t after) {
  setGainRow(kLevelRow, 0, before, after, "m_number_before_00", "m_number_after_00");
  if (ovn::D2aTask* layout = rows_.count() > kLevelRow ? rows_[kLevelRow].layout : nullptr) {
    // The level appears in a second pair of objects, which showCount keeps in step with the first.
    layout->setTextNumberByHash(id("m_number_before_01"), before, -3);
    layout->setTextNumberByHash(id("m_number_after_01"), before, -3);
  }
}

void StageResultView::setQp(std::int32_t before, std::int32_t after) {
  setGainRow(kQpRow, 0, before, after, "m_number_before_00", "m_number_after_00");
}

void StageResultView::setCraftItemB(std::int32_t before, std::int32_t after) {
  setGainRow(kCraftRow, 0, before, after, "m_number_before_b_00", "m_number_after_b_00");
}

void StageResultView::setCraftItemA(std::int32_t before, std::int32_t after) {
  setGainRow(kCraftRow, 1, before, after, "m_number_before_a_00", "m_number_after_a_00");
}

void StageResultView::setCraftItemEx(std::int32_t before, std::int32_t after) {
  setGainRow(kCraftRow, 2, before, after, "m_number_before_ex_00", "m_number_after_ex_00");
}

// ---- Life ----

void StageResultView::startRow(ResultRow& row) {
  if (!row.layout) return;
  row.state = 1;
  activate(row.layout);
  play(row.layout, "in");
}

void StageResultView::open() {
  state_ = 1;
  activate(this);
  play(this, "in");
  // Only the four rank rows start with the view. The clear row and the gain rows wait for
  // showAppearances.
  for (std::uint32_t i = 0; i < 4 && i < rows_.count(); ++i) startRow(rows_[i]);
  skillRowObject_.setState(0, false, true);
  leftPanelObject_.setState(0, false, true);
  playUiSound(kSoundMenu);
}

bool StageResultView::decide() {
  if (state_ == 2) return true;
  if (state_ != 1) return false;
  state_ = 2;
  // Marking both groups as started keeps showAppearances from playing their "in" over the loop set
  // below.
  clearRowStarted_ = true;
  gainRowsStarted_ = true;
  play(this, "loop", true);
  for (ResultRow& row : rows_) {
    if (!row.layout) continue;
    row.state = 2;
    activate(row.layout);
    row.layout->playLabelAll("loop", false, false, 1.0f, true);
    for (ResultCounter& counter : row.counters) {
      counter.started = true;
      // Has to precede showCount: its step then finds nothing left to do, and the final numbers
      // are written in one go.
      counter.current = counter.target;
    }
  }
  for (std::int32_t row = kLevelRow; row <= kCraftRow; ++row) showCount(row, row == kLevelRow, row == kCraftRow);
  for (ResultRankIcon& icon : rankIcons_) {
    // A state other than 0 lets placeEffects position the icon on the next update, and the shown
    // flag below prevents a late appear.
    icon.state = 2;
    activate(icon.layout());
    play(icon.layout(), "loop");
    icon.shown = true;
  }
  for (ResultGetEffect& effect : getEffects_) effect.reset();
  return false;
}

void StageResultView::close() {
  // The view stays visible while "out" plays; updateView calls hide once it has ended.
  state_ = 3;
  play(this, "out");
}

void StageResultView::hide() {
  state_ = 0;
  deactivate(this);
  for (ResultRow& row : rows_) {
    row.state = 0;
    deactivate(row.layout);
    for (ResultCounter& counter : row.counters) {
      counter.started = false;
      // The target is kept but current goes to 0, so a view reopened without new values counts
      // from 0 and not from start.
      counter.current = 0;
      counter.digits = ResultCounter::digitCount(counter.target);
    }
  }
  skillRowObject_.stop();
  leftPanelObject_.stop();
  for (ResultRankIcon& icon : rankIcons_) icon.reset();
  for (ResultGetEffect& effect : getEffects_) effect.reset();
  // Together with the effects' reset, this lets showAppearances start everything again after the
  // next open.
  clearRowStarted_ = false;
  gainRowsStarted_ = false;
}

void StageResultView::showCount(std::int32_t rowIndex, bool isLevelRow, bool isItemRow) {
  if (static_cast<std::uint32_t>(rowIndex) >= rows_.count()) return;
  ResultRow& row = rows_[rowIndex];
  ovn::D2aTask* layout = row.layout;
  if (isItemRow) {
    for (std::int32_t i = 0; i < 3; ++i) {
      ResultCounter& counter = row.counters[i];
      // Craft counters start one by one, each when its get effect appears. One that has not
      // started keeps its value, though its number is still written below.
      if (!counter.started) continue;
      counter.step();
      if (!counter.soundPlayed) {
        playUiSound(counter.start == counter.target ? kSoundCount : kSoundGetItem);
        counter.soundPlayed = true;
      }
    }
    if (layout) {
      for (std::int32_t i = 0; i < 3; ++i) {
        char name[32];
        // Index 2 gives m_number_after_ex_00.
        std::snprintf(name, sizeof name, "m_number_after_%s_00", kCraftSuffix[i]);
        layout->setTextNumberByHash(id(name), row.counters[i].current, 0);
      }
    }
    return;
  }
  ResultCounter& counter = row.counters[0];
  counter.step();
  if (layout) {
    layout->setTextNumberByHash(id("m_number_after_00"), counter.current, 0);
    if (isLevelRow) layout->setTextNumberByHash(id("m_number_after_01"), counter.current, -3);
  }
  if (counter.started && !counter.soundPlayed) {
    playUiSound(isLevelRow && counter.start != counter.target ? kSoundLevelUp : kSoundCount);
    counter.soundPlayed = true;
  }
}

void StageResultView::advanceRow(ResultRow& row) {
  // Acts only when the current label has ended. "loop" is started without looping, so state 2
  // replays it from here.
  if (!row.layout || row.state == 0 || !row.layout->isAnimeEnd()) return;
  switch (row.state) {
    case 1:
      row.state = 2;
      row.layout->playLabelAll("loop", false, false, 1.0f, true);
      break;
    case 2:
      row.layout->playLabelAll("loop", false, false, 1.0f, true);
      break;
    case 3:
      row.state = 0;
      break;
    default:
      break;
  }
}

void StageResultView::rowOrigin(std::int32_t row, std::uint32_t panel, float out[2]) {
  // Both positions are added to whatever out already holds, so the caller's anchor offset is kept.
  addCurrentPosition(this, panel, out);
  addCurrentPosition(this, kPlacement.rows[row], out);
}

void StageResultView::placeRankIcon(std::int32_t i) {
  float at[2] = {0.0f, 0.0f};
  // The anchor is read at frame 0 of the row, the panel and row at the view's current frame, so
  // the icon follows the view's motion but not the row's own. An anchor at (10, 5), a panel at
  // (100, 0) and a row at (20, 40) give (130, 45).
  if (static_cast<std::uint32_t>(i) < rows_.count()) addFramePosition(rows_[i].layout, kPlacement.iconAnchor, at);
  // The clear row, index 4, sits in the get panel with the gain rows, not in the rank panel.
  rowOrigin(i, i < 4 ? kPlacement.rankPanel : kPlacement.getPanel, at);
  rankIcons_[i].placeAt(at[0], at[1]);
}

void StageResultView::placeGetEffect(std::int32_t i) {
  float at[2] = {0.0f, 0.0f};
  if (i < 2) {
    // Effects 0 and 1 belong to rows 5 and 6. Effects 2 to 4 all belong to the craft row, one for
    // each item.
    const std::int32_t row = kLevelRow + i;
    if (static_cast<std::uint32_t>(row) < rows_.count()) addFramePosition(rows_[row].layout, kPlacement.getAnchor, at);
    rowOrigin(row, kPlacement.getPanel, at);
  } else {
    ovn::D2aTask* craft = rows_.count() > kCraftRow ? rows_[kCraftRow].layout : nullptr;
    // The item anchors are nested in the craft layout, so the offsets of all three levels have to
    // be summed.
    for (std::uint32_t object : {kPlacement.craftResult, kPlacement.craftItems[i - 2], kPlacement.craftAnchors[i - 2]}) {
      addFramePosition(craft, object, at);
    }
    rowOrigin(kCraftRow, kPlacement.getPanel, at);
  }
  getEffects_[i].placeAt(at[0], at[1]);
}

void StageResultView::placeEffects() {
  // A hidden effect is neither drawn nor run; it is placed as it appears.
  for (std::int32_t i = 0; i < kRankRows; ++i) {
    if (rankIcons_[i].state != 0) placeRankIcon(i);
  }
  for (std::int32_t i = 0; i < kGetEffects; ++i) {
    if (getEffects_[i].state != 0) placeGetEffect(i);
  }
}

void StageResultView::showAppearances() {
  const float f = frame();
  if (!clearRowStarted_ && rows_.count() > 4) {
    const ovn::D2aTask* clear = rows_[4].layout;
    // An absent layout counts as starting at frame 0; startRow then ignores it, and the flag still
    // ends the check.
    if (f >= (clear ? clear->getLabelStart("in") : 0.0f)) {
      startRow(rows_[4]);
      clearRowStarted_ = true;
    }
  }
  if (!gainRowsStarted_ && rows_.count() > kCraftRow) {
    const ovn::D2aTask* level = rows_[kLevelRow].layout;
    if (f >= (level ? level->getLabelStart("in") : 0.0f)) {
      for (std::int32_t row = kLevelRow; row <= kCraftRow; ++row) startRow(rows_[row]);
      gainRowsStarted_ = true;
    }
  }
  for (ResultRankIcon& icon : rankIcons_) {
    if (icon.shown || f < icon.appearFrame) continue;
    icon.appear();
    // placeEffects has already run in this update, so without this call the icon would be drawn
    // once at its previous position.
    placeRankIcon(static_cast<std::int32_t>(&icon - rankIcons_));
  }
  for (std::int32_t i = 0; i < kGetEffects; ++i) {
    ResultGetEffect& effect = getEffects_[i];
    if (effect.shown || f < effect.appearFrame) continue;
    effect.appear();
    placeGetEffect(i);
    // Ties the count to the effect: effect 3 starts counter 1, the a items.
    if (i >= 2 && rows_.count() > kCraftRow) rows_[kCraftRow].counters[i - 2].started = true;
  }
}

void StageResultView::updateView(float dt) {
  if (state_ == 0) return;
  // The view advances first because the placement below reads its current frame.
  update(dt);
  for (ResultRow& row : rows_) advanceRow(row);
  skillRowObject_.update(dt);
  leftPanelObject_.update(dt);
  placeEffects();
  for (ResultRankIcon& icon : rankIcons_) icon.update(dt);
  for (ResultGetEffect& effect : getEffects_) effect.update(dt);
  // Runs after the effects' updates, so a new effect is drawn at its first frame and begins to
  // advance on the next update.
  showAppearances();
  if (isAnimeEnd()) {
    switch (state_) {
      case 1:
        state_ = 2;
        play(this, "loop");
        break;
      case 2:
        play(this, "loop");
        break;
      case 3:
        hide();
        // Leaves at once so that the counters just reset by hide are not touched again.
        return;
      default:
        break;
    }
  }
  // Counts on every second update: 0 to 123 needs six steps and so takes twelve updates.
  if (++frameCounter_ % 2 == 0) {
    frameCounter_ = 0;
    for (std::int32_t i = kLevelRow; i <= kCraftRow && static_cast<std::uint32_t>(i) < rows_.count(); ++i) {
      const ResultRow& row = rows_[i];
      // A row that has not started yet is inactive, and its count waits until it shows.
      if (!isActive(row.layout)) continue;
      bool below = false;
      // A row is only stepped while at least one of its counters is below its target, so finished
      // rows are not rewritten.
      for (const ResultCounter& counter : row.counters) below = below || counter.current < counter.target;
      if (below) showCount(i, i == kLevelRow, i == kCraftRow);
    }
  }
}

void StageResultView::drawView() {
  if (state_ == 0) return;
  draw();
  // Drawn after the view's own layout; effects in state 0 skip themselves.
  for (ResultRankIcon& icon : rankIcons_) icon.draw();
  for (ResultGetEffect& effect : getEffects_) effect.draw();
}

}  // namespace vask
