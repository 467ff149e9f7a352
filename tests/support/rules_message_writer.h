#pragma once
// The input of the stage-rule message harness (fuzz/game/rules): a script
// of messages, each posted after a number of frames, for tests and fuzz
// seeds. Little-endian records, one after another:
//
//   u8 frames    frames to run before the message is posted (the harness
//                takes the low 4 bits)
//   u8 code      index into kRulesMessageCodes (the harness takes it modulo
//                the table's size)
//   i8 tag
//   u8 sender    member index (the harness takes it modulo 8)
//   u8 routing   routing bits (the harness takes the low 3 bits)
//   u8 counts    of intsA, intsB, floats, vectors and bools, in that order
//   the values   i32 each of intsA, then of intsB, f32 each of floats, four
//                f32 each of vectors, one byte each of bools
//
// A record whose values run past the end of the input ends the script.

#include <array>
#include <cstdint>
#include <vector>

namespace ovn::test {

// The codes of the stage rules the harness's works and commands use, then
// those of the battle scene and the stage-rule manager, then the reports,
// assignments, requests and answers of the information works and the
// event-stack works, then those of the online battle's managers, modes and
// relays, then those of the territory (kRulesTerritoryCodes of
// them from kRulesTerritoryFirstCode on: for these the harness reads a tag
// below the number of its areas as that area's id, and in L0 a value below
// 32 as the id of area (value mod areas), 32 to 63 as the id of character
// (value - 32 mod characters)).
inline constexpr std::int32_t kRulesMessageCodes[] = {
    200020, 200021, 200022, 200023, 220002, 220003, 220004, 100038, 100039, 40017,  40032,  40033,
    45,     17,     93,     180003, 180004, 180010, 180011, 91,     10,     46,     47,     48,
    49,     50,     51,     78,     79,     80,     89,     160025, 160026, 160027, 160028, 160029,
    160030, 160031, 160032, 160033, 160034, 180033, 180037, 180047, 40073,  100001, 100005, 180018,
    200094, 200097, 200100, 200104, 200045, 200046, 200047, 200048, 200049, 200050, 200051, 220101,
    220112, 220094, 220092, 220106, 220090, 40026,  40027,  40028,  40029,  40082,  100029, 100030,
    100034, 100035, 100036, 100041, 100043, 81,     180113, 100028, 100033, 100045, 83,     85,
    52,     11,     220062,
    // The missions: the observer's requests and reports, the side-mission
    // conditions' reports and answers, the challenge HUD.
    160001, 160002, 160003, 160004, 160005, 160006, 160007, 160008, 160009, 160010, 160011, 160013,
    160014, 160015, 160016, 160017, 180036, 180038, 180039, 180040, 180041, 180042, 180043, 180044,
    180045, 180046, 180048, 180049, 21,     220067, 220068,
    // The online battle's managers, scene, modes and relays.
    56,     57,     58,     59,     60,     61,     62,     71,     9,      31,     33,     35,
    180108, 220058, 220059, 220060, 220061, 220063, 220073, 40034,  40035,  40036,  40037,  40038,
    40039,  40040,  40041,  40042,  40043,  40044,  40045,
    1,      4,      5,      15,     40067,  80029,  160012, 180027, 200001, 200002, 200003, 200008,
    200009, 200010, 200011, 200015, 200017, 200033, 200034, 200035, 200036, 200037, 200038, 200039,
    200040, 200052, 200053, 200058, 200059, 200060, 200061, 200066, 200067, 200068, 200071, 200094,
    200095, 200097, 200098, 200152, 200155, 200157,
    // The special characters' orders, the relay, the watches and the
    // territory's requests.
    200013, 200014, 200016, 200018, 200019, 200025, 200026, 200027, 200028, 200029, 200030, 200031,
    200032, 200043, 200044, 200054, 200055, 200056, 200057, 200063, 200064, 200065, 200069, 200080,
    200081, 200082, 200083, 200090, 200092, 200111, 200114, 200118, 200120, 200122, 200124, 200126,
    200128, 200130, 200132, 200134, 200136, 200138, 200140, 200142, 200144, 200146, 200148, 200150,
    200154, 200156, 200158, 200072, 200074, 200076, 200084, 200086, 200088, 200109, 200116, 200153};
inline constexpr std::uint32_t kRulesTerritoryFirstCode = 149;
inline constexpr std::uint32_t kRulesTerritoryCodes = 102;
inline constexpr std::uint32_t kRulesMessageCodeCount = sizeof(kRulesMessageCodes) / sizeof(kRulesMessageCodes[0]);
inline constexpr std::uint32_t kRulesMessageHeaderBytes = 10;
static_assert(kRulesMessageCodes[kRulesTerritoryFirstCode] == 1 &&
                  kRulesTerritoryFirstCode + kRulesTerritoryCodes == kRulesMessageCodeCount,
              "the territory's codes end the table");

struct RulesMessage {
  std::uint8_t frames = 0;
  std::int32_t code = kRulesMessageCodes[0];  // one of kRulesMessageCodes
  std::int8_t tag = 0;
  std::uint8_t sender = 0;
  std::uint8_t routing = 1;
  std::vector<std::int32_t> intsA = {};
  std::vector<std::int32_t> intsB = {};
  std::vector<float> floats = {};
  std::vector<std::array<float, 4>> vectors = {};
  std::vector<std::uint8_t> bools = {};
};

// Each list is written with at most 255 entries; a code outside the table
// is written as index 0.
std::vector<std::uint8_t> writeRulesMessages(const std::vector<RulesMessage>& messages);

}  // namespace ovn::test
