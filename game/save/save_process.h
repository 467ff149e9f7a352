#pragma once
// The processes of SaveLoadProcess: short-lived child tasks that each move
// one image between the game and storage, working on the buffer their
// SaveLoadProcess lends them (SaveLoadProcess::processBuffer).
//
// SaveDataProcess is the common base; StorageProcess does its file work
// through the user service (engine/online/user_service.h) and is the base of
// SaveProcess (writes the buffer as "VASKSAVEDATA.bin"), LoadProcess (reads
// the file into the buffer and validates it) and DeleteProcess (deletes the
// file, then a fresh image is saved). PsnTransferProcess is the base of the
// upload and download of the current slot record through a platform transfer
// service, which this platform does not have: a transfer ends in its first
// poll with the result 7 (starting the service failed).
//
// Results: 1 success, 2 no file (load), 3 the user service failed, 4 the
// buffer's checksum does not verify, 5 its version is not the current one,
// 6 reading the user record failed, 7 the transfer did not start or failed,
// 8 the upload was refused.
//
// Threads: the task tree's thread; the user service's worker is seen only
// through its update and done flag.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/save/vask_user_data.h"

namespace vask {

class SaveLoadProcess;

class SaveDataProcess : public ovn::TaskBase {
public:
  static constexpr const char* kFileName = "VASKSAVEDATA.bin";
  static constexpr const char* kTitle = "Vyre/KAVERNE VASK SaveData";

  // Query phase: prepares and issues the request once; a process that polls
  // in its query (the start-up load) stays not ready until it has finished.
  bool query() override;
  // Execute phase: polls until the operation has finished, then ends.
  void execute(float dt) override;

  std::int32_t result() const { return result_; }
  std::int32_t repairKind() const { return repairKind_; }
  bool saveAfter() const { return saveAfter_ != 0; }
  const VaskUserData& buffer() const { return buffer_; }
  // Applies a successful outcome to the game's image.
  virtual void apply(VaskUserData& target, const VaskUserData& buffer);

protected:
  SaveDataProcess(ovn::TaskBase* parent, const char* tag, VaskUserData& buffer);

  virtual std::int32_t checkPrecondition(VaskUserData& buffer, const char* fileName);
  virtual void prepare();
  virtual void request(VaskUserData& buffer, const char* fileName, const char* title, const char* subtitle,
                       const char* detail);
  virtual bool isFinished(VaskUserData& buffer);
  virtual std::int32_t result(VaskUserData& buffer);
  virtual std::int32_t status();
  virtual void onResult(std::int32_t result, VaskUserData& buffer);
  virtual void finish();

  // 3 when the user service did not succeed, 4 a bad checksum, 5 another
  // version, else 1.
  std::int32_t checkResult(const VaskUserData& buffer) const;
  // The user service's update, then whether the operation has finished.
  bool poll();
  void issueRequest();

  std::int32_t result_ = 0;
  std::int32_t repairKind_ = 0;
  VaskUserData& buffer_;
  std::uint8_t requested_ = 0;
  std::uint8_t pollInQuery_ = 0;
  std::uint8_t showMessages_ = 0;
  std::uint8_t saveAfter_ = 0;
  std::int32_t status_ = 0;
};

class StorageProcess : public SaveDataProcess {
public:
  // A process ended before its operation (the tree torn down) first lets the
  // user service's worker go, which reads or writes its buffer.
  ~StorageProcess() override;

protected:
  using SaveDataProcess::SaveDataProcess;
  void prepare() override;
  bool isFinished(VaskUserData& buffer) override;
  std::int32_t result(VaskUserData& buffer) override;
  void finish() override;
};

class SaveProcess final : public StorageProcess {
public:
  // Stamps the current slot and finalises the image, then saves a copy.
  static SaveProcess* create(SaveLoadProcess* parent, VaskUserData& image);

protected:
  void request(VaskUserData& buffer, const char* fileName, const char* title, const char* subtitle,
               const char* detail) override;

private:
  SaveProcess(SaveLoadProcess* parent, const VaskUserData& image);
};

class LoadProcess final : public StorageProcess {
public:
  static LoadProcess* create(SaveLoadProcess* parent);
  void apply(VaskUserData& target, const VaskUserData& buffer) override;

protected:
  std::int32_t checkPrecondition(VaskUserData& buffer, const char* fileName) override;
  void request(VaskUserData& buffer, const char* fileName, const char* title, const char* subtitle,
               const char* detail) override;

private:
  explicit LoadProcess(SaveLoadProcess* parent);
};

class DeleteProcess final : public StorageProcess {
public:
  static DeleteProcess* create(SaveLoadProcess* parent);
  void apply(VaskUserData& target, const VaskUserData& buffer) override;

protected:
  // The damaged file is moved aside under a dated name, not removed.
  void request(VaskUserData& buffer, const char* fileName, const char* title, const char* subtitle,
               const char* detail) override;
  // Says on standard error where the damaged file was kept.
  void onResult(std::int32_t result, VaskUserData& buffer) override;

private:
  explicit DeleteProcess(SaveLoadProcess* parent);
};

class PsnTransferProcess : public SaveDataProcess {
protected:
  PsnTransferProcess(ovn::TaskBase* parent, const char* tag, std::uint8_t option, VaskUserData& buffer);
  bool isFinished(VaskUserData& buffer) override;
  std::int32_t result(VaskUserData& buffer) override;
  void onResult(std::int32_t result, VaskUserData& buffer) override;
  virtual std::int32_t mapStatus(std::int32_t status) = 0;

  std::int32_t error_ = 0;
  std::int32_t handle_ = 0;
  std::int32_t startState_ = 0;
  std::uint8_t option_ = 0;
};

class PsnUploadProcess final : public PsnTransferProcess {
public:
  static PsnUploadProcess* create(SaveLoadProcess* parent, const VaskUserData& image, std::uint8_t option);
  void apply(VaskUserData& target, const VaskUserData& buffer) override;

protected:
  std::int32_t mapStatus(std::int32_t status) override;

private:
  PsnUploadProcess(SaveLoadProcess* parent, const VaskUserData& image, std::uint8_t option);
};

class PsnDownloadProcess final : public PsnTransferProcess {
public:
  static PsnDownloadProcess* create(SaveLoadProcess* parent, std::uint8_t option);
  void apply(VaskUserData& target, const VaskUserData& buffer) override;

protected:
  std::int32_t mapStatus(std::int32_t status) override;

private:
  PsnDownloadProcess(SaveLoadProcess* parent, std::uint8_t option);
};

}  // namespace vask
