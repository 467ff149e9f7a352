/*
 * Turns a character definition text into a ChrData and then into a ModelSetupRecord. Once the file
 * has been read, process() parses it line by line: the first field's name id picks a case and a
 * StatementReader consumes the following fields in column order. buildSetupRecord then maps the
 * result onto the setup record, the raw bytes are freed and the loader becomes ready. LH_Chr
 * requests such a loader and hands out its parsed record once loading has ended.
 */
#include "game/resource/chr_loader.h"

#include <new>

#include "engine/core/delimited_text.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"

namespace vask {
namespace {

// Keyword name ids; files write keywords whose name id is one of these.
enum Keyword : std::uint32_t {
  // Each value has to equal crc32String of the keyword as the file writes it, because parse
  // switches on that hash; being constants, they can serve as case labels.
  kModel = 0x04F6A6F7,          // "MODEL"
  kMotion = 0xD005B5BE,         // "MOTION"
  kSkeleton = 0x089B5828,
  kPreload0 = 0x0D1C9214,
  kPreload1 = 0xFCE1FD49,
  kPreload2 = 0x9D00559A,
  kPhysics = 0x5304F12B,
  kPhysicsAlternative = 0xA7A4BB5B,
  kExtra = 0xA3D04835,
  kCollision = 0x94DD18F6,      // "COLLISION"
  kScale = 0x8D1E5B71,          // "SCALE"
  kAttachment = 0x16FECCFF,
  kAttachmentPath = 0xC412B034,
  kSight = 0xDECBD28A,
  kSightJoint = 0x3D68F6A8,
  kShotModel = 0x72D237A2,
  kAddEffect = 0xB5F49AC9,      // "ADDEFFECT"
  kOptionByte = 0xB6F095B4,
  kAccepted = 0x7B97BB70,
  kEventEffect0 = 0xBD4FD569,   // "EVENT_EFFECT_0"
  kEventEffect1 = 0xB98EC8DE,
  kEventEffect2 = 0xB4CDEE07,
  kEventEffect3 = 0xB00CF3B0,
};

using ovn::math::kDegreesToRadians;

// The tab, CR, double-quote table reader.
using ChrText = ovn::CsvBase<char, 9, 13, 34>;

// Each call that returns a value advances the shared text by one field, so the order of calls in
// parse is the column order of the file. Reordering two reads, or putting them into one expression
// with unspecified evaluation order, would swap columns.
class StatementReader {
public:
  explicit StatementReader(ChrText& text) : text_(text) {}

  std::string text() { return text_.nextField(); }
  std::string path() {
    const char* field = text_.nextField();
    // An absent path is not an error and returns empty without a report; one that does not resolve
    // is reported and then also comes back empty.
    if (!field[0]) return {};
    char resolved[ovn::Loader::kPathCapacity];
    if (ovn::Loader::resolvePath(resolved, field)) return resolved;
    ovn::ErrorMessage::reportLoadError(field);
    return {};
  }
  std::int32_t integer() { return ovn::parseInt(text_.nextField()); }
  float number() { return ovn::parseFloat(text_.nextField()); }
  float angle() { return number() * kDegreesToRadians; }
  // A number, or fallback for an empty field.
  float numberOr(float fallback) {
    // The field has to be read first, as empty() looks at the field most recently read.
    const float value = number();
    return empty() ? fallback : value;
  }
  std::uint32_t id() { return ovn::crc32String(text_.nextField()); }
  bool flag() { return isTrue(id()); }
  bool empty() const { return text_.getField()[0] == '\0'; }

