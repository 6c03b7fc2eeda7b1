/*
 * Checks asset loading against real files in a temporary folder, from path lookup through JSON
 * parsing to typed assets, and then the reader that takes single fields out of parsed JSON.
 * Resources keeps its root and cache for the whole process, so the fixture points it at the
 * folder, clears the cache, and undoes both at the end. Tests write a file, load it by name, and
 * use a LogCapture to see what was reported on failure.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Resources;

namespace {

// A scratch assets folder that is the root while the fixture lives.
class ResourcesTest : public ::testing::Test {
  protected:
    testsupport::TempDir scratch{"taxi-assets"};
    // Initialised from scratch, so it must stay declared after it.
    fs::path root = scratch.path();

    ResourcesTest() {
        Resources::SetRoot(root);
        // Without this, an asset kept from an earlier test could answer for the same name in this
        // folder.
        Resources::ClearCache();
    }
    ~ResourcesTest() override {
        // Runs before scratch is destroyed, so Resources has let go of the folder by then.
        Resources::SetRoot({});
        Resources::ClearCache();
    }

    void Write(const fs::path& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a test loads it. Binary mode keeps the line ends as written.
        std::ofstream(root / rel, std::ios::binary) << text;
    }
};

struct Counter {
    int value = 0;
    static inline int parses = 0;
    static std::optional<Counter> FromJson(const nlohmann::json& j) {
        // Counted before the checks, so a rejected file counts as a parse too.
        ++parses;
        // The order matters: operator[] on a const json must not be given a missing key, so
        // contains comes first, and is_object before that.
        if (!j.is_object() || !j.contains("value") || !j["value"].is_number_integer()) return std::nullopt;
        return Counter{j["value"].get<int>()};
    }
};

TEST_F(ResourcesTest, LoadsTextAndJsonByName) {
    Write("Databases/CarDatabase.json", R"({"cars": ["Peykan", "Dyane"]})");
    Write("notes.txt", "line one\nline two\n");
    EXPECT_EQ(Resources::LoadText("notes.txt"), "line one\nline two\n");
    auto json = Resources::LoadJson("Databases/CarDatabase");  // no extension: .json
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["cars"][1], "Dyane");
    EXPECT_TRUE(Resources::LoadJson("Databases/CarDatabase.json"));
    // A leading dot and a doubled slash are tidied away and lead to the same file.
    EXPECT_TRUE(Resources::LoadJson("./Databases//CarDatabase"));
}

TEST_F(ResourcesTest, FindsAFileWhoseNameDiffersOnlyInCase) {
    Write("DataBases/CurrencyDB.json", R"({"ok": true})");
    EXPECT_TRUE(Resources::LoadJson("Databases/CurrencyDB"));
    // Case is ignored in folder names as well as in the file name.
    EXPECT_TRUE(Resources::LoadJson("databases/currencydb"));

    // Two candidates: refuse rather than guess.
    Write("Pair/a.json", "1");
    Write("Pair/A.json", "2");
    // An exact match wins, so A.json beside it is no conflict.
    EXPECT_EQ(Resources::LoadJson("Pair/a"), 1);
    LogCapture log;
    Write("Two/x.JSON", "1");
    Write("Two/X.json", "2");
    // Neither file is spelled exactly x.json, and both match when case is ignored.
    EXPECT_FALSE(Resources::LoadJson("Two/x"));
    EXPECT_TRUE(log.ContainsSubstring("not found"));
}

TEST_F(ResourcesTest, FailuresAreLoggedWithTheReason) {
    Write("broken.json", "{\n  \"a\": 1,\n  \"b\": tru\n}\n");
    // Creates a directory called folder.json, so the name resolves to something that exists but
    // cannot be read as a file.
    Write("folder.json/inner.json", "{}");
    struct Case {
        const char* path;
        const char* logged;
    };
    // Any ".." is refused, even where the path would not leave the root: "Databases/.." would be
    // the root itself.
    const Case cases[] = {
        {"missing", "not found"},
        {"broken", "line 3"},
        {"folder", "is not a file"},
        {"", "empty asset path"},
        {"/etc/passwd", "absolute"},
        {"../outside", "\"..\""},
        {"Databases/../../outside", "\"..\""},
        {"Databases/..", "\"..\""},
        {"Databases/", "names no file"},
    };
    for (const Case& c : cases) {
        // A new capture for each path, so the count of one error belongs to that path alone.
        LogCapture log;
        EXPECT_FALSE(Resources::LoadJson(c.path)) << c.path;
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.path;
        EXPECT_TRUE(log.ContainsSubstring(c.logged))
            << c.path << ": " << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
}

// Every way a file can fail to be JSON gets the same report with a position, never an exception:
// nlohmann-json throws out_of_range rather than parse_error for a number no double can hold.
TEST_F(ResourcesTest, EveryUnreadableJsonIsReportedWithItsPlace) {
    struct Case {
        const char* text;
        const char* place;
        const char* detail;
    };
    // A number out of range is placed at its first character: in the first text the 1 of 1e999 is
    // column 7. A bad literal is placed where reading stopped: the u of tru is column 10.
    const Case cases[] = {
        {"{\"a\": 1e999}", "line 1, column 7", "1e999"},
        {"{\n  \"a\": 1,\n  \"b\": -2E+400\n}", "line 3, column 8", "-2E+400"},
        {"[0.5, 1e400]", "line 1, column 7", "1e400"},
        {"{\n  \"a\": 1,\n  \"b\": tru\n}\n", "line 3, column 10", "invalid literal"},
        {"", "line 1, column 1", "unexpected end of input"},
    };
    for (const Case& c : cases) {
        Write("odd.json", c.text);
        LogCapture log;
        std::optional<nlohmann::json> json;
        EXPECT_NO_THROW(json = Resources::LoadJson("odd")) << c.text;
        EXPECT_FALSE(json) << c.text;
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << c.text;
        // With nothing logged, the empty string makes the checks below fail instead of reading
        // past the end of the list.
        const std::string line = log.Lines().empty() ? "" : log.Lines()[0].text;
        EXPECT_NE(line.find("asset \"odd\" is not valid JSON at " + std::string(c.place)), std::string::npos)
            << line;
        EXPECT_NE(line.find(c.detail), std::string::npos) << line;
    }
}

// A reader that trusts the asset's types must cost the asset, not the game.
struct Careless {
    int value = 0;
    static std::optional<Careless> FromJson(const nlohmann::json& j) {
        // Throws for each text in the test below: get on a string, at on a missing key, and at
        // with a key on an array. Load has to catch these and return null.
        return Careless{j.at("value").get<int>()};
    }
};

TEST_F(ResourcesTest, AReaderThatThrowsOnAWrongTypeOnlyRejectsTheAsset) {
    for (const char* text : {R"({"value": "seven"})", R"({"other": 1})", R"([1, 2])"}) {
        Write("Careless.json", text);
        LogCapture log;
        std::shared_ptr<const Careless> loaded;
        EXPECT_NO_THROW(loaded = Resources::Load<Careless>("Careless")) << text;
        EXPECT_EQ(loaded, nullptr) << text;
        EXPECT_TRUE(log.ContainsSubstring("holds no usable asset")) << text;
    }
    Write("Careless.json", R"({"value": 3})");
    auto good = Resources::Load<Careless>("Careless");
    ASSERT_NE(good, nullptr) << "a rejected asset is read again on next use";
    EXPECT_EQ(good->value, 3);
}

TEST_F(ResourcesTest, TypedLoadsAreKeptButFailuresAreTriedAgain) {
    // The counter is static, so it is zeroed for the count further down to hold.
    Counter::parses = 0;
    EXPECT_EQ(Resources::Load<Counter>("Counter"), nullptr);  // missing
    Write("Counter.json", R"({"value": "seven"})");
    LogCapture log;
    EXPECT_EQ(Resources::Load<Counter>("Counter"), nullptr);  // present but unusable
    EXPECT_TRUE(log.ContainsSubstring("holds no usable asset"));
    Write("Counter.json", R"({"value": 7})");
    auto first = Resources::Load<Counter>("Counter");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 7);

    // Kept: a changed file is not read again, and both spellings share the entry.
    Write("Counter.json", R"({"value": 8})");
    // Returns the same pointer, not just an equal value.
    EXPECT_EQ(Resources::Load<Counter>("Counter.json"), first);
    // The missing file was not parsed, "seven" was the first parse and 7 the second; the kept
    // asset added none.
    EXPECT_EQ(Counter::parses, 2);

    // Drops the cache's share only. The pointer in first keeps the old object alive with 7, while
    // the next load reads 8 from disk.
    Resources::ClearCache();
    auto second = Resources::Load<Counter>("Counter");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->value, 8);
    EXPECT_EQ(first->value, 7) << "a held asset outlives the cache";
}

TEST_F(ResourcesTest, RootComesFromSetRootThenEnvironmentThenBuild) {
    EXPECT_EQ(Resources::Root(), root);
    // An empty path lifts the override, so the environment is consulted next. It is looked up on
    // each call, as the set and unset below show.
    Resources::SetRoot({});
    const char* old = std::getenv("TAXI_ASSET_DIR");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    ::setenv("TAXI_ASSET_DIR", "/from/env", 1);
    EXPECT_EQ(Resources::Root(), fs::path("/from/env"));
    ::unsetenv("TAXI_ASSET_DIR");
    EXPECT_EQ(Resources::Root(), fs::path(TAXI_TEST_ASSET_DIR));
    // Puts the variable back for the rest of the process. The checks above are EXPECTs, so a
    // failure still reaches this line.
    if (old) ::setenv("TAXI_ASSET_DIR", saved.c_str(), 1);
}

// The field reader every data asset uses.
TEST(JsonFields, TakesGoodFieldsAndKeepsDefaultsForBadOnes) {
    // 3000000000 is above the 32-bit limit of 2147483647. 1e39 fits a double, so the parse
    // succeeds, but it is too large for a float and the field reader has to turn it down.
    auto json = nlohmann::json::parse(R"({
        "count": 5, "negative": -3, "huge": 3000000000, "wrongType": "5", "fraction": 2.5,
        "ratio": 0.5, "intAsFloat": 2, "tooBig": 1e39,
        "name": "HoodSmoke", "notName": 4,
        "tierByName": "High", "tierByNumber": 0, "tierUnknown": "Ultra", "tierOut": 9,
        "stray": true
    })");
    enum class Tier { Low = 0, Medium = 1, High = 2 };
    // The error text for an unknown name lists the tiers in this order.
    std::initializer_list<std::pair<std::string_view, Tier>> tiers = {
        {"Low", Tier::Low}, {"Medium", Tier::Medium}, {"High", Tier::High}};
    LogCapture log;
    engine::JsonFields f(json, "Sample");
    int count = 1, negative = 1, huge = 1, wrongType = 1, fraction = 1, absent = 1;
    EXPECT_TRUE(f.Int("count", count, 0));
    EXPECT_FALSE(f.Int("negative", negative, 0));
    EXPECT_FALSE(f.Int("huge", huge));
    EXPECT_FALSE(f.Int("wrongType", wrongType));
    EXPECT_FALSE(f.Int("fraction", fraction));
    EXPECT_FALSE(f.Int("absent", absent));
    EXPECT_EQ(count, 5);
    // Five variables that each kept their 1 add up to 5.
    EXPECT_EQ(negative + huge + wrongType + fraction + absent, 5) << "rejected fields keep their value";

    float ratio = 9, intAsFloat = 9, tooBig = 9;
    EXPECT_TRUE(f.Float("ratio", ratio, 0, 1));
    EXPECT_TRUE(f.Float("intAsFloat", intAsFloat));
    EXPECT_FALSE(f.Float("tooBig", tooBig));
    EXPECT_EQ(ratio, 0.5f);
    EXPECT_EQ(intAsFloat, 2.0f);
    EXPECT_EQ(tooBig, 9.0f);

    std::string name = "x", notName = "kept";
    EXPECT_TRUE(f.String("name", name));
    EXPECT_FALSE(f.String("notName", notName));
    EXPECT_EQ(name, "HoodSmoke");
    EXPECT_EQ(notName, "kept");

    Tier a = Tier::Medium, b = Tier::Medium, c = Tier::Medium, d = Tier::Medium;
    EXPECT_TRUE(f.Enum("tierByName", a, tiers));
    // A number is matched against the enum's values, so 0 picks Low, while 9 belongs to no tier.
    EXPECT_TRUE(f.Enum("tierByNumber", b, tiers));
    EXPECT_FALSE(f.Enum("tierUnknown", c, tiers));
    EXPECT_FALSE(f.Enum("tierOut", d, tiers));
    EXPECT_EQ(a, Tier::High);
    EXPECT_EQ(b, Tier::Low);
    EXPECT_EQ(c, Tier::Medium);
    EXPECT_EQ(d, Tier::Medium);

    // Has to come after the reads: a field counts as known once it was asked for, even if its
    // value was rejected.
    f.WarnUnknownFields();
    // Four bad integers, tooBig, notName and two bad tiers make eight. The absent field returned
    // false without an error.
    EXPECT_EQ(log.Count(LogLevel::Error), 8u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("[Sample] unknown field \"stray\" ignored"));
    EXPECT_TRUE(log.ContainsSubstring(
        "[Sample] field \"negative\" should be a 32-bit integer of at least 0, not -3; keeping 1"));
    EXPECT_TRUE(log.ContainsSubstring("[Sample] field \"tierUnknown\" should be one of Low, Medium, High"));
}

}  // namespace
