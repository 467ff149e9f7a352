#pragma once
// EffectFileContainer: a named set of effect files, each a plain effect
// (".eff") or an effect package (".efp"), that stays loaded while its
// resident entry in the effect pool (effect_pool.h) is held. Its entries are
// found by the name id of the effect file name and played by index.
//
// EffectFile: one effect file shared by every entry, of every container,
// that names it; it counts those entries and is let go with the last. A file
// holds an effect or a package, never both: asking it for the other kind is
// refused with a notice, though the asking entry still counts as a user.
//
// Entries come from the effect table, a file list, an array of names or a
// JSON effect list (loaded through the container's own list handle). Names
// that do not fit their fields are refused with a notice, never cut: a cut
// name would load or look up another file.
//
// Plays: packages at the origin (play) or at an offset (playWithOffset),
// their serial and by-id forms, and plain effects at a matrix
// (playEffectFile), with request flags, draw layers, speed and, for
// packages, the effect's sound from the effect table, queued through the
// installed sound queue; the sound of a play with a model sits at the
// model's world position (plus the offset). The for-actor forms take the
// owner and the sound banks from the acting actor (effect_actor.h).
//
// Threads: containers are made, filled, polled and destroyed by the pool's
// user on one thread. File loads and releases take the process-wide file
// lock; a play holds the process-wide play lock around its effect manager
// calls, and its instance ids come from an atomic serial; the sound is
// queued after the play lock is let go.

#include <atomic>
#include <cstdint>

#include "engine/core/load/json_core.h"
#include "engine/core/simple_vector.h"
#include "engine/effect/effect_handle.h"

namespace ovn {
class JsonElement;
}

namespace vask {

class AnimatedModel;
class EffectActor;
class EffectFileList;

class EffectFile {
public:
  static constexpr std::uint64_t kNameCapacity = 256;

  // Count 1, no data; the name keeps at most 255 characters.
  explicit EffectFile(const char* name);
  // A forced release, then the handles go.
  ~EffectFile();
  EffectFile(const EffectFile&) = delete;
  EffectFile& operator=(const EffectFile&) = delete;

  // Counts the asking entry as a user (the file's creation counted the
  // first) and starts loading "<name>.eff" (or "<name>.efp") unless that
  // kind is already loading or loaded. Refused (false, with the notice
  // "[EffectFileContainer]<name>.eff can't add to container." or ".efp")
  // when the file holds the other kind; the asking entry still counts.
  bool loadEffect();
  bool loadPackage();
  // One user less; when none is left, or at once with force, the data goes
  // and the answer is true: the file may then be destroyed.
  bool release(bool force);

  const char* name() const { return name_; }
  std::uint32_t nameId() const { return nameId_; }
  std::int32_t refCount() const { return refCount_.load(); }
  ovn::EffectHandle& effect() { return effect_; }
  ovn::EfpHandle& package() { return package_; }

private:
  char name_[kNameCapacity] = {};
  std::uint32_t nameId_ = 0;
  ovn::EffectHandle effect_;
  ovn::EfpHandle package_;
  std::atomic<std::int32_t> refCount_{1};
  std::atomic<bool> creatorCounted_{false};  // the first load call is the creator's use
};

class EffectFileContainer {
public:
  enum State : std::int32_t {
    kStateListLoading = 1,   // the JSON list file loads
    kStateFilesLoading = 2,  // the effect files load
    kStateLoaded = 3,        // everything loaded, or nothing to load
    kStateEmpty = 4,         // constructed
  };
  // Play flags.
  static constexpr std::uint32_t kPlaySound = 0x001;
  static constexpr std::uint32_t kPlayLayer16 = 0x004;
  static constexpr std::uint32_t kPlayLayer21 = 0x008;
  static constexpr std::uint32_t kPlayOption = 0x010;
  static constexpr std::uint32_t kPlayReturnSerial = 0x040;
  static constexpr std::uint32_t kPlayRequestBit4 = 0x080;
  static constexpr std::uint32_t kPlayNoRequestBit8 = 0x100;
  static constexpr std::uint32_t kPlayRequestBit16 = 0x200;
  static constexpr std::uint32_t kPlayLayer22 = 0x400;
  // Sound flag added to the play flags of a sound without a position.
  static constexpr std::uint32_t kSoundNoPosition = 0x002;
  static constexpr std::uint64_t kNameCapacity = 64;

  // Where a play queues its effect's sound: owner and instance id of the
  // play, the effect manager's request serial, the delay in seconds, the
  // sound flags, the position (null: none), the cue-sheet index and the cue
  // name. The effect sequencer installs its own while it exists; null
  // removes it.
  using SoundQueue = void (*)(const void* owner, std::int32_t id, std::int32_t serial, float delay,
                              std::uint32_t flags, const float position[4], std::int32_t cueSheet,
                              const char* cueName);
  static void setSoundQueue(SoundQueue queue);

  struct Entry {
    EffectFile* file;  // shared, not owned; null in an unused entry
    char name[EffectFile::kNameCapacity];
    std::uint32_t nameId;
    std::uint8_t isPackage;
    std::uint8_t slow;  // every instance goes on draw layer 16
  };

