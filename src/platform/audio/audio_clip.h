#pragma once
// A sound: interleaved float samples in -1..1 held in memory, or, for long Ogg Vorbis files (music),
// the compressed bytes, decoded a little at a time while it plays. Clips are immutable once made, so
// sources share them freely; the real device is fed from a Reader in small buffers.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // From synthesised samples (our tools make most sounds this way). Samples are interleaved frames;
    // a trailing partial frame is dropped. Null (logged) for 0 or more than 8 channels, a frequency
    // outside 1..384000 Hz, or no whole frame.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency);
    // Decodes WAV (PCM 8/16/24/32-bit, float 32-bit) or OGG Vorbis by content, not by file name.
    // Bad or truncated data gives null and sets *error (also logged).
    // Ogg Vorbis longer than `streamAboveSeconds` stays compressed (a three-minute stereo track is
    // 60 MB as floats, 3 MB as Vorbis); its headers are checked now, its audio as it plays.
    static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes,
                                             std::string* error = nullptr, float streamAboveSeconds = 10.0f);
    // An asset under the assets folder by relative path ("Audio/horn.ogg"); kept for the run.
    static std::shared_ptr<AudioClip> Load(std::string_view relPath);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (one sample per channel), as sources count positions.
    std::int64_t samples() const { return frames_; }
    float length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }
    double lengthExact() const { return static_cast<double>(frames_) / frequency_; }
    // Empty for a streamed clip; read it through a Reader.
    const std::vector<float>& data() const { return data_; }
    bool streamed() const { return compressed_ != nullptr; }

    // Sequential reads with seeks, one per playing voice.
    class Reader {
      public:
        virtual ~Reader() = default;
        // Up to `count` frames from `frame` on into `out` (count × channels floats); returns how many
        // were read, 0 at the end or on corrupt data (logged once).
        virtual std::int64_t Read(std::int64_t frame, float* out, std::int64_t count) = 0;
    };
    std::unique_ptr<Reader> OpenReader() const;

  private:
    AudioClip() = default;
    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    std::int64_t frames_ = 0;
    std::vector<float> data_;
    std::shared_ptr<const std::vector<std::uint8_t>> compressed_;
};

}  // namespace engine
