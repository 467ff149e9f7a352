/*
 * Parses a big-endian binary layout into a D2aData in one forward pass and reports success or
 * failure. D2bReader::read() takes the version and counts, then readTables() fills the key pools,
 * byte code and tags, and then readObject() runs once per record, since channels and formula slots
 * point into those pools. Ids that may name a later object are held back and bound after the last
 * record. Failure is carried by the shared cursor: once it fails, reads yield zeros until a check
 * ends the read. loadD2b() then empties the target, so a caller gets a whole layout or a blank
 * one.
 */
#include "engine/text/d2b_reader.h"

#include <cstring>
#include <vector>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_box_objects.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_message_tables.h"
#include "engine/text/d2a_reference.h"
#include "engine/text/d2a_texture.h"

namespace ovn {
namespace {

// Strings of the form hold at most this many units.
constexpr std::int32_t kMaxStringUnits = 1023;
// The fewest bytes a record of each table takes in the file.
constexpr std::uint64_t kKeyBytes = 12;      // int and float keys; a text key with an empty text
// The name id, the slice size and the first key index, four bytes each, as readTables() reads them
// near its end.
constexpr std::uint64_t kVariableBytes = 12;
// These records are stepped over as a block of this size each, so here the figure is the exact
// stride and not just a minimum.
constexpr std::uint64_t kFormulaBytes = 16;
// The start and end words; the names lie in a separate block ahead of the records.
constexpr std::uint64_t kSectionBytes = 8;
// The frame word, which point tags and sound tags alike store.
constexpr std::uint64_t kTagBytes = 4;
// A 16-bit type and a 16-bit id. A record whose type readObject() does not handle consists of
// these four bytes alone.
constexpr std::uint64_t kRecordBytes = 4;
// More variable groups than an object of any class registers: the six list
// capacities of the file are only room, kept within what the records can
// fill.
constexpr std::uint64_t kGroupsPerObject = 16;

// The file's bytes behind a bounded cursor. A read past the end fails the
// cursor for good and yields 0, so nothing read after a failure can size
// anything.
class Cursor {
public:
  // A null pointer counts as an empty file, so the first read fails the cursor and the pointer is
  // not dereferenced.
  Cursor(const std::uint8_t* bytes, std::uint64_t size) : bytes_(bytes), size_(bytes ? size : 0) {}

  bool failed() const { return failed_; }
  // Lets a reader reject a value that was present but out of range through the same sticky state
  // as a read past the end.
  void fail() { failed_ = true; }
  // Yields 0 after a failure, so a size check made against it then refuses any non-zero demand.
  std::uint64_t left() const { return failed_ ? 0 : size_ - at_; }

  // n bytes in place, or null (and failed) when fewer are left.
  const std::uint8_t* take(std::uint64_t n) {
    // at_ stays at or below size_, so the subtraction cannot wrap. Comparing n with the remainder,
    // rather than adding n to at_, also keeps a huge n from overflowing.
    if (failed_ || n > size_ - at_) {
      failed_ = true;
      return nullptr;
    }
    const std::uint8_t* p = bytes_ + at_;
    at_ += n;
    return p;
  }
  // A zero skip reports true even on a failed cursor, so its result alone does not prove the
  // cursor is good; readTables() catches that case in the readTagNames() call that follows.
  bool skip(std::uint64_t n) { return take(n) != nullptr || n == 0; }
  std::uint8_t u8() {
    const std::uint8_t* p = take(1);
    return p ? p[0] : 0;
  }
  std::uint16_t u16() {
    const std::uint8_t* p = take(2);
    // The high byte comes first: 12 34 in hex gives 0x1234, whatever the byte order of the
    // machine.
    return p ? static_cast<std::uint16_t>((p[0] << 8) | p[1]) : 0;
  }
  std::uint32_t u32() {
    const std::uint8_t* p = take(4);
    if (!p) return 0;
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not shift into the
    // sign of an int. Example: 00 00 05 78 in hex gives 1400.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  float f32() {
    const std::uint32_t bits = u32();
    float value;
    // Copies the bit pattern instead of converting the number: 3F 80 00 00 in hex becomes 1.0f.
    // The copy also avoids reading an integer object through a float pointer.
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

private:
  const std::uint8_t* bytes_;
  std::uint64_t size_;
  std::uint64_t at_ = 0;
  bool failed_ = false;
};

// What one read needs beside the cursor: the target, the message tables,
// the file's version and the texture load flag.
struct D2bReadContext {
  D2aData* data = nullptr;
  const D2aMessageTables* messages = nullptr;
  // Stays 0 until read() stores the file's first word. The sub-readers choose their optional
  // fields by it, so a wrong value would shift the fields that follow.
  std::int32_t version = 0;
  std::uint8_t loadFlag = 0;
};

// Serves a single read: the cursor position, the record count and the pending children build up
// and are not reset. The context's data pointer must be set before construction, because data_
// binds to it there.
class D2bReader {
public:
  D2bReader(const std::uint8_t* bytes, std::uint64_t size, D2bReadContext& context)
      : cursor_(bytes, size), ctx_(context), data_(*context.data) {}

