#pragma once
// Language index and the language placeholders of resource paths.
//
// Resource paths are written once with a placeholder and localised when they
// are used: "/xx" stands for the folder of the current language ("/us" for
// index 1) and "_xx" for its file-name suffix ("_us"); "/yy" and "_yy" tell
// only the first language from all others ("/jp" or "/os", "_jp" or "_os").
// A replacement always has the placeholder's three characters, so the
// localisers work in place.
//
// Language index: 0 to 15 (jp, us, fe, se, ue, fr, it, ge, sp, as, po, bp, nl,
// cn, tw, kr), initially 0. The application sets it at start-up; debug tools
// may set and restore it at any time. Paths localised earlier keep the folder
// they were given.
//
// Threads: the index is a single word read and written atomically (relaxed),
// so any thread may localise while another sets it. The localisers have no
// other shared state.

#include <cstdint>
#include <string>

namespace ovn {

inline constexpr std::int32_t kLanguageCount = 16;

std::int32_t getLanguageIndex();
// An index of 16 or more is ignored and the old one stays. Returns the index
// in force afterwards.
std::int32_t setLanguageIndex(std::uint32_t index);
bool isLanguageJp();

// The suffix "_jp" to "_kr" of index; "null" when index, taken as unsigned,
// is above 15. The text is static.
const char* languageSuffix(std::int32_t index);
// The first index whose two letters equal the first two characters of code;
// 16 when none does (also for a null or shorter code).
std::int32_t languageIndexOf(const char* code);

// Replaces the "/xx" or "/yy" nearest the end of path (in any directory
// level) and nothing else. In place; returns path (null gives null).
char* localizePath(char* path);
// Replaces the "_xx" or "_yy" nearest the end of the file name (the text
// after the last '/' or '\'); placeholders in directory names are left
// alone. In place; returns path (null gives null).
char* localizeFileName(char* path);
// localizeFileName on a copy of path, of any length.
std::string localizeFileNameStd(const std::string& path);

}  // namespace ovn
