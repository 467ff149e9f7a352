#pragma once
// JSON motion-command files: one text holding any number of named command
// lists. The root object's "comlist" array names the lists in load order
// ({"name": "..."} per list); the root member keyed by a list's name is its
// flattened commands: each command's name as a string followed directly by
// its argument elements. MotionCommandLoaderCore parses the text into
// MotionCommandList records on the loader's thread as soon as it is read,
// frees the text, and keeps the lists for every enemy naming the file.
//
// Bad input never crashes and never overruns: a syntax error leaves the core
// ready without lists (one "[JSON]" notice); a list whose arguments would run
// past the array's end or past kMaxListWords is dropped (one notice); an
// unknown command name ends the list there; a list lacking END gets one.
//
// Threads: process runs on the loader's thread; the lists are complete before
// the state becomes ready and are only read after that, so no lock.

#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/simple_vector.h"

namespace ovn {
class JsonElement;
}

namespace vask {

// One loaded command list. The stream is in the form of motion_command.h;
// length counts its words.
struct MotionCommandList {
  static constexpr std::int32_t kNameCapacity = 32;  // 31 characters and NUL
  char name[kNameCapacity] = {};
  std::uint32_t nameId = 0;
  std::int32_t* stream = nullptr;  // owned; null for an empty list
  std::int32_t length = 0;
  std::int32_t labels[8] = {};
};

class MotionCommandLoaderCore : public ovn::LoadCore {
public:
  // Words one list may produce.
  static constexpr std::int32_t kMaxListWords = 2048;
  // Command texts; the lists take a small multiple of the text.
  static constexpr std::uint64_t kMaxFileSize = 8ull << 20;

  explicit MotionCommandLoaderCore(const char* path);
  ~MotionCommandLoaderCore() override;

  // In the read state: parses the text, frees it and stores ready. Any other
  // state is only returned.
  ovn::LoadState process() override;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  // Adds the lists of a command-file text (null is taken as empty). Returns
  // false on a JSON syntax error (nothing added, one "[JSON]" notice).
  bool parse(const char* text);

  // Adds a list of ready words under name (cut to 31 characters): the words
  // are copied and their labels found. The text's lists come through it;
  // tools and tests add word lists of their own.
  void addList(const char* name, const std::int32_t* words, std::int32_t count);

  // The first list with that name id; null when none.
  const MotionCommandList* findList(std::uint32_t nameId) const;
  bool hasList(std::uint32_t nameId) const { return findList(nameId) != nullptr; }
  std::int32_t listCount() const { return static_cast<std::int32_t>(lists_.count()); }
  // Null for an index out of range.
  const MotionCommandList* listAt(std::int32_t index) const;
  void clearLists();

private:
  // Builds one list from its member array; false when it must be dropped.
  bool buildList(const char* name, const ovn::JsonElement& commands);

  ovn::SimpleVector<MotionCommandList*> lists_;
};

// The handle users hold on a shared command file.
class LH_MotionCommand : public ovn::LoadHandle {
public:
  // Releases the core held, then takes the shared core of path. flag is
  // ignored.
  void load(const char* path, std::int32_t flag = 0) override;
  // The core once its lists are built; null while loading, after a failure
  // or without a core.
  const MotionCommandLoaderCore* lists() const;
};

}  // namespace vask
