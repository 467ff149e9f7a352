/*
 * Builds, runs and tears down the objects of one layout. reserveObjects turns the per-class counts
 * into one memory block, createObject hands out its slots from front to back, and clear destroys
 * the objects in place before the block is released. In each evaluation the user float variables
 * are refreshed before the message tags and the objects, so that formulas read current values.
 * Formulas of a binary file need a fixed order: setFloatVariables fills the records,
 * resolveFormulas collects the addresses of their values, and evaluateFormula reads through those
 * addresses.
 */
#include "engine/text/d2a_data.h"

#include <new>
#include <utility>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_box_objects.h"
#include "engine/text/d2a_formula_block.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_texture.h"

namespace ovn {
namespace {

// The pool classes, in the order of D2aData::slotsLeft_.
enum PoolClass : std::int32_t { kTexture, kMessage, kFrame, kLine, kReference, kWindow, kCollision };

constexpr std::uint64_t kSlotAlignment = 16;

// Rounds up to a multiple of 16 by adding 15 and clearing the low four bits: 40 becomes 48, and 48
// stays 48. Since each slot size is such a multiple, a slot that follows another one stays
// aligned.
constexpr std::uint64_t slotBytes(std::uint64_t size) { return (size + kSlotAlignment - 1) & ~(kSlotAlignment - 1); }

// Indexed by PoolClass, so the order here has to match the enum.
constexpr std::uint64_t kSlotSizes[7] = {
    slotBytes(sizeof(D2aTexture)),   slotBytes(sizeof(D2aMessage)), slotBytes(sizeof(D2aFrame)),
    slotBytes(sizeof(D2aLine)),      slotBytes(sizeof(D2aReference)), slotBytes(sizeof(D2aWindow)),
    slotBytes(sizeof(D2aCollision)),
};

static_assert(alignof(D2aTexture) <= kSlotAlignment && alignof(D2aMessage) <= kSlotAlignment &&
                  alignof(D2aReference) <= kSlotAlignment,
              "pool slots are 16-byte aligned");

// The pool class of a type code, or -1 for a code without a class.
std::int32_t poolClassOf(std::uint16_t typeCode) {
  switch (typeCode) {
    case D2aCommon::kTypeTexture:
      return kTexture;
    case D2aCommon::kTypeMessage:
    // A message tag is built as a D2aMessage too, so both codes draw on one slot count.
    case D2aCommon::kTypeMessageTag:
      return kMessage;
    case D2aCommon::kTypeFrame:
      return kFrame;
    case D2aCommon::kTypeWindow:
      return kWindow;
    case D2aCommon::kTypeLine:
      return kLine;
    case D2aCommon::kTypeReference:
      return kReference;
    case D2aCommon::kTypeCollision:
      return kCollision;
    default:
      return -1;
  }
}

std::int32_t atLeastZero(std::int32_t count) { return count > 0 ? count : 0; }

}  // namespace

D2aData::D2aData() : root(this, -1) {
  root.nameId = crc32String("_root_");
  root.setup();
  const float position[5] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
  for (std::int32_t c = 0; c < 5; ++c) {
    root.varPos.channels[c].allocate(1);
    // The freshly allocated key already sits at frame 0, which is where setValue looks for it;
    // setValue changes an existing key and never adds one.
    root.varPos.channels[c].setValue(0, position[c]);
  }
  root.varColor.channels[0].allocate(1);
  root.varColor.channels[0].setValue(0, 255.0f);
  // No setValue is needed, because a new numeric key starts with value 0.
  root.varRotation.channels[0].allocate(1);
  root.dispStart = 0.0f;
  root.dispEnd = 0.0f;
  objects.push(&root);
}

// The body runs before the members are destroyed, so the root, the lists and the variable table
// still exist while the pool objects are cleaned up. In a destructor the virtual call reaches this
// class's own clear.
D2aData::~D2aData() { clear(); }

void D2aData::destroyObject(D2aCommon* object) {
  // Unlisted first, so that the variable table never holds a destroyed
  // object's groups.
  object->cleanup();
  // Ends the object's lifetime only; its memory stays part of the block until releasePool.
  object->~D2aCommon();
}

void D2aData::clear() {
  // Newest first: each object's groups are then the variable table's last
  // entries, so unlisting them costs a step each, not a walk of the table.
  for (std::uint32_t i = messageTagObjects.count(); i-- > 0;) destroyObject(messageTagObjects[i]);
  for (std::uint32_t i = objects.count(); i-- > 0;) {
    // The root is a member and not a pool object: destroying it here would destroy it a second
    // time with the data.
    if (objects[i] != &root) destroyObject(objects[i]);
  }
  objects.clear();
  messageTagObjects.clear();
  objects.push(&root);
  releasePool();
}

// Frees raw memory and runs no destructors, so the objects must be destroyed beforehand. With the
// slot counts at 0, createObject returns null until the next successful reserveObjects.
void D2aData::releasePool() {
  memory::release(pool_);
  pool_ = nullptr;
  poolSize_ = 0;
  poolFill_ = 0;
  for (std::int32_t& left : slotsLeft_) left = 0;
}

void D2aData::reserveObjects(std::int32_t textures, std::int32_t messages, std::int32_t frames, std::int32_t lines,
                             std::int32_t references, std::int32_t windows, std::int32_t messageTags,
                             std::int32_t collisions, bool binaryFile) {
  // The objects live in the pool: they go with it, never after it.
  clear();
  std::int32_t counts[kPoolClasses] = {};
  counts[kTexture] = atLeastZero(textures);
  counts[kMessage] = atLeastZero(messages);
  counts[kFrame] = atLeastZero(frames);
  counts[kLine] = atLeastZero(lines);
  counts[kReference] = atLeastZero(references);
  counts[kWindow] = atLeastZero(windows);
  counts[kCollision] = atLeastZero(collisions);
  // The sums are kept in 64 bits: eight counts of up to 2147483647 would overflow a 32-bit total
  // before the limit could be checked.
  const std::uint64_t tags = static_cast<std::uint64_t>(atLeastZero(messageTags));
  std::uint64_t total = tags;
  std::uint64_t bytes = tags * kSlotSizes[kMessage];
  for (std::int32_t c = 0; c < kPoolClasses; ++c) {
    total += static_cast<std::uint64_t>(counts[c]);
    bytes += static_cast<std::uint64_t>(counts[c]) * kSlotSizes[c];
  }
  // clear has already left a null pool and zero slot counts, so an early return here or after a
  // failed allocation leaves a valid, empty state.
  if (total > kMaxObjects) return;
  if (bytes > 0) {
    pool_ = static_cast<std::uint8_t*>(memory::allocateFrom(bytes, "SimpleArray", memory::getCurrentAllocator()));
    if (!pool_) return;
    poolSize_ = bytes;
  }
  for (std::int32_t c = 0; c < kPoolClasses; ++c) slotsLeft_[c] = counts[c];
  slotsLeft_[kMessage] += static_cast<std::int32_t>(tags);
  // The list counts follow the file's own rule: the root is added for a
  // binary file, the collisions otherwise.
  const std::uint64_t listed = total - tags - static_cast<std::uint64_t>(counts[kCollision]) +
                               (binaryFile ? 1u : static_cast<std::uint64_t>(counts[kCollision]));
  // With 3 messages, 2 tags and 2 collisions total is 7, so listed is 4 for a binary file and 5
  // otherwise.
  objects.reserve(static_cast<std::uint32_t>(listed));
  messageTagObjects.reserve(static_cast<std::uint32_t>(tags));
}

D2aCommon* D2aData::createObject(std::uint16_t typeCode, std::uint16_t objectId) {
  const std::int32_t poolClass = poolClassOf(typeCode);
  // The class is tested first because -1 must not index slotsLeft_. All refusals come before the
  // pool changes, so a failed call uses up nothing.
  if (poolClass < 0 || slotsLeft_[poolClass] <= 0) return nullptr;
  const std::uint64_t size = kSlotSizes[poolClass];
  if (!pool_ || static_cast<std::uint64_t>(poolFill_) + size > poolSize_) return nullptr;
  void* slot = pool_ + poolFill_;
  D2aCommon* object = nullptr;
  switch (typeCode) {
    case D2aCommon::kTypeTexture:
      object = new (slot) D2aTexture(this, objectId);
      break;
    case D2aCommon::kTypeMessage:
      object = new (slot) D2aMessage(this, objectId, false);
      break;
    case D2aCommon::kTypeMessageTag:
      object = new (slot) D2aMessage(this, objectId, true);
      break;
    case D2aCommon::kTypeFrame:
      object = new (slot) D2aFrame(this, objectId);
      break;
    case D2aCommon::kTypeWindow:
      object = new (slot) D2aWindow(this, objectId);
      break;
    case D2aCommon::kTypeLine:
      object = new (slot) D2aLine(this, objectId);
      break;
    case D2aCommon::kTypeReference:
      object = new (slot) D2aReference(this, objectId);
      break;
    // Only the collision code gets here, as poolClassOf has refused unknown ones. A code newly
    // added there needs its own case here, or it would be built as a collision.
    default:
      object = new (slot) D2aCollision(this, objectId);
      break;
  }
  poolFill_ += static_cast<std::int32_t>(size);
  --slotsLeft_[poolClass];
  object->setup();
  // The object's own flag picks the list, not the type code.
  if (object->flags & D2aCommon::kFlagMessageTag) {
    messageTagObjects.push(object);
  } else {
    objects.push(object);
  }
  return object;
}

void D2aData::evaluate() {
  // Writes into the very floats whose addresses formulaValues holds for a binary file, so this has
  // to precede the objects' evaluation.
  for (D2aVarFloat& record : floatVariableRecords) record.values[0] = record.channels[0].evaluate(0.0f);
  for (D2aCommon* object : messageTagObjects) object->evaluate();
  for (D2aCommon* object : objects) object->evaluate();
}

void D2aData::draw(float deltaSeconds) {
  for (D2aCommon* object : messageTagObjects) object->draw(deltaSeconds);
  for (D2aCommon* object : objects) object->draw(deltaSeconds);
}

void D2aData::computeLength() {
  float longest = 1.0f;
  for (const D2aCommon* object : objects) {
    // A NaN dispEnd fails the comparison and is passed over. Message tags do not count towards the
    // length.
    if (object->dispEnd > longest) longest = object->dispEnd;
  }
  length = longest;
}

bool D2aData::isBusy() {
  for (D2aCommon* object : objects) {
    if (object->isBusy()) return true;
  }
  return false;
}

D2aCommon* D2aData::findObject(const char* name) { return name ? findObjectByHash(crc32String(name)) : nullptr; }

D2aCommon* D2aData::findObjectByHash(std::uint32_t nameId) { return findObjectByHashNth(nameId, 0); }

D2aCommon* D2aData::findObjectByHashNth(std::uint32_t nameId, std::int32_t n) {
  if (n < 0) return nullptr;
  for (D2aCommon* object : objects) {
    // n is lowered only on a match, because && skips the right side otherwise. For n = 1 the first
    // match lowers it to 0 and the second is returned.
    if (object->nameId == nameId && n-- == 0) return object;
  }
  return nullptr;
}

D2aCommon* D2aData::findObjectById(std::int32_t objectId) {
  if (objectId < 0) return nullptr;
  for (D2aCommon* object : objects) {
    if (object->uniqueId == objectId) return object;
  }
  return nullptr;
}

// Tags are looked up apart from the other objects, so a tag and an object with the same id do not
// hide each other.
D2aCommon* D2aData::findMessageTag(std::int32_t objectId) {
  if (objectId < 0) return nullptr;
  for (D2aCommon* object : messageTagObjects) {
    if (object->uniqueId == objectId) return object;
  }
  return nullptr;
}

void D2aData::drawObject(std::int32_t index, float deltaSeconds) {
  // The cast turns a negative index into a huge one, -1 into 4294967295, so one comparison refuses
  // both ends.
  if (static_cast<std::uint32_t>(index) >= objects.count()) return;
  objects[static_cast<std::uint32_t>(index)]->draw(deltaSeconds);
}

void D2aData::drawMessageTags(float deltaSeconds) {
  for (D2aCommon* object : messageTagObjects) object->draw(deltaSeconds);
}

void D2aData::attachTo(D2aCommon* reference) {
  for (D2aCommon* object : objects) {
    // Objects below another parent are left alone, which keeps the layout's inner hierarchy.
    if (object->getParentOrRoot() == &root) object->setParent(reference, true);
  }
}

void D2aData::notifyLoaded() {
  for (D2aCommon* object : objects) object->onLoaded();
}

void D2aData::setFloatVariables(SimpleVector<D2aVarFloat>& entries) {
  // The table holds pointers to the records, so they are unlisted while they still exist; the
  // resize may move or destroy them.
  for (D2aVarFloat& record : floatVariableRecords) variables.remove(&record);
  floatVariableRecords.resize(entries.count());
  for (std::uint32_t i = 0; i < entries.count(); ++i) {
    D2aVarFloat& record = floatVariableRecords[i];
    record.nameId = entries[i].nameId;
    record.channels[0] = std::move(entries[i].channels[0]);
    record.values[0] = entries[i].values[0];
    // Adding is only possible after the one resize above, since the record's address must stay the
    // same from here on.
    variables.add(&record);
  }
  entries.clear();
}

// Meant to run once for each loaded block: the conversion swaps bytes in place on a little-endian
// host, and a second run would swap them back.
bool D2aData::resolveFormulas() {
  formulaValues.clear();
  formulaValues.reserve(floatVariableRecords.count());
  for (const D2aVarFloat& record : floatVariableRecords) formulaValues.push(&record.values[0]);
  return resolveFormulaBlock(formulaByteCode.data(), formulaByteCode.count(),
                             {formulaValues.data(), formulaValues.count()});
}

float D2aData::evaluateFormula(const std::uint8_t* formula, float input) const {
  const std::uint8_t* begin = formulaByteCode.data();
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(formula);
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin);
  // Compared as integers, because ordering pointers into different arrays has no defined result.
  // In a block of 100 bytes offset 99 is accepted and offset 100 gives 0.
  if (!formula || !begin || at < first || at - first >= formulaByteCode.count()) return 0.0f;
  const auto offset = static_cast<std::uint32_t>(at - first);
  // Only the bytes from the slot to the block's end are passed as the size: offset 40 of 100
  // leaves 60. The qualifier is needed because the member function hides the free one.
  return ovn::evaluateFormula(formula, formulaByteCode.count() - offset, {formulaValues.data(), formulaValues.count()},
                              input);
}

}  // namespace ovn
