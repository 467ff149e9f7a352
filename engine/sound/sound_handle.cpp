/*
 * Forwards each operation of a sound handle to the pool voice it refers to, and keeps that voice's
 * use count in step as handles are copied, assigned and destroyed. Two macros give the forwarding
 * methods one shape: take the pool lock, test for an empty handle, then call the voice or fall
 * back to a neutral answer. Counting and forwarding share that lock, so methods here call each
 * other while holding it and rely on its being re-entrant.
 */
#include "engine/sound/sound_handle.h"

#include "engine/sound/sound_core.h"

namespace ovn::sound {
namespace {

// Static objects, because getPosition() and getPositions() return references that must outlive the
// call on an empty handle.
const math::Vector4 kZero{};
const SimpleVector<math::Vector4> kNoPositions;

}  // namespace

// The lock lasts to the end of the method using the macro, and the return leaves that method. The
// arguments are variadic because commas inside braces, as in setPosition(), would otherwise split
// them.
#define WITH_CORE(...)                          \
  thread::ScopedLock hold(soundMutex());        \
  if (!core_) return;                           \
  __VA_ARGS__

// The result is computed before the lock is released. For the reference getters both branches are
// lvalues, so the caller gets the voice's own object, which follows later changes, and not a copy.
#define QUERY(neutral, ...)                     \
  thread::ScopedLock hold(soundMutex());        \
  return core_ ? (__VA_ARGS__) : (neutral)

// Overwrites core_ without releasing it, so the handle must be empty beforehand, as it is in the
// copy constructor.
void SoundHandle::copy(const SoundHandle& other) {
  thread::ScopedLock hold(soundMutex());
  core_ = other.core_;
  if (core_) ++core_->useCount_;
}

void SoundHandle::assign(const SoundHandle& other) {
  thread::ScopedLock hold(soundMutex());
  if (this == &other) return;
  SoundCore* next = other.core_;
  // Counting up before release() keeps a shared voice from touching zero: if both handles hold the
  // same voice, its count goes 2, 3, 2.
  if (next) ++next->useCount_;
  release();
  core_ = next;
}

void SoundHandle::attach(SoundCore* voice) {
  thread::ScopedLock hold(soundMutex());
  if (voice) ++voice->useCount_;
  release();
  core_ = voice;
}

// Clearing core_ makes a second release harmless, such as the destructor's after stop(). The voice
// itself is not stopped.
void SoundHandle::release() {
  thread::ScopedLock hold(soundMutex());
  if (!core_) return;
  --core_->useCount_;
  core_ = nullptr;
}

void SoundHandle::stop(float fadeTime, bool keep) {
  WITH_CORE(core_->stop(fadeTime, false); if (!keep) release(););
}

void SoundHandle::pause(bool paused) { WITH_CORE(core_->pause(paused);); }
void SoundHandle::fade(float duration, float from, float to) { WITH_CORE(core_->fade(duration, from, to);); }
void SoundHandle::fadeTo(float to, float duration) { WITH_CORE(core_->fadeTo(to, duration);); }
void SoundHandle::setPan3d(float angle, float distance) { WITH_CORE(core_->setPan3d(angle, distance);); }
void SoundHandle::setPitch(float ratio) { WITH_CORE(core_->setPitch(ratio);); }
void SoundHandle::setFilter(std::int32_t type, float frequency, float value) {
  WITH_CORE(core_->setFilter(type, frequency, value););
}
void SoundHandle::setAisacById(std::int32_t id, float value) { WITH_CORE(core_->setAisacById(id, value);); }
void SoundHandle::setAisacByName(const char* name, float value) { WITH_CORE(core_->setAisacByName(name, value);); }
void SoundHandle::setPosition(const float position[4]) {
  // A null position leaves the voice where it was.
  WITH_CORE(if (position) core_->position_ = math::Vector4{position[0], position[1], position[2], position[3]};);
}
void SoundHandle::setPositions(const SimpleVector<math::Vector4>& positions) {
  WITH_CORE(core_->positions_ = positions; core_->position_ = positions.count() ? positions[0] : math::Vector4{};);
}
void SoundHandle::setName(const char* name) { WITH_CORE(core_->setName(name);); }
void SoundHandle::setPriority(std::uint8_t priority) { WITH_CORE(core_->priority_ = priority;); }
void SoundHandle::setUserValue(std::uint64_t value) { WITH_CORE(core_->userValue_ = value;); }
void SoundHandle::setKind(std::int32_t kind) { WITH_CORE(core_->kind_ = kind;); }
// The three ignore flags can only be switched on through a handle; there is no call here to clear
// them.
void SoundHandle::setIgnoreVolume() { WITH_CORE(core_->flags_ |= SoundCore::kFlagIgnoreVolume;); }
void SoundHandle::setIgnorePan() { WITH_CORE(core_->flags_ |= SoundCore::kFlagIgnorePan;); }
void SoundHandle::setIgnoreDoppler() { WITH_CORE(core_->flags_ |= SoundCore::kFlagIgnoreDoppler;); }
void SoundHandle::commit() { WITH_CORE(core_->commit();); }
void SoundHandle::setOption(std::int32_t option) { WITH_CORE(core_->setOption(option);); }

bool SoundHandle::isActive() const { QUERY(false, core_->isActive()); }
bool SoundHandle::isPlaying() const { QUERY(false, core_->isPlaying()); }
bool SoundHandle::isPaused() const { QUERY(false, core_->isPaused()); }
bool SoundHandle::isLoop() const { QUERY(false, core_->isLoop()); }
bool SoundHandle::isStream() const { QUERY(false, core_->isStream()); }
bool SoundHandle::isFading() const { QUERY(false, core_->isFading()); }
bool SoundHandle::isFadingIn() const { QUERY(false, core_->isFadingIn()); }
bool SoundHandle::isFadingOut() const { QUERY(false, core_->isFadingOut()); }
bool SoundHandle::isPositioned() const { QUERY(false, (core_->flags_ & SoundCore::kFlagPositioned) != 0); }
bool SoundHandle::hasIgnoreVolume() const { QUERY(false, (core_->flags_ & SoundCore::kFlagIgnoreVolume) != 0); }
bool SoundHandle::hasIgnorePan() const { QUERY(false, (core_->flags_ & SoundCore::kFlagIgnorePan) != 0); }
bool SoundHandle::hasIgnoreDoppler() const { QUERY(false, (core_->flags_ & SoundCore::kFlagIgnoreDoppler) != 0); }
// An empty handle reports 0, whereas a voice with the inert base behaviour reports 1.
float SoundHandle::getVolume() const { QUERY(0.0f, core_->getVolume()); }
float SoundHandle::getFadeVolume() const { QUERY(0.0f, core_->getFadeVolume()); }
float SoundHandle::getPan3dAngle() const { QUERY(0.0f, core_->getPan3dAngle()); }
float SoundHandle::getPitch() const { QUERY(0.0f, core_->getPitch()); }
double SoundHandle::getTime() const { QUERY(0.0, core_->getTime()); }
bool SoundHandle::hasAisac(std::int32_t id) const { QUERY(false, core_->hasAisac(id)); }
const char* SoundHandle::getName() const {
  // The text stays in the voice's buffer, so a later setName() on that voice changes what the
  // pointer shows.
  QUERY(static_cast<const char*>(nullptr), core_->name_[0] ? static_cast<const char*>(core_->name_) : nullptr);
}
std::uint8_t SoundHandle::getPriority() const { QUERY(SoundCore::kDefaultPriority, core_->priority_); }
std::uint64_t SoundHandle::getUserValue() const { QUERY(std::uint64_t{0}, core_->userValue_); }
const math::Vector4& SoundHandle::getPosition() const { QUERY(kZero, core_->position_); }
const SimpleVector<math::Vector4>& SoundHandle::getPositions() const { QUERY(kNoPositions, core_->positions_); }

#undef WITH_CORE
#undef QUERY

}  // namespace ovn::sound
