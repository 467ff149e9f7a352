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

template <class String>
bool sameText(const String& a, const String& b) {
  const std::uint64_t n = a.length();
  if (n != b.length()) return false;
  return n == 0 || std::memcmp(a.c_str(), b.c_str(), n * sizeof(*a.c_str())) == 0;
}

// Every object of the data in one order: the list, then the message tags.
template <class Visit>
void forEachObject(D2aData& data, Visit visit) {
  for (D2aCommon* object : data.objects) visit(*object);
  for (D2aCommon* object : data.messageTagObjects) visit(*object);
}

// Every key list of every listed group, kind by kind, in list order.
template <class Visit>
void forEachKeyList(D2aVariableTable& table, Visit visit) {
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

}  // namespace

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

  struct PictureRecord {
    SimpleString texName;
    SimpleString maskName;
    Texture textures[3];
    Texture maskTextures[3];
    std::int32_t textureIndex = 0;
    std::int32_t maskIndex = 0;
    float colorMatrix[16] = {};
    float colorFilter[4] = {};
    std::uint8_t colorMatrixEnable = 0;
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
  std::uint32_t childCount = 0;
  // The key count of every key list, then every key in the same order.
  std::vector<std::int32_t> keyCounts;
  std::vector<D2aKey<float>> floatKeys;
  std::vector<D2aKey<std::int32_t>> intKeys;
  std::vector<D2aKey<SimpleStringWide>> stringKeys;
  std::vector<ObjectRecord> objects;
  // One per picture and per message, in object order.
  std::vector<PictureRecord> pictures;
  std::vector<MessageRecord> messages;
};

D2aTask::~D2aTask() { memory::destroyTagged(loaded_); }

bool D2aTask::keepLoadedState() {
  if (state_ != kStateReady) return false;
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
    record.keyCounts.push_back(list.count());
    for (std::int32_t k = 0; k < list.count(); ++k) {
      const auto& key = *list.keyAt(k);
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
    LoadedState::ObjectRecord o;
    o.flags = object.flags;
    o.dispStart = object.dispStart;
    o.dispEnd = object.dispEnd;
    o.parent = object.parent;
    o.parentId = object.parentId;
    o.clipObject = object.clipObject;
    o.clipId = object.clipId;
    o.clipRect = object.clipRect;
    o.sdwType = object.sdwType;
    o.absoluteDepth = object.absoluteDepth;
    for (int i = 0; i < 2; ++i) {
      o.anchor[i] = object.anchor[i];
      o.anchorScale[i] = object.anchorScale[i];
    }
    record.objects.push_back(o);
    if (object.type == D2aCommon::kTypeTexture) {
      const auto& picture = static_cast<const D2aTexture&>(object);
      LoadedState::PictureRecord& p = record.pictures.emplace_back();
      p.texName.assignCStr(picture.texName.c_str());
      p.maskName.assignCStr(picture.maskName.c_str());
      for (int i = 0; i < 3; ++i) {
        p.textures[i] = picture.textures_[i];
        p.maskTextures[i] = picture.maskTextures_[i];
      }
      p.textureIndex = picture.textureIndex_;
      p.maskIndex = picture.maskIndex_;
      for (int i = 0; i < 16; ++i) p.colorMatrix[i] = picture.colorMatrix_[i];
      for (int i = 0; i < 4; ++i) p.colorFilter[i] = picture.colorFilter_[i];
      p.colorMatrixEnable = picture.colorMatrixEnable_;
    } else if (object.type == D2aCommon::kTypeMessage || object.type == D2aCommon::kTypeMessageTag) {
      const auto& message = static_cast<const D2aMessage&>(object);
      LoadedState::MessageRecord& m = record.messages.emplace_back();
      m.reveal.kind = message.reveal.kind;
      m.reveal.startFrame = message.reveal.startFrame;
      m.reveal.offset = message.reveal.offset;
      for (float alpha : message.reveal.alphas) m.reveal.alphas.push(alpha);
      m.animation = message.animation;
      for (int i = 0; i < 2; ++i) {
        m.textScale[i] = message.textScale[i];
        m.shadowOffset[i] = message.shadowOffset[i];
      }
      for (int i = 0; i < 4; ++i) {
        m.textColor[i] = message.textColor[i];
        m.shadowColor[i] = message.shadowColor[i];
      }
      m.tagsDrawOwn = message.tagsDrawOwn;
    }
  });
  for (D2aTask& child : children_) {
    if (child.state_ == kStateReady) child.keepLoadedState();
  }
  return true;
}

