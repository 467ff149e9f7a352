#pragma once
// FileList: a list of file and directory names, filled by walking a
// directory on disk and the mounted pack archives.
//
// The list owns its entries; they keep the order in which they were added or
// sorted. An entry's path is at most kMaxPath characters: add() refuses a
// longer one rather than keep a cut name that would name another file.
//
// Threads: one thread at a time; collect() reads the current directory and
// asks the loader for the pack archives' entries.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn {

// Flags of FileList::collect.
inline constexpr std::uint32_t FILELIST_RECURSIVE = 0x1;      // descend into sub-directories
inline constexpr std::uint32_t FILELIST_FULL_PATH = 0x10000;  // store dir '/' name, not the bare name
// Flags of FileList::find.
inline constexpr std::uint32_t FILELIST_FIND_NO_CASE = 0x1;    // compare letters without case
inline constexpr std::uint32_t FILELIST_FIND_SUBSTRING = 0x2;  // the entry contains the pattern

struct FileListEntry {
  static constexpr std::int32_t kDirectory = 1;
  static constexpr std::int32_t kFile = 2;

  std::int32_t kind = 0;  // kDirectory or kFile; 0 until the adder sets it
  std::string path;
};

class FileList {
public:
  static constexpr std::uint64_t kMaxPath = 255;

  FileList() = default;
  virtual ~FileList() = default;
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;

  void clear();

  // Formats the path printf-style and appends an entry with it (kind 0: the
  // caller sets it on entry(count - 1)). Returns the new count, or -1 with
  // nothing added when the text is longer than kMaxPath or cannot be
  // formatted.
  std::int32_t add(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Removes the entry at index keeping the order of the others; an index
  // outside the list removes nothing. Returns the count.
  std::int32_t removeAt(std::int32_t index);

  // Index of the first entry matching pattern, or -1 (also for a null
  // pattern). FILELIST_FIND_NO_CASE compares with lower-case letters made
  // upper case; FILELIST_FIND_SUBSTRING matches an entry that contains the
  // pattern, otherwise the entry must equal it.
  std::int32_t find(const char* pattern, std::uint32_t flags) const;

  // Orders the entries by path without regard to case, ascending or
  // descending; entries equal that way keep no defined order.
  void sort(bool descending);

  // Adds the entries found under dir (relative to the current directory
  // after one leading '/' is dropped, or a drive path "X:...") and then
  // those the mounted pack archives list under it. Files are kept when
  // extension is null or "*" or equals the text after the last '.' of the
  // entry path exactly; directories are always kept, and with
  // FILELIST_RECURSIVE a sub-directory's entries come before the
  // sub-directory itself. "." , ".." and ".svn" are skipped, as are entries
  // whose path would be longer than kMaxPath. Entries of one directory come
  // in name order (letters compared without case), since the file system
  // gives no order of its own. A directory that cannot be searched adds
  // nothing from disk. Returns how many entries were added.
  std::int32_t collect(const char* dir, const char* extension, std::uint32_t flags);

  std::int32_t count() const { return static_cast<std::int32_t>(entries_.size()); }
  // index must be below count().
  FileListEntry& entry(std::int32_t index) { return entries_[static_cast<std::size_t>(index)]; }
  const FileListEntry& entry(std::int32_t index) const { return entries_[static_cast<std::size_t>(index)]; }
  const std::vector<FileListEntry>& entries() const { return entries_; }

private:
  std::int32_t collectDisk(const std::string& dir, const char* extension, std::uint32_t flags);

  std::vector<FileListEntry> entries_;
};

}  // namespace ovn
