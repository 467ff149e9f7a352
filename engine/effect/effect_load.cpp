/*
 * Carries an effect file from read bytes to a usable record through repeated calls of
 * LoadEffect::process, with data_ as the state shared by the steps. The first call rewrites and
 * sets up the bytes, then fills the image slots with textures and models that load on their own.
 * Later calls poll those slots, and the GPU resources are built once nothing in them is loading.
 * The slots own what they hold, and the variant count written back into each requested model image
 * tells the polling and the destructor how long its model array is. LH_Effect hands the record out
 * only in state READY.
 */
#include "engine/effect/effect_load.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_gpu_resource.h"
#include "engine/effect/effect_model.h"
#include "engine/effect/effect_step.h"
#include "engine/effect/effect_upgrade.h"
#include "platform/d3d11/types.h"

namespace ovn {
namespace {

constexpr std::uint64_t kPathCapacity = Loader::kPathCapacity;
constexpr std::uint32_t kFlag1Switch0 = 39;
constexpr std::uint32_t kFlag1Switch1 = 40;
constexpr char kVariantMarker[] = "_anm_";
// The marker and the three digits it is numbered with.
constexpr std::uint64_t kVariantFieldLength = 8;

// Atomic because the installer and the loader's thread, which reads it in requestModels, may be
// different threads.
std::atomic<EffectModelFactory> modelFactory{nullptr};

// The core of class T that handle holds once it is ready, or null.
template <class T>
const T* readyCore(const LoadHandle& handle) {
  // The record is written by the loader thread before READY is stored.
  LoadCore* held = handle.core();
  // A core that is still loading, failed or abandoned gives null here, before its record is looked
  // at; the cast then gives null for a core of another class.
  if (!held || held->state() != LOAD_STATE_READY) return nullptr;
  return dynamic_cast<const T*>(held);
}

// True when written fits out (kPathCapacity bytes); otherwise the load
// error names what would have been cut, since a cut path names another file.
bool fits(int written, const char* out) {
  // snprintf returns the length the whole text needed, without the terminator, so a result equal
  // to the capacity already means one character was cut. A negative result is a formatting error.
  if (written >= 0 && static_cast<std::uint64_t>(written) < kPathCapacity) return true;
  ErrorMessage::reportLoadError(out);
  return false;
}

}  // namespace

void effectTextureDirectory(char* out, const char* path) {
  const char* slash = nullptr;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') slash = p;
  }
  const std::size_t length = slash ? static_cast<std::size_t>(slash - path) : 0;
  // "fx/fire/a.eff" has its last separator at 7 and gives "fx/fire/"; "a.eff" gives "/".
  std::snprintf(out, kPathCapacity, "%.*s/", static_cast<int>(length), path);
}

bool effectTexturePath(char* out, const char* directory, const char* name) {
  const char* dot = std::strrchr(name, '.');
  // Only the last extension goes: "smoke.v2.tga" keeps a stem of 8 characters and becomes
  // "smoke.v2.dds".
  const int stem = static_cast<int>(dot ? dot - name : std::strlen(name));
  return fits(std::snprintf(out, kPathCapacity, "%s%.*s.dds", directory, stem, name), out);
}

namespace {

void loadTexture(Texture& texture, const char* directory, const char* name) {
  if (!name[0]) return;
  char path[kPathCapacity];
  if (!effectTexturePath(path, directory, name)) return;
  texture.load(path);
  texture.setAddressMode(platform::d3d11::kAddressClamp, platform::d3d11::kAddressClamp, true);
}

}  // namespace

// ---- MultiTexture and model objects ----

bool MultiTexture::updateWhenLoaded() {
  // Each is polled, so each that has loaded is adopted.
  const bool colorLoading = color.updateWhenLoaded();
  const bool alphaLoading = alpha.updateWhenLoaded();
  const bool distortionLoading = distortion.updateWhenLoaded();
  return colorLoading || alphaLoading || distortionLoading;
}

