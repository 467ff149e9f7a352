/*
 * Runs the radio-call window from a prepared line to the drawn meter. ContactWindowHud takes a
 * text id in show, waits in hudParallelUpdate until the view has loaded, and needs open before
 * anything becomes visible. While visible it turns analyser readings, or an idle pattern during
 * silence, into eight levels for the view. The view keeps the open and close state, timers and
 * noise shape, and rebuilds its vertices in update for the later draw. The text manager loads the
 * caption layout and fills the text object that fits the language.
 */
#include "game/hud/contact_window_hud.h"

#include <cmath>
#include <new>

#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/sound/sound_analyzer.h"
#include "game/stage/pause_task.h"
#include "game/ui/hud_utility.h"

namespace vask {

namespace {

// A level must exceed this to count as sound, so a band clamped to 0 is silent.
constexpr float kContactWindowEpsilon = 1.1920929e-7f;
// Frames at which the caption nodes' alpha is overwritten in reset.
constexpr float kCaptionAlphaFrames[] = {0, 44, 45, 80, 85, 89, 90, 165, 170};

// The negated test also sends NaN to 0, where a plain v <= 0 would let it through.
float contactWindowClamp01(float v) {
  if (!(v > 0.0f)) return 0.0f;
  return v > 1.0f ? 1.0f : v;
}

const char16_t* textOf(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

}  // namespace

// ---- ContactWindowHudTextManager ----------------------------------------------

ContactWindowHudTextManager::ContactWindowHudTextManager(std::int32_t language) : language_(language) {
  void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), kTag, 0);
  if (!block) return;
  d2anime_ = new (block) ovn::D2aTask(nullptr, 1);
  d2anime_->load(kLayoutFile);
}

ContactWindowHudTextManager::~ContactWindowHudTextManager() {
  if (!d2anime_) return;
  // The task was built by placement new in a block from the engine's allocator, so the destructor
  // is called by hand and the block released separately.
  d2anime_->~D2aTask();
  ovn::memory::release(d2anime_);
}

void ContactWindowHudTextManager::setText(const ovn::SimpleStringWide& text) {
  if (!d2anime_) return;
  ovn::SimpleStringWide coloured;
  hudUtility::makeColoredText(coloured, text, 4);
  // The pointer refers into coloured, which must stay alive until both setText calls have
  // returned.
  const char16_t* shown = textOf(coloured);
  d2anime_->setText(kTextOther, language_ != 0 ? shown : u"");
  d2anime_->setText(kTextFirst, language_ != 0 ? u"" : shown);
}

// Advances one step per call, so even a finished load needs three calls before the first true.
// Later calls return true at once and do not reset again.
bool ContactWindowHudTextManager::isReady() {
  switch (loadStep_) {
    case 0:
      loadStep_ = 1;
      return false;
    case 1:
      // A missing task counts as loaded; otherwise the window would wait for ever after a failed
      // allocation.
      if (!d2anime_ || d2anime_->checkLoaded()) loadStep_ = 2;
      return false;
    case 2:
      // The reset empties and hides the text, so a caption set or shown before this step is lost.
      // Callers should let the first load finish before preparing a line.
      reset();
      loadStep_ = 3;
      return true;
    default:
      return true;
  }
}

void ContactWindowHudTextManager::reset() {
  if (!d2anime_) return;
  showText(false);
  setText(ovn::SimpleStringWide());
  d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  const std::uint32_t nodes[2] = {ovn::crc32String(kNodeOther), ovn::crc32String(kNodeFirst)};
  for (float frame : kCaptionAlphaFrames) {
    // Each listed frame gets full alpha on both nodes, which leaves fading to the colour that draw
    // sets on the root node.
    for (std::uint32_t node : nodes) d2anime_->setObjectColorChannelByHash(node, 255.0f, 0, static_cast<int>(frame));
  }
}

void ContactWindowHudTextManager::showText(bool shown) {
  if (!d2anime_) return;
  // At most one object is visible, the same one that setText fills for this language.
  d2anime_->setObjectVisible(kTextOther, shown && language_ != 0);
  d2anime_->setObjectVisible(kTextFirst, shown && language_ == 0);
}

// ---- ContactWindowHudView -------------------------------------------------------

ContactWindowHudView::ContactWindowHudView()
    : language_(ovn::getLanguageIndex()), caption_(ovn::getLanguageIndex()) {
  // Loading only starts here; the polls in isLoading carry it on.
  hudUtility::loadTexture(kContactTexture, contactTexture_);
  hudUtility::loadTexture(kSquareTexture, squareTexture_);
}

