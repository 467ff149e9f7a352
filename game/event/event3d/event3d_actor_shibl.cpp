/*
 * Drives one scene's light loaders through a fixed run of calls: load creates them switched off,
 * isLoading is polled until the data is in, begin places and enables them, and end disables them.
 * Both loaders sit in shared references that stay empty when quality is low or a file name is
 * missing, so each method tests its loader for null before use. release first switches the lights
 * off and then passes the references to delayed tasks.
 */
#include "game/event/event3d/event3d_actor_shibl.h"

#include <string>

#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/matrix.h"
#include "engine/core/tagged_object.h"
#include "game/resource/ibl_data_loader.h"
#include "game/resource/sh_light_data.h"
#include "game/ui/delay_delete_task.h"

namespace vask {

namespace {

// The path of a resource name through the application's resolver; false,
// reported, when it does not fit.
bool resolveLightPath(char (&out)[ovn::Loader::kPathCapacity], const char* name) {
  if (ovn::Loader::resolvePath(out, name)) return true;
  ovn::ErrorMessage::reportLoadError(name);
  out[0] = '\0';
  return false;
}

// Hands the last reference of a loader to a task that drops it a few frames
// later, after the draws that may still read it.
void releaseLater(ovn::SharedRef& ref) {
  if (!ref.object()) return;
  // The copy is made before ref lets go, so the count cannot reach zero between the two steps.
  ovn::SharedRef* held =
      ovn::memory::createTagged<ovn::SharedRef>(Event3dActorSHIBL::kReleaseTag, ovn::memory::getCurrentAllocator(), ref);
  ref.release();
  if (!held) return;
  DelayDeleteTask::createFor(Event3dActorSHIBL::kReleaseTag, held,
                             [](void* object) {
                               auto* shared = static_cast<ovn::SharedRef*>(object);
                               // The holder came from createTagged, so it has to go back through
                               // destroyTagged; destroying it drops the reference it carries.
                               ovn::memory::destroyTagged(shared);
                             },
                             nullptr);
}

}  // namespace

ovn::SimpleString event3dIblTextureName(const char* name) {
  std::string text = name ? name : "";
  const std::size_t folder = text.find_last_of("/\\");
  // The search for the extension counts from here: "v1.2/sky" has its last dot at 2 but its file
  // part at 5, so the name is kept whole.
  const std::size_t fileStart = folder == std::string::npos ? 0 : folder + 1;
  const std::size_t dot = text.rfind('.');
  // A dot of a folder is no extension.
  if (dot == std::string::npos || dot < fileStart) return ovn::SimpleString(text.c_str());
  // "env/sky.hd" has 10 characters and its dot at 7, so 3 are removed and the result is
  // "env/sky.mds". A name that already ends in ".mds" comes out unchanged, which makes a second
  // pass harmless.
  const std::size_t removed = text.size() - dot < 4 ? text.size() - dot : 4;
  text.erase(dot, removed);
  text += ".mds";
  return ovn::SimpleString(text.c_str());
}

// A virtual call made in a destructor runs this class's own release, not one of a class derived
// from it.
Event3dActorSHIBL::~Event3dActorSHIBL() { release(); }

SHLightData* Event3dActorSHIBL::shLight() const { return shLight_.get<SHLightData>(); }

IBLDataLoader* Event3dActorSHIBL::ibl() const { return ibl_.get<IBLDataLoader>(); }

void Event3dActorSHIBL::load() {
  const ovn::WindowSettings* settings = ovn::WindowSettings::getInstance();
  // Leaving before any loader is created is what turns the later calls into no-ops.
  if (settings && settings->getLowQualityModel()) return;
  char path[ovn::Loader::kPathCapacity];
  if (!file_.empty()) {
    SHLightLoader::create(shLight_);
    volumeBuilt_ = false;
    if (SHLightData* light = shLight()) {
      if (resolveLightPath(path, file_.c_str())) light->load(path, 1);
      light->setEnabled(false);
    }
  }
  if (!file2_.empty() && !file3_.empty()) {
    // The function works on its own copy of the text, so passing the string that is being assigned
    // is fine.
    file2_ = event3dIblTextureName(file2_.c_str());
    file3_ = event3dIblTextureName(file3_.c_str());
    IBLDataLoader::create(ibl_);
    if (IBLDataLoader* pair = ibl()) {
      char second[ovn::Loader::kPathCapacity];
      if (resolveLightPath(path, file2_.c_str()) && resolveLightPath(second, file3_.c_str())) {
        pair->load(path, second);
      }
      pair->setActive(false);
    }
  }
}

bool Event3dActorSHIBL::isLoading() {
  SHLightData* light = shLight();
  IBLDataLoader* pair = ibl();
  const bool lightLoading = light && light->isLoading();
  // The volume is built by this poll and not by load, because the file's data has to be there
  // first. volumeBuilt_ keeps later polls from building it again, and load clears it for a new
  // file.
  if (light && !lightLoading && !volumeBuilt_ && light->isReady()) {
    // The scene's light set is the file's first block.
    light->createResource(0);
    volumeBuilt_ = true;
  }
  return lightLoading || (pair && pair->isLoading());
}

void Event3dActorSHIBL::begin(const Vector4& position, const Vector4& rotation) {
  Matrix4 placement = ovn::math::matrixFromAngles(Vector4{rotation.x, rotation.y, rotation.z, 0.0f});
  // The translation goes in the last row: position (10, 0, 5) gives (10, 0, 5, 1), whatever w the
  // caller passed.
  placement.row[3] = Vector4{position.x, position.y, position.z, 1.0f};
  if (SHLightData* light = shLight()) {
    light->setEnabled(true);
    light->setMatrix(placement);
  }
  if (IBLDataLoader* pair = ibl()) {
    pair->setArea(Vector4{kIblExtent, kIblExtent, kIblExtent, 0.0f}, placement);
    pair->setActive(true);
  }
}

void Event3dActorSHIBL::end(bool) {
  if (SHLightData* light = shLight()) light->setEnabled(false);
  if (IBLDataLoader* pair = ibl()) pair->setActive(false);
}

void Event3dActorSHIBL::release() {
  end(false);
  releaseLater(shLight_);
  releaseLater(ibl_);
  volumeBuilt_ = false;
}

}  // namespace vask
