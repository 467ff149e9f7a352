// Seeds of the help-bar target: a short and a long message with key helps
// of button tags, a key help whose last tag is cut off, tags inside tags, a
// message of characters outside the font and a lone surrogate, each
// followed by frames of time steps, restarts, dialog key helps and
// restores.
#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed helpBarSeed(const std::u16string& message, const std::u16string& keyHelp,
                            const std::vector<std::uint8_t>& frames) {
  ovn::fuzz::Seed seed = ovn::fuzz::utf16Units(message + u'\0' + keyHelp + u'\0');
  seed.insert(seed.end(), frames.begin(), frames.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(help_bar) {
  const std::u16string longMessage =
      u"Choose the story stage to play next: the stages you have cleared show their mark, and new ones open as "
      u"the story goes on.";
  return {helpBarSeed(u"Choose where to go.", u"<key_decide> Decide  <key_cancel> Back", {2, 2, 2, 0x12, 2}),
          helpBarSeed(longMessage, u"<key_decide> Decide", {15, 15, 15, 15, 15, 15, 0x22, 0x41, 15, 15}),
          helpBarSeed(longMessage, u"Select <key_dec", {8, 0x68, 8, 0x40, 8, 8, 0xA3, 8}),
          helpBarSeed(u"<<a>b>c<", u"<$01>S</>tart <glow/3>now</glow", {1, 0x61, 0x10, 15}),
          helpBarSeed(u"\u30B9\u30C6\u30FC\u30B8\u200B\xD800x", u"", {15, 15, 0, 0, 15})};
}
