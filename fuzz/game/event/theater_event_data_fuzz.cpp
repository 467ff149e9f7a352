// Arbitrary bytes as the theater scene's table file, loaded through the
// loader into the theater tables and the effect walk: the load step ends,
// the lists hold at most the rows of their tables' sizes, every lookup of a
// listed key finds its first row, and absent keys answer the absent rows.
#include <cmath>
#include <cstdint>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "game/event/event2d/theater_event_data.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

void settle(ovn::Loader& loader) {
  for (int pass = 0; pass < 1000 && loader.activeCount() > 0; ++pass) loader.update();
}

void checkTables(const vask::TheaterEventData& data) {
  for (const vask::TheaterSpeakerPosition& row : data.positions()) {
    const vask::TheaterSpeakerPosition& found = data.findPosition(row.speakerId);
    require(found.speakerId == row.speakerId && &found <= &row);
    require(row.gray[3] == 1.0f && (row.isBold == 0 || row.isBold == 1));
  }
  for (const vask::TheaterAnimation& row : data.animations()) {
    require(row.animationType >= -2 && row.animationType <= 3);
    require(&data.findAnimation(row.animationId) <= &row);
    (void)row.d2aLinkName.length();
    (void)row.sectionName.length();
  }
  for (const vask::TheaterDoubleSpeaker& row : data.doubleSpeakers()) {
    const vask::TheaterDoubleSpeaker* group = data.findDoubleSpeaker(row.doubleSpeakerId);
    require(group != nullptr && group <= &row);
    if (group == &row) require(data.isDoubleSpeakerMember(row.doubleSpeakerId, row.speakers[0]));
  }
  require(data.getOffset().count == 3);
  // An id no row of a small file can hold once the lists are empty.
  if (data.positions().count() == 0) require(std::fabs(data.getGray(12345)[0] - 128.0f / 255.0f) < 1e-6f);
  if (data.animations().count() == 0) require(data.findAnimation(7).animationType == vask::kTheaterAnimUnknown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile(vask::TheaterEventData::kPath, data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  {
    vask::TheaterEventData tables;
    tables.load();
    bool loading = true;
    for (int frame = 0; loading && frame < 100000; ++frame) {
      loading = tables.updateLoading();
      settle(*loader);
    }
    require(!loading && tables.isReady());
    checkTables(tables);

    ovn::DbBinaryFile file;
    file.load(vask::TheaterEventData::kPath);
    for (int frame = 0; frame < 100000 && file.isLoading(); ++frame) settle(*loader);
    std::int32_t walked = 0;
    auto visit = [](const vask::TheaterEffect& effect, void* context) {
      (void)effect.efpFileName.length();
      ++*static_cast<std::int32_t*>(context);
    };
    const std::int32_t rows = vask::TheaterEventData::readEffects(file, visit, &walked);
    require(rows >= 0 && rows == walked);
    file.release(true);
  }
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
