/*
 * Keeps GPU copies of meshes and textures, made on first use and sent again only when the source
 * changes. Entries are keyed by the object's address and hold a non-owning reference to it, so the
 * cache keeps nothing alive; the owner check catches a new object placed at a freed one's address.
 * GetMesh and GetTexture refresh an entry on demand, and Purge removes those whose source is gone.
 * They all need the GL context to be current.
 */
#include "platform/render/gl_backend_impl.h"

namespace engine {

using gl::SameOwner;

// Zeroing the names makes a second call harmless and tells GetMesh that the objects must be
// created again.
void GlRenderBackend::Impl::DeleteMesh(MeshEntry& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m.vao = m.vbo = m.ibo = 0;
}

// Returns the entry for a mesh, uploading it first if it is new or changed. An upload leaves the
// mesh's vertex array bound, so callers bind the one they want before drawing.
GlRenderBackend::Impl::MeshEntry* GlRenderBackend::Impl::GetMesh(const std::shared_ptr<const Mesh>& mesh,
                                                                 bool dynamic) {
    MeshEntry& e = meshes[mesh.get()];
    std::size_t indexTotal = 0;
    for (const auto& s : mesh->submeshes) indexTotal += s.size();
    // The counts catch a mesh that was resized under the same version. An edit that keeps every
    // count, such as moving a vertex, is noticed only through version().
    const bool same = SameOwner(e.owner, mesh) && e.vao && e.version == mesh->version() &&
                      e.vertexCount == mesh->vertices.size() && e.submeshes.size() == mesh->submeshes.size();
    if (same) {
        std::size_t known = 0;
        for (auto& s : e.submeshes) known += s.second;
        if (known == indexTotal) return &e;
    }
    // Either a fresh entry, for which DeleteMesh finds nothing to free, or one left by a dead mesh
    // at the same address, whose buffers must go before the entry is reset.
    if (!SameOwner(e.owner, mesh)) {
        DeleteMesh(e);
        e = MeshEntry{};
        e.owner = mesh;
    }
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        // Interleaved as position 3, normal 3, uv 2 and colour 4 floats: 48 bytes per vertex, with
        // offsets 0, 12, 24 and 32. The fill loop below must keep the same order.
        const GLsizei stride = 12 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    } else {
        // The index upload further down goes to whichever element buffer the bound vertex array
        // holds, so without this bind it would overwrite another mesh's indices.
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    }
    const std::size_t n = mesh->vertices.size();
    // A scratch buffer shared by all uploads; it keeps its capacity, so repeated uploads rarely
    // allocate.
    std::vector<float>& data = uploadVertices;
    data.resize(n * 12);
    // A stream counts only if it has one value per vertex. Otherwise it is ignored as a whole and
    // the vertices get an upward normal, zero uv or white.
    const bool hasN = mesh->normals.size() == n, hasUv = mesh->uv.size() == n,
               hasC = mesh->colors.size() == n;
    for (std::size_t i = 0; i < n; ++i) {
        float* d = &data[i * 12];
        const glm::vec3 p = mesh->vertices[i];
        const glm::vec3 nn = hasN ? mesh->normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec2 t = hasUv ? mesh->uv[i] : glm::vec2(0.0f);
        const glm::vec4 c = hasC ? mesh->colors[i] : glm::vec4(1.0f);
        d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nn.x, d[4] = nn.y, d[5] = nn.z, d[6] = t.x, d[7] = t.y;
        d[8] = c.r, d[9] = c.g, d[10] = c.b, d[11] = c.a;
    }
    const GLenum usage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
    std::vector<std::uint32_t>& indices = uploadIndices;
    indices.clear();
    indices.reserve(indexTotal);
    e.submeshes.clear();
    for (const auto& s : mesh->submeshes) {
        // Stores start and length before appending: submeshes of 6 and 3 indices become (0, 6) and
        // (6, 3) in one buffer. Prepare reads these pairs back.
        e.submeshes.emplace_back(indices.size(), s.size());
        for (std::uint32_t i : s) indices.push_back(i < n ? i : 0);  // never index past the buffer
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), usage);
    e.version = mesh->version();
    e.vertexCount = n;
    e.dynamic = dynamic;
    meshUploads++;
    return &e;
}

// Returns a GL name ready to bind, or the white texel when there is no image. An upload binds the
// texture on the active unit, so callers pick the unit first.
GLuint GlRenderBackend::Impl::GetTexture(const std::shared_ptr<Texture>& tex) {
    if (!tex || tex->image().Empty()) return white;
    TextureEntry& e = textures[tex.get()];
    if (SameOwner(e.owner, tex) && e.id && e.version == tex->version()) return e.id;
    if (!SameOwner(e.owner, tex)) {
        if (e.id) glDeleteTextures(1, &e.id);
        e = TextureEntry{};
        e.owner = tex;
    }
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    const Image& img = tex->image();
    // Too few pixels would make glTexImage2D read past the array; a 10 by 10 image needs 400
    // bytes. The version is not recorded here, so the next call checks again.
    if (img.pixels.size() < std::size_t(img.width) * std::size_t(img.height) * 4) return white;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.pixels.data());
    // Only Trilinear builds mipmaps. Filter and wrap are applied during an upload, so changing
    // them on a cached texture takes effect once its version changes.
    const bool mips = tex->filter == TextureFilter::Trilinear;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    const GLint mag = tex->filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    const GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint wrap = tex->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    e.version = tex->version();
    textureUploads++;
    return e.id;
}

// Frees the GPU objects of expired owners. Until it runs, a dead mesh or texture still holds its
// GPU memory. erase returns the next iterator, which is why the loops advance by hand.
void GlRenderBackend::Impl::Purge() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired()) {
            DeleteMesh(it->second);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
