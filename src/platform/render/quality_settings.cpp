/*
 * Holds the table of quality levels and the groups of small-detail layers, and works out what the
 * current level allows. LoadLevels lays a JSON table over a fresh copy of the built-in values, so
 * a bad field costs that field and not the whole table. Groups are read before levels, because a
 * level stores its distances by group index and then spreads them into a table by layer. Levels
 * and groups are replaced together at the end. Choosing a level is separate from loading, and a
 * forced level shuts out later requests.
 */
#include "platform/render/quality_settings.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/physics/layer_mask.h"

namespace engine {
namespace {

// Layers of small detail: the awnings, balconies and cables hung on the buildings ("Overhang"), and
// the street's walkers and props. Buildings, ground and cars are never in a group.
constexpr int kOverhangLayer = 17;

// The order matters: BuiltInLevels lists its distances as fine, then street, to match these two by
// index.
std::vector<DetailGroup> BuiltInGroups() {
    return {{"Fine", 1u << kOverhangLayer},
            {"Street", (1u << Layers::Pedestrian) | (1u << Layers::Obstacle)}};
}

// Built on first use, so it is ready whenever it is first asked for, even during static
// initialisation.
std::vector<DetailGroup>& Groups() {
    static std::vector<DetailGroup> groups = BuiltInGroups();
    return groups;
}

// Turns distances by group into distances by layer. It must run again whenever a level's
// detailDistance or the groups change, or the two tables disagree. Layers in no group, and groups
// beyond the end of detailDistance, get kNoDetailCull. On the built-in "Lowest" level, layer 17
// gets 40 and the two street layers get 50.
void FillLayerDistances(QualityLevel& level, const std::vector<DetailGroup>& groups) {
    level.layerDetailDistance.fill(kNoDetailCull);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const float d = g < level.detailDistance.size() ? level.detailDistance[g] : kNoDetailCull;
        for (int layer = 0; layer < kQualityLayerCount; ++layer)
            if ((groups[g].layers >> layer) & 1u)
                level.layerDetailDistance[static_cast<std::size_t>(layer)] = d;
    }
}

// Vsync is off on the two weakest levels: a phone that misses the refresh would fall to half rate
// waiting for the next one; the target frame rate paces it instead. They also draw without
// multisampling or full-screen effects (the game's Low tier is the second of them). Small detail
// goes at 40 m on the weakest, where the Low tier's fog begins, and at 150 m on the strongest, half
// way into the High tier's fog, where an awning or a cable is a pixel or two.
std::array<QualityLevel, QualitySettings::kLevelCount> BuiltInLevels() {
    struct Row {
        const char* name;
        float renderScale, particleBudget, drawDistance;
        bool vSync;
        int msaa;
        bool effects;
        float fine, street;
    };
    constexpr Row rows[] = {
        {"Lowest", 0.50f, 0.25f, 0.50f, false, 0, false, 40, 50},
        {"Very Low", 0.60f, 0.35f, 0.60f, false, 0, false, 50, 60},
        {"Low", 0.67f, 0.50f, 0.70f, true, 4, true, 60, 70},
        {"Medium Low", 0.75f, 0.60f, 0.80f, true, 4, true, 75, 85},
        {"Medium", 0.80f, 0.70f, 0.85f, true, 4, true, 90, 100},
        {"Medium High", 0.85f, 0.80f, 0.90f, true, 4, true, 110, 120},
        {"High", 0.90f, 0.90f, 1.00f, true, 4, true, 130, 135},
        {"Very High", 1.00f, 1.00f, 1.00f, true, 4, true, 150, 150},
    };
    // A row added or removed without changing kLevelCount stops the build here, before the loop
    // can read past the table.
    static_assert(std::size(rows) == QualitySettings::kLevelCount);
    // Taken from the built-in groups and not from Groups(), which may hold a loaded set whose
    // order does not fit the two distances in each row.
    const std::vector<DetailGroup> groups = BuiltInGroups();
    std::array<QualityLevel, QualitySettings::kLevelCount> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Row& r = rows[i];
        QualityLevel& l = out[i];
        l.name = r.name;
        l.renderScale = r.renderScale;
        l.particleBudget = r.particleBudget;
        l.drawDistance = r.drawDistance;
        l.vSync = r.vSync;
        l.msaaSamples = r.msaa;
        l.fullScreenEffects = r.effects;
        l.detailDistance = {r.fine, r.street};
        FillLayerDistances(out[i], groups);
    }
    return out;
}

