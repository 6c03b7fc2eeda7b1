#include "platform/render/shader_library.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/log.h"

namespace engine {
namespace {

// Shared by the world shaders: attributes 0 position, 1 normal, 2 uv, 3 colour.
// Built as is, or with TAXI_INSTANCED defined for batches that carry a model matrix and up to four
// vectors per instance; those go on to the fragment stage as they came. With TAXI_INSTANCE_ST1 the
// second instance vector is the main texture's scale and offset (sprites cut from an atlas).
constexpr const char* kWorldVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
#ifdef TAXI_INSTANCED
layout(location = 4) in mat4 a_model;
layout(location = 8) in vec4 a_instance0;
layout(location = 9) in vec4 a_instance1;
layout(location = 10) in vec4 a_instance2;
layout(location = 11) in vec4 a_instance3;
flat out vec4 v_instance0;
flat out vec4 v_instance1;
flat out vec4 v_instance2;
flat out vec4 v_instance3;
#else
uniform mat4 taxi_Model;
uniform mat3 taxi_NormalMatrix;
#endif
uniform mat4 taxi_ViewProj;
uniform vec4 _MainTex_ST;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
#ifdef TAXI_INSTANCED
    vec4 world = a_model * vec4(a_position, 1.0);
    v_normal = transpose(inverse(mat3(a_model))) * a_normal;
    v_instance0 = a_instance0;
    v_instance1 = a_instance1;
    v_instance2 = a_instance2;
    v_instance3 = a_instance3;
#else
    vec4 world = taxi_Model * vec4(a_position, 1.0);
    v_normal = taxi_NormalMatrix * a_normal;
#endif
#if defined(TAXI_INSTANCED) && defined(TAXI_INSTANCE_ST1)
    v_uv = a_uv * a_instance1.xy + a_instance1.zw;
#else
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
#endif
    v_world = world.xyz;
    v_color = a_color;
    gl_Position = taxi_ViewProj * world;
}
)";

// Linear fog by distance from the eye: full colour before start, fog colour from end on.
#define TAXI_FOG_GLSL                                              \
    "uniform vec3 taxi_CameraPos;\n"                               \
    "uniform vec4 taxi_Fog;\n" /* start, end, on (0/1), unused */  \
    "uniform vec3 taxi_FogColor;\n"                                \
    "vec3 applyFog(vec3 c, vec3 world) {\n"                        \
    "    if (taxi_Fog.z < 0.5) return c;\n"                        \
    "    float d = distance(world, taxi_CameraPos);\n"             \
    "    float span = max(taxi_Fog.y - taxi_Fog.x, 1e-4);\n"       \
    "    float keep = clamp((taxi_Fog.y - d) / span, 0.0, 1.0);\n" \
    "    return mix(taxi_FogColor, c, keep);\n"                    \
    "}\n"

#define TAXI_WORLD_FRAGMENT_HEAD    \
    "#version 300 es\n"             \
    "precision highp float;\n"      \
    "in vec3 v_world;\n"            \
    "in vec3 v_normal;\n"           \
    "in vec2 v_uv;\n"               \
    "in vec4 v_color;\n"            \
    "#ifdef TAXI_INSTANCED\n"       \
    "flat in vec4 v_instance0;\n"   \
    "#define _Color v_instance0\n"  \
    "#else\n"                       \
    "uniform vec4 _Color;\n"        \
    "#endif\n"                      \
    "uniform sampler2D _MainTex;\n" \
    "out vec4 fragColor;\n"         \
    "vec4 mainTex(vec2 uv) { return texture(_MainTex, vec2(uv.x, 1.0 - uv.y)); }\n" TAXI_FOG_GLSL

constexpr const char* kLitFragment = TAXI_WORLD_FRAGMENT_HEAD R"(
uniform vec3 taxi_SunDir;   // direction the light travels
uniform vec3 taxi_SunColor;
uniform vec3 taxi_Ambient;
void main() {
    vec4 base = _Color * v_color * mainTex(v_uv);
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;  // two-sided materials light their back as a front
    float sun = max(dot(n, -taxi_SunDir), 0.0);
    vec3 lit = base.rgb * (taxi_Ambient + taxi_SunColor * sun);
    fragColor = vec4(applyFog(lit, v_world), base.a);
}
)";

constexpr const char* kUnlitFragment = TAXI_WORLD_FRAGMENT_HEAD R"(
void main() {
    vec4 base = _Color * v_color * mainTex(v_uv);
    fragColor = vec4(applyFog(base.rgb, v_world), base.a);
}
)";

