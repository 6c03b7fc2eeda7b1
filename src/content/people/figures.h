#pragma once
// The street people: flat sprite figures drawn by tools/make_figures.py into one sheet (every frame of
// every figure) and one sheet of faces, described by assets/People/figures.json. Each figure becomes a
// template that the figure pool copies: an NpcPawn root that the camera-facing Billboard turns, a
// sprite child whose Animator steps through the figure's frames, and a box held for luggage.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {
class AnimatorController;
class GameObject;
class Material;
class Texture;
class Transform;
}  // namespace engine
class NpcPawnPool;

namespace content {

inline constexpr const char* kFigureIndexPath = "People/figures";
inline constexpr const char* kFiguresScene = "Figures";
inline constexpr const char* kNpcPawnPoolName = "NpcPawnPool";

// The animations every figure has, as the index names them.
inline constexpr std::array<const char*, 8> kFigureAnimations = {"idle",  "walk", "run",   "wave",
                                                                 "carry", "hold", "enter", "exit"};

struct FigureInfo {
    std::string name;
    bool vip = false;
    int weight = 1;
    float speedRatio = 1.0f;
    glm::ivec4 avatar{0};  // in the avatar sheet, pixels from its top-left: x, y, width, height
    std::map<std::string, std::vector<glm::ivec4>, std::less<>> animations;  // frames, sheet pixels
};

struct FigureIndex {
    std::string sheet;        // asset path of the frames' sheet
    std::string avatarSheet;  // asset path of the faces' sheet
    float pixelsPerMetre = 50.0f;
    int footPixels = 0;  // the soles stand this far above a frame's bottom edge
    std::map<std::string, float, std::less<>> frameRates;
    std::map<std::string, bool, std::less<>> loops;
    glm::ivec4 boxRect{0};
    glm::vec2 boxCentre{0.0f};  // where the held box sits, metres from the feet, facing the way it walks
    std::vector<FigureInfo> figures;

    // Null (with the reason in `error`) when anything is missing or out of range: a figure short of
    // an animation would freeze on the street, so a broken index gives no figures at all.
    static std::optional<FigureIndex> Read(const nlohmann::json& json, std::string* error);
};

// The index, or null with an error logged (missing file, bad JSON, a broken entry).
std::optional<FigureIndex> LoadFigureIndex(std::string_view path = kFigureIndexPath);

// The states and transitions every figure uses, its clips stepping the sprite's rect through `figure`'s
// frames on a sheet of sheetSize pixels. Parameters: "Walk", "Run", "Rotate", "Box", "WantTaxi" (bools),
// "Enter", "Exit" (triggers).
std::shared_ptr<const engine::AnimatorController> BuildFigureController(const FigureIndex& index,
                                                                        const FigureInfo& figure,
                                                                        glm::ivec2 sheetSize);

struct FigureTemplates {
    std::vector<engine::GameObject*> regular;
    std::vector<int> regularWeights;
    std::vector<engine::GameObject*> vip;
};

// One template per figure of the index (under `shelf`, which should be inactive). Sheets that cannot
// be loaded, or frames outside them, are logged and leave those figures out.
FigureTemplates BuildFigureTemplates(const FigureIndex& index, engine::Transform* shelf);

// The scene's "NpcPawnPool" object with every figure of the shipped index, so that
// NpcPawnPool::Instance->Get(false / true) lends regular and VIP figures. Without a usable index the
// pool is still made, and lends nothing.
NpcPawnPool* BuildNpcPawnPool(engine::Transform* parent = nullptr, int initialSize = 10);

inline constexpr const char* kDriverFiguresPath = "People/drivers";

// A driver of the driver store, dressed as one of the street figures.
struct DriverFigure {
    std::string templateName;  // as the driver catalogue names it, e.g. "Drivers/Reza"
    std::string figure;        // a figure of the index
};
// The list "drivers" of the driver figures asset; null (with the reason) when an entry is incomplete,
// repeated or names a figure the index lacks.
std::optional<std::vector<DriverFigure>> ReadDriverFigures(const nlohmann::json& json,
                                                           const FigureIndex& index, std::string* error);
// Registers a template per driver figure, each a standing figure built from the street's sheets.
void RegisterDriverFigures();

// "--scene Figures": the figures lined up on a pavement, each in another animation.
void RegisterFiguresScene();

}  // namespace content
