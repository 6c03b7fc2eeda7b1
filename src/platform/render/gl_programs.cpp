/*
 * Builds GL programs from shader sources and fills their uniforms. GetProgram() links on demand
 * and sorts the active uniforms: names starting with taxi_ go to fixed fields that SetBuiltins()
 * writes, the rest to a list that SetMaterialUniforms() walks. The glUniform calls act on the
 * program in use, so the program passed in must be bound before either setter runs. Camera-wide
 * values are written once per program for each value of serial.
 */
#include <glm/gtc/type_ptr.hpp>

#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl_backend_impl.h"
#include "platform/render/render_settings.h"
#include "platform/render/shader_library.h"
#include "platform/time.h"

namespace engine {

namespace gl {

namespace {

// Returns 0 and fills log on failure, with the shader object already deleted; otherwise the caller
// owns the shader.
GLuint Compile(GLenum type, const std::string& src, const std::string& label, std::string* log) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        *log = label + (type == GL_VERTEX_SHADER ? " vertex: " : " fragment: ") + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint Link(const std::string& vs, const std::string& fs, const std::string& label) {
    std::string log;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, label, &log);
    // The fragment stage is not tried after a vertex failure, so the log holds the one error that
    // stopped the build.
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, label, &log) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        Log::Error("[Renderer] shader '", label, "' does not compile: ", log);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL only marks attached shaders for deletion here; they go when the program does, so nothing
    // else has to track them.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        Log::Error("[Renderer] shader '", label, "' does not link: ", buf);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace gl

// The define goes after the first line because GLSL ES wants its version directive ahead of
// everything else. A source without a line break comes back unchanged.
std::string GlRenderBackend::Impl::WithDefine(const std::string& src, const char* define) {
    const std::size_t eol = src.find('\n');
    if (eol == std::string::npos) return src;
    return src.substr(0, eol + 1) + "#define " + define + "\n" + src.substr(eol + 1);
}

// Returns null for a missing shader, a failed build or a variant the shader does not offer. The
// pointer leads into programs, so it holds only until a higher shader id makes that vector grow.
GlRenderBackend::Impl::Program* GlRenderBackend::Impl::GetProgram(const ShaderSource* src, bool instanced) {
    if (!src || src->id < 0) return nullptr;
    const unsigned gen = ShaderLibrary::generation();
    const auto slot = static_cast<std::size_t>(src->id);
    if (slot >= programs.size()) programs.resize(slot + 1);
    Program& p = programs[slot][instanced ? 1 : 0];
    // A failed build is remembered as id 0 under the current generation, so it is neither retried
    // nor logged again on every draw.
    if (p.generation == gen) return p.id ? &p : nullptr;
    // Built for the first time, or the library changed since: build again (once per change).
    if (p.id) glDeleteProgram(p.id);
    lastProgram = nullptr;  // the slot is reused: never skip binding the new program
    p = Program{};
    // Stamped before the early returns below, so that they too count as done for this generation.
    p.generation = gen;
    if (instanced && !src->instancing) return nullptr;
    const std::string label = instanced ? src->name + "#instanced" : src->name;
    p.id = instanced ? gl::Link(WithDefine(src->vertex, "TAXI_INSTANCED"),
                                WithDefine(src->fragment, "TAXI_INSTANCED"), label)
                     : gl::Link(src->vertex, src->fragment, label);
    if (!p.id) return nullptr;
    GLint count = 0;
    glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    // Texture units are dealt out per program in the order GL lists the uniforms. taxi_Screen
    // draws from the same counter, so it never shares a unit with a material's sampler.
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint sz = 0;
        GLenum type = 0;
        glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, nullptr, &sz, &type, name);
        const std::string n = name;
        const GLint loc = glGetUniformLocation(p.id, name);
        if (n.rfind("taxi_", 0) == 0) {
            if (n == "taxi_Model")
                p.model = loc;
            else if (n == "taxi_NormalMatrix")
                p.normalMatrix = loc;
            else if (n == "taxi_ViewProj")
                p.viewProj = loc;
            else if (n == "taxi_CameraPos")
                p.cameraPos = loc;
            else if (n == "taxi_Fog")
                p.fog = loc;
            else if (n == "taxi_FogColor")
                p.fogColor = loc;
            else if (n == "taxi_SunDir")
                p.sunDir = loc;
            else if (n == "taxi_SunColor")
                p.sunColor = loc;
            else if (n == "taxi_Ambient")
                p.ambient = loc;
            else if (n == "taxi_Time")
                p.time = loc;
            else if (n == "taxi_Screen")
                p.screen = loc, p.screenUnit = unit++;
            else if (n == "taxi_ScreenST")
                p.screenST = loc;
            // An unrecognised taxi_ name is dropped here and never looked up as a material
            // property.
            continue;
        }
        Uniform u;
        u.id = PropertyIdOf(n);
        u.location = loc;
        u.type = type;
        if (type == GL_SAMPLER_2D) u.unit = unit++;
        // Position k in the shader's list is also the index into instanceUniforms, so that list
        // must hold at most four ids.
        for (std::size_t k = 0; k < src->instancePropertyIds.size(); ++k) {
            if (src->instancePropertyIds[k] != u.id) continue;
            p.instanceUniforms[k] = loc;
            p.instanceUniformTypes[k] = type;
        }
        p.uniforms.push_back(u);
    }
    return &p;
}

