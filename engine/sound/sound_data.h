#pragma once
// Cue-sheet loading: the engine's glue between the resource loader and the
// audio kit. LH_Sound/LH_SoundCri are the typed load handles; LoadSound,
// LoadSoundCri and LoadSoundCriStream the loaded objects (one per ACB path,
// shared by path); SoundData the engine sound manager's record of one cue
// sheet.
//
// A cue sheet's object goes through the loader's states: 1 queued, 2 read
// (the ACB bytes are in memory), 3 ready (the kit holds the cue sheet), 4
// failed (no file, or the kit refused its bytes). A streamed sheet stays in
// state 2 until its AWB name is set and, when the AWB lies in the pack
// archive, until the kit has bound that section.
//
// Threads: requests on the main thread; process() on the loader thread (or
// the caller's, inside a synchronous load). setAwbName runs on the
// requesting thread right after the request, so readyToLoad is atomic and
// published after awbName.

#include <atomic>
#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"

namespace platform::audio {
struct Binder;
struct CueSheet;
}  // namespace platform::audio

namespace ovn::sound {

class LoadSound : public LoadCore {
public:
  static constexpr std::uint64_t kNameCapacity = 256;
  // The largest cue sheet read; the streamed wave data is in the AWB.
  static constexpr std::uint64_t kMaxSheetSize = 4u << 20;
  explicit LoadSound(const char* path) : LoadCore(path) {}
  std::uint64_t maxFileSize() const override { return kMaxSheetSize; }
  virtual std::int32_t getKind() const { return 2; }
  // Copies text (cut to 255 characters); null changes nothing.
  virtual void setAwbName(const char* text);
  const char* awbName() const { return awbName_; }

protected:
  char awbName_[kNameCapacity] = {};
};

class LoadSoundCri : public LoadSound {
public:
  explicit LoadSoundCri(const char* path) : LoadSound(path) {}
  ~LoadSoundCri() override;

  // The loader's read step (state 2): once ready to load and any bound
  // section is complete, the kit loads the cue sheet from the bytes; state
  // 3, or 4 when the kit refuses them.
  LoadState process() override;
  // Copies text, binds the AWB's section of the pack archive when it lies
  // there, and makes the object ready to load (also for a null text).
  void setAwbName(const char* text) override;

  platform::audio::CueSheet* cueSheet() const { return cueSheet_.load(); }
  std::uint32_t boundSection() const { return section_; }
  bool readyToLoad() const { return readyToLoad_.load(); }

protected:
  std::atomic<platform::audio::CueSheet*> cueSheet_{nullptr};
  // A second kit handle, released at destruction; nothing sets it.
  void* secondHandle_ = nullptr;
  platform::audio::Binder* binder_ = nullptr;
  std::uint32_t section_ = 0;
  std::atomic<bool> readyToLoad_{true};
};

class LoadSoundCriStream final : public LoadSoundCri {
public:
  explicit LoadSoundCriStream(const char* path);
  ~LoadSoundCriStream() override;
};

class LH_Sound : public LH_Binary {
public:
  // Releases the held object and requests a LoadSound for path (shared).
  void load(const char* path, std::int32_t flag = 0) override;
  virtual void loadStream(const char* acbPath, const char* awbPath, std::int32_t flag);
  LoadSound* object() const { return static_cast<LoadSound*>(core()); }
};

class LH_SoundCri final : public LH_Sound {
public:
  // Releases and requests a LoadSoundCri (shared).
  void load(const char* path, std::int32_t flag = 0) override;
  // Releases, requests a LoadSoundCriStream for acbPath, then sets its AWB.
  void loadStream(const char* acbPath, const char* awbPath, std::int32_t flag) override;
  LoadSoundCri* object() const { return static_cast<LoadSoundCri*>(core()); }
};

// The engine sound manager's record of one cue sheet (tag "SoundData").
class SoundData {
public:
  static constexpr std::uint64_t kNameCapacity = 256;
  SoundData();
  ~SoundData();
  SoundData(const SoundData&) = delete;
  SoundData& operator=(const SoundData&) = delete;

  void load(const char* path);
  void loadStream(const char* acbPath, const char* awbPath);
  bool isLoading() const { return handle_ && handle_->isLoading(); }
  bool isFailed() const { return handle_ && handle_->getState() == LOAD_STATE_FAILED; }
  // The kit's cue sheet, null while no object is held or not loaded.
  platform::audio::CueSheet* getCueSheet() const;
  LH_SoundCri* handle() const { return handle_; }

  std::int32_t id = -1;
  char acbName[kNameCapacity] = {};
  char awbName[kNameCapacity] = {};
  bool streamed = false;

private:
  LH_SoundCri* handle_ = nullptr;
};

}  // namespace ovn::sound