  // Empty (kStateEmpty); files is the pool's vector of shared files.
  explicit EffectFileContainer(ovn::SimpleVector<EffectFile*>* files);
  // Releases each entry's file (destroying and unlisting the ones let go),
  // then the entries.
  ~EffectFileContainer();
  EffectFileContainer(const EffectFileContainer&) = delete;
  EffectFileContainer& operator=(const EffectFileContainer&) = delete;

  // Fills the entries from the effect pool's table of that name: one entry
  // per row whose "effect" cell is set and does not begin with '/', packed
  // from the front; the name is the text up to its first '.', a plain effect
  // when the text after its last '.' is "eff", else a package. Then
  // kStateFilesLoading, or kStateLoaded without rows (or without an
  // "effect" column).
  void loadFromTable(const char* tableName);
  // Entry i from item i of the list (an item whose name does not fit is
  // skipped, its entry left empty), with the item's kind and slow flag; a
  // list name that is not empty names the container.
  void loadFromList(const EffectFileList& list);
  // Entry i from names[i], read as the table fill reads an "effect" cell
  // (without the '/' rule); a null name leaves its entry empty.
  void loadFromNames(std::int32_t count, const char* const* names);
  // Entry i from element i of the "effectlist" array: "effname" a plain
  // effect, else "efpname" a package; other elements leave their entry
  // empty. Nothing to load (kStateLoaded) when list is null, not an array or
  // empty.
  void loadFromJson(const ovn::JsonElement* list);
  // Starts loading a JSON effect list file (kStateListLoading); update then
  // fills the entries from its "effectlist" once it has loaded.
  void requestList(const char* path);
  // One loading step; true while busy.
  bool update();
  // True while the file of some entry still loads.
  bool isAnyFileLoading();
  // The first entry with the effect name id: its index (-1 when none), its
  // name (null when none).
  std::int32_t findIndex(std::uint32_t effectId) const;
  const char* findName(std::uint32_t effectId) const;
  // The pool's file of that name (same id and text), else a new listed one.
  // Null only when memory runs out.
  EffectFile* getOrCreateFile(const char* name);
  // Lets go of this container's use of the file of that name: the first
  // entry holding it lets it go (the file is destroyed and unlisted with its
  // last user) and is left empty. False when no entry holds such a file. An
  // entry's use is the one released, so no entry of any container points at
  // a file that has gone.
  bool releaseFile(const char* name);
  // For an entry whose file holds a loaded package: its loop start or end
  // is above zero (isLooping); some node never ends, or it loops
  // (isEndless). False otherwise, also outside the entries.
  bool isLooping(std::int32_t index) const;
  bool isEndless(std::int32_t index) const;

  // Copies length bytes of text as a name into a field of capacity bytes;
  // text that does not fit is refused with the notice
  // "[EffectFileContainer]name too long: <its start>" (false, field
  // unchanged).
  static bool copyNameChecked(char* to, std::uint64_t capacity, const char* text, std::uint64_t length);

  // Plays the package of entry index for (owner, id) at position with
  // rotation (four floats each, both required), start value startValue and
  // the given speed; an id of 0 or below is made from the container's
  // serial. The nodes follow model (the world without one). With
  // kPlaySound the sound that the effect table gives the entry is queued
  // (see queueSound); the sound banks A and B stand for the acting
  // character's sound-effect and voice banks. Returns the id, or with kPlayReturnSerial the effect
  // manager's serial (0 when nothing was queued); -1 (without
  // kPlayReturnSerial) for an index outside the entries, an unused entry or
  // a file with nothing loaded. An entry holding a plain effect is not
  // played here.
  std::int32_t playWithOffset(std::uint32_t index, const void* owner, AnimatedModel* model, const float position[4],
                              const float rotation[4], float startValue, std::int32_t id, std::uint32_t flags,
                              float speed, std::int32_t bankA, std::int32_t bankB);
  // playWithOffset at the origin with start value 1.0; kPlayLayer16 counts
  // whatever the other flags, kPlayLayer22 is not read, and the sound sits
  // at the model's world position (none without a model).
  std::int32_t play(std::uint32_t index, const void* owner, AnimatedModel* model, std::int32_t id, std::uint32_t flags,
                    float speed, std::int32_t bankA, std::int32_t bankB);
  // The same with kPlayReturnSerial added.
  std::int32_t playSerial(std::uint32_t index, const void* owner, AnimatedModel* model, std::int32_t id,
                          std::uint32_t flags, float speed, std::int32_t bankA, std::int32_t bankB);
  std::int32_t playWithOffsetSerial(std::uint32_t index, const void* owner, AnimatedModel* model,
                                    const float position[4], const float rotation[4], float startValue,
                                    std::int32_t id, std::uint32_t flags, float speed, std::int32_t bankA,
                                    std::int32_t bankB);
  // The first entry with the effect name id played; -1 when there is none.
  std::int32_t playById(std::uint32_t effectId, const void* owner, AnimatedModel* model, std::int32_t id,
                        std::uint32_t flags, float speed, std::int32_t bankA, std::int32_t bankB);
  std::int32_t playWithOffsetById(std::uint32_t effectId, const void* owner, AnimatedModel* model,
                                  const float position[4], const float rotation[4], float startValue,
                                  std::int32_t id, std::uint32_t flags, float speed, std::int32_t bankA,
                                  std::int32_t bankB);
  // play with the nodes following matrix (a world matrix that must outlive
  // the play) in place of a model: the effect moves with it every frame.
  std::int32_t playWithMatrix(std::uint32_t index, const void* owner, const ovn::math::Matrix4* matrix,
                              std::int32_t id, std::uint32_t flags, float speed, std::int32_t bankA,
                              std::int32_t bankB);
  // Plays the entry's plain effect at matrix (16 floats, required) with id
  // as given: creation options 2, 3 and 4 from kPlayRequestBit4,
  // kPlayNoRequestBit8 (inverted) and kPlayRequestBit16 (they stay set for
  // later creations), draw layers 16 and 21, speed. No sound. Returns the
  // effect manager's result: 0 when nothing was created, for an entry whose
  // file holds a package or no loaded effect, and for an index outside.
  std::uint32_t playEffectFile(std::uint32_t index, const void* owner, const float matrix[16], std::int32_t id,
                               std::uint32_t flags, float speed, std::int32_t bankA, std::int32_t bankB);