// Sprites and lines: alpha cut-out for the fully clear parts so they do not hide what lies behind.
constexpr const char* kSpriteFragment = TAXI_WORLD_FRAGMENT_HEAD R"(
void main() {
    vec4 base = _Color * v_color * mainTex(v_uv);
    if (base.a < 0.004) discard;
    fragColor = vec4(applyFog(base.rgb, v_world), base.a);
}
)";

// Cut-out sprites (figures, foliage): drawn opaque, writing depth, so they need no back-to-front
// order and copies batch like any opaque mesh; the picture's edge is where alpha crosses one half.
constexpr const char* kSpriteCutoutFragment = TAXI_WORLD_FRAGMENT_HEAD R"(
void main() {
    vec4 base = _Color * v_color * mainTex(v_uv);
    if (base.a < 0.5) discard;
    fragColor = vec4(applyFog(base.rgb, v_world), 1.0);
}
)";

// Particles are soft discs unless a texture gives them another shape.
constexpr const char* kParticleFragment = TAXI_WORLD_FRAGMENT_HEAD R"(
void main() {
    vec2 p = v_uv * 2.0 - 1.0;
    float disc = 1.0 - smoothstep(0.55, 1.0, length(p));
    vec4 base = _Color * v_color * mainTex(v_uv);
    base.a *= disc;
    if (base.a < 0.004) discard;
    fragColor = vec4(applyFog(base.rgb, v_world), base.a);
}
)";

// v_uv runs 0..1 over the camera's rect; v_screenUv is the same point in the copy of the whole
// frame, of which the camera may cover only a part.
constexpr const char* kFullScreenVertex = R"(#version 300 es
uniform vec4 taxi_ScreenST;
out vec2 v_uv;
out vec2 v_screenUv;
void main() {
    // One triangle that covers the camera's rect.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    v_screenUv = p * taxi_ScreenST.xy + taxi_ScreenST.zw;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kVignetteFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec2 v_screenUv;
uniform sampler2D taxi_Screen;
uniform float _Intensity;
uniform float _Radius;   // where darkening starts, 0 centre .. 1 corner
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec3 scene = texture(taxi_Screen, v_screenUv).rgb;
    float r = length(v_uv - 0.5) * 1.41421;
    float edge = smoothstep(_Radius, 1.0, r) * clamp(_Intensity, 0.0, 1.0);
    fragColor = vec4(mix(scene, _Color.rgb, edge), 1.0);
}
)";

constexpr const char* kTintFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec2 v_screenUv;
uniform sampler2D taxi_Screen;
uniform float _Intensity;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec3 scene = texture(taxi_Screen, v_screenUv).rgb;
    fragColor = vec4(mix(scene, scene * _Color.rgb, clamp(_Intensity, 0.0, 1.0)), 1.0);
}
)";

// The sky: one triangle over the camera's rect, each pixel with the world direction it looks in
// (v_ray, not normalised). The point on the ray is taken half-way in depth, which the linear
// interpolation of homogeneous coordinates carries exactly.
constexpr const char* kSkyVertex = R"(#version 300 es
uniform mat4 taxi_ViewProj;
uniform vec3 taxi_CameraPos;
out vec3 v_ray;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 world = inverse(taxi_ViewProj) * vec4(p, 0.0, 1.0);
    v_ray = world.xyz - taxi_CameraPos * world.w;
    // Divided by the fragment, with the same w: the sign of w cannot flip inside the view.
    v_ray *= sign(world.w);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// A plain sky: the haze's colour at the horizon and below (so fogged ground meets the sky without a
// seam), rising to _Color overhead.
constexpr const char* kSkyGradientFragment = R"(#version 300 es
precision highp float;
in vec3 v_ray;
uniform vec4 _Color;
uniform vec3 taxi_FogColor;
out vec4 fragColor;
void main() {
    vec3 d = normalize(v_ray);
    float up = clamp(d.y, 0.0, 1.0);
    fragColor = vec4(mix(taxi_FogColor, _Color.rgb, 1.0 - pow(1.0 - up, 3.0)), 1.0);
}
)";

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads "uniform <type> <name>;" declarations; enough for the shaders we write ourselves.
void ScanUniforms(ShaderSource& s) {
    s.properties.clear();
    s.textureSlots.clear();
    for (const std::string* src : {&s.vertex, &s.fragment}) {
        std::size_t pos = 0;
        while ((pos = src->find("uniform", pos)) != std::string::npos) {
            const bool wordStart = pos == 0 || !IsNameChar((*src)[pos - 1]);
            pos += 7;
            if (!wordStart || pos >= src->size() || !std::isspace(static_cast<unsigned char>((*src)[pos])))
                continue;
            auto word = [&] {
                while (pos < src->size() && std::isspace(static_cast<unsigned char>((*src)[pos]))) ++pos;
                const std::size_t b = pos;
                while (pos < src->size() && IsNameChar((*src)[pos])) ++pos;
                return src->substr(b, pos - b);
            };
            std::string type = word();
            if (type == "highp" || type == "mediump" || type == "lowp") type = word();
            const std::string name = word();
            if (name.empty() || name.rfind("taxi_", 0) == 0) continue;
            if (std::find(s.properties.begin(), s.properties.end(), name) == s.properties.end()) {
                s.properties.push_back(name);
                if (type == "sampler2D") s.textureSlots.push_back(name);
            }
        }
    }
}

