#pragma once
// The middle library's platform system services, one object each held in a
// global: sharing of play (SharePlay), system notifications
// (SystemService), platform system queries (userservice::QdrSystem, made as
// QdrSystemWin here) and the "QdrCes" marker that lives as long as the
// network task. None of them reaches an outside service: every operation
// does nothing or answers a fixed value, and game code branches on those
// values (the platform kind a room derives from QdrSystem is 2 here).
//
// createInstance makes the object (current allocator, under its tag) only
// when none exists; destroyInstance deletes it and clears the global.
// Owners: the application makes SharePlay, SystemService and QdrSystem while
// it starts and ends them when it ends; the network task makes the marker.
//
// Threads: MainThread only.

#include <cstdint>

namespace jux {

class SharePlay {
public:
  static void createInstance();  // tag "SharePlay"
  static void destroyInstance();
  static SharePlay* getInstance();

  // 2 when a network game starts, 0 when it ends: nothing here.
  virtual void setMode(std::int32_t) {}
  virtual ~SharePlay() = default;
};

class SystemService {
public:
  static void createInstance();  // tag "SystemService"
  static void destroyInstance();
  static SystemService* getInstance();

  // The stage scenes and the network tasks (each 60 s of frame time in a
  // session) keep the system awake: nothing here.
  virtual void tick() {}
  virtual std::int32_t query() const { return -1; }
  // Both true while a network game runs: nothing here.
  virtual void setFlagA(bool) {}
  virtual void setFlagB(bool) {}
  virtual ~SystemService() = default;
};

// The "QdrCes" marker: its existence is its whole state.
class QdrCes {
public:
  static void createInstance();  // tag "QdrCes"
  static void destroyInstance();
  static bool exists();

private:
  [[maybe_unused]] std::uint8_t byte_ = 0;
};

}  // namespace jux

namespace jux::userservice {

class QdrSystem {
public:
  // Makes a QdrSystemWin (tag "QdrSystem").
  static void createInstance();
  static void destroyInstance();
  static QdrSystem* getInstance();

  virtual ~QdrSystem() = default;
  // The screenshot overlay (id, image path, position): nothing here.
  virtual void setOverlay(std::int32_t, const char*, std::int16_t, std::int16_t) {}
  virtual bool queryA() const { return false; }
  // The power-mode switch at start, 0 at the end: nothing here.
  virtual void setOverlayShown(bool) {}
  virtual bool isKind0() const { return false; }
  virtual bool queryB() const { return false; }
  virtual bool isKind1() const { return false; }
  virtual bool isKind2() const { return false; }
  virtual bool isKind3() const { return false; }

protected:
  QdrSystem() = default;

  std::int32_t value_ = 0;
};

// The Windows answers: kind 3, both the local network and the internet,
// so that the multiplayer menus offer the local network's session beside
// the internet's.
class QdrSystemWin final : public QdrSystem {
public:
  bool isKind3() const override { return true; }
};

}  // namespace jux::userservice