void* EffectModelObject::operator new(std::size_t size, const char* tag) {
  return memory::allocateOrDie(size, alignof(std::max_align_t), tag, memory::getHeap(0));
}
void EffectModelObject::operator delete(void* block) { memory::release(block); }
// The language calls this form only when a constructor throws inside new with a tag; an ordinary
// delete uses the one above.
void EffectModelObject::operator delete(void* block, const char*) { memory::release(block); }

void setEffectModelFactory(EffectModelFactory factory) { modelFactory.store(factory); }
EffectModelFactory getEffectModelFactory() { return modelFactory.load(); }

// ---- LoadEffect ----

LoadEffect::~LoadEffect() {
  // The slots must go before releaseEffectData, since the loop still needs the image records for
  // the kind and the variant count. imageSlots is null when set-up never ran.
  for (std::uint32_t i = 0; data_.imageSlots && i < data_.imageCount; ++i) {
    EffImageSlot& slot = data_.imageSlots[i];
    memory::destroyTagged(slot.textures);
    if (slot.models) {
      const std::int32_t kind = data_.images[i].kind;
      if (effect::isModelImage(kind)) {
        // Entries may be null where a variant's path was refused or the factory gave nothing;
        // delete accepts that.
        for (std::uint32_t m = 0; m < data_.images[i].modelVariantCount; ++m) delete slot.models[m];
      }
      memory::release(slot.models);
      slot.models = nullptr;
    }
  }
  releaseEffectData(data_);
}

LoadState LoadEffect::process() {
  // Acts in state READ alone, so a call before the bytes arrive or after an end state changes
  // nothing.
  if (state() != LOAD_STATE_READ) return state();
  if (!resourcesRequested_) {
    // Bytes come before the state READ: none now means none ever.
    if (!data()) return setState(LOAD_STATE_FAILED);
    // The upgrade comes first because it may replace the bytes; data() and size() are asked again
    // afterwards, so set-up sees the new ones.
    if (!upgrade() || !buildEffectData(data(), size(), data_, path())) {
      freeData();
      return setState(LOAD_STATE_FAILED);
    }
    requestResources();
    resourcesRequested_ = true;
    return state();
  }
  // Tested before the resources, so an effect nobody holds is given up without waiting for its
  // textures and models.
  if (refCount() == 0) return setState(LOAD_STATE_ABANDONED);
  if (resourcesLoading()) return state();
  if (data_.epmCount > 0) {
    data_.gpuResources = memory::createTaggedArray<effect::EPMGPUResource>(
        data_.epmCount, "effect::EPMGPUResource", memory::getCurrentAllocator());
    if (!data_.gpuResources) return setState(LOAD_STATE_FAILED);
    for (std::uint32_t i = 0; i < data_.epmCount; ++i) data_.gpuResources[i].build(data_, data_.epms[i]);
  }
  return setState(LOAD_STATE_READY);
}

bool LoadEffect::upgrade() {
  const std::uint32_t fileSize = size();
  // The version is the 16-bit value at bytes 4 and 5, so a shorter file has none to read.
  if (fileSize < 6) return true;  // the set-up refuses it
  std::uint16_t version;
  std::memcpy(&version, data() + 4, 2);
  if (version == kEffVersionCurrent) return true;
  // This only adds a warning; the file is upgraded all the same, and later versions below the
  // current one are upgraded silently.
  if (version <= kEffVersionWarned) {
    if (ErrorMessage* list = ErrorMessage::instance_) {
      list->addFormat("[Eff] Warning: old eff version!  ver:%08x  %s\n", version, path());
    }
  }
  // Four times the file in 64 bits: room for every step's growth, and no
  // wrap of the product for a large file.
  const std::uint64_t capacity = std::uint64_t{fileSize} * 4;
  // The extra byte is for the zero written after the data: a file of 1000 bytes has a capacity of
  // 4000, and a result filling it puts the zero at index 4000.
  auto* buffer = static_cast<std::uint8_t*>(memory::allocateAligned(16, capacity + 1, "EffTmp", heapIndex()));
  if (!buffer) return false;
  std::int32_t newSize = 0;
  const std::int32_t result = effUpdateVersion(buffer, capacity, &newSize, kEffVersionCurrent, data(), fileSize);
  if (result == kEffUpgradeFailed || newSize <= 0 || static_cast<std::uint64_t>(newSize) > capacity) {
    memory::release(buffer);
    return false;
  }
  buffer[newSize] = 0;
  // The buffer passes to the core here, so it is not released on this path as it is on failure.
  storeData(buffer, static_cast<std::uint32_t>(newSize));
  return true;
}