void GlRenderBackend::Impl::SetBuiltins(Program& p, const CameraView& view, const glm::mat4& model) {
    if (p.model >= 0) glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
    if (p.normalMatrix >= 0) {
        // The inverse transpose keeps normals perpendicular under uneven scale. Scaling x by 2
        // turns the tangent (1,-1,0) into (2,-1,0) and the normal (1,1,0) into (0.5,1,0), and
        // their dot product is still 0.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(nm));
    }
    // The rest holds for the whole camera.
    if (p.cameraSerial == serial) return;
    // GL keeps uniform values with the program, so one write per serial is enough. A new Program
    // starts at 0 and serial at 1, so its first use writes everything; a change to RenderSettings
    // shows only after serial moves on.
    p.cameraSerial = serial;
    if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    if (p.cameraPos >= 0) glUniform3fv(p.cameraPos, 1, glm::value_ptr(view.position));
    if (p.fog >= 0)
        glUniform4f(p.fog, view.fogRange.x, view.fogRange.y, RenderSettings::fog ? 1.0f : 0.0f, 0.0f);
    if (p.fogColor >= 0) glUniform3fv(p.fogColor, 1, glm::value_ptr(glm::vec3(RenderSettings::fogColor)));
    if (p.sunDir >= 0) {
        glm::vec3 d = RenderSettings::sunDirection;
        // Normalising a zero vector would give NaN, so an unset sun shines straight down.
        d = glm::dot(d, d) > 0.0f ? glm::normalize(d) : glm::vec3(0.0f, -1.0f, 0.0f);
        glUniform3fv(p.sunDir, 1, glm::value_ptr(d));
    }
    if (p.sunColor >= 0) glUniform3fv(p.sunColor, 1, glm::value_ptr(RenderSettings::sunColor));
    if (p.ambient >= 0) glUniform3fv(p.ambient, 1, glm::value_ptr(RenderSettings::ambientLight));
    if (p.time >= 0) glUniform1f(p.time, static_cast<float>(Time::time()));
}

// Looks each property up in the block first and then in the material, and falls back to a default:
// the white texture, zero or the identity matrix. The default must be written too, since the
// program would otherwise keep the value of the last material drawn with it.
void GlRenderBackend::Impl::SetMaterialUniforms(const Program& p, const Material& mat,
                                                const MaterialProperties* block,
                                                const std::shared_ptr<Texture>& mainTexture) {
    const MaterialProperties& mp = mat.properties();
    for (const Uniform& u : p.uniforms) {
        switch (u.type) {
            case GL_SAMPLER_2D: {
                // An empty texture reference in the block counts as not set, so the search moves
                // on to mainTexture, for the main texture property only, and then to the material.
                const std::shared_ptr<Texture>* t = block ? block->FindTextureRef(u.id) : nullptr;
                if ((!t || !*t) && mainTexture && u.id == mainTexId) t = &mainTexture;
                if (!t || !*t) t = mp.FindTextureRef(u.id);
                // Selects the unit that the bind below acts on, so it has to come first.
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
                glBindTexture(GL_TEXTURE_2D, t ? GetTexture(*t) : white);
                glUniform1i(u.location, u.unit);
                break;
            }
            case GL_FLOAT: {
                const float* f = block ? block->FindFloat(u.id) : nullptr;
                if (!f) f = mp.FindFloat(u.id);
                glUniform1f(u.location, f ? *f : 0.0f);
                break;
            }
            case GL_FLOAT_VEC2:
            case GL_FLOAT_VEC3:
            case GL_FLOAT_VEC4:
                SetVectorUniform(u.location, u.type, ResolveVector(u.id, block, mp));
                break;
            case GL_FLOAT_MAT4: {
                const glm::mat4* m = block ? block->FindMatrix(u.id) : nullptr;
                if (!m) m = mp.FindMatrix(u.id);
                const glm::mat4 v = m ? *m : glm::mat4(1.0f);
                glUniformMatrix4fv(u.location, 1, GL_FALSE, glm::value_ptr(v));
                break;
            }
            // Other types, such as integers or 3 by 3 matrices, are not fed from materials.
            default:
                break;
        }
    }
}

// GL reads only the first two, three or four floats of v, so one vec4 serves all three types. A
// location of -1 or any other type is ignored.
void GlRenderBackend::Impl::SetVectorUniform(GLint location, GLenum type, const glm::vec4& v) {
    if (location < 0) return;
    if (type == GL_FLOAT_VEC2)
        glUniform2fv(location, 1, glm::value_ptr(v));
    else if (type == GL_FLOAT_VEC3)
        glUniform3fv(location, 1, glm::value_ptr(v));
    else if (type == GL_FLOAT_VEC4)
        glUniform4fv(location, 1, glm::value_ptr(v));
}

}  // namespace engine