  bool read();

private:
  // The child ids of one reference, kept in file order until bindChildren(), because a child's
  // record may come after the reference that names it.
  struct PendingChildren {
    D2aReference* reference;
    std::vector<std::uint16_t> ids;
  };

  bool readTables();
  template <class Table>
  bool readTagNames(Table& table);
  bool readObject();
  void readCommon(D2aCommon& object);
  void readTexture(D2aTexture& texture);
  void readMessage(D2aMessage& message);
  void readWindow(D2aWindow& window);
  void readReference(D2aReference& reference);
  void bindChildren();
  void bindClips();
  void resolveTextReferences();

  template <class V, std::int32_t N, D2aVarKind K>
  void group(D2aVariable<V, N, K>& target, const SimpleArray<D2aKey<V>>& pool) {
    // Takes 4 + 8 * N bytes: the name id, then a size and a first index per channel. A one-channel
    // group is 12 bytes.
    target.nameId = cursor_.u32();
    for (std::int32_t c = 0; c < N; ++c) channel(target.channels[c], pool);
  }
  template <class V>
  void channel(D2aKeyList<V>& list, const SimpleArray<D2aKey<V>>& pool) {
    const std::int32_t size = cursor_.i32();
    const std::int32_t first = cursor_.i32();
    // A negative index, or no pool, keeps the constructor's keys.
    if (cursor_.failed() || first < 0 || pool.count() == 0) return;
    // The sum is made in 64 bits so that two large values cannot wrap past the test. With a pool
    // of 100 keys, first 95 and size 5 end at 100 and pass; size 6 ends at 101 and fails the read.
    if (size < 0 || std::uint64_t{static_cast<std::uint32_t>(first)} + static_cast<std::uint32_t>(size) > pool.count()) {
      cursor_.fail();
      return;
    }
    // Hands over a pointer into the pool, which is why readTables() sizes the pools before any
    // channel is read and nothing resizes them later in the read.
    list.shareKeys(pool.data() + first, size);
  }
  // A formula slot: a start inside the byte code, or kept as it was.
  const std::uint8_t* formula(const std::uint8_t* kept);
  void narrow(SimpleString& out);
  void wide(SimpleStringWide& out);

