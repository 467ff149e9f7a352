/*
 * Runs each storage operation as a child task that issues one request, polls until it has finished
 * and then kills itself. query prepares, tests the precondition and issues the request; execute
 * does the polling, except where query polls itself. The virtual hooks supply what differs between
 * operations, while SaveDataProcess keeps their order. The processes work on one buffer lent by
 * the parent, so only one may exist at a time. An outcome reaches the game's image when the
 * parent, told of the task's deletion, calls apply.
 */
#include "game/save/save_process.h"

#include <cstdio>

#include "engine/app/message/message_system.h"
#include "engine/online/user_service.h"
#include "game/save/save_load_process.h"

namespace vask {
namespace {

using jux::userservice::UserService;

// These codes are the processes' own. The parent translates them before showing them as
// lastResult: 5 becomes 3, both 3 and 4 become 4, 8 becomes 5 and 7 becomes 6.
constexpr std::int32_t kResultSuccess = 1;
constexpr std::int32_t kResultNoFile = 2;
constexpr std::int32_t kResultServiceFailed = 3;
constexpr std::int32_t kResultBadChecksum = 4;
constexpr std::int32_t kResultOtherVersion = 5;
constexpr std::int32_t kResultTransferNotStarted = 7;
constexpr std::int32_t kResultUploadRefused = 8;

constexpr std::int32_t kImageBytes = static_cast<std::int32_t>(VaskUserData::kImageSize);

void postToFlow(std::int32_t code, bool immediate, const message::appendData* data) {
  auto* messages = message::MessageSystem::getInstance();
  if (!messages) return;
  if (immediate) {
    messages->postImmediate(1, code, data);
  } else {
    messages->post(1, code, data, 0, -1);
  }
}

// The parent hears of the process's end (SaveLoadProcess::onOwnedTaskDeleted).
template <class Process>
Process* adopt(SaveLoadProcess* parent, Process* process) {
  parent->setOwner(process);
  return process;
}

}  // namespace

// ---- SaveDataProcess ----

SaveDataProcess::SaveDataProcess(ovn::TaskBase* parent, const char* tag, VaskUserData& buffer)
    : TaskBase(parent, tag, 0, 0), buffer_(buffer) {}

// The defaults describe an operation that does nothing: it may start, is finished at the first
// poll and yields result 0. The transfers rely on several of them, such as prepare, request,
// status and finish.
void SaveDataProcess::apply(VaskUserData&, const VaskUserData&) {}
std::int32_t SaveDataProcess::checkPrecondition(VaskUserData&, const char*) { return 1; }
void SaveDataProcess::prepare() {}
void SaveDataProcess::request(VaskUserData&, const char*, const char*, const char*, const char*) {}
bool SaveDataProcess::isFinished(VaskUserData&) { return true; }
std::int32_t SaveDataProcess::result(VaskUserData&) { return 0; }
std::int32_t SaveDataProcess::status() { return 0; }
void SaveDataProcess::onResult(std::int32_t, VaskUserData&) {}
void SaveDataProcess::finish() {}

std::int32_t SaveDataProcess::checkResult(const VaskUserData& buffer) const {
  const UserService* service = UserService::getInstance();
  if (!service || service->lastStatus() != UserService::kStatusSuccess) return kResultServiceFailed;
  // A file of another magic is not a save, whatever its checksum says.
  if (!buffer.isIntact() || !buffer.hasMagic()) return kResultBadChecksum;
  // Tested last, because the version field means something only in an image whose checksum and
  // magic hold.
  if (!buffer.isVersion(VaskUserData::currentVersion())) return kResultOtherVersion;
  return kResultSuccess;
}

void SaveDataProcess::issueRequest() {
  request(buffer_, kFileName, kTitle, "", "");
  if (showMessages_) postToFlow(SaveLoadProcess::kCodeRequestIssued, true, nullptr);
}

bool SaveDataProcess::poll() {
  // The update comes first so that isFinished sees the service's state of this frame.
  if (UserService* service = UserService::getInstance()) service->update();
  if (!isFinished(buffer_)) return false;
  // Stored before result runs, because a transfer's result reads status_.
  status_ = status();
  result_ = result(buffer_);
  onResult(result_, buffer_);
  if (showMessages_) {
    message::appendData data;
    data.pushBool(result_ == kResultSuccess);
    postToFlow(SaveLoadProcess::kCodeRequestFinished, true, &data);
  }
  return true;
}

bool SaveDataProcess::query() {
  if (!requested_) {
    prepare();
    const std::int32_t precondition = checkPrecondition(buffer_, kFileName);
    if (precondition != 1) {
      // Here neither onResult nor any message runs; a load without a file ends this way with 2.
      // requested_ stays 0, so the StorageProcess destructor does not call finish again.
      result_ = precondition;
      finish();
      kill();
      return true;
    }
    issueRequest();
    requested_ = 1;
  }
  if (!pollInQuery_) return true;
  if (!poll()) return false;
  finish();
  kill();
  return true;
}

void SaveDataProcess::execute(float) {
  // A process that query has already killed must not poll again, or its onResult and messages
  // would run twice.
  if (isDead() || !poll()) return;
  finish();
  kill();
}

// ---- StorageProcess ----

StorageProcess::~StorageProcess() {
  // Also true after a normal end, so finish runs a second time then. Inside this destructor the
  // call reaches StorageProcess::finish, as the derived part is already gone.
  if (requested_) finish();
}

void StorageProcess::prepare() {
  UserService* service = UserService::getInstance();
  if (!service) return;
  service->resetRequest(0);
  if (service->userIndex() != 0) service->selectUser(0);
}

bool StorageProcess::isFinished(VaskUserData&) {
  // No service: nothing will ever finish the request, so it fails now.
  const UserService* service = UserService::getInstance();
  // Without a service, checkResult then gives 3, which the parent records as 4.
  return !service || service->isDone();
}

std::int32_t StorageProcess::result(VaskUserData& buffer) { return checkResult(buffer); }

void StorageProcess::finish() {
  if (UserService* service = UserService::getInstance()) service->releaseWorker();
}

// ---- SaveProcess ----

SaveProcess::SaveProcess(SaveLoadProcess* parent, const VaskUserData& image)
    : StorageProcess(parent, "SaveProcess", parent->processBuffer()) {
  // A snapshot: the game may go on changing its image while the worker writes the buffer. As the
  // whole image is assigned, the buffer need not be made anew; the start-up load has already
  // constructed it.
  buffer_ = image;
  repairKind_ = 1;
  showMessages_ = 1;
}

SaveProcess* SaveProcess::create(SaveLoadProcess* parent, VaskUserData& image) {
  // Both steps change the game's image itself and must precede the constructor's copy, or the
  // written file would lack them.
  parent->stampCurrentSlot();
  image.finalize();
  return adopt(parent, new ("SaveProcess") SaveProcess(parent, image));
}

void SaveProcess::request(VaskUserData& buffer, const char* fileName, const char* title, const char* subtitle,
                          const char* detail) {
  if (UserService* service = UserService::getInstance()) {
    service->requestWrite(kImageBytes, buffer.bytes(), fileName, title, subtitle, detail, 1, 0);
  }
}

// ---- LoadProcess ----

LoadProcess::LoadProcess(SaveLoadProcess* parent) : StorageProcess(parent, "LoadProcess", parent->freshProcessBuffer()) {
  // With kind 0 the parent runs upgradeAll on the image after apply; the other kinds skip that.
  repairKind_ = 0;
  // Keeps the process, and through it the parent, not ready until the file is read or has failed.
  pollInQuery_ = 1;
}

LoadProcess* LoadProcess::create(SaveLoadProcess* parent) {
  return adopt(parent, new ("LoadProcess") LoadProcess(parent));
}

std::int32_t LoadProcess::checkPrecondition(VaskUserData&, const char* fileName) {
  UserService* service = UserService::getInstance();
  return service && service->fileExists(0, fileName) ? 1 : kResultNoFile;
}

void LoadProcess::request(VaskUserData& buffer, const char* fileName, const char*, const char*, const char*) {
  if (UserService* service = UserService::getInstance()) service->requestRead(kImageBytes, buffer.bytes(), fileName, 1);
}

void LoadProcess::apply(VaskUserData& target, const VaskUserData& buffer) { target = buffer; }

// ---- DeleteProcess ----

DeleteProcess::DeleteProcess(SaveLoadProcess* parent)
    : StorageProcess(parent, "DeleteProcess", parent->freshProcessBuffer()) {
  repairKind_ = 2;
  // Makes the parent start a SaveProcess once the delete has succeeded and been applied.
  saveAfter_ = 1;
}

DeleteProcess* DeleteProcess::create(SaveLoadProcess* parent) {
  return adopt(parent, new ("DeleteProcess") DeleteProcess(parent));
}

void DeleteProcess::request(VaskUserData& buffer, const char* fileName, const char*, const char*, const char*) {
  // The buffer takes no part in the file's removal, but StorageProcess::result verifies it
  // afterwards, so it has to hold a finalised image by then.
  buffer.resetAll();
  buffer.finalize();
  if (UserService* service = UserService::getInstance()) {
    service->requestDelete(kImageBytes, buffer.bytes(), fileName, 1 | UserService::kDeleteKeepsCopy);
  }
}

void DeleteProcess::onResult(std::int32_t result, VaskUserData&) {
  const UserService* service = UserService::getInstance();
  if (result == kResultSuccess && service && !service->keptFileName().empty()) {
    std::fprintf(stderr, "SaveNotice: the damaged save data is kept as %s\n", service->keptFileName().c_str());
  } else {
    // After a failed delete the parent neither applies the buffer nor starts the save, so the
    // existing file is not overwritten.
    std::fprintf(stderr, "SaveNotice: the damaged save data could not be moved aside; it stays as it is\n");
  }
}

void DeleteProcess::apply(VaskUserData& target, const VaskUserData& buffer) {
  target = buffer;
  target.resetAll();
}

// ---- Transfers ----

PsnTransferProcess::PsnTransferProcess(ovn::TaskBase* parent, const char* tag, std::uint8_t option,
                                       VaskUserData& buffer)
    : SaveDataProcess(parent, tag, buffer), option_(option) {}

bool PsnTransferProcess::isFinished(VaskUserData&) {
  // No platform transfer service exists here: the transfer cannot start.
  if (!error_) error_ = kResultTransferNotStarted;
  return true;
}

std::int32_t PsnTransferProcess::result(VaskUserData&) { return error_ ? error_ : mapStatus(status_); }

void PsnTransferProcess::onResult(std::int32_t result, VaskUserData& buffer) {
  message::appendData data;
  data.pushInt(result >= 0 && result <= 8 ? result : 1);
  postToFlow(SaveLoadProcess::kCodeTransferEnded, false, &data);
  // Reaches the game's image only through PsnUploadProcess::apply.
  if (result == kResultSuccess) buffer.setUploadValue(0);
}

PsnUploadProcess::PsnUploadProcess(SaveLoadProcess* parent, const VaskUserData& image, std::uint8_t option)
    : PsnTransferProcess(parent, "PsnUploadProcess", option, parent->processBuffer()) {
  buffer_ = image;
  repairKind_ = 1;
  showMessages_ = 1;
}

PsnUploadProcess* PsnUploadProcess::create(SaveLoadProcess* parent, const VaskUserData& image, std::uint8_t option) {
  return adopt(parent, new ("PsnUploadProcess") PsnUploadProcess(parent, image, option));
}

// 0 gives 1 and -2 gives 8, which the parent shows as 5; any other status gives 7, shown as 6.
std::int32_t PsnUploadProcess::mapStatus(std::int32_t status) {
  if (status == 0) return kResultSuccess;
  return status == -2 ? kResultUploadRefused : kResultTransferNotStarted;
}

void PsnUploadProcess::apply(VaskUserData& target, const VaskUserData& buffer) {
  // Only this value goes back, so changes the game made to its image during the upload survive.
  target.setUploadValue(buffer.uploadValue());
}

PsnDownloadProcess::PsnDownloadProcess(SaveLoadProcess* parent, std::uint8_t option)
    : PsnTransferProcess(parent, "PsnDownloadProcess", option, parent->freshProcessBuffer()) {}

PsnDownloadProcess* PsnDownloadProcess::create(SaveLoadProcess* parent, std::uint8_t option) {
  return adopt(parent, new ("PsnDownloadProcess") PsnDownloadProcess(parent, option));
}

std::int32_t PsnDownloadProcess::mapStatus(std::int32_t status) {
  if (status == 0) return kResultSuccess;
  return status == -1 ? kResultNoFile : kResultTransferNotStarted;
}

void PsnDownloadProcess::apply(VaskUserData& target, const VaskUserData& buffer) {
  // With option 0 the download succeeds without touching the current slot.
  if (!option_) return;
  target.currentSlot() = buffer.currentSlot();
  // The record just copied in may name costumes the costume list does not know. As repairKind_ is
  // left at 0, the parent's upgradeAll follows.
  target.repairCostumes();
}

}  // namespace vask
