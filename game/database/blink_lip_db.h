#pragma once
// BlinkLipDB: per speaker of the 2D theater scenes, the eyelid and mouth
// timings and display settings ("SpeakerPositionTable" of
// event/theater_event_data.bin, read cell by cell). A speaker the table does
// not list gets the defaults of SpeakerFaceParams.
//
// Threads: created, loaded, read and destroyed on the main thread.

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"

namespace vask {

struct SpeakerFaceParams {
  std::int32_t speakerId = -1;
  float blinkInterval = 0.0f;  // seconds between eyelid closings
  float blinkRand = 0.0f;      // random part taken off the interval
  float blinkTime = 0.0f;      // seconds the eyes stay closed
  float lipTime = 0.0f;
  float probabilityDoubleBlink = 20.0f;  // percent
  bool enableDoubleBlink = true;
  std::int32_t selectedFaceId = 0;
  float commonMenuOffsetY = 0.0f;
};

class BlinkLipDB {
public:
  static constexpr const char* kPath = "resource/common/database/event/theater_event_data.bin";

  // Allocates (tag "BlinkLipDB", heap 0) when absent and requests the file.
  static BlinkLipDB* createInstance();
  static void destroyInstance();
  static BlinkLipDB* getInstance();

  ~BlinkLipDB();

  // One load step: true while loading, false once read (and afterwards).
  bool updateLoading();

  // The field of the first record of the speaker, else its default.
  float getBlinkInterval(std::int32_t speakerId) const { return find(speakerId).blinkInterval; }
  float getBlinkRand(std::int32_t speakerId) const { return find(speakerId).blinkRand; }
  float getBlinkTime(std::int32_t speakerId) const { return find(speakerId).blinkTime; }
  float getLipTime(std::int32_t speakerId) const { return find(speakerId).lipTime; }
  float getProbabilityDoubleBlink(std::int32_t speakerId) const { return find(speakerId).probabilityDoubleBlink; }
  bool isDoubleBlinkEnabled(std::int32_t speakerId) const { return find(speakerId).enableDoubleBlink; }
  std::int32_t getSelectedFaceId(std::int32_t speakerId) const { return find(speakerId).selectedFaceId; }
  float getCommonMenuOffsetY(std::int32_t speakerId) const { return find(speakerId).commonMenuOffsetY; }

  std::uint32_t count() const { return speakers_.count(); }

private:
  BlinkLipDB();
  const SpeakerFaceParams& find(std::int32_t speakerId) const;
  void parse();

  std::int32_t step_ = 0;
  ovn::DbBinaryFile file_;
  ovn::SimpleVector<SpeakerFaceParams> speakers_;
};

}  // namespace vask
