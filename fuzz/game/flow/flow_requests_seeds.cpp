// Seeds of the game-flow request target: saves into slots (and refused
// ones), a load that ends the scene, a download, a reset, refreshes, event
// unlocks (a gallery event twice, a plain one, an unknown one), hero unlocks
// with good and bad indexes, scene ends, each after a start-up load of its
// own kind; and a cut script.
#include "engine/core/name_id.h"
#include "fuzz/seeds.h"
#include "tests/support/flow_message_writer.h"

using ovn::test::FlowMessage;
using ovn::test::writeFlowMessages;

namespace {

ovn::fuzz::Seed withStart(std::uint8_t start, const std::vector<std::uint8_t>& script) {
  ovn::fuzz::Seed seed{start};
  seed.insert(seed.end(), script.begin(), script.end());
  return seed;
}

std::int32_t nameId(const char* text) { return static_cast<std::int32_t>(ovn::crc32String(text)); }

}  // namespace

OVN_FUZZ_SEEDS(flow_requests) {
  const std::vector<FlowMessage> saves = {
      {.frames = 3, .code = 23, .intsB = {5}},
      {.frames = 2, .code = 23, .intsB = {-1}},
      {.code = 23, .intsB = {12}},
      {.frames = 4, .code = 29, .intsA = {0}, .intsB = {5}},
      {.frames = 20, .code = 30},
      {.code = 24, .bools = {1}},
      {.frames = 5, .code = 28},
  };
  const std::vector<FlowMessage> unlocks = {
      {.frames = 1, .code = 70, .intsA = {nameId("ev_gallery")}},
      {.code = 70, .intsA = {nameId("ev_gallery")}},
      {.code = 70, .intsA = {nameId("ev_plain")}},
      {.code = 70, .intsA = {nameId("ev_unknown")}},
      {.frames = 2, .code = 88},
      {.code = 95, .intsB = {5, 2}},
      {.code = 95, .intsB = {5, 9}},
      {.code = 94, .intsB = {17, 4, 1}},
      {.code = 94, .intsB = {5, 1, -3}},
      {.code = 94},
  };
  const std::vector<FlowMessage> scenes = {
      {.frames = 2, .code = 6, .intsA = {0}},
      {.frames = 31, .code = 26, .intsA = {3}},
      {.frames = 10, .code = 6},
      {.frames = 31, .code = 29, .intsA = {1}, .intsB = {-1}},
      {.frames = 31, .code = 29, .intsA = {1}, .intsB = {3}},
      {.frames = 31, .code = 6},
  };
  std::vector<std::uint8_t> cut = writeFlowMessages(unlocks);
  cut.resize(cut.size() - 2);
  return {withStart(0, writeFlowMessages(saves)), withStart(1, writeFlowMessages(unlocks)),
          withStart(3, writeFlowMessages(scenes)), withStart(2, cut)};
}
