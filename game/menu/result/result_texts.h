#pragma once
// Text writes of the result dialogs: a message object of a layout gets the
// text of a text-database key or name id, or a short formatted number. A
// null layout or a missing object changes nothing; without the text
// database the key forms change nothing either.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace ovn {
class D2aTask;
class SimpleStringWide;
}  // namespace ovn

namespace vask {

// The text of the name id into out; false (out untouched) without the text
// database.
bool lookUpResultText(std::uint32_t nameId, ovn::SimpleStringWide& out);
void setResultTextById(ovn::D2aTask* layout, const char* object, std::uint32_t nameId);
void setResultText(ovn::D2aTask* layout, const char* object, const char* key);
// "%d/%d" of (a, b).
void setResultPageText(ovn::D2aTask* layout, const char* object, std::int64_t a, std::int64_t b);

}  // namespace vask
