// Seeds of the report reader fuzz target, made by the pad report writer: a
// pad on a cable with reads of one, several and odd lengths; a long-report
// pad with CRC-framed feature reports; a pad over Bluetooth; an adapter
// whose pad comes, reports, goes and comes back; an adapter declining a pad
// with old firmware.

#include "fuzz/engine/input/hidpad/pad_device_input.h"
#include "fuzz/seeds.h"
#include "tests/support/pad_report_writer.h"

namespace {

using ovn::test::PadInput;

std::vector<std::uint8_t> padReport(int i, bool adapterNoPad = false) {
  PadInput input;
  input.leftX = static_cast<std::uint8_t>(i);
  input.hat = static_cast<std::uint8_t>(i % 9);
  input.gyro[0] = static_cast<std::int16_t>(100 * i);
  input.accel[1] = 8192;
  input.touchPackets = static_cast<std::uint8_t>(i % 4);
  input.packets[i % 3] = {0x01, 0x82, 100, 200, 300, 400};
  input.adapterNoPad = adapterNoPad;
  return ovn::test::padInputReport(input);
}

pad_fuzz::PadDeviceInput device(const platform::hid::bus::DeviceSpec& spec, bool adapter) {
  pad_fuzz::PadDeviceInput in;
  in.spec = spec;
  in.adapter = adapter;
  return in;
}

}  // namespace

OVN_FUZZ_SEEDS(pad_reader) {
  std::vector<ovn::fuzz::Seed> seeds;

  pad_fuzz::PadDeviceInput cable = device(ovn::test::padDeviceSpec({}), false);
  for (int i = 0; i < 12; ++i) cable.reads.push_back(padReport(i));
  cable.reads.push_back(ovn::test::repeatReports(padReport(3), 3));
  std::vector<std::uint8_t> odd = padReport(5);
  odd.resize(100, 0xEE);
  cable.reads.push_back(odd);
  cable.reads.push_back(std::vector<std::uint8_t>(30, 1));
  seeds.push_back(pad_fuzz::encodeDevice(cable));

  ovn::test::PadDeviceOptions longOptions;
  longOptions.longReports = true;
  pad_fuzz::PadDeviceInput framed = device(ovn::test::padDeviceSpec(longOptions), false);
  std::vector<std::uint8_t> longReport = padReport(1);
  longReport.resize(78, 0);
  framed.reads = {longReport, longReport};
  seeds.push_back(pad_fuzz::encodeDevice(framed));

  ovn::test::PadDeviceOptions wirelessOptions;
  wirelessOptions.wireless = true;
  seeds.push_back(pad_fuzz::encodeDevice(device(ovn::test::padDeviceSpec(wirelessOptions), false)));

  pad_fuzz::PadDeviceInput adapter = device(ovn::test::adapterDeviceSpec({}), true);
  adapter.reads = {padReport(0, true), padReport(0), padReport(1), ovn::test::repeatReports(padReport(2), 2),
                   padReport(3, true), padReport(4), padReport(5)};
  seeds.push_back(pad_fuzz::encodeDevice(adapter));

  ovn::test::AdapterDeviceOptions oldOptions;
  oldOptions.pad.firmware = 0x30FF;
  pad_fuzz::PadDeviceInput declining = device(ovn::test::adapterDeviceSpec(oldOptions), true);
  declining.reads = {padReport(0), padReport(1), padReport(2, true), padReport(3, true)};
  seeds.push_back(pad_fuzz::encodeDevice(declining));
  return seeds;
}
