#pragma once
// One voice: the lines a character can say, each with its recordings. The recordings come with the
// voice tool; until then a voice holds its line keys with no clips, and a line found is still handed on
// (and logged) so the rest of the game hears about it.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
}

struct DialogueEntry {
    std::string key;  // the line's name, e.g. "TaxiRequest"
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    bool forcePlay = false;
    float delayIfBusy = 1.0f;
};

struct DialogueData {
    enum class CharacterType { Driver = 0, Npc = 1 };
    std::string name;
    CharacterType characterType = CharacterType::Npc;
    std::vector<DialogueEntry> entries;

    // The first entry whose key is `key`, or null.
    const DialogueEntry* Find(std::string_view key) const {
        for (const DialogueEntry& e : entries)
            if (e.key == key) return &e;
        return nullptr;
    }
};
