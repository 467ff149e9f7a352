/*
 * Builds the parts of one map from its text file and then drives them as a group. create starts
 * the file load; query walks the text once to make the parts and, when they are ready, again to
 * give them their properties, and then drops the text. The parts hang in one linked list in file
 * order, and their line indices tie the second walk to the first. Later operations are passes over
 * that list, many of them started by messages, some of which are matched against the map's group
 * id.
 */
#include "game/stage/area/map_task.h"

#include <cstring>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/stage/area/map_parts_env.h"
#include "game/stage/area/map_parts_model.h"

namespace vask {

namespace {

constexpr std::int32_t kTaskCategoryMap = 2;

// The text up to its last '.' (all of it without one), as a length.
std::size_t lengthWithoutExtension(const char* text) {
  // For "map/sky.mdl" the length is 7, which covers "map/sky".
  const char* dot = std::strrchr(text, '.');
  return dot ? static_cast<std::size_t>(dot - text) : std::strlen(text);
}

MapPartsModel* asModel(MapPartsBase& part) {
  return part.isModelKind() ? static_cast<MapPartsModel*>(&part) : nullptr;
}

}  // namespace

// Returns null without a parent, or when the path is too long or cannot be resolved. The length is
// tested on the unresolved text because that text is copied into path_ below, while the file is
// loaded from the resolved one. A null path is treated as an empty one.
MapTask* MapTask::create(ovn::TaskBase* parent, const char* path) {
  if (!parent) return nullptr;
  char resolved[kPathCapacity];
  const char* text = path ? path : "";
  if (std::strlen(text) >= kPathCapacity || !ovn::Loader::resolvePath(resolved, text)) {
    ovn::ErrorMessage::reportLoadError(text);
    return nullptr;
  }
  auto* task = new ("MapTask") MapTask(parent);
  std::strcpy(task->path_, text);
  task->file_.load(resolved);
  return task;
}

MapTask::MapTask(ovn::TaskBase* parent)
    : TaskBase(parent, "MapTask", kOptionTimeChannel, 0),
      subscription_(kTaskCategoryMap, [this](const vask::message::messageData& message) { onMessage(message); }) {
  ovn::math::matrixIdentity(transform_);
}

MapTask::~MapTask() { file_.release(false); }

// ---- Building ----

bool MapTask::query() {
  // Each state falls through to the next, so a step that is done does not cost an extra frame. The
  // order matters: properties write into the parts' loaded resources, so the children must be
  // active first, and the SH lights are bound by the index that the properties set.
  switch (state_) {
    case 1:
      if (file_.isLoading()) return false;
      createParts();
      state_ = 2;
      [[fallthrough]];
    case 2:
      if (!areChildrenActive()) return false;
      setPartsEnabled(initialEnabled_);
      if (const std::uint8_t* data = file_.getData()) {
        readProperties(reinterpret_cast<const char*>(data), static_cast<std::int32_t>(file_.getSize()));
      }
      bindShLights();
      state_ = 3;
      [[fallthrough]];
    case 3:
      // The readers walk the file's own text, so it is let go after the last of them is done.
      file_.release(false);
      setModelsVisibleExcept(initialEnabled_, MAP_PART_NONE);
      return true;
    default:
      return false;
  }
}

void MapTask::createParts() {
  const std::uint8_t* data = file_.getData();
  // A file that failed to load reads as empty.
  if (!data || file_.getState() != ovn::LOAD_STATE_READY) return;
  // The reader's trim set is a single blank, with trimming off: blanks are
  // part of the fields.
  MapFileReader reader(reinterpret_cast<const char*>(data), static_cast<std::int32_t>(file_.getSize()));
  // Counts all lines, also comments and blank ones, because readProperties finds a record again by
  // stepping the same number of lines. The count holds as long as a part's constructor leaves the
  // shared reader on its record's line.
  std::int32_t line = 0;
  do {
    const char* keyword = reader.nextField();
    if (!isMapComment(keyword)) {
      char copy[MapFileReader::kFieldCapacity];
      // The keyword is copied because createMapPart gets the same reader and goes on reading
      // fields from it.
      std::strcpy(copy, keyword);
      // A line that starts no record, such as a property line, yields no part and is passed over.
      if (MapPartsBase* part = createMapPart(this, copy, reader)) {
        part->lineIndex_ = line;
        addPart(part);
        clearFlags(kFlagActive);
        // With several height maps in a file, the last one answers the height queries.
        if (part->kind() == MAP_PART_HEIGHT_MAP) heightMapPart_ = static_cast<MapPartsHMap*>(part);
      }
    }
    ++line;
  } while (reader.nextLine());
}

// Works in three steps: find where each part's line starts, collect the key positions of the parts
// that read to the end, walking backwards, and then give all parts their properties in list order.
void MapTask::readProperties(const char* text, std::int32_t size) {
  struct Record {
    MapPartsBase* part;
    std::uint32_t start;  // of the record's line; size when the file has no such line
    MapKeyLines keys;
  };
  std::vector<Record> records;
  // The parts are in file order, so one walk finds every record's line; a
  // part out of order starts the walk again.
  const MapFileReader whole(text, size);
  MapFileReader reader = whole;
  std::int32_t line = 0;
  bool more = true;
  for (MapPartsBase* part = parts_; part; part = part->next()) {
    if (part->lineIndex_ < line) {
      reader = whole;
      line = 0;
      more = true;
    }
    // Goes on from the previous part's line, so a file in order is walked once and not once per
    // part.
    while (more && line < part->lineIndex_) {
      more = reader.nextLine();
      ++line;
    }
    const bool found = more && line == part->lineIndex_;
    // A start equal to the size puts the reader at the end of the text, so a part whose line is
    // not found reads no properties.
    records.push_back({part, found ? reader.getPosition() : static_cast<std::uint32_t>(size), {}});
  }
  // A to-end record's extent holds the next one's of its kind: it walks
  // only to that record's line and takes the keys found after it, which come
  // later in the file. So the records are walked from the last.
  std::int32_t laterOfKind[MAP_PART_ACCESSORY_GIMMICK + 1];
  // Holds the index of the nearest later record of each kind, -1 for none. The array is indexed by
  // kind, so its bound must cover the highest kind in use.
  for (std::int32_t& index : laterOfKind) index = -1;
  for (std::int32_t i = static_cast<std::int32_t>(records.size()) - 1; i >= 0; --i) {
    Record& record = records[static_cast<std::size_t>(i)];
    MapPartsBase* part = record.part;
    if (!part->readsToEnd()) continue;
    std::int32_t& later = laterOfKind[part->kind()];
    // The pointer stays valid because records no longer grows after the first loop.
    const Record* next = later >= 0 ? &records[static_cast<std::size_t>(later)] : nullptr;
    const bool onItsLine = record.start < static_cast<std::uint32_t>(size);
    // The shortcut needs the next record to lie further down and this one to have its line;
    // otherwise the walk goes to the end of the file.
    if (next && (next->part->lineIndex_ <= part->lineIndex_ || !onItsLine)) next = nullptr;
    MapFileReader scan = whole;
    scan.setPosition(record.start);
    part->collectKeyLines(scan, next ? next->part->lineIndex_ : -1, record.keys);
    if (next) {
      for (std::int32_t k = 0; k < MapKeyLines::kCapacity; ++k) {
        if (next->keys.after[k] != 0) record.keys.after[k] = next->keys.after[k];
      }
    }
    later = i;
  }
  for (const Record& record : records) {
    if (record.part->readsToEnd()) {
      record.part->applyKeyLines(whole, record.keys);
    } else {
      MapFileReader at = whole;
      at.setPosition(record.start);
      record.part->parseProperties(at);
    }
  }
}

// The matrix is kept in the task as well, so that a part added later starts with it.
void MapTask::setTransform(const ovn::math::Matrix4& transform) {
  transform_ = transform;
  for (MapPartsBase* part = parts_; part; part = part->next()) {
    part->transform_ = transform;
    part->onTransformChanged();
  }
}

// Appends at the tail, which keeps the list in file order for readProperties. The part takes over
// the map's transform and group before it is linked; a model also starts with the map's initial
// visibility.
void MapTask::addPart(MapPartsBase* part) {
  part->transform_ = transform_;
  part->groupName_ = groupName_;
  part->groupId_ = groupId_;
  if (MapPartsModel* model = asModel(*part)) {
    model->visible_ = initialEnabled_;
  } else if (part->kind() != MAP_PART_ACCESSORY_GIMMICK) {
    part->setFlag100(true);
  }
  if (lastPart_) {
    lastPart_->next_ = part;
  } else {
    parts_ = part;
  }
  lastPart_ = part;
}

// Gives each ground model the volume of the SH light with the same index. A model without an
// SH_INDEX line has index 0 and so goes with a light of index 0. Sky and far models are passed
// over.
void MapTask::bindShLights() {
  forEachPart([this](MapPartsBase& light) {
    if (light.kind() != MAP_PART_SHLIGHT) return;
    auto& sh = static_cast<MapPartsSHLight&>(light);
    sh.setActive(true);
    const ovn::SharedRef* volume = sh.lightVolume();
    // A light that has no volume yet leaves the models as they are.
    if (!volume) return;
    // A model matched by several lights keeps the last one's.
    forEachPart([&sh, volume](MapPartsBase& part) {
      if (part.kind() != MAP_PART_MODEL) return;
      auto& model = static_cast<MapPartsModel&>(part);
      if (model.shIndex_ == sh.shIndex()) model.model().setSHLight(*volume);
    });
  });
}

// Unlinks the part before killing it, so no later pass reaches a dying part. A part that is not in
// the list is left alone.
void MapTask::removePart(MapPartsBase* part) {
  MapPartsBase* previous = nullptr;
  for (MapPartsBase* at = parts_; at; previous = at, at = at->next()) {
    if (at != part) continue;
    (previous ? previous->next_ : parts_) = at->next_;
    if (lastPart_ == at) lastPart_ = previous;
    // No other height map takes its place, so height queries return false from here on.
    if (heightMapPart_ == at) heightMapPart_ = nullptr;
    at->next_ = nullptr;
    at->kill();
    return;
  }
}

// ---- Enable passes ----

void MapTask::setPartsEnabled(bool on) {
  // Height maps and accessory gimmicks are not in this list and keep their state.
  for (MapPartKind kind : {MAP_PART_COLLISION, MAP_PART_MODEL, MAP_PART_SHLIGHT, MAP_PART_IBL, MAP_PART_SA_AREA}) {
    setMapPartsEnabled(parts_, kind, on);
  }
}

void MapTask::setCollisionActive(bool on) { setMapPartsEnabled(parts_, MAP_PART_COLLISION, on); }

void MapTask::setShLightsActive(bool on) { setMapPartsEnabled(parts_, MAP_PART_SHLIGHT, on); }

void MapTask::setIblActive(bool on) { setMapPartsEnabled(parts_, MAP_PART_IBL, on); }

void MapTask::setSaAreasActive(bool on) { setMapPartsEnabled(parts_, MAP_PART_SA_AREA, on); }

void MapTask::setCubesVisible(bool on) {
  forEachPart([on](MapPartsBase& part) {
    // The byte is set on all model parts, but draw looks at it just for those with the CUBE flag.
    if (MapPartsModel* model = asModel(part)) model->cubeVisible_ = on;
  });
}

void MapTask::setModelsVisibleExcept(bool visible, std::int32_t kind) {
  forEachPart([visible, kind](MapPartsBase& part) {
    // MAP_PART_NONE as the kind spares no model.
    if (MapPartsModel* model = asModel(part); model && part.kind() != kind) model->visible_ = visible;
  });
}

void MapTask::setHidden(bool hidden) {
  forEachPart([hidden](MapPartsBase& part) { part.setHidden(hidden); });
}

// keepKind spares models of that kind; lights, IBL and scene-effect areas are switched whatever it
// is. Collision is not touched.
void MapTask::setGraphicsEnabled(bool on, std::int32_t keepKind) {
  setModelsVisibleExcept(on, keepKind);
  setShLightsActive(on);
  setIblActive(on);
  setSaAreasActive(on);
}

// ---- Queries ----

std::int32_t MapTask::countModels() const {
  std::int32_t count = 0;
  forEachPart([&count](MapPartsBase& part) { count += part.kind() == MAP_PART_MODEL ? 1 : 0; });
  return count;
}

MapPartsBase* MapTask::modelAt(std::int32_t i) const {
  std::int32_t index = i < 0 ? 0 : i;
  for (MapPartsBase* part = parts_; part; part = part->next()) {
    // The index counts down on ground models alone, because the kind is tested first: in a list of
    // MODEL, SKY, MODEL, index 1 gives the third part. A negative index counts as 0.
    if (part->kind() == MAP_PART_MODEL && index-- == 0) return part;
  }
  return nullptr;
}

// Compares whole paths without their extensions, case included. A part's own name is its resolved
// path, so the path asked for must have that form too. Parts whose path was refused have an empty
// name and are skipped.
MapPartsBase* MapTask::findModelPart(std::int32_t kind, const char* path) const {
  if (kind == MAP_PART_NONE || !path) return nullptr;
  const std::size_t length = lengthWithoutExtension(path);
  for (MapPartsBase* part = parts_; part; part = part->next()) {
    if (part->kind() != kind || !part->isModelKind()) continue;
    const char* own = part->getResourceName();
    if (own[0] == '\0') continue;
    if (lengthWithoutExtension(own) == length && std::strncmp(own, path, length) == 0) return part;
  }
  return nullptr;
}

void MapTask::blendModelParam(std::uint64_t value, float seconds) {
  forEachPart([value, seconds](MapPartsBase& part) {
    if (part.kind() != MAP_PART_MODEL && part.kind() != MAP_PART_SKY) return;
    auto& model = static_cast<MapPartsModel&>(part);
    // The running value becomes the start of the new blend, so it must be saved before it is
    // overwritten.
    model.blendPrevious_ = model.blendCurrent_;
    model.blendCurrent_ = value;
    model.blendDuration_ = seconds;
    model.blendElapsed_ = 0.0f;
  });
}

void MapTask::setBloodSwitch(bool on) {
  forEachPart([on](MapPartsBase& part) {
    if (part.kind() != MAP_PART_SKY) return;
    auto& sky = static_cast<MapPartsModel&>(part);
    // Sky parts without the BLOOD_TEMPLE flag are left as they are.
    if (sky.isBloodTemple()) sky.setBloodVisible(on);
  });
}

// Stores each switch beside its live value for restoreEnabledState. It must run before the
// switches are changed, or the changed values are what gets saved.
void MapTask::saveEnabledState(std::int32_t keepKind) {
  forEachPart([keepKind](MapPartsBase& part) {
    if (part.kind() == keepKind) return;
    switch (part.kind()) {
      case MAP_PART_MODEL:
      case MAP_PART_SKY:
      case MAP_PART_FAR: {
        auto& model = static_cast<MapPartsModel&>(part);
        model.savedVisible_ = model.visible_;
        break;
      }
      case MAP_PART_SHLIGHT: {
        auto& sh = static_cast<MapPartsSHLight&>(part);
        sh.savedActive_ = sh.isActive();
        break;
      }
      case MAP_PART_IBL: {
        auto& ibl = static_cast<MapPartsIBL&>(part);
        ibl.savedActive_ = ibl.isDataActive();
        break;
      }
      case MAP_PART_SA_AREA: {
        auto& area = static_cast<MapPartsSAArea&>(part);
        area.savedActive_ = area.active_;
        break;
      }
      default:
        break;
    }
  });
}

void MapTask::restoreEnabledState() {
  forEachPart([](MapPartsBase& part) {
    switch (part.kind()) {
      case MAP_PART_MODEL:
      case MAP_PART_SKY:
      case MAP_PART_FAR: {
        auto& model = static_cast<MapPartsModel&>(part);
        model.visible_ = model.savedVisible_;
        break;
      }
      case MAP_PART_SHLIGHT: {
        auto& sh = static_cast<MapPartsSHLight&>(part);
        sh.setActive(sh.savedActive_);
        break;
      }
      case MAP_PART_IBL: {
        auto& ibl = static_cast<MapPartsIBL&>(part);
        ibl.setDataActive(ibl.savedActive_);
        break;
      }
      case MAP_PART_SA_AREA: {
        auto& area = static_cast<MapPartsSAArea&>(part);
        area.active_ = area.savedActive_;
        break;
      }
      default:
        break;
    }
  });
}

bool MapTask::queryHeight(const ovn::math::Vector4& point, float& height) const {
  // Without a height map the result is false and height is not written.
  return heightMapPart_ && heightMapPart_->queryHeight(point, height);
}

// ---- Messages ----

void MapTask::onMessage(const vask::message::messageData& message) {
  const auto& ids = message.data.intsB;
  const std::uint32_t firstId = static_cast<std::uint32_t>(ids.at(0));
  switch (message.code) {
    case 20001:
    case 20003:
      setGraphicsEnabled(false, MAP_PART_NONE);
      break;
    case 20002:
    case 20004:
      setGraphicsEnabled(true, MAP_PART_NONE);
      break;
    case 20005:
      setBloodSwitch(false);
      break;
    case 20006:
      setBloodSwitch(true);
      break;
    case 20008:
      setCubesVisible(false);
      break;
    case 20009:
      setCubesVisible(true);
      break;
    case 20010:
      // The map whose group is named stays as it is and the others go dark. The isolated_ test
      // matters when the message is repeated: a second save would store the switched-off state and
      // lose the original one.
      if (firstId != groupId_ && !isolated_) {
        isolated_ = true;
        const std::int32_t keep = message.data.bools.at(0) != 0 ? MAP_PART_SKY : MAP_PART_NONE;
        saveEnabledState(keep);
        setGraphicsEnabled(false, keep);
      }
      break;
    case 20011:
      // Restores only after a save, so a message without a preceding isolation changes nothing.
      if (firstId != groupId_ && isolated_) {
        isolated_ = false;
        restoreEnabledState();
      }
      break;
    case 20012:
    case 20013: {
      // Only the ids present are compared: a count above them reads one 0
      // id, whatever the count.
      const std::int64_t count = ids.at(0);
      const std::int64_t present = static_cast<std::int64_t>(ids.size()) - 1;
      // With ids {2, 7, 9} the count is 2 and 7 and 9 are compared. With {5, 7, 9} the bound is 3,
      // so the last turn reads one id past the end. A count of 0 or less compares nothing.
      const std::int64_t last = count < present + 1 ? count : present + 1;
      for (std::int64_t i = 1; i <= last; ++i) {
        if (static_cast<std::uint32_t>(ids.at(static_cast<std::uint32_t>(i))) == groupId_) {
          // 20012 shows this group's models and 20013 hides them.
          setModelsVisibleExcept(message.code == 20012, MAP_PART_NONE);
        }
      }
      break;
    }
    case 20019:
    case 20020: {
      if (firstId != groupId_) break;
      const std::uint32_t switchId = static_cast<std::uint32_t>(ids.at(1));
      for (std::int32_t i = 0; i < countModels(); ++i) {
        auto* model = static_cast<MapPartsModel*>(modelAt(i));
        // A model still loading is passed over and misses this message.
        if (!model || model->isModelLoading()) continue;
        // Stops at the first model that has the switch; later models with the same switch are not
        // changed. 20019 turns it on, 20020 off.
        if (model->model().model().setVisibilitySwitch(switchId, message.code == 20019)) break;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vask
