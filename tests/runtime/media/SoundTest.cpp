/*
 * Checks sound playback in virtual time against a fake backend, then against SDL, and finally the
 * reading of lengths from WAV data. Sounds are registered from the files of a folder when the
 * sound system is installed, so each test writes its files first. With the fake, time moves only
 * through `h.tick()` and `h.advance()`, and end events arrive on those frames. The SDL test waits
 * in real time instead, because its audio runs on a thread of its own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "runtime/core/Event.h"
#include "runtime/io/TempDir.h"
#include "runtime/media/Sound.h"
#include "runtime/testing/Harness.h"
#include "support/ScopedEnv.h"

namespace rt {
namespace {

// A silent 16-bit mono WAV of the given length at 8 kHz.
void writeWav(const std::filesystem::path& file, int ms) {
    // Two bytes a sample make 16000 bytes a second, so 250 ms is 4000 bytes of data.
    uint32_t rate = 8000, byteRate = rate * 2, data = byteRate * ms / 1000;
    // WAV numbers are stored low byte first, whatever the byte order of the machine.
    auto le = [](std::ofstream& o, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::ofstream o(file, std::ios::binary);
    o << "RIFF";
    // The RIFF size leaves out its own 8-byte header: 44 bytes of headers less 8 is 36, plus the
    // samples.
    le(o, 36 + data, 4);
    o << "WAVEfmt ";
    // A format chunk of 16 bytes: format 1 is plain PCM, then one channel, the sample rate, the
    // bytes per second, 2 bytes per sample frame and 16 bits per sample.
    le(o, 16, 4);
    le(o, 1, 2);
    le(o, 1, 2);
    le(o, rate, 4);
    le(o, byteRate, 4);
    le(o, 2, 2);
    le(o, 16, 2);
    o << "data";
    le(o, data, 4);
    o << std::string(data, '\0');
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeWav(dir.path() / "pop.wav", 250);
        writeWav(dir.path() / "toothBrush.wav", 500);
        std::ofstream(dir.path() / "broken.wav") << "not a sound";
        // Comes after the files, because installing reads the folder: that is when the lengths are
        // taken and the broken file is logged.
        system = installSoundSystem(h.runtime(), SoundBackendKind::Fake, dir.path());
        fake = system->fake();
    }
    // Counts the channel's completion events and returns an index into `counters`. The listener
    // shares ownership of its count, so the count remains readable after the channel has gone and
    // stays put when the vector grows.
    int completes(const std::shared_ptr<SoundChannel>& c) {
        auto count = std::make_shared<int>(0);
        c->addEventListener(Event::SOUND_COMPLETE, Listener::function("n", [count](Event&) { ++*count; }));
        counters.push_back(count);
        return static_cast<int>(counters.size()) - 1;
    }
    testing::TempDir dir;
    testing::Harness h; // 24 frames a second: ticks of 41.67 ms
    std::shared_ptr<SoundSystem> system;
    // Borrowed from `system`, which has to outlive it.
    FakeSoundBackend* fake = nullptr;
    std::vector<std::shared_ptr<int>> counters;
};

TEST_F(SoundTest, RegistryByFileNameWithRealLengths) {
    EXPECT_TRUE(Sounds::has("pop"));
    EXPECT_FALSE(Sounds::has("pop.wav"));
    EXPECT_FALSE(Sounds::has("broken"));
    EXPECT_NEAR(Sounds::lengthMs("toothBrush"), 500, 0.01);
    EXPECT_TRUE(h.logContains("soundError: cannot read broken.wav"));

    // An unknown name is no exception: the caller gets a null channel and the log a line.
    EXPECT_EQ(Sounds::play("bgAudio"), nullptr);
    EXPECT_TRUE(h.logContains("soundError:bgAudio"));
}

TEST_F(SoundTest, RepeatsEndAtTheRightVirtualTime) {
    struct Case {
        int loops;
        double start, endsAfter;
    } cases[] = {{1, 0, 500}, {0, 0, 500}, {2, 0, 1000}, {3, 100, 1200}};
    // The start offset applies to every repeat, not just the first: 3 loops from 100 ms take 3 ×
    // (500 − 100) = 1200 ms.
    for (const auto& c : cases) {
        double t0 = h.now();
        auto channel = Sounds::play("toothBrush", c.start, c.loops);
        int n = completes(channel);
        std::weak_ptr<SoundChannel> weak = channel;
        channel.reset(); // the runtime keeps it while it plays
        double endedAt = -1;
        // Gives up 200 ms after the expected end. `endedAt` is then still -1 and fails the first
        // check below, rather than the loop running forever.
        while (h.now() - t0 < c.endsAfter + 200 && endedAt < 0) {
            h.tick();
            if (*counters[n] == 1) endedAt = h.now() - t0;
        }
        EXPECT_GE(endedAt, c.endsAfter) << "loops " << c.loops;
        // The end is noticed on the first frame at or after it, so it may be late by up to one
        // frame of 41.67 ms; the 0.01 absorbs rounding.
        EXPECT_LT(endedAt, c.endsAfter + 1000.0 / 24 + 0.01) << "loops " << c.loops;
        // Proves that the runtime's own reference is released, since the test gave up its own
        // before the loop.
        EXPECT_TRUE(weak.expired()) << "dropped once it has ended";
    }
    EXPECT_EQ(fake->entries()[1].loops, 1) << "0 plays once";
}

TEST_F(SoundTest, TwoPlaysOfOneNameAreTwoChannelsBothReported) {
    auto first = Sounds::play("pop");
    h.advance(100);
    auto second = Sounds::play("pop");
    int a = completes(first), b = completes(second);
    ASSERT_EQ(fake->entriesOf("pop").size(), 2u);
    second->stop();
    EXPECT_FALSE(second->playing());
    EXPECT_TRUE(first->playing()) << "stopping the second leaves the first playing";
    // Brings the clock to about 400 ms. The first sound ends at 250 and the second would have
    // ended near 350, so a wrongly reported end would have been counted by now.
    h.advance(300);
    EXPECT_EQ(*counters[a], 1);
    EXPECT_EQ(*counters[b], 0) << "a stopped sound sends no soundComplete";
    EXPECT_EQ(fake->logText(), "play pop loops=1 volume=1\nplay pop loops=1 volume=1\nstop pop\nend pop\n");
}

TEST_F(SoundTest, VolumeReachesTheBackendAndMusicHasItsOwnChannel) {
    auto music = Sounds::playMusic("toothBrush", 0, 9999, 0.5);
    // The largest int serves as "practically forever"; multiplying such a count by the length must
    // not overflow into an early end.
    auto effect = Sounds::play("pop", 0, 2147483647, 1);
    effect->setVolume(0.25);
    music->setProperty("volume", 2); // clamped
    EXPECT_EQ(music->getProperty("volume"), 1.0);
    auto entries = fake->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].music);
    EXPECT_EQ(entries[0].loops, 9999);
    EXPECT_FALSE(entries[1].music);
    EXPECT_EQ(entries[1].volume, 0.25);
    EXPECT_EQ(entries[0].volume, 1.0);
    EXPECT_NE(fake->logText().find("volume pop 0.25"), std::string::npos);

    auto next = Sounds::playMusic("toothBrush");
    EXPECT_FALSE(music->playing()) << "a new track replaces the old one";
    EXPECT_TRUE(effect->playing());
    // Sounds with such loop counts don't end by themselves within a test, so the fake is told to
    // end them. The channel learns of it on the next tick.
    fake->finish("pop");
    h.tick();
    EXPECT_FALSE(effect->playing());
    fake->finishAll();
    h.tick();
    EXPECT_FALSE(next->playing());
    EXPECT_EQ(system->playingCount(), 0u);
}

// SDL_mixer on the dummy audio driver: its end notices come from the audio thread.
// A long headless run plays thousands of sounds: the fake keeps a bounded history, and the music
// that plays all along stays in it and still takes its volume.
TEST_F(SoundTest, AlongRunKeepsABoundedHistoryAndWhatStillPlays) {
    auto music = Sounds::playMusic("toothBrush", 0, 999999, 0.5);
    // Three times the limit guarantees that old entries have to be dropped, while the music,
    // started before all of them, must be spared.
    for (size_t i = 0; i < 3 * FakeSoundBackend::kKeptEntries; ++i) {
        Sounds::play("pop")->setVolume(0.25);
        if (i % 8 == 0) h.tick();
    }
    // Longer than the 250 ms of "pop", so the last effects have ended before the sizes are
    // checked.
    h.advance(300);
    EXPECT_LE(fake->entries().size(), FakeSoundBackend::kKeptEntries);
    EXPECT_LE(fake->log().size(), FakeSoundBackend::kKeptLogLines);
    music->setVolume(0.75);
    ASSERT_EQ(fake->entriesOf("toothBrush").size(), 1u);
    EXPECT_DOUBLE_EQ(fake->entriesOf("toothBrush")[0].volume, 0.75);
    EXPECT_EQ(fake->log().back(), "volume toothBrush 0.75");
}

TEST(SdlSoundTest, EndNoticeCrossesFromTheAudioThread) {
    testing::TempDir dir;
    writeWav(dir.path() / "pop.wav", 150);
    testing::Harness h;
    auto system = installSoundSystem(h.runtime(), SoundBackendKind::Sdl, dir.path());
    // A fake is present when no audio device could be opened and the sounds are simulated, which
    // leaves nothing to test here.
    if (system->fake()) GTEST_SKIP() << "no SDL audio driver here";
    auto channel = Sounds::play("pop", 0, 2);
    ASSERT_NE(channel, nullptr);
    bool ended = false;
    channel->addEventListener(Event::SOUND_COMPLETE, Listener::function("e", [&](Event&) { ended = true; }));
    // Two plays of 150 ms need about 300 ms of real time. The deadline is generous for slow
    // machines and turns a lost notice into a failure instead of a hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        h.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(ended);
}

// ALSA with a configuration that has no device: its library writes its complaints straight to the
// standard error. The player's log gets one line, and nothing else is written.
TEST(SdlSoundTest, WithoutADeviceOneLineSaysSoAndTheGameGoesOnSilently) {
    testing::TempDir dir, alsa;
    std::ofstream(alsa.path() / "asound.conf") << "# no cards, no default device\n";
    const std::string conf = (alsa.path() / "asound.conf").string();
    // Must be set before the sound system is installed, as the audio libraries read these
    // variables when they open the device.
    testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "alsa"), config("ALSA_CONFIG_PATH", conf.c_str());

    testing::Harness h;
    ::testing::internal::CaptureStderr();
    // Runs inside the capture of standard error, because the complaints would appear while the
    // device is being opened.
    auto system = installSoundSystem(h.runtime(), SoundBackendKind::Sdl, dir.path());
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(system->fake()) << "the sounds are simulated";
    EXPECT_EQ(written, "");
    ASSERT_EQ(h.log().size(), 1u) << h.logText();
    EXPECT_NE(h.log()[0].find("no sound device"), std::string::npos) << h.log()[0];
}

TEST(SoundFileTest, LengthsOfWavAndTruncatedFiles) {
    testing::TempDir dir;
    writeWav(dir.path() / "a.wav", 1000);
    EXPECT_NEAR(*soundFileLengthMs(dir.path() / "a.wav"), 1000, 0.01);
    // The header still announces 16000 bytes, but only 8000 remain after its 44, which is half a
    // second.
    std::filesystem::resize_file(dir.path() / "a.wav", 44 + 8000);
    EXPECT_NEAR(*soundFileLengthMs(dir.path() / "a.wav"), 500, 0.01) << "a cut file plays what it has";
    EXPECT_FALSE(soundFileLengthMs(dir.path() / "none.wav"));
}

// A chunk size near 4 GiB once wrapped the probe's step to zero or back, and it never ended.
TEST(SoundFileTest, AChunkSizeNearTheTopEndsTheProbe) {
    // In 32 bits, 0xFFFFFFF8 plus the 8-byte chunk header is 0, so a probe would stay where it is;
    // 0xFFFFFFF0 plus 8 amounts to a step of 8 backwards. Odd sizes are padded by one byte, which
    // brings 0xFFFFFFF7 to zero as well.
    for (const uint32_t size : {0xFFFFFFF7u, 0xFFFFFFF8u, 0xFFFFFFFFu, 0xFFFFFFF0u}) {
        // The explicit length keeps the zero bytes of the size field. The chunk named "junk" has
        // to be skipped to look for sound data, and that skip is what is being tested.
        std::string wav = std::string("RIFF\x0c\0\0\0WAVEjunk", 16);
        for (int i = 0; i < 4; ++i) wav += static_cast<char>((size >> (8 * i)) & 0xFF);
        ASSERT_EQ(wav.size(), 20u);
        EXPECT_FALSE(soundDataLengthMs(wav)) << std::hex << size;
    }
}

} // namespace
} // namespace rt
