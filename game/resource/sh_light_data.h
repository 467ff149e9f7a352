#pragma once
// Spherical-harmonic light data: the baked probe volumes ("shlt" files under
// "resource/common/shdata") that light characters.
//
// A map part makes one object with SHLightLoader::create, loads a file into
// it, creates its resource for the block it stands for, and then places it
// (setMatrix) and switches it on and off (setEnabled). Which variant it gets
// is fixed by the "LowQualityModel" window setting:
// - off, SHLightGridData: the 3D probe grid of the block is uploaded into a
//   structured GPU buffer (108-byte probes), and models find the volume
//   around them with SHLightLoader::find and read the grid in their shader;
// - on, SHLightCharaData: a copy of the whole file is registered with the
//   renderer's CharaLight, which evaluates SH on the CPU per model; find then
//   finds nothing.
//
// A file is outside data: before anything is read from it, converted or
// uploaded, the whole file is checked (header, every block and item offset,
// counts, cell counts and probe ranges inside its size), and the named block
// must exist; a bad file is refused with a notice on the error list.
//
// File layout (offsets relative to the field that holds them): header
// {4 bytes; u16 byte-order marker, 256 or more when the file is in the
// other order; u16; u16 block count; 2 bytes; u32 block offsets}; block
// {32 bytes; u16 kind; u16 item count; f32 x 3 half extents; f32 x 12
// placement; f32 x 12 run-time area; u32 item offsets at 144}; item {32
// bytes; u16 kind (0 one probe, 1 2D grid, 2 3D grid); 2 bytes; f32 x 3
// half extents; i32 x 3 cell counts; f32 x 12 placement (translation at 72,
// 88, 104); f32 x 12 run-time area; probes of 27 f32 at 156}.
//
// Threads: the registry is shared by the owners (creation, destruction) and
// every model's material (find), each access under a recursive spin lock;
// the grid variant's changes (resource, enabling, placement) take the same
// lock, so lookups on the render threads and readers inside a ReadScope see
// a volume whole. Calls into CharaLight hold the process-wide
// character-light mutex. Otherwise one object is used by its owner's
// thread.

#include <cstdint>

#include "engine/core/load/load_handle.h"
#include "engine/core/matrix.h"
#include "engine/core/shared_block.h"
#include "engine/render/resource/gpu_buffer.h"

namespace ovn::thread {
class Mutex;
}

namespace vask {

class SHLightData;

class SHLightLoader {
public:
  // A new object whose first owner is out (chara variant with
  // "LowQualityModel" on, else grid), entered in the registry; out is
  // emptied when it cannot be allocated.
  static void create(ovn::SharedRef& out);
  // The enabled volume chosen for a world position (w ignored), or out
  // emptied; always empty with "LowQualityModel" on. Volumes without a
  // positive size on every axis are never chosen.
  static void find(ovn::SharedRef& out, const ovn::math::Vector4& position);
  // True when "LowQualityModel" is off (also without window settings).
  static bool useProbeBuffer();
  // Entries in the registry, expired ones included.
  static std::uint32_t registryCount();
  // The mutex held around every call into CharaLight.
  static ovn::thread::Mutex& charaLightMutex();

  // Holds the registry lock, which the grid variant's owner-side changes
  // (resource, enabling, placement) also take: a volume's buffer and
  // placement read inside one scope belong together and stay alive.
  class ReadScope {
  public:
    ReadScope();
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
  };
};

class SHLightData : public ovn::LoadHandle {
public:
  static constexpr std::uint32_t kProbeBytes = 108;
  static constexpr std::uint32_t kProbeFloats = 27;

  SHLightData();
  // Removes this object and every expired entry from the registry, then
  // releases the core.
  ~SHLightData() override;

  // Shared request of the raw file (read into the Graphics heap); a path
  // that cannot be requested leaves the handle empty.
  void load(const char* path, std::int32_t flag = 0) override;
  virtual bool createResource(std::uint32_t blockIndex) = 0;
  virtual void releaseResource() = 0;
  virtual void setEnabled(bool on) = 0;
  virtual bool isEnabled() const = 0;
  virtual void setMatrix(const ovn::math::Matrix4& matrix) = 0;
  virtual const ovn::GpuBuffer* bufferResource() const { return nullptr; }
  virtual const ovn::math::Vector4* areaPosition() const;
  virtual const ovn::math::Vector4* areaSize() const;
  virtual std::uint32_t probeCountX() const { return 0; }
  virtual std::uint32_t probeCountY() const { return 0; }
  virtual std::uint32_t probeCountZ() const { return 0; }
  virtual void hook() {}

