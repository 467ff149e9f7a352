#pragma once
// WordFilter: the network word filter of online texts. This system has no
// filter service, so no filter is ever created: every user finds no
// instance and goes on without filtering.
//
// Threads: any (the answer never changes).

namespace jux::network {

class WordFilter {
public:
  // Always null here.
  static WordFilter* getInstance() { return nullptr; }

private:
  WordFilter() = default;
};

}  // namespace jux::network
