#pragma once
// The mixer: a tree of groups under "Master" ("Music", "Sfx", "Dialogue"), each with a volume in dB,
// and named exposed parameters that drive those volumes. A source's gain is its own volume times
// 10^(dB/20) of every group from its own up to Master.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

class AudioMixerGroup {
  public:
    const std::string& name() const { return name_; }
    AudioMixerGroup* parent() const { return parent_; }
    AudioMixer* audioMixer() const { return mixer_; }
    float volumeDb() const { return volumeDb_; }
    // Linear gain of this group and all above it.
    float ChainGain() const;

  private:
    friend class AudioMixer;
    std::string name_;
    AudioMixerGroup* parent_ = nullptr;
    AudioMixer* mixer_ = nullptr;
    float volumeDb_ = 0.0f;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
  public:
    // The game's mixer: Master with Music, Sfx and Dialogue, each exposed under its own name.
    static std::shared_ptr<AudioMixer> CreateDefault(std::string name = "BaseAudioMixer");
    // An empty mixer with only Master; AddGroup and Expose build the rest.
    static std::shared_ptr<AudioMixer> Create(std::string name);

    const std::string& name() const { return name_; }
    // Null when the parent is unknown or the name is taken.
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, const std::string& parent = "Master");
    // Groups share the mixer's lifetime: holding a group keeps its mixer alive.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name);
    std::shared_ptr<AudioMixerGroup> master() { return FindGroup("Master"); }
    // Makes `parameter` drive the volume (dB) of `group`; false for an unknown group.
    bool Expose(const std::string& parameter, const std::string& group);

    // False for an unknown parameter. Volumes are clamped to -80..20 dB; -80 dB is silence.
    bool SetFloat(std::string_view parameter, float valueDb);
    bool GetFloat(std::string_view parameter, float& valueDb) const;
    bool ClearFloat(std::string_view parameter);  // back to 0 dB

    static constexpr float kMinDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;
    static float DbToGain(float db);

  private:
    AudioMixer() = default;
    AudioMixerGroup* Find(std::string_view name) const;
    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, AudioMixerGroup*, std::less<>> exposed_;
};

}  // namespace engine
