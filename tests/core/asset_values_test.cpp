// Every shipped data asset, with any one of its values swapped for a value of another type, is read
// without an exception escaping its reader: a hand-edited asset costs a field or the asset, never
// the game.
#include <gtest/gtest.h>

#include <unistd.h>
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GlobalData.h"
#include "core/QualityProfile.h"
#include "economy/CarDatabase.h"
#include "economy/CurrencyDB.h"
#include "economy/DriverDatabase.h"
#include "economy/UtilityDatabase.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/render/quality_settings.h"

namespace {

using Reader = std::function<void(const nlohmann::json&)>;

template <class T>
Reader ReaderOf() {
    return [](const nlohmann::json& j) { (void)T::FromJson(j); };
}

// Lists are cut to their first two entries: a reader treats the entries of a list alike.
void Trim(nlohmann::json& j) {
    if (j.is_array() && j.size() > 2) j.erase(j.begin() + 2, j.end());
    if (j.is_structured())
        for (auto& child : j) Trim(child);
}

nlohmann::json ReadShipped(const std::string& rel) {
    std::ifstream in(std::string(TAXI_TEST_ASSET_DIR) + "/" + rel, std::ios::binary);
    nlohmann::json j = nlohmann::json::parse(in);
    Trim(j);
    return j;
}

// The place of every value in the document, objects and arrays included.
void Places(const nlohmann::json& j, const nlohmann::json::json_pointer& at,
            std::vector<nlohmann::json::json_pointer>& out) {
    out.push_back(at);
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) Places(it.value(), at / it.key(), out);
    if (j.is_array())
        for (std::size_t i = 0; i < j.size(); ++i) Places(j[i], at / i, out);
}

struct Asset {
    const char* file;
    Reader read;
};

TEST(ShippedAssets, AValueOfAnotherTypeAnywhereNeverThrows) {
    const Asset assets[] = {
        {"GlobalData.json", ReaderOf<GlobalData>()},
        {"QualityProfiles/High.json", ReaderOf<QualityProfile>()},
        {"Databases/CarDatabase.json", ReaderOf<CarDatabase>()},
        {"Databases/DriverDatabase.json", ReaderOf<DriverDatabase>()},
        {"Databases/UtilityDatabase.json", ReaderOf<UtilityDatabase>()},
        {"DataBases/CurrencyDB.json", ReaderOf<CurrencyDB>()},
        {"Animations/GameplayControl.json", ReaderOf<engine::AnimatorController>()},
        {"Animations/Panel.json", ReaderOf<engine::AnimatorController>()},
        {"Animations/PanelShow.json", ReaderOf<engine::AnimationClip>()},
        {"Quality/Levels.json", [](const nlohmann::json& j) { engine::QualitySettings::LoadLevels(j); }},
    };
    const nlohmann::json odd[] = {"text",
                                  -1,
                                  4294967296LL,
                                  1e300,
                                  true,
                                  nullptr,
                                  nlohmann::json::object(),
                                  nlohmann::json::array({1, "x"})};
    for (const Asset& a : assets) {
        nlohmann::json doc = ReadShipped(a.file);
        std::vector<nlohmann::json::json_pointer> places;
        Places(doc, nlohmann::json::json_pointer(), places);
        int thrown = 0;
        // Deepest first, so that swapping a value in place never removes a place still to visit.
        for (auto place = places.rbegin(); place != places.rend(); ++place) {
            const nlohmann::json kept = doc[*place];
            for (const nlohmann::json& value : odd) {
                doc[*place] = value;
                engine::LogCapture quiet;
                try {
                    a.read(doc);
                } catch (const std::exception& e) {
                    if (++thrown <= 3)
                        ADD_FAILURE() << a.file << " at \"" << place->to_string() << "\" = " << value.dump()
                                      << ": " << e.what();
                }
            }
            doc[*place] = kept;
        }
        EXPECT_EQ(thrown, 0) << a.file;
    }
    engine::QualitySettings::ResetLevels();
}

// A number no double can hold makes every asset "not valid JSON": each loader reports it and
// falls back as for any unreadable asset, and the next use reads the file again.
TEST(ShippedAssets, ANumberTooLargeForADoubleIsAnUnreadableAsset) {
    const testsupport::TempDir scratch("taxi-overflow");
    const std::filesystem::path& root = scratch.path();
    for (const char* file :
         {"GlobalData.json", "Databases/CarDatabase.json", "Databases/DriverDatabase.json",
          "Databases/UtilityDatabase.json", "DataBases/CurrencyDB.json", "Animations/Panel.json"}) {
        std::filesystem::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "{\"a\": 1e999}";
    }
    engine::Resources::SetRoot(root);
    engine::Resources::ClearCache();
    const std::pair<const char*, std::function<bool()>> loads[] = {
        {"GlobalData", [] { return GlobalData::Instance() == nullptr; }},
        {"CarDatabase", [] { return CarDatabase::Instance() == nullptr; }},
        {"DriverDatabase", [] { return DriverDatabase::Instance() == nullptr; }},
        {"UtilityDatabase", [] { return UtilityDatabase::Instance() == nullptr; }},
        {"CurrencyDB", [] { return CurrencyDB::Instance() == nullptr; }},
        {"Panel", [] { return engine::AnimatorController::Load("Animations/Panel") == nullptr; }},
    };
    for (const auto& [name, failsCleanly] : loads) {
        engine::LogCapture log;
        bool refused = false;
        EXPECT_NO_THROW(refused = failsCleanly()) << name;
        EXPECT_TRUE(refused) << name;
        EXPECT_TRUE(log.ContainsSubstring("is not valid JSON at line 1, column 7")) << name;
    }
    engine::Resources::SetRoot({});
    engine::Resources::ClearCache();
}

}  // namespace