  Cursor cursor_;
  D2bReadContext& ctx_;
  D2aData& data_;
  // The object counts per class, in the order of the reserveObjects() arguments.
  std::int32_t counts_[8] = {};
  std::uint64_t records_ = 0;
  std::vector<PendingChildren> children_;
};

bool D2bReader::read() {
  ctx_.version = cursor_.i32();
  // Every layout names the version of its form: a file of zeros is none.
  if (ctx_.version <= 0) return false;
  std::uint64_t total = 0;
  for (std::int32_t& count : counts_) {
    count = cursor_.i32();
    if (count < 0) cursor_.fail();
    // A negative count adds 0, since converting it to unsigned would give a huge number. Eight
    // 31-bit counts cannot overflow the 64-bit total.
    total += static_cast<std::uint64_t>(count < 0 ? 0 : count);
  }
  const std::int32_t version = ctx_.version;
  // Older versions lack these two words, so the loop bounds keep the values the data already had.
  if (version >= 1400) {
    data_.LoopStart = cursor_.f32();
    data_.LoopEnd = cursor_.f32();
  }
  // Every record takes at least its type and id.
  if (cursor_.failed() || total > D2aData::kMaxObjects || total * kRecordBytes > cursor_.left()) return false;
  // Must be set before readTables(), which uses it for the byte minimum and for the room of the
  // variable lists.
  records_ = total;
  data_.reserveObjects(counts_[0], counts_[1], counts_[2], counts_[3], counts_[4], counts_[5], counts_[6], counts_[7],
                       true);
  if (!readTables()) return false;
  for (std::uint64_t r = 0; r < records_; ++r) {
    if (!readObject()) return false;
  }
  // The user float variables follow the objects' own float groups.
  for (D2aVarFloat& record : data_.floatVariableRecords) data_.variables.add(&record);
  // Both binding passes wait until all the records are read, because an id can point forward in
  // the file.
  bindChildren();
  bindClips();
  if (ctx_.messages) resolveTextReferences();
  return !cursor_.failed();
}

bool D2bReader::readTables() {
  std::int32_t sizes[15];
  for (std::int32_t& size : sizes) size = cursor_.i32();
  if (cursor_.failed()) return false;
  const std::int32_t byteCode = sizes[0];
  const std::int32_t intKeys = sizes[1];
  const std::int32_t floatKeys = sizes[2];
  const std::int32_t stringKeys = sizes[3];
  const std::int32_t floatVariables = sizes[4];
  const std::int32_t formulas = sizes[11];
  const std::int32_t sections = sizes[12];
  const std::int32_t pointTags = sizes[13];
  const std::int32_t soundTags = sizes[14];
  // The six list capacities, at indexes 5 to 10, are left out of this test and are limited
  // separately below.
  for (const std::int32_t count :
       {byteCode, intKeys, floatKeys, stringKeys, floatVariables, formulas, sections, pointTags, soundTags}) {
    if (count < 0) return false;
  }
  // Everything sized here must find its bytes in the rest of the file.
  const auto n = [](std::int32_t count) { return static_cast<std::uint64_t>(count); };
  // A lower bound, tested before any allocation, so a small file cannot demand large pools.
  // Example: 20 bytes of code, 6 keys, 1 variable, no formulas, 1 section, 2 tags and 5 records
  // need 20 + 72 + 12 + 8 + 8 + 20 = 140 bytes.
  const std::uint64_t least = n(byteCode) + (n(intKeys) + n(floatKeys) + n(stringKeys)) * kKeyBytes +
                              n(floatVariables) * kVariableBytes + n(formulas) * kFormulaBytes +
                              n(sections) * kSectionBytes + (n(pointTags) + n(soundTags)) * kTagBytes +
                              records_ * kRecordBytes;
  if (least > cursor_.left()) return false;

  data_.formulaByteCode.resize(static_cast<std::uint32_t>(byteCode));
  data_.intKeys.resize(static_cast<std::uint32_t>(intKeys));
  data_.floatKeys.resize(static_cast<std::uint32_t>(floatKeys));
  data_.stringKeys.resize(static_cast<std::uint32_t>(stringKeys));
  data_.floatVariableRecords.resize(static_cast<std::uint32_t>(floatVariables));
  const std::uint64_t room = records_ * kGroupsPerObject + n(floatVariables);
  std::int32_t lists[6];
  for (std::int32_t i = 0; i < 6; ++i) {
    const std::int32_t wanted = sizes[5 + i];
    // An excessive capacity is lowered instead of refused. With 10 records and 3 float variables
    // the room is 10 * 16 + 3 = 163, so a wanted 5000 becomes 163 while 40 stays 40.
    lists[i] = wanted > 0 && static_cast<std::uint64_t>(wanted) > room ? static_cast<std::int32_t>(room) : wanted;
  }
  data_.variables.reserve(lists[0], lists[1], lists[2], lists[3], lists[4], lists[5]);
  data_.sections.resize(static_cast<std::uint32_t>(sections));
  data_.pointTags.resize(static_cast<std::uint32_t>(pointTags));
  data_.soundTags.resize(static_cast<std::uint32_t>(soundTags));

  if (byteCode > 0) {
    const std::uint8_t* code = cursor_.take(n(byteCode));
    if (!code) return false;
    std::memcpy(data_.formulaByteCode.data(), code, n(byteCode));
  }
  // No failure test is needed inside this loop or the next: int and float keys take exactly
  // kKeyBytes, which the minimum above has already covered.
  for (D2aKey<std::int32_t>& key : data_.intKeys) {
    key.frame = cursor_.i32();
    key.value = cursor_.i32();
    key.curve = cursor_.i32();
  }
  for (D2aKey<float>& key : data_.floatKeys) {
    key.frame = cursor_.i32();
    key.value = cursor_.f32();
    key.curve = cursor_.i32();
  }
  for (D2aKey<SimpleStringWide>& key : data_.stringKeys) {
    key.frame = cursor_.i32();
    wide(key.value);
    key.curve = cursor_.i32();
    // Text keys vary in length and can outrun the minimum, so the loop stops at the first failure
    // instead of walking the rest of the pool on zeros.
    if (cursor_.failed()) return false;
  }
  // The formula block's records: no part of the program reads them.
  const std::int32_t formulaChars = cursor_.i32();
  // The sign is tested first because n() would turn a negative count into a huge unsigned one. The
  // skip leaves the cursor at the section names.
  if (formulaChars < 0 || !cursor_.skip(n(formulas) * kFormulaBytes + n(formulaChars))) return false;

  // The three tag tables follow the same steps: the name block, the frame words, then setNames(),
  // which is called once both are in place.
  if (!readTagNames(data_.sections)) return false;
  for (D2aSection& section : data_.sections.tags) {
    section.start = cursor_.u32();
    section.end = cursor_.u32();
  }
  data_.sections.setNames();
  if (!readTagNames(data_.pointTags)) return false;
  for (d2a::PointTag& tag : data_.pointTags.tags) tag.frame = cursor_.u32();
  data_.pointTags.setNames();
  if (!readTagNames(data_.soundTags)) return false;
  for (d2a::SoundTag& tag : data_.soundTags.tags) {
    tag.frame = cursor_.u32();
    tag.reserved = 0;
  }
  data_.soundTags.setNames();

  for (D2aVarFloat& record : data_.floatVariableRecords) {
    record.nameId = cursor_.u32();
    // Takes its slice from the float pool filled above, under the same bounds as an object's
    // channel.
    channel(record.channels[0], data_.floatKeys);
  }
  if (cursor_.failed()) return false;
  // Operand words become their loaded form once, before any slot is used;
  // a formula the resolver refuses evaluates to 0.
  data_.resolveFormulas();
  return true;
}

template <class Table>
bool D2bReader::readTagNames(Table& table) {
  const std::int32_t size = cursor_.i32();
  // A size of zero or less means no name block: nothing is consumed and the table's name buffer is
  // left alone.
  if (size > 0) {
    const std::uint8_t* bytes = cursor_.take(static_cast<std::uint64_t>(size));
    if (!bytes) return false;
    table.setNameBuffer(reinterpret_cast<const char*>(bytes), size);
  }
  return !cursor_.failed();
}

bool D2bReader::readObject() {
  const std::uint16_t type = cursor_.u16();
  const std::uint16_t id = cursor_.u16();
  if (cursor_.failed()) return false;
  switch (type) {
    case D2aCommon::kTypeTexture:
    case D2aCommon::kTypeMessage:
    case D2aCommon::kTypeFrame:
    case D2aCommon::kTypeWindow:
    case D2aCommon::kTypeLine:
    case D2aCommon::kTypeReference:
    case D2aCommon::kTypeMessageTag:
    case D2aCommon::kTypeCollision:
      break;
    default:
      // Returning true continues the loop with the next record, so a record of such a type still
      // counts towards the total but creates no object.
      return true;  // a variable record, or an unknown one: nothing follows
  }
  // More records of a class than the header counts find no room.
  D2aCommon* object = data_.createObject(type, id);
  // A null object ends the whole read, since the record's fields could not be stored.
  if (!object) return false;
  // The common part precedes the class part in the file, and readTexture() relies on the flags it
  // sets.
  readCommon(*object);
  switch (type) {
    case D2aCommon::kTypeTexture:
      readTexture(*static_cast<D2aTexture*>(object));
      break;
    case D2aCommon::kTypeMessage:
    case D2aCommon::kTypeMessageTag:
      readMessage(*static_cast<D2aMessage*>(object));
      break;
    case D2aCommon::kTypeWindow:
      readWindow(*static_cast<D2aWindow*>(object));
      break;
    case D2aCommon::kTypeReference:
      readReference(*static_cast<D2aReference*>(object));
      break;
    // Frames, lines and collisions store nothing beyond the common part.
    default:
      break;
  }
  return !cursor_.failed();
}

void D2bReader::readCommon(D2aCommon& object) {
  const std::int32_t version = ctx_.version;
  object.nameId = cursor_.u32();
  // Two bytes are passed over without being stored, to keep the later fields aligned with the
  // file.
  cursor_.skip(2);
  // In older versions the field is absent and the object keeps its initial clip id; bindClips()
  // ignores an id of 0.
  if (version >= 1437) object.clipId = cursor_.u16();
  const std::uint32_t flags = cursor_.u32();
  // A message tag stays one whatever its flags say: the data lists it so.
  object.flags = object.type == D2aCommon::kTypeMessageTag ? flags | D2aCommon::kFlagMessageTag : flags;
  object.dispStart = cursor_.f32();
  object.dispEnd = cursor_.f32();
  if (version >= 1609) object.absoluteDepth = cursor_.u8();
  group(object.varPos, data_.floatKeys);
  group(object.varColor, data_.floatKeys);
  group(object.varRotation, data_.floatKeys);
  group(object.varBlendType, data_.intKeys);
  object.anchor[0] = cursor_.f32();
  object.anchor[1] = cursor_.f32();
  // Read as unsigned and reinterpreted as signed, so FF FF in hex becomes -1.
  object.sdwType = static_cast<std::int16_t>(cursor_.u16());
  group(object.varSdwCol, data_.floatKeys);
  group(object.varSdwOfs, data_.floatKeys);
  // Each slot passes its present pointer in and gets it back when the file gives no formula.
  for (const std::uint8_t*& slot : object.formulas) slot = formula(slot);
  if (version >= 1610) {
    object.anchorScale[0] = cursor_.f32();
    object.anchorScale[1] = cursor_.f32();
  }
}

void D2bReader::readTexture(D2aTexture& texture) {
  narrow(texture.texName);
  narrow(texture.maskName);
  group(texture.varUv_, data_.floatKeys);
  group(texture.varUvMask_, data_.floatKeys);
  for (const std::uint8_t*& slot : texture.uvFormulas_) slot = formula(slot);
  for (const std::uint8_t*& slot : texture.maskUvFormulas_) slot = formula(slot);
  if (ctx_.version >= 1608) {
    texture.enable = cursor_.u8();
    // The six border and slice words are in the file just when the byte is exactly 1; with any
    // other value the record continues without them.
    if (texture.enable == 1) {
      texture.border_l = cursor_.f32();
      texture.border_r = cursor_.f32();
      texture.border_t = cursor_.f32();
      texture.border_b = cursor_.f32();
      texture.slice_tex_w = cursor_.u32();
      texture.slice_tex_h = cursor_.u32();
    }
  }
  // Stops before any texture request is made from names or flags that may be only half read.
  if (cursor_.failed()) return;
  // The requests copy the names, which the texture keeps as well.
  const SimpleString texName = texture.texName;
  const SimpleString maskName = texture.maskName;
  const bool load = ctx_.loadFlag != 0;
  if (!(texture.flags & D2aCommon::kFlagUntextured)) texture.setTexture(texName.c_str(), load);
  if (texture.flags & D2aCommon::kFlagMask) texture.setMaskTexture(maskName.c_str(), load);
}

void D2bReader::readMessage(D2aMessage& message) {
  const std::int32_t version = ctx_.version;
  message.font = cursor_.u16();
  message.align = cursor_.u8();
  message.alignV = cursor_.u8();
  message.wnd_x = cursor_.f32();
  message.wnd_y = cursor_.f32();
  message.linespace = cursor_.f32();
  group(message.varString, data_.stringKeys);
  message.flowEnable = cursor_.u8();
  message.curning = cursor_.u8();
  message.rand_seed = cursor_.u32();
  // The order of this list is the order of the groups in the file, so rearranging it would give
  // each group another one's data.
  for (D2aVarFloat* flow : {&message.flowPosTime, &message.flowPosOfsBase, &message.flowPosOfsMove,
                            &message.flowPosScale, &message.flowAlphaTime, &message.flowAlphaRange,
                            &message.flowRotRange, &message.flowSizeRange}) {
    group(*flow, data_.floatKeys);
  }
  if (version >= 1608) message.character_gap = cursor_.f32();
  // These fields come as one block: a version of 1612 or more has them all, and an older file
  // leaves the members as they were.
  if (version >= 1612) {
    message.revealEnable = cursor_.u8();
    group(message.appearanceType, data_.intKeys);
    group(message.msgSpeed, data_.floatKeys);
    group(message.msgInterval, data_.floatKeys);
    message.adjust_frame = cursor_.u8();
    group(message.endFrame, data_.intKeys);
    message.only_hide = cursor_.u8();
  }
}

void D2bReader::readWindow(D2aWindow& window) {
  window.windowType_ = cursor_.i32();
  window.windowRate_[0] = cursor_.f32();
  window.windowRate_[1] = cursor_.f32();
  window.windowOffset_[0] = cursor_.f32();
  window.windowOffset_[1] = cursor_.f32();
}

void D2bReader::readReference(D2aReference& reference) {
  const std::int32_t version = ctx_.version;
  const std::int32_t count = cursor_.i32();
  // Each id takes two bytes, so the count is held against the bytes left before memory is reserved
  // for it.
  if (count < 0 || static_cast<std::uint64_t>(count) * 2 > cursor_.left()) {
    cursor_.fail();
    return;
  }
  PendingChildren pending{&reference, {}};
  pending.ids.reserve(static_cast<std::uint32_t>(count));
  for (std::int32_t i = 0; i < count; ++i) pending.ids.push_back(cursor_.u16());
  children_.push_back(std::move(pending));
  if (version >= 1508) {
    reference.refType = cursor_.i32();
    // A type of 0 has no file name after it, nor the command and flag of later versions.
    if (reference.refType != 0) {
      SimpleString file;
      narrow(file);
      if (cursor_.failed()) return;
      RefFile::setRefFile(reference.refFile, file.c_str());
      if (version >= 1510) {
        SimpleString command;
        narrow(command);
        const std::int32_t flag = cursor_.i32();
        // The command and flag are read before this test, so the cursor moves past them whether or
        // not there is a file object to receive them.
        if (reference.refFile) {
          reference.refFile->command = command;
          reference.refFile->flag = flag;
        }
      }
    }
  }
  if (version >= 1608) {
    reference.anchorEnable = cursor_.u8();
    if (reference.anchorEnable == 1) reference.anchorType = cursor_.i32();
  }
}

const std::uint8_t* D2bReader::formula(const std::uint8_t* kept) {
  const std::int32_t offset = cursor_.i32();
  const std::uint32_t size = data_.formulaByteCode.count();
  // The offset word is consumed in every case; a negative one, or a layout without byte code,
  // leaves the slot as it was.
  if (cursor_.failed() || offset < 0 || size == 0) return kept;
  // The last valid start is size - 1: with 20 bytes of code, 19 is accepted and 20 fails the read.
  if (static_cast<std::uint32_t>(offset) >= size) {
    cursor_.fail();
    return kept;
  }
  return data_.formulaByteCode.data() + offset;
}

void D2bReader::narrow(SimpleString& out) {
  const std::int32_t length = cursor_.i32();
  // The length is tested for a negative value before the cast to unsigned. The stored bytes are
  // consumed in full, though the text ends at the first zero byte among them.
  if (length < 0 || length > kMaxStringUnits) {
    cursor_.fail();
    return;
  }
  const std::uint8_t* bytes = cursor_.take(static_cast<std::uint64_t>(length));
  if (!bytes) return;
  std::uint64_t n = 0;
  while (n < static_cast<std::uint64_t>(length) && bytes[n] != 0) ++n;
  out.assign(reinterpret_cast<const char*>(bytes), n);
}

void D2bReader::wide(SimpleStringWide& out) {
  const std::int32_t length = cursor_.i32();
  // The limit also protects the fixed buffer below, which has room for exactly kMaxStringUnits
  // units.
  if (length < 0 || length > kMaxStringUnits) {
    cursor_.fail();
    return;
  }
  const std::uint8_t* bytes = cursor_.take(static_cast<std::uint64_t>(length) * 2);
  if (!bytes) return;
  char16_t units[kMaxStringUnits];
  std::uint64_t n = 0;
  for (; n < static_cast<std::uint64_t>(length); ++n) {
    const auto unit = static_cast<char16_t>((bytes[2 * n] << 8) | bytes[2 * n + 1]);
    // A zero unit ends the text early, but take() has already moved the cursor past the full
    // stored length.
    if (unit == 0) break;
    units[n] = unit;
  }
  out.assign(units, n);
}

void D2bReader::bindChildren() {
  for (PendingChildren& pending : children_) {
    D2aReference& reference = *pending.reference;
    // The list is rebuilt from the file's ids alone, in file order, with room for all of them even
    // if some are dropped.
    reference.children.clear();
    reference.children.reserve(static_cast<std::uint32_t>(pending.ids.size()));
    for (const std::uint16_t id : pending.ids) {
      D2aCommon* child = data_.findObjectById(id);
      // An id that names nothing, the root or the reference itself would
      // leave a hole or a loop in the tree.
      if (!child || child == &data_.root || child == &reference) continue;
      reference.children.push(child);
      child->setParent(&reference, true);
    }
  }
}

void D2bReader::bindClips() {
  for (D2aCommon* object : data_.objects) {
    // An id of 0 means no clip object. The lookup works for a clip object stored after its user
    // because all objects exist by now.
    if (object->clipId != 0) object->setClipObject(data_.findObjectById(object->clipId));
  }
}

void D2bReader::resolveTextReferences() {
  const bool wideIds = ctx_.version >= 1409;
  for (D2aCommon* object : data_.objects) {
    // Message tags are passed over here, although readMessage() loads their text in the same way.
    if (object->type != D2aCommon::kTypeMessage) continue;
    D2aKeyList<SimpleStringWide>& list = static_cast<D2aMessage*>(object)->varString.channels[0];
    for (std::int32_t k = 0; k < list.count(); ++k) {
      SimpleStringWide& text = list.keyAt(k)->value;
      const char16_t* units = text.c_str();
      const std::uint64_t length = text.length();
      // A first unit of 0xFFFF marks the text as a reference to a message id; other texts stay as
      // read.
      if (length == 0 || units[0] != 0xFFFF) continue;
      // Units past the end count as 0, so a short reference still gives an id without reading
      // outside the text.
      const auto unit = [&](std::uint64_t i) { return i < length ? static_cast<std::uint32_t>(units[i]) : 0u; };
      // From version 1409 the id is packed from three units: 1, 2 and 3 give 1048576 + 512 + 3 =
      // 1049091. The masks drop the high bits, so 0x1002 counts as 2, and 0x1000 carries a 0 that
      // wide() does not take for the end. Older files hold the whole id in one unit.
      const std::uint32_t id =
          wideIds ? (unit(1) << 20) + ((unit(2) & 0xFFF) << 8) + (unit(3) & 0xFF) : unit(1);
      // A refused lookup leaves a single space, so the marker and id units do not remain as
      // visible text.
      if (!ctx_.messages->getMessage(text, static_cast<std::int32_t>(id))) text.assignCStr(u" ");
    }
  }
}

// Leaves data as constructed: the root alone, no pools, tables or tags.
void discard(D2aData& data) {
  // The objects go first, because their channels and formula slots may point into the pools
  // emptied below.
  data.clear();
  // The variable list holds the addresses of these records, so they are taken out before the
  // resize destroys them.
  for (D2aVarFloat& record : data.floatVariableRecords) data.variables.remove(&record);
  data.floatVariableRecords.resize(0);
  data.formulaValues.clear();
  data.formulaByteCode.resize(0);
  data.intKeys.resize(0);
  data.floatKeys.resize(0);
  data.stringKeys.resize(0);
  data.sections.setNameBuffer(nullptr, 0);
  data.sections.resize(0);
  data.pointTags.setNameBuffer(nullptr, 0);
  data.pointTags.resize(0);
  data.soundTags.setNameBuffer(nullptr, 0);
  data.soundTags.resize(0);
  data.LoopStart = 0.0f;
  data.LoopEnd = -1.0f;
  data.length = 1.0f;
}

}  // namespace

// A null or empty input fails at the version test. The message tables may be null, in which case
// message references keep their marker and id units.
bool loadD2b(const std::uint8_t* bytes, std::uint64_t size, D2aData& data, const D2aMessageTables* messages,
             bool load) {
  D2bReadContext context;
  context.data = &data;
  context.messages = messages;
  context.loadFlag = load ? 1 : 0;
  D2bReader reader(bytes, size, context);
  if (reader.read()) return true;
  discard(data);
  return false;
}

}  // namespace ovn
