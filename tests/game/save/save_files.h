#pragma once
// Save files for tests: a scratch user data directory of the test's own with
// the user service made over it, the save file written and read there
// directly, and a frame pump that lets the user service's worker finish its
// storage call before the store's completions are delivered, so a save ends
// within a few frames however slowly the disk syncs.

#include <cstdint>
#include <vector>

#include "engine/online/user_service.h"
#include "game/save/save_process.h"
#include "game/save/vask_user_data.h"
#include "platform/store/remote_storage.h"
#include "platform/store/store.h"
#include "tests/support/temp_directory.h"

namespace vask::test {

constexpr const char* kSaveFilePath = "savedata/VASKSAVEDATA.bin";

// While it lives: the store's files are in a scratch folder, every storage
// fault is off and the user service exists.
class SaveFolder {
public:
  SaveFolder() {
    platform::store::setUserDataDirectory(dir_.path());
    platform::store::resetRemoteStorage();
    jux::userservice::UserServiceWin32::createInstance();
  }
  ~SaveFolder() {
    jux::userservice::UserServiceWin32::destroyInstance();
    platform::store::resetRemoteStorage();
    platform::store::setUserDataDirectory("");
  }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  const ovn::test::TempDirectory& dir() const { return dir_; }

private:
  ovn::test::TempDirectory dir_;
};

// Writes bytes as the save file (through the store, at once).
inline bool writeSaveBytes(const void* bytes, std::size_t size) {
  const platform::store::SteamAPICall call =
      platform::store::FileWriteAsync(kSaveFilePath, bytes, static_cast<std::uint32_t>(size));
  bool ok = false;
  platform::store::registerCallResult(call, [&](const platform::store::RemoteStorageFileWriteAsyncComplete& done, bool) {
    ok = done.result == platform::store::kResultOK;
  });
  platform::store::deliverCallResults();
  platform::store::unregisterCallResult(call);
  return ok;
}
inline bool writeSaveFile(const VaskUserData& image) { return writeSaveBytes(image.bytes(), VaskUserData::kImageSize); }

inline bool saveFileExists() { return platform::store::FileExists(kSaveFilePath); }
// The save file into image; false unless it holds a whole image.
inline bool readSaveFile(VaskUserData& image) {
  return platform::store::GetFileSize(kSaveFilePath) == static_cast<std::int32_t>(VaskUserData::kImageSize) &&
         platform::store::FileRead(kSaveFilePath, image.bytes(), VaskUserData::kImageSize) ==
             static_cast<std::int32_t>(VaskUserData::kImageSize);
}

// After a frame: the store's pump with the user service settled around it,
// as the frame loop does in lockstep; the next frame's update then finds a
// request done.
inline void pumpSaves() {
  jux::userservice::UserService* service = jux::userservice::UserService::getInstance();
  if (service) service->settleBeforePump();
  platform::store::runCallbacks();
  if (service) service->settleAfterPump();
}

// The image with its custom rule presets' passwords cleared: every fresh
// record draws them at random, so two fresh images differ only there.
inline void clearPasswords(VaskUserData& image) {
  for (std::int32_t s = -1; s < image.slotCount(); ++s) {
    UserSlotData& record = s < 0 ? image.currentSlot() : image.slot(s);
    for (std::int32_t p = 0; p < kCustomRulePresetCount; ++p) {
      for (char16_t& unit : record.customRulePreset(p).passwordUnits) unit = 0;
    }
  }
}

}  // namespace vask::test
