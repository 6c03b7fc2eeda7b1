#pragma once
// One kind of fare: its price range, how often it is drawn, its daily limit and its flags. The list of
// kinds is the data asset "Tuning/PassengerProfiles"; each entry's asset name is the name the passenger
// strip shows and the prefix of its daily counter in the store.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {
class Texture;
}

class PassengerProfile {
  public:
    static constexpr const char* kAssetPath = "Tuning/PassengerProfiles";
    static constexpr const char* kUsedInDaySuffix = ",-usedInDay";

    std::string name;   // asset name
    std::string title;  // Persian display title, stored shaped
    std::string icon;   // picture name; the content resolves it into Icon
    std::shared_ptr<engine::Texture> Icon;
    glm::vec4 IconRect{0.0f, 0.0f, 1.0f, 1.0f};  // the part of Icon shown (an atlas cell), uv offset and size
    std::string IconPrefab;  // template name of a marker shown instead of the icon; empty for none
    int priceMin = 0;
    int priceMax = 0;
    float spawnChance = 1.0f;
    int maxInDay = 0;  // 0 = unlimited
    bool isVIP = false;
    bool isPriority = false;
    bool isTiming = false;
    bool isGem = false;
    bool exitIfTimeOver = false;
    float normalCarSpeed = 10.0f;  // metres per second
    bool isHaveBag = false;
    bool IsDayOne = false;

    // The daily counter, read from and written to the store on every access.
    // Built once per name: the dispatcher reads the counter on every draw.
    const std::string& UsedInDayKey() const {
        if (keyName_ != name || key_.empty()) {
            keyName_ = name;
            key_ = name + kUsedInDaySuffix;
        }
        return key_;
    }
    int usedInDay() const;
    void SetUsedInDay(int value) const;
    void UseDaily() const;
    void ResetDailyUse() const;
    bool CanSpawnInToday() const;

    // One entry of the list; nullopt (logged) when it is not an object or has no name.
    static std::optional<PassengerProfile> FromJson(const nlohmann::json& json);
    // The shipped list (or the one at `path`). A file that is missing or broken is logged and gives
    // no profiles, so no passengers appear; bad entries are logged and left out.
    static std::vector<std::shared_ptr<PassengerProfile>> LoadAll(std::string_view path = kAssetPath);
    static std::vector<std::shared_ptr<PassengerProfile>> FromJsonList(const nlohmann::json& json);

  private:
    mutable std::string keyName_, key_;
};
