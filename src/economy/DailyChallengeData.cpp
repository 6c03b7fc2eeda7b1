/*
 * Turns the series asset into checked days. FromJson reads the rows and gives up on the first bad
 * one, so a series is taken whole or not at all. Load fetches the parsed asset, copies it and lets
 * Validate fill in the names derived from the asset's path.
 */
#include "economy/DailyChallengeData.h"

#include <nlohmann/json.hpp>

#include "platform/assets/resources.h"
#include "platform/log.h"

void DailyChallengeData::Validate(std::string_view assetName) {
    name = std::string(assetName);
    for (std::size_t i = 0; i < Days.size(); ++i) {
        DailyChallengeDay& d = Days[i];
        d.Description =
            std::string(ChallengeTypeName(d.ChallengeType)) + " --> " + std::to_string(d.RequiredCount);
        // Day 0 of "DailyChallenge" gets "DailyChallenge0". The key depends on position, so moving
        // a day in the list or renaming the asset ties it to a different stored reward flag.
        d.SaveName = name + std::to_string(i);
    }
}

std::optional<DailyChallengeData> DailyChallengeData::FromJson(const nlohmann::json& json) {
    // Logs the reason and yields nullopt, so each check below can reject the asset in one return
    // statement.
    const auto fail = [](auto&&... what) {
        engine::Log::Error("[DailyChallengeData] ", what...);
        return std::nullopt;
    };
    if (!json.is_object() || !json.contains("Days") || !json["Days"].is_array())
        return fail("the asset should be an object with a list \"Days\"");
    DailyChallengeData data;
    int index = 0;
    for (const nlohmann::json& row : json["Days"]) {
        if (!row.is_object()) return fail("day ", index, " is not an object");
        DailyChallengeDay day;
        const std::string type = row.value("ChallengeType", std::string("Deliver_Passenger"));
        const auto t = ChallengeTypeFromName(type);
        if (!t) return fail("day ", index, " has the unknown deed \"", type, "\"");
        day.ChallengeType = *t;
        // Fetched as raw JSON so that a fraction or a string reaches the check below instead of
        // being converted. A missing count means 1.
        const nlohmann::json count = row.value("RequiredCount", nlohmann::json(1));
        // The range is tested as long long before the value is narrowed to int, so a huge number
        // is refused rather than wrapped into a plausible one.
        if (!count.is_number_integer() || count.get<long long>() < 1 || count.get<long long>() > 1'000'000)
            return fail("day ", index, " needs a whole RequiredCount of 1 or more");
        day.RequiredCount = count.get<int>();
        if (!row.contains("Reward") || !row["Reward"].is_object())
            return fail("day ", index, " has no Reward");
        const nlohmann::json& r = row["Reward"];
        const auto rt = RewardTypeFromName(r.value("Type", std::string()));
        if (!rt) return fail("day ", index, " has a reward of neither Coin nor Gem");
        const nlohmann::json amount = r.value("Amount", nlohmann::json(0));
        // Zero is allowed here, unlike for the count: a day may pay nothing, but it must ask for
        // at least one deed.
        if (!amount.is_number_integer() || amount.get<long long>() < 0 ||
            amount.get<long long>() > 100'000'000)
            return fail("day ", index, " has a reward amount that is not a whole number of 0 or more");
        day.Reward = {*rt, amount.get<int>()};
        data.Days.push_back(std::move(day));
        ++index;
    }
    return data;
}

std::shared_ptr<const DailyChallengeData> DailyChallengeData::Load(std::string_view path) {
    std::shared_ptr<const DailyChallengeData> raw = engine::Resources::Load<DailyChallengeData>(path);
    if (!raw) {
        engine::Log::Error("[DailyChallengeData] the series at \"", path, "\" could not be loaded");
        return nullptr;
    }
    // The loaded asset is const and shared, so the names are written into a copy.
    auto validated = std::make_shared<DailyChallengeData>(*raw);
    const std::size_t slash = path.find_last_of('/');
    // "DataBases/DailyChallenge" gives the name "DailyChallenge"; a path without a slash is used
    // whole.
    validated->Validate(slash == std::string_view::npos ? path : path.substr(slash + 1));
    return validated;
}
