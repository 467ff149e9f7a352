// Boot configuration: arbitrary bytes parsed as boot_config.ini by a fresh
// BootConfig, then the network identity built from it. The region must stay
// one of the four codes, the identity within its 63 characters.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/app/boot_config.h"
#include "engine/app/net_config.h"
#include "engine/core/region.h"
#include "fuzz/check.h"

namespace {

using ovn::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x7FFFFFFFu) return 0;
  // An exact copy, so that a read past the end is caught by the sanitizer.
  std::vector<char> text(data, data + size);

  ovn::BootConfig::createInstance();
  ovn::BootConfig* config = ovn::BootConfig::getInstance();
  require(config != nullptr);
  config->parse(text.data(), static_cast<std::int32_t>(text.size()));
  const std::int32_t region = config->region();
  require(region == 0 || region == 1 || region == 2 || region == 4);
  require(config->getVersion() == (config->versionMajor() << 8 | config->versionMinor()));
  require(config->isPackOnly());

  const std::int32_t savedRegion = ovn::getRegion();
  ovn::setRegion(region);
  ovn::NetConfig::createInstance();
  ovn::NetConfig* net = ovn::NetConfig::getInstance();
  require(net != nullptr);
  net->build();
  require(std::strlen(net->identity()) < ovn::NetConfig::kCapacity);
  require(std::strstr(net->identity(), "-VORNHALE") != nullptr);
  ovn::NetConfig::destroyInstance();
  ovn::setRegion(savedRegion);

  ovn::BootConfig::destroyInstance();
  return 0;
}
