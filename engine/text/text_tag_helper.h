#pragma once
// TextTagHelper: the named text tags the rich-text renderer can show in any
// text (a saving icon, an animated button) and their per-frame update.
//
// Built so far: removal by name over the helper's names. Nothing registers a
// tag yet (the tags come with the rich-text renderer), so a removal finds
// none.
//
// Threads: the task tree's thread.

namespace ovn {

class TextTagHelper {
public:
  // Removes the tag named name; false when no tag has that name.
  static bool removeTag(const char* name);
};

}  // namespace ovn
