#pragma once
// ovn::D2aManager: the process-wide companion of the D2a tasks. It holds
// the shared textures that window objects draw with: two for each window
// type 0 to 7 (index 0 the corners, index 1 the edges); the message tables
// through which layouts and the text setters look texts up by id; the
// common message-tag layout that gives mestag and glow tags their colours
// and styles when a layout has none of its own; the callback that hears the
// sound tags the tasks pass; and the switch that turns all D2a drawing off.
// Making it makes the rich-text tag registry (TextTagHelper) with its
// system tags and the icons of kIconTablePath; destroying it destroys them.
//
// Ownership: create makes the one manager (tag "D2aManager", default
// allocator) and destroy deletes it; it owns its textures, the common
// layout and the tag registry.
//
// Threads: created, loaded and destroyed on the boot and shut-down path;
// the textures and the common layout are read by the draws on the threads
// that draw layouts; the tables and the callback are used by the tasks'
// updates on the update thread. No lock.

#include <cstdint>

#include "engine/render/resource/texture.h"
#include "engine/text/d2a_message_tables.h"

namespace ovn {

class D2aData;
class D2aMessage;

class D2aManager {
public:
  static constexpr std::int32_t kTextureGroups = 8;
  static constexpr std::int32_t kTexturesPerGroup = 2;
  static constexpr const char* kIconTablePath = "resource/common/parameter/ui/icon_tag_config.csv";
  // Common layouts larger than this are refused unread.
  static constexpr std::uint64_t kMaxCommonLayoutSize = 16ull << 20;
  // Hears a sound tag's name (its numbered suffix cut by the task).
  using SoundTagCallback = void (*)(const char* name);

  // Makes the manager when none exists.
  static void create();
  static void destroy();
  // Null before create and after destroy.
  static D2aManager* getInstance();

  // The texture at [group][index]; null outside groups 0 to 7 and indices
  // 0 and 1.
  Texture* getTexture(std::int32_t group, std::int32_t index);
  // True while any shared texture or any icon animation is still loading.
  bool isLoading();
  // Hands name to the manager's callback; nothing without the manager or
  // without a callback.
  static void notifySoundTag(const char* name);
  // Reads the common message-tag layout from file (a .d2b layout, through
  // the loader's path resolver) at once: the layout is evaluated at frame 0
  // and drawn once. The texture names are accepted and unused. False when
  // the file cannot be read or is empty (the layout held stays) or is no
  // layout (the new layout stays, as far as it was read); an empty file or
  // no layout is reported as a load error (the loader reports a file it
  // cannot read).
  bool loadCommonMsgTagD2a(const char* file, const char* firstTexture, const char* secondTexture);
  // The message tag with object id id in the common layout; null without
  // one.
  D2aMessage* findMessageTag(std::int32_t id) const;

  // Replacement anchor-scale exponents of the screen fit, used when
  // useFitScale is set.
  float fitScale[2] = {1.0f, 1.0f};
  std::uint8_t useFitScale = 0;
  Texture textures[kTextureGroups][kTexturesPerGroup];
  D2aMessageTables messageTables;
  D2aData* commonMessageTags = nullptr;
  SoundTagCallback soundTagCallback = nullptr;
  // 0: no D2a task draws its objects.
  std::uint8_t drawEnabled = 1;

private:
  D2aManager();
  ~D2aManager();
  D2aManager(const D2aManager&) = delete;
  D2aManager& operator=(const D2aManager&) = delete;
};

}  // namespace ovn
