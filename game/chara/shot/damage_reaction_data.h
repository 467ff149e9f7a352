#pragma once
// DamageReactionData: the common damage-reaction table of the characters,
// which the battle scene creates while it loads, waits for, parses and
// destroys with itself.
//
// Least form: the table's life cycle only (created, loaded at once, parsed,
// destroyed); the table's file and its reactions come with the damage Part.
//
// Threads: main thread.

namespace vask {

class DamageReactionData {
public:
  // A table, unless one exists.
  static void create();
  // The table is still loading (false without one).
  static bool isLoading();
  // Reads the loaded table; nothing without one.
  static void parse();
  static void destroy();
  // The table exists; it has been parsed.
  static bool exists();
  static bool isParsed();
};

}  // namespace vask
