/*
 * Keeps a single NpBasic behind a file-local pointer, which is null before createInstance succeeds
 * and after destroyInstance.
 */
#include "engine/online/np_basic.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"

namespace ovn {
namespace {

NpBasic* npBasicInstance = nullptr;

}  // namespace

void NpBasic::createInstance(Callback) {
  if (npBasicInstance) return;
  void* block = memory::allocateFrom(sizeof(NpBasic), "NpBasic", memory::getCurrentAllocator());
  // A failed allocation leaves the pointer null, so a later call tries again.
  if (!block) return;
  npBasicInstance = new (block) NpBasic();
}

void NpBasic::destroyInstance() {
  NpBasic* basic = npBasicInstance;
  if (!basic) return;
  npBasicInstance = nullptr;
  basic->~NpBasic();
  memory::release(basic);
}

NpBasic* NpBasic::getInstance() { return npBasicInstance; }

void NpBasic::setUserName(const char* text) {
  // The zeroed last byte ends a name cut at 64 characters; text must not point into userName_,
  // wiped here before text is read.
  std::memset(userName_, 0, sizeof userName_);
  if (!text) return;
  std::size_t n = 0;
  while (n < kNameSize - 1 && text[n] != '\0') ++n;
  std::memcpy(userName_, text, n);
}

void NpBasic::releaseObject() { transferObject_ = nullptr; }

}  // namespace ovn
