// Starting and ending the library again and again with a pad on a cable
// and a pad behind the adapter: every thread stops whatever it is doing
// (the watcher in its wait, a reader blocked in a read or in its pause, the
// writer on its semaphore), and nothing stays open. Run under TSan.

#include "tests/engine/input/hidpad/libpad_fixture.h"

namespace {

using namespace libpad_test;
using namespace ovn;

TEST_F(LibpadTest, ThreadsStartAndStopCleanlyAHundredTimes) {
  const bus::DeviceId cable = plugPad();
  ovn::test::AdapterDeviceOptions adapterOptions;
  adapterOptions.pad.address[5] = 9;
  const bus::DeviceId adapter = bus::plug(ovn::test::adapterDeviceSpec(adapterOptions));
  ovn::test::PadInput connected;
  for (int cycle = 0; cycle < 100; ++cycle) {
    const std::uint32_t passes = bus::interfaceListsOpened();
    ASSERT_EQ(Libpad_Init(), 0);
    ASSERT_TRUE(passesDone(passes + 1)) << cycle;
    // The adapter's pad first: until the adapter's first cycle is over the
    // watcher takes no cable pads.
    bus::queueInput(adapter, ovn::test::padInputReport(connected));
    // Bound, and its reader in the pause that follows the admission.
    ASSERT_TRUE(eventually([] { return portView(0).bound && bus::sleepers() >= 2; })) << cycle;
    nextPass();
    ASSERT_TRUE(eventually([] { return portView(0).bound && portView(1).bound; })) << cycle;
    // The cable reader ends in its pause, the adapter reader in a read.
    bus::queueInput(cable, report());
    ASSERT_TRUE(eventually([] { return portView(0).unread + portView(1).unread >= 1; })) << cycle;

    Libpad_End();
    ASSERT_FALSE(Libpad_IsInitialised());
    ASSERT_EQ(entryCount(), 0) << cycle;
    ASSERT_FALSE(portView(0).bound);
    ASSERT_FALSE(portView(1).bound);
    ASSERT_EQ(bus::stats(cable).openHandles, 0u) << cycle;
    ASSERT_EQ(bus::stats(adapter).openHandles, 0u) << cycle;
    ASSERT_EQ(bus::timerPeriodBalance(), 0);
  }
}

}  // namespace
