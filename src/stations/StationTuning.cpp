/*
 * Reads the station tuning from JSON and serves it, falling back to the defaults built into the
 * struct. FromJson accepts a file only as a whole: one bad field yields nullopt, so file values
 * and built-in ones are never mixed. Get asks Resources anew on each call and returns a reference,
 * never null.
 */
#include "stations/StationTuning.h"

#include <nlohmann/json.hpp>

#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/log.h"

std::optional<StationTuning> StationTuning::FromJson(const nlohmann::json& json) {
    engine::JsonFields f(json, "StationTuning");
    if (!f.IsObject()) return std::nullopt;
    StationTuning t;
    const std::pair<const char*, float*> fields[] = {{"priceLow", &t.priceLow},
                                                     {"priceHigh", &t.priceHigh},
                                                     {"pumpRate", &t.pumpRate},
                                                     {"lowFuelThreshold", &t.lowFuelThreshold},
                                                     {"screenEdgeBuffer", &t.screenEdgeBuffer},
                                                     {"repairDuration", &t.repairDuration},
                                                     {"wornBelow", &t.wornBelow}};
    // Cleared instead of returning at once, so the loop still checks the remaining fields and one
    // load reports them all.
    bool ok = true;
    for (const auto& [name, field] : fields) {
        // The floor of 0 refuses negatives; the checks after the loop set tighter limits for
        // pumpRate and repairDuration.
        if (f.Float(name, *field, 0.0f, 1e6f)) continue;
        if (!f.Has(name)) engine::Log::Error("[StationTuning] field \"", name, "\" missing");
        ok = false;
    }
    // A pump that never moves would hold the routine forever; a repair shorter than the final second
    // would release the car before it is put at the exit.
    if (ok && t.pumpRate <= 0.0f) {
        engine::Log::Error("[StationTuning] pumpRate must be above 0");
        ok = false;
    }
    if (ok && t.repairDuration < 1.0f) {
        engine::Log::Error("[StationTuning] repairDuration must be at least 1 s");
        ok = false;
    }
    if (!ok) return std::nullopt;
    return t;
}

const StationTuning& StationTuning::Get() {
    // Static, so the reference handed out stays valid after the call.
    static const StationTuning builtIn;
    const StationTuning* kept = engine::Resources::LoadKept<StationTuning>("Tuning/Stations.json");
    if (!kept) {
        engine::Log::Warning("[StationTuning] Tuning/Stations.json could not be read; using built-in values");
        return builtIn;
    }
    return *kept;
}
