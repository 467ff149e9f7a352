#pragma once
// The theater scene's layout rules from "theater_event_data.bin", a keyed
// table file of the cell layout: where each character's portrait stands in
// the three slots and how it is dimmed, the portrait animations, the slot
// shift while the extra master is shown and the group speakers. The tables
// are read once, whole, into owned rows (no pointer into the file remains);
// a missing table leaves its list empty and every lookup then answers its
// absent value. A missing column reads as 0, 0.0 or no string in every row
// (the file's cell reads are bounded), and the rows are those the table's
// size gives.
//
// Lookups walk a list from its start and take the first row of the key.

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace vask {

// Animation types of TheaterAnimationTable's "animationType".
inline constexpr std::int32_t kTheaterAnimIn = 0;
inline constexpr std::int32_t kTheaterAnimLoop = 1;
inline constexpr std::int32_t kTheaterAnimOut = 2;
inline constexpr std::int32_t kTheaterAnimMove = 3;
inline constexpr std::int32_t kTheaterAnimCombo = -1;
inline constexpr std::int32_t kTheaterAnimUnknown = -2;

// The tint of a character without a position row: mid grey, opaque.
inline constexpr float kTheaterAbsentGray = 128.0f / 255.0f;

struct TheaterSpeakerPosition {
  std::int32_t speakerId = 0;
  float posX[3] = {0.0f, 0.0f, 0.0f};  // left, centre, right slot
  float posY = 0.0f;
  float pri = 0.0f;
  float gray[4] = {kTheaterAbsentGray, kTheaterAbsentGray, kTheaterAbsentGray, 1.0f};
  std::int32_t isBold = 0;
};

struct TheaterAnimation {
  std::int32_t animationId = 0;
  std::int32_t animationType = kTheaterAnimUnknown;
  ovn::SimpleString d2aLinkName;
  ovn::SimpleString sectionName;
  std::int32_t firstId = 0;
  std::int32_t secondId = 0;
};

struct TheaterSpeakerOffset {
  std::uint32_t count = 3;
  float offset[3] = {0.0f, 0.0f, 0.0f};  // left, centre, right slot
};

struct TheaterDoubleSpeaker {
  std::int32_t doubleSpeakerId = 0;
  std::uint64_t count = 3;
  std::int32_t speakers[3] = {0, 0, 0};
};

struct TheaterEffect {
  std::int32_t effectId = -1;
  ovn::SimpleString efpFileName;
};

class TheaterEventData {
public:
  static constexpr const char* kPath = "resource/common/database/event/theater_event_data.bin";

  TheaterEventData();
  TheaterEventData(const TheaterEventData&) = delete;
  TheaterEventData& operator=(const TheaterEventData&) = delete;

  // Starts the file's load (path defaults to kPath); the lists are emptied.
  void load(const char* path = kPath);
  // Once a frame: true while the file loads; the frame it has finished, the
  // four tables are read and the file is let go; false from then on.
  bool updateLoading();
  bool isReady() const { return ready_; }

  // Reads SpeakerPositionTable, TheaterAnimationTable, SpeakerOffsetData
  // and DoubleSpeakerDefine of a ready file, in that order, replacing the
  // lists. A file of the record layout has no cells and gives empty lists.
  void readTables(const ovn::DbBinaryFile& file);
  // Walks TheaterEffectTable row by row, building each record and letting
  // it go before the next; nothing is kept. Returns the rows walked (0 for
  // a missing table); each record is passed to visit when it is given.
  static std::int32_t readEffects(const ovn::DbBinaryFile& file, void (*visit)(const TheaterEffect&, void*) = nullptr,
                                  void* context = nullptr);

  const ovn::SimpleVector<TheaterSpeakerPosition>& positions() const { return positions_; }
  const ovn::SimpleVector<TheaterAnimation>& animations() const { return animations_; }
  const ovn::SimpleVector<TheaterSpeakerOffset>& offsets() const { return offsets_; }
  const ovn::SimpleVector<TheaterDoubleSpeaker>& doubleSpeakers() const { return doubleSpeakers_; }

  // The position row of a character; the absent row (position (0, 0), pri
  // 0.0, mid-grey tint) when the character has none.
  const TheaterSpeakerPosition& findPosition(std::int32_t speakerId) const;
  // The dimmed tint of a character (4 floats, alpha 1.0).
  const float* getGray(std::int32_t speakerId) const { return findPosition(speakerId).gray; }
  // The animation row of an id; the absent row (type -2, empty names, combo
  // ids 0) without one.
  const TheaterAnimation& findAnimation(std::int32_t animationId) const;
  // The group row of a speaker id, or null.
  const TheaterDoubleSpeaker* findDoubleSpeaker(std::int32_t speakerId) const;
  // Whether charaId is one of the members of the group speakerId.
  bool isDoubleSpeakerMember(std::int32_t speakerId, std::int32_t charaId) const;
  // Row 0 of SpeakerOffsetData; zero shifts without it.
  const TheaterSpeakerOffset& getOffset() const;

  // "Bold" exactly (its terminating zero included) gives 1; anything else,
  // or no string, 0.
  static std::int32_t volumeTypeOf(const char* text);
  // "IN" 0, "LOOP" 1, "OUT" 2, "MOVE" 3, "COMBO" -1, case-sensitive; any
  // other text or no string -2.
  static std::int32_t animationTypeOf(const char* text);

private:
  void clear();

  ovn::DbBinaryFile file_;
  bool loading_ = false;
  bool ready_ = false;
  ovn::SimpleVector<TheaterSpeakerPosition> positions_;
  ovn::SimpleVector<TheaterAnimation> animations_;
  ovn::SimpleVector<TheaterSpeakerOffset> offsets_;
  ovn::SimpleVector<TheaterDoubleSpeaker> doubleSpeakers_;
};

}  // namespace vask
