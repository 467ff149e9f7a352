// The loaded state of ovn::D2aTask (see d2a_task.h): a record of what
// loading gave a task, so that an owner keeping the layout for its next use
// gives it back instead of reading and building the file again.
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/core/tagged_object.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/d2a_texture.h"

namespace ovn {

namespace {

// Lengths are compared first, so memcmp runs over two texts of equal size. The element size comes
// from c_str(), which lets one template serve narrow and wide strings: five char16_t units compare
// ten bytes. Two empty texts are equal without their pointers being read.
template <class String>
bool sameText(const String& a, const String& b) {
  const std::uint64_t n = a.length();
  if (n != b.length()) return false;
  return n == 0 || std::memcmp(a.c_str(), b.c_str(), n * sizeof(*a.c_str())) == 0;
}

// Every object of the data in one order: the list, then the message tags.
template <class Visit>
void forEachObject(D2aData& data, Visit visit) {
  // Records are paired with objects by their place in this walk, not by name. With ten listed
  // objects, the first message tag has record 10. Keeping and restoring must therefore both go
  // through here.
  for (D2aCommon* object : data.objects) visit(*object);
  for (D2aCommon* object : data.messageTagObjects) visit(*object);
}

// Every key list of every listed group, kind by kind, in list order.
template <class Visit>
void forEachKeyList(D2aVariableTable& table, Visit visit) {
  // The lambda is generic because the groups differ in key type and channel count. A visitor must
  // likewise accept any list type.
  auto lists = [&visit](const auto& groups) {
    for (auto* group : groups) {
      for (auto& channel : group->channels) visit(channel);
    }
  };
  lists(table.floats());
  lists(table.positions());
  lists(table.uvs());
  lists(table.colors());
  lists(table.strings());
  lists(table.ints());
}

// The settings of an object, a picture and a message, from an object into
// its record or back.
template <class From, class To>
void copyObject(const From& from, To& to) {
  to.flags = from.flags;
  to.dispStart = from.dispStart;
  to.dispEnd = from.dispEnd;
  // The parent and clip links are copied as plain pointers, so a record is usable only while the
  // objects it was taken from still exist.
  to.parent = from.parent;
  to.parentId = from.parentId;
  to.clipObject = from.clipObject;
  to.clipId = from.clipId;
  to.clipRect = from.clipRect;
  to.sdwType = from.sdwType;
  to.absoluteDepth = from.absoluteDepth;
  for (int i = 0; i < 2; ++i) {
    to.anchor[i] = from.anchor[i];
    to.anchorScale[i] = from.anchorScale[i];
  }
}

// The current texture and mask pointers are left out, because they point into the object's own
// arrays. restoreLoadedState sets them again from the two indices copied here.
template <class From, class To>
void copyPicture(const From& from, To& to) {
  // Names are copied only when they changed: no allocation otherwise.
  if (!sameText(to.texName, from.texName)) to.texName.assignCStr(from.texName.c_str());
  if (!sameText(to.maskName, from.maskName)) to.maskName.assignCStr(from.maskName.c_str());
  for (int i = 0; i < 3; ++i) {
    to.textures_[i] = from.textures_[i];
    to.maskTextures_[i] = from.maskTextures_[i];
  }
  to.textureIndex_ = from.textureIndex_;
  to.maskIndex_ = from.maskIndex_;
  for (int i = 0; i < 16; ++i) to.colorMatrix_[i] = from.colorMatrix_[i];
  for (int i = 0; i < 4; ++i) to.colorFilter_[i] = from.colorFilter_[i];
  to.colorMatrixEnable_ = from.colorMatrixEnable_;
}

template <class From, class To>
void copyMessage(const From& from, To& to) {
  to.reveal.kind = from.reveal.kind;
  to.reveal.startFrame = from.reveal.startFrame;
  to.reveal.offset = from.reveal.offset;
  const std::uint32_t alphas = from.reveal.alphas.count();
  // An array that already has the recorded length is overwritten in place. After this line both
  // arrays have equal length, which the loop below relies on.
  if (to.reveal.alphas.count() != alphas) to.reveal.alphas.resize(alphas);
  for (std::uint32_t i = 0; i < alphas; ++i) to.reveal.alphas[i] = from.reveal.alphas[i];
  to.animation = from.animation;
  for (int i = 0; i < 2; ++i) {
    to.textScale[i] = from.textScale[i];
    to.shadowOffset[i] = from.shadowOffset[i];
  }
  for (int i = 0; i < 4; ++i) {
    to.textColor[i] = from.textColor[i];
    to.shadowColor[i] = from.shadowColor[i];
  }
  to.tagsDrawOwn = from.tagsDrawOwn;
}

}  // namespace

// The record holds no names or ids, only values in walk order. It fits a task only while the
// counts of lists, keys and objects are unchanged, which matchesLoadedState checks before anything
// is written back.
struct D2aTask::LoadedState {
  struct ObjectRecord {
    std::uint32_t flags = 0;
    float dispStart = 0.0f;
    float dispEnd = 0.0f;
    D2aCommon* parent = nullptr;
    std::uint16_t parentId = 0;
    D2aCommon* clipObject = nullptr;
    std::uint16_t clipId = 0;
    ClipRect clipRect;
    std::int16_t sdwType = 0;
    std::uint8_t absoluteDepth = 0;
    float anchor[2] = {};
    float anchorScale[2] = {};
  };

