#pragma once
// The text of a stage-direction fuzz input: bytes 1 to 6 stand for
// "<wait_return>", "<center>", "</center>", a line feed, "<v_center>" and
// "<br>", any other byte for the Latin-1 character; togakiPagesBytes is
// the reverse for the seeds (a text of those tags and Latin-1 characters).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vask::test {

inline constexpr const char16_t* kTogakiPagesTokens[] = {u"<wait_return>", u"<center>", u"</center>",
                                                         u"\n",            u"<v_center>", u"<br>"};

inline std::u16string togakiPagesText(const std::uint8_t* bytes, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = bytes[i];
    if (b >= 1 && b <= std::size(kTogakiPagesTokens)) {
      text += kTogakiPagesTokens[b - 1];
    } else {
      text += static_cast<char16_t>(b);
    }
  }
  return text;
}

inline std::vector<std::uint8_t> togakiPagesBytes(std::uint8_t cursor, const std::u16string& text) {
  std::vector<std::uint8_t> bytes{cursor};
  for (std::size_t i = 0; i < text.size();) {
    std::size_t token = 0;
    for (; token < std::size(kTogakiPagesTokens); ++token) {
      const std::u16string tag = kTogakiPagesTokens[token];
      if (text.compare(i, tag.size(), tag) == 0) break;
    }
    if (token < std::size(kTogakiPagesTokens)) {
      bytes.push_back(static_cast<std::uint8_t>(token + 1));
      i += std::u16string(kTogakiPagesTokens[token]).size();
    } else {
      bytes.push_back(static_cast<std::uint8_t>(text[i] & 0xFF));
      ++i;
    }
  }
  return bytes;
}

}  // namespace vask::test