// Missing: said, and the value stays. Wrong: JsonFields says so, and the value stays.
bool Present(JsonFields& f, const std::string& owner, std::string_view name) {
    if (f.Has(name)) return true;
    Log::Warning("[", owner, "] no field \"", name, "\"; keeping the built-in value");
    return false;
}

// `f` must wrap the same object as `level`: Present asks `f` whether the field is there, and at()
// then relies on that answer.
void ReadBool(const nlohmann::json& level, JsonFields& f, const std::string& owner, const char* name,
              bool& field) {
    if (!Present(f, owner, name)) return;
    const nlohmann::json& v = level.at(name);
    if (v.is_boolean())
        field = v.get<bool>();
    else
        Log::Error("[", owner, "] field \"", name, "\" should be true or false, not ", v.dump(), "; keeping ",
                   field ? "true" : "false");
}

// A group list that is unusable as a whole keeps the groups as they were; a bad entry or layer is
// left out.
std::vector<DetailGroup> ReadGroups(const nlohmann::json& list, const std::vector<DetailGroup>& kept) {
    const std::string owner = std::string(QualitySettings::kLevelsAsset) + " detailGroups";
    if (!list.is_array()) {
        Log::Error("[", owner, "] should be a list of groups, not ", list.type_name(),
                   "; keeping the built-in groups");
        return kept;
    }
    std::vector<DetailGroup> out;
    // One bit for each layer already claimed by an accepted group. It gives a layer at most one
    // group, so FillLayerDistances writes one distance for it, whatever the order of the groups.
    std::uint32_t taken = 0;
    for (const nlohmann::json& entry : list) {
        // The order of these tests matters: operator[] on a const JSON object needs the key to
        // exist, so contains() comes first, and the name's type is checked before it is read as a
        // string.
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get<std::string>().empty() || !entry.contains("layers") ||
            !entry["layers"].is_object()) {
            Log::Error("[", owner, "] a group needs a \"name\" and \"layers\" (layer name to number), not ",
                       entry.dump(), "; left out");
            continue;
        }
        DetailGroup g{entry["name"].get<std::string>(), 0};
        // Distances are matched to groups by name, so names have to be unique. A repeated group is
        // skipped before its layers are read and so claims none of them.
        if (std::any_of(out.begin(), out.end(), [&](const DetailGroup& o) { return o.name == g.name; })) {
            Log::Error("[", owner, "] group \"", g.name, "\" named twice; the second is left out");
            continue;
        }
        for (auto it = entry["layers"].begin(); it != entry["layers"].end(); ++it) {
            const nlohmann::json& v = it.value();
            // Compared as a 64-bit number before it is narrowed: 4294967297 read straight into a
            // 32-bit int could pass for layer 1. The range also keeps the shifts below within the
            // 32-bit mask.
            if (!v.is_number_integer() || v.get<long long>() < 0 ||
                v.get<long long>() >= kQualityLayerCount) {
                Log::Error("[", owner, "] group \"", g.name, "\": layer \"", it.key(),
                           "\" should be a number from 0 to ", kQualityLayerCount - 1, ", not ", v.dump(),
                           "; left out");
                continue;
            }
            const int layer = v.get<int>();
            // The default layer holds the buildings and the ground: they go only at the far clip.
            if (layer == Layers::Default) {
                Log::Error("[", owner, "] group \"", g.name,
                           "\": layer 0 holds the buildings and the ground ",
                           "and is never detail; left out");
                continue;
            }
            if ((taken >> layer) & 1u) {
                Log::Error("[", owner, "] group \"", g.name, "\": layer ", layer,
                           " is already in another group; left out");
                continue;
            }
            // The number decides. A name that disagrees with the known one is only warned about,
            // and the layer still joins the group.
            const std::string known = LayerMask::LayerToName(layer);
            if (!known.empty() && known != it.key())
                Log::Warning("[", owner, "] group \"", g.name, "\": layer ", layer, " is \"", known,
                             "\", not \"", it.key(), "\"");
            g.layers |= 1u << layer;
            taken |= 1u << layer;
        }
        // A group whose layers were all left out is still added, with an empty mask: levels can
        // name it, but it culls nothing.
        out.push_back(std::move(g));
    }
    return out;
}

