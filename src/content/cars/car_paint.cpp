/*
 * Builds the car shader from one table, kLooks, and answers questions about paint on the C++ side
 * from the same rows. FragmentSource writes the table into the fragment shader as constant arrays,
 * while RegionOf, ColorOf and PaintOf read it directly, so a changed row reaches both. A vertex
 * brings its slot number in uv.x, which is rounded to an index, and the region found there picks a
 * block colour or the row's own. The rounding and the region thresholds exist in both GLSL and C++
 * and have to be changed together.
 */
#include "content/cars/car_paint.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/mesh.h"
#include "platform/render/shader_library.h"

namespace content {
namespace {

// The lit world vertex stage, plus the paint slot and the three paint colours handed on flat: from
// uniforms as a plain draw, from per-instance attributes 8.. in a batch.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;  // x: the face's paint slot
layout(location = 3) in vec4 a_color;
#ifdef TAXI_INSTANCED
layout(location = 4) in mat4 a_model;
layout(location = 8) in vec4 a_primary;
layout(location = 9) in vec4 a_secondary;
layout(location = 10) in vec4 a_glass;
#else
uniform mat4 taxi_Model;
uniform mat3 taxi_NormalMatrix;
uniform vec4 _PrimaryColor;
uniform vec4 _SecondaryColor;
uniform vec4 _GlassColor;
#endif
uniform mat4 taxi_ViewProj;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
flat out float v_slot;
flat out vec4 v_primary;
flat out vec4 v_secondary;
flat out vec4 v_glass;
void main() {
#ifdef TAXI_INSTANCED
    vec4 world = a_model * vec4(a_position, 1.0);
    v_normal = transpose(inverse(mat3(a_model))) * a_normal;
    v_primary = a_primary;
    v_secondary = a_secondary;
    v_glass = a_glass;
#else
    vec4 world = taxi_Model * vec4(a_position, 1.0);
    v_normal = taxi_NormalMatrix * a_normal;
    v_primary = _PrimaryColor;
    v_secondary = _SecondaryColor;
    v_glass = _GlassColor;
#endif
    v_world = world.xyz;
    v_color = a_color;
    v_slot = a_uv.x;
    gl_Position = taxi_ViewProj * world;
}
)";

// Sun, ambient and fog as in the lit shader, plus a highlight whose strength depends on the slot:
// paint is glossy, glass more so, chrome also mirrors a sky-to-ground gradient. The slot tables
// (kSlotColor, kSlotLook) are written in front of this from kLooks.
constexpr const char* kFragmentBody = R"(
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
flat in float v_slot;
flat in vec4 v_primary;
flat in vec4 v_secondary;
flat in vec4 v_glass;
uniform vec3 taxi_SunDir;
uniform vec3 taxi_SunColor;
uniform vec3 taxi_Ambient;
uniform vec3 taxi_CameraPos;
uniform vec4 taxi_Fog;
uniform vec3 taxi_FogColor;
out vec4 fragColor;
vec3 applyFog(vec3 c, vec3 world) {
    if (taxi_Fog.z < 0.5) return c;
    float d = distance(world, taxi_CameraPos);
    float span = max(taxi_Fog.y - taxi_Fog.x, 1e-4);
    float keep = clamp((taxi_Fog.y - d) / span, 0.0, 1.0);
    return mix(taxi_FogColor, c, keep);
}
void main() {
    int slot = clamp(int(v_slot + 0.5), 0, kSlotCount - 1);
    vec3 look = kSlotLook[slot];  // region, gloss, emission
    float gloss = look.y;
    vec4 paint = kSlotColor[slot];
    if (look.x < 0.5) paint = v_primary;
    else if (look.x < 1.5) paint = v_secondary;
    else if (look.x < 2.5) paint = v_glass;
    vec4 base = paint * v_color;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(taxi_CameraPos - v_world);
    float sun = max(dot(n, -taxi_SunDir), 0.0);
    vec3 lit = base.rgb * (taxi_Ambient + taxi_SunColor * sun);
    // Chrome and glass see the sky above and the warm ground below.
    vec3 r = reflect(-toEye, n);
    vec3 env = mix(vec3(0.45, 0.40, 0.34), vec3(0.85, 0.88, 0.92), clamp(r.y * 0.5 + 0.5, 0.0, 1.0));
    lit = mix(lit, env * (0.6 + 0.4 * base.rgb), clamp(gloss - 1.0, 0.0, 1.0) * 0.7);
    vec3 h = normalize(toEye - taxi_SunDir);
    float highlight = pow(max(dot(n, h), 0.0), 24.0 + 40.0 * gloss) * min(gloss, 1.0);
    lit += taxi_SunColor * highlight * 0.5;
    lit = mix(lit, base.rgb, look.z);  // lamps glow whichever way they face the sun
    fragColor = vec4(applyFog(lit, v_world), base.a);
}
)";

