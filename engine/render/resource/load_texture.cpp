#include "engine/render/resource/load_texture.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;

namespace {

// The text after the last '.', or null when there is no '.'.
const char* extensionOf(const char* path) {
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  return dot ? dot + 1 : nullptr;
}

bool isExtension(const char* extension, const char* wanted) {
  return extension && std::strcmp(extension, wanted) == 0;
}

bool endsWith(const char* path, const char* tail) {
  const std::size_t length = std::strlen(path);
  const std::size_t tailLength = std::strlen(tail);
  return length >= tailLength && std::memcmp(path + length - tailLength, tail, tailLength) == 0;
}

}  // namespace

LoadTexture::LoadTexture(const char* path) : LoadCore(path) {
  const char* own = this->path();
  if (std::strlen(own) > 3) {
    if (endsWith(own, "gxt")) {
      changeExtension("dds");
    } else if (endsWith(own, "mxt")) {
      changeExtension("mds");
    }
  }
}

LoadTexture::~LoadTexture() { surface_.release(); }

LoadState LoadTexture::process() {
  if (state() != LOAD_STATE_READ) return state();
  createTexture();
  // The bytes go before the state is published: a finished core may be
  // collected by another thread as soon as it reads READY.
  freeData();
  setState(LOAD_STATE_READY);
  return LOAD_STATE_READY;
}

void LoadTexture::createTexture() {
  const std::uint8_t* bytes = data();
  if (!bytes) return;
  fileSize_ = size();
  const char* extension = extensionOf(path());
  if (!isExtension(extension, "dds") && !isExtension(extension, "mds")) return;
  std::uint32_t result = 0;
  // A refused image still ends READY (its texture falls back to white); the
  // notice says why the picture is missing.
  if (!surface_.createFromDds(bytes, fileSize_, &result) && result != 0) {
    char text[320];  // the list keeps the first 254 characters
    std::snprintf(text, sizeof text, "LoadError: %s (DDS reader 0x%08X)", path(), result);
    ErrorMessage::echoLoadError(text);
    if (ErrorMessage* list = ErrorMessage::instance_) list->addFormat("%s", text);
  }
}

void LH_Texture::load(const char* path, std::int32_t) {
  release(false);
  Loader* loader = Loader::getInstance();
  if (!loader || !path) return;
  const char* extension = extensionOf(path);
  const bool gxt = isExtension(extension, "gxt");
  const bool mxt = isExtension(extension, "mxt");
  if (!gxt && !mxt) {
    take(loader->request<LoadTexture>(path, true, nullptr));
    return;
  }
  // Request the file under its real extension, so that the request is
  // shared with the cores already made for it.
  std::string changed(path, static_cast<std::size_t>(extension - path));
  changed += gxt ? "dds" : "mds";
  take(loader->request<LoadTexture>(changed.c_str(), true, nullptr));
}

const LoadTexture* LH_Texture::finishedCore() const {
  // Two handle types loading one path share one core: only a texture core
  // has a surface.
  const auto* texture = dynamic_cast<const LoadTexture*>(core());
  if (!texture) return nullptr;
  const LoadState state = texture->state();
  return state == LOAD_STATE_QUEUED || state == LOAD_STATE_READ ? nullptr : texture;
}

const TextureSurface* LH_Texture::getSurface() const {
  const LoadTexture* texture = finishedCore();
  return texture ? &texture->surface_ : nullptr;
}

d3d::Resource* LH_Texture::getResource() const {
  const TextureSurface* surface = getSurface();
  return surface ? surface->resource_ : nullptr;
}

std::uint32_t LH_Texture::getWidth() const {
  const TextureSurface* surface = getSurface();
  return surface ? surface->getWidth() : 0;
}

std::uint32_t LH_Texture::getHeight() const {
  const TextureSurface* surface = getSurface();
  return surface ? surface->getHeight() : 0;
}

std::uint32_t LH_Texture::getFileSize() const {
  const LoadTexture* texture = finishedCore();
  return texture ? texture->fileSize_ : 0;
}

}  // namespace ovn
