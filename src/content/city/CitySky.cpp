#include "content/city/CitySky.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/render/render_settings.h"
#include "platform/render/shader_library.h"

namespace content {

namespace {

// A ridge's crest: a base height and three saw-toothed waves of bearing, so the peaks come out
// pointed like the city's low-poly pyramids. Heights are tangents of the angle over the horizon.
struct Ridge {
    glm::vec4 heights;  // base, then the three waves' amplitudes
    glm::vec4 waves;    // the three waves' frequencies (per radian), then a phase
};

// The range in front: darker rock, up to about 5 degrees; the one behind: paler, taller, up to
// about 7.5 degrees, snow on its high peaks. Both taper off towards east and west.
constexpr Ridge kNear{{0.020f, 0.040f, 0.020f, 0.007f}, {2.1f, 5.3f, 13.7f, 0.35f}};
constexpr Ridge kFar{{0.035f, 0.060f, 0.028f, 0.008f}, {1.6f, 4.1f, 11.3f, 0.8f}};

float Tri(float x) {
    return std::abs(x - std::floor(x) - 0.5f) * 2.0f;
}

float Smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float Height(const Ridge& r, float a) {
    const float ph = r.waves.w;
    const float h = r.heights.x + r.heights.y * Tri(a * r.waves.x + ph) +
                    r.heights.z * Tri(a * r.waves.y + ph * 1.7f) +
                    r.heights.w * Tri(a * r.waves.z + ph * 2.9f);
    return h * (1.0f - Smoothstep(0.95f, 1.35f, std::abs(a)));
}

// North is +z and east +x. Below and at the horizon everything is the haze's colour, so fogged
// ground at the edge of the view meets the sky without a seam; the mountains rise out of their own
// haze, which thins from their feet to their crests.
constexpr const char* kFragment = R"(#version 300 es
precision highp float;
in vec3 v_ray;
uniform vec4 _Color;
uniform vec4 _RockColor;
uniform vec4 _FarRockColor;
uniform vec4 _SnowColor;
uniform vec4 _Haze;
uniform vec4 _NearRidge;
uniform vec4 _NearWaves;
uniform vec4 _FarRidge;
uniform vec4 _FarWaves;
uniform vec3 taxi_FogColor;
uniform vec3 taxi_SunDir;
uniform vec3 taxi_SunColor;
out vec4 fragColor;

float tri(float x) { return abs(fract(x) - 0.5) * 2.0; }

float ridge(vec4 hs, vec4 ws, float a) {
    float h = hs.x + hs.y * tri(a * ws.x + ws.w) + hs.z * tri(a * ws.y + ws.w * 1.7) +
              hs.w * tri(a * ws.z + ws.w * 2.9);
    return h * (1.0 - smoothstep(0.95, 1.35, abs(a)));
}

vec3 mountain(vec3 under, float e, float px, float crest, vec3 rock, float snowLine, float haze) {
    if (crest <= 0.0) return under;
    float cover = clamp((crest - e) / px + 0.5, 0.0, 1.0);
    vec3 c = mix(rock, _SnowColor.rgb, smoothstep(snowLine, snowLine + 0.004, e));
    float rise = clamp(e / crest, 0.0, 1.0);
    c = mix(taxi_FogColor, c, (1.0 - haze) * sqrt(rise));
    return mix(under, c, cover);
}

void main() {
    vec3 d = normalize(v_ray);
    float flat_ = max(length(d.xz), 1e-4);
    float e = d.y / flat_;
    float a = atan(d.x, d.z);
    float up = clamp(d.y, 0.0, 1.0);
    vec3 c = mix(taxi_FogColor, _Color.rgb, 1.0 - pow(1.0 - up, 3.0));
    // A warm glow round the sun, kept off the horizon so the haze meets the sky evenly all round.
    float glow = pow(max(dot(d, -normalize(taxi_SunDir)), 0.0), 12.0) * smoothstep(0.0, 0.25, d.y);
    c += taxi_SunColor * glow * 0.15;
    float px = max(fwidth(e), 1e-5);
    c = mountain(c, e, px, ridge(_FarRidge, _FarWaves, a), _FarRockColor.rgb, 0.112, _Haze.y);
    c = mountain(c, e, px, ridge(_NearRidge, _NearWaves, a), _RockColor.rgb, 0.078, _Haze.x);
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace

float NearRidgeHeight(float bearing) {
    return Height(kNear, bearing);
}

float FarRidgeHeight(float bearing) {
    return Height(kFar, bearing);
}

std::shared_ptr<engine::Material> CitySkyMaterial() {
    // Registered again should the library have lost it; the material keeps its name either way.
    if (!engine::ShaderLibrary::Find(kCitySkyShader)) {
        const engine::ShaderSource* plain = engine::ShaderLibrary::Find("Sky/Gradient");
        if (!plain) {
            engine::Log::Error("[CitySky] no sky vertex stage to build on");
            return nullptr;
        }
        engine::ShaderSource s;
        s.vertex = plain->vertex;
        s.fragment = kFragment;
        s.twoSided = true;
        engine::ShaderLibrary::Register(kCitySkyShader, std::move(s));
    }
    static const std::shared_ptr<engine::Material> material = [] {
        auto m = engine::Material::Create(kCitySkyShader, "City sky");
        m->SetColor({0.45f, 0.64f, 0.88f, 1.0f});
        m->SetColor("_RockColor", {0.38f, 0.39f, 0.51f, 1.0f});
        m->SetColor("_FarRockColor", {0.52f, 0.55f, 0.69f, 1.0f});
        m->SetColor("_SnowColor", {0.96f, 0.96f, 0.98f, 1.0f});
        m->SetVector("_Haze", {0.18f, 0.38f, 0.0f, 0.0f});
        m->SetVector("_NearRidge", kNear.heights);
        m->SetVector("_NearWaves", kNear.waves);
        m->SetVector("_FarRidge", kFar.heights);
        m->SetVector("_FarWaves", kFar.waves);
        return m;
    }();
    return material;
}

void CitySky::Awake() {
    if (!material) material = CitySkyMaterial();
    engine::RenderSettings::skybox = material;
}

void CitySky::OnDestroy() {
    if (engine::RenderSettings::skybox == material) engine::RenderSettings::skybox.reset();
}

}  // namespace content
