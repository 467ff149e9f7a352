#pragma once
// ovn::D2aManager: the process-wide companion of the D2a tasks. It holds
// the shared textures that window objects draw with: two for each window
// type 0 to 7 (index 0 the corners, index 1 the edges); the message tables
// through which layouts and the text setters look texts up by id; and the
// callback that hears the sound tags the tasks pass.
//
// Ownership: create makes the one manager (tag "D2aManager", default
// allocator) and destroy deletes it; it owns its textures.
//
// Threads: created and destroyed on the boot and shut-down path; the
// textures are read by the D2a objects' draws on the threads that draw
// layouts; the tables and the callback are used by the tasks' updates on
// the update thread.

#include <cstdint>

#include "engine/render/resource/texture.h"
#include "engine/text/d2a_message_tables.h"

namespace ovn {

class D2aManager {
public:
  static constexpr std::int32_t kTextureGroups = 8;
  static constexpr std::int32_t kTexturesPerGroup = 2;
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
  // True while any shared texture is still loading.
  bool isLoading();
  // Hands name to the manager's callback; nothing without the manager or
  // without a callback.
  static void notifySoundTag(const char* name);

  Texture textures[kTextureGroups][kTexturesPerGroup];
  D2aMessageTables messageTables;
  SoundTagCallback soundTagCallback = nullptr;

private:
  D2aManager() = default;
  ~D2aManager();
};

}  // namespace ovn
