#pragma once
// ovn::D2aData: one loaded D2a layout in memory: every object of the layout
// (the root "_root_" first), the message tags, the variable table through
// which objects share animated values, the sections (labels), point and
// sound tags, the key pools and formula byte code that the objects'
// channels point into and the user float variables.
//
// Ownership: the data owns its pools, the objects in its object pool, the
// tag tables and the root. Objects are constructed in place inside one pool
// block sized by reserveObjects from the file's per-class counts (one
// allocation per layout, none per object) and are destroyed in place by
// clear; channels point into the key pools, which therefore stay where they
// are while the data lives.
//
// Invariants: objects[0] is the root (also after clear); every other listed
// object lies inside the pool; an object whose flags hold 0x40 is listed in
// messageTagObjects instead of objects; length is at least 1.0.
//
// Threads: the owning D2a task's phases; no lock.

#include <cstdint>

#include "engine/core/simple_array.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/text/d2a_key_list.h"
#include "engine/text/d2a_reference.h"
#include "engine/text/d2a_tag_manager.h"
#include "engine/text/d2a_variable_table.h"

namespace ovn {

class D2aData {
public:
  // Object ids are 16-bit: a layout of more objects than ids is refused
  // whole by reserveObjects.
  static constexpr std::uint64_t kMaxObjects = 1u << 16;

  // Empty lists and tables, length 1.0, current frame 0.0, loop 0.0 to -1.0,
  // and the root: a reference with id 0xFFFF named "_root_", set up, with
  // one key at frame 0 in its x 0, y 0, w 1, h 1, pri 0, alpha 255 and
  // rotation 0 channels.
  D2aData();
  // Clears the objects, then the pools, tables and root go.
  virtual ~D2aData();
  D2aData(const D2aData&) = delete;
  D2aData& operator=(const D2aData&) = delete;

  // The user float variables take their frame-0 values; then every message
  // tag's and every object's evaluate, in list order.
  virtual void evaluate();
  // Every message tag's and every object's draw, with the frame time in
  // seconds.
  virtual void draw(float deltaSeconds);
  // Cleans up and destroys every pool object (message tags included), frees
  // the pool and leaves the root alone in the object list.
  virtual void clear();

  // Sizes the object pool for exactly these counts of each class (messages
  // and message tags share the message class) and reserves the object
  // lists; the objects made from the old pool are destroyed (as by clear)
  // before it goes. Negative counts count as 0; counts whose sum
  // passes kMaxObjects, or a pool that cannot be allocated, leave no pool,
  // so that createObject makes nothing.
  void reserveObjects(std::int32_t textures, std::int32_t messages, std::int32_t frames, std::int32_t lines,
                      std::int32_t references, std::int32_t windows, std::int32_t messageTags,
                      std::int32_t collisions, bool binaryFile);
  // Constructs an object of the type's class in the pool, sets it up and
  // lists it: 0 texture, 1 message, 2 frame, 3 window, 4 line, 5 reference,
  // 7 message tag, 8 collision. Null, taking no pool space, for any other
  // code and for a class whose reserved count is used up.
  D2aCommon* createObject(std::uint16_t typeCode, std::uint16_t objectId);
  // length = the largest dispEnd of the objects, at least 1.0.
  void computeLength();
  // True when any object is still busy (asked in list order).
  bool isBusy();

  // The first object (in file order) whose nameId is the name id of name;
  // the n-th (from 0) such object; null when there is none.
  D2aCommon* findObject(const char* name);
  D2aCommon* findObjectByHash(std::uint32_t nameId);
  D2aCommon* findObjectByHashNth(std::uint32_t nameId, std::int32_t n);
  // The first object (the first message tag) whose 16-bit id equals
  // objectId; null for a negative id.
  D2aCommon* findObjectById(std::int32_t objectId);
  D2aCommon* findMessageTag(std::int32_t objectId);
  // The section of that exact name, or null.
  const D2aSection* findSection(const char* name) const { return sections.find(name); }

  // Draws objects[index]; nothing for an index outside the list.
  void drawObject(std::int32_t index, float deltaSeconds);
  void drawMessageTags(float deltaSeconds);
  // Hangs every top-level object (whose parent is this data's root) under
  // reference: a child layout under the reference object of its parent.
  void attachTo(D2aCommon* reference);
  // Every object's onLoaded.
  void notifyLoaded();
  // Replaces the user float variables by the entries, taking over their
  // keys, and lists each in the variable table's floats (the old ones are
  // unlisted first); entries is left empty.
  void setFloatVariables(SimpleVector<D2aVarFloat>& entries);
  // Binds the formula block as stored in a binary file: formulaValues
  // become the user float variables' values in record order, and the block
  // is resolved against them (resolveFormulaBlock); false when a formula
  // had to be refused.
  bool resolveFormulas();
  // The formula that starts at formula (a slot inside formulaByteCode)
  // with input as "this"; 0 for a slot outside the block. Any thread that
  // may read the variables' current values.
  float evaluateFormula(const std::uint8_t* formula, float input) const;

  SimpleVector<D2aCommon*> objects;
  SimpleVector<D2aCommon*> messageTagObjects;
  D2aVariableTable variables;
  d2a::SectionTable sections;
  d2a::PointTagManager pointTags;
  d2a::SoundTagManager soundTags;
  // Frames of the whole timeline.
  float length = 1.0f;
  // The frame at which the data was last evaluated.
  float currentFrame = 0.0f;
  // From the file header; nothing at run time reads them.
  float LoopStart = 0.0f;
  float LoopEnd = -1.0f;
  D2aReference root;
  // The layout file the data is built from, as its task was asked to load
  // it (empty for data built otherwise): what a draw error names.
  SimpleString sourcePath;
  // Set by the task for each draw: the layout's frame rests (it does not
  // play, or has played to its end without a loop), so a part's place is
  // where the layout puts it, not a step of a move onto the screen; a part
  // drawn wholly off the screen then is a draw error.
  bool checkPlacement = false;
  SimpleArray<D2aKey<std::int32_t>> intKeys;
  SimpleArray<D2aKey<float>> floatKeys;
  SimpleArray<D2aKey<SimpleStringWide>> stringKeys;
  SimpleArray<std::uint8_t> formulaByteCode;
  // The addresses that formulaByteCode's opcode-1 indices name (from 1):
  // the user float variables' values for a binary file, the channels the
  // formulas of a text file name.
  SimpleVector<const float*> formulaValues;
  SimpleArray<D2aVarFloat> floatVariableRecords;

  // The object pool: its bytes and how many of them are handed out.
  std::uint8_t* objectPool() const { return pool_; }
  std::uint64_t objectPoolSize() const { return poolSize_; }
  std::int32_t poolFill() const { return poolFill_; }

private:
  // Pool classes: texture, message, frame, line, reference, window,
  // collision.
  static constexpr std::int32_t kPoolClasses = 7;

  void releasePool();
  void destroyObject(D2aCommon* object);

  std::uint8_t* pool_ = nullptr;
  std::uint64_t poolSize_ = 0;
  std::int32_t poolFill_ = 0;
  // Objects of each pool class that may still be created.
  std::int32_t slotsLeft_[kPoolClasses] = {};
};

}  // namespace ovn