ContactWindowHudView::~ContactWindowHudView() {
  contactTexture_.release();
  squareTexture_.release();
}

void ContactWindowHudView::open() {
  for (float& level : levels_) level = 0.0f;
  phaseTimer_ = 0.0f;
  // A window already shown keeps its state, so a new line replaces the old one without a second
  // opening. One caught while closing opens again from frame 0.
  if (state_ != kShown) state_ = kOpening;
  noiseTimer_ = 0.0f;
  loopTimer_ = 0.0f;
  caption_.showText(true);
}

void ContactWindowHudView::close() {
  for (float& level : levels_) level = 0.0f;
  phaseTimer_ = 0.0f;
  // A closed window stays closed. Calling this again during the closing restarts that animation,
  // since the timer has gone back to 0.
  if (state_ != kClosed) state_ = kClosing;
  caption_.showText(false);
}

void ContactWindowHudView::setCaption(std::uint32_t textId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // Without the text database the previous caption stays in place.
  if (!texts) return;
  ovn::TextRecord record;
  texts->getTextRecord(record, textId);
  caption_.setText(record.getText());
}

void ContactWindowHudView::setSpeaker(std::int32_t charaId, const ovn::SimpleStringWide& prefix) {
  speakerId_ = charaId;
  faceIcon_.load(charaId, kSquareTexture, nullptr);
  faceIcon_.setBlend(0, 0);
  ovn::SimpleStringWide name;
  nameFont_ = 7;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    // The short name's own key, so that a missing name reads "DUMMY TEXT".
    char key[64];
    ovn::TextDatabaseSystem::formatCharaNameKey(charaId, key, sizeof key);
    texts->getString(ovn::crc32String(key), name, true);
    const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
    // A nonzero id from the pause menu replaces the short name just read; 0 keeps it.
    const std::uint32_t override = pause ? pause->getClassName(charaId) : 0;
    if (override != 0) texts->getString(override, name, false);
    if (texts->charaNameHasPlayerName(charaId)) nameFont_ = 1;
  }
  speakerName_ = prefix;
  speakerName_.appendCStr(textOf(name));
  const ovn::Font* fonts = ovn::Font::getInstance();
  // The plate in writePoses grows from this width. Without fonts it is 0, which leaves the plate
  // at its minimum.
  nameWidth_ = fonts ? fonts->measureText(kNameSize, textOf(speakerName_), true, 7, 0.0f) : 0.0f;
}

bool ContactWindowHudView::isLoading() {
  // Every part is polled, so that each load advances.
  bool loading = faceIcon_.isLoading();
  // The poll stands left of the || on purpose: with loading first, a true value would skip the
  // call and stall that load.
  loading = squareTexture_.updateWhenLoaded() || loading;
  loading = !caption_.isReady() || loading;
  loading = contactTexture_.updateWhenLoaded() || loading;
  return loading;
}

void ContactWindowHudView::setLevels(const float levels[kLevels]) {
  for (std::int32_t i = 0; i < kLevels; ++i) levels_[i] = levels[i];
}

void ContactWindowHudView::update(float dt) {
  switch (state_) {
    case kOpening:
      phaseTimer_ += dt;
      // The switch comes before writePoses, so the tick that ends the opening already writes the
      // resting pose.
      if (phaseTimer_ > kOpenSeconds) state_ = kShown;
      writePoses();
      break;
    case kShown:
      loopTimer_ += dt;
      // Subtracting keeps the remainder, so 1.70 s becomes about 0.033 s and the bar's rhythm does
      // not drift.
      if (loopTimer_ > kLoopSeconds) loopTimer_ -= kLoopSeconds;
      noiseTimer_ += dt;
      // The delay starts at 0, so the first shown tick with a positive dt creates the first noise
      // shape.
      if (noiseDelay_ < noiseTimer_) {
        // Ten numbers at most: one for the segment count, two for each of up to four segments and
        // one for the delay.
        random_ = ovn::randomReserve(2 * 4 + 2);
        regenerateNoise(&random_);
      }
      writePoses();
      break;
    case kClosing:
      phaseTimer_ += dt;
      // Written before the state changes, because poseOf would return the full-size pose for
      // kClosed.
      writePoses();
      if (phaseTimer_ > kCloseSeconds) state_ = kClosed;
      break;
    default:
      break;
  }
  if (ovn::D2aTask* task = caption_.task()) {
    task->update(dt);
    task->setObjectPosByHash(ovn::crc32String(ContactWindowHudTextManager::kRootNode), kDepth, 4, 0);
  }
  faceIcon_.updateAnimation(dt);
}

