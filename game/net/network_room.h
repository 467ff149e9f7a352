#pragma once
// NetworkRoom: whether the multiplayer room sequence runs, which the floors
// below the menus ask (the caches hold still in the room). NetworkRoomTask
// (game/menu) is its one implementation and the instance while it exists.
//
// Threads: the task tree's thread.

namespace vask {

class NetworkRoom {
public:
  // The room, or null.
  static NetworkRoom* getInstance() { return instance_; }
  static bool isOpen() { return instance_ != nullptr; }

protected:
  // The first room made is the instance until it is destroyed.
  NetworkRoom() {
    if (!instance_) instance_ = this;
  }
  ~NetworkRoom() {
    if (instance_ == this) instance_ = nullptr;
  }
  NetworkRoom(const NetworkRoom&) = delete;
  NetworkRoom& operator=(const NetworkRoom&) = delete;

private:
  inline static NetworkRoom* instance_ = nullptr;
};

}  // namespace vask
