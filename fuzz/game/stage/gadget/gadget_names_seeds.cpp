/*
 * Supplies name lists that are plain, that mix quotes, blanks and line breaks, and that hold only
 * commas.
 */
#include <string>

#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(gadget_names) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (const std::string& list :
       {std::string("ef_a,ef_b"), std::string(" \"ef_a\" ,\t,\r\nef b,"), std::string(",,")}) {
    seeds.emplace_back(list.begin(), list.end());
  }
  return seeds;
}