// Fills in what registration works out from the sources and the instance property names.
void Prepare(ShaderSource& s) {
    ScanUniforms(s);
    if (s.instanceProperties.size() > kMaxInstanceProperties)
        s.instanceProperties.resize(kMaxInstanceProperties);
    s.instancePropertyIds.clear();
    for (const std::string& n : s.instanceProperties) s.instancePropertyIds.push_back(PropertyIdOf(n));
}

// The source with a line of its own after the #version line.
std::string WithLine(const std::string& src, const char* line) {
    const std::size_t eol = src.find('\n');
    if (eol == std::string::npos) return src;
    return src.substr(0, eol + 1) + line + "\n" + src.substr(eol + 1);
}

struct Library {
    std::map<std::string, ShaderSource> shaders;
    unsigned generation = 1;
    int nextId = 0;
    void Add(const std::string& name, ShaderSource s) {
        auto it = shaders.find(name);
        s.id = it != shaders.end() ? it->second.id : nextId++;
        s.name = name;
        Prepare(s);
        shaders[name] = std::move(s);
    }
    Library() {
        auto world = [](const std::string& vs, const char* fs, BlendMode blend, bool twoSided,
                        bool instancing, std::vector<std::string> perInstance) {
            ShaderSource s;
            s.vertex = vs;
            s.fragment = fs;
            s.blend = blend;
            s.twoSided = twoSided;
            s.instancing = instancing;
            s.instanceProperties = std::move(perInstance);
            return s;
        };
        auto pass = [](const char* vs, const char* fs, bool fullScreen) {
            ShaderSource s;
            s.vertex = vs;
            s.fragment = fs;
            s.fullScreen = fullScreen;
            s.twoSided = true;
            return s;
        };
        const std::string spriteVertex = WithLine(kWorldVertex, "#define TAXI_INSTANCE_ST1");
        Add("Lit", world(kWorldVertex, kLitFragment, BlendMode::Opaque, false, true, {"_Color"}));
        Add("Unlit", world(kWorldVertex, kUnlitFragment, BlendMode::Opaque, false, true, {"_Color"}));
        Add("Sprite",
            world(spriteVertex, kSpriteFragment, BlendMode::Alpha, true, true, {"_Color", "_MainTex_ST"}));
        Add("Sprite/Cutout", world(spriteVertex, kSpriteCutoutFragment, BlendMode::Opaque, true, true,
                                   {"_Color", "_MainTex_ST"}));
        Add("Line", world(kWorldVertex, kSpriteFragment, BlendMode::Alpha, true, false, {}));
        Add("Particle", world(kWorldVertex, kParticleFragment, BlendMode::Alpha, true, false, {}));
        Add("Effect/Vignette", pass(kFullScreenVertex, kVignetteFragment, true));
        Add("Effect/Tint", pass(kFullScreenVertex, kTintFragment, true));
        Add("Sky/Gradient", pass(kSkyVertex, kSkyGradientFragment, false));
    }
};

Library& Lib() {
    static Library lib;
    return lib;
}

}  // namespace

bool ShaderLibrary::Register(const std::string& name, ShaderSource source) {
    if (name.empty() || source.vertex.empty() || source.fragment.empty()) {
        Log::Error("[ShaderLibrary] refusing shader '", name, "': a name and both sources are needed.");
        return false;
    }
    Lib().Add(name, std::move(source));
    Lib().generation++;
    return true;
}

const ShaderSource* ShaderLibrary::Find(const std::string& name) {
    auto& s = Lib().shaders;
    auto it = s.find(name);
    return it == s.end() ? nullptr : &it->second;
}

std::vector<std::string> ShaderLibrary::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Lib().shaders) out.push_back(k);
    return out;
}

unsigned ShaderLibrary::generation() {
    return Lib().generation;
}

bool ShaderSource::Declares(const std::string& name) const {
    return std::find(properties.begin(), properties.end(), name) != properties.end();
}

bool ShaderSource::DeclaresTexture(const std::string& name) const {
    return std::find(textureSlots.begin(), textureSlots.end(), name) != textureSlots.end();
}

}  // namespace engine
