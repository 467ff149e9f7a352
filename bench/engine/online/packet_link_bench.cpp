// Reliable records to seven other members under loss: the packet layer's
// flush, receive and acknowledgement beside ENet's reliable channel, both
// over UDP on loopback with the same loss on every datagram received.
//
// Ours: one packet manager of a room of eight (this machine is member 0)
// sends event records to members 1 to 7; each datagram crosses a loopback
// socket and comes back as the addressee's (its sender bytes rewritten, its
// trailer resealed), so the one manager does both ends' work: flush, the
// receipt and its acknowledgements, and the receipt of those. ENet: a host
// and seven client hosts in this process, each record one reliable packet on
// channel 0. Both run 60 frames a second of a simulated clock (ENet's through
// enet_time_set), so resends wait for their timers without the benchmark
// sleeping. Each iteration runs one exchange of ours and then one of ENet's,
// each timed on this thread's CPU clock. ENet measures its peers' round trip
// while it connects (without loss); ours exchanges one batch without loss
// first, for the same. The figures: records delivered and acknowledged per
// second of CPU time and their ratio ours/enet (goal: at least 0.5), the
// frames an exchange takes until every record is delivered and acknowledged
// (the latency; goal: frames ours/enet at most 2), and the bytes each sends
// an exchange, acknowledgements and resends included.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/online/matching.h"
#include "engine/online/packet_manager.h"
#include "tests/support/packet_link_session.h"

namespace {

constexpr int kPeers = 7;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 60 * 120;

// The same loss for both: a fixed sequence, percent of the datagrams lost.
struct Loss {
  std::uint32_t state = 12345;
  std::uint32_t percent = 10;
  bool lose() {
    state = state * 1664525u + 1013904223u;
    return (state >> 16) % 100 < percent;
  }
};

// ---- ours ----

class OursLink {
public:
  explicit OursLink(std::uint32_t lossPercent) : session_(0, 0, {0, 1, 2, 3, 4, 5, 6, 7}) {
    loss_.percent = lossPercent;
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof self_;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&self_), &length);
    int buffer = 4 << 20;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    session_.setOutbox(&OursLink::outbox, this);
    packets_ = ovn::PacketManager::createInstance(1024, false);
    packets_->setEventHandler(&OursLink::onEvent);
    for (int m = 1; m <= kPeers; ++m) packets_->activateMember(m);
    instance_ = this;
  }
  ~OursLink() {
    ovn::PacketManager::destroyInstance();
    ::close(fd_);
    instance_ = nullptr;
  }
  OursLink(const OursLink&) = delete;
  void setLoss(std::uint32_t percent) { loss_.percent = percent; }
  std::uint64_t bytesSent() const { return packets_->bytesSent(); }
  OursLink& operator=(const OursLink&) = delete;

  // Sends records to every other member and runs frames until each is
  // delivered and acknowledged; the frames it took.
  int exchange(int records) {
    delivered_ = 0;
    for (int r = 0; r < records; ++r) {
      const std::uint32_t value = static_cast<std::uint32_t>(r);
      ovn::sendEventPacket(&value, ovn::Matching::kAllMembers, 7, sizeof value, 1.0f);
    }
    int frames = 0;
    while ((delivered_ < records * kPeers || packets_->queueHead() != nullptr) && frames < kMaxFrames) {
      packets_->update(kFrame);
      pump();
      session_.advanceTime(kFrame);
      ++frames;
    }
    return frames;
  }

private:
  static void outbox(std::int32_t member, const std::uint8_t* data, std::uint32_t length, void* user) {
    auto* self = static_cast<OursLink*>(user);
    std::uint8_t buffer[2048];
    if (length + 1 > sizeof buffer) return;
    buffer[0] = static_cast<std::uint8_t>(member);
    std::memcpy(buffer + 1, data, length);
    ::sendto(self->fd_, buffer, length + 1, 0, reinterpret_cast<const sockaddr*>(&self->self_), sizeof self->self_);
  }
  static bool onEvent(std::uint16_t, std::int32_t, const void*, std::uint32_t) {
    ++instance_->delivered_;
    return true;
  }
  // Every datagram that arrived, lost or played back as its addressee's.
  void pump() {
    std::uint8_t buffer[2048];
    for (;;) {
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 1) return;
      if (loss_.lose()) continue;
      const std::int32_t member = buffer[0];
      std::uint8_t* datagram = buffer + 1;
      const auto size = static_cast<std::uint32_t>(got - 1);
      ovn::test::LoopbackSession::reflectInPlace(datagram, size, member);
      ovn::PacketManager::binaryReceiveCallback(member, datagram, size);
    }
  }
  static inline OursLink* instance_ = nullptr;
  ovn::test::LoopbackSession session_;
  ovn::PacketManager* packets_ = nullptr;
  int fd_ = -1;
  sockaddr_in self_{};
  Loss loss_;
  int delivered_ = 0;
};

// ---- ENet ----

