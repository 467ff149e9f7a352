#pragma once
// JSON files through the resource loader: JsonCore parses a file's bytes
// into a JsonDocument (json.h) on the loader's thread and frees the bytes;
// LH_Json is the handle users hold. A syntax error never fails the load: it
// is shown on the error list as "[JSON] <path> <line>/<text at the error>"
// and readers find a partial document (root() may then be null).
//
// textPositionInfo is the line and excerpt helper of script and JSON
// diagnostics.
//
// Threads: as for every core (load_core.h); the document belongs to the
// users once the handle no longer loads.

#include <cstdint>

#include "engine/core/load/load_handle.h"

namespace ovn {

class JsonDocument;
class JsonElement;

// Characters of the text at an error that its notice shows.
inline constexpr std::uint64_t kJsonErrorExcerpt = 31;

// line = 1 + the line feeds from start up to and including position; the
// excerpt is the text from position, at most excerptSize - 1 characters and
// NUL-terminated. Line -1 and an empty excerpt when start or position is
// null (or position lies before start). excerpt may be null (or its size 0)
// when only the line is wanted.
void textPositionInfo(std::int32_t* line, char* excerpt, std::uint64_t excerptSize, const char* start,
                      const char* position);

// Adds the syntax-error notice "[JSON] <path> <line>/<text at the error>"
// to the error list (nothing without a list or a text); errorAt is where
// parsing stopped.
void reportJsonSyntaxError(const char* path, const char* text, const char* errorAt);

class JsonCore : public LoadCore {
public:
  explicit JsonCore(const char* path) : LoadCore(path) {}
  // Deletes the document.
  ~JsonCore() override;

  // In LOAD_STATE_READ: parses the bytes, reports a syntax error, hands the
  // root to onRoot, frees the bytes and stores READY. Any other state is
  // only returned.
  LoadState process() override;
  // Parameter files; the parsed document takes several times the text.
  static constexpr std::uint64_t kMaxFileSize = 16ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  // The parsed document's root; null before parsing or after an error that
  // left no root.
  JsonElement* root() const;
  JsonDocument* document() const { return document_; }

protected:
  // Receives the root after parsing (null when there is none). Does nothing.
  virtual void onRoot(JsonElement* root) { (void)root; }

private:
  JsonDocument* document_ = nullptr;
};

class LH_Json : public LoadHandle {
public:
  // Releases the core held, then takes the shared JsonCore of path. flag is
  // ignored.
  void load(const char* path, std::int32_t flag = 0) override;
  // The core's root once the file is parsed; null while loading, without a
  // core, or when the core is not a JSON core.
  JsonElement* root() const;
};

}  // namespace ovn
