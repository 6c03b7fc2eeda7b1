/*
 * Builds the tree of volume groups and turns its decibel settings into linear gain. The mixer owns
 * its groups and nothing here removes one, so the raw pointers used for parents and exposed
 * parameters stay valid as long as the mixer does. SetFloat changes a group's volume through its
 * parameter, and ChainGain picks the change up the next time it is called, since no gain is
 * cached.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace engine {

float AudioMixerGroup::ChainGain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= AudioMixer::DbToGain(g->volumeDb_);
    return gain;
}

float AudioMixer::DbToGain(float db) {
    // -80 dB is the floor the settings use for "off": make it truly silent.
    if (db <= kMinDb) return 0.0f;
    // 0 dB gives 1, 20 dB gives 10 and -20 dB gives 0.1.
    return std::pow(10.0f, db / 20.0f);
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    std::shared_ptr<AudioMixer> mixer(new AudioMixer());
    mixer->name_ = std::move(name);
    auto master = std::make_unique<AudioMixerGroup>();
    master->name_ = "Master";
    // Master's parent stays null, which is what ends the walk in ChainGain.
    master->mixer_ = mixer.get();
    mixer->groups_.push_back(std::move(master));
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault(std::string name) {
    auto mixer = Create(std::move(name));
    for (const char* g : {"Music", "Sfx", "Dialogue"}) {
        mixer->AddGroup(g);
        mixer->Expose(g, g);
    }
    return mixer;
}

AudioMixerGroup* AudioMixer::Find(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->name_ == name) return g.get();
    return nullptr;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name, const std::string& parent) {
    AudioMixerGroup* p = Find(parent);
    // Requiring an existing parent and a new name keeps the tree free of cycles and lets Find
    // return the only match.
    if (!p || Find(name)) {
        Log::Error("[AudioMixer] ", name_, ": cannot add group \"", name, "\" under \"", parent, "\"");
        return nullptr;
    }
    auto group = std::make_unique<AudioMixerGroup>();
    group->name_ = name;
    group->parent_ = p;
    group->mixer_ = this;
    groups_.push_back(std::move(group));
    // The aliasing constructor points at the group but counts references on the mixer, which is
    // how a group handle keeps the whole mixer alive.
    return std::shared_ptr<AudioMixerGroup>(shared_from_this(), groups_.back().get());
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) {
    AudioMixerGroup* g = Find(name);
    return g ? std::shared_ptr<AudioMixerGroup>(shared_from_this(), g) : nullptr;
}

bool AudioMixer::Expose(const std::string& parameter, const std::string& group) {
    AudioMixerGroup* g = Find(group);
    if (!g) return false;
    // Exposing a name again redirects it to the new group. Several parameters may drive the same
    // one.
    exposed_[parameter] = g;
    return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float valueDb) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    // NaN would poison every gain below this group.
    it->second->volumeDb_ = std::isnan(valueDb) ? kMinDb : std::clamp(valueDb, kMinDb, kMaxDb);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& valueDb) const {
    auto it = exposed_.find(parameter);
    // An unknown parameter leaves the caller's value untouched.
    if (it == exposed_.end()) return false;
    valueDb = it->second->volumeDb_;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    it->second->volumeDb_ = 0.0f;
    return true;
}

}  // namespace engine
