#include "game/save/save_load_process.h"

#include "engine/app/message/message_system.h"
#include "game/save/save_storage.h"

namespace vask {
namespace {

SaveLoadProcess* instance = nullptr;

enum Kind : std::int32_t { kSave, kLoad, kDelete, kUpload, kDownload };

// Process results (before they are mapped into lastResult).
constexpr std::int32_t kResultSuccess = 1;
constexpr std::int32_t kResultBadChecksum = 4;
constexpr std::int32_t kResultOtherVersion = 5;
constexpr std::int32_t kResultTransferNotStarted = 7;

const char* kindTag(std::int32_t kind) {
  switch (kind) {
    case kSave: return "SaveProcess";
    case kLoad: return "LoadProcess";
    case kDelete: return "DeleteProcess";
    case kUpload: return "PsnUploadProcess";
    default: return "PsnDownloadProcess";
  }
}

void postToFlow(std::int32_t code, bool immediate, const vask::message::appendData* data) {
  auto* messages = vask::message::MessageSystem::getInstance();
  if (!messages) return;
  if (immediate) {
    messages->postImmediate(1, code, data);
  } else {
    messages->post(1, code, data, 0, -1);
  }
}

// One transfer between the image and storage: it works on its own copy of
// the image (the buffer) and ends in its first query, as the in-memory
// storage answers at once.
class SaveDataProcess final : public ovn::TaskBase {
public:
  SaveDataProcess(ovn::TaskBase* parent, std::int32_t kind, const VaskUserData& image)
      : TaskBase(parent, kindTag(kind), 0, 0), kind_(kind) {
    // Save and upload carry the game's image; the others start afresh.
    if (kind == kSave || kind == kUpload) buffer_ = image;
  }

  bool query() override {
    if (!done_) run();
    return true;
  }

  std::int32_t kind() const { return kind_; }
  std::int32_t result() const { return result_; }
  const VaskUserData& buffer() const { return buffer_; }

private:
  void run() {
    done_ = true;
    SaveStorage& storage = SaveStorage::instance();
    const bool showMessages = kind_ == kSave || kind_ == kUpload;
    if (showMessages) postToFlow(SaveLoadProcess::kCodeRequestIssued, true, nullptr);
    switch (kind_) {
      case kSave:
        storage.write(buffer_);
        result_ = kResultSuccess;
        break;
      case kLoad:
        // No file is the precondition's failure (2), decided before any read.
        result_ = storage.read(buffer_);
        // The checksum first, then the version; the magic is not checked.
        if (result_ == kResultSuccess && !buffer_.isChecksumValid()) result_ = kResultBadChecksum;
        if (result_ == kResultSuccess && !buffer_.isVersion(VaskUserData::currentVersion())) {
          result_ = kResultOtherVersion;
        }
        break;
      case kDelete:
        buffer_.resetAll();
        buffer_.finalize();
        storage.remove();
        result_ = kResultSuccess;
        break;
      default:
        // No transfer service on this platform: the transfer cannot start.
        result_ = kResultTransferNotStarted;
        break;
    }
    if (showMessages) {
      vask::message::appendData data;
      data.pushBool(result_ == kResultSuccess);
      postToFlow(SaveLoadProcess::kCodeRequestFinished, true, &data);
    }
    if (kind_ == kUpload || kind_ == kDownload) {
      vask::message::appendData data;
      data.pushInt(result_ >= 0 && result_ <= 8 ? result_ : 1);
      postToFlow(SaveLoadProcess::kCodeTransferEnded, false, &data);
    }
    kill();
  }

  std::int32_t kind_;
  bool done_ = false;
  std::int32_t result_ = 0;
  VaskUserData buffer_;
};

std::int32_t mapResult(std::int32_t result) {
  switch (result) {
    case 1: return 1;
    case 2: return 2;
    case 3:
    case 4: return 4;
    case 5: return 3;
    case 8: return 5;
    default: return 6;
  }
}

}  // namespace

SaveLoadProcess* SaveLoadProcess::create(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("SaveLoadProcess") SaveLoadProcess(parent);
  return instance;
}

SaveLoadProcess* SaveLoadProcess::getInstance() { return instance; }

SaveLoadProcess::SaveLoadProcess(ovn::TaskBase* parent) : TaskBase(parent, "SaveLoadProcess", 0, 0) {
  start(kLoad, 0);
}

SaveLoadProcess::~SaveLoadProcess() {
  if (instance == this) instance = nullptr;
}

bool SaveLoadProcess::query() { return areChildrenActive() && !firstChild(); }

// The transfer option says what a transfer passes or applies; no transfer
// starts on this platform, so it is not kept.
void SaveLoadProcess::start(std::int32_t kind, std::uint8_t) {
  if (isBusy()) return;
  if (kind == kSave) {
    stampCurrentSlot();
    image_.finalize();
  }
  auto* process = new (kindTag(kind)) SaveDataProcess(this, kind, image_);
  setOwner(process);
}

void SaveLoadProcess::requestSave() { start(kSave, 0); }
void SaveLoadProcess::requestDelete() { start(kDelete, 0); }
void SaveLoadProcess::requestUpload(std::uint8_t option) { start(kUpload, option); }
void SaveLoadProcess::requestDownload(std::uint8_t option) { start(kDownload, option); }

void SaveLoadProcess::onOwnedTaskDeleted(ovn::TaskBase* task) {
  const auto* process = static_cast<const SaveDataProcess*>(task);
  lastResult_ = mapResult(process->result());
  if (lastResult_ != 1) return;
  // A failed or refused operation leaves the image as it was.
  switch (process->kind()) {
    case kLoad:
      image_ = process->buffer();
      image_.upgradeAll();
      break;
    case kDelete:
      image_ = process->buffer();
      // The reset image replaces the file at once.
      start(kSave, 0);
      break;
    default:
      break;
  }
}

}  // namespace vask
