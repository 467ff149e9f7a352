#include "engine/online/web_api.h"

#include <new>

#include "engine/core/memory.h"

namespace jux {
namespace {

WebApi* instance = nullptr;

}  // namespace

void WebApi::createInstance() {
  if (instance) return;
  void* block = ovn::memory::allocateFrom(sizeof(WebApi), "WebApi", ovn::memory::getCurrentAllocator());
  if (block) instance = new (block) WebApi();
}

void WebApi::destroyInstance() {
  WebApi* api = instance;
  instance = nullptr;
  if (!api) return;
  api->~WebApi();
  ovn::memory::release(api);
}

WebApi* WebApi::getInstance() { return instance; }

}  // namespace jux