// A row reaches the shader as a vec4 colour and a vec3 of region, gloss and emission, so region is
// a float although it holds whole numbers 0 to 3. Readers compare it with the halves between them:
// 0.5, 1.5 and 2.5.
struct SlotLook {
    float region;
    engine::Color color;  // fixed regions only
    float gloss;          // 0 matte .. 1 gloss .. 2 mirror
    float emission;       // 0 lit by the sun .. 1 its own colour
};

// Rows are indexed by enum value, so a slot added to CarPaintSlot needs its row at the same
// position. Gloss above 1 blends in the sky reflection: Glass at 1.6 takes 0.6 * 0.7 = 0.42 of it,
// Chrome at 2.0 the full 0.7.
constexpr std::array<SlotLook, static_cast<std::size_t>(CarPaintSlot::Count)> kLooks{{
    {0.0f, {1, 1, 1, 1}, 0.6f, 0.0f},                   // Primary
    {1.0f, {1, 1, 1, 1}, 0.6f, 0.0f},                   // Secondary
    {2.0f, {1, 1, 1, 1}, 1.6f, 0.0f},                   // Glass
    {3.0f, {0.78f, 0.78f, 0.80f, 1.0f}, 2.0f, 0.0f},    // Chrome
    {3.0f, {0.07f, 0.07f, 0.075f, 1.0f}, 0.05f, 0.0f},  // Tyre
    {3.0f, {1.0f, 0.96f, 0.80f, 1.0f}, 1.2f, 0.75f},    // Headlight
    {3.0f, {0.80f, 0.10f, 0.06f, 1.0f}, 1.0f, 0.55f},   // Taillight
    {3.0f, {0.09f, 0.09f, 0.10f, 1.0f}, 0.2f, 0.0f},    // Trim
    {3.0f, {0.45f, 0.95f, 1.0f, 1.0f}, 0.5f, 0.9f},     // Glow
    {3.0f, {0.93f, 0.93f, 0.89f, 1.0f}, 0.3f, 0.2f},    // Plate
    {3.0f, {0.97f, 0.96f, 0.92f, 1.0f}, 0.5f, 0.15f},   // Sign
}};

const CarColors kNeutral{{0.6f, 0.6f, 0.6f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.2f, 0.24f, 0.28f, 1}};

// Fixed notation writes whole numbers as float literals too: 1 becomes 1.000000. The table's
// values run from 0 to 3, so eight characters and the terminator fit the buffer.
std::string Float(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
    return buf;
}

// The version line must come first in a GLSL ES 3.00 shader, and the constants must stand before
// kFragmentBody, whose main indexes them. The array sizes and kSlotCount come from kLooks.size(),
// so they follow the enum.
std::string FragmentSource() {
    std::string colors, looks;
    for (std::size_t i = 0; i < kLooks.size(); ++i) {
        const SlotLook& l = kLooks[i];
        // The last entry gets no comma, since GLSL does not accept a trailing one in an argument
        // list.
        const char* sep = i + 1 < kLooks.size() ? ",\n    " : "";
        colors += "vec4(" + Float(l.color.r) + ", " + Float(l.color.g) + ", " + Float(l.color.b) + ", " +
                  Float(l.color.a) + ")" + sep;
        looks += "vec3(" + Float(l.region) + ", " + Float(l.gloss) + ", " + Float(l.emission) + ")" + sep;
    }
    const std::string n = std::to_string(kLooks.size());
    return "#version 300 es\nprecision highp float;\nconst int kSlotCount = " + n +
           ";\nconst vec4 kSlotColor[" + n + "] = vec4[" + n + "](\n    " + colors +
           ");\nconst vec3 kSlotLook[" + n + "] = vec3[" + n + "](\n    " + looks + ");" + kFragmentBody;
}

}  // namespace