// The level's distances for the groups as they were, carried over to the new groups by name; a new
// group has none yet (never culled by it).
std::vector<float> CarriedDistances(const QualityLevel& level, const std::vector<DetailGroup>& groups,
                                    const std::vector<DetailGroup>& oldGroups) {
    // If the file lists "Street" and then a new "Trees", the built-in "Lowest" level goes from
    // {40, 50} to {50, kNoDetailCull}: "Street" keeps its 50 at its new index and "Fine" is
    // dropped.
    std::vector<float> distances(groups.size(), kNoDetailCull);
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (std::size_t o = 0; o < oldGroups.size() && o < level.detailDistance.size(); ++o)
            if (oldGroups[o].name == groups[g].name) distances[g] = level.detailDistance[o];
    return distances;
}

void ReadLevel(const nlohmann::json& json, std::size_t index, QualityLevel& level,
               const std::vector<DetailGroup>& groups, const std::vector<DetailGroup>& oldGroups) {
    // Built before the name is read, so messages about this level carry the name it came in with,
    // even if the file renames it.
    const std::string owner = std::string(QualitySettings::kLevelsAsset) + " level " + std::to_string(index) +
                              " (" + level.name + ")";
    // Done before the JSON is looked at, so an entry that is not an object still ends up with
    // distances that fit the new groups.
    std::vector<float> distances = CarriedDistances(level, groups, oldGroups);
    JsonFields f(json, owner);
    if (f.IsObject()) {
        static const std::set<std::string, std::less<>> kFields{
            "name",  "renderScale", "particleBudget",    "drawDistance",
            "vSync", "msaaSamples", "fullScreenEffects", "detailDistance"};
        for (auto it = json.begin(); it != json.end(); ++it)
            if (!kFields.count(it.key()))
                Log::Warning("[", owner, "] unknown field \"", it.key(), "\" ignored");
        if (Present(f, owner, "name")) f.String("name", level.name);
        if (Present(f, owner, "renderScale")) f.Float("renderScale", level.renderScale, 0.25f, 1.0f);
        if (Present(f, owner, "particleBudget")) f.Float("particleBudget", level.particleBudget, 0.0f, 1.0f);
        if (Present(f, owner, "drawDistance")) f.Float("drawDistance", level.drawDistance, 0.1f, 1.0f);
        ReadBool(json, f, owner, "vSync", level.vSync);
        if (Present(f, owner, "msaaSamples")) {
            // Read into a local first, because the range 0 to 8 also lets through counts such as 3
            // or 5; the level changes only for an accepted count.
            int samples = level.msaaSamples;
            if (f.Int("msaaSamples", samples, 0, 8)) {
                if (samples == 0 || samples == 2 || samples == 4 || samples == 8)
                    level.msaaSamples = samples;
                else
                    Log::Error("[", owner, "] field \"msaaSamples\" should be 0, 2, 4 or 8, not ", samples,
                               "; keeping ", level.msaaSamples);
            }
        }
        ReadBool(json, f, owner, "fullScreenEffects", level.fullScreenEffects);
        if (Present(f, owner, "detailDistance")) {
            const nlohmann::json& d = json.at("detailDistance");
            JsonFields dist(d, owner + " detailDistance");
            if (dist.IsObject()) {
                for (std::size_t g = 0; g < groups.size(); ++g) {
                    if (!dist.Has(groups[g].name)) {
                        // An infinite distance marks a group that had none to carry over, so the
                        // message speaks of the far clip and not of a number being kept.
                        if (std::isinf(distances[g]))
                            Log::Warning("[", owner, "] no detail distance for \"", groups[g].name,
                                         "\"; its layers go only at the far clip");
                        else
                            Log::Warning("[", owner, "] no detail distance for \"", groups[g].name,
                                         "\"; keeping ", distances[g]);
                        continue;
                    }
                    dist.Float(groups[g].name, distances[g], 1.0f, 100000.0f);
                }
                dist.WarnUnknownFields();
            }
        }
    }
    // Reached on each path, whatever was wrong in the JSON, so that the group distances and the
    // layer table stay in step.
    level.detailDistance = std::move(distances);
    FillLayerDistances(level, groups);
}

}  // namespace

std::array<QualityLevel, QualitySettings::kLevelCount> QualitySettings::levels_ = BuiltInLevels();

void QualitySettings::SetQualityLevel(int index) {
    if (index < 0 || index >= kLevelCount) {
        Log::Warning("[QualitySettings] no quality level ", index, " (there are ", kLevelCount,
                     "); staying at ", current().name);
        return;
    }
    // The range check comes first, so a bad index is reported even while a level is forced. Asking
    // for the level already in force is silent.
    if (forced_) {
        if (index != level_)
            Log::Info("[QualitySettings] level ", index, " asked for; staying at ", current().name,
                      ", set from outside the game");
        return;
    }
    level_ = index;
}

