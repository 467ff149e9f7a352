#pragma once
// The report readers of the HID pad library: one thread per device entry.
// A pad reader checks a pad on a cable, reads its firmware and calibration,
// binds it to a port and turns its input reports into time-stamped
// samples. An adapter reader admits the pad behind a wireless adapter as an
// entry of its own, feeds its reports and drops it when it goes; a pad that
// is then found on a cable moves there and keeps its port.
//
// Threads: each runs on its own reader thread until its device fails a
// read, the library stops or a preparation step fails; in every case it
// detaches its port and releases its entry before it returns.

namespace ovn::libpad {

struct PadDevice;

void padReaderThread(PadDevice& entry);
void adapterReaderThread(PadDevice& entry);
// Called by an adapter reader when the pad behind it goes while the same
// pad waits on a cable: the entry moves to the cable path in place (same
// device id, so the port stays bound) and gets a pad reader; otherwise it
// is detached and released.
void switchToCable(PadDevice& pad);

}  // namespace ovn::libpad