void LoadEffect::requestResources() {
  if (data_.imageCount == 0) return;
  // Two bytes per image, one for each switch: image 3 has bytes 6 and 7.
  auto* used = static_cast<std::uint8_t*>(
      memory::allocateZeroedFrom(data_.imageCount, 2, "EffectImageUse", memory::getCurrentAllocator()));
  if (!used) return;
  // An image is used by switch 0 when an emitter drawing with it has flag1
  // bit 39, by switch 1 with bit 40.
  for (std::uint32_t i = 0; i < data_.epmCount; ++i) {
    const NB_EPM& epm = data_.epms[i];
    used[2 * epm.imageIndex] |= epm.flag1Bit(kFlag1Switch0) ? 1 : 0;
    used[2 * epm.imageIndex + 1] |= epm.flag1Bit(kFlag1Switch1) ? 1 : 0;
  }
  // The switches are read once per load. Turning one on later does not bring in the images skipped
  // here.
  const bool switch0 = EffectEmitterSystem::selectionSwitchOn(0);
  const bool switch1 = EffectEmitterSystem::selectionSwitchOn(1);
  char directory[kPathCapacity];
  effectTextureDirectory(directory, path());
  for (std::uint32_t i = 0; i < data_.imageCount; ++i) {
    // An image whose emitters carry only bit 39 is skipped while switch 0 is off, and gets neither
    // textures nor models.
    if (!((switch0 && used[2 * i]) || (switch1 && used[2 * i + 1]))) continue;
    const NB_IMAGE& image = data_.images[i];
    MultiTexture* textures = memory::createTagged<MultiTexture>("MultiTexture", memory::getCurrentAllocator());
    data_.imageSlots[i].textures = textures;
    if (textures) {
      loadTexture(textures->color, directory, image.name);
      loadTexture(textures->alpha, directory, image.alphaName);
      loadTexture(textures->distortion, directory, image.distortionName);
    }
    if (effect::isModelImage(image.kind)) requestModels(i, directory);
  }
  memory::release(used);
}

