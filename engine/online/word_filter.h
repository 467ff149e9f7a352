#pragma once
// WordFilter: the network word filter of online texts. This system has no
// filter service: the instance is a stand-in that a caller creates when it
// wants online texts checked (none exists by default, and users then go on
// as they do without a filter). The stand-in checks a text against its own
// list of NG words (empty until setNgWords) and answers at once; with
// holdAnswers set it never answers, as a service that does not reply.
//
// Threads: MainThread only.

#include <cstdint>
#include <string>
#include <vector>

namespace jux::network {

class WordFilter {
public:
  // Makes the instance (tag "WordFilter", current allocator) unless one
  // exists.
  static void createInstance();
  static void destroyInstance();
  // Null while none exists.
  static WordFilter* getInstance();

  // Starts a check of text (null: the empty text); replaces a check that
  // is running.
  void request(const char16_t* text);
  // The check handed over last has its answer (false before any request).
  bool isDone() const;
  // The text of the finished check holds an NG word (false until done).
  bool isNg() const;

  // The stand-in's NG words (compared unit by unit; empty words are
  // ignored) and its fault switch.
  void setNgWords(const std::vector<std::u16string>& words) { words_ = words; }
  void setHoldAnswers(bool hold) { hold_ = hold; }
  std::int32_t requestCount() const { return requests_; }

private:
  WordFilter() = default;
  ~WordFilter() = default;
  WordFilter(const WordFilter&) = delete;
  WordFilter& operator=(const WordFilter&) = delete;

  std::vector<std::u16string> words_;
  std::u16string text_;
  std::int32_t requests_ = 0;
  bool requested_ = false;
  bool hold_ = false;
};

}  // namespace jux::network