Loss enetLoss;
int ENET_CALLBACK loseSome(ENetHost*, ENetEvent*) { return enetLoss.lose() ? 1 : 0; }

class EnetLink {
public:
  EnetLink() {
    enet_initialize();
    enet_time_set(1);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    server_ = enet_host_create(&address, kPeers, 1, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(server_->socket, &bound);
    bound.host = address.host;
    for (int c = 0; c < kPeers; ++c) {
      clients_[c] = enet_host_create(nullptr, 1, 1, 0, 0);
      enet_host_connect(clients_[c], &bound, 1, 0);
    }
    // Connect without loss, then lose as ours does.
    int connected = 0;
    for (int frame = 0; frame < 600 && connected < kPeers; ++frame) {
      step();
      connected = 0;
      for (std::size_t p = 0; p < server_->peerCount; ++p) {
        if (server_->peers[p].state == ENET_PEER_STATE_CONNECTED) ++connected;
      }
    }
    server_->intercept = &loseSome;
    for (ENetHost* client : clients_) client->intercept = &loseSome;
  }
  ~EnetLink() {
    for (ENetHost* client : clients_) enet_host_destroy(client);
    enet_host_destroy(server_);
    enet_deinitialize();
  }
  EnetLink(const EnetLink&) = delete;
  // Bytes of every datagram the hosts sent (UDP payloads).
  std::uint64_t bytesSent() const {
    std::uint64_t total = server_->totalSentData;
    for (const ENetHost* client : clients_) total += client->totalSentData;
    return total;
  }
  EnetLink& operator=(const EnetLink&) = delete;

  int exchange(int records) {
    received_ = 0;
    for (std::size_t p = 0; p < server_->peerCount; ++p) {
      ENetPeer* peer = &server_->peers[p];
      if (peer->state != ENET_PEER_STATE_CONNECTED) continue;
      for (int r = 0; r < records; ++r) {
        const std::uint32_t value = static_cast<std::uint32_t>(r);
        enet_peer_send(peer, 0, enet_packet_create(&value, sizeof value, ENET_PACKET_FLAG_RELIABLE));
      }
    }
    int frames = 0;
    while ((received_ < records * kPeers || !settled()) && frames < kMaxFrames) {
      step();
      ++frames;
    }
    return frames;
  }

private:
  void step() {
    now_ += 1000 / 60;
    enet_time_set(now_);
    ENetEvent event;
    while (enet_host_service(server_, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    for (ENetHost* client : clients_) {
      while (enet_host_service(client, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          ++received_;
          enet_packet_destroy(event.packet);
        }
      }
    }
  }
  // Every reliable packet acknowledged.
  bool settled() const {
    for (std::size_t p = 0; p < server_->peerCount; ++p) {
      const ENetPeer* peer = &server_->peers[p];
      if (!enet_list_empty(&peer->sentReliableCommands) || !enet_list_empty(&peer->outgoingCommands)) return false;
    }
    return true;
  }

  ENetHost* server_ = nullptr;
  ENetHost* clients_[kPeers] = {};
  enet_uint32 now_ = 1;
  int received_ = 0;
};

void ReliableRecordsUnderLoss(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::uint32_t percent = static_cast<std::uint32_t>(state.range(1));
  OursLink link(0);
  link.exchange(records);
  link.setLoss(percent);
  enetLoss = Loss{};
  enetLoss.percent = 0;
  EnetLink enetLink;
  enetLoss.percent = percent;
  double ours = 0;
  double enet = 0;
  int oursFrames = 0;
  int enetFrames = 0;
  const std::uint64_t oursBytesBefore = link.bytesSent();
  const std::uint64_t enetBytesBefore = enetLink.bytesSent();
  for (auto _ : state) {
    ours += ovn::bench::seconds([&] { oursFrames += link.exchange(records); });
    enet += ovn::bench::seconds([&] { enetFrames += enetLink.exchange(records); });
  }
  const auto iterations = static_cast<double>(state.iterations());
  const double delivered = iterations * records * kPeers;
  state.counters["ours_records/s"] = delivered / ours;
  state.counters["enet_records/s"] = delivered / enet;
  state.counters["ours/enet"] = enet / ours;  // records a second, ours over ENet's
  state.counters["ours_frames"] = oursFrames / iterations;
  state.counters["enet_frames"] = enetFrames / iterations;
  state.counters["frames_ours/enet"] = static_cast<double>(oursFrames) / enetFrames;
  state.counters["ours_bytes"] = static_cast<double>(link.bytesSent() - oursBytesBefore) / iterations;
  state.counters["enet_bytes"] = static_cast<double>(enetLink.bytesSent() - enetBytesBefore) / iterations;
  state.SetLabel("goal: ours/enet >= 0.5, frames_ours/enet <= 2");
}
BENCHMARK(ReliableRecordsUnderLoss)->Args({64, 10})->Args({256, 10})->Args({64, 0})->Unit(benchmark::kMillisecond);

}  // namespace
