/*
 * Checks that sound files become clips with the right samples, and that bad ones are refused with
 * a reason and no clip. WAV input is built in memory by small helpers, so each header field can be
 * set or broken at a known offset; Ogg Vorbis input comes from one recorded tone file. A clip
 * either holds all its samples as interleaved floats or stays compressed and is read in pieces
 * through a reader, depending on its length and a limit passed to Decode. The streaming tests
 * compare the two forms sample by sample. The last test feeds in many damaged files and accepts
 * either a refusal or a consistent clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/assets/resources.h"
#include "platform/audio/audio_clip.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace {

using engine::AudioClip;

// Lays out a whole WAV file: the RIFF header, a small unknown chunk, the 16-byte format chunk and
// then the data. Format 1 is integer PCM and 3 is float. The unknown chunk takes 10 bytes, which
// is why the format body starts at 30 and not at the usual 20.
std::vector<std::uint8_t> Wav(int format, int channels, int rate, int bits,
                              const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> b;
    // Numbers are written lowest byte first, as WAV requires, whatever the byte order of the
    // machine.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The size counts everything after its own field: the WAVE tag, the format and data chunks
    // with their headers, and in the last 8 + 2 the unknown chunk's header, its one byte and its
    // padding.
    u32(static_cast<std::uint32_t>(4 + 8 + 16 + 8 + 8 + data.size() + 2));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    // An unknown chunk first, odd-sized, to check padding is skipped.
    b.insert(b.end(), {'L', 'I', 'S', 'T'});
    u32(1);
    // The chunk declares one byte but takes up two, because chunks are padded to an even length. A
    // reader that ignored this would look for the next tag one byte too early.
    b.insert(b.end(), {0, 0});
    b.insert(b.end(), {'f', 'm', 't', ' '});
    u32(16);
    u16(static_cast<std::uint16_t>(format));
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(static_cast<std::uint16_t>(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The samples are copied in the machine's own byte order, which is the order WAV uses on a
// little-endian machine.
std::vector<std::uint8_t> Bytes(const std::vector<std::int16_t>& s) {
    std::vector<std::uint8_t> b(s.size() * 2);
    std::memcpy(b.data(), s.data(), b.size());
    return b;
}

TEST(AudioClipTest, DecodesPcmAndFloatWav) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        int channels;
        std::vector<float> expected;
    };
    std::vector<std::uint8_t> floats(8);
    const float f[2] = {0.25f, -1.0f};
    std::memcpy(floats.data(), f, 8);
    // 8-bit WAV samples are unsigned with silence at 128, so 255 becomes (255 - 128) / 128 and 0
    // becomes -1. 16-bit samples are signed and divided by 32768, so the largest, 32767, stays
    // just below 1.
    const Case cases[] = {
        {"8-bit mono", Wav(1, 1, 8000, 8, {128, 255, 0}), 1, {0.0f, 127 / 128.0f, -1.0f}},
        {"16-bit stereo",
         Wav(1, 2, 22050, 16, Bytes({16384, -32768, 0, 32767})),
         2,
         {0.5f, -1.0f, 0.0f, 32767 / 32768.0f}},
        {"32-bit float", Wav(3, 1, 48000, 32, floats), 1, {0.25f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto clip = AudioClip::Decode("w", c.file, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), c.channels);
        // samples() counts frames, one value for each channel, so the four stereo values make two.
        EXPECT_EQ(clip->samples(), static_cast<std::int64_t>(c.expected.size()) / c.channels);
        ASSERT_EQ(clip->data().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(clip->data()[i], c.expected[i], 1e-6);
    }
    // 22050 values in two channels are 11025 frames, which last half a second at 22050 Hz.
    auto clip = AudioClip::Decode("w", Wav(1, 2, 22050, 16, Bytes(std::vector<std::int16_t>(22050))));
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

TEST(AudioClipTest, RefusesBadOrTruncatedFiles) {
    const auto good = Wav(1, 1, 8000, 16, Bytes({1, 2, 3, 4}));
    auto cut = [&](std::size_t n) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n));
    };
    // One byte is enough for these fields, since they are stored lowest byte first and their high
    // bytes are already 0.
    auto patched = [&](std::size_t at, std::uint8_t v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    // Offsets: fmt body starts at 30 (format 30, channels 32, rate 34, bits 44); data size at 50.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* why;
    };
    // The cuts follow from the layout: 36 is six bytes into the format body, and 46 is exactly its
    // end, so the file is well formed up to there but has no data chunk. Taking 3 off the end
    // leaves 5 of the 8 data bytes promised.
    const Case cases[] = {
        {"empty", {}, "neither WAV nor Ogg Vorbis"},
        {"not RIFF", {'a', 'b', 'c', 'd', 'e'}, "neither WAV nor Ogg Vorbis"},
        {"RIFF but no WAVE", cut(8), "not a RIFF/WAVE file"},
        {"cut inside fmt", cut(36), "truncated chunk"},
        {"cut inside data", cut(good.size() - 3), "truncated chunk"},
        {"no data chunk", cut(46), "no data chunk"},
        {"compressed format", patched(30, 2), "unsupported WAV encoding"},
        {"12-bit samples", patched(44, 12), "unsupported WAV encoding"},
        {"no channels", patched(32, 0), "channel count"},
        {"zero rate",
         [&] {
             auto b = good;
             // 8000 is 0x1F40 and has two bytes that are not 0, so patching a single one would not
             // make the rate zero.
             std::memset(b.data() + 34, 0, 4);
             return b;
         }(),
         "sample rate"},
        {"huge data size",
         [&] {
             auto b = good;
             // The declared size becomes 0xFFFFFFFF. Added to an offset in 32 bits it would wrap
             // round to a small number, so the bounds check has to hold without such a sum.
             std::memset(b.data() + 50, 0xFF, 4);
             return b;
         }(),
         "truncated chunk"},
        {"ogg garbage", {'O', 'g', 'g', 'S', 0, 1, 2, 3, 4, 5}, "not a readable Ogg Vorbis stream"},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(AudioClip::Decode("bad", c.file, &error), nullptr);
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    // Each refusal is logged exactly once, as well as being passed back through the error string.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), std::size(cases));
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::filesystem::path kOgg =
    std::filesystem::path(TAXI_TEST_DATA_DIR) / "platform/audio/tone_440_880.ogg";

TEST(AudioClipTest, DecodesOggVorbis) {
    // 0.5 s at 22050 Hz: 440 Hz at half scale on the left, 880 Hz on the right.
    auto clip = AudioClip::Decode("tone", ReadFile(kOgg));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), 0.5, 1e-3);
    // Count rising zero crossings per channel over the clip: frequency times length.
    for (int ch = 0; ch < 2; ++ch) {
        int crossings = 0;
        double energy = 0.0;
        // Starting at 1 gives every sample a predecessor to compare with. Channels alternate in
        // the data, so frame i of a channel is at i * 2 + ch.
        for (std::int64_t i = 1; i < clip->samples(); ++i) {
            const float a = clip->data()[static_cast<std::size_t>((i - 1) * 2 + ch)];
            const float b = clip->data()[static_cast<std::size_t>(i * 2 + ch)];
            crossings += a < 0.0f && b >= 0.0f;
            energy += b * b;
        }
        // 440 Hz for 0.5 s gives 220 rising crossings and 880 Hz gives 440. The small margin
        // allows for lossy coding and the clip's edges. A sine at half scale has a root mean
        // square of 0.5 / sqrt(2), about 0.354, so the next check catches wrong loudness.
        EXPECT_NEAR(crossings, ch == 0 ? 220 : 440, 3) << "channel " << ch;
        EXPECT_NEAR(std::sqrt(energy / static_cast<double>(clip->samples())), 0.5 / std::numbers::sqrt2,
                    0.03);
    }
    // A stream cut in half fails cleanly or yields a shorter clip, never more than it had.
    auto bytes = ReadFile(kOgg);
    bytes.resize(bytes.size() / 2);
    engine::LogCapture log;
    auto half = AudioClip::Decode("cut", bytes);
    if (half) {
        EXPECT_LT(half->length(), clip->length());
    }
}

TEST(AudioClipTest, CreateFromSamplesValidates) {
    engine::LogCapture log;
    // Five values in two channels are two frames and one left over, which is dropped. 2.0 is
    // clamped to 1 and the NaN becomes 0, so neither can reach the output. Two frames at 100 Hz
    // last 0.02 s.
    auto clip = AudioClip::Create("synth", {0.5f, 2.0f, NAN, -0.5f, 0.1f}, 2, 100);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 2);  // the odd sample is not a whole frame
    EXPECT_EQ(clip->data(), (std::vector<float>{0.5f, 1.0f, 0.0f, -0.5f}));
    EXPECT_FLOAT_EQ(clip->length(), 0.02f);
    EXPECT_EQ(AudioClip::Create("x", {0.1f}, 0, 100), nullptr);
    EXPECT_EQ(AudioClip::Create("x", {0.1f}, 1, 0), nullptr);
    // One value cannot fill a stereo frame, so nothing would be left after trimming, and an empty
    // clip is refused.
    EXPECT_EQ(AudioClip::Create("x", {0.1f}, 2, 100), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
}

TEST(AudioClipTest, LoadsFromTheAssetsFolderByRelativePath) {
    const testsupport::TempDir scratch("taxi-audio-clip");
    const auto& dir = scratch.path();
    std::filesystem::create_directories(dir / "Audio");
    std::filesystem::copy_file(kOgg, dir / "Audio" / "tone.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    engine::Resources::SetRoot(dir);
    auto clip = AudioClip::Load("Audio/tone.ogg");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "tone");
    // This compares pointers: a second load gives back the same clip object and does not decode
    // the file again.
    EXPECT_EQ(AudioClip::Load("Audio/tone.ogg"), clip);  // kept for the run
    engine::LogCapture log;
    EXPECT_EQ(AudioClip::Load("Audio/missing.wav"), nullptr);
    // A path that climbs out of the assets folder is refused and logged just like a missing file.
    EXPECT_EQ(AudioClip::Load("../outside.wav"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    engine::Resources::SetRoot({});
}

}  // namespace

namespace {

TEST(AudioClipTest, LongOggStaysCompressedAndStreamsTheSameSamples) {
    const auto bytes = ReadFile(kOgg);
    auto full = AudioClip::Decode("tone", bytes);
    // The last argument is the length in seconds above which an Ogg file stays compressed. The
    // half-second tone exceeds 0.1, while the default limit leaves it fully decoded.
    auto streamed = AudioClip::Decode("tone", bytes, nullptr, 0.1f);  // "long" for this test
    ASSERT_TRUE(full && streamed);
    EXPECT_FALSE(full->streamed());
    ASSERT_TRUE(streamed->streamed());
    EXPECT_TRUE(streamed->data().empty());
    EXPECT_EQ(streamed->samples(), full->samples());
    EXPECT_EQ(streamed->channels(), 2);
    EXPECT_EQ(streamed->frequency(), 22050);

    auto reader = streamed->OpenReader();
    std::vector<float> all(static_cast<std::size_t>(streamed->samples()) * 2);
    std::int64_t at = 0;
    while (at < streamed->samples()) {
        // Positions and counts are in frames, but the buffer holds two floats for each, hence at *
        // 2. A read may give fewer frames than asked for, so the loop moves on by what it got, and
        // the assert below stops it if a read gives none.
        const std::int64_t n = reader->Read(at, all.data() + at * 2, 1000);
        ASSERT_GT(n, 0) << "at " << at;
        at += n;
    }
    EXPECT_EQ(reader->Read(at, all.data(), 10), 0);
    for (std::size_t i = 0; i < all.size(); ++i) ASSERT_NEAR(all[i], full->data()[i], 1e-6) << i;
    // A seek lands on the same samples.
    std::vector<float> part(200);
    // The reader stands at the end of the stream by now, so this has to seek backwards. Frame 5000
    // begins at index 10000 of the interleaved samples.
    ASSERT_EQ(reader->Read(5000, part.data(), 100), 100);
    for (std::size_t i = 0; i < part.size(); ++i) EXPECT_NEAR(part[i], full->data()[10000 + i], 1e-4) << i;
}

TEST(AudioClipTest, StreamedOggIsCheckedUpFront) {
    auto bytes = ReadFile(kOgg);
    bytes.resize(200);  // the headers alone are longer than this
    engine::LogCapture log;
    std::string error;
    // With a limit of 0 the file would be streamed, yet its broken headers must be reported here
    // and not at the first read during play.
    EXPECT_EQ(AudioClip::Decode("cut", bytes, &error, 0.0f), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// Every cut and every flipped header byte either decodes to a sane clip or fails cleanly (run under
// the sanitizers this also catches reads past the data).
TEST(AudioClipTest, DamagedFilesNeverYieldBrokenClips) {
    engine::LogCapture log;
    // A refusal is always acceptable. A clip that does come back must have channels and samples,
    // and its data must match its own counts or be readable to the end without trouble.
    auto check = [](const std::vector<std::uint8_t>& b, float streamAbove) {
        auto clip = AudioClip::Decode("x", b, nullptr, streamAbove);
        if (!clip) return;
        EXPECT_GE(clip->channels(), 1);
        EXPECT_GT(clip->samples(), 0);
        if (!clip->streamed()) {
            EXPECT_EQ(clip->data().size(), static_cast<std::size_t>(clip->samples() * clip->channels()));
        } else {
            std::vector<float> buf(4096 * static_cast<std::size_t>(clip->channels()));
            auto reader = clip->OpenReader();
            // n starts at 1 only to let the loop begin. A damaged stream may end before its stated
            // length, so a read that gives nothing ends the loop as well.
            for (std::int64_t at = 0, n = 1; n > 0 && at < clip->samples(); at += n)
                n = reader->Read(at, buf.data(), 4096);
        }
    };
    const auto wav = Wav(1, 2, 8000, 16, Bytes(std::vector<std::int16_t>(64, 1000)));
    for (std::size_t n = 0; n < wav.size(); ++n)
        check({wav.begin(), wav.begin() + static_cast<long>(n)}, 10.0f);
    // The first 54 bytes are everything before the sample data. Each is set to zero, to all ones
    // and to the largest positive signed byte, which turns sizes and counts into zeros and
    // extremes.
    for (std::size_t i = 0; i < 54; ++i)
        for (std::uint8_t v : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x7F}}) {
            auto b = wav;
            b[i] = v;
            check(b, 10.0f);
        }
    const auto ogg = ReadFile(kOgg);
    // Each cut is tried with both limits: 10 s keeps the short tone on the full decoding path, and
    // 0 sends it down the streaming one. The step of 97 bytes keeps the number of decodes down.
    for (std::size_t n = 0; n < ogg.size(); n += 97) {
        check({ogg.begin(), ogg.begin() + static_cast<long>(n)}, 10.0f);
        check({ogg.begin(), ogg.begin() + static_cast<long>(n)}, 0.0f);
    }
    for (std::size_t i = 0; i < ogg.size(); i += 37) {
        auto b = ogg;
        // XOR with a value other than 0 changes the byte whatever it held, so no round tests an
        // undamaged file.
        b[i] ^= 0x5A;
        check(b, 10.0f);
        check(b, 0.0f);
    }
}

}  // namespace