  // The records' members are named as the object's they keep, so that one
  // copy serves both ways (copyObject and the others below).
  struct PictureRecord {
    SimpleString texName;
    SimpleString maskName;
    Texture textures_[3];
    Texture maskTextures_[3];
    std::int32_t textureIndex_ = 0;
    std::int32_t maskIndex_ = 0;
    float colorMatrix_[16] = {};
    float colorFilter_[4] = {};
    std::uint8_t colorMatrixEnable_ = 0;
  };

  struct MessageRecord {
    D2aMessage::RevealState reveal;
    TextAnimation animation;
    float textScale[2] = {};
    float textColor[4] = {};
    float shadowOffset[2] = {};
    float shadowColor[4] = {};
    std::uint8_t tagsDrawOwn = 0;
  };

  std::uint8_t flags = 0;
  float speed = 0.0f;
  float frame = 0.0f;
  std::int32_t loopCount = 0;
  std::int32_t section = -1;
  float rangeStart = 0.0f;
  float rangeEnd = 0.0f;
  LayerListElement* layer = nullptr;
  float currentFrame = 0.0f;
  // Only compared, never restored: each child task keeps a record of its own.
  std::uint32_t childCount = 0;
  // The key count of every key list, then every key in the same order.
  std::vector<std::int32_t> keyCounts;
  // Keys of all lists of one type run on without gaps. If the first three float lists have 2, 0
  // and 3 keys, the third list's keys are floatKeys 2 to 4.
  std::vector<D2aKey<float>> floatKeys;
  std::vector<D2aKey<std::int32_t>> intKeys;
  std::vector<D2aKey<SimpleStringWide>> stringKeys;
  std::vector<ObjectRecord> objects;
  // One per picture and per message, in object order.
  std::vector<PictureRecord> pictures;
  std::vector<MessageRecord> messages;
};

// Destroying the record needs the complete LoadedState type, so this must stay below the struct's
// definition.
D2aTask::~D2aTask() { memory::destroyTagged(loaded_); }

// Takes a new record of a ready task and of its ready children, replacing any earlier one. The
// result speaks for this task only; what a child's call returns is not passed on.
bool D2aTask::keepLoadedState() {
  if (state_ != kStateReady) return false;
  // The old record goes before the new one is made. If the allocation fails, loaded_ is null and
  // resetToLoaded returns false from then on.
  memory::destroyTagged(loaded_);
  loaded_ = memory::createTagged<LoadedState>("D2aTask::LoadedState", memory::getCurrentAllocator());
  if (!loaded_) return false;
  LoadedState& record = *loaded_;
  record.flags = flags_;
  record.speed = speed_;
  record.frame = frame_;
  record.loopCount = loopCount_;
  record.section = section_;
  record.rangeStart = rangeStart_;
  record.rangeEnd = rangeEnd_;
  record.layer = layer_;
  record.currentFrame = data_.currentFrame;
  record.childCount = children_.count();
  forEachKeyList(data_.variables, [&record](auto& list) {
    // An empty list also gets its entry, a 0, so that entry i stays with list i of the walk.
    record.keyCounts.push_back(list.count());
    for (std::int32_t k = 0; k < list.count(); ++k) {
      const auto& key = *list.keyAt(k);
      // The vector is chosen at compile time by key type. A key type other than these three would
      // fall to the last branch and fail to compile there.
      if constexpr (std::is_same_v<std::decay_t<decltype(key)>, D2aKey<float>>) {
        record.floatKeys.push_back(key);
      } else if constexpr (std::is_same_v<std::decay_t<decltype(key)>, D2aKey<std::int32_t>>) {
        record.intKeys.push_back(key);
      } else {
        record.stringKeys.push_back(key);
      }
    }
  });
  forEachObject(data_, [&record](D2aCommon& object) {
    copyObject(object, record.objects.emplace_back());
    if (object.type == D2aCommon::kTypeTexture) {
      // Pictures and messages have their own dense vectors. Objects of the types texture, message,
      // texture give pictures[0], messages[0] and pictures[1].
      copyPicture(static_cast<const D2aTexture&>(object), record.pictures.emplace_back());
    } else if (object.type == D2aCommon::kTypeMessage || object.type == D2aCommon::kTypeMessageTag) {
      copyMessage(static_cast<const D2aMessage&>(object), record.messages.emplace_back());
    }
  });
  for (D2aTask& child : children_) {
    if (child.state_ == kStateReady) child.keepLoadedState();
  }
  return true;
}

// Compares the shape of the task with the record, not its values: changed values are what a
// restore is there to undo. It writes nothing.
bool D2aTask::matchesLoadedState() const {
  if (!loaded_) return false;
  const LoadedState& record = *loaded_;
  if (record.childCount != children_.count()) return false;
  if (record.objects.size() != data_.objects.count() + data_.messageTagObjects.count()) return false;
  std::size_t lists = 0;
  std::size_t keys[3] = {};
  bool same = true;
  // The walk takes a table that is not const; the cast holds because this visitor only reads
  // counts.
  forEachKeyList(const_cast<D2aVariableTable&>(data_.variables), [&](auto& list) {
    // The size test comes first, so extra lists never index past keyCounts. The walk cannot stop
    // early, hence the flag. Too few lists show up afterwards, when the total is compared.
    if (lists >= record.keyCounts.size() || record.keyCounts[lists] != list.count()) same = false;
    ++lists;
    using Key = std::decay_t<decltype(*list.keyAt(0))>;
    // 0 is float, 1 is integer and 2 is text, the same numbering as the read positions in
    // restoreLoadedState.
    const std::size_t kind = std::is_same_v<Key, D2aKey<float>> ? 0 : std::is_same_v<Key, D2aKey<std::int32_t>> ? 1 : 2;
    keys[kind] += static_cast<std::size_t>(list.count());
  });
  if (!same || lists != record.keyCounts.size() || keys[0] != record.floatKeys.size() ||
      keys[1] != record.intKeys.size() || keys[2] != record.stringKeys.size()) {
    return false;
  }
  std::size_t pictures = 0;
  std::size_t messages = 0;
  for (const D2aCommon* object : data_.objects) {
    pictures += object->type == D2aCommon::kTypeTexture;
    messages += object->type == D2aCommon::kTypeMessage || object->type == D2aCommon::kTypeMessageTag;
  }
  for (const D2aCommon* object : data_.messageTagObjects) {
    pictures += object->type == D2aCommon::kTypeTexture;
    messages += object->type == D2aCommon::kTypeMessage || object->type == D2aCommon::kTypeMessageTag;
  }
  if (pictures != record.pictures.size() || messages != record.messages.size()) return false;
  // A child that was ready when the record was taken has its own.
  for (const D2aTask& child : children_) {
    // A child without a record does not block the reset; the restore passes over it too.
    if (child.loaded_ && !child.matchesLoadedState()) return false;
  }
  return true;
}

// Requires a record that matchesLoadedState has just accepted. Nothing here checks the pointer or
// the indices into the record's vectors.
void D2aTask::restoreLoadedState() {
  const LoadedState& record = *loaded_;
  flags_ = record.flags;
  speed_ = record.speed;
  frame_ = record.frame;
  loopCount_ = record.loopCount;
  section_ = record.section;
  rangeStart_ = record.rangeStart;
  rangeEnd_ = record.rangeEnd;
  layer_ = record.layer;
  // One read position per key type. They run on from list to list and are not set back between
  // them.
  std::size_t at[3] = {};
  forEachKeyList(data_.variables, [&](auto& list) {
    for (std::int32_t k = 0; k < list.count(); ++k) {
      auto& key = *list.keyAt(k);
      using Key = std::decay_t<decltype(key)>;
      if constexpr (std::is_same_v<Key, D2aKey<float>>) {
        key = record.floatKeys[at[0]++];
      } else if constexpr (std::is_same_v<Key, D2aKey<std::int32_t>>) {
        key = record.intKeys[at[1]++];
      } else {
        const D2aKey<SimpleStringWide>& kept = record.stringKeys[at[2]++];
        key.frame = kept.frame;
        key.curve = kept.curve;
        // Most texts are as loaded: copying only a changed one keeps the
        // reset from allocating for them.
        if (!sameText(key.value, kept.value)) key.value = kept.value;
      }
    }
  });
  std::size_t object = 0;
  // The next picture and message record.
  std::size_t next[2] = {};
  forEachObject(data_, [&](D2aCommon& target) {
    copyObject(record.objects[object++], target);
    if (target.type == D2aCommon::kTypeTexture) {
      auto& picture = static_cast<D2aTexture&>(target);
      copyPicture(record.pictures[next[0]++], picture);
      // Must follow copyPicture, which brings back the index and the textures. A restored index of
      // 2 makes the pointer &textures_[2].
      picture.currentTexture_ = &picture.textures_[picture.textureIndex_];
      picture.currentMask_ = &picture.maskTextures_[picture.maskIndex_];
    } else if (target.type == D2aCommon::kTypeMessage || target.type == D2aCommon::kTypeMessageTag) {
      auto& message = static_cast<D2aMessage&>(target);
      copyMessage(record.messages[next[1]++], message);
      // The record holds neither the layout cache nor the runs, so without these two calls the
      // last use's would outlive the restored text settings.
      message.clearLayoutCache();
      message.runs.clear();
    }
  });
  data_.currentFrame = record.currentFrame;
  // Comes after all keys and the current frame are back, so that the evaluation works from loaded
  // keys and not from those of the last use.
  data_.variables.evaluateAll(data_.currentFrame);
  for (D2aTask& child : children_) {
    if (child.loaded_) child.restoreLoadedState();
  }
}

// The whole tree of tasks is checked before the first write, so a false result leaves this task
// and its children as they were.
bool D2aTask::resetToLoaded() {
  if (!matchesLoadedState()) return false;
  restoreLoadedState();
  return true;
}

}  // namespace ovn
