/*
 * Turns a HubMessage into the bytes of one datagram and back. writeHubMessage checks the limits
 * and adds up the size first, then appends the fields through the put helpers; readHubMessage
 * takes the same fields in the same order through a Reader, whose position moves forward as values
 * are taken. The two functions must change together, since the layout carries no field tags and a
 * field added on one side would shift the ones after it. Both build their result in a local object
 * and hand it over at the end, so a failed call leaves the caller's out as it was.
 */
#include "platform/store/hub_message.h"

namespace platform::store {
namespace {

// The fixed fields from kind to b: 2 + 2 + 4 + 3 * 8 + 2 * 4 = 40 bytes.
constexpr std::size_t kHeaderBytes = 40;

void putU16(std::vector<std::uint8_t>* out, std::uint16_t v) {
  out->push_back(static_cast<std::uint8_t>(v & 0xFF));
  out->push_back(static_cast<std::uint8_t>(v >> 8));
}

void putU32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putU64(std::vector<std::uint8_t>* out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The length goes out as 16 bits, so size must be at most 65,535; writeHubMessage has checked its
// limits before calling.
void putBytes(std::vector<std::uint8_t>* out, const void* bytes, std::size_t size) {
  putU16(out, static_cast<std::uint16_t>(size));
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  out->insert(out->end(), p, p + size);
}

// Keeps at_ <= size_ throughout: a read compares size_ - at_ with the bytes it needs before moving
// at_. So the subtraction cannot wrap, and a length taken from the input cannot lead past the end.
class Reader {
 public:
  Reader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  bool u16(std::uint16_t* v) {
    if (size_ - at_ < 2) return false;
    *v = static_cast<std::uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  bool u32(std::uint32_t* v) {
    if (size_ - at_ < 4) return false;
    std::uint32_t r = 0;
    for (int i = 0; i < 4; ++i) r |= static_cast<std::uint32_t>(bytes_[at_ + i]) << (8 * i);
    at_ += 4;
    *v = r;
    return true;
  }
  bool i32(std::int32_t* v) {
    std::uint32_t r = 0;
    if (!u32(&r)) return false;
    *v = static_cast<std::int32_t>(r);
    return true;
  }
  bool u64(std::uint64_t* v) {
    if (size_ - at_ < 8) return false;
    std::uint64_t r = 0;
    for (int i = 0; i < 8; ++i) r |= static_cast<std::uint64_t>(bytes_[at_ + i]) << (8 * i);
    at_ += 8;
    *v = r;
    return true;
  }
  // The remaining bytes are measured after u16 has moved past the length. With 10 bytes left and a
  // length of 9, 8 remain and the read fails.
  bool text(std::string* out, std::size_t limit) {
    std::uint16_t n = 0;
    if (!u16(&n) || n > limit || size_ - at_ < n) return false;
    out->assign(reinterpret_cast<const char*>(bytes_ + at_), n);
    at_ += n;
    return true;
  }
  bool data(std::vector<std::uint8_t>* out, std::size_t limit) {
    std::uint16_t n = 0;
    if (!u16(&n) || n > limit || size_ - at_ < n) return false;
    out->assign(bytes_ + at_, bytes_ + at_ + n);
    at_ += n;
    return true;
  }
  bool done() const { return at_ == size_; }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

bool isHubKind(std::uint16_t kind) {
  return (kind >= 1 && kind <= 14) || (kind >= 101 && kind <= 111);
}

bool writeHubMessage(const HubMessage& m, std::vector<std::uint8_t>* out) {
  if (!isHubKind(static_cast<std::uint16_t>(m.kind))) return false;
  if (m.name.size() > kHubMaxName || m.text.size() > kHubMaxValue || m.data.size() > kHubMaxData ||
      m.ids.size() > kHubMaxIds || m.pairs.size() > kHubMaxPairs ||
      m.filters.size() > kHubMaxFilters) {
    return false;
  }
  // The 12 is six 16-bit lengths and counts, so an empty message takes 52 bytes. A pair adds 4 for
  // its two lengths: "map" and "arena" add 4 + 3 + 5 = 12.
  std::size_t total = kHeaderBytes + 12 + m.name.size() + m.text.size() + m.data.size() +
                      8 * m.ids.size();
  for (const auto& [key, value] : m.pairs) {
    if (key.size() > kHubMaxName || value.size() > kHubMaxValue) return false;
    total += 4 + key.size() + value.size();
  }
  for (const HubFilter& f : m.filters) {
    if (f.key.size() > kHubMaxName) return false;
    total += 10 + f.key.size();
  }
  // With the present limits the largest sum is 64,643 bytes, so this test begins to matter when
  // one of them is raised.
  if (total > kHubMaxMessage) return false;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(total);
  putU16(&bytes, static_cast<std::uint16_t>(m.kind));
  putU16(&bytes, 0);
  putU32(&bytes, m.call);
  putU64(&bytes, m.lobby);
  putU64(&bytes, m.user);
  putU64(&bytes, m.user2);
  putU32(&bytes, static_cast<std::uint32_t>(m.a));
  putU32(&bytes, static_cast<std::uint32_t>(m.b));
  putBytes(&bytes, m.name.data(), m.name.size());
  putBytes(&bytes, m.text.data(), m.text.size());
  putBytes(&bytes, m.data.data(), m.data.size());
  putU16(&bytes, static_cast<std::uint16_t>(m.ids.size()));
  for (std::uint64_t id : m.ids) putU64(&bytes, id);
  putU16(&bytes, static_cast<std::uint16_t>(m.pairs.size()));
  for (const auto& [key, value] : m.pairs) {
    putBytes(&bytes, key.data(), key.size());
    putBytes(&bytes, value.data(), value.size());
  }
  putU16(&bytes, static_cast<std::uint16_t>(m.filters.size()));
  for (const HubFilter& f : m.filters) {
    putBytes(&bytes, f.key.data(), f.key.size());
    putU32(&bytes, static_cast<std::uint32_t>(f.value));
    putU32(&bytes, static_cast<std::uint32_t>(f.comparison));
  }
  out->insert(out->end(), bytes.begin(), bytes.end());
  return true;
}

bool readHubMessage(const std::uint8_t* bytes, std::size_t size, HubMessage* out) {
  if (bytes == nullptr || size < kHeaderBytes || size > kHubMaxMessage) return false;
  Reader r(bytes, size);
  std::uint16_t kind = 0;
  std::uint16_t zero = 0;
  if (!r.u16(&kind) || !r.u16(&zero) || !isHubKind(kind) || zero != 0) return false;
  HubMessage m;
  m.kind = static_cast<HubKind>(kind);
  if (!r.u32(&m.call) || !r.u64(&m.lobby) || !r.u64(&m.user) || !r.u64(&m.user2) || !r.i32(&m.a) ||
      !r.i32(&m.b)) {
    return false;
  }
  if (!r.text(&m.name, kHubMaxName) || !r.text(&m.text, kHubMaxValue) ||
      !r.data(&m.data, kHubMaxData)) {
    return false;
  }
  std::uint16_t count = 0;
  // The count is checked before the resize, so a received count can make at most kHubMaxIds
  // elements even when the bytes for them are not there.
  if (!r.u16(&count) || count > kHubMaxIds) return false;
  m.ids.resize(count);
  for (std::uint64_t& id : m.ids) {
    if (!r.u64(&id)) return false;
  }
  if (!r.u16(&count) || count > kHubMaxPairs) return false;
  m.pairs.resize(count);
  for (auto& [key, value] : m.pairs) {
    if (!r.text(&key, kHubMaxName) || !r.text(&value, kHubMaxValue)) return false;
  }
  if (!r.u16(&count) || count > kHubMaxFilters) return false;
  m.filters.resize(count);
  for (HubFilter& f : m.filters) {
    if (!r.text(&f.key, kHubMaxName) || !r.i32(&f.value) || !r.i32(&f.comparison)) return false;
  }
  if (!r.done()) return false;
  *out = std::move(m);
  return true;
}

}  // namespace platform::store
