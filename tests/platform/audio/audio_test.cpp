/*
 * Drives the audio library without a sound device: it builds cue sheets in memory, loads them,
 * starts players and advances a virtual clock one server step at a time. AudioKit tests share the
 * library's global state, so the fixture resets it around each one; the Vorbis chain and mixer-run
 * tests call their functions directly. Where sound is checked, capture is switched on first, then
 * a step is run, drained and taken as interleaved 16-bit stereo. Expected values follow from the
 * 48000 Hz clock, 960 frames for a step at 50 Hz.
 */
#include "platform/audio/audio.h"

#include <cmath>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/byte_writer.h"
#include "tests/support/cue_sheet_writer.h"
#include "platform/audio/mixer.h"
#include "platform/audio/output.h"
#include "platform/audio/vorbis.h"

namespace platform::audio {
namespace {

using ovn::test::CueSpec;

// Gives each test a freshly initialized library with a 50 Hz server. The reset on both sides
// matters because clock, faults, volumes and players live in the library, not in the fixture.
class AudioKit : public ::testing::Test {
protected:
  void SetUp() override {
    reset();
    InitRecord record;
    record.maxVoices[0] = 3;
    record.serverFrequency[0] = 50.0f;
    ASSERT_TRUE(initialize(record));
  }
  void TearDown() override { reset(); }
  // The bytes are passed as pointer and size, so an empty vector reaches the loader with size 0.
  // Without an awb name a streamed cue loads but cannot start.
  static CueSheet* load(const std::vector<std::uint8_t>& bytes, const char* awb = nullptr) {
    return loadCueSheet(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr, awb);
  }
};

// Damages one thing at a time in a sheet, so each refusal has a single cause. Each refusal must
// also report exactly one error, which is why the error count is compared with the case count.
TEST_F(AudioKit, CueSheetsThatAreNotWholeAreRefused) {
  std::vector<std::string> errors;
  // The lambda captures nothing because it is passed as a plain callback; the vector to fill
  // travels through the context pointer instead.
  setErrorCallback([](const char* message, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(message); },
                   &errors);
  const std::vector<std::uint8_t> good = ovn::test::writeCueSheet({{1, "A", 100, 0, 0, {3}}, {2, "B", 100, 0, 0, {}}});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  // One byte short and, in the next case, one byte too long: the content must end exactly where
  // the sheet's bytes end.
  cases.push_back({"cut", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  cases.push_back({"trailing", trailing});
  std::vector<std::uint8_t> magic = good;
  magic[0] = 'X';
  cases.push_back({"magic", magic});
  // Two cues share id 1, which would leave a lookup by id ambiguous.
  cases.push_back({"duplicate", ovn::test::writeCueSheet({{1, "A", 100, 0, 0, {}}, {1, "B", 100, 0, 0, {}}})});
  cases.push_back({"no name", ovn::test::writeCueSheet({{1, "", 100, 0, 0, {}}})});
  // Nine AISAC ids on one cue are refused, while the good sheet's single id is accepted.
  cases.push_back({"aisacs", ovn::test::writeCueSheet({{1, "A", 100, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}})});
  ovn::test::ByteWriter many;
  // A header claiming 4294967295 cues with none behind it. The loader has to give up on the
  // missing data rather than act on the count.
  many.text("VACB").u32(1).u32(0).u32(0xffffffffu);
  cases.push_back({"count", many.bytes()});
  for (const Case& c : cases) EXPECT_EQ(load(c.bytes), nullptr) << c.what;
  EXPECT_EQ(errors.size(), cases.size());
  // The undamaged sheet still loads after all the refusals, which also shows that the cases above
  // fail through their damage. Valid entry indices are 0 and 1, so index 2 gives null.
  CueSheet* sheet = load(good);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(cueCount(sheet), 2);
  EXPECT_EQ(cueEntry(sheet, 2), nullptr);
  EXPECT_EQ(findCueByName(sheet, "B")->id, 2);
  EXPECT_EQ(findCueById(sheet, 1)->aisacIds, std::vector<std::int32_t>{3});
}

// Follows two playbacks of one player side by side, one started and one only prepared, then checks
// what a streamed cue needs before it starts.
TEST_F(AudioKit, PlaybacksRunOnTheVirtualClock) {
  CueSheet* sheet = load(ovn::test::writeCueSheet({{1, "ONCE", 100, 0, 0, {}}}));
  Player* player = createPlayer(nullptr);
  ASSERT_TRUE(setCueId(player, sheet, 1));
  const std::int32_t started = start(player);
  ASSERT_GE(started, 0);
  // Prepared playbacks come up paused: this one's time must still be 0 after the six steps that
  // carry the started one to its end.
  const std::int32_t prepared = prepare(player);
  EXPECT_EQ(getStatus(started), kPlaybackPrep);
  // The first step takes the playback from preparing to playing. The five that follow add 5 x 20
  // ms, the cue's whole 100 ms, while the clock counts all six: 6 x 960 = 5760 frames.
  executeMain();
  EXPECT_EQ(getStatus(started), kPlaybackPlaying);
  EXPECT_TRUE(isPaused(prepared));
  for (int i = 0; i < 5; ++i) executeMain();
  EXPECT_EQ(getStatus(started), kPlaybackPlayEnd);  // 100 ms at 50 steps a second
  EXPECT_EQ(getTimeMs(prepared), 0);
  std::uint64_t frequency = 0;
  std::uint64_t position = 0;
  ASSERT_TRUE(getClock(&frequency, &position));
  EXPECT_EQ(frequency, 48000u);
  EXPECT_EQ(position, 5760u);  // 120 ms
  // A streamed sheet needs the streaming pool and an AWB.
  CueSheet* streamed = load(ovn::test::writeLoopingCueSheet("BGM", true));
  // The first start fails on the default pool, the second on the streaming pool because this sheet
  // was loaded without an AWB name. Only the sheet loaded with one starts, still on pool 1.
  ASSERT_TRUE(setCueId(player, streamed, 0));
  EXPECT_EQ(start(player), -1);
  setVoicePoolId(player, 1);
  EXPECT_EQ(start(player), -1);
  CueSheet* withAwb = load(ovn::test::writeLoopingCueSheet("BGM", true), "bgm.awb");
  ASSERT_TRUE(setCueId(player, withAwb, 0));
  EXPECT_GE(start(player), 0);
}

// One step length must reach three places alike: the clock, the playback times and the number of
// frames mixed. At 1/30 s a step is 48000 / 30 = 1600 frames.
TEST_F(AudioKit, AStepLengthSetByTheProgramDrivesTheClockPlaybacksAndMix) {
  setCaptureMix(true);
  CueSheet* sheet = load(ovn::test::writeCueSheet({{1, "ONCE", 100, 0, 0, {}}}));
  Player* player = createPlayer(nullptr);
  ASSERT_TRUE(setCueId(player, sheet, 1));
  const std::int32_t id = start(player);
  setServerStepSeconds(1.0 / 30.0);  // a frame at 30 fps, against the 50 Hz server
  // This step only begins the playback, so its time counts from the next one: two more steps give
  // 66 ms, a third 100 ms and the end.
  executeMain();
  for (int i = 0; i < 2; ++i) executeMain();
  EXPECT_EQ(getStatus(id), kPlaybackPlaying);  // 66 ms of its 100
  executeMain();
  EXPECT_EQ(getStatus(id), kPlaybackPlayEnd);
  std::uint64_t position = 0;
  ASSERT_TRUE(getClock(nullptr, &position));
  EXPECT_EQ(position, 4u * 1600);
  drainMix();
  // Four steps of 1600 frames, two samples a frame: 12800 values.
  EXPECT_EQ(takeMixed().size(), 4u * 1600 * 2);
  // Nothing usable returns to the server frequency; a long frame counts as a second.
  for (const double bad : {0.0, -1.0, std::nan("")}) {
    // Zero, a negative and NaN each fall back to the 50 Hz step, so the three calls add 3 x 960
    // frames. The 5 second step below is cut to 48000 frames, for a total of 6400 + 2880 + 48000 =
    // 57280.
    setServerStepSeconds(bad);
    executeMain();
  }
  setServerStepSeconds(5.0);
  executeMain();
  ASSERT_TRUE(getClock(nullptr, &position));
  EXPECT_EQ(position, 4u * 1600 + 3u * 960 + 48000);
  // A step length set earlier must not outlive a reset: after the new initialization one step is
  // 960 frames again, counted from a clock at 0.
  reset();
  InitRecord record;
  record.maxVoices[0] = 3;
  record.serverFrequency[0] = 50.0f;
  ASSERT_TRUE(initialize(record));
  executeMain();
  ASSERT_TRUE(getClock(nullptr, &position));
  EXPECT_EQ(position, 960u);
}

TEST_F(AudioKit, EnforcedPoolsRefuseStartsBeyondTheirVoices) {
  // A second pool with the same record is refused with null; the first stays in use.
  ASSERT_NE(createVoicePool({0, 2, 2, 48000, false, 0}), nullptr);
  EXPECT_EQ(createVoicePool({0, 2, 2, 48000, false, 0}), nullptr);
  CueSheet* sheet = load(ovn::test::writeCueSheet({{1, "A", 0, 0, 0, {}}}));
  Player* player = createPlayer(nullptr);
  setCueId(player, sheet, 1);
  // No step runs between the starts, so each accepted playback still holds its voice: two fit the
  // pool and the third is refused. With enforcement off the same start succeeds.
  setEnforcePoolSizes(true);
  EXPECT_GE(start(player), 0);
  EXPECT_GE(start(player), 0);
  EXPECT_EQ(start(player), -1);
  setEnforcePoolSizes(false);
  EXPECT_GE(start(player), 0);
  Faults faults;
  // The fault refuses the start although the pool sizes are no longer enforced, so callers can be
  // tested against a failure at any time.
  faults.failStart = true;
  setFaults(faults);
  EXPECT_EQ(start(player), -1);
}

// Section states as seen here: 1 while the bind is pending, 2 once a step has completed it, 0
// after its binder is destroyed. A bind is therefore not ready in the step that asked for it.
TEST_F(AudioKit, BindsCompleteAtTheNextServerStep) {
  Binder* binder = createBinder();
  const std::uint32_t section = bindSection(binder, "a.pk", 16, 64, "a.awb");
  ASSERT_NE(section, 0u);
  EXPECT_EQ(sectionStatus(section), 1);
  executeMain();
  EXPECT_EQ(sectionStatus(section), 2);
  Faults faults;
  // Keeps later binds pending. The section bound earlier has already reached 2 and is not affected
  // by the stuck one.
  faults.bindNeverCompletes = true;
  setFaults(faults);
  const std::uint32_t stuck = bindSection(binder, "a.pk", 16, 64, "a.awb");
  executeMain();
  EXPECT_EQ(sectionStatus(stuck), 1);
  destroyBinder(binder);
  EXPECT_EQ(sectionStatus(section), 0);
}

// Mono sheets of one looping cue at rate whose samples are made by sample(i).
std::vector<std::uint8_t> soundSheet(std::int32_t rate, std::size_t frames, std::int16_t (*sample)(std::size_t),
                                     std::uint8_t category = 2) {
  // A plain function pointer makes the samples, so the lambdas passed in cannot capture; the frame
  // index is all they get.
  ovn::test::CueSound sound;
  for (std::size_t i = 0; i < frames; ++i) sound.samples.push_back(sample(i));
  sound.rate = rate;
  sound.category = category;
  return ovn::test::writeCueSheet({{1, "S", 0, 0, 0, {}}}, false, {sound});
}

// One server step (50 a second: 960 frames) mixed; its left and right
// samples at frame.
struct Mixed {
  // Interleaved left, right: frame 500 sits at 1000 and 1001. The accessors do no range check, so
  // frame must be below the number mixed.
  std::vector<std::int16_t> pcm;
  int left(std::size_t frame) const { return pcm[frame * 2]; }
  int right(std::size_t frame) const { return pcm[frame * 2 + 1]; }
};
// Draining comes before taking so that the block just stepped has been mixed. Taking also empties
// the capture, which leaves one block per call as long as nothing was left over from earlier
// steps.
Mixed step() {
  executeMain();
  drainMix();
  return {takeMixed()};
}

// Checks gains on a constant signal, where the position in the sound cannot affect the result,
// then resampling on a ramp whose sample values equal their frame numbers, so the output shows
// directly which source frame was read.
TEST_F(AudioKit, TheMixAppliesVolumePanPitchPauseAndCategories) {
  setCaptureMix(true);
  CueSheet* sheet = load(soundSheet(48000, 4800, [](std::size_t) -> std::int16_t { return 16384; }));
  ASSERT_NE(sheet, nullptr);
  Player* player = createPlayer(nullptr);
  ASSERT_TRUE(setCueId(player, sheet, 1));
  const std::int32_t id = start(player);
  Mixed first = step();
  ASSERT_EQ(first.pcm.size(), 960u * 2);
  EXPECT_NEAR(first.left(0), 16384 * 0.7071, 2);  // centred, constant power
  EXPECT_EQ(first.left(959), first.right(959));
  // Changed player settings reach a playback already running through update. Full right at half
  // volume gives 16384 x 0.5 = 8192 on the right and nothing on the left.
  setPanAngle(player, 90.0f);
  setVolume(player, 0.5f);
  update(player, id);
  Mixed panned = step();  // ramps to the new gains over the block
  EXPECT_NEAR(panned.left(0), 16384 * 0.7071, 30);
  EXPECT_NEAR(panned.left(959), 0, 30);
  EXPECT_NEAR(panned.right(959), 8192, 30);
  pausePlayback(id, true);
  EXPECT_EQ(step().right(500), 0);
  pausePlayback(id, false);
  // Category changes ramp too, so the checks read the last frame of the block, 959, and allow 30
  // units for the part of the ramp still to go.
  setCategoryVolume(2, 0.0f);
  EXPECT_NEAR(step().right(959), 0, 30);
  setCategoryVolume(2, 1.0f);
  setCategoryVolume(0, 0.0f);  // every cue's category
  EXPECT_NEAR(step().right(959), 0, 30);
  setCategoryVolume(0, 1.0f);
  EXPECT_NEAR(step().right(959), 8192, 30);

  // A ramp at half the output rate: half a source frame an output frame,
  // linear between source frames; an octave up, one.
  CueSheet* ramp = load(soundSheet(24000, 24000, [](std::size_t i) { return static_cast<std::int16_t>(i); }));
  Player* other = createPlayer(nullptr);
  ASSERT_TRUE(setCueId(other, ramp, 1));
  // Full left gives the left channel the whole gain, so its output equals the source samples
  // without the 0.7071 factor.
  setPanAngle(other, -90.0f);
  const std::int32_t rampId = start(other);
  // The first sound plays on the right; stopping it leaves the right channel to the ramp alone,
  // which is needed for the zero checked at the end.
  stopPlayback(id);
  Mixed plain = step();
  // Output frame 101 reads source position 50.5, halfway between samples 50 and 51; the tolerance
  // covers rounding to an integer either way.
  EXPECT_NEAR(plain.left(101), 50.5, 0.6);
  // 1200 cents double the step from 0.5 to 1. The block before consumed 960 x 0.5 = 480 source
  // frames, so output frame 10 now reads 480 + 10 = 490.
  setPitch(other, 1200.0f);
  update(other, rampId);
  Mixed up = step();  // 480 source frames in
  EXPECT_EQ(up.left(10), 490);
  EXPECT_EQ(up.left(11), 491);
  EXPECT_EQ(up.right(10), 0);
}

// Eight centred full-scale voices add up to about 8 x 32767 x 0.7071 = 185000, far past 16 bits.
// Wrapping would give arbitrary values or even a changed sign; the mix must stop at the limits
// instead.
TEST_F(AudioKit, TheMixSaturatesInsteadOfWrapping) {
  setCaptureMix(true);
  CueSheet* sheet = load(soundSheet(48000, 960, [](std::size_t i) -> std::int16_t { return i % 2 ? -32768 : 32767; }));
  for (int i = 0; i < 8; ++i) {
    Player* player = createPlayer(nullptr);
    ASSERT_TRUE(setCueId(player, sheet, 1));
    // Eight starts succeed against the fixture's limit of three voices because pool sizes are not
    // enforced unless a test asks for it.
    ASSERT_GE(start(player), 0);
  }
  Mixed loud = step();
  // Even frames hold the positive peak and odd ones the negative, so frames 0 and 958 clip high
  // and frame 1 clips low.
  EXPECT_EQ(loud.left(0), 32767);
  EXPECT_EQ(loud.left(1), -32768);
  EXPECT_EQ(loud.right(958), 32767);
}

TEST_F(AudioKit, DamagedCueSoundsAreRefused) {
  const std::vector<std::uint8_t> good = soundSheet(22050, 10, [](std::size_t) -> std::int16_t { return 1; });
  ASSERT_NE(load(good), nullptr);
  // The sound follows the AISAC count: category, encoding, channels, rate, frames.
  const std::size_t sound = good.size() - 20 - 11;
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  };
  // Numbers are stored low byte first: offset 6 is the rate's top byte, and offset 7 the frame
  // count's lowest, which then claims 11 frames where 10 are stored.
  const Case cases[] = {{"category", sound, 16},      {"encoding", sound + 1, 9}, {"channels", sound + 2, 3},
                        {"rate", sound + 6, 0xff},     {"frames", sound + 7, 11}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    bad[c.at] = c.value;
    EXPECT_EQ(load(bad), nullptr) << c.what;
  }
  // One whole sample is missing while the frame count still says ten.
  EXPECT_EQ(load(std::vector<std::uint8_t>(good.begin(), good.end() - 2)), nullptr);
}

// A 1 kHz tone of frames at 48 kHz on the channels asked (silent on the
// others), interleaved.
std::vector<std::int16_t> tone(std::size_t frames, std::int32_t channels, bool right) {
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i < frames; ++i) {
    const auto value = static_cast<std::int16_t>(12000.0 * std::sin(2.0 * 3.14159265358979 * 1000.0 * i / 48000.0));
    samples.push_back(value);
    if (channels == 2) samples.push_back(right ? value : 0);
  }
  return samples;
}

// Vorbis does not return the exact samples, so the comparison is by energy over a block: the
// squared error must stay below 1 percent of the tone's own energy.
TEST_F(AudioKit, VorbisCuesDecodeAndMixLikeTheirPcm) {
  setCaptureMix(true);
  ovn::test::CueSound mono{tone(9600, 1, false), 1, 48000, 2, true};
  ovn::test::CueSound stereo{tone(9600, 2, false), 2, 48000, 2, true};
  CueSheet* sheet = load(ovn::test::writeCueSheet({{1, "MONO", 0, 0, 0, {}}, {2, "LEFT", 0, 0, 0, {}}}, false,
                                                  {mono, stereo}));
  ASSERT_NE(sheet, nullptr);
  Player* player = createPlayer(nullptr);
  for (const std::int32_t cue : {1, 2}) {
    ASSERT_TRUE(setCueId(player, sheet, cue));
    const std::int32_t id = start(player);
    step();  // its first 960 frames
    Mixed mixed = step();
    // Stopped before the other cue starts, or the two would be mixed together in its blocks.
    stopPlayback(id);
    ASSERT_EQ(mixed.pcm.size(), 960u * 2);
    // Lossy, but near the tone (centred: 0.7071 of it on the left) over its
    // second 960 frames; the stereo cue keeps its right channel silent.
    const std::vector<std::int16_t> want = tone(960 * 2, 1, false);
    double error = 0.0;
    double level = 0.0;
    double right = 0.0;
    // The block compared is source frames 960 to 1919, hence the offset into the expected tone.
    // The sound is at the output rate, so source and output frames match one to one.
    for (std::size_t i = 0; i < 960; ++i) {
      const double expected = want[960 + i] * 0.7071;
      error += (mixed.left(i) - expected) * (mixed.left(i) - expected);
      level += expected * expected;
      right += static_cast<double>(mixed.right(i)) * mixed.right(i);
    }
    EXPECT_LT(error, level * 0.01) << cue;
    // The mono cue is centred, so its right channel carries as much energy as the left; the stereo
    // cue's right must stay under a thousandth of it.
    if (cue == 1) {
      EXPECT_NEAR(right, level, level * 0.05);
    } else {
      EXPECT_LT(right, level * 0.001);
    }
  }
}

TEST_F(AudioKit, DamagedVorbisCuesAreRefused) {
  const std::vector<std::uint8_t> stream = ovn::test::encodeVorbis(tone(9600, 1, false), 1, 48000);
  ASSERT_GT(stream.size(), 200u);
  // A sheet of one cue whose Vorbis sound is bytes, its size field claiming size.
  auto sheetOf = [](const std::vector<std::uint8_t>& bytes, std::uint32_t size) {
    ovn::test::ByteWriter out;
    out.text("VACB").u32(2).u32(0).u32(1);
    out.u32(1).u32(0).u32(0).u32(0).u8(1).text("V").u8(0);
    out.u8(2).u8(2).u32(size).raw(bytes.data(), bytes.size());
    return out.bytes();
  };
  // The intact stream must load through the same hand-written layout; otherwise the refusals below
  // could come from the layout and not from the damage.
  ASSERT_NE(load(sheetOf(stream, static_cast<std::uint32_t>(stream.size()))), nullptr);
  std::vector<std::uint8_t> hole = stream;
  hole[hole.size() / 2] ^= 0x55;  // the page's checksum fails: a hole
  std::vector<std::uint8_t> header = stream;
  // An Ogg page header with one segment takes 28 bytes, so byte 30 is the third byte of the first
  // packet, within its "vorbis" signature.
  header[30] ^= 0xFF;  // inside the identification header
  struct Case {
    const char* what;
    std::vector<std::uint8_t> sheet;
  };
  const Case cases[] = {
      {"size past the sheet", sheetOf(stream, static_cast<std::uint32_t>(stream.size() + 1))},
      {"size short of the stream", sheetOf(stream, static_cast<std::uint32_t>(stream.size() - 1))},
      {"hole", sheetOf(hole, static_cast<std::uint32_t>(hole.size()))},
      {"header", sheetOf(header, static_cast<std::uint32_t>(header.size()))},
      {"not a stream", sheetOf({1, 2, 3, 4}, 4)},
      {"empty", sheetOf({}, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(load(c.sheet), nullptr) << c.what;
}

// Two streams of one layout written one after another: the sound plays the
// first, then the second, whole. A chain of two layouts, or with a page of
// its second stream damaged, is refused.
TEST(VorbisChains, AChainedStreamPlaysBothParts) {
  const std::vector<std::int16_t> first = tone(9600, 1, false);
  std::vector<std::int16_t> second(4800);
  // A square wave of 96 frames a period, unlike the tone in shape, so parts played in the wrong
  // order or twice would fail the comparison.
  for (std::size_t i = 0; i < second.size(); ++i) second[i] = static_cast<std::int16_t>(i % 96 < 48 ? 8000 : -8000);
  auto chain = [](std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::uint8_t> firstStream = ovn::test::encodeVorbis(first, 1, 48000, 1);
  const std::vector<std::uint8_t> secondStream = ovn::test::encodeVorbis(second, 1, 48000, 2);
  const std::vector<std::uint8_t> both = chain(firstStream, secondStream);
  const char* reason = nullptr;
  const std::shared_ptr<const Wave> wave = decodeVorbis(both.data(), both.size(), 1u << 20, &reason);
  ASSERT_NE(wave, nullptr) << reason;
  EXPECT_EQ(wave->channels, 1);
  EXPECT_EQ(wave->rate, 48000);
  ASSERT_EQ(wave->frames, 9600u + 4800u);
  // Each part near its own samples (lossy): the tone, then the square wave.
  auto error = [&](std::size_t from, const std::vector<std::int16_t>& want) {
    double e = 0.0, level = 0.0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const double d = wave->samples[from + i] - want[i];
      e += d * d;
      level += static_cast<double>(want[i]) * want[i];
    }
    return e / level;
  };
  EXPECT_LT(error(0, first), 0.05);
  EXPECT_LT(error(9600, second), 0.1);
  // One stream alone still decodes to its own length.
  const std::shared_ptr<const Wave> alone = decodeVorbis(secondStream.data(), secondStream.size(), 1u << 20, &reason);
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->frames, 4800u);

  const std::vector<std::uint8_t> damaged = [&] {
    std::vector<std::uint8_t> bytes = both;
    // Nine tenths into the second stream, so the first part is intact and decodes before the
    // damage is met; the whole chain is still refused, not shortened.
    bytes[firstStream.size() + (secondStream.size() * 9) / 10] ^= 0x55;
    return bytes;
  }();
  const std::vector<std::uint8_t> stereo = chain(firstStream, ovn::test::encodeVorbis(tone(4800, 2, true), 2, 48000, 2));
  const std::vector<std::uint8_t> otherRate = chain(firstStream, ovn::test::encodeVorbis(second, 1, 44100, 2));
  for (const std::vector<std::uint8_t>* bytes : {&damaged, &stereo, &otherRate}) {
    EXPECT_EQ(decodeVorbis(bytes->data(), bytes->size(), 1u << 20, &reason), nullptr);
    EXPECT_STREQ(reason, "bad cue sound");
  }
  // Past maxFrames over the two parts.
  EXPECT_EQ(decodeVorbis(both.data(), both.size(), 9600 + 4799, &reason), nullptr);
}

// Frame by frame, the mix the fast runs must give: linear between source
// frames, wrapping at the loop's whole end frame, silent past the end.
void referenceMix(const VoiceJob& voice, std::uint32_t frames, std::vector<float>& left, std::vector<float>& right) {
  const Wave& wave = *voice.wave;
  const auto count = static_cast<std::int64_t>(wave.frames);
  // Equal loop bounds, such as 0 and 0, mean no loop.
  const bool loops = voice.loopEnd > voice.loopBegin;
  double position = voice.position;
  for (std::uint32_t i = 0; i < frames; ++i, position += voice.step) {
    // Subtracting the loop's length instead of jumping to its start keeps the fraction: with a
    // loop from 20 to 990.6, position 991 becomes 20.4.
    if (loops) {
      while (position >= voice.loopEnd) position -= voice.loopEnd - voice.loopBegin;
    }
    const auto at = static_cast<std::int64_t>(position);
    if (at >= count) return;
    std::int64_t next = at + 1;
    // The neighbour also wraps, at the whole part of the end: with the end at 990.6, frame 989
    // blends towards frame 20 and not towards 990.
    if (loops && next >= static_cast<std::int64_t>(voice.loopEnd)) next = static_cast<std::int64_t>(voice.loopBegin);
    const float frac = static_cast<float>(position - static_cast<double>(at));
    const float t = static_cast<float>(i);
    for (int c = 0; c < 2; ++c) {
      const std::int32_t channel = wave.channels == 2 ? c : 0;
      const float a = wave.samples[static_cast<std::size_t>(at * wave.channels + channel)];
      // Past the last frame the neighbour counts as silence, so a sound without a loop fades over
      // its final fraction of a frame.
      const float b = next < count ? wave.samples[static_cast<std::size_t>(next * wave.channels + channel)] : 0.0f;
      // The ramp would reach the end gain at frame number frames, one past the block, so the next
      // block can start there without a repeated value. From 0.25 to 1.0 over 960 frames, frame
      // 480 has 0.625.
      const float gain = voice.startGain[c] + (voice.endGain[c] - voice.startGain[c]) * t / static_cast<float>(frames);
      (c == 0 ? left : right)[i] += (a + (b - a) * frac) / 32768.0f * gain;
    }
  }
}

TEST(AudioMix, RunsWithoutChecksMixAsFrameByFrame) {
  struct Case {
    const char* what;
    std::int32_t channels;
    double position;
    double step;
    double loopBegin;
    double loopEnd;
  };
  // Each case puts a boundary at a different place in the block. From 700 at step 1, a 1024-frame
  // sound ends after 324 output frames; from 1023.5 it gives one frame at half the last sample,
  // then silence. Step 0.459375 is 22050 / 48000.
  const Case cases[] = {
      {"own rate", 1, 0.0, 1.0, 0.0, 0.0},
      {"own rate, stereo, ends in the block", 2, 700.0, 1.0, 0.0, 0.0},
      {"own rate from a fraction", 1, 10.5, 1.0, 0.0, 0.0},
      {"own rate, looping", 2, 900.0, 1.0, 100.0, 1000.0},
      {"resampled", 1, 3.0, 0.459375, 0.0, 0.0},
      {"resampled, stereo, fractional loop end", 2, 950.25, 1.7, 20.0, 990.6},
      {"faster than the loop", 1, 0.0, 7.3, 5.0, 30.0},
      {"ends at once", 1, 1023.5, 1.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    auto wave = std::make_shared<Wave>();
    wave->channels = c.channels;
    wave->rate = 48000;
    wave->frames = 1024;
    // A fixed seed for each case gives noise that is the same in every run, so a failure can be
    // repeated, and neighbouring samples differ enough to expose a position off by one frame.
    std::uint32_t state = 7;
    for (std::uint32_t i = 0; i < wave->frames * static_cast<std::uint32_t>(c.channels); ++i) {
      state = state * 1664525u + 1013904223u;
      wave->samples.push_back(static_cast<std::int16_t>(state >> 16));
    }
    VoiceJob voice;
    voice.wave = wave;
    voice.position = c.position;
    voice.step = c.step;
    voice.loopBegin = c.loopBegin;
    voice.loopEnd = c.loopEnd;
    // The gains run in opposite directions on the two sides, so swapped channels or a reversed
    // ramp show up.
    voice.startGain[0] = 0.25f;
    voice.startGain[1] = 1.0f;
    voice.endGain[0] = 1.0f;
    voice.endGain[1] = 0.5f;
    constexpr std::uint32_t kFrames = 960;
    std::vector<float> left(kFrames);
    std::vector<float> right(kFrames);
    std::vector<float> wantLeft(kFrames);
    std::vector<float> wantRight(kFrames);
    mixVoices(&voice, 1, kFrames, left.data(), right.data());
    referenceMix(voice, kFrames, wantLeft, wantRight);
    for (std::uint32_t i = 0; i < kFrames; ++i) {
      // The tolerance is about 6.5 units of a 16-bit sample, room for float rounding in the ramp
      // but not for a wrong source frame.
      ASSERT_NEAR(left[i], wantLeft[i], 2e-4f) << c.what << " frame " << i;
      ASSERT_NEAR(right[i], wantRight[i], 2e-4f) << c.what << " frame " << i;
    }
  }
}

// What a bus filter saw: the RMS of its left channel each block; it may
// silence the bus.
struct BusTap {
  std::vector<float> levels;
  bool silence = false;
  LevelMeter* meter = nullptr;
};

// Measures and feeds the meter before it silences, so the recorded levels show what arrived at the
// bus even when nothing leaves it. Samples must be above zero, as the mean divides by it.
void tapBus(void* user, std::int32_t channels, std::int32_t samples, float* const* buffers) {
  auto* tap = static_cast<BusTap*>(user);
  double sum = 0.0;
  for (std::int32_t i = 0; i < samples; ++i) sum += static_cast<double>(buffers[0][i]) * buffers[0][i];
  tap->levels.push_back(static_cast<float>(std::sqrt(sum / samples)));
  if (tap->meter) feedLevelMeter(tap->meter, channels, samples, buffers);
  if (!tap->silence) return;
  for (std::int32_t c = 0; c < channels; ++c) std::fill(buffers[c], buffers[c] + samples, 0.0f);
}

TEST_F(AudioKit, EachBusFilterGetsItsCuesMixAndMayChangeIt) {
  setCaptureMix(true);
  ovn::test::CueSound music{std::vector<std::int16_t>(4800, 8000), 1, 48000, 0xFF};
  ovn::test::CueSound voice{std::vector<std::int16_t>(4800, 16000), 1, 48000, 0xFF};
  voice.bus = 7;
  CueSheet* sheet =
      load(ovn::test::writeCueSheet({{1, "MUSIC", 0, 0, 0, {}}, {2, "VOICE", 0, 0, 0, {}}}, false, {music, voice}));
  ASSERT_NE(sheet, nullptr);
  BusTap master;
  BusTap voices;
  BusTap quiet;
  // Only the tap on bus 7 silences; its level and its meter must still read the voice at full
  // strength.
  voices.silence = true;
  voices.meter = createLevelMeter({});
  ASSERT_TRUE(attachBusFilter(0, 0, &tapBus, &master));
  ASSERT_TRUE(attachBusFilter(0, 7, &tapBus, &voices));
  ASSERT_TRUE(attachBusFilter(0, 3, &tapBus, &quiet));
  Player* first = createPlayer(nullptr);
  Player* second = createPlayer(nullptr);
  ASSERT_TRUE(setCueId(first, sheet, 1));
  ASSERT_TRUE(setCueId(second, sheet, 2));
  ASSERT_GE(start(first), 0);
  ASSERT_GE(start(second), 0);
  // Exactly one step, so each tap holds one level. The signals are constant, so their RMS equals
  // the sample value: the music gives 8000 / 32768 x 0.7071, about 0.173.
  Mixed mixed = step();
  // The voice's bus was silenced by its filter: the output is the music alone.
  EXPECT_NEAR(mixed.left(500), 8000 * 0.7071, 2);
  ASSERT_EQ(voices.levels.size(), 1u);
  EXPECT_NEAR(voices.levels[0], 16000 / 32768.0 * 0.7071, 1e-3);
  EXPECT_NEAR(master.levels[0], 8000 / 32768.0 * 0.7071, 1e-3);
  EXPECT_EQ(quiet.levels, std::vector<float>{0.0f});  // a bus without voices is fed silence
  float level[2] = {};
  ASSERT_EQ(readLevelMeter(voices.meter, 2, level), 2);
  EXPECT_NEAR(level[0], 16000 / 32768.0 * 0.7071, 1e-3);
  // A bad bus refuses the sheet.
  std::vector<std::uint8_t> bad = ovn::test::writeCueSheet({{1, "V", 0, 0, 0, {}}}, false, {voice});
  // From the end: 9600 bytes of samples, 9 for channels, rate and frame count, then encoding and
  // bus.
  const std::size_t busAt = bad.size() - 4800 * 2 - 9 - 2;  // category, bus, encoding, then the PCM header
  // Confirms that the offset really hits the bus byte; without it a changed layout could let the
  // refusal below pass for another reason.
  ASSERT_EQ(bad[busAt], 7);
  bad[busAt] = 8;
  EXPECT_EQ(load(bad), nullptr);
}

// Changes environment variables, which belong to the whole process, and puts the null output back
// at the end. The checks are EXPECTs, which do not return early, so that restoring step runs even
// after a failed check.
TEST(AudioOutput, NoDeviceGivesNullWithAReasonAndNullAsksForNone) {
  std::string reason = "unset";
  EXPECT_EQ(openOutput(&reason), nullptr);  // the test programs ask for none
  // An output switched off on purpose clears the reason to an empty string, which tells it apart
  // from a device that failed to open.
  EXPECT_EQ(reason, "");
  ::unsetenv("OVN_AUDIO_OUTPUT");
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // With the null request gone a device is really tried; the made-up driver name makes it fail the
  // same way on machines with and without sound.
  EXPECT_EQ(openOutput(&reason), nullptr);
  EXPECT_NE(reason.find("no audio"), std::string::npos) << reason;
  ::unsetenv("SDL_AUDIODRIVER");
  ::setenv("OVN_AUDIO_OUTPUT", "null", 1);
}

// The order in which the threads meet varies from run to run, so no level or sample value is
// checked, only that all the steps were mixed.
TEST_F(AudioKit, SettersOnOneThreadRaceNothingWhileAnotherStepsTheMix) {
  setCaptureMix(true);
  CueSheet* sheet = load(soundSheet(48000, 4800, [](std::size_t i) { return static_cast<std::int16_t>(i * 7); }));
  Player* player = createPlayer(nullptr);
  ASSERT_TRUE(setCueId(player, sheet, 1));
  const std::int32_t id = start(player);
  // The mixing thread feeds a meter through bus 0's filter while the game reads it.
  LevelMeter* meter = createLevelMeter({});
  ASSERT_TRUE(attachBusFilter(
      0, 0,
      [](void* user, std::int32_t channels, std::int32_t samples, float* const* buffers) {
        feedLevelMeter(static_cast<LevelMeter*>(user), channels, samples, buffers);
      },
      meter));
  // The thread uses this test's locals by reference, and a std::thread destroyed before its join
  // ends the program. Nothing between here and the join may leave the test early, an ASSERT
  // included.
  std::thread game([&] {
    for (int i = 0; i < 200; ++i) {
      float levels[2];
      readLevelMeter(meter, 2, levels);
      setVolume(player, static_cast<float>(i % 10) / 10.0f);
      setPitch(player, static_cast<float>(i % 7) * 100.0f);
      update(player, id);
      setCategoryVolume(2, 1.0f - static_cast<float>(i % 3) / 3.0f);
    }
    stopPlayback(id);
  });
  for (int i = 0; i < 100; ++i) executeMain();
  game.join();
  drainMix();
  // Each step yields a full block even after the playback was stopped, since silence is mixed too:
  // 100 x 960 x 2 = 192000 samples.
  EXPECT_EQ(takeMixed().size(), 100u * 960 * 2);
}

}  // namespace
}  // namespace platform::audio
