#include "content/cars/car_paint.h"

#include <array>

#include "platform/render/shader_library.h"

namespace content {
namespace {

// Sun, ambient and fog as in the lit shader, plus a highlight whose strength depends on the region:
// paint is glossy, glass more so, chrome also mirrors a sky-to-ground gradient.
constexpr const char* kFragment = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
uniform vec4 _Color;
uniform vec4 _PrimaryColor;
uniform vec4 _SecondaryColor;
uniform vec4 _GlassColor;
uniform float _Region;
uniform float _Gloss;
uniform float _Emission;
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
    vec4 paint = _Color;
    if (_Region < 0.5) paint = _PrimaryColor;
    else if (_Region < 1.5) paint = _SecondaryColor;
    else if (_Region < 2.5) paint = _GlassColor;
    vec4 base = paint * v_color;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(taxi_CameraPos - v_world);
    float sun = max(dot(n, -taxi_SunDir), 0.0);
    vec3 lit = base.rgb * (taxi_Ambient + taxi_SunColor * sun);
    // Chrome and glass see the sky above and the warm ground below.
    vec3 r = reflect(-toEye, n);
    vec3 env = mix(vec3(0.45, 0.40, 0.34), vec3(0.85, 0.88, 0.92), clamp(r.y * 0.5 + 0.5, 0.0, 1.0));
    lit = mix(lit, env * (0.6 + 0.4 * base.rgb), clamp(_Gloss - 1.0, 0.0, 1.0) * 0.7);
    vec3 h = normalize(toEye - taxi_SunDir);
    float highlight = pow(max(dot(n, h), 0.0), 24.0 + 40.0 * _Gloss) * min(_Gloss, 1.0);
    lit += taxi_SunColor * highlight * 0.5;
    lit = mix(lit, base.rgb, _Emission);  // lamps glow whichever way they face the sun
    fragColor = vec4(applyFog(lit, v_world), base.a);
}
)";

struct SlotLook {
    const char* name;
    float region;
    engine::Color color;  // fixed regions only
    float gloss;          // 0 matte .. 1 gloss .. 2 mirror
    float emission;       // 0 lit by the sun .. 1 its own colour
};

constexpr std::array<SlotLook, static_cast<std::size_t>(CarPaintSlot::Count)> kLooks{{
    {"Car/Primary", 0.0f, {1, 1, 1, 1}, 0.6f, 0.0f},
    {"Car/Secondary", 1.0f, {1, 1, 1, 1}, 0.6f, 0.0f},
    {"Car/Glass", 2.0f, {1, 1, 1, 1}, 1.6f, 0.0f},
    {"Car/Chrome", 3.0f, {0.78f, 0.78f, 0.80f, 1.0f}, 2.0f, 0.0f},
    {"Car/Tyre", 3.0f, {0.07f, 0.07f, 0.075f, 1.0f}, 0.05f, 0.0f},
    {"Car/Headlight", 3.0f, {1.0f, 0.96f, 0.80f, 1.0f}, 1.2f, 0.75f},
    {"Car/Taillight", 3.0f, {0.80f, 0.10f, 0.06f, 1.0f}, 1.0f, 0.55f},
    {"Car/Trim", 3.0f, {0.09f, 0.09f, 0.10f, 1.0f}, 0.2f, 0.0f},
    {"Car/Glow", 3.0f, {0.45f, 0.95f, 1.0f, 1.0f}, 0.5f, 0.9f},
    {"Car/Plate", 3.0f, {0.93f, 0.93f, 0.89f, 1.0f}, 0.3f, 0.2f},
    {"Car/Sign", 3.0f, {0.97f, 0.96f, 0.92f, 1.0f}, 0.5f, 0.15f},
}};

}  // namespace

void CarPaint::RegisterShader() {
    if (engine::ShaderLibrary::Find(kShader)) return;
    engine::ShaderSource s;
    // The lit shader's world vertex stage, instanced variant included: tyres and chrome carry no
    // property block, so the wheels of a street full of cars batch.
    const engine::ShaderSource* lit = engine::ShaderLibrary::Find("Lit");
    if (!lit) return;
    s.vertex = lit->vertex;
    s.fragment = kFragment;
    s.instancing = true;
    engine::ShaderLibrary::Register(kShader, std::move(s));
}

const std::shared_ptr<engine::Material>& CarPaint::Material(CarPaintSlot slot) {
    static const std::array<std::shared_ptr<engine::Material>, kLooks.size()> materials = [] {
        RegisterShader();
        std::array<std::shared_ptr<engine::Material>, kLooks.size()> out;
        const CarColors neutral{{0.6f, 0.6f, 0.6f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.2f, 0.24f, 0.28f, 1}};
        for (std::size_t i = 0; i < kLooks.size(); ++i) {
            out[i] = engine::Material::Create(kShader, kLooks[i].name);
            out[i]->SetColor(kLooks[i].color);
            out[i]->SetFloat(kRegion, kLooks[i].region);
            out[i]->SetFloat("_Gloss", kLooks[i].gloss);
            out[i]->SetFloat("_Emission", kLooks[i].emission);
            // Seen until a property block paints the car.
            out[i]->SetColor(kPrimary, neutral.primary);
            out[i]->SetColor(kSecondary, neutral.secondary);
            out[i]->SetColor(kGlass, neutral.glass);
        }
        return out;
    }();
    return materials[static_cast<std::size_t>(slot)];
}

float CarPaint::RegionOf(CarPaintSlot slot) {
    return kLooks[static_cast<std::size_t>(slot)].region;
}

engine::MaterialPropertyBlock CarPaint::Block(const CarColors& colors) {
    engine::MaterialPropertyBlock b;
    b.SetColor(kPrimary, colors.primary);
    b.SetColor(kSecondary, colors.secondary);
    b.SetColor(kGlass, colors.glass);
    return b;
}

}  // namespace content
