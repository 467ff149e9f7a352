// Camera command lists over arbitrary bytes: the bytes as a "comlist" JSON
// text through parseCommandList, then a command unit runs each program for
// 300 frames around a turned target. Every compiled program walks command
// by command exactly to its length, and a run never leaves its program.
#include <cstdint>
#include <string>

#include "engine/core/json.h"
#include "engine/core/shared_block.h"
#include "fuzz/check.h"
#include "game/camera/camera_command_list.h"
#include "game/camera/camera_unit_kinds.h"
#include "game/camera/target_point.h"

namespace {

using ovn::fuzz::require;

// The program splits into whole commands.
void checkProgram(const vask::CameraCommand& command) {
  std::uint32_t pc = 0;
  while (pc < command.length) {
    const std::int32_t words = vask::cameraCommandWordCount(command.program[pc]);
    require(words > 0);
    pc += static_cast<std::uint32_t>(words);
  }
  require(pc == command.length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vask::CameraCommandList list;
  {
    ovn::JsonDocument document;
    document.parse(text.c_str());
    const bool parsed = vask::parseCommandList(list, document.root());
    require(parsed || list.entries.count() == 0);
  }
  ovn::SharedRef owner;
  auto* target = new vask::TargetPoint;
  ovn::makeShared(owner, target);
  ovn::WeakHandle weak;
  owner.weakHandle(weak);
  target->position = ovn::math::Vector4{1.0f, 0.5f, -2.0f, 0.0f};
  target->rotation = ovn::math::Vector4{0.2f, 1.0f, 0.0f, 0.0f};
  for (const vask::CameraCommand* command : list.entries) {
    checkProgram(*command);
    require(vask::findCommand(list, command->nameId) != nullptr);
    vask::CameraUnitBase* base = vask::createCameraUnitOfKind(vask::kCameraCom, "FUZZ");
    auto* unit = static_cast<vask::CameraUnitCOM*>(base);
    unit->setTargetRef(weak);
    unit->setCommand(command);
    unit->setActive(true);
    (void)unit->getPlaySeconds();
    for (int frame = 0; frame < 300; ++frame) {
      unit->frameUpdate(1.0f / 30.0f);
      require(unit->programCounter() >= 0 && static_cast<std::uint32_t>(unit->programCounter()) <= command->length);
    }
    unit->debugDraw();
    vask::destroyCameraUnit(base);
  }
  return 0;
}
