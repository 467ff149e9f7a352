// The loader's I/O state machine over fake files that report incomplete,
// short and failed reads, and over a streamed pack whose entries are stored
// or carry arbitrary compressed streams.
//
// Input: byte 0 flags (bit 0 loose-file mode, bit 1 mount a pack, bit 2 run
// the I/O step on its own "thread" between passes), byte 1 the number of
// files (modulo 7), then the files, each {fault bits (0 fail open, 1 fail issue, 2 fail read), pending polls,
// short-by, length, bytes}; the rest is the pack's entry bytes: p0.bin
// stored, p1.bin as a compressed stream whose stated size is the rest's
// first byte times 3.
//
// Every request must end READY with exactly its file's bytes and a zero
// after them, or FAILED; nothing may hang, leak a handle or read outside a
// buffer.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/load/load_thread.h"
#include "engine/core/load/loader.h"
#include "engine/core/load/pack_inflate.h"
#include "fuzz/check.h"
#include "platform/file/file.h"
#include "tests/support/pack_archive_writer.h"

namespace {

struct Expected {
  std::string path;
  bool ready = false;
  std::vector<std::uint8_t> bytes;
};

using ovn::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t flags = data[0];
  const int fileCount = data[1] % 7;
  std::size_t at = 2;
  std::vector<Expected> expected;

  for (int i = 0; i < fileCount && at + 4 <= size; ++i) {
    const std::uint8_t faultBits = data[at];
    platform::file::Fault fault;
    fault.failOpen = faultBits & 1;
    fault.failIssue = faultBits & 2;
    fault.failRead = faultBits & 4;
    fault.pendingPolls = data[at + 1] & 7;
    fault.shortBy = data[at + 2] & 15;
    std::size_t length = data[at + 3];
    at += 4;
    if (length > size - at) length = size - at;
    Expected file;
    file.path = "f" + std::to_string(i) + ".bin";
    file.bytes.assign(data + at, data + at + length);
    at += length;
    platform::file::addMemoryFile(file.path.c_str(), file.bytes.data(), file.bytes.size());
    platform::file::addFault(file.path.c_str(), fault);
    file.ready = !fault.failOpen && !fault.failIssue && !fault.failRead && !file.bytes.empty() &&
                 (fault.shortBy == 0);
    expected.push_back(file);
  }

  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  loader->setLooseFileMode(flags & 1);

  if (flags & 2) {
    std::vector<std::uint8_t> rest(data + at, data + size);
    ovn::test::PackArchiveWriter writer;
    writer.add("p0.bin", rest);
    Expected stored{"p0.bin", true, rest};
    expected.push_back(stored);
    if (!rest.empty()) {
      const std::uint32_t stated = static_cast<std::uint32_t>(rest[0]) * 3;
      writer.addRaw("p1.bin", rest, stated, ovn::test::PackCompression::kZlib);
      Expected compressed{"p1.bin", false, std::vector<std::uint8_t>(stated)};
      compressed.ready = ovn::inflatePackEntry(rest.data(), rest.size(), compressed.bytes.data(), stated);
      expected.push_back(compressed);
    }
    ovn::test::PackArchiveFiles files = writer.build();
    platform::file::addMemoryFile("./pk.pk", files.data.data(), files.data.size());
    platform::file::addMemoryFile("pk.pkh", files.table.data(), files.table.size());
    require(loader->mountPack("pk.pk", "pk.pkh") != nullptr);
  }

  // Each file twice through shared handles, once more through a core of its
  // own.
  const bool separateIo = flags & 4;
  loader->setIoThreadPresent(separateIo);
  std::vector<ovn::LH_Binary> handles(expected.size() * 2);
  std::vector<ovn::LoadCore*> own;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    handles[2 * i].load(expected[i].path.c_str(), 0);
    handles[2 * i + 1].load(expected[i].path.c_str(), 0);
    own.push_back(loader->request<ovn::LoadCore>(expected[i].path.c_str(), false, nullptr));
  }
  for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) {
    if (separateIo) loader->loadThread()->ioStep();
    loader->update();
  }
  require(loader->activeCount() == 0);

  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expected& file = expected[i];
    require(handles[2 * i].core() == handles[2 * i + 1].core());
    require(own[i] != handles[2 * i].core());
    for (ovn::LoadCore* core : {handles[2 * i].core(), own[i]}) {
      require(core != nullptr);
      const ovn::LoadState state = core->state();
      require(state == (file.ready ? ovn::LOAD_STATE_READY : ovn::LOAD_STATE_FAILED));
      if (file.ready) {
        require(core->size() == file.bytes.size());
        require(core->data() != nullptr);
        // An empty file's vector has no storage to compare with.
        require(file.bytes.empty() || std::memcmp(core->data(), file.bytes.data(), file.bytes.size()) == 0);
        require(core->data()[file.bytes.size()] == 0);
      }
    }
  }
  require(platform::file::openHandleCount() == (flags & 2 ? 1 : 0));  // the pack's data file

  for (ovn::LoadCore* core : own) core->release(true);
  handles.clear();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearFaults();
  platform::file::clearMemoryFiles();
  require(platform::file::openHandleCount() == 0);
  return 0;
}
