#pragma once
// The series of daily challenges: one deed, a count and a reward per day, in order. Loaded from a
// data asset whose name prefixes every stored key of the series.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "economy/ChallengeType.h"

struct DailyChallengeDay {
    std::string Description;  // type name + " --> " + required count
    std::string SaveName;     // asset name + day index: the key of the day's reward flag
    ::ChallengeType ChallengeType = ::ChallengeType::Deliver_Passenger;
    int RequiredCount = 1;
    ::Reward Reward;
};

class DailyChallengeData {
  public:
    static constexpr const char* kAssetPath = "DataBases/DailyChallenge";

    std::string name;  // the asset's name
    std::vector<DailyChallengeDay> Days;

    // Sets every day's Description and SaveName from the asset's name.
    void Validate(std::string_view assetName);

    // A broken day (unknown type or reward, a count below 1, a negative amount) rejects the asset.
    static std::optional<DailyChallengeData> FromJson(const nlohmann::json& json);
    // The asset at that path, validated with the last part of the path as its name; nullptr (logged)
    // when it cannot be read.
    static std::shared_ptr<const DailyChallengeData> Load(std::string_view path = kAssetPath);
};
