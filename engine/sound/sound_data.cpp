/*
 * Loads cue sheets in two stages: a request through the shared loader brings in the ACB bytes,
 * then process() gives them to the audio kit and stores the resulting sheet. SoundData remembers
 * the paths and passes requests to its typed handle, and getCueSheet() reads back through that
 * handle. A streamed sheet needs one step more: setAwbName() must follow the request, because it
 * binds the wave data and sets the flag process() waits for. Teardown runs against that order,
 * with the sheet first, then its section, then the binder.
 */
#include "engine/sound/sound_data.h"

#include <cstdio>
#include <cstring>

#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "platform/audio/audio.h"

namespace ovn::sound {
namespace {

// Copies text into a buffer of capacity bytes; false, with the buffer
// empty, when it does not fit whole (a cut name would name another file).
bool copyBounded(char* out, std::uint64_t capacity, const char* text) {
  // snprintf returns the length the whole text needs, so a result equal to capacity already means
  // a cut: with 256 bytes, 255 characters fit and 256 do not. Null text counts as empty and
  // succeeds.
  const int written = std::snprintf(out, capacity, "%s", text ? text : "");
  if (written < 0 || static_cast<std::uint64_t>(written) >= capacity) {
    out[0] = 0;
    return false;
  }
  return true;
}

template <class T>
LoadCore* requestShared(const char* path) {
  Loader* loader = Loader::getInstance();
  return loader && path ? loader->request<T>(path, true, nullptr) : nullptr;
}

}  // namespace

// ---- LoadSound ----

void LoadSound::setAwbName(const char* text) {
  if (text) copyBounded(awbName_, sizeof awbName_, text);
}

// ---- LoadSoundCri ----

LoadSoundCri::~LoadSoundCri() {
  if (platform::audio::CueSheet* sheet = cueSheet_.exchange(nullptr)) platform::audio::releaseCueSheet(sheet);
  secondHandle_ = nullptr;
  if (section_) platform::audio::unbindSection(section_);
  section_ = 0;
}

void LoadSoundCri::setAwbName(const char* text) {
  LoadSound::setAwbName(text);
  if (text && awbName_[0]) {
    char name[kNameCapacity];
    if (copyBounded(name, sizeof name, awbName_)) {
      localizeFileName(name);
      Loader* loader = Loader::getInstance();
      char packPath[Loader::kPathCapacity] = {};
      std::uint64_t offset = 0;
      if (loader) loader->resolveStreamPath(packPath, sizeof packPath, name, true, &offset, nullptr);
      // Needs a pack hit at a non-zero offset and a binder, which LoadSoundCriStream creates;
      // section_ == 0 keeps a second call from binding over the first section.
      if (loader && packPath[0] && offset != 0 && section_ == 0 && binder_) {
        char sectionName[Loader::kPathCapacity * 2];
        const int written = std::snprintf(sectionName, sizeof sectionName, "%s%s", loader->root(), name);
        if (written > 0 && static_cast<std::uint64_t>(written) < sizeof sectionName) {
          section_ = platform::audio::bindSection(binder_, packPath, offset, loader->getFileSize(name, true),
                                                  sectionName);
        }
      }
    }
  }
  // Stored last, so process() on the loader thread sees awbName_ and section_ complete. It is
  // stored on every path, or a sheet without a bound section would wait forever.
  readyToLoad_.store(true);
}

LoadState LoadSoundCri::process() {
  if (!readyToLoad_.load() || state() != LOAD_STATE_READ) return state();
  // An unfinished bind leaves the state as it is, so a later call can try again.
  if (section_ != 0 && platform::audio::sectionStatus(section_) != 2) return state();
  if (!cueSheet_.load()) {
    char awbPath[kNameCapacity * 2] = {};
    bool fits = true;
    if (awbName_[0]) {
      Loader* loader = Loader::getInstance();
      const int written =
          std::snprintf(awbPath, sizeof awbPath, "%s%s", loader ? loader->root() : "", awbName_);
      fits = written > 0 && static_cast<std::uint64_t>(written) < sizeof awbPath;
      if (fits) localizeFileName(awbPath);
    }
    if (!fits) return fail("AWB path too long");
    // The binder goes along only when a section was bound; otherwise the kit gets just the AWB
    // path, or null for a sheet without one.
    platform::audio::CueSheet* sheet = platform::audio::loadCueSheet(
        data(), size(), section_ != 0 ? binder_ : nullptr, awbPath[0] ? awbPath : nullptr);
    // A sheet the kit refuses is a failed load: plays from it could only
    // fail, and the stream channels wait for a failed state to recover.
    if (!sheet) return fail("the audio kit refused the cue sheet");
    cueSheet_.store(sheet);
  }
  return setState(LOAD_STATE_READY);
}

LoadSoundCriStream::LoadSoundCriStream(const char* path) : LoadSoundCri(path) {
  binder_ = platform::audio::createBinder();
  readyToLoad_.store(false);
}

LoadSoundCriStream::~LoadSoundCriStream() {
  // The cue sheet and the section go first, then their binder.
  if (platform::audio::CueSheet* sheet = cueSheet_.exchange(nullptr)) platform::audio::releaseCueSheet(sheet);
  // Zeroing section_ and emptying cueSheet_ matter because the base destructor runs next and would
  // release both again.
  if (section_) platform::audio::unbindSection(section_);
  section_ = 0;
  if (binder_) platform::audio::destroyBinder(binder_);
  binder_ = nullptr;
}

// ---- Handles ----

void LH_Sound::load(const char* path, std::int32_t) {
  release(false);
  take(requestShared<LoadSound>(path));
}

void LH_Sound::loadStream(const char* acbPath, const char* awbPath, std::int32_t flag) {
  // The qualified name bypasses virtual dispatch, so this requests a plain LoadSound.
  LH_Sound::load(acbPath, flag);
  if (LoadSound* loaded = object()) loaded->setAwbName(awbPath);
}

void LH_SoundCri::load(const char* path, std::int32_t) {
  release(false);
  take(requestShared<LoadSoundCri>(path));
}

void LH_SoundCri::loadStream(const char* acbPath, const char* awbPath, std::int32_t) {
  release(false);
  take(requestShared<LoadSoundCriStream>(acbPath));
  if (LoadSoundCri* loaded = object()) loaded->setAwbName(awbPath);
}

// ---- SoundData ----

SoundData::SoundData() { handle_ = memory::createTagged<LH_SoundCri>("LH_SoundCri", memory::getCurrentAllocator()); }

SoundData::~SoundData() { memory::destroyTagged(handle_); }

void SoundData::load(const char* path) {
  // A caller may pass the record's own acbName; copying a buffer onto itself with snprintf is
  // undefined.
  if (path != acbName) copyBounded(acbName, sizeof acbName, path);
  if (handle_) handle_->load(path, 1);
}

void SoundData::loadStream(const char* acbPath, const char* awbPath) {
  if (acbPath != acbName) copyBounded(acbName, sizeof acbName, acbPath);
  copyBounded(awbName, sizeof awbName, awbPath);
  streamed = true;
  if (handle_) handle_->loadStream(acbPath, awbPath, 1);
}

platform::audio::CueSheet* SoundData::getCueSheet() const {
  const LoadSoundCri* loaded = handle_ ? handle_->object() : nullptr;
  return loaded ? loaded->cueSheet() : nullptr;
}

}  // namespace ovn::sound
