/*
 * Fills two tuning records with built-in values, in runs of consecutive indices that share one
 * type. The runs cover 0 to 155 of the larger record and 0 to 14 of the smaller. Storage is raw
 * bits without a type tag, so a run written through the wrong helper would be misread by the
 * getters.
 */
#include "game/enemy/manager/enemy_unit_param.h"

#include <initializer_list>
#include <numbers>

namespace vask {
namespace {

template <std::size_t N>
void ints(FourByteValues<N>& values, std::int32_t first, std::initializer_list<std::int32_t> list) {
  // The index advances with each value: a list {30, 350, 5} starting at 26 sets 26 to 30, 27 to
  // 350 and 28 to 5.
  for (std::int32_t value : list) values.setInt(first++, value);
}

template <std::size_t N>
void floats(FourByteValues<N>& values, std::int32_t first, std::initializer_list<float> list) {
  for (float value : list) values.setFloat(first++, value);
}

}  // namespace

void EnemyUnitParam::setDefaults(bool online) {
  constexpr float pi = std::numbers::pi_v<float>;
  ints(*this, 0, {13, 5, 600, 600, 30, 30, 10, 10, 6, 25, 4, 4, 30, 10, 30, 1, 121, 122});
  floats(*this, 18, {pi / 16.0f, 3.0f * pi / 16.0f});
  floats(*this, 20, {25.0f, 2.0f, 0.3f, 600.0f, 20.0f, 15.0f});
  ints(*this, 26, {30, 350, 5});
  floats(*this, 29, {2025.0f});
  ints(*this, 30, {30});
  if (online) {
    ints(*this, 31, {100, 100, 150});
  } else {
    ints(*this, 31, {300, 300, 200});
  }
  ints(*this, 34, {150, 5});
  floats(*this, 36, {0.08f, 15.0f, 2.0f, 10.0f, 100.0f, 180.0f, 0.3f, 0.2f, 0.2f});
  ints(*this, 45, {30});
  // Nineteen values fill 46 to 64, so the next run starts at 65. One more value here would be
  // overwritten by that run.
  floats(*this, 46, {100.0f, 600.0f, 5.0f, 2.0f, 180.0f, 1.5f, 2.0f, 3.0f, 10.0f, 15.0f, 25.0f, 4.0f, 5.0f, 8.0f, 8.0f,
                     8.0f, 5.0f, 5.0f, 5.0f});
  ints(*this, 65, {0});
  floats(*this, 66, {5.0f});
  ints(*this, 67, {0});
  floats(*this, 68, {1.32f, 1.2f, 1.0f, 0.6f, 0.5f, 0.5f, 0.7f, 1.0f, 2.0f});
  floats(*this, 77, {1.0f, 0.5f, 0.3f, 2.0f, 0.7f, 0.8f, 1.0f, 2.0f, 0.4f, 0.6f, 0.9f, 2.0f, 0.7f, 0.5f, 0.8f, 3.0f});
  floats(*this, 93, {0.2f, 3.5f, 320.0f, 540.0f, 2.0f, 2.0f, 9.0f, 2.0f, 2.0f, 9.0f, 1.2f, 1.2f, 4.5f, 2.0f, 4.0f, 2.344f,
                     20.0f, 0.25f, 1.0f, 1.0f, 25.0f});
  ints(*this, 114, {1, 5, 0, 3, 3, 3, 3, 3});
  floats(*this, 122, {60.0f, 0.0f, 45.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  floats(*this, 132, {25.0f, 39.0f, 0.5f, 0.1f, 0.3f, 0.7f, 2.0f, 0.7f, 2.0f});
  ints(*this, 141, {25, 20, 10, 5});
  floats(*this, 145, {0.25f, 1.4f, 1.4f, 1.4f});
  ints(*this, 149, {1, 1, 1});
  floats(*this, 152, {0.0f, 0.0f, 0.0f});
  // Index 155 is the last slot; the setters silently drop values beyond it.
  ints(*this, 155, {35});
}

void EqsParam::setDefaults() {
  floats(*this, 0, {3.0f, 10.0f, 3.0f, 1.0f});
  ints(*this, 4, {250});
  floats(*this, 5, {0.5f, 2.0f, 0.5f, 0.5f, 0.5f, 0.5f});
  ints(*this, 11, {2});
  floats(*this, 12, {1.0f, 1.6f, 0.3f});
}

}  // namespace vask
