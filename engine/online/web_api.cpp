/*
 * Keeps the single WebApi in a global; destroyInstance empties that global before it runs the
 * destructor, so getInstance gives null from then on and a later createInstance can build a new
 * one.
 */
#include "engine/online/web_api.h"

#include <new>

#include "engine/core/memory.h"

namespace jux {
namespace {

WebApi* webApiInstance = nullptr;

}  // namespace

void WebApi::createInstance() {
  if (webApiInstance) return;
  void* block = ovn::memory::allocateFrom(sizeof(WebApi), "WebApi", ovn::memory::getCurrentAllocator());
  if (block) webApiInstance = new (block) WebApi();
}

void WebApi::destroyInstance() {
  WebApi* api = webApiInstance;
  webApiInstance = nullptr;
  if (!api) return;
  api->~WebApi();
  ovn::memory::release(api);
}

WebApi* WebApi::getInstance() { return webApiInstance; }

}  // namespace jux
