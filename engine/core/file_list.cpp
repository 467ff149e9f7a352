#include "engine/core/file_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/load/loader.h"
#include "engine/core/text_util.h"

namespace ovn {
namespace {

std::string upperCopy(const std::string& text) {
  std::string copy = text;
  toUpperInPlace(copy.data());
  return copy;
}

// The names of one directory, without "." and "..", in the order the search
// reports them: letters compared without case (then byte order, so the order
// is total), as the file systems the data was authored on list them.
bool readNames(const std::string& searchPath, std::vector<std::string>& names) {
  DIR* search = opendir(searchPath.c_str());
  if (!search) return false;
  while (const dirent* item = readdir(search)) {
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    names.emplace_back(item->d_name);
  }
  closedir(search);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int folded = compareNoCase(a.c_str(), b.c_str());
    return folded != 0 ? folded < 0 : a < b;
  });
  return true;
}

}  // namespace

void FileList::clear() { entries_.clear(); }

std::int32_t FileList::add(const char* format, ...) {
  if (!format) return -1;
  char buffer[kMaxPath + 1];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  if (length < 0 || static_cast<std::uint64_t>(length) > kMaxPath) return -1;
  FileListEntry entry;
  entry.path.assign(buffer, static_cast<std::size_t>(length));
  entries_.push_back(std::move(entry));
  return count();
}

std::int32_t FileList::removeAt(std::int32_t index) {
  if (index >= 0 && index < count()) entries_.erase(entries_.begin() + index);
  return count();
}

std::int32_t FileList::find(const char* pattern, std::uint32_t flags) const {
  if (!pattern) return -1;
  const bool noCase = (flags & FILELIST_FIND_NO_CASE) != 0;
  const bool substring = (flags & FILELIST_FIND_SUBSTRING) != 0;
  const std::string wanted = noCase ? upperCopy(pattern) : std::string(pattern);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string text = noCase ? upperCopy(entries_[i].path) : entries_[i].path;
    const bool match = substring ? text.find(wanted) != std::string::npos : text == wanted;
    if (match) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void FileList::sort(bool descending) {
  std::sort(entries_.begin(), entries_.end(), [descending](const FileListEntry& a, const FileListEntry& b) {
    const int order = compareNoCase(a.path.c_str(), b.path.c_str());
    return descending ? order > 0 : order < 0;
  });
}

std::int32_t FileList::collect(const char* dir, const char* extension, std::uint32_t flags) {
  std::string base = dir ? dir : "";
  if (!base.empty() && base[0] == '/') base.erase(0, 1);
  std::int32_t added = collectDisk(base, extension, flags);
  if (Loader* loader = Loader::getInstance()) {
    added += loader->listPackDirectories(*this, base.c_str(), extension, flags);
  }
  return added;
}

std::int32_t FileList::collectDisk(const std::string& dir, const char* extension, std::uint32_t flags) {
  // A drive path is searched as given; anything else under the current
  // directory, so a second leading '/' cannot turn it into an absolute path.
  const bool drivePath = dir.size() > 1 && dir[1] == ':';
  const std::string searchPath = drivePath ? dir : "./" + dir;
  std::vector<std::string> names;
  if (!readNames(searchPath, names)) return 0;

  const bool anyExtension = !extension || std::strcmp(extension, "*") == 0;
  std::int32_t added = 0;
  for (const std::string& name : names) {
    if (name == ".svn") continue;
    const std::string entryPath = dir + "/" + name;
    if (entryPath.size() > kMaxPath) continue;
    struct stat info;
    if (stat((searchPath + "/" + name).c_str(), &info) != 0) continue;

    std::int32_t kind = 0;
    if (S_ISDIR(info.st_mode)) {
      // The path limit also bounds the depth, so a link back to a parent
      // directory cannot recurse for ever.
      if (flags & FILELIST_RECURSIVE) added += collect(entryPath.c_str(), extension, flags);
      kind = FileListEntry::kDirectory;
    } else if (S_ISREG(info.st_mode)) {
      if (!anyExtension) {
        const std::size_t dot = entryPath.rfind('.');
        const char* fileExtension = dot == std::string::npos ? "" : entryPath.c_str() + dot + 1;
        if (std::strcmp(fileExtension, extension) != 0) continue;
      }
      kind = FileListEntry::kFile;
    } else {
      continue;  // devices, pipes and sockets are neither
    }
    const std::string& text = (flags & FILELIST_FULL_PATH) ? entryPath : name;
    const std::int32_t newCount = add("%s", text.c_str());
    if (newCount < 0) continue;
    entry(newCount - 1).kind = kind;
    ++added;
  }
  return added;
}

}  // namespace ovn
