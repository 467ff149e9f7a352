#pragma once
// EventResourceStore: the shared cache of the 2D events' resources:
// character textures (".dds"), D2a layouts (the characters' portraits) and
// effect files. Commands add what a scene will show before it starts and
// release it afterwards (references); the scenes acquire loaded resources
// while they draw and release them again (uses). An entry without
// references and users survives five more store updates, so a resource one
// scene lets go and the next asks for is not loaded again; then its holder
// is deleted.
//
// A texture add matches an entry of any kind with the same name id; a D2a
// or effect add matches the same name id and variant. Counts never go below
// 0: a release past 0 leaves a notice and changes nothing.
//
// The event manager creates the store and updates it in its normal and its
// paused frames.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace ovn {
class D2aTask;
class Texture;
}  // namespace ovn

namespace vask {

class EventResource;

class EventResourceStore {
public:
  static constexpr std::int32_t kKeepUpdates = 5;
  static constexpr std::uint64_t kPortraitNameCapacity = 128;

  struct Entry {
    EventResource* holder = nullptr;  // owned
    std::int32_t refCount = 1;
    std::int32_t useCount = 0;
    std::int32_t keepCount = kKeepUpdates;
    std::int32_t keepReset = kKeepUpdates;
  };

  // The singleton (tag "EventResourceStore::instance__"); the destructor
  // deletes every holder.
  static EventResourceStore* createInstance();
  static EventResourceStore* getInstance();
  static void destroyInstance();

  // ---- References ----
  // A name equal to ".dds" is ignored. charaValue is kept with the holder.
  void addTexture(const char* name, std::int32_t charaValue);
  void releaseTexture(const char* name);
  void addD2a(const char* name, std::int32_t charaValue, std::int32_t variant);
  void releaseD2a(const char* name, std::int32_t variant);
  void addEffect(const char* name);
  void releaseEffect(const char* name);
  // The first entry of the name id and variant; -1 when none.
  std::int32_t findIndex(const char* name, std::int32_t variant) const;
  bool isAnyLoading() const;
  bool isReady() const { return true; }
  // Polls every holder and collects the entries left without references
  // and users for five updates.
  void update();

  // ---- A character's resources (event characters only); each add has a
  // release twin that releases what it added ----
  // Every texture of the character and its portrait (body 0, variant).
  void addCharaResources(std::int32_t chara, std::int32_t variant);
  void releaseCharaResources(std::int32_t chara, std::int32_t variant);
  void addCharaKindTextures(std::int32_t chara, std::int32_t kind);
  void releaseCharaKindTextures(std::int32_t chara, std::int32_t kind);
  void addCharaBodyTextures(std::int32_t chara, std::uint32_t body, std::int32_t kind);
  void releaseCharaBodyTextures(std::int32_t chara, std::uint32_t body, std::int32_t kind);
  // A type of 1000 or more counts as type - 1000.
  void addCharaTypeTextures(std::int32_t chara, std::uint32_t body, std::int32_t type, std::int32_t kind);
  void releaseCharaTypeTextures(std::int32_t chara, std::uint32_t body, std::int32_t type, std::int32_t kind);
  // Characters 602 to 605 have no portrait.
  void addCharaPortrait(std::int32_t chara, std::uint32_t body, std::int32_t variant);
  void releaseCharaPortrait(std::int32_t chara, std::uint32_t body, std::int32_t variant);

  // "charapic_g_stand_ch%03d_m%02d_%02d.d2b" of the character (930 uses
  // 30's) and the model its body id selects.
  static void portraitName(std::int32_t chara, std::uint32_t body, char (&out)[kPortraitNameCapacity]);
  // The master: character 302 for a female player, else 301, with the body
  // id of its costume; -1 and 0 without a game task.
  static void masterKey(std::int32_t& chara, std::uint32_t& body);

  // ---- Uses ----
  // A loaded resource (null while loading, for a failed one and for a key
  // nothing matches); counted as a use unless null while loading. used, when
  // given, tells whether this call counted one (a failed resource's null
  // does), so that the caller gives back exactly what it took.
  // The message form: body 0, kind 4, selector 0, no variant.
  ovn::Texture* acquireTexture(std::int32_t chara, std::int32_t type);
  // The kinds a caller names: the message pictures (kind 4, the seamless
  // message's faces and icons) are looked up, added and released as the
  // texture database's faces (kind 1), which is all it lists of them.
  static constexpr std::int32_t kMessageKind = 4;
  static constexpr std::int32_t kFaceKind = 1;
  // The full form (kind 1).
  ovn::Texture* acquireTexture(std::int32_t chara, std::uint32_t body, std::int32_t type, std::int32_t variantIndex,
                               std::int32_t selector, bool* used = nullptr);
  void releaseTexture(std::int32_t chara, std::int32_t type);
  void releaseTexture(std::int32_t chara, std::uint32_t body, std::int32_t type, std::int32_t variantIndex,
                      std::int32_t selector);
  ovn::D2aTask* acquirePortrait(std::int32_t chara, std::uint32_t body, std::int32_t variant, bool* used = nullptr);
  void releasePortrait(std::int32_t chara, std::uint32_t body, std::int32_t variant);
  // The database lists a face (kind 1) of the character, body and type.
  bool hasTypeTextures(std::int32_t chara, std::uint32_t body, std::int32_t type) const;

  std::uint32_t count() const { return entries_.count(); }
  const Entry& entry(std::uint32_t index) const { return entries_[index]; }

private:
  EventResourceStore();
  ~EventResourceStore();
  EventResourceStore(const EventResourceStore&) = delete;
  EventResourceStore& operator=(const EventResourceStore&) = delete;

  struct TextureQuestion;
  Entry* findEntry(std::uint32_t nameId, std::int32_t variant, bool anyVariant);
  void addHolder(EventResource* holder);
  void dropReference(std::uint32_t nameId, std::int32_t variant, bool anyVariant);
  // The entry of the texture key, when its holder is a texture.
  Entry* textureEntry(const TextureQuestion& question);
  ovn::Texture* acquire(const TextureQuestion& question, bool* used);
  void releaseUse(Entry* entry);
  void addTextures(const ovn::SimpleVector<ovn::SimpleString>& names, std::int32_t chara, bool add);

  ovn::SimpleVector<Entry> entries_;
};

}  // namespace vask
