// The shot table over arbitrary bytes as shot_parameter.bin, with models
// that load without files: the boot load must end with every pooled model
// loaded; lookups by index, name and name id must agree; the pool must hold
// only ".mdl"/".chr" types of at most 64 models each; reserving, marking and
// the frames after must never hand out a marked model or free a held one;
// the shutdown must delete every model.
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/shot_parameter_db.h"
#include "platform/file/file.h"
#include "tests/support/fake_shot_model_source.h"

namespace {

using ovn::fuzz::require;
using vask::ShotParameterDB;

using ovn::fuzz::settle;

bool endsWith(const char* text, const char* suffix) {
  const std::size_t n = std::strlen(text), m = std::strlen(suffix);
  return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

// Every named read of a row: the texts must end inside the file (strlen
// under ASan), the scales must come back positive.
void readRow(const vask::ShotData& row) {
  const char* texts[] = {row.name(),        row.childShot(),   row.launchEffect(), row.flightEffect(), row.endEffect(),
                         row.landEffect(),  row.launchModel(), row.flightModel(),  row.wallEffect(),   row.hitEffect(),
                         row.vibration(),   row.cameraShake(), row.reaction(),     row.altReaction(),  row.attribute(),
                         row.hitName()};
  for (const char* text : texts) {
    if (text) (void)std::strlen(text);
  }
  require(row.launchScale() > 0.0f && row.flightScale() > 0.0f && row.endScale() > 0.0f && row.landScale() > 0.0f);
  require(row.kindParam(-1) == 0.0f && row.kindParam(vask::ShotData::kKindParams) == 0.0f);
}

void lookups(const ShotParameterDB& db) {
  for (std::int32_t row = 0; row < db.rowCount(); ++row) {
    require(vask::shotParameter(row).row() == row);
    readRow(vask::shotParameter(row));
    const std::uint32_t id = db.rowNameId(row);
    const std::int32_t first = vask::shotIndex(id);
    require(first >= 0 && first <= row && db.rowNameId(first) == id);
    require(vask::shotParameterByNameId(id).record() == vask::shotParameter(first).record());
    if (const char* name = db.table().text(row, ShotParameterDB::kName)) {
      require(vask::shotIndexByName(name) == vask::shotIndex(ovn::crc32String(name)));
    }
  }
  require(!vask::shotParameter(db.rowCount()) && !vask::shotParameter(-1));
  for (const vask::ShotModelType& type : db.types()) {
    require(type.count >= 1 && type.count <= ShotParameterDB::kMaxTableModels);
    require(type.typeId != 0 && type.owner == nullptr);
    require(endsWith(type.path.c_str(), ".mdl") || endsWith(type.path.c_str(), ".chr"));
  }
  for (const vask::ShotModelEntry& entry : db.pool()) require(entry.loadState == 5 && entry.modelId != 0);
}

void pool(const ShotParameterDB& db, vask::test::FakeShotModelSource& source) {
  const int owner = 0;
  std::uint32_t held = 0;
  for (std::uint32_t i = 0; i < db.pool().count(); ++i) {
    const std::uint32_t id = vask::acquireShotModel(&owner, db.pool()[i].nameId);
    require(id != 0 && vask::shotModel(id) != nullptr);
    if (i % 2) vask::releaseShotModel(id);
    else held = id;
  }
  // An owned type beside the table's, then everything marked.
  const std::uint32_t type = ShotParameterDB::registerModelType(&owner, "fuzz/extra.chr", 3);
  while (ShotParameterDB::updateModelLoading(type)) {
  }
  ShotParameterDB::releaseOwnedTypes();
  for (const vask::ShotModelType& t : db.types()) ShotParameterDB::releaseTypeModels(t.typeId);
  require(held == 0 || vask::shotModel(held) == nullptr);
  for (int frame = 0; frame < 6; ++frame) ShotParameterDB::updateRelease(0.0f);
  for (const vask::ShotModelEntry& entry : db.pool()) require(entry.inUse);
  if (held) vask::releaseShotModel(held);
  ShotParameterDB::updateRelease(0.0f);
  for (const vask::ShotModelEntry& entry : db.pool()) require(entry.inUse);
  require(source.live == static_cast<int>(db.pool().count()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile(ShotParameterDB::kPath, data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  vask::test::FakeShotModelSource source;
  source.modelPolls = 2;
  source.chrOk = size % 2 == 0;
  ShotParameterDB::setModelSource(&source);
  ShotParameterDB::resetLoadState();

  bool loading = true;
  for (std::int64_t frame = 0; loading && frame < (std::int64_t{1} << 26); ++frame) {
    loading = ShotParameterDB::updateLoading();
    settle(*loader);
  }
  require(!loading);
  const ShotParameterDB& db = ShotParameterDB::instance();
  lookups(db);
  pool(db, source);

  ShotParameterDB::shutdown();
  require(source.live == 0 && source.liveChr == 0);
  ShotParameterDB::setModelSource(nullptr);
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