void QualitySettings::ForceQualityLevel(std::optional<int> index) {
    // The old force has to be lifted first, or SetQualityLevel would refuse the new index. Passing
    // nullopt just lifts it, and the level stays where it was.
    forced_ = false;
    if (index) {
        SetQualityLevel(*index);
        // An index out of range leaves level_ as it was, so the comparison fails and nothing is
        // forced.
        forced_ = level_ == *index;
    }
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const QualityLevel& l : levels_) out.push_back(l.name);
    return out;
}

std::span<const QualityLevel> QualitySettings::levels() {
    return levels_;
}

std::span<const DetailGroup> QualitySettings::detailGroups() {
    // The span points into the vector that LoadLevels and ResetLevels replace, so it must not be
    // kept across either call.
    return Groups();
}

void QualitySettings::ResetLevels() {
    // Only the tables go back; the chosen level and whether it is forced stay as they are.
    levels_ = BuiltInLevels();
    Groups() = BuiltInGroups();
}

bool QualitySettings::LoadLevels() {
    std::optional<nlohmann::json> json = Resources::LoadJson(kLevelsAsset);
    if (!json) {
        Log::Error("[QualitySettings] ", kLevelsAsset, " could not be read; using the built-in levels");
        ResetLevels();
        return false;
    }
    return LoadLevels(*json);
}

// Returns false only when the table as a whole is unusable, and the built-in values are then put
// back. Errors in single fields, groups or levels are logged and the result is still true.
bool QualitySettings::LoadLevels(const nlohmann::json& table) {
    const std::string owner = kLevelsAsset;
    if (!table.is_object() || !table.contains("levels") || !table["levels"].is_array()) {
        Log::Error("[", owner, "] should be an object with a \"levels\" list; using the built-in levels");
        ResetLevels();
        return false;
    }
    // Every load starts from the built-in levels, so that what a field keeps is always the same.
    const std::vector<DetailGroup> oldGroups = BuiltInGroups();
    std::vector<DetailGroup> groups = oldGroups;
    if (table.contains("detailGroups"))
        groups = ReadGroups(table["detailGroups"], oldGroups);
    else
        Log::Warning("[", owner, "] no \"detailGroups\"; keeping the built-in groups");
    for (auto it = table.begin(); it != table.end(); ++it)
        if (it.key() != "levels" && it.key() != "detailGroups")
            Log::Warning("[", owner, "] unknown field \"", it.key(), "\" ignored");

    const nlohmann::json& list = table["levels"];
    // A wrong count is reported but not fatal, as levels are matched by position. With 6 entries,
    // levels 0 to 5 are read and 6 and 7 stay built in; a ninth entry is ignored.
    if (list.size() != static_cast<std::size_t>(kLevelCount))
        Log::Error(
            "[", owner, "] lists ", list.size(), " levels, not ", kLevelCount,
            (list.size() < static_cast<std::size_t>(kLevelCount) ? "; the rest keep the built-in values"
                                                                 : "; the rest are ignored"));
    std::array<QualityLevel, kLevelCount> levels = BuiltInLevels();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i < list.size()) {
            ReadLevel(list[i], i, levels[i], groups, oldGroups);
        } else {
            // Not in the file: its own numbers, against the groups the file set.
            levels[i].detailDistance = CarriedDistances(levels[i], groups, oldGroups);
            FillLayerDistances(levels[i], groups);
        }
    }
    // Both are stored only now, once everything is read, so the levels' distances and the groups
    // they index change together.
    levels_ = std::move(levels);
    Groups() = std::move(groups);
    return true;
}

glm::ivec2 QualitySettings::RenderSize(glm::ivec2 screen) {
    // At a scale of 0.67 a 1080 x 2400 screen gives 723.6 x 1608, rounded to 724 x 1608. The floor
    // of 1 below keeps a zero-sized screen from giving an empty render target.
    const glm::vec2 scaled = glm::round(glm::vec2(screen) * current().renderScale);
    return glm::max(glm::ivec2(scaled), glm::ivec2(1));
}

int QualitySettings::ParticleCap(int maxParticles) {
    // Zero or less means no particles at all, so it must return before the minimum of 1 applies.
    // Otherwise a cap of 10 at a budget of 0.25 gives 2.5, rounded up to 3, and a budget of 0,
    // which the file may set, still gives 1.
    if (maxParticles <= 0) return 0;
    // Rounded up so that a small effect keeps at least one particle.
    return std::max(1,
                    static_cast<int>(std::ceil(static_cast<float>(maxParticles) * current().particleBudget)));
}

}  // namespace engine
