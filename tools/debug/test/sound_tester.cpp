/*
 * Lets the user browse the game's sounds and texts and play them. loadStep gathers the lists once
 * and setLists tidies them; after that updateScene either runs the current page (state 1) or waits
 * for a cue sheet to load (state 2). A page step first moves the page or row, then acts on the
 * play and stop keys. Page numbers 0 to 3 index the labels, the row cursors and the switches
 * alike. The lists hold borrowed name pointers, so the strings must stay alive as long as they are
 * listed; the chosen sheet's name is copied.
 */
#include "tools/debug/test/sound_tester.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/input/controller.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"
#include "engine/input/pad_buttons.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/text_database_system.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/step_echo.h"
#include "tools/debug/test/debug_list_sequence.h"
#include "tools/debug/test/debug_text.h"

namespace ovn {
namespace {

// Set by create once the constructor has returned, and cleared by the destructor, which lets
// create make another.
SoundTester* soundTesterInstance = nullptr;

constexpr const char* kLabels[SoundTester::kPages] = {"BGM PLAY", "SEFILE SELECT", "SE PLAY", "TEXT PLAY"};
constexpr float kTextSize = 36.0f;
constexpr float kLineHeight = kTextSize + 4.0f;
// The room given to one listing call, both for the sheet names and for the cues of a sheet.
constexpr std::int32_t kMaxListed = 4096;

bool held(std::uint64_t bits) {
  const Controller* pad = Controller::getInstance();
  // Without a controller nothing counts as held.
  return pad && pad->isHeld(bits);
}

vask::SoundManager* sounds() { return vask::SoundManager::getInstance(); }

// The tester listens through its own bus snapshot while it runs.
constexpr const char* kSnapshot = "VASK_YARD";

}  // namespace

SoundTester* SoundTester::create(TaskBase* parent) {
  if (!parent || soundTesterInstance) return soundTesterInstance;
  soundTesterInstance = new (kName) SoundTester(parent);
  return soundTesterInstance;
}

SequenceTask* SoundTester::createUnit(SequenceController* controller) { return create(controller); }

SoundTester* SoundTester::getInstance() { return soundTesterInstance; }

SoundTester::SoundTester(TaskBase* parent) : GameSequenceBase(parent, kName) {
  if (vask::SoundStream* stream = vask::SoundStream::getInstance()) stream->requestStopCurrent(0.0f, true);
}

SoundTester::~SoundTester() {
  // The cue is stopped while its sheet is still in the slot; the release comes after.
  if (playing_) played_.stop(0.0f, false);
  if (vask::SoundManager* manager = sounds()) manager->releaseCueSheet(kSlot);
  if (soundTesterInstance == this) soundTesterInstance = nullptr;
  if (vask::SoundStream* stream = vask::SoundStream::getInstance()) {
    stream->stopVoice(1.0f);
    stream->requestStopCurrent(1.0f, false);
  }
  // Takes off the snapshot that loadStep applied, which could otherwise outlast the tester.
  if (sound::SoundManager* engine = sound::SoundManager::getInstance()) engine->clearBusSnapshot(0.0f);
}

bool SoundTester::loadStep() {
  if (loaded_) return true;
  // Set before the work, so the lists are built once however often loadStep is called.
  loaded_ = true;
  if (sound::SoundManager* engine = sound::SoundManager::getInstance()) engine->applyBusSnapshot(kSnapshot, 0.0f);
  std::vector<const char*> bgm, sheets, texts;
  if (const vask::SoundManager* manager = sounds()) {
    for (std::int32_t i = 0; i < manager->bgmCount(); ++i) {
      if (const char* name = manager->bgmName(i)) bgm.push_back(name);
    }
    std::vector<const char*> names(kMaxListed);
    const std::int32_t count = manager->dataSheetNames(false, names.data(), kMaxListed);
    // Cuts the 4096 slots down to the names reported; a negative count gives an empty list.
    names.resize(static_cast<std::size_t>(std::max(0, count)));
    sheets = std::move(names);
  }
  if (const TextDatabaseSystem* text = TextDatabaseSystem::instance()) {
    for (std::uint32_t i = 0; i < text->getEntryCount(); ++i) {
      const char* key = text->getKeyByIndex(static_cast<std::int32_t>(i));
      // Null keys must not get through: the sort in setLists hands the keys to strncmp, which
      // cannot take null.
      if (key && key[0]) texts.push_back(key);
    }
  }
  setLists(std::move(bgm), std::move(sheets), std::move(texts));
  vask::echoStep("sound test: %d bgm, %d cue sheets, %d texts", rowCount(0), rowCount(1), rowCount(3));
  return true;
}

void SoundTester::dropFirstBuss(std::vector<const char*>& names) {
  for (auto it = names.begin(); it != names.end(); ++it) {
    if (*it && std::strstr(*it, "BUSS")) {
      names.erase(it);
      // Has to leave at once, as erase makes the iterator invalid. Later matches stay: A, BUSS_1,
      // BUSS_2 becomes A, BUSS_2.
      return;
    }
  }
}

void SoundTester::setLists(std::vector<const char*> bgm, std::vector<const char*> sheets,
                           std::vector<const char*> texts) {
  bgm_ = std::move(bgm);
  sheets_ = std::move(sheets);
  dropFirstBuss(sheets_);
  texts_ = std::move(texts);
  // Compares at most 256 characters by byte value; keys alike that far keep the order they came
  // in.
  std::stable_sort(texts_.begin(), texts_.end(),
                   [](const char* a, const char* b) { return std::strncmp(a, b, 256) < 0; });
}

void SoundTester::setCues(std::vector<const char*> names, std::vector<std::int32_t> ids) {
  cueNames_ = std::move(names);
  cueIds_ = std::move(ids);
  // A new sheet may hold fewer cues than the cursor's row.
  const std::int32_t count = static_cast<std::int32_t>(cueNames_.size());
  // Cursor 12 with a new sheet of 5 cues becomes 4, and with an empty sheet 0.
  if (rowCursors_[2] >= count) rowCursors_[2] = count > 0 ? count - 1 : 0;
  if (rowCursors_[2] < 0) rowCursors_[2] = 0;
}

std::int32_t SoundTester::rowCount(std::int32_t page) const {
  switch (page) {
    case 0: return static_cast<std::int32_t>(bgm_.size());
    case 1: return static_cast<std::int32_t>(sheets_.size());
    case 2: return static_cast<std::int32_t>(cueNames_.size());
    case 3: return static_cast<std::int32_t>(texts_.size());
    default: return 0;
  }
}

std::int32_t SoundTester::rowStep(std::int32_t rows, bool l2, bool r2) {
  std::int32_t step = 1;
  // L2 is settled first because the R2 line reads its result. With 2000 rows L2 gives 100, R2
  // gives 10 and both give 1000. With 150 rows both together give 10, and with 10 rows or fewer
  // the step stays 1.
  if (l2 && rows > 100) step = 100;
  if (r2) step = step == 100 && rows > 1000 ? 1000 : rows > 10 ? 10 : step;
  return step;
}

std::int32_t SoundTester::moveRow(std::int32_t cursor, std::int32_t rows, std::int32_t step) {
  if (rows <= 0) return 0;
  cursor += step;
  // Wraps once: cursor 3 of 20 moved by -10 is -7, then 13.
  if (cursor < 0) cursor += rows;
  if (cursor >= rows) cursor -= rows;
  // A step larger than the list cannot leave it.
  return std::clamp(cursor, 0, rows - 1);
}

std::int32_t SoundTester::pageLeft(std::int32_t page, std::int32_t cues, std::int32_t texts) {
  page = page - 1 < 0 ? 3 : page - 1;
  // Left from page 3 without cues lands on 1 rather than on the empty cue page.
  if (page == 2 && cues == 0) page = 1;
  if (page == 3 && texts == 0) page = 2;
  return page;
}

std::int32_t SoundTester::pageRight(std::int32_t page, std::int32_t cues) {
  // Page 3 wraps to 0; from page 1 without cues the next page is 3.
  page = page + 1 > 3 ? 0 : page + 1;
  if (page == 2 && cues == 0) page = 3;
  return page;
}

void SoundTester::navigate(bool left, bool right, bool up, bool down, bool l2, bool r2) {
  // Left wins over right, and up over down, when both are pressed.
  if (left) {
    page_ = pageLeft(page_, rowCount(2), rowCount(3));
  } else if (right) {
    page_ = pageRight(page_, rowCount(2));
  }
  // Counted after the page turn, so a row key in the same update moves the new page's cursor. Each
  // page keeps its own cursor while others are shown.
  const std::int32_t rows = rowCount(page_);
  if (rows == 0) return;
  const std::int32_t step = rowStep(rows, l2, r2);
  if (up) {
    rowCursors_[page_] = moveRow(rowCursors_[page_], rows, -step);
  } else if (down) {
    rowCursors_[page_] = moveRow(rowCursors_[page_], rows, step);
  }
}

void SoundTester::stopEverything() {
  if (vask::SoundStream* stream = vask::SoundStream::getInstance()) {
    stream->stopVoice(1.0f);
    stream->requestStopCurrent(0.0f, false);
  }
  // playing_ means that played_ holds a cue that was started, not that it still sounds: a cue that
  // ends by itself leaves the flag true.
  if (playing_) played_.stop(0.0f, false);
  playing_ = false;
}

void SoundTester::pageAction() {
  const std::int32_t rows = rowCount(page_);
  const std::int32_t row = rowCursors_[page_];
  const bool circle = debugKeyDecide();
  const bool cross = debugKeyCancel();
  vask::SoundStream* stream = vask::SoundStream::getInstance();
  vask::SoundManager* manager = sounds();
  switch (page_) {
    case 0:
      // An empty page has its cursor at 0, so row < rows is what keeps the index inside the list.
      if (circle && row < rows && bgm_[static_cast<std::size_t>(row)] && stream) {
        stream->requestBgm(bgm_[static_cast<std::size_t>(row)], 9, 1, true, 1.0f, 1.0f, 1.0f, false);
      } else if (cross && stream) {
        stream->requestStopCurrent(-1.0f, false);
      }
      break;
    case 1:
      if (circle && row < rows && manager) {
        // Kept as a copy for loadWait's echo and for the drawing, which need the name after the
        // row cursor has moved on.
        chosenSheet_ = sheets_[static_cast<std::size_t>(row)];
        manager->releaseCueSheet(kSlot);
        char file[160];
        std::snprintf(file, sizeof file, "%s.acb", chosenSheet_.c_str());
        manager->loadCueSheet(kSlot, file);
        vask::echoStep("sound test: load %s", file);
        // State 2 holds back page steps, so page_ stays 1 and the old cue names can be neither
        // played nor listed until loadWait replaces them.
        state_ = 2;
      }
      break;
    case 2:
      if (rows == 0) break;
      if (circle && manager) {
        // The handle is overwritten next, and the earlier cue could then no longer be stopped
        // through it.
        if (playing_) played_.stop(0.0f, false);
        played_ = manager->playCueByName(kSlot, cueNames_[static_cast<std::size_t>(row)], nullptr,
                                         held(PAD_L) ? 2u : 0u, 1.0f);
        playing_ = true;
        vask::echoStep("sound test: play %s", cueNames_[static_cast<std::size_t>(row)]);
      } else if (cross) {
        stopEverything();
      }
      break;
    case 3:
      if (rows == 0) break;
      if (circle && stream) {
        const TextDatabaseSystem* text = TextDatabaseSystem::instance();
        const char* voice = text ? text->findVoiceIdByKey(texts_[static_cast<std::size_t>(row)]) : nullptr;
        // An entry without a voice makes no request.
        if (voice && voice[0]) stream->playVoiceWithPriority(voice, 2, 0.0f, 0);
      } else if (cross) {
        stopEverything();
      }
      break;
    default:
      break;
  }
}

void SoundTester::loadWait() {
  vask::SoundManager* manager = sounds();
  // Asked once per update, so drawing goes on during the load. Without a manager the wait ends at
  // once with no cues.
  if (manager && manager->isCueSheetLoading(kSlot)) return;
  std::vector<const char*> names;
  std::vector<std::int32_t> ids;
  if (manager) {
    std::vector<vask::SoundManager::CueListing> cues(kMaxListed);
    const std::int32_t count = manager->listSheetCues(kSlot, cues.data(), kMaxListed);
    for (std::int32_t i = 0; i < count; ++i) {
      names.push_back(cues[static_cast<std::size_t>(i)].name);
      ids.push_back(cues[static_cast<std::size_t>(i)].cueId);
    }
  }
  setCues(std::move(names), std::move(ids));
  vask::echoStep("sound test: %s, %d cues", chosenSheet_.c_str(), rowCount(2));
  // Page steps resume on page 1; the user turns to the cue page from there.
  state_ = 1;
}

void SoundTester::pageStep() {
  // Moves before acting, so a decide pressed together with a direction key applies to the row just
  // reached.
  navigate(debugKeyLeft(), debugKeyRight(), debugKeyUp(), debugKeyDown(), held(PAD_L2), held(PAD_R2));
  pageAction();
}

void SoundTester::updateScene(float) {
  if (state_ == 1) {
    pageStep();
  } else if (state_ == 2) {
    loadWait();
  }
}

void SoundTester::drawList(const std::vector<const char*>& names, std::int32_t cursor, float x, float y, float dt) {
  const float y0 = y + 120.0f;
  const std::int32_t count = static_cast<std::int32_t>(names.size());
  if (dt > 0.0f) drawDebugText(x - markerTimer_ * 20.0f, y0, 0.0f, 32.4f, 32.4f, ">>", 0xFFFEFEFEu, 1);
  // Five rows with the cursor's in the middle, wrapped at both ends: 10 names with the cursor at 0
  // show rows 8, 9, 0, 1, 2. Three names show some rows twice. A row still outside after one wrap,
  // as happens in a list of one, is left blank.
  for (std::int32_t i = -2; i <= 2; ++i) {
    std::int32_t row = cursor + i;
    if (row < 0) row += count;
    if (row >= count) row -= count;
    if (row < 0 || row >= count || !names[static_cast<std::size_t>(row)]) continue;
    // Fades with the distance from the cursor: 254 on it, 190 one row away, 126 two rows away.
    const std::uint32_t grey = static_cast<std::uint32_t>((255 - 64 * std::abs(i)) * 255 / 256);
    const std::uint32_t color = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
    drawDebugText(x + 40.0f + (i == 0 ? 10.0f : 0.0f), y0 + static_cast<float>(i) * kLineHeight, 0.0f, 32.4f, 32.4f,
                  names[static_cast<std::size_t>(row)], color, 1);
  }
}

void SoundTester::draw(float dt) {
  markerTimer_ += dt;
  // The markers slide by up to 0.5 * 20 = 10 units and then jump back. They are drawn only when dt
  // is above 0.
  if (markerTimer_ > 0.5f) markerTimer_ = 0.01f;
  if (!hasDebugTextOutput()) return;
  const sound::SoundManager* engine = sound::SoundManager::getInstance();
  // The whole page moves to the right while the engine's own debug drawing is on.
  const float x = engine && engine->isDebugDrawOn() ? 960.0f : 20.0f;
  drawDebugText(x, 20.0f, 0.0f, kTextSize, kTextSize, "[ VASK SoundTest ]", 0xFFFFFFFFu, 1);
  drawDebugText(x + 60.0f, 80.0f, 0.0f, 28.8f, 28.8f, kLabels[page_], 0xFFFEFE00u, 1);
  if (dt > 0.0f) {
    drawDebugText(x - markerTimer_ * 20.0f, 80.0f, 0.0f, 28.8f, 28.8f, "<<", 0xFF00FEFEu, 1);
    drawDebugText(x + markerTimer_ * 20.0f + 650.0f, 80.0f, 0.0f, 28.8f, 28.8f, ">>", 0xFF00FEFEu, 1);
  }
  switch (page_) {
    case 0: drawList(bgm_, rowCursors_[0], x, 140.0f, dt); break;
    case 1: drawList(sheets_, rowCursors_[1], x, 140.0f, dt); break;
    case 2:
      if (!cueNames_.empty()) {
        drawDebugText(x, 140.0f, 0.0f, 32.4f, 32.4f, chosenSheet_.c_str(), 0xFF7FFE7Fu, 1);
        // Starts 60 lower than the other lists, because the sheet's name takes the line at 140.
        drawList(cueNames_, rowCursors_[2], x, 200.0f, dt);
      }
      break;
    case 3:
      drawList(texts_, rowCursors_[3], x, 140.0f, dt);
      if (!texts_.empty()) {
        const TextDatabaseSystem* text = TextDatabaseSystem::instance();
        const char* voice = text ? text->findVoiceIdByKey(texts_[static_cast<std::size_t>(rowCursors_[3])]) : nullptr;
        char line[160];
        if (voice && voice[0]) {
          // The row is printed from zero: the first of 120 keys reads [00000/  120].
          std::snprintf(line, sizeof line, "[%05d/%5d] VOICEID : %s ", rowCursors_[3], rowCount(3), voice);
        } else {
          std::snprintf(line, sizeof line, "[%05d/%5d] VOICEID : ", rowCursors_[3], rowCount(3));
        }
        const vask::SoundStream* stream = vask::SoundStream::getInstance();
        // Tells whether a voice line is playing at all, not whether it is this entry's; the line
        // is drawn brighter meanwhile.
        const bool speaking = stream && stream->isVoiceLinePlaying();
        drawDebugText(x, 400.0f, 0.0f, 32.4f, 32.4f, line, speaking ? 0xFF7F7FFEu : 0xFF40407Fu, 1);
        if (text) {
          SimpleStringWide entry;
          // The text is looked up by the CRC-32 of the key, while the voice above is found by the
          // key itself.
          text->getTextCopy(crc32String(texts_[static_cast<std::size_t>(rowCursors_[3])]), entry);
          drawDebugTextW(x, 460.0f, 0.0f, 25.2f, 25.2f, entry.c_str(), 0xFF7FFE7Fu, 1);
        }
      }
      break;
    default:
      break;
  }
  drawDebugText(x, 540.0f, 0.0f, kTextSize, kTextSize, "○ PLAY", 0xFFFEFEFEu, 1);
  drawDebugText(x, 590.0f, 0.0f, kTextSize, kTextSize, "× STOP", 0xFFFEFEFEu, 1);
  drawDebugText(x, 640.0f, 0.0f, kTextSize, kTextSize, "L(hold) PAD_SPEAKER", 0xFFFEFEFEu, 1);
  char sheet[192];
  // The test is on the cue list, so a sheet that loaded without cues also shows as "---".
  std::snprintf(sheet, sizeof sheet, "AcbFile : %s", cueNames_.empty() ? "---" : chosenSheet_.c_str());
  drawDebugText(x + 60.0f, 840.0f, 0.0f, kTextSize, kTextSize, sheet, 0xFFFEFEFEu, 1);
}

}  // namespace ovn
