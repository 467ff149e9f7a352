#pragma once
// WordFilter: the network word filter of online texts. This system has no
// filter service: the instance is a stand-in, which the application makes
// at start-up beside the other system services and destroys at the end, so
// that the online name inputs have their texts checked. The stand-in checks
// a text against its own list of NG words and answers at once; with
// holdAnswers set it never answers, as a service that does not reply.
// Its list is the environment's OVN_WORD_FILTER_NG_WORDS when the instance
// is made: words separated by commas, in UTF-8 (empty words, and words that
// are not UTF-8 of the basic plane, are left out); without it the list is
// empty and every text passes.
//
// Threads: MainThread only.

#include <cstdint>
#include <string>
#include <vector>

namespace jux::network {

class WordFilter {
public:
  static constexpr const char* kNgWordsVariable = "OVN_WORD_FILTER_NG_WORDS";

  // Makes the instance (tag "WordFilter", current allocator) unless one
  // exists, its NG words read from kNgWordsVariable.
  static void createInstance();
  // The NG words of a list as kNgWordsVariable holds it (null: none).
  static std::vector<std::u16string> parseNgWords(const char* list);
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