// Splits the columns into two to four segments and gives each one a lobe that rises to a random
// peak and falls again. With two segments each spans 70 columns, and the first lobe ends between
// 60 and 70.
void ContactWindowHudView::regenerateNoise(std::uint32_t* random) {
  const std::int32_t n = ovn::randomRange(random, 2, 4);
  std::int32_t s = 0;
  for (std::int32_t segment = 0; segment < n; ++segment) {
    const std::int32_t end = kColumns / n + s;
    // The bounds are sorted because a segment can be shorter than 60. With four segments of 35,
    // the first lobe ends between 35 and 60 and the next segment overwrites what runs over.
    const std::int32_t low = s + 60 < end ? s + 60 : end;
    const std::int32_t high = s + 60 < end ? end : s + 60;
    std::int32_t last = ovn::randomRange(random, low, high);
    if (last > kColumns) last = kColumns;
    const std::int32_t peak = ovn::randomRange(random, s, last);
    for (std::int32_t i = s; i < last; ++i) {
      // Neither division can be by zero: i < peak implies peak > s, and otherwise i < last implies
      // last > peak.
      const float t = i < peak ? static_cast<float>(i - s) / static_cast<float>(peak - s)
                               : 1.0f - static_cast<float>(i - peak) / static_cast<float>(last - peak);
      // Ranges from -0.6 at a lobe's foot to 0.25 at its peak, which columnAmplitude turns into
      // 0.4 to 1.25 times the level.
      noise_[i] = std::sin(t * 3.14159265f / 2.0f) * 0.85f - 0.6f;
    }
    for (std::int32_t j = last; j < end && j < kColumns; ++j) noise_[j] = 0.0f;
    s = end;
  }
  // Both bounds are equal, so the shape is renewed about every 0.1 s.
  noiseDelay_ = ovn::randomFloatRange(random, 0.1f, 0.1f);
  noiseTimer_ = 0.0f;
}

float ContactWindowHudView::columnAmplitude(std::int32_t i, std::uint32_t* random) const {
  if (i < 0 || i >= kColumns) return 0.0f;
  // The bands mirror about the middle: columns 69 and 70 read band 0, columns 35 and 105 band 3,
  // and column 0 band 7.
  const std::int32_t band = i <= 69 ? static_cast<std::int32_t>(7.0f * (1.0f - static_cast<float>(i) / 70.0f))
                                    : static_cast<std::int32_t>(7.0f * static_cast<float>(i - 70) / 70.0f);
  const float level = levels_[band < 0 ? 0 : band > 7 ? 7 : band];
  // The tremble is up to a quarter of the level either way, so 0.8 gives 0.6 to 1.0 and a silent
  // band stays still.
  const float b = contactWindowClamp01(level + level * ovn::randomFloatRange(random, -0.25f, 0.25f));
  return contactWindowClamp01(b * noise_[i] + b);
}

// ---- ContactWindowHud -----------------------------------------------------------

ContactWindowHud::ContactWindowHud(ovn::TaskBase* parent) : HudInstance(parent, "ContactWindowHud", kKind) {
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    // Read once for the lifetime of the HUD; show passes it on when kFlagPrefix is set.
    texts->getString(ovn::crc32String(kPrefixKey), namePrefix_, false);
    const std::int32_t language = ovn::getLanguageIndex();
    if (language == 1 || language == 15) namePrefix_.appendCStr(u" ");
  }
}

ContactWindowHud::~ContactWindowHud() = default;

bool ContactWindowHud::query() {
  switch (queryStep_) {
    case 0:
      queryStep_ = 1;
      return false;
    case 1:
      if (!view_.isLoading()) queryStep_ = 2;
      return false;
    default:
      return true;
  }
}

void ContactWindowHud::show(std::uint32_t textId, std::int32_t colourKind, std::int32_t flags) {
  // Hidden first, so that the new contents do not appear before open.
  applyVisible(false);
  prepareStep_ = 0;
  phase_ = 1;
  // Stays -1 when the text has no record, so the previous speaker is not carried over.
  speakerId_ = -1;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    ovn::TextRecord record;
    if (texts->getTextRecord(record, textId)) speakerId_ = record.getParamId();
  }
  view_.setCaption(textId);
  view_.setSpeaker(speakerId_, (flags & kFlagPrefix) != 0 ? namePrefix_ : ovn::SimpleStringWide());
  view_.setColourKind(colourKind);
  silenceLatched_ = false;
  silenceTimer_ = 0.0f;
}

