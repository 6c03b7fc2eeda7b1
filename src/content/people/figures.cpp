/*
 * Turns a JSON index of people and two picture sheets into animated street figures.
 * FigureIndex::Read checks the data, BuildFigureController makes an animator from a figure's
 * frames, and BuildFigure joins sprite, animator, pawn and billboard into one object tree. Two
 * paths lead there: BuildNpcPawnPool builds templates on an inactive shelf for the street's pool,
 * and RegisterDriverFigures registers factories that build a figure when its template is asked
 * for. Sheets and the material are shared between figures through weak caches. Bad data is logged
 * and leaves figures out.
 */
#include "content/people/figures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "core/DialogueData.h"
#include "core/DialogueEnums.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/render_animated_properties.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "street/NpcPawn.h"
#include "street/NpcPawnPool.h"
#include "worldtools/Billboard.h"

namespace content {

namespace {

using nlohmann::json;

// A null `error` means the caller does not want the reason, and the text is dropped.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Reads [x, y, width, height] in whole pixels. Zero is fine for a position but not for a size, so
// [0, 0, 64, 0] is refused. On failure `out` may be partly written, so callers must not use it.
bool ReadRect(const json& j, glm::ivec4& out) {
    if (!j.is_array() || j.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        if (!j[i].is_number_integer()) return false;
        // Read wide and checked before narrowing, so a huge number cannot wrap round into a valid
        // int.
        const long long v = j[i].get<long long>();
        if (v < 0 || v > engine::kMaxImageSide) return false;
        out[i] = static_cast<int>(v);
    }
    return out.z > 0 && out.w > 0;
}

// A missing key, a value of another type and an empty string count as the same failure, and `out`
// keeps its old value.
bool ReadString(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return false;
    out = it->get<std::string>();
    return true;
}

// Zero is refused because later code divides by these values, such as frame rates and pixels per
// metre. On failure `out` keeps its old value, which lets callers rely on defaults.
bool ReadPositive(const json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    const double v = it->get<double>();
    if (!std::isfinite(v) || v <= 0.0 || v > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

// Sheet pixels (from the top-left) as a sprite's rect (texture coordinates from the bottom-left).
glm::vec4 Uv(glm::ivec4 px, glm::ivec2 sheet) {
    const float w = static_cast<float>(sheet.x), h = static_cast<float>(sheet.y);
    // The result is x, y, width, height with y at the frame's lower edge. On a 1000 x 500 sheet
    // the pixels (100, 50, 200, 100) become x = 0.1, y = 1 - 150 / 500 = 0.7 and a size of 0.2 by
    // 0.2.
    return {px.x / w, 1.0f - (px.y + px.w) / h, px.z / w, px.w / h};
}

// A rect may touch the right or bottom edge. Negative positions are not tested here: ReadRect has
// already refused them.
bool Inside(glm::ivec4 r, glm::ivec2 size) {
    return r.x + r.z <= size.x && r.y + r.w <= size.y;
}

// Every line a person can say, keys only: the voices come later and a line found is still reported.
std::shared_ptr<const DialogueData> NpcVoice() {
    // Built on the first call and shared read-only by the figures, which need no copies of their
    // own.
    static const std::shared_ptr<const DialogueData> voice = [] {
        auto d = std::make_shared<DialogueData>();
        d->name = "NpcVoice";
        d->characterType = DialogueData::CharacterType::Npc;
        // Walks the enum's values from 0 up to and including TaxiRequest, so it counts on there
        // being no gaps. A line placed after TaxiRequest would not be listed until this bound
        // changes.
        for (int i = 0; i <= static_cast<int>(DialogueEnums::NpcDialogue::TaxiRequest); ++i) {
            DialogueEntry e;
            e.key = DialogueEnums::NameOf(static_cast<DialogueEnums::NpcDialogue>(i));
            d->entries.push_back(std::move(e));
        }
        return std::shared_ptr<const DialogueData>(std::move(d));
    }();
    return voice;
}

// A sheet kept for the run (several scenes show the same people).
std::shared_ptr<engine::Texture> LoadSheet(const std::string& path) {
    // Weak pointers: the map does not keep a sheet alive by itself. Once the last figure using it
    // is gone it is freed, and the next call loads it again.
    static std::map<std::string, std::weak_ptr<engine::Texture>> kept;
    // Looking up a new path adds an empty entry, which is filled below on success. After a failed
    // load it stays empty, so the next call tries again.
    if (auto hit = kept[path].lock()) return hit;
    engine::Image image;
    if (!engine::LoadImageAsset(path, image) || image.Empty()) {
        engine::Log::Error("[Figures] cannot load the sheet '", path, "'");
        return nullptr;
    }
    auto texture = engine::Texture::Create(std::move(image), path);
    texture->filter = engine::TextureFilter::Trilinear;
    kept[path] = texture;
    return texture;
}

std::shared_ptr<engine::Material> FigureMaterial() {
    // One material for all figures, held weakly like the sheets. Giving a figure its own would
    // take it out of the common batch.
    static std::weak_ptr<engine::Material> kept;
    if (auto hit = kept.lock()) return hit;
    // Cut-out, so that every figure batches like an opaque mesh; a touch of the city's warm light.
    auto m = engine::Material::Create("Sprite/Cutout", "Figures");
    m->SetColor(engine::Color(1.0f, 0.96f, 0.9f, 1.0f));
    kept = m;
    return m;
}

// Which parameters pick a state: any one of the listed conjunctions (parameter, wanted value).
using Conjunction = std::vector<std::pair<const char*, bool>>;
// The pairs within one conjunction must all hold; the conjunctions of a state are alternatives to
// each other.
struct Pick {
    const char* state;
    std::vector<Conjunction> when;
};

// The moving and standing states and exactly when each one is shown. Run beats walk, a box picks the
// carry cycle (or the standing hold), turning on the spot steps like walking, and waving is for
// standing people only.
const std::vector<Pick>& Locomotion() {
    // Each combination of the five flags fits exactly one state, so transitions never compete and
    // a figure is never left without a state to go to. Box with Walk and Run gives carry, Rotate
    // alone gives walk, and WantTaxi with Walk gives walk. Keep this true when adding a state or a
    // flag: exclude the new case from the others.
    static const std::vector<Pick> picks = {
        {"run", {{{"Run", true}, {"Box", false}}}},
        {"carry",
         {{{"Box", true}, {"Walk", true}},
          {{"Box", true}, {"Run", true}},
          {{"Box", true}, {"Rotate", true}}}},
        {"hold", {{{"Box", true}, {"Walk", false}, {"Run", false}, {"Rotate", false}}}},
        {"walk",
         {{{"Walk", true}, {"Run", false}, {"Box", false}},
          {{"Rotate", true}, {"Walk", false}, {"Run", false}, {"Box", false}}}},
        {"wave", {{{"WantTaxi", true}, {"Walk", false}, {"Run", false}, {"Rotate", false}, {"Box", false}}}},
        {"idle", {{{"WantTaxi", false}, {"Walk", false}, {"Run", false}, {"Rotate", false}, {"Box", false}}}},
    };
    return picks;
}

// Conditions on one transition must all hold together, so alternatives need a transition each; the
// callers add one per conjunction.
void AddConditions(engine::AnimatorTransition& t, const Conjunction& c) {
    for (const auto& [name, value] : c)
        t.conditions.push_back(
            {value ? engine::AnimatorConditionMode::If : engine::AnimatorConditionMode::IfNot, name, 0.0f});
}

}  // namespace

// Checks from top to bottom and stops at the first problem, whose text goes to `error`. The index
// is filled in a local and returned only when complete, so a caller never sees a half-read one.
std::optional<FigureIndex> FigureIndex::Read(const json& j, std::string* error) {
    FigureIndex index;
    // Lets a check report its text and leave with an empty result in one statement.
    auto fail = [error](std::string text) {
        Fail(error, std::move(text));
        return std::nullopt;
    };
    if (!j.is_object()) return fail("the index is not an object");
    if (!ReadString(j, "sheet", index.sheet)) return fail("\"sheet\" must name the frames' picture");
    if (!ReadString(j, "avatarSheet", index.avatarSheet))
        return fail("\"avatarSheet\" must name the faces' picture");
    if (!ReadPositive(j, "pixelsPerMetre", index.pixelsPerMetre))
        return fail("\"pixelsPerMetre\" must be above 0");
    // Optional: when the key is missing the type's default stays, but a wrong value is still an
    // error.
    if (auto it = j.find("footPixels"); it != j.end()) {
        if (!it->is_number_integer() || it->get<long long>() < 0 ||
            it->get<long long>() > engine::kMaxImageSide)
            return fail("\"footPixels\" must be a whole number of pixels");
        index.footPixels = it->get<int>();
    }
    const auto rates = j.find("frameRates");
    if (rates == j.end() || !rates->is_object()) return fail("\"frameRates\" is missing");
    const auto loops = j.find("loops");
    // A rate is required for every animation in the list, while the loop setting can be left out.
    for (const char* anim : kFigureAnimations) {
        float fps = 0.0f;
        if (!ReadPositive(*rates, anim, fps))
            return fail(std::string("\"frameRates\" has no rate for ") + anim);
        index.frameRates[anim] = fps;
        // By default everything loops except enter and exit, which are played once. An entry in
        // "loops" overrides this for its animation; a "loops" that is not an object is passed
        // over.
        bool loop = std::string_view(anim) != "enter" && std::string_view(anim) != "exit";
        if (loops != j.end() && loops->is_object())
            if (auto l = loops->find(anim); l != loops->end()) {
                if (!l->is_boolean())
                    return fail(std::string("\"loops\" of ") + anim + " must be true or false");
                loop = l->get<bool>();
            }
        index.loops[anim] = loop;
    }
    // The rect is required. contains comes before the [] access because a const json object must
    // not be indexed with a key it lacks.
    const auto box = j.find("box");
    if (box == j.end() || !box->is_object() || !box->contains("rect") ||
        !ReadRect((*box)["rect"], index.boxRect))
        return fail("\"box\" needs a \"rect\" in the sheet");
    if (auto c = box->find("centre"); c != box->end()) {
        if (!c->is_array() || c->size() != 2 || !(*c)[0].is_number() || !(*c)[1].is_number())
            return fail("\"box\" \"centre\" must be [x, y] in metres");
        index.boxCentre = {(*c)[0].get<float>(), (*c)[1].get<float>()};
        // Checked after the conversion to float, since a number that is finite as a double can
        // become infinite there.
        if (!std::isfinite(index.boxCentre.x) || !std::isfinite(index.boxCentre.y))
            return fail("\"box\" \"centre\" must be finite");
    }
    const auto figures = j.find("figures");
    if (figures == j.end() || !figures->is_array()) return fail("\"figures\" must be a list");
    // Names must be unique because the driver figures refer to a figure by its name alone.
    std::set<std::string> names;
    for (std::size_t i = 0; i < figures->size(); ++i) {
        const json& f = (*figures)[i];
        // Until the name has been read, messages can only give the figure's place in the list,
        // counted from 0.
        const std::string at = "figure " + std::to_string(i);
        FigureInfo info;
        if (!f.is_object() || !ReadString(f, "name", info.name)) return fail(at + " has no name");
        const std::string who = "figure '" + info.name + "'";
        if (!names.insert(info.name).second) return fail(who + " is listed twice");
        std::string kind;
        if (!ReadString(f, "kind", kind) || (kind != "regular" && kind != "vip"))
            return fail(who + ": \"kind\" must be \"regular\" or \"vip\"");
        info.vip = kind == "vip";
        // Optional, and 0 is allowed. The range is checked on the wide value, before it is
        // narrowed to int.
        if (auto w = f.find("weight"); w != f.end()) {
            if (!w->is_number_integer() || w->get<long long>() < 0 || w->get<long long>() > 1000000)
                return fail(who + ": \"weight\" must be a whole number from 0");
            info.weight = w->get<int>();
        }
        // A missing ratio keeps the default, but one that is present and wrong fails the index.
        // That is why contains is asked first: ReadPositive alone answers false to both.
        if (f.contains("speedRatio") && !ReadPositive(f, "speedRatio", info.speedRatio))
            return fail(who + ": \"speedRatio\" must be above 0");
        if (!f.contains("avatar") || !ReadRect(f["avatar"], info.avatar))
            return fail(who + " has no avatar rect");
        const auto anims = f.find("animations");
        if (anims == f.end() || !anims->is_object()) return fail(who + " has no animations");
        // Each animation needs at least one frame. BuildFigure depends on this when it takes the
        // first idle frame without asking whether there is one.
        for (const char* anim : kFigureAnimations) {
            const auto frames = anims->find(anim);
            if (frames == anims->end() || !frames->is_array() || frames->empty())
                return fail(who + " has no frames for " + anim);
            std::vector<glm::ivec4>& out = info.animations[anim];
            for (const json& r : *frames) {
                glm::ivec4 rect;
                if (!ReadRect(r, rect))
                    return fail(who + ": a frame of " + anim + " is not [x, y, width, height]");
                out.push_back(rect);
            }
        }
        index.figures.push_back(std::move(info));
    }
    return index;
}

// A missing file and a broken one are logged with different texts, but the caller gets the same
// empty result for both.
std::optional<FigureIndex> LoadFigureIndex(std::string_view path) {
    std::optional<json> j = engine::Resources::LoadJson(path);
    if (!j) {
        engine::Log::Error("[Figures] no figure index at '", path, "': no people in the streets");
        return std::nullopt;
    }
    std::string error;
    std::optional<FigureIndex> index = FigureIndex::Read(*j, &error);
    if (!index)
        engine::Log::Error("[Figures] the figure index '", path, "' is broken (", error, "): no people");
    return index;
}

// Makes one state per animation, with a clip that steps the sprite's rect through the frames, and
// then the transitions between them. It does not check that the frames lie on the sheet;
// BuildFigure does so before calling. Returns null, after logging, when the finished controller
// does not validate.
std::shared_ptr<const engine::AnimatorController> BuildFigureController(const FigureIndex& index,
                                                                        const FigureInfo& figure,
                                                                        glm::ivec2 sheetSize) {
    engine::RegisterRenderAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = figure.name;
    // These are lasting conditions that hold until changed. Enter and Exit are triggers instead,
    // because they start something that happens once.
    for (const char* p : {"Walk", "Run", "Rotate", "Box", "WantTaxi"})
        c->AddParameter(p, engine::AnimatorParameterType::Bool);
    c->AddParameter("Enter", engine::AnimatorParameterType::Trigger);
    c->AddParameter("Exit", engine::AnimatorParameterType::Trigger);
    for (const char* anim : kFigureAnimations) {
        const auto found = figure.animations.find(anim);
        // Figures that came through Read have frames for the whole list; one put together
        // elsewhere may not. Its state is then not made. A missing rate falls back to 8 frames a
        // second and a missing loop setting to looping.
        if (found == figure.animations.end() || found->second.empty()) continue;
        const std::vector<glm::ivec4>& frames = found->second;
        const float fps = index.frameRates.count(anim) ? index.frameRates.at(anim) : 8.0f;
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = figure.name + "." + anim;
        clip->loop = !index.loops.count(anim) || index.loops.at(anim);
        const char* axes[] = {"rect.x", "rect.y", "rect.z", "rect.w"};
        // One curve for each part of the rect, with keys at the same times. They hold their value
        // until the next key: blending between two frames would slide the view across the sheet.
        // Four frames at 8 a second have keys at 0, 0.125, 0.25 and 0.375 s, and the clip lasts
        // 0.5 s.
        for (int a = 0; a < 4; ++a) {
            std::vector<engine::Keyframe> keys;
            for (std::size_t i = 0; i < frames.size(); ++i)
                keys.push_back({static_cast<float>(i) / fps, Uv(frames[i], sheetSize)[a],
                                engine::KeyInterpolation::Step});
            clip->AddCurve("", "SpriteRenderer", axes[a], std::move(keys));
        }
        // The last frame shows for a whole frame's time too.
        clip->length = static_cast<float>(frames.size()) / fps;
        c->AddState(anim, std::move(clip));
    }
    // A figure whose flags are all false stands in this state, which is also the one Locomotion
    // picks for it.
    c->defaultState = "idle";
    // Connects the six states directly, so a change of flags takes a single step. The table has
    // nine conjunctions, each reachable from the five other states, which makes 45 transitions.
    for (const Pick& from : Locomotion())
        for (const Pick& to : Locomotion()) {
            // Comparing addresses works because both loops run over the same static table. A
            // transition to itself would hold the whole time its state is shown.
            if (&from == &to) continue;
            for (const Conjunction& when : to.when)
                AddConditions(c->AddTransition(from.state, to.state), when);
        }
    for (const char* once : {"enter", "exit"}) {
        // Reachable from whatever is playing, so a trigger need not wait for a certain state.
        engine::AnimatorTransition& in = c->AddAnyStateTransition(once);
        in.conditions.push_back(
            {engine::AnimatorConditionMode::If, once == std::string_view("enter") ? "Enter" : "Exit"});
        // Played through once, back to whatever the parameters ask for.
        for (const Pick& to : Locomotion())
            for (const Conjunction& when : to.when) {
                engine::AnimatorTransition& out = c->AddTransition(once, to.state);
                // At exit time 1 the clip has played to its end. The flags are read then, and as
                // exactly one state fits them, the figure goes straight to the right one even if
                // they changed meanwhile.
                out.hasExitTime = true;
                out.exitTime = 1.0f;
                AddConditions(out, when);
            }
    }
    if (std::string problem = c->Validate(); !problem.empty()) {
        engine::Log::Error("[Figures] the animator of '", figure.name, "' is unsound: ", problem);
        return nullptr;
    }
    return c;
}

namespace {

// These shared pointers keep the sheets and the material alive while figures are being built; the
// caches hold only weak ones.
struct FigureSheets {
    std::shared_ptr<engine::Texture> sheet, faces;
    std::shared_ptr<engine::Material> material;
};

// Both pictures are needed: without either there are no figures, and LoadSheet has already logged
// which one failed.
std::optional<FigureSheets> LoadFigureSheets(const FigureIndex& index) {
    FigureSheets s{LoadSheet(index.sheet), LoadSheet(index.avatarSheet), nullptr};
    if (!s.sheet || !s.faces) return std::nullopt;
    s.material = FigureMaterial();
    return s;
}

// One figure's tree under `parent`, or null (logged) when its frames do not fit the sheets.
engine::GameObject* BuildFigure(const FigureIndex& index, const FigureInfo& f, const FigureSheets& sheets,
                                engine::Transform* parent) {
    const glm::ivec2 sheetSize{sheets.sheet->width(), sheets.sheet->height()};
    const glm::ivec2 facesSize{sheets.faces->width(), sheets.faces->height()};
    const float ppm = index.pixelsPerMetre;
    // Frames and controller are checked before the first object is created, so a figure that fails
    // leaves nothing behind in the scene.
    bool fits = Inside(f.avatar, facesSize);
    for (const auto& [anim, frames] : f.animations)
        for (const glm::ivec4& r : frames) fits = fits && Inside(r, sheetSize);
    if (!fits) {
        engine::Log::Error("[Figures] '", f.name, "' has frames outside its sheets: left out");
        return nullptr;
    }
    std::shared_ptr<const engine::AnimatorController> controller = BuildFigureController(index, f, sheetSize);
    if (!controller) return nullptr;

    engine::GameObject* root = engine::GameObject::Create(f.name, parent);
    auto* pawn = root->AddComponent<NpcPawn>();
    pawn->kind = f.name;
    pawn->_moveSpeedRatio = f.speedRatio;
    pawn->_avatarSprite.texture = sheets.faces;
    // The avatar's rect stays in sheet pixels, while the sprite renderers below get theirs as
    // texture coordinates.
    pawn->_avatarSprite.rect = f.avatar;
    pawn->dialogueData = NpcVoice();

    // The sprite stands on the root's origin: its centre is half a frame up, less the margin under
    // the soles. The billboard turns the root to the camera and mirrors this child to the way the
    // figure goes.
    const glm::ivec4 first = f.animations.at("idle").front();
    // For a frame 200 pixels high with 10 below the soles, at 100 pixels a metre, this is (100 -
    // 10) / 100 = 0.9. The frame's lower edge is then at -0.1 and the soles at 0.
    const float centreY = (first.w * 0.5f - static_cast<float>(index.footPixels)) / ppm;
    engine::GameObject* body = engine::GameObject::Create("Sprite", root->transform());
    body->transform()->SetLocalPosition({0.0f, centreY, 0.0f});
    auto* sprite = body->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = sheets.sheet;
    sprite->SetSharedMaterial(sheets.material);
    sprite->pixelsPerUnit = ppm;
    // Gives the sprite a proper frame to show before the animator has set one.
    sprite->rect = Uv(first, sheetSize);
    // The animator sits beside the sprite renderer whose rect its clips change, not on the root
    // with the pawn.
    body->AddComponent<engine::Animator>()->SetController(controller);

    // With the box outside the sheet the figure is still built, only without a box, and the pawn's
    // _bag is not set. BuildFigureTemplates logs that once instead of once per figure.
    if (Inside(index.boxRect, sheetSize)) {
        // boxCentre is measured from the root's origin at the soles, but the box is a child of the
        // sprite, so the sprite's own height is taken off. A centre at 1.0 with the sprite at 0.9
        // gives a local height of 0.1.
        engine::GameObject* box = engine::GameObject::Create("Box", body->transform());
        // Between its hands, on the side the camera sees: the billboard points the root's +z at the
        // camera, so the camera looks at the sprite's back (+z) face.
        box->transform()->SetLocalPosition({index.boxCentre.x, index.boxCentre.y - centreY, 0.03f});
        auto* boxSprite = box->AddComponent<engine::SpriteRenderer>();
        boxSprite->sprite = sheets.sheet;
        boxSprite->SetSharedMaterial(sheets.material);
        boxSprite->pixelsPerUnit = ppm;
        boxSprite->rect = Uv(index.boxRect, sheetSize);
        // Starts hidden, so a figure does not appear with a box in its hands; the pawn is given
        // the object as _bag.
        box->SetActive(false);
        pawn->_bag = box;
    }
    auto* billboard = root->AddComponent<Billboard>();
    billboard->UseChild = true;
    // A figure not yet turned stands edge-on to a camera that sees it walk across: turn every one
    // a walker area can show (they fill from 30 m out), not only the nearest.
    billboard->maxDistance = 40.0f;
    return root;
}

}  // namespace

// Builds the figures under `shelf` in the order of the index. One that fails is skipped and the
// rest go on; without the sheets both lists come back empty.
FigureTemplates BuildFigureTemplates(const FigureIndex& index, engine::Transform* shelf) {
    FigureTemplates out;
    const std::optional<FigureSheets> sheets = LoadFigureSheets(index);
    if (!sheets) return out;
    if (!Inside(index.boxRect, {sheets->sheet->width(), sheets->sheet->height()}))
        engine::Log::Error("[Figures] the box lies outside the sheet '", index.sheet, "'");
    for (const FigureInfo& f : index.figures) {
        engine::GameObject* root = BuildFigure(index, f, *sheets, shelf);
        if (!root) continue;
        if (f.vip) {
            out.vip.push_back(root);
        } else {
            // These two lists are filled together and only after a successful build, so entry i of
            // one belongs to entry i of the other. A VIP's weight is not passed on.
            out.regular.push_back(root);
            out.regularWeights.push_back(f.weight);
        }
    }
    return out;
}

// One bad entry refuses the whole list, with the reason in `error`. An empty list is valid.
std::optional<std::vector<DriverFigure>> ReadDriverFigures(const nlohmann::json& j, const FigureIndex& index,
                                                           std::string* error) {
    auto fail = [error](std::string text) {
        Fail(error, std::move(text));
        return std::nullopt;
    };
    if (!j.is_object() || !j.contains("drivers") || !j["drivers"].is_array())
        return fail("no \"drivers\" list");
    const json& list = j["drivers"];
    std::vector<DriverFigure> out;
    std::set<std::string> names;
    for (const json& d : list) {
        DriverFigure f;
        if (!d.is_object() || !ReadString(d, "template", f.templateName) ||
            !ReadString(d, "figure", f.figure))
            return fail("a driver needs a \"template\" and a \"figure\"");
        // Only template names must be unique; several drivers may wear the same figure.
        if (!names.insert(f.templateName).second) return fail("'" + f.templateName + "' is listed twice");
        // Checked here against the index, so a misspelt name is reported on loading and not when
        // the template is first asked for.
        const bool known = std::any_of(index.figures.begin(), index.figures.end(),
                                       [&](const FigureInfo& i) { return i.name == f.figure; });
        if (!known) return fail("'" + f.templateName + "' wears unknown figure '" + f.figure + "'");
        out.push_back(std::move(f));
    }
    return out;
}

// Registers one factory per driver and builds nothing yet. The driver list is read on each call,
// the index and the sheets only until they have once loaded.
void RegisterDriverFigures() {
    // Read once and kept: the figures share the street's sheets.
    struct Shared {
        FigureIndex index;
        FigureSheets sheets;
    };
    // A strong pointer, unlike the sheet caches: after the first success the sheets stay loaded
    // for the rest of the run. After a failure it stays empty, so a later call tries again.
    static std::shared_ptr<const Shared> shared;
    if (!shared) {
        std::optional<FigureIndex> index = LoadFigureIndex();
        if (!index) return;
        std::optional<FigureSheets> sheets = LoadFigureSheets(*index);
        if (!sheets) return;
        shared = std::make_shared<const Shared>(Shared{std::move(*index), std::move(*sheets)});
    }
    std::optional<json> j = engine::Resources::LoadJson(kDriverFiguresPath);
    if (!j) {
        engine::Log::Error("[Figures] no driver figures at '", kDriverFiguresPath,
                           "': the driver store shows nobody");
        return;
    }
    std::string error;
    std::optional<std::vector<DriverFigure>> drivers = ReadDriverFigures(*j, shared->index, &error);
    if (!drivers) {
        engine::Log::Error("[Figures] the driver figures '", kDriverFiguresPath, "' are broken (", error,
                           ")");
        return;
    }
    // The factory outlives this call, so it holds its own share of the index and sheets and its
    // own copies of both names, nothing from the local list. It finds the figure by name when it
    // runs.
    for (const DriverFigure& d : *drivers)
        engine::Templates::Register(d.templateName, [s = shared, figure = d.figure, name = d.templateName] {
            for (const FigureInfo& f : s->index.figures)
                if (f.name == figure) {
                    // Built without a parent, and may be null when the frames do not fit the
                    // sheet; the name is set only on a real object.
                    engine::GameObject* root = BuildFigure(s->index, f, s->sheets, nullptr);
                    // Keeps what follows the last slash: "drivers/red" becomes "red". Without a
                    // slash, rfind returns npos, adding 1 wraps it to 0, and the whole name stays.
                    if (root) root->SetName(name.substr(name.rfind('/') + 1));
                    return root;
                }
            return static_cast<engine::GameObject*>(nullptr);
        });
}

// Returns a pool even when the index or the sheets cannot be loaded; its template lists are then
// empty.
NpcPawnPool* BuildNpcPawnPool(engine::Transform* parent, int initialSize) {
    // The templates wait on an inactive shelf: unseen themselves, their copies come out as made.
    engine::GameObject* go = engine::GameObject::Create(kNpcPawnPoolName, parent);
    engine::GameObject* shelf = engine::GameObject::Create("Figure templates", go->transform());
    shelf->SetActive(false);
    FigureTemplates templates;
    if (std::optional<FigureIndex> index = LoadFigureIndex())
        templates = BuildFigureTemplates(*index, shelf->transform());
    // Awake sums the weights and makes the first figures: fill the lists before it runs.
    const bool wasActive = go->activeSelf();
    // On an inactive object, AddComponent does not run Awake yet. Added to an active one, the pool
    // would wake with empty lists and without its initialSize.
    go->SetActive(false);
    auto* pool = go->AddComponent<NpcPawnPool>();
    pool->initialSize = initialSize;
    // Relies on BuildFigureTemplates keeping the figures and their weights the same length.
    for (std::size_t i = 0; i < templates.regular.size(); ++i)
        pool->regularTemplates.push_back({templates.regular[i], templates.regularWeights[i]});
    // VIPs all get the weight 1, whatever the index says about them.
    for (engine::GameObject* t : templates.vip) pool->vipTemplates.push_back({t, 1});
    // Restores the earlier state rather than forcing it on. The pool may wake from here, now that
    // its fields are filled.
    go->SetActive(wasActive);
    return pool;
}

}  // namespace content