  // Just these two spellings count; an empty field, 1 or yes reads as false.
  static bool isTrue(std::uint32_t id) { return id == trueId() || id == upperTrueId(); }
  static std::uint32_t trueId() {
    static const std::uint32_t id = ovn::crc32String("true");
    return id;
  }
  static std::uint32_t upperTrueId() {
    static const std::uint32_t id = ovn::crc32String("TRUE");
    return id;
  }

private:
  ChrText& text_;
};

}  // namespace

ChrData::ChrData() {
  motions.setGrowth(2.0f);
  attachments.setGrowth(2.0f);
  sightJoints.setGrowth(2.0f);
  shotModels.setGrowth(2.0f);
  effects.setGrowth(2.0f);
}

void ChrData::parse(const char* data, std::int32_t size) {
  ChrText text(data, size);
  StatementReader read(text);
  if (!text.data()) return;
  do {
    const char* keyword = text.nextField();
    // In a do-while, continue still evaluates the condition, so nextLine() moves past the comment
    // line.
    if (keyword[0] == ';') continue;
    switch (ovn::crc32String(keyword)) {
      case kModel:
        modelPath = read.path();
        break;
      case kMotion:
        // motions is a flat list of pairs, path at even positions and text at odd ones, so three
        // such lines give six entries. A path that fails to resolve is pushed as an empty string,
        // which keeps the pairs aligned.
        motions.push(read.path());
        motions.push(read.text());
        break;
      case kSkeleton:
        skeletonPath = read.path();
        break;
      case kPreload0:
        preloadPaths[0] = read.path();
        break;
      case kPreload1:
        preloadPaths[1] = read.path();
        break;
      case kPreload2:
        preloadPaths[2] = read.path();
        break;
      case kPhysics:
      case kPhysicsAlternative:
        physicsPath = read.path();
        break;
      case kExtra:
        extraPath = read.path();
        break;
      case kCollision:
        collision[0] = read.number();
        collision[1] = read.number();
        break;
      case kScale:
        for (int i = 0; i < 3; ++i) scale[i] = read.number();
        break;
      case kAttachment: {
        ChrAttachment attachment;
        attachment.id = read.integer();
        attachment.modelPath = read.path();
        attachment.jointNameId = read.id();
        // Rotations are written in degrees: 90 is stored as about 1.571.
        for (float& value : attachment.rotation) value = read.angle();
        for (float& value : attachment.position) value = read.number();
        // An empty scale keeps its 1: a part scaled to 0 would vanish.
        for (float& value : attachment.scale) value = read.numberOr(value);
        attachment.pathB = read.path();
        attachment.flagA = read.flag();
        attachment.flagB = read.flag();
        attachments.push(attachment);
        break;
      }
      case kAttachmentPath: {
        const std::int32_t id = read.integer();
        std::string path = read.path();
        // The attachment must come from an earlier line, since an id without a match is dropped.
        // With duplicate ids the first one gets the path, and the break also keeps the moved-from
        // string from being used again.
        for (ChrAttachment& attachment : attachments) {
          if (attachment.id != id) continue;
          attachment.pathC = std::move(path);
          break;
        }
        break;
      }
      case kSight:
        sightJointA = read.text();
        sightJointB = read.text();
        for (float& value : sightAngles) value = read.angle();
        break;
      case kSightJoint: {
        ChrSightJoint joint;
        joint.jointName = read.text();
        joint.first = read.number();
        joint.second = read.number();
        sightJoints.push(joint);
        break;
      }
      case kShotModel: {
        ChrShotModel model;
        model.text = read.text();
        model.value = read.integer();
        shotModels.push(model);
        break;
      }
      case kAddEffect: {
        ChrEffect effect;
        effect.nameId = read.id();
        effect.a = read.flag();
        effect.b = read.flag();
        const std::string c = read.text();
        // The default differs from the two flags above: an empty field gives true here and false
        // there.
        effect.c = !(c == "false" || c == "FALSE");
        const std::string n = read.text();
        effect.n = n.empty() ? -1 : ovn::parseInt(n.c_str());
        effects.push(effect);
        break;
      }
      case kOptionByte:
        // Just the low byte survives, so 300 becomes 44.
        optionByte = static_cast<std::uint8_t>(read.integer() & 0xFF);
        break;
      case kEventEffect0:
      case kEventEffect1:
      case kEventEffect2:
      case kEventEffect3: {
        const std::uint32_t which = ovn::crc32String(keyword);
        const int index = which == kEventEffect0 ? 0 : which == kEventEffect1 ? 1 : which == kEventEffect2 ? 2 : 3;
        const std::uint32_t value = read.id();
        // An empty field leaves the entry as it was rather than forcing it to 0.
        if (!read.empty()) eventEffects[index] = StatementReader::isTrue(value) ? 1 : 0;
        break;
      }
      case kAccepted:
      default:
        break;
    }
  } while (text.nextLine());
}

namespace {

// Field for field; what a definition has no counterpart for stays at the
// record's default (no modifier effect slots), and its extra path and each
// effect's third flag are not read by a model slot.
void buildSetupRecord(const ChrData& chr, ModelSetupRecord& r) {
  // The texts go over as c_str() pointers into chr. ChrLoader keeps both objects together, so the
  // ChrData is alive while setup_ is handed out; changing its strings afterwards could invalidate
  // such pointers.
  r.modelFile = chr.modelPath.c_str();
  r.motionPack = chr.preloadPaths[0].c_str();
  r.motionPackAlt = chr.preloadPaths[1].c_str();
  r.motionPackAlt2 = chr.preloadPaths[2].c_str();
  r.modelData = chr.skeletonPath.c_str();
  r.physicsFile = chr.physicsPath.c_str();
  r.sightJoint = chr.sightJointA.c_str();
  r.radius = chr.collision[0];
  r.height = chr.collision[1];
  r.scale = ovn::math::Vector4{chr.scale[0], chr.scale[1], chr.scale[2], chr.scale[3]};
  for (int i = 0; i < 4; ++i) {
    r.sightLimits[i] = chr.sightAngles[i];
    r.setupBytes[i] = chr.eventEffects[i];
  }
  // The byte is taken as signed here: 255 becomes -1.
  r.setupCount = static_cast<std::int8_t>(chr.optionByte);
  r.motions.reserve(chr.motions.count());
  for (const std::string& text : chr.motions) r.motions.push(text.c_str());
  r.attachments.reserve(chr.attachments.count());
  for (const ChrAttachment& from : chr.attachments) {
    ModelSetupAttachment a;
    a.id = from.id;
    a.modelName = from.modelPath.c_str();
    a.attachNode = from.jointNameId;
    a.rotation = ovn::math::Vector4{from.rotation[0], from.rotation[1], from.rotation[2], 0.0f};
    a.offset = ovn::math::Vector4{from.position[0], from.position[1], from.position[2], 0.0f};
    a.scale = ovn::math::Vector4{from.scale[0], from.scale[1], from.scale[2], 0.0f};
    a.extraName = from.pathA.c_str();
    a.motionPack = from.pathB.c_str();
    a.physics = from.pathC.c_str();
    a.pinReference = from.flagA;
    a.fullReset = from.flagB;
    r.attachments.push(a);
  }
  r.sightJoints.reserve(chr.sightJoints.count());
  for (const ChrSightJoint& joint : chr.sightJoints) {
    r.sightJoints.push(ModelSetupSightJoint{joint.jointName.c_str(), joint.first, joint.second});
  }
  r.subResources.reserve(chr.shotModels.count());
  for (const ChrShotModel& shot : chr.shotModels) r.subResources.push(ModelSetupResource{shot.text.c_str(), shot.value});
  r.effects.reserve(chr.effects.count());
  for (const ChrEffect& effect : chr.effects) {
    r.effects.push(ModelSetupEffect{static_cast<std::uint8_t>(effect.a), static_cast<std::uint8_t>(effect.b),
                                    effect.nameId, effect.n});
  }
}

}  // namespace

ChrLoader::~ChrLoader() {
  if (!record_) return;
  // record_ was placement-constructed in a block from ovn::memory, so it is destroyed by hand and
  // the block returned there; delete would not match.
  record_->~ChrData();
  ovn::memory::release(record_);
}

ovn::LoadState ChrLoader::process() {
  // The work is done once, when the file has just been read; later calls return the state
  // unchanged.
  if (state() != ovn::LOAD_STATE_READ) return state();
  if (void* block = ovn::memory::allocate(sizeof(ChrData), "ChrLoader", 0)) {
    record_ = new (block) ChrData();
    record_->parse(reinterpret_cast<const char*>(data()), static_cast<std::int32_t>(size()));
    buildSetupRecord(*record_, setup_);
  }
  // The parsed record has its own copies of the texts, so the bytes can go. A failed allocation
  // still ends as ready, and setupRecord then answers null for lack of a record.
  freeData();
  return setState(ovn::LOAD_STATE_READY);
}

const ModelSetupRecord* ChrLoader::setupRecord() const {
  return state() == ovn::LOAD_STATE_READY && record_ ? &setup_ : nullptr;
}

void LH_Chr::load(const char* path, std::int32_t) {
  // Releasing first means the holder does not keep an earlier file when no Loader exists.
  release(false);
  if (ovn::Loader* loader = ovn::Loader::getInstance()) take(loader->request<ChrLoader>(path, true, nullptr));
}

const ChrData* LH_Chr::record() const {
  if (isLoading()) return nullptr;
  // The cast gives null for a null core as well as for one of another type.
  const auto* chr = dynamic_cast<const ChrLoader*>(core());
  return chr ? chr->record() : nullptr;
}

}  // namespace vask
