/*
 * Builds one identity text from the region index and the boot version and keeps it in a single
 * object behind an atomic pointer. createInstance comes first, then build on the instance; until
 * build has run the identity is empty.
 */
#include "engine/app/net_config.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/app/boot_config.h"
#include "engine/core/memory.h"
#include "engine/core/region.h"

namespace ovn {

namespace {

std::atomic<NetConfig*> netConfigInstance{nullptr};

constexpr std::uint16_t kDefaultVersion = 0x0100;

// The region letter and folder by region index; region 3 has neither.
struct RegionPrefix {
  const char* letter;
  const char* folder;
};
constexpr RegionPrefix kRegionPrefixes[] = {
    {"J-", "JP0/"}, {"U-", "US0/"}, {"E-", "EU0/"}, {"", ""}, {"H-", "AS0/"},
};
constexpr std::int32_t kRegionPrefixCount = 5;

}  // namespace

void NetConfig::createInstance() {
  if (netConfigInstance.load(std::memory_order_acquire)) return;
  void* block = memory::allocate(sizeof(NetConfig), "NetConfig", 0);
  if (!block) return;
  netConfigInstance.store(new (block) NetConfig(), std::memory_order_release);
}

void NetConfig::destroyInstance() {
  // The pointer is cleared before the destructor runs, so getInstance stops handing the object out
  // first, and a second call finds null and returns.
  NetConfig* config = netConfigInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!config) return;
  config->~NetConfig();
  memory::release(config);
}

NetConfig* NetConfig::getInstance() { return netConfigInstance.load(std::memory_order_acquire); }

void NetConfig::append(const char* text) {
  std::size_t length = std::strlen(identity_);
  // The + 1 keeps the last byte for the terminator: at 63 characters copying stops and the rest of
  // text is dropped.
  for (; *text && length + 1 < sizeof identity_; ++text) identity_[length++] = *text;
  identity_[length] = '\0';
}

void NetConfig::build() {
  const std::int32_t region = getRegion();
  const RegionPrefix prefix =
      (region >= 0 && region < kRegionPrefixCount) ? kRegionPrefixes[region] : RegionPrefix{"", ""};
  const BootConfig* boot = BootConfig::getInstance();
  const unsigned version = boot ? boot->getVersion() : kDefaultVersion;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%010x", version);

  // append continues from the current terminator, so without this reset a second build would add
  // to the first. Region 0 without a BootConfig gives J--VORNHALEJP0/0000000100.
  identity_[0] = '\0';
  append(prefix.letter);
  append("-VORNHALE");
  append(prefix.folder);
  append(digits);
}

}  // namespace ovn
