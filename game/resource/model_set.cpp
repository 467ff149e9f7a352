/*
 * Loads a model, its motions and its textures as one resource described by a text of MODEL, MOTION
 * and SCALE lines. The core waits in process until a handle has supplied the id resolver and the
 * load option, parses the text once, and becomes ready when none of its parts is loading any more.
 * The handle passes the results on to an AnimatedModel and reports their sizes. configured_ is the
 * hand-over between the two: the options are written before it is set and read after it is seen.
 */
#include "game/resource/model_set.h"

#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/delimited_text.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"
#include "game/resource/animated_model.h"

namespace vask {

namespace {

// The tab, CR, double-quote table reader.
using ModelSetText = ovn::CsvBase<char, 9, 13, 34>;

// A parsed MOTION line: its id and file as written.
struct MotionLine {
  std::int32_t id;
  char file[256];
};

// A path that does not fit is refused, with the notice, rather than cut.
bool placePath(char* out, const char* path) {
  if (ovn::Loader::resolvePath(out, path)) return true;
  ovn::ErrorMessage::reportLoadError(path);
  return false;
}

// text up to (not with) its last '.'; folders are kept.
void withoutExtension(char* out, std::uint64_t capacity, const char* text) {
  std::uint64_t length = std::strlen(text);
  const char* dot = std::strrchr(text, '.');
  if (dot) length = static_cast<std::uint64_t>(dot - text);
  if (length >= capacity) length = capacity - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace

ModelSetCore::~ModelSetCore() {
  textures_.clear();
  motions_.free();
  model_.release(false);
}

void ModelSetCore::parse() {
  static const std::uint32_t kModel = ovn::crc32String("MODEL");
  static const std::uint32_t kMotion = ovn::crc32String("MOTION");
  static const std::uint32_t kScale = ovn::crc32String("SCALE");
  const std::uint64_t size = this->size();
  // The reader takes a signed 32-bit length, so a larger size must be refused before the cast.
  if (!data() || size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return;
  ModelSetText text(reinterpret_cast<const char*>(data()), static_cast<std::int32_t>(size));
  std::vector<MotionLine> lines;
  do {
    const char* keyword = text.nextField();
    // In a do-while, continue jumps to the nextLine test, so a comment line is skipped rather than
    // read again.
    if (keyword[0] == ';') continue;
    const std::uint32_t id = ovn::crc32String(keyword);
    if (id == kModel) {
      char path[ovn::LoadCore::kPathCapacity];
      if (placePath(path, text.nextField())) model_.load(path, false, modelLoadOption_.load() != 0);
    } else if (id == kMotion) {
      MotionLine line{};
      const char* file = text.nextField();
      const std::uint64_t length = std::strlen(file);
      // The terminator needs a byte: a name of 255 characters fits, one of 256 is reported and its
      // line dropped.
      if (length >= sizeof(line.file)) {
        ovn::ErrorMessage::reportLoadError(file);
        continue;
      }
      // Copied before the id field is read, so the name does not depend on the pointer from the
      // earlier nextField call.
      std::memcpy(line.file, file, length + 1);
      const ModelSetIdResolver resolve = idResolver_.load();
      // Without a resolver no MOTION line is kept; with one, a negative id drops just that line.
      if (!resolve) continue;
      line.id = resolve(text.nextField());
      if (line.id >= 0) lines.push_back(line);
    } else if (id == kScale) {
      scale_.x = ovn::parseFloat(text.nextField());
      scale_.y = ovn::parseFloat(text.nextField());
      scale_.z = ovn::parseFloat(text.nextField());
    }
  } while (text.nextLine());

  // The lines are gathered first so that the array is sized once, before any handle in it starts
  // loading.
  motions_.resize(static_cast<std::uint32_t>(lines.size()));
  for (std::uint32_t i = 0; i < motions_.count(); ++i) {
    ModelSetMotion& entry = motions_[i];
    entry.id = lines[i].id;
    withoutExtension(entry.name, sizeof(entry.name), lines[i].file);
    char path[ovn::LoadCore::kPathCapacity];
    // A refused path leaves the entry in place with its id and name but nothing loaded in its
    // handle.
    if (placePath(path, lines[i].file)) entry.handle.load(path);
  }
}

bool ModelSetCore::isTextureLoading() {
  if (model_.isLoading()) return true;
  // A model that stopped loading without becoming ready has no textures to wait for, so it must
  // not hold the set back.
  if (model_.getState() != ovn::LOAD_STATE_READY) return false;
  if (textures_.empty()) {
    model_.loadExternalTextures(textures_);
    if (textures_.empty()) return false;
  }
  bool loading = false;
  // updateWhenLoaded stands on the left so that it runs for each texture; the other way round, the
  // first busy one would short-circuit the rest.
  for (auto& [id, texture] : textures_) loading = texture.updateWhenLoaded() || loading;
  return loading;
}

ovn::LoadState ModelSetCore::process() {
  if (state() != ovn::LOAD_STATE_READ) return state();
  if (!parsed_) {
    // The acquire pairs with the release store in ModelSetHandle::load, making the resolver and
    // option visible to parse. A core whose users are gone before that is abandoned, not left
    // waiting.
    if (!configured_.load(std::memory_order_acquire)) {
      return refCount() == 0 ? setState(ovn::LOAD_STATE_ABANDONED) : state();
    }
    parse();
    parsed_ = true;
    textures_.clear();
    // The text is no longer needed: parse has copied names and ids into motions_.
    freeData();
    return state();
  }
  if (refCount() == 0) return setState(ovn::LOAD_STATE_ABANDONED);
  // Only loading is tested, not success, so a part that failed does not keep the set from becoming
  // ready.
  if (model_.isLoading() || isTextureLoading()) return state();
  for (const ModelSetMotion& entry : motions_) {
    if (entry.handle.isLoading()) return state();
  }
  return setState(ovn::LOAD_STATE_READY);
}

void ModelSetHandle::load(const char* path, std::int32_t) {
  release(false);
  ovn::Loader* loader = ovn::Loader::getInstance();
  if (!loader) return;
  take(loader->request<ModelSetCore>(path, true, nullptr));
  if (ModelSetCore* set = dynamic_cast<ModelSetCore*>(core())) {
    set->idResolver_ = idResolver_;
    set->modelLoadOption_ = modelLoadOption_;
    // Must stay last: once this is visible, process may call parse, which reads both values above.
    set->configured_.store(true, std::memory_order_release);
  }
}

const ModelSetCore* ModelSetHandle::modelSetCore() const { return dynamic_cast<const ModelSetCore*>(core()); }

void ModelSetHandle::applyModel(AnimatedModel& model) const {
  if (const ModelSetCore* set = modelSetCore()) model.setModelHandle(set->model());
}

void ModelSetHandle::applyMotions(AnimatedModel& model) const {
  const ModelSetCore* set = modelSetCore();
  if (!set) return;
  const ovn::SimpleArray<ModelSetMotion>& motions = set->motions();
  for (std::uint32_t i = 0; i < motions.count(); ++i) {
    model.setMotionHandle(motions[i].id, motions[i].name, motions[i].handle);
  }
}

void ModelSetHandle::applyTextures(AnimatedModel& model) const {
  if (const ModelSetCore* set = modelSetCore()) model.setTextures(set->textures());
}

void ModelSetHandle::setModelLoadOption(std::uint8_t option) {
  modelLoadOption_ = option;
  // parse reads the option at the MODEL line, so a change after that affects only later loads
  // through this handle.
  if (auto* set = dynamic_cast<ModelSetCore*>(core())) set->modelLoadOption_ = option;
}

ovn::math::Vector4 ModelSetHandle::getScale() const {
  const ModelSetCore* set = modelSetCore();
  return set ? set->scale() : ovn::math::Vector4{1.0f, 1.0f, 1.0f, 0.0f};
}

std::uint32_t ModelSetHandle::memorySize() const {
  const ModelSetCore* set = modelSetCore();
  if (!set) return 0;
  std::uint32_t total = set->model().getFileSize();
  const ovn::SimpleArray<ModelSetMotion>& motions = set->motions();
  // Each entry counts, even when two share a file: two motions on one 4096-byte file add 8192
  // here, but collectResources lists that file once.
  for (std::uint32_t i = 0; i < motions.count(); ++i) total += motions[i].handle.getSize();
  for (const auto& [id, texture] : set->textures()) total += texture.handle_.getSize();
  return total;
}

void ModelSetHandle::collectResources(std::vector<ModelSetResource>& list) const {
  const ModelSetCore* set = modelSetCore();
  if (!set) return;
  auto add = [&list](const ovn::LoadHandle& handle, std::uint64_t size) {
    const ModelSetResource entry{handle.getPathId(), handle.getPath(), size};
    // An entry without a path id, path or size has nothing to report.
    if (!entry.pathId || !entry.path || !entry.size) return;
    // The list may already hold entries from earlier calls, so repeats are dropped across sets as
    // well. The same path id with a different size is kept as a separate entry.
    for (const ModelSetResource& held : list) {
      if (held.pathId == entry.pathId && held.size == entry.size) return;
    }
    list.push_back(entry);
  };
  add(set->model(), set->model().getFileSize());
  const ovn::SimpleArray<ModelSetMotion>& motions = set->motions();
  for (std::uint32_t i = 0; i < motions.count(); ++i) add(motions[i].handle, motions[i].handle.getSize());
  for (const auto& [id, texture] : set->textures()) add(texture.handle_, texture.handle_.getSize());
}

}  // namespace vask
