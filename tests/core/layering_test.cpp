// The folders of src/ stand in layers, and a file includes only its own layer and those below it.
// These tests read every source file's quoted includes and hold them to that order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The game subsystems from bottom to top. The core services sit below all of them, the flow above.
const std::vector<std::string> kSubsystems = {"economy", "vehicle",  "cameras",    "traffic", "street",
                                              "taxi",    "stations", "navigation", "menus",   "online"};
// Leaves stand outside the bottom-to-top order: a subsystem may include them whatever its
// position. They may not include each other, since two leaves have different names and the leaf
// rule admits just platform/ and the core services.
const std::set<std::string> kLeaves = {"text", "worldtools"};
// The menu and drive flow: the drive's switch, the menu state machine, the loader and the pause page.
// They run the game and may reach every subsystem. The rest of core/ (saved state, panels, time,
// tutorial pages, the gameplay controls, the menu states) are services every folder uses.
const std::set<std::string> kFlowClasses = {"GameCore", "Base", "BaseLoading", "GamePlay_Pause"};

// Unknown is the fallback for a path that fits no layer, and Broken refuses it on either side of
// an include.
enum class Kind { Platform, CoreServices, Subsystem, Leaf, Flow, Content, App, Unknown };

// Two paths with the same name count as one layer and may include each other freely. The rank is
// compared just when both sides are subsystems, so the 0 given to other kinds carries no order.
struct Unit {
    Kind kind = Kind::Unknown;
    std::string name;  // folder, or "core services" / "core flow"
    int rank = 0;      // order among the subsystems (services -1, flow above all)
};

// Which layer a path under src/ (written with '/') belongs to.
Unit UnitOf(const std::string& path) {
    const auto slash = path.find('/');
    // A path without a slash has no folder to judge. That also refuses an include written relative
    // to its own folder, such as "UI_Main.h" from menus/, so includes must be spelled from src/.
    if (slash == std::string::npos) return {Kind::Unknown, path, 0};
    const std::string folder = path.substr(0, slash);
    if (folder == "platform") return {Kind::Platform, folder, 0};
    if (folder == "content") return {Kind::Content, folder, 0};
    if (folder == "app") return {Kind::App, folder, 0};
    if (kLeaves.count(folder)) return {Kind::Leaf, folder, 0};
    if (folder == "core") {
        // The stem drops folder and extension, so core/GameCore.h and core/GameCore.cpp both
        // become "GameCore" and land in the same layer. A new flow class has to be added to
        // kFlowClasses, or it is held to the stricter rule for services.
        const std::string stem = fs::path(path).stem().string();
        if (kFlowClasses.count(stem)) return {Kind::Flow, "core flow", static_cast<int>(kSubsystems.size())};
        return {Kind::CoreServices, "core services", -1};
    }
    const auto it = std::find(kSubsystems.begin(), kSubsystems.end(), folder);
    // The position in kSubsystems is the rank: economy is 0, vehicle 1 and online 9. Reordering
    // that list therefore changes which includes are allowed.
    if (it != kSubsystems.end()) return {Kind::Subsystem, folder, static_cast<int>(it - kSubsystems.begin())};
    return {Kind::Unknown, folder, 0};
}

// Groups the layers that app/, content/ and the flow may all reach. Platform is not among them, so
// those callers test for it separately.
bool IsGame(Kind k) {
    return k == Kind::CoreServices || k == Kind::Subsystem || k == Kind::Leaf || k == Kind::Flow;
}

