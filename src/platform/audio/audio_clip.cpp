/*
 * Turns WAV or Ogg Vorbis bytes, or ready-made samples, into clips and hands out readers that play
 * them back. Decode picks the format from the leading bytes. WAV and short Ogg data are expanded
 * into a Decoded and pass through Create, which does the final range checks, while long Ogg
 * streams are only probed and keep a copy of their compressed bytes. OpenReader then hides the
 * difference: one reader copies from the float array, the other runs its own Vorbis decoder. Load
 * adds file access and a cache, guarded by a mutex, on top of Decode.
 */
#include "platform/audio/audio_clip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/assets/resources.h"
#include "platform/log.h"

namespace engine {

namespace {

// These limits apply alike to WAV headers, Ogg headers and samples passed straight to Create.
constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;
// Decoded clips live in memory; anything longer than this is a broken or hostile file.
constexpr std::int64_t kMaxFrames = std::int64_t{48000} * 60 * 20;

// The result is false every time, so a decoder can log, fill the optional error text and leave in
// one return statement.
bool Fail(std::string* error, const std::string& name, const std::string& why) {
    const std::string text = "[AudioClip] " + name + ": " + why;
    Log::Error(text);
    if (error) *error = text;
    return false;
}

// Builds the value byte by byte, lowest first, so neither the host's byte order nor the pointer's
// alignment matters: 10 27 00 00 (hex) gives 10000.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// What both full decoders fill in. The samples are interleaved, so their number is frames times
// channels.
struct Decoded {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;
};

// Walks the chunks until it meets the first data chunk, converts that one and returns; whatever
// follows it is not read. Chunks other than format and data are stepped over. On failure `out`
// must not be used.
bool DecodeWav(std::span<const std::uint8_t> b, const std::string& name, Decoded& out, std::string* error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return Fail(error, name, "not a RIFF/WAVE file");
    // The first chunk starts after the 12 bytes of RIFF tag, size and WAVE tag. The RIFF size
    // itself is not consulted; the real length of the buffer sets the bounds.
    std::size_t pos = 12;
    bool haveFmt = false;
    int format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    while (pos + 8 <= b.size()) {
        const std::uint8_t* chunk = b.data() + pos;
        const std::uint32_t size = U32(chunk + 4);
        const std::size_t body = pos + 8;
        // The loop condition guarantees body <= b.size(), so this subtraction cannot wrap, whereas
        // adding an untrusted size to body could on a 32-bit size_t.
        if (size > b.size() - body) return Fail(error, name, "truncated chunk in WAV header");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return Fail(error, name, "WAV format chunk too short");
            const std::uint8_t* f = b.data() + body;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            blockAlign = U16(f + 12);
            bits = U16(f + 14);
            if (format == 0xFFFE) {  // extensible: the sub-format's first two bytes are the real tag
                if (size < 40) return Fail(error, name, "WAV extensible format chunk too short");
                format = U16(f + 24);
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The sample bytes mean nothing until the encoding is known, so the format chunk has
            // to come first.
            if (!haveFmt) return Fail(error, name, "WAV data before its format chunk");
            const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool flt = format == 3 && bits == 32;
            if (!pcm && !flt)
                return Fail(error, name,
                            "unsupported WAV encoding (format " + std::to_string(format) + ", " +
                                std::to_string(bits) + " bits)");
            if (channels < 1 || channels > kMaxChannels) return Fail(error, name, "bad WAV channel count");
            if (rate < 1 || rate > kMaxFrequency) return Fail(error, name, "bad WAV sample rate");
            const int bytesPer = bits / 8;
            // Both factors are at least 1 here, so passing this check also guarantees that the
            // division by blockAlign below is not by zero.
            if (blockAlign != bytesPer * channels) return Fail(error, name, "inconsistent WAV block size");
            // Dividing first drops a trailing partial block. With 16-bit stereo (blockAlign 4),
            // 4002 bytes give 1000 blocks and so 2000 samples.
            const std::size_t count =
                size / static_cast<std::size_t>(blockAlign) * static_cast<std::size_t>(channels);
            if (count / static_cast<std::size_t>(channels) > static_cast<std::size_t>(kMaxFrames))
                return Fail(error, name, "WAV too long");
            out.channels = channels;
            out.frequency = static_cast<int>(rate);
            out.samples.resize(count);
            const std::uint8_t* s = b.data() + body;
            for (std::size_t i = 0; i < count; ++i, s += bytesPer) {
                float v = 0.0f;
                if (flt) {
                    // The bits are assembled as an integer and then copied into the float, which
                    // avoids reading a float through a possibly misaligned pointer.
                    std::uint32_t raw = U32(s);
                    std::memcpy(&v, &raw, 4);
                    // The clamp below would let NaN through, so broken values become silence
                    // first.
                    if (!std::isfinite(v)) v = 0.0f;
                } else if (bits == 8) {
                    // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1, 128
                    // becomes 0 and 255 about 0.992.
                    v = (static_cast<int>(s[0]) - 128) / 128.0f;
                } else if (bits == 16) {
                    v = static_cast<std::int16_t>(U16(s)) / 32768.0f;
                } else if (bits == 24) {
                    // The three bytes fill only the low 24 bits, so the sign has to be restored by
                    // hand. FF FF FF reads as 16777215; bit 23 is set, and taking away 16777216
                    // leaves -1.
                    std::int32_t x = std::int32_t(s[0]) | std::int32_t(s[1]) << 8 | std::int32_t(s[2]) << 16;
                    if (x & 0x800000) x -= 0x1000000;
                    v = static_cast<float>(x) / 8388608.0f;
                } else {
                    v = static_cast<float>(static_cast<double>(static_cast<std::int32_t>(U32(s))) /
                                           2147483648.0);
                }
                out.samples[i] = std::clamp(v, -1.0f, 1.0f);
            }
            return true;
        }
        // A chunk of 5 bytes at position 12 has its body at 20 and the next chunk at 26, not 25.
        // The size field does not count the padding byte.
        pos = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    return Fail(error, name, haveFmt ? "WAV has no data chunk" : "WAV has no format chunk");
}

// Stands in for a file handle in the vorbisfile callbacks below. It only views the bytes, which
// must outlive it, and pos stays within 0..bytes.size().
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

// Follows fread: it returns whole items, not bytes, and fewer than asked near the end. The zero
// check keeps the division below valid.
std::size_t MemRead(void* dst, std::size_t size, std::size_t count, void* src) {
    auto* m = static_cast<MemoryFile*>(src);
    if (size == 0) return 0;
    const std::size_t n = std::min(count, (m->bytes.size() - m->pos) / size);
    std::memcpy(dst, m->bytes.data() + m->pos, n * size);
    m->pos += n * size;
    return n;
}
// Follows fseek: 0 on success, -1 on failure. A target outside the buffer leaves pos where it was,
// so the remaining-bytes subtraction in MemRead never wraps. Landing exactly on the end is
// allowed, as vorbisfile seeks there to learn the length.
int MemSeek(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemoryFile*>(src);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos)
                                            : static_cast<ogg_int64_t>(m->bytes.size());
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(m->bytes.size())) return -1;
    m->pos = static_cast<std::size_t>(to);
    return 0;
}
long MemTell(void* src) {
    return static_cast<long>(static_cast<MemoryFile*>(src)->pos);
}

// An Ogg Vorbis stream decoded from bytes in memory, opened with its layout checked; closed when it
// goes. It stays where it is: vorbisfile keeps a pointer to `file`.
struct OggInMemory {
    MemoryFile file;
    OggVorbis_File vf{};
    const vorbis_info* info = nullptr;
    bool open = false;

