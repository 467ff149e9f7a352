#pragma once
// The camera unit kinds, one class per kind (each in its own header), each
// created by the controller under its own allocation tag.
//
// Threads: the camera pass's thread.

#include <cstdint>

#include "game/camera/camera_unit.h"
#include "game/camera/camera_unit_2d.h"
#include "game/camera/camera_unit_com.h"
#include "game/camera/camera_unit_event.h"
#include "game/camera/camera_unit_free.h"
#include "game/camera/camera_unit_play.h"
#include "game/camera/camera_unit_viewer.h"
#include "game/camera/camera_unit_xsca.h"

namespace vask {

// A new unit of kind (1 to 8) named name, under the kind's allocation tag
// ("CameraUnitFREE" ... "CameraUnitVIEWER"; the second event kind
// "CameraUnitEVENT"); null for another kind or without memory.
CameraUnitBase* createCameraUnitOfKind(std::int32_t kind, const char* name);
// Destroys a unit made by createCameraUnitOfKind (the deleter of its shares).
void destroyCameraUnit(CameraUnitBase* unit);

}  // namespace vask
