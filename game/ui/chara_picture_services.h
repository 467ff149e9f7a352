#pragma once
// CharaPictureServices: what the character pictures and panels of game/ui
// (stand pictures, face timers, the hero detail panel) ask of the floors
// above them: the face timings of BlinkLipDB, the event flags of the event
// manager, the costumes, the event texture database, the level curve and
// the heroes' stats of DifficultyDB, and the delayed delete of objects the
// render thread may still draw. The composition root (game/game_start.cpp)
// installs the table; each question has its absent answer while no table
// or no entry is installed.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

// A character's face timings (seconds; the double-blink chance in
// percent) and its mouth variant. The defaults are those of a character
// the database does not list.
struct FaceParams {
  float blinkInterval = 0.0f;
  float blinkRand = 0.0f;
  float blinkTime = 0.0f;
  float lipTime = 0.0f;
  float probabilityDoubleBlink = 20.0f;
  bool enableDoubleBlink = true;
  std::int32_t mouthVariant = 0;
};

struct CharaPictureServices {
  // The face timings of character id; false without the database.
  bool (*faceParams)(std::int32_t id, FaceParams& out) = nullptr;
  // Event flag n into value; false without the event manager.
  bool (*eventFlag)(std::int32_t n, std::int32_t& value) = nullptr;
  // The character's default costume (0 without the costume manager).
  std::int32_t (*defaultCostume)(std::int32_t kind) = nullptr;
  // The model number of a costume into value (1 when the database has no
  // entry); false without the event texture database.
  bool (*costumeModel)(std::int32_t costume, std::int32_t& value) = nullptr;
  // The level of an experience and the experience of a level.
  std::int32_t (*levelFromExp)(std::int32_t exp) = nullptr;
  std::int32_t (*expForLevel)(std::int32_t level) = nullptr;
  // A hero's attack and defence at a level with its rate applied.
  std::int32_t (*heroAttack)(std::int32_t kind, std::int32_t level) = nullptr;
  std::int32_t (*heroDefense)(std::int32_t kind, std::int32_t level) = nullptr;
  // Hands object to a delete a few frames later (deleter frees it); false
  // when it could not, and the caller deletes it at once.
  bool (*deleteLater)(void* object, void (*deleter)(void*)) = nullptr;
};

// Installs (null removes) the table; not owned.
void setCharaPictureServices(const CharaPictureServices* services);
const CharaPictureServices* getCharaPictureServices();

// The questions with their absent answers.
namespace chara_picture {
bool faceParams(std::int32_t id, FaceParams& out);  // false, out the defaults
bool eventFlag(std::int32_t n, std::int32_t& value);  // false
std::int32_t defaultCostume(std::int32_t kind);       // 0
bool costumeModel(std::int32_t costume, std::int32_t& value);  // false
std::int32_t levelFromExp(std::int32_t exp);                   // 1
std::int32_t expForLevel(std::int32_t level);                  // 0
std::int32_t heroAttack(std::int32_t kind, std::int32_t level);   // 0
std::int32_t heroDefense(std::int32_t kind, std::int32_t level);  // 0
// object goes to the delayed delete with its deleter, or is deleted at
// once when none takes it.
void deleteLater(void* object, void (*deleter)(void*));
}  // namespace chara_picture


}  // namespace vask