bool D2aTask::matchesLoadedState() const {
  if (!loaded_) return false;
  const LoadedState& record = *loaded_;
  if (record.childCount != children_.count()) return false;
  if (record.objects.size() != data_.objects.count() + data_.messageTagObjects.count()) return false;
  std::size_t lists = 0;
  std::size_t keys[3] = {};
  bool same = true;
  forEachKeyList(const_cast<D2aVariableTable&>(data_.variables), [&](auto& list) {
    if (lists >= record.keyCounts.size() || record.keyCounts[lists] != list.count()) same = false;
    ++lists;
    using Key = std::decay_t<decltype(*list.keyAt(0))>;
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
    if (child.loaded_ && !child.matchesLoadedState()) return false;
  }
  return true;
}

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
  std::size_t picture = 0;
  std::size_t message = 0;
  forEachObject(data_, [&](D2aCommon& target) {
    const LoadedState::ObjectRecord& o = record.objects[object++];
    target.flags = o.flags;
    target.dispStart = o.dispStart;
    target.dispEnd = o.dispEnd;
    target.parent = o.parent;
    target.parentId = o.parentId;
    target.clipObject = o.clipObject;
    target.clipId = o.clipId;
    target.clipRect = o.clipRect;
    target.sdwType = o.sdwType;
    target.absoluteDepth = o.absoluteDepth;
    for (int i = 0; i < 2; ++i) {
      target.anchor[i] = o.anchor[i];
      target.anchorScale[i] = o.anchorScale[i];
    }
    if (target.type == D2aCommon::kTypeTexture) {
      auto& p = static_cast<D2aTexture&>(target);
      const LoadedState::PictureRecord& kept = record.pictures[picture++];
      if (!sameText(p.texName, kept.texName)) p.texName.assignCStr(kept.texName.c_str());
      if (!sameText(p.maskName, kept.maskName)) p.maskName.assignCStr(kept.maskName.c_str());
      for (int i = 0; i < 3; ++i) {
        p.textures_[i] = kept.textures[i];
        p.maskTextures_[i] = kept.maskTextures[i];
      }
      p.textureIndex_ = kept.textureIndex;
      p.maskIndex_ = kept.maskIndex;
      p.currentTexture_ = &p.textures_[kept.textureIndex];
      p.currentMask_ = &p.maskTextures_[kept.maskIndex];
      for (int i = 0; i < 16; ++i) p.colorMatrix_[i] = kept.colorMatrix[i];
      for (int i = 0; i < 4; ++i) p.colorFilter_[i] = kept.colorFilter[i];
      p.colorMatrixEnable_ = kept.colorMatrixEnable;
    } else if (target.type == D2aCommon::kTypeMessage || target.type == D2aCommon::kTypeMessageTag) {
      auto& m = static_cast<D2aMessage&>(target);
      const LoadedState::MessageRecord& kept = record.messages[message++];
      m.reveal.kind = kept.reveal.kind;
      m.reveal.startFrame = kept.reveal.startFrame;
      m.reveal.offset = kept.reveal.offset;
      if (m.reveal.alphas.count() != kept.reveal.alphas.count()) m.reveal.alphas.resize(kept.reveal.alphas.count());
      for (std::uint32_t i = 0; i < kept.reveal.alphas.count(); ++i) m.reveal.alphas[i] = kept.reveal.alphas[i];
      m.animation = kept.animation;
      for (int i = 0; i < 2; ++i) {
        m.textScale[i] = kept.textScale[i];
        m.shadowOffset[i] = kept.shadowOffset[i];
      }
      for (int i = 0; i < 4; ++i) {
        m.textColor[i] = kept.textColor[i];
        m.shadowColor[i] = kept.shadowColor[i];
      }
      m.tagsDrawOwn = kept.tagsDrawOwn;
      m.clearLayoutCache();
      m.runs.clear();
    }
  });
  data_.currentFrame = record.currentFrame;
  data_.variables.evaluateAll(data_.currentFrame);
  for (D2aTask& child : children_) {
    if (child.loaded_) child.restoreLoadedState();
  }
}

bool D2aTask::resetToLoaded() {
  if (!matchesLoadedState()) return false;
  restoreLoadedState();
  return true;
}

}  // namespace ovn