    OggInMemory() = default;
    OggInMemory(const OggInMemory&) = delete;
    OggInMemory& operator=(const OggInMemory&) = delete;
    // Only a stream that opened needs clearing; after a failed open vorbisfile has already
    // released its own state.
    ~OggInMemory() {
        if (open) ov_clear(&vf);
    }

    bool Open(std::span<const std::uint8_t> b, const std::string& name, std::string* error) {
        file = {b, 0};
        // There is no close callback because the bytes belong to the caller.
        const ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
        if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0)
            return Fail(error, name, "not a readable Ogg Vorbis stream");
        // Set before the layout check, so a stream refused below is still cleared by the
        // destructor.
        open = true;
        info = ov_info(&vf, -1);
        if (!info || info->channels < 1 || info->channels > kMaxChannels || info->rate < 1 ||
            info->rate > kMaxFrequency)
            return Fail(error, name, "bad Ogg Vorbis stream parameters");
        return true;
    }
};

// Decodes the whole stream into interleaved floats, for clips short enough to be held in memory.
bool DecodeOgg(std::span<const std::uint8_t> b, const std::string& name, Decoded& out, std::string* error) {
    OggInMemory ogg;
    if (!ogg.Open(b, name, error)) return false;
    OggVorbis_File& vf = ogg.vf;
    const vorbis_info* info = ogg.info;
    out.channels = info->channels;
    out.frequency = static_cast<int>(info->rate);
    // The announced length serves as an early refusal and a reservation hint. The loop counts the
    // frames it really gets and applies the limit again.
    const ogg_int64_t expected = ov_pcm_total(&vf, -1);
    if (expected > kMaxFrames) return Fail(error, name, "Ogg Vorbis stream too long");
    if (expected > 0)
        out.samples.reserve(static_cast<std::size_t>(expected) * static_cast<std::size_t>(out.channels));
    std::int64_t frames = 0;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue;  // a gap in the stream: keep what follows
        if (n < 0) return Fail(error, name, "corrupt Ogg Vorbis data");
        // Chained streams may change layout; we only play uniform ones.
        const vorbis_info* now = ov_info(&vf, section);
        if (!now || now->channels != out.channels || now->rate != out.frequency)
            return Fail(error, name, "Ogg Vorbis stream changes its channels or rate");
        frames += n;
        if (frames > kMaxFrames) return Fail(error, name, "Ogg Vorbis stream too long");
        // Vorbis delivers one array per channel, so the samples are interleaved here. Lossy
        // decoding can overshoot full scale, hence the clamp.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < out.channels; ++c) out.samples.push_back(std::clamp(pcm[c][i], -1.0f, 1.0f));
    }
    if (frames == 0) return Fail(error, name, "Ogg Vorbis stream holds no audio");
    return true;
}