  const ovn::math::Matrix4& matrix() const { return matrix_; }
  const ovn::math::Matrix4& inverseMatrix() const { return inverseMatrix_; }
  float invRotationY() const { return invRotationY_; }
  bool isMatrixSent() const { return matrixSent_; }

  // The yaw of a placement: the angle of its Z axis (y dropped) from +Z,
  // positive toward +X; 0 for an axis along Y.
  static float rotationYOf(const ovn::math::Matrix4& m);
  // True when size bytes hold a well-formed file (either byte order) with
  // the named block; otherwise a notice naming path is added.
  static bool checkFile(const std::uint8_t* data, std::uint64_t size, std::uint32_t blockIndex, const char* path);

protected:
  // matrix_ = m, then its inverse and yaw.
  void storeMatrix(const ovn::math::Matrix4& m);

  ovn::math::Matrix4 matrix_;
  ovn::math::Matrix4 inverseMatrix_;
  float invRotationY_ = 0.0f;
  bool matrixSent_ = false;
};

// The GPU variant: the 3D probe grid of one block in a structured buffer.
class SHLightGridData final : public SHLightData {
public:
  ~SHLightGridData() override;
  // Disables the volume, then loads path.
  void load(const char* path, std::int32_t flag = 0) override;
  // False without loaded data, for a file that fails the checks, a missing
  // block or an item 0 that is not a 3D grid (nothing changed then), or when
  // the buffer cannot be made.
  bool createResource(std::uint32_t blockIndex) override;
  void releaseResource() override;
  // Stored only while file data is loaded (a new load disables).
  void setEnabled(bool on) override;
  bool isEnabled() const override;
  // Keeps the rotation of m and centres the volume on the grid's world
  // position (while enabled).
  void setMatrix(const ovn::math::Matrix4& m) override;
  const ovn::GpuBuffer* bufferResource() const override;
  const ovn::math::Vector4* areaPosition() const override { return &areaPosition_; }
  const ovn::math::Vector4* areaSize() const override { return &areaSize_; }
  std::uint32_t probeCountX() const override { return probeCountX_; }
  std::uint32_t probeCountY() const override { return probeCountY_; }
  std::uint32_t probeCountZ() const override { return probeCountZ_; }

private:
  ovn::GpuBuffer* bufferResource_ = nullptr;  // owned
  ovn::math::Vector4 areaPosition_{};
  ovn::math::Vector4 areaSize_{};
  // The item's translation in the file (x, y, z, 1), kept for setMatrix.
  ovn::math::Vector4 itemTranslation_{0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t probeCountX_ = 0;
  std::uint32_t probeCountY_ = 0;
  std::uint32_t probeCountZ_ = 0;
  std::uint32_t blockIndex_ = 0;
  bool enabled_ = false;
};

// The CPU variant: a copy of the whole file registered with CharaLight.
class SHLightCharaData final : public SHLightData {
public:
  ~SHLightCharaData() override;
  // Copies the checked file (Graphics heap) and releases the core; false
  // without data, for a bad file or when the copy cannot be allocated (the
  // core is kept then). The block index is not used.
  bool createResource(std::uint32_t blockIndex) override;
  void releaseResource() override;
  // true registers the copy once (and sends the placement once); false
  // unregisters.
  void setEnabled(bool on) override;
  bool isEnabled() const override { return charaLightId_ != -1; }
  void setMatrix(const ovn::math::Matrix4& m) override;

  std::int32_t charaLightId() const { return charaLightId_; }
  const std::uint8_t* dataCopy() const { return dataCopy_; }

private:
  std::int32_t charaLightId_ = -1;
  std::uint8_t* dataCopy_ = nullptr;  // owned
  std::uint64_t dataCopySize_ = 0;
};

}  // namespace vask