void ContactWindowHud::open() {
  view_.open();
  if (SoundAnalyzer* analyzer = SoundAnalyzer::getInstance()) analyzer->enabled_ = true;
  applyVisible(true);
}

// Visibility is left on, since hudParallelUpdate stops advancing a hidden window and the closing
// could not play.
void ContactWindowHud::close() {
  view_.close();
  if (SoundAnalyzer* analyzer = SoundAnalyzer::getInstance()) analyzer->enabled_ = false;
}

bool ContactWindowHud::isOtherSpeakerShown(std::uint32_t textId) const {
  if (phase_ == 0) return false;
  std::int32_t speaker = -1;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    ovn::TextRecord record;
    if (texts->getTextRecord(record, textId)) speaker = record.getParamId();
  }
  // Two failed lookups both give -1 and so count as the same speaker.
  return speaker != speakerId_;
}

// Preparation takes at least three ticks, and the view is updated during them as well. Once
// prepared, a hidden window stands still until open makes it visible.
void ContactWindowHud::hudParallelUpdate(float dt) {
  if (phase_ == 1) {
    if (prepareStep_ == 0) {
      prepareStep_ = 1;
    } else if (prepareStep_ == 1) {
      if (!view_.isLoading()) prepareStep_ = 2;
    } else {
      phase_ = 2;
    }
  }
  if (phase_ == 2) {
    if (!isVisible()) return;
    if (SoundAnalyzer::getInstance()) readVoiceLevels(dt);
  }
  view_.update(dt);
}

void ContactWindowHud::readVoiceLevels(float dt) {
  const SoundAnalyzer* analyzer = SoundAnalyzer::getInstance();
  float db[ContactWindowHudView::kLevels];
  const std::int32_t read = analyzer->getLevelsDb(db, ContactWindowHudView::kLevels, kVoiceBus);
  float levels[ContactWindowHudView::kLevels];
  bool sounding = false;
  for (std::int32_t i = 0; i < ContactWindowHudView::kLevels; ++i) {
    // Bands the analyser did not deliver keep their former level and do not count as sound.
    levels[i] = view_.levels()[i];
    if (i >= read) continue;
    // Maps -50 dB to 0 and +50 dB to 1, so -30 dB becomes 0.2.
    levels[i] = contactWindowClamp01((db[i] + 50.0f) / 100.0f);
    if (levels[i] > kContactWindowEpsilon) sounding = true;
  }
  view_.setLevels(levels);
  // The timer has two uses: before the latch it counts silence up to kSilenceSeconds, afterwards
  // it counts down the hold of an idle pattern. It is therefore zeroed at the change. Sound does
  // not release the latch; show does.
  if (!silenceLatched_) {
    if (sounding) {
      silenceTimer_ = 0.0f;
    } else if (silenceTimer_ <= kSilenceSeconds) {
      silenceTimer_ += dt;
    } else {
      // The idle pattern starts at once: no hold is left of a pattern yet.
      silenceLatched_ = true;
      silenceTimer_ = 0.0f;
    }
  }
  // While there is sound the measured levels set above remain, even after the latch. The next
  // silence then goes to the idle pattern without another wait.
  if (!silenceLatched_ || sounding) return;
  if (silenceTimer_ <= 0.0f) {
    // Eight numbers for the levels and one for the hold time.
    random_ = ovn::randomReserve(9);
    for (std::int32_t i = 0; i < 8; ++i) {
      const float p = kIdleProfile[i];
      // Varies each profile value by up to a quarter: 0.4 becomes 0.3 to 0.5.
      idleLevels_[i] = contactWindowClamp01(p + p * ovn::randomFloatRange(&random_, -0.25f, 0.25f));
    }
    silenceTimer_ = ovn::randomFloatRange(&random_, 0.25f, 0.75f);
  } else {
    silenceTimer_ -= dt;
  }
  // Replaces the measured levels on every silent tick, since they were written to the view again
  // above.
  view_.setLevels(idleLevels_);
}

void ContactWindowHud::hudParallelPostUpdate(float) {
  const PauseTask* pause = PauseTask::getInstance();
  // With no pause task the game counts as running.
  if (pause && pause->isPaused()) return;
  if (!isAllowedByEvent() || !isDrawEnabled()) return;
  view_.draw();
}

}  // namespace vask