struct OggHeader {
    int channels = 0;
    int frequency = 0;
    std::int64_t frames = 0;
};

// Opens the stream and reads its layout and length, and decodes its first packet to catch a file
// that is broken from the start.
bool ProbeOgg(std::span<const std::uint8_t> b, const std::string& name, OggHeader& out, std::string* error) {
    OggInMemory ogg;
    if (!ogg.Open(b, name, error)) return false;
    OggVorbis_File& vf = ogg.vf;
    const vorbis_info* info = ogg.info;
    // OggReader uses one channel count for the whole clip, which holds only when the file is a
    // single logical stream.
    if (ov_streams(&vf) != 1) return Fail(error, name, "chained Ogg Vorbis streams are not supported");
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total <= 0) return Fail(error, name, "Ogg Vorbis stream holds no audio");
    if (total > kMaxFrames) return Fail(error, name, "Ogg Vorbis stream too long");
    float** pcm = nullptr;
    int section = 0;
    // Starting from OV_HOLE makes the loop run at least once; after that it repeats only while the
    // decoder reports gaps.
    long n = OV_HOLE;
    while (n == OV_HOLE) n = ov_read_float(&vf, &pcm, 1024, &section);
    if (n <= 0) return Fail(error, name, "corrupt Ogg Vorbis data");
    out.channels = info->channels;
    out.frequency = static_cast<int>(info->rate);
    out.frames = total;
    return true;
}

// Reads from the clip's own array through a plain reference, so the clip must outlive the reader.
class PcmReader final : public AudioClip::Reader {
  public:
    explicit PcmReader(const AudioClip& clip) : clip_(clip) {}
    std::int64_t Read(std::int64_t frame, float* out, std::int64_t count) override {
        // The frames left, limited to the request: in a clip of 1000 frames, asking for 256 from
        // frame 900 gives 100, and from frame 1000 gives 0.
        const std::int64_t n = std::clamp<std::int64_t>(clip_.samples() - frame, 0, count);
        const auto ch = static_cast<std::size_t>(clip_.channels());
        std::copy_n(clip_.data().data() + static_cast<std::size_t>(frame) * ch,
                    static_cast<std::size_t>(n) * ch, out);
        return n;
    }

  private:
    const AudioClip& clip_;
};

