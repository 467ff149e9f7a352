// Seeds of the text-tag fuzz target: talk lines as the text database holds
// them, a face tag with its delay, several tags, a tag that ends the scan,
// the master's id, and a face tag without its "}".
#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(talk_text_tags) {
  return {
      ovn::fuzz::utf16Units(u"{face=5,2,1.5}Hello"),
      ovn::fuzz::utf16Units(u"{face=5,2,0}{face=301,4,2}{face=6,1,-1}Three tags"),
      ovn::fuzz::utf16Units(u"{fadein}{face=5,2,0}Late"),
      ovn::fuzz::utf16Units(u"{fadeout=1}<color/RED>text</color>"),
      ovn::fuzz::utf16Units(u"{face=1,2,3,4,5,6,7}"),
      ovn::fuzz::utf16Units(u"{face=1"),
  };
}
