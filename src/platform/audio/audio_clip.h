#pragma once
// A sound held in memory as interleaved float samples in -1..1. Clips are immutable once made, so
// sources share them freely; the real device streams from these samples in small buffers.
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
    static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes,
                                             std::string* error = nullptr);
    // An asset under the assets folder by relative path ("Audio/horn.ogg"); kept for the run.
    static std::shared_ptr<AudioClip> Load(std::string_view relPath);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (one sample per channel), as sources count positions.
    std::int64_t samples() const { return frames_; }
    float length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }
    double lengthExact() const { return static_cast<double>(frames_) / frequency_; }
    const std::vector<float>& data() const { return data_; }

  private:
    AudioClip() = default;
    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    std::int64_t frames_ = 0;
    std::vector<float> data_;
};

}  // namespace engine