// Decodes a streamed clip as it plays. Each reader has its own decoder and position, while the
// compressed bytes are shared, so several voices can play one clip and a reader stays valid
// without it.
class OggReader final : public AudioClip::Reader {
  public:
    OggReader(std::string name, std::shared_ptr<const std::vector<std::uint8_t>> bytes, int channels)
        : name_(std::move(name)), bytes_(std::move(bytes)), channels_(channels) {
        broken_ = !ogg_.Open(*bytes_, name_, nullptr);  // logged by Open
    }
    std::int64_t Read(std::int64_t frame, float* out, std::int64_t count) override {
        if (broken_) return 0;
        OggVorbis_File& vf = ogg_.vf;
        // Seeking in Vorbis is costly, so it happens only when the caller leaves the sequence. A
        // read of 512 frames at 0 followed by one at 512 needs no seek.
        if (frame != position_) {
            if (ov_pcm_seek(&vf, frame) != 0) return Broken("cannot seek"), 0;
            position_ = frame;
        }
        std::int64_t done = 0;
        while (done < count) {
            float** pcm = nullptr;
            int section = 0;
            // The decoder may return fewer frames than asked for, often just one packet's worth,
            // so the loop goes on until the request is filled or the stream ends.
            const long n = ov_read_float(
                &vf, &pcm, static_cast<int>(std::min<std::int64_t>(count - done, 4096)), &section);
            if (n == 0) break;
            if (n == OV_HOLE) continue;
            // Frames decoded before the damage are still delivered; later calls return 0 because
            // the reader is now marked broken.
            if (n < 0) return Broken("corrupt data while playing"), done;
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels_; ++c)
                    out[(done + i) * channels_ + c] = std::clamp(pcm[c][i], -1.0f, 1.0f);
            done += n;
        }
        position_ += done;
        return done;
    }

  private:
    void Broken(const char* why) {
        if (!broken_) Log::Error("[AudioClip] ", name_, ": ", why);
        broken_ = true;
    }
    std::string name_;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    int channels_;
    // Declared after bytes_ so that it is destroyed first: the decoder's view points into those
    // bytes.
    OggInMemory ogg_;
    bool broken_ = false;
    std::int64_t position_ = 0;
};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    if (channels < 1 || channels > kMaxChannels || frequency < 1 || frequency > kMaxFrequency) {
        Log::Error("[AudioClip] ", name, ": bad channels (", channels, ") or frequency (", frequency, ")");
        return nullptr;
    }
    // Whole frames only: 7 samples in stereo make 3 frames, and the resize below drops the
    // seventh.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    if (frames == 0) {
        Log::Error("[AudioClip] ", name, ": no samples");
        return nullptr;
    }
    samples.resize(frames * static_cast<std::size_t>(channels));
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->frames_ = static_cast<std::int64_t>(frames);
    clip->data_ = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::span<const std::uint8_t> bytes,
                                             std::string* error, float streamAboveSeconds) {
    Decoded d;
    bool ok = false;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        ok = DecodeWav(bytes, name, d, error);
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        OggHeader h;
        if (!ProbeOgg(bytes, name, h, error)) return nullptr;
        // With the default of 10 seconds at 44100 Hz, 441000 frames are still decoded in full and
        // 441001 are streamed.
        if (static_cast<double>(h.frames) > static_cast<double>(streamAboveSeconds) * h.frequency) {
            std::shared_ptr<AudioClip> clip(new AudioClip());
            clip->name_ = std::move(name);
            clip->channels_ = h.channels;
            clip->frequency_ = h.frequency;
            clip->frames_ = h.frames;
            // The span belongs to the caller and may be gone by the time the clip plays, so the
            // clip takes its own copy.
            clip->compressed_ = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
            return clip;
        }
        ok = DecodeOgg(bytes, name, d, error);
    } else {
        ok = Fail(error, name, "neither WAV nor Ogg Vorbis data");
    }
    if (!ok) return nullptr;
    // A WAV whose data chunk is empty decodes without error and is refused here; DecodeOgg has
    // already turned down an empty stream.
    if (d.samples.empty()) {
        Fail(error, name, "no audio frames");
        return nullptr;
    }
    return Create(std::move(name), std::move(d.samples), d.channels, d.frequency);
}

std::unique_ptr<AudioClip::Reader> AudioClip::OpenReader() const {
    if (compressed_) return std::make_unique<OggReader>(name_, compressed_, channels_);
    return std::make_unique<PcmReader>(*this);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view relPath) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    // Keyed with the root too: tests and tools point the assets folder elsewhere.
    const std::string key = Resources::Root().string() + "|" + std::string(relPath);
    {
        // The lock covers the lookup only and is taken again to insert, so reading and decoding
        // one file does not hold up other callers. Failures are not cached, and a later call tries
        // again.
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
    }
    std::optional<std::string> text = Resources::LoadText(relPath);
    if (!text) return nullptr;
    std::string name(relPath);
    // "Audio/horn.ogg" becomes "horn". A name whose only dot comes first keeps it, so it cannot
    // end up empty.
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    auto clip = Decode(name, std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
    if (!clip) return nullptr;
    std::lock_guard lock(mutex);
    cache.emplace(key, clip);
    return clip;
}

}  // namespace engine
