#include "engine/core/localisation.h"

#include <atomic>
#include <cstring>

namespace ovn {
namespace {

std::atomic<std::int32_t> gLanguageIndex{0};

// Index order is part of the save data and the user service's language
// query: do not reorder.
constexpr const char* kSuffixes[kLanguageCount] = {"_jp", "_us", "_fe", "_se", "_ue", "_fr", "_it", "_ge",
                                                   "_sp", "_as", "_po", "_bp", "_nl", "_cn", "_tw", "_kr"};

// True when the two characters after position are first and second. The
// second is read only when the first matched, so a placeholder cut by the
// terminator never reads past it.
bool followedBy(const char* at, char letter) { return at[1] == letter && at[2] == letter; }

// Writes the two letters of the language (or of the jp/os choice for "yy")
// after the separator at `at`.
void writeLetters(char* at, bool yy) {
  const std::int32_t index = getLanguageIndex();
  const char* suffix = yy ? (index == 0 ? "_jp" : "_os") : kSuffixes[index];
  at[1] = suffix[1];
  at[2] = suffix[2];
}

// Replaces the placeholder that follows the separator at `at`, if there is
// one.
bool replacePlaceholder(char* at) {
  if (followedBy(at, 'x')) {
    writeLetters(at, false);
    return true;
  }
  if (followedBy(at, 'y')) {
    writeLetters(at, true);
    return true;
  }
  return false;
}

}  // namespace

std::int32_t getLanguageIndex() { return gLanguageIndex.load(std::memory_order_relaxed); }

std::int32_t setLanguageIndex(std::uint32_t index) {
  if (index < static_cast<std::uint32_t>(kLanguageCount)) {
    gLanguageIndex.store(static_cast<std::int32_t>(index), std::memory_order_relaxed);
  }
  return getLanguageIndex();
}

bool isLanguageJp() { return getLanguageIndex() == 0; }

const char* languageSuffix(std::int32_t index) {
  if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(kLanguageCount)) return "null";
  return kSuffixes[index];
}

std::int32_t languageIndexOf(const char* code) {
  if (!code) return kLanguageCount;
  for (std::int32_t i = 0; i < kLanguageCount; ++i) {
    if (std::strncmp(code, kSuffixes[i] + 1, 2) == 0) return i;
  }
  return kLanguageCount;
}

char* localizePath(char* path) {
  if (!path) return path;
  for (std::size_t i = std::strlen(path); i-- > 0;) {
    if (path[i] == '/' && replacePlaceholder(path + i)) break;
  }
  return path;
}

char* localizeFileName(char* path) {
  if (!path) return path;
  for (std::size_t i = std::strlen(path); i-- > 0;) {
    const char c = path[i];
    if (c == '/' || c == '\\') break;
    if (c == '_' && replacePlaceholder(path + i)) break;
  }
  return path;
}

std::string localizeFileNameStd(const std::string& path) {
  std::string copy = path;
  localizeFileName(copy.data());
  return copy;
}

}  // namespace ovn
