// Hub messages from raw bytes (what a peer of the hub's socket may send):
// the reader takes a message whole or refuses it, a message it takes is
// within every limit, and writing it back gives the very bytes it read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/store/hub_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::store;
  HubMessage m;
  if (!readHubMessage(data, size, &m)) return 0;
  if (m.name.size() > kHubMaxName || m.text.size() > kHubMaxValue || m.data.size() > kHubMaxData ||
      m.ids.size() > kHubMaxIds || m.pairs.size() > kHubMaxPairs ||
      m.filters.size() > kHubMaxFilters) {
    std::abort();
  }
  std::vector<std::uint8_t> back;
  if (!writeHubMessage(m, &back)) std::abort();
  if (back.size() != size || !std::equal(back.begin(), back.end(), data)) std::abort();
  return 0;
}
