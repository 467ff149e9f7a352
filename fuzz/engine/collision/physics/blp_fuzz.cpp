// Physics part set files: the bytes through the loader as the game reads
// them; a ready set is created in a physics world, driven from a column of
// joints, stepped with the wind, moved and read back, then released.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>

#include "engine/collision/physics/blp_file.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/load/loader.h"
#include "engine/core/matrix.h"
#include "fuzz/check.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using ovn::math::Matrix4;
using ovn::math::Vector4;

// Needs a file whose load ended ready and an existing collision manager. It checks the counts and
// names before createObjectSet builds from them, and ends in releaseObjects, because the caller
// then requires a world with no objects or constraints.
void exercise(jux::BLPFile& file, std::uint64_t size) {
  const jux::BLPFileCore* core = file.blpCore();
  const std::uint32_t bodies = file.getBodyCount();
  const std::uint32_t attachments = file.getAttachmentCount();
  require(core != nullptr);
  // The records must fit in the input: two bodies and one attachment need 16 + 192 + 64 = 272
  // bytes. The counts are widened to 64 bits first, so a huge count cannot wrap round and pass.
  require(16 + std::uint64_t{bodies} * 96 + std::uint64_t{attachments} * 64 <= size);
  for (std::uint32_t i = 0; i < bodies; ++i) {
    require(std::memchr(file.getBodyRecord(i)->name, 0, jux::BlpBodyRecord::kNameLength) != nullptr);
  }
  for (std::uint32_t k = 0; k < attachments; ++k) {
    require(std::memchr(file.getAttachmentRecord(k)->name, 0, jux::BlpAttachmentRecord::kNameLength) != nullptr);
  }
  require(file.createObjectSet());
  require(file.bodies_.count() == bodies && file.attachments_.count() == attachments);
  for (std::uint32_t i = 0; i < bodies; ++i) require(file.bodies_[i].bone != nullptr);

  jux::CollisionManager* manager = jux::CollisionManager::instance_;
  manager->setWind(Vector4{1.0f, 0.0f, 0.5f, 0.0f}, 0.5f, 2.0f, 1.0f);
  manager->setWindEnabled(true);
  const Matrix4 tilted = ovn::math::matrixFromAxisAngle(Vector4{0.0f, 0.0f, 1.0f, 0.0f}, 0.4f);
  for (int frame = 0; frame < 4; ++frame) {
    const bool full = frame == 0;
    for (std::uint32_t i = 0; i < bodies; ++i) {
      // Heights repeat every 16 bodies, from 3.0 down to -1.5, so body 16 is driven level with
      // body 0; x moves on by 0.1 a frame.
      const Vector4 joint{0.1f * frame, 3.0f - 0.3f * static_cast<float>(i % 16), 0.0f, 0.0f};
      file.driveBody(i, joint, ovn::math::matrixMultiply(file.bodyOffset(i), tilted), full);
    }
    for (std::uint32_t k = 0; k < attachments; ++k) {
      file.driveAttachment(k, Vector4{0.0f, 2.5f - 0.3f * static_cast<float>(k % 8), 0.1f, 0.0f},
                           file.attachmentOffset(k));
    }
    // The switch comes after the drive calls, so frame 2 steps an inactive set, and frame 3 drives
    // one before waking it for its step.
    if (frame == 2) file.setActive(false);
    if (frame == 3) file.setActive(true);
    manager->step(1.0f / 30.0f);
    file.moveBy(Vector4{0.05f, 0.0f, 0.0f, 0.0f});
    for (std::uint32_t i = 0; i < bodies; ++i) {
      Matrix4 read = ovn::math::matrixIdentity();
      file.readBody(i, read);
      require(read.row[3].w == 1.0f);
    }
  }
  // The manager outlives this input, so wind left on would carry into the next.
  manager->setWindEnabled(false);
  file.releaseObjects();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kPath = "physics/fuzz.blp";
  platform::file::addMemoryFile(kPath, data, size);
  ovn::Loader::create();
  // One world for the whole run; every input leaves it empty.
  jux::CollisionManager::create();
  {
    // The inner scope destroys the file before the world is counted and before the loader goes
    // away.
    jux::BLPFile file;
    const ovn::LoadState state = file.loadSync(kPath, 0);
    require(state == ovn::LOAD_STATE_READY || state == ovn::LOAD_STATE_FAILED);
    if (state == ovn::LOAD_STATE_READY) {
      exercise(file, size);
    } else {
      // A failed load must leave no bodies and refuse to create a set.
      require(!file.createObjectSet() && file.getBodyCount() == 0);
    }
  }
  jux::CollisionManager* manager = jux::CollisionManager::instance_;
  require(manager->dynamicsWorld()->getNumCollisionObjects() == 0 && manager->dynamicsWorld()->getNumConstraints() == 0);
  ovn::Loader::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
