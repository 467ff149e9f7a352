#pragma once
// PackDirectory: the directory file ("pfs") of a pack archive, which lists
// the archive's files by folder for FileList and the debug resource viewer.
//
// File layout, all words big-endian u32:
//   0   two words, not read
//   8   directoryCount D
//   12  fileCount F
//   16  D directory records of six words: two not read, firstSubdirectory,
//       subdirectoryCount, firstFile, fileCount
//   16 + 24D  D directory name offsets
//   16 + 28D  F file name offsets
//   16 + 28D + 4F  the name pool: NUL-terminated names, the offsets count
//       from its start
// Record 0 is the root. A directory's subdirectories are the records
// [firstSubdirectory, firstSubdirectory + subdirectoryCount), its files the
// file name offsets [firstFile, firstFile + fileCount).
//
// open() checks the whole file before it uses any of it: every range lies
// within its table, every name is a terminated text inside the pool, and the
// records form a tree (each record is the subdirectory of at most one
// record, which comes before it), so a listing always ends and never reads
// outside the file. A file that fails any check is not used at all.
//
// Threads: one thread at a time.

#include <cstdint>

namespace ovn {

class FileList;

class PackDirectory {
public:
  static constexpr std::uint64_t kHeaderSize = 16;
  static constexpr std::uint64_t kRecordSize = 24;

  // Checks data[0, size) and, when it is a sound directory file, turns its
  // words into native byte order in place and keeps a view of it (the bytes
  // must outlive the view and must not be opened twice). False, with the
  // bytes untouched and the view closed, otherwise. A file without any
  // directory record is not sound (there is no root).
  bool open(std::uint8_t* data, std::uint64_t size);
  void close();
  bool isOpen() const { return data_ != nullptr; }

  // Adds the entries of directory dir (components separated by '/', one
  // leading '/' dropped; empty for the root): first its subdirectories by
  // bare name (kind directory, when the list has no equal entry), each
  // followed, with FILELIST_RECURSIVE, by its own listing under "dir/name";
  // then its files whose extension (the text after the last '.' of the
  // name) equals extension exactly, unless extension is null or "*", as the
  // bare name or, with FILELIST_FULL_PATH, "dir/name" (kind file, when the
  // list has no equal entry). A component names a subdirectory only when it
  // equals the subdirectory's whole name. Returns the number of entries
  // added; 0 when the view is closed or dir is not found. A recursive
  // listing descends at most FileList::kMaxPath levels below dir.
  std::int32_t list(FileList& list, const char* dir, const char* extension, std::uint32_t flags) const;

  std::uint32_t directoryCount() const { return directoryCount_; }
  std::uint32_t fileCount() const { return fileCount_; }

private:
  std::uint32_t word(std::uint64_t index) const;
  std::uint32_t recordWord(std::uint32_t record, std::uint32_t field) const;
  const char* directoryName(std::uint32_t record) const;
  const char* fileName(std::uint32_t file) const;
  // Lists record, reached as dir, depth levels below the listed directory;
  // subdirectories recurse by record, so each record of the tree is visited
  // at most once per listing.
  std::int32_t listRecord(FileList& list, std::uint32_t record, const char* dir, const char* extension,
                          std::uint32_t flags, std::uint32_t depth) const;

  const std::uint8_t* data_ = nullptr;
  std::uint32_t directoryCount_ = 0;
  std::uint32_t fileCount_ = 0;
  std::uint64_t poolOffset_ = 0;
};

}  // namespace ovn
