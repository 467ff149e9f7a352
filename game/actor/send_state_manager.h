#pragma once
// sendStateManager: the actor state sender. During a frame every actor that
// wants to be seen posts one state record (identity, character, team,
// position, rotation and two flags); once per frame, in its post-execute
// phase, the sender announces the batch with the local message 180118
// (category 512) carrying the buffer index and the record count. Listeners
// (the pad-driven master, the home-base NPCs) read the records through the
// actor manager.
//
// Records are double-buffered: the announced batch stays readable while the
// next frame's records gather in the other buffer, and is written again only
// the frame after next. A task under the actor manager; one instance.
//
// Each buffer keeps an index of its records by nameHash and the positions of
// its first player and first pad-controlled record, kept in step with every
// post, so that a post and a listener's read cost no walk of the batch.
//
// Threads: the task tree's thread (posts come from the actors' execute).

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/id_index.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

// One actor's state of this frame; keyed by nameHash.
struct ActorStateRecord {
  std::uint32_t nameHash = 0;
  std::int32_t charaId = -1;
  std::int32_t team = 0;
  ovn::math::Vector4 position;
  ovn::math::Vector4 rotation;  // angles
  std::uint8_t playerFlag = 0;
  std::uint8_t padControlled = 0;
};

class sendStateManager final : public ovn::TaskBase {
public:
  static constexpr std::int32_t kMessageCategory = 512;
  static constexpr std::int32_t kMessageCode = 180118;
  static constexpr std::uint32_t kReservedRecords = 128;

  // Creates the instance (tag and task name "sendStateManager") under parent
  // unless one exists or parent is null; returns the instance.
  static sendStateManager* create(ovn::TaskBase* parent);
  static sendStateManager* getInstance();

  ~sendStateManager() override;

  // Stores record in the current buffer: over the record with the same
  // nameHash when there is one (the latest post wins), else appended.
  void postState(const ActorStateRecord& record);
  // Both buffers empty (their storage kept), buffer 0 current.
  void clear();

  // Announces the current buffer when it holds records: message {512,
  // 180118, tag 0}, routing local, ints (buffer, count); then the other
  // buffer becomes current and is emptied. Nothing without records.
  void postExecute(float dt) override;

  // Readers of an announced batch. buffer is 0 or 1 and index below the
  // buffer's record count; anything else answers false (out untouched).
  bool getRecord(std::int32_t buffer, std::int32_t index, ActorStateRecord& out) const;
  // The record of nameHash in buffer; false when absent.
  bool findRecord(std::int32_t buffer, std::uint32_t nameHash, ActorStateRecord& out) const;
  // The first record in buffer with the player flag, or with the pad flag;
  // false when none.
  bool findPlayerRecord(std::int32_t buffer, ActorStateRecord& out) const;
  bool findPadControlledRecord(std::int32_t buffer, ActorStateRecord& out) const;

  std::int32_t getCurrentBuffer() const { return currentBuffer_; }
  std::uint32_t getRecordCount(std::int32_t buffer) const;
  std::uint32_t getCapacity(std::int32_t buffer) const;

private:
  explicit sendStateManager(ovn::TaskBase* parent);
  const ovn::SimpleVector<ActorStateRecord>* buffer(std::int32_t index) const;
  // The position of nameHash's record in buffer index (0 or 1), or -1.
  std::int32_t positionOf(std::int32_t index, std::uint32_t nameHash) const;
  // After the record at position of buffer index was written: the first
  // flagged positions follow it.
  void noteFlags(std::int32_t index, std::uint32_t position);
  void emptyBuffer(std::int32_t index);
  bool findFlagged(std::int32_t index, std::uint32_t flag, ActorStateRecord& out) const;

  std::int32_t currentBuffer_ = 0;
  ovn::SimpleVector<ActorStateRecord> buffers_[2];
  ovn::IdIndex names_[2];
  // Per buffer: the first record with the player flag [0] and with the pad
  // flag [1]; -1 for none.
  std::int32_t firstFlagged_[2][2] = {{-1, -1}, {-1, -1}};
};

}  // namespace vask