// Why `file` may not include `include`, or nothing when it may. Both are paths under src/.
std::optional<std::string> Broken(const std::string& file, const std::string& include) {
    const Unit from = UnitOf(file);
    const Unit to = UnitOf(include);
    // The including file is judged first, so a folder missing from the order is reported as such
    // whatever it includes.
    if (from.kind == Kind::Unknown) return "src/" + from.name + "/ has no place in the layer order";
    if (to.kind == Kind::Unknown) return "\"" + include + "\" is not in a folder of the layer order";
    // Handles includes within one folder, within the core services and within the flow, so the
    // cases below see two different layers.
    if (from.name == to.name) return std::nullopt;
    switch (from.kind) {
        case Kind::Platform:
            if (to.kind == Kind::Platform) return std::nullopt;
            return "platform/ includes no game folder";
        case Kind::App:
            if (to.kind == Kind::Content || to.kind == Kind::Platform || IsGame(to.kind)) return std::nullopt;
            return "app/ includes content/ and below only";
        case Kind::Content:
            if (to.kind == Kind::Platform || IsGame(to.kind)) return std::nullopt;
            return "content/ includes the game folders and platform/, never app/";
        case Kind::Leaf:
            if (to.kind == Kind::Platform || to.kind == Kind::CoreServices) return std::nullopt;
            return from.name + "/ is a leaf: it includes only platform/ and the core services";
        case Kind::CoreServices:
            // Services may include leaves and leaves may include services, so this rule alone
            // would let a pair depend on each other. NoTwoFoldersIncludeEachOther is what catches
            // that.
            if (to.kind == Kind::Platform || to.kind == Kind::Leaf) return std::nullopt;
            return "the core services include no flow class and no higher folder";
        case Kind::Flow:
            if (to.kind == Kind::Platform || IsGame(to.kind)) return std::nullopt;
            return "the flow includes the game folders and platform/, not " + to.name + "/";
        case Kind::Subsystem:
            if (to.kind == Kind::Platform || to.kind == Kind::CoreServices || to.kind == Kind::Leaf)
                return std::nullopt;
            // Strictly lower rank is required: vehicle (1) may include economy (0), but the
            // reverse asks for 1 < 0 and is refused. Equal ranks cannot get here, since they would
            // share a name.
            if (to.kind == Kind::Subsystem && to.rank < from.rank) return std::nullopt;
            // The flow on top of core/ is the one place every subsystem may reach up to: its start-of-drive
            // event and menu state are what the parts below listen to.
            if (to.kind == Kind::Flow) return std::nullopt;
            // Lower subsystems have already returned, so what is left is a higher one and the
            // message can say so. Content and app fall through to the general wording.
            if (to.kind == Kind::Subsystem)
                return from.name + "/ includes only itself, lower folders and the leaves; " + to.name +
                       "/ is higher";
            return from.name + "/ includes no " + to.name + "/";
        // Cannot be reached, as Unknown returned before the switch; it is listed so that the
        // switch names each kind.
        case Kind::Unknown:
            break;
    }
    return "unknown layer";
}

// One quoted include with the place it was found, kept so that a failure can point at file and
// line.
struct Include {
    std::string file;  // under src/
    std::string target;
    int line = 0;
};

// The path of a line `#include "path"`, or nothing.
std::optional<std::string> QuotedInclude(const std::string& line) {
    // The index moves from token to token, skipping spaces and tabs. For `  #  include "a/b.h"` it
    // stops at 2 for the hash, 5 for the word and 13 for the opening quote; the closing quote is
    // at 19, so 19 - 13 - 1 = 5 characters are taken.
    std::size_t i = line.find_first_not_of(" \t");
    // A line commented out with // starts with a slash and is dropped here.
    if (i == std::string::npos || line[i] != '#') return std::nullopt;
    i = line.find_first_not_of(" \t", i + 1);
    // The npos test must come first, because compare throws when its start lies past the end of
    // the string.
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return std::nullopt;
    i = line.find_first_not_of(" \t", i + 7);
    // Angle-bracket includes end here, which keeps system and library headers out of the layer
    // check.
    if (i == std::string::npos || line[i] != '"') return std::nullopt;
    const std::size_t end = line.find('"', i + 1);
    if (end == std::string::npos) return std::nullopt;
    return line.substr(i + 1, end - i - 1);
}