  // The for-actor forms: the actor owns the instance, and its sound-effect
  // and voice banks are banks A and B. A null actor plays with no owner and
  // no actor banks.
  std::int32_t playForActor(std::uint32_t index, const EffectActor* actor, AnimatedModel* model, std::int32_t id,
                            std::uint32_t flags, float speed);
  std::int32_t playWithOffsetForActor(std::uint32_t index, const EffectActor* actor, AnimatedModel* model,
                                      const float position[4], const float rotation[4], float startValue,
                                      std::int32_t id, std::uint32_t flags, float speed);
  std::uint32_t playEffectFileForActor(std::uint32_t index, const EffectActor* actor, const float matrix[16],
                                       std::int32_t id, std::uint32_t flags, float speed);
  // playWithOffsetForActor with kPlayReturnSerial added.
  std::int32_t playWithOffsetForActorSerial(std::uint32_t index, const EffectActor* actor, AnimatedModel* model,
                                            const float position[4], const float rotation[4], float startValue,
                                            std::int32_t id, std::uint32_t flags, float speed);
  // The same with the banks of soundActor while owner owns the instance.
  std::int32_t playWithOffsetForSoundActor(std::uint32_t index, const EffectActor* soundActor, const void* owner,
                                           AnimatedModel* model, const float position[4], const float rotation[4],
                                           float startValue, std::int32_t id, std::uint32_t flags, float speed);

  std::uint32_t count() const { return count_; }
  const Entry& entry(std::uint32_t index) const { return entries_[index]; }
  std::int32_t state() const { return state_; }
  const char* name() const { return name_; }

private:
  // The package play of play (withOffset false) and playWithOffset.
  std::int32_t playPackage(std::uint32_t index, const void* owner, const AnimatedModel* model,
                           const float position[4], const float rotation[4],
                           float startValue, std::int32_t id, std::uint32_t flags, float speed, std::int32_t bankA,
                           std::int32_t bankB, bool withOffset, const ovn::math::Matrix4* follow = nullptr);
  // Allocates count zeroed entries; false (kStateLoaded, no entries) when
  // count is 0 or below or memory runs out.
  bool allocateEntries(std::int32_t count);
  // Fills entry from a name of length bytes and starts its file's load;
  // false, entry left empty, when the name does not fit.
  bool fillEntry(Entry& entry, const char* name, std::uint64_t length, bool isPackage, bool slow);
  // Fills entry from text as an "effect" cell reads: the name up to the
  // first '.', a plain effect when the text after the last '.' is "eff".
  bool fillEntryFromFileName(Entry& entry, const char* text);
  // Releases the entry's use of its file (destroying and unlisting the file
  // with its last user) and empties the entry's file pointer.
  void releaseEntry(Entry& entry);

  // The next instance id: the serial's next value (0 skipped) shifted left
  // by 16, as a signed value.
  std::int32_t makeInstanceId();
  // The sound of entry: the effect table of this container's name, the row
  // of the entry's name id; nothing without a row or a cue. A bank of -1
  // takes bankA, -2 bankB; another negative bank queues nothing. Bank texts
  // with a '/' and plays on layer 16 or 21 add kSoundNoPosition.
  void queueSound(const Entry& entry, const void* owner, std::int32_t id, std::uint32_t serial,
                  std::uint32_t flags, const float position[4], std::int32_t bankA, std::int32_t bankB) const;

  std::uint32_t count_ = 0;
  Entry* entries_ = nullptr;
  ovn::SimpleVector<EffectFile*>* files_ = nullptr;
  std::int32_t state_ = kStateEmpty;
  std::atomic<std::uint16_t> instanceSerial_{0};
  char name_[kNameCapacity] = {};
  ovn::LH_Json list_;
};

}  // namespace vask
