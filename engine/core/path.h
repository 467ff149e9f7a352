#pragma once
// Plain path operations: extension, file name, directory, base name.
//
// A separator is '/' or '\'. The extension that getExtension and
// removeExtension find is the text after the last '.' of the whole text, so
// a '.' in a directory name counts there ("a.b/c" has the extension "b/c");
// changeExtension looks in the file name only.
//
// Each operation comes in the forms its callers use: on SimpleString and on
// standard strings, writing into a given result or returning a new string,
// and on character buffers. The forms with a given result replace its
// content; when the path has no '.' (getExtension) they leave it as it was.
// What a missing separator or '.' gives is stated with each operation; the
// SimpleString and standard-string forms of getDirectory differ there.
//
// The character-buffer forms (dst, size, path) write the result and its NUL
// into dst, which holds size bytes, and return true. When the result does
// not fit they write the empty text (size above 0) and return false, so a
// cut path is never mistaken for a whole one. A null path reads as empty.
//
// Threads: no shared state; any thread.

#include <cstdint>
#include <string>

namespace ovn {

class SimpleString;

// Reported by the (text, length) forms when the character is missing.
inline constexpr std::uint32_t kNoPathIndex = 0xFFFFFFFFu;

// Index of the last '/' or '\', or -1.
std::int64_t lastSeparatorIndex(const SimpleString& path);
std::int64_t lastSeparatorIndex(const std::string& path);
// The same over the first length bytes of text; kNoPathIndex when missing.
std::uint32_t lastSeparatorIndex(const char* text, std::uint32_t length);
// Index of the last '.' of the first length bytes of text; kNoPathIndex when
// missing.
std::uint32_t lastDotIndex(const char* text, std::uint32_t length);

// The text after the last '.'. No '.': a given result or buffer is left as
// it was (the buffer form then returns false); the returned form gives "".
void getExtension(const SimpleString& path, SimpleString& result);
void getExtension(const std::string& path, std::string& result);
std::string getExtension(const std::string& path);
bool getExtension(char* dst, std::uint64_t size, const char* path);

// The path up to and with the last '.' of its file name (the text after the
// last separator), then ext; path + "." + ext when the file name has no '.'
// ("a.b/c" becomes "a.b/c.ext"). A null ext reads as "".
void changeExtension(const SimpleString& path, const char* ext, SimpleString& result);
void changeExtension(const std::string& path, const char* ext, std::string& result);
std::string changeExtension(const std::string& path, const char* ext);

// changeExtension applied to path itself; returns a copy of the new path.
SimpleString setExtension(SimpleString& path, const char* ext);
std::string setExtension(std::string& path, const char* ext);

// The text before the last separator. No separator: the whole path in the
// SimpleString forms, "" in the standard-string forms.
void getDirectory(const SimpleString& path, SimpleString& result);
SimpleString getDirectory(const SimpleString& path);
void getDirectory(const std::string& path, std::string& result);
std::string getDirectory(const std::string& path);

// The text after the last separator; the whole path when it has none.
void getFileName(const SimpleString& path, SimpleString& result);
SimpleString getFileName(const SimpleString& path);
void getFileName(const std::string& path, std::string& result);
std::string getFileName(const std::string& path);
bool getFileName(char* dst, std::uint64_t size, const char* path);

// The text before the last '.'; the whole path when it has none.
void removeExtension(const SimpleString& path, SimpleString& result);
SimpleString removeExtension(const SimpleString& path);
void removeExtension(const std::string& path, std::string& result);
std::string removeExtension(const std::string& path);

// The file name without its extension (the text from the file name's last
// '.' on); the whole file name when it has no '.'.
bool getBaseName(char* dst, std::uint64_t size, const char* path);

}  // namespace ovn