void CarPaint::RegisterShader() {
    if (engine::ShaderLibrary::Find(kShader)) return;
    engine::ShaderSource s;
    s.vertex = kVertex;
    s.fragment = FragmentSource();
    s.instancing = true;
    // The order has to match the vertex shader's attributes: 8 primary, 9 secondary, 10 glass.
    s.instanceProperties.assign(kInstanceProperties.begin(), kInstanceProperties.end());
    engine::ShaderLibrary::Register(kShader, std::move(s));
}

const std::shared_ptr<engine::Material>& CarPaint::Material() {
    // The initialiser runs once, at the first call, and the static pointer keeps the material
    // alive from then on. The shader is registered first because Create refers to it by name.
    static const std::shared_ptr<engine::Material> material = [] {
        RegisterShader();
        auto m = engine::Material::Create(kShader, "Car/Paint");
        // Seen until a property block paints the car.
        m->SetColor(kPrimary, kNeutral.primary);
        m->SetColor(kSecondary, kNeutral.secondary);
        m->SetColor(kGlass, kNeutral.glass);
        return m;
    }();
    return material;
}

// Needs a real slot: Count, which SlotOf can return, would index one past the end of kLooks, so
// callers must rule it out first.
float CarPaint::RegionOf(CarPaintSlot slot) {
    return kLooks[static_cast<std::size_t>(slot)].region;
}

// Needs a real slot as well. For regions 0 to 2 this is the row's white, not the car's paint,
// which PaintOf resolves.
engine::Color CarPaint::ColorOf(CarPaintSlot slot) {
    return kLooks[static_cast<std::size_t>(slot)].color;
}

CarPaintSlot CarPaint::SlotOf(const engine::Mesh& mesh, std::uint32_t vertex) {
    // Also catches a mesh without texture coordinates, whose uv is empty.
    if (vertex >= mesh.uv.size()) return CarPaintSlot::Count;
    // Adding a half before truncating rounds to the nearest slot, so 2.9999 gives 3, Chrome.
    const int s = static_cast<int>(mesh.uv[vertex].x + 0.5f);
    // Clamping leaves a number unchanged only when it is in range: 11 comes back as 10, differs,
    // and gives Count. The shader clamps without this test and would draw such a vertex as Sign.
    return std::clamp(s, 0, static_cast<int>(CarPaintSlot::Count) - 1) == s ? static_cast<CarPaintSlot>(s)
                                                                            : CarPaintSlot::Count;
}

// Makes the fragment shader's choice of paint, before vertex colour, light and fog are applied.
engine::Color CarPaint::PaintOf(CarPaintSlot slot, const engine::MaterialPropertyBlock& block) {
    const float region = RegionOf(slot);
    const char* name = region < 0.5f   ? kPrimary
                       : region < 1.5f ? kSecondary
                       : region < 2.5f ? kGlass
                                       : nullptr;
    if (!name) return ColorOf(slot);
    // Each colour is looked up on its own, so a block that holds just a primary still gets its
    // glass from the material.
    return block.HasProperty(name) ? block.GetColor(name) : Material()->GetColor(name);
}

engine::MaterialPropertyBlock CarPaint::Block(const CarColors& colors) {
    engine::MaterialPropertyBlock b;
    b.SetColor(kPrimary, colors.primary);
    b.SetColor(kSecondary, colors.secondary);
    b.SetColor(kGlass, colors.glass);
    return b;
}

}  // namespace content