std::vector<Include> ReadIncludes(const fs::path& root) {
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".inl") continue;
        // UnitOf splits at '/', so the path is made relative to the root and written with that
        // separator on each platform.
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::string text;
        int line = 0;
        while (std::getline(in, text)) {
            ++line;
            if (auto target = QuotedInclude(text)) out.push_back({rel, *target, line});
        }
    }
    // Directory iteration has no specified order. Sorting makes reports repeatable and decides
    // which include serves as the example for a pair of layers later on.
    std::sort(out.begin(), out.end(), [](const Include& a, const Include& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return out;
}

const fs::path kSourceDir = TAXI_TEST_SOURCE_DIR;

const std::vector<Include>& SourceIncludes() {
    // The tree is read on the first call and shared by the tests that need it; the static keeps
    // the returned reference valid between them.
    static const std::vector<Include> includes = ReadIncludes(kSourceDir);
    return includes;
}

// Feeds fixed paths to Broken without touching the disk, so the named files need not exist.
// Several rows come as a pair with the direction reversed, such as CamSys and CarController, to
// show that just one way is open.
TEST(Layering, RuleTable) {
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    const Case cases[] = {
        {"platform/ui/button.cpp", "platform/ui/graphic.h", true},
        {"platform/ui/button.cpp", "core/UIPanel.h", false},
        {"core/UIPanel.cpp", "core/TimeService.h", true},
        {"core/UIPanel.cpp", "text/PersianLang.h", true},
        {"core/TimeService.cpp", "core/GameCore.h", false},
        {"core/PlayerSave.cpp", "economy/CoinSystem.h", false},
        {"core/Base.cpp", "menus/UI_Main.h", true},
        {"core/GameCore.cpp", "core/Base.h", true},
        {"core/GameCore.cpp", "content/ui/ui_kit.h", false},
        {"economy/CoinSystem.cpp", "core/PlayerSave.h", true},
        {"economy/CoinSystem.cpp", "vehicle/Fuel.h", false},
        {"vehicle/Fuel.cpp", "economy/CoinSystem.h", true},
        {"vehicle/CarController.cpp", "cameras/CamSys.h", false},
        {"vehicle/CarController.cpp", "core/GameCore.h", true},
        {"cameras/CamSys.cpp", "core/Base.h", true},
        {"core/TutorialPage.cpp", "core/Base.h", false},
        {"cameras/CamSys.cpp", "vehicle/CarController.h", true},
        {"menus/UI_Main.cpp", "stations/UI_FuelPage.h", true},
        {"stations/UI_FuelPage.cpp", "menus/ConfettiSpawner.h", false},
        {"online/Remote.cpp", "worldtools/Billboard.h", true},
        {"worldtools/Billboard.cpp", "core/MathHelper.h", true},
        {"worldtools/Billboard.cpp", "cameras/CamDirector.h", false},
        {"worldtools/Billboard.cpp", "text/PersianLang.h", false},
        {"text/PersianLang.cpp", "economy/CoinSystem.h", false},
        {"content/city/city_builder.cpp", "core/GameCore.h", true},
        {"content/city/city_builder.cpp", "app/main.h", false},
        {"menus/UI_Main.cpp", "content/ui/ui_kit.h", false},
        {"app/main.cpp", "content/game_content.h", true},
        {"tools/gen.cpp", "platform/log.h", false},
        {"menus/UI_Main.cpp", "UI_Main.h", false},
    };
    for (const Case& c : cases) {
        const auto why = Broken(c.file, c.include);
        EXPECT_EQ(!why.has_value(), c.allowed) << c.file << " -> " << c.include << (why ? ": " + *why : "");
    }
}

TEST(Layering, ReadsQuotedIncludesOnly) {
    EXPECT_EQ(QuotedInclude("#include \"core/UIPanel.h\""), "core/UIPanel.h");
    EXPECT_EQ(QuotedInclude("  #  include \"a/b.h\"  // why"), "a/b.h");
    EXPECT_EQ(QuotedInclude("#include <vector>"), std::nullopt);
    EXPECT_EQ(QuotedInclude("// #include \"core/UIPanel.h\""), std::nullopt);
    EXPECT_EQ(QuotedInclude("#pragma once"), std::nullopt);
}

TEST(Layering, EveryIncludeKeepsTheLayerOrder) {
    // Iterating a folder that does not exist would throw, and a wrong one would yield nothing
    // useful, so the path is checked first.
    ASSERT_TRUE(fs::is_directory(kSourceDir / "platform")) << kSourceDir;
    const std::vector<Include>& includes = SourceIncludes();
    // An empty scan would contain no broken include and pass. The floor of 500 turns a failed scan
    // into a failure.
    ASSERT_GT(includes.size(), 500u) << "too few includes found under " << kSourceDir;
    std::ostringstream broken;
    int count = 0;
    for (const Include& inc : includes) {
        // Violations are gathered instead of stopping at the first, so one run lists them all.
        if (const auto why = Broken(inc.file, inc.target)) {
            ++count;
            broken << "\n  src/" << inc.file << ":" << inc.line << " includes \"" << inc.target
                   << "\": " << *why;
        }
    }
    EXPECT_EQ(count, 0) << broken.str();
}

// Looks for direct two-way pairs between layers, including those that Broken permits in both
// directions; a loop through three or more layers is not searched for.
TEST(Layering, NoTwoFoldersIncludeEachOther) {
    // One example include per direction between layers.
    std::map<std::pair<std::string, std::string>, Include> edges;
    for (const Include& inc : SourceIncludes()) {
        const Unit from = UnitOf(inc.file);
        const Unit to = UnitOf(inc.target);
        // Unknown layers are left to EveryIncludeKeepsTheLayerOrder, and an include inside one
        // layer is not an edge.
        if (from.kind == Kind::Unknown || to.kind == Kind::Unknown || from.name == to.name) continue;
        if (from.kind == Kind::Flow || to.kind == Kind::Flow) continue;  // the flow may be in a cycle
        // emplace keeps the entry already present, so with sorted input the example is the
        // earliest file and line for that direction.
        edges.emplace(std::make_pair(from.name, to.name), inc);
    }
    ASSERT_FALSE(edges.empty());
    std::ostringstream cycles;
    int count = 0;
    for (const auto& [key, there] : edges) {
        // A two-way pair sits in the map under both orders. Taking just the one with the smaller
        // name first reports it once.
        if (key.first > key.second) continue;
        const auto back = edges.find({key.second, key.first});
        if (back == edges.end()) continue;
        ++count;
        cycles << "\n  " << key.first << " <-> " << key.second << ": src/" << there.file << ":" << there.line
               << " includes \"" << there.target << "\" and src/" << back->second.file << ":"
               << back->second.line << " includes \"" << back->second.target << "\"";
    }
    EXPECT_EQ(count, 0) << cycles.str();
}

}  // namespace
