/*
 * Parses a loaded file's bytes into a document and reports where a syntax error lies.
 * LH_Json::load requests a JsonCore from the loader, process later builds the document from its
 * bytes, and LH_Json::root hands out the result once loading is over. On an error, process passes
 * the parser's stopping point to reportJsonSyntaxError, which gets line and excerpt from
 * textPositionInfo.
 */
#include "engine/core/load/json_core.h"

#include <cstdio>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/load/loader.h"

namespace ovn {

void textPositionInfo(std::int32_t* line, char* excerpt, std::uint64_t excerptSize, const char* start,
                      const char* position) {
  if (excerpt && excerptSize > 0) excerpt[0] = '\0';
  if (!start || !position || position < start) {
    if (line) *line = -1;
    return;
  }
  if (line) {
    std::int32_t count = 1;
    for (const char* at = start; at <= position && *at; ++at) {
      if (*at == '\n') ++count;
    }
    *line = count;
  }
  if (excerpt && excerptSize > 0) {
    std::uint64_t length = 0;
    while (length + 1 < excerptSize && position[length]) ++length;
    std::memcpy(excerpt, position, length);
    excerpt[length] = '\0';
  }
}

void reportJsonSyntaxError(const char* path, const char* text, const char* errorAt) {
  if (!text || !ErrorMessage::instance_) return;
  std::int32_t line = -1;
  char excerpt[kJsonErrorExcerpt + 1];
  textPositionInfo(&line, excerpt, sizeof(excerpt), text, errorAt);
  char message[LoadCore::kPathCapacity + kJsonErrorExcerpt + 32];
  std::snprintf(message, sizeof(message), "[JSON] %s %d/%s", path ? path : "", line, excerpt);
  ErrorMessage::instance_->add(message, false, false);
}

JsonCore::~JsonCore() { delete document_; }

LoadState JsonCore::process() {
  if (state() != LOAD_STATE_READ) return state();
  const char* text = reinterpret_cast<const char*>(data());
  document_ = new JsonDocument();
  document_->parse(text ? text : "");
  // Must come before freeData, since the excerpt is read from the text.
  if (document_->error()) reportJsonSyntaxError(path(), text, document_->end());
  onRoot(document_->root());
  freeData();
  return setState(LOAD_STATE_READY);
}

JsonElement* JsonCore::root() const { return document_ ? document_->root() : nullptr; }

void LH_Json::load(const char* path, std::int32_t) {
  release(false);
  if (Loader* loader = Loader::getInstance()) take(loader->request<JsonCore>(path, true, nullptr));
}

JsonElement* LH_Json::root() const {
  // Tested first because the loader's thread may still be building the document.
  if (isLoading()) return nullptr;
  const auto* json = dynamic_cast<const JsonCore*>(core());
  return json ? json->root() : nullptr;
}

}  // namespace ovn