void LoadEffect::requestModels(std::uint32_t imageIndex, const char* directory) {
  NB_IMAGE& image = data_.images[imageIndex];
  char modelPath[kPathCapacity];
  if (!fits(std::snprintf(modelPath, kPathCapacity, "%s%s", directory, image.modelName), modelPath)) {
    image.modelVariantCount = 1;
    return;
  }
  const char* marker = std::strstr(modelPath, kVariantMarker);
  std::uint32_t count = image.modelVariantCount;
  if (count > 1 && !marker) {
    if (ErrorMessage* list = ErrorMessage::instance_) {
      list->addFormat("[Eff] ERROR: Cannot find [_anm] in %s\n", path());
    }
    count = 1;
  }
  if (count == 0) count = 1;
  // 999 is the largest number the three-digit field of a variant name can hold.
  if (count > kMaxModelVariants) count = kMaxModelVariants;
  // Written back before the array is allocated, so the loops in resourcesLoading and the
  // destructor match its length.
  image.modelVariantCount = count;

  const bool effectModels = image.kind == effect::kImageEffectModel;
  // Read once, so the null test and the calls below use the same function even if another is
  // installed meanwhile.
  const EffectModelFactory factory = getEffectModelFactory();
  if (!effectModels && !factory) return;
  // Zeroed, so a variant skipped below stays null and is passed over when polled and destroyed.
  auto** models = static_cast<EffectModelObject**>(memory::allocateZeroedFrom(
      count, sizeof(EffectModelObject*), effectModels ? "EffectModels" : "DaeModels", memory::getCurrentAllocator()));
  if (!models) return;
  data_.imageSlots[imageIndex].models = models;
  const std::size_t markerAt = marker ? static_cast<std::size_t>(marker - modelPath) : 0;
  const std::size_t length = std::strlen(modelPath);
  // What follows the marker and its three digits (nothing when the name
  // ends sooner).
  const char* rest = modelPath + (markerAt + kVariantFieldLength <= length ? markerAt + kVariantFieldLength : length);
  // With "fx/rock_anm_001.x" and two variants, the marker is at 7 and the rest starts at 15,
  // giving "fx/rock_anm_001.x" and "fx/rock_anm_002.x". A single variant keeps its stored name,
  // digits included.
  for (std::uint32_t v = 0; v < count; ++v) {
    char name[kPathCapacity];
    if (count > 1) {
      // The marker numbered from 001, whatever digits the stored name had.
      if (!fits(std::snprintf(name, kPathCapacity, "%.*s_anm_%03u%s", static_cast<int>(markerAt), modelPath, v + 1,
                              rest),
                name)) {
        continue;
      }
    } else {
      std::memcpy(name, modelPath, length + 1);
    }
    char resolved[kPathCapacity];
    if (!Loader::resolvePath(resolved, name)) {
      ErrorMessage::reportLoadError(name);
      continue;
    }
    if (effectModels) {
      auto* model = new ("EffectModel") EffectModel();
      models[v] = model;
      // The flag tells a model image without a colour texture.
      model->load(resolved, image.name[0] == '\0');
    } else {
      // The object becomes the slot's and ends through delete, so a factory must allocate it with
      // the class's own operator new.
      models[v] = factory();
      if (models[v]) models[v]->load(resolved);
    }
  }
}

bool LoadEffect::resourcesLoading() {
  bool loading = false;
  for (std::uint32_t i = 0; i < data_.imageCount; ++i) {
    EffImageSlot& slot = data_.imageSlots[i];
    // There is no early return: each pass polls every texture set and model, even after one is
    // found loading.
    if (slot.textures && slot.textures->updateWhenLoaded()) loading = true;
    for (std::uint32_t m = 0; slot.models && m < data_.images[i].modelVariantCount; ++m) {
      if (slot.models[m] && slot.models[m]->isLoading()) loading = true;
    }
  }
  return loading;
}

// ---- Handles ----

void LH_Effect::load(const char* name, std::int32_t) {
  // Done before the checks, so a null or overlong name leaves the handle empty instead of holding
  // the old effect.
  release(false);
  Loader* loader = Loader::getInstance();
  if (!loader || !name) return;
  static constexpr char kExtension[] = ".eff";
  const char* dot = std::strrchr(name, '.');
  const std::uint64_t stem = dot ? static_cast<std::uint64_t>(dot - name) : std::strlen(name);
  // sizeof counts the terminator, so the extension takes 5 bytes: in 256 bytes a stem of 251
  // characters fits and one of 252 is refused.
  if (stem + sizeof(kExtension) > Loader::kPathCapacity) {
    // Cut, the path would name another file.
    ErrorMessage::reportLoadError(name);
    return;
  }
  char path[Loader::kPathCapacity];
  std::memcpy(path, name, stem);
  std::memcpy(path + stem, kExtension, sizeof(kExtension));
  take(loader->request<LoadEffect>(path, true, nullptr));
}

const EffectData* LH_Effect::getEffectData() const {
  const LoadEffect* effect = readyCore<LoadEffect>(*this);
  // The record is a member of the core, so the pointer is good only while the core is held.
  return effect ? &effect->effectData() : nullptr;
}

}  // namespace ovn
