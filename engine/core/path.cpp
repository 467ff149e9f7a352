#include "engine/core/path.h"

#include <cstring>
#include <string_view>

#include "engine/core/simple_string.h"

namespace ovn {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

std::string_view viewOf(const SimpleString& text) {
  return {text.c_str(), static_cast<std::size_t>(text.length())};
}
std::string_view viewOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

std::size_t lastSeparator(std::string_view path) { return path.find_last_of("/\\"); }
std::size_t lastDot(std::string_view path) { return path.rfind('.'); }

std::string_view pathFileNameOf(std::string_view path) {
  const std::size_t separator = lastSeparator(path);
  return separator == kNone ? path : path.substr(separator + 1);
}
std::string_view withoutExtension(std::string_view path) {
  const std::size_t dot = lastDot(path);
  return dot == kNone ? path : path.substr(0, dot);
}
// The extension of changeExtension is looked for in the file name only, so
// that a '.' in a directory name never cuts the file name away.
std::string withExtension(std::string_view path, const char* ext) {
  const std::size_t separator = lastSeparator(path);
  const std::size_t nameStart = separator == kNone ? 0 : separator + 1;
  const std::size_t dot = lastDot(path.substr(nameStart));
  std::string result(dot == kNone ? path : path.substr(0, nameStart + dot));
  result += '.';
  result += viewOf(ext);
  return result;
}

void assignTo(SimpleString& out, std::string_view text) { out.assign(text.data(), text.size()); }
SimpleString simpleOf(std::string_view text) {
  SimpleString out;
  assignTo(out, text);
  return out;
}

// The NUL must fit too; a result that does not fit leaves the empty text.
bool copyOut(char* dst, std::uint64_t size, std::string_view text) {
  if (!dst || size == 0) return false;
  if (text.size() >= size) {
    dst[0] = '\0';
    return false;
  }
  if (!text.empty()) std::memcpy(dst, text.data(), text.size());
  dst[text.size()] = '\0';
  return true;
}

std::int64_t signedIndex(std::size_t index) { return index == kNone ? -1 : static_cast<std::int64_t>(index); }
std::uint32_t pairIndex(std::size_t index) {
  return index == kNone ? kNoPathIndex : static_cast<std::uint32_t>(index);
}

}  // namespace

std::int64_t lastSeparatorIndex(const SimpleString& path) { return signedIndex(lastSeparator(viewOf(path))); }
std::int64_t lastSeparatorIndex(const std::string& path) { return signedIndex(lastSeparator(path)); }
std::uint32_t lastSeparatorIndex(const char* text, std::uint32_t length) {
  return text ? pairIndex(lastSeparator({text, length})) : kNoPathIndex;
}
std::uint32_t lastDotIndex(const char* text, std::uint32_t length) {
  return text ? pairIndex(lastDot({text, length})) : kNoPathIndex;
}

void getExtension(const SimpleString& path, SimpleString& result) {
  const std::string_view view = viewOf(path);
  const std::size_t dot = lastDot(view);
  if (dot != kNone) assignTo(result, view.substr(dot + 1));
}
void getExtension(const std::string& path, std::string& result) {
  const std::size_t dot = lastDot(path);
  if (dot != kNone) result.assign(path, dot + 1);
}
std::string getExtension(const std::string& path) {
  std::string result;
  getExtension(path, result);
  return result;
}
bool getExtension(char* dst, std::uint64_t size, const char* path) {
  const std::string_view view = viewOf(path);
  const std::size_t dot = lastDot(view);
  if (dot == kNone) return false;
  return copyOut(dst, size, view.substr(dot + 1));
}

void changeExtension(const SimpleString& path, const char* ext, SimpleString& result) {
  const std::string changed = withExtension(viewOf(path), ext);
  assignTo(result, changed);
}
void changeExtension(const std::string& path, const char* ext, std::string& result) {
  result = withExtension(path, ext);
}
std::string changeExtension(const std::string& path, const char* ext) { return withExtension(path, ext); }

SimpleString setExtension(SimpleString& path, const char* ext) {
  changeExtension(path, ext, path);
  return path;
}
std::string setExtension(std::string& path, const char* ext) {
  path = withExtension(path, ext);
  return path;
}

void getDirectory(const SimpleString& path, SimpleString& result) {
  const std::string_view view = viewOf(path);
  const std::size_t separator = lastSeparator(view);
  assignTo(result, separator == kNone ? view : view.substr(0, separator));
}
SimpleString getDirectory(const SimpleString& path) {
  SimpleString result;
  getDirectory(path, result);
  return result;
}
void getDirectory(const std::string& path, std::string& result) {
  const std::size_t separator = lastSeparator(path);
  result.assign(path, 0, separator == kNone ? 0 : separator);
}
std::string getDirectory(const std::string& path) {
  std::string result;
  getDirectory(path, result);
  return result;
}

void getFileName(const SimpleString& path, SimpleString& result) { assignTo(result, pathFileNameOf(viewOf(path))); }
SimpleString getFileName(const SimpleString& path) { return simpleOf(pathFileNameOf(viewOf(path))); }
void getFileName(const std::string& path, std::string& result) { result = std::string(pathFileNameOf(path)); }
std::string getFileName(const std::string& path) { return std::string(pathFileNameOf(path)); }
bool getFileName(char* dst, std::uint64_t size, const char* path) {
  return copyOut(dst, size, pathFileNameOf(viewOf(path)));
}

void removeExtension(const SimpleString& path, SimpleString& result) {
  assignTo(result, withoutExtension(viewOf(path)));
}
SimpleString removeExtension(const SimpleString& path) { return simpleOf(withoutExtension(viewOf(path))); }
void removeExtension(const std::string& path, std::string& result) {
  result = std::string(withoutExtension(path));
}
std::string removeExtension(const std::string& path) { return std::string(withoutExtension(path)); }

bool getBaseName(char* dst, std::uint64_t size, const char* path) {
  return copyOut(dst, size, withoutExtension(pathFileNameOf(viewOf(path))));
}

}  // namespace ovn
