/*
 * Uploads meshes and the sprite atlas to OpenGL ES once, then draws a DrawList per Submit call.
 * The constructor compiles the shader programs and builds the vertex arrays, whose attribute
 * numbers must match the locations written in the shaders. Submit uploads mesh instances and
 * shadows into one shared buffer, then draws opaque meshes, shadows, transparent meshes, effects
 * and widgets in that order, changing depth and blend state between the steps. The helper draw
 * methods rely on that state and on the buffer being filled first. Effects and widgets stream
 * their vertices into buffers of their own that grow on demand.
 */
#include "engine/render/gl/gl_renderer.h"

#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_data.h"
#include "engine/render/sprite_atlas.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {
namespace {
// Locations 0 to 4 advance per vertex and 5 to 10 per instance, as UploadMesh sets them up. aTint
// works in steps: 0 keeps the vertex colour, 1 multiplies it by the instance colour, and 2 does
// that and also turns on the stripes. Alpha comes from the instance alone. iExtra.x shifts the
// texture's v coordinate, which is what makes a belt scroll.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aTint;
layout(location = 5) in vec4 iModel0;
layout(location = 6) in vec4 iModel1;
layout(location = 7) in vec4 iModel2;
layout(location = 8) in vec4 iModel3;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iExtra;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out float vStripes;
flat out vec4 vFlat;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
    vNormal = mat3(model) * aNormal;
    vec3 base = aTint > 0.5 ? aColor.rgb * iColor.rgb : aColor.rgb;
    vColor = vec4(base, iColor.a);
    vUv = aUv + vec2(0.0, iExtra.x);
    vStripes = aTint > 1.5 ? 1.0 : 0.0;
    vFlat = iColor;
}
)";

// uLight points the way the light travels, hence the minus sign; its length scales the diffuse
// part. With unit vectors, a face looking up under light falling straight down gets 0.5 + 0.55 +
// 0.1 = 1.15 times its colour, and one turned away and downwards gets 0.5. Stripes repeat three
// times per unit of v: at u = 0.5, v = 0.1 gives 0.3, inside the light band, while v = 0.2 gives
// 0.6, in the dark part.
const char* kMeshFragment = R"(#version 300 es
precision mediump float;
uniform vec3 uLight;
uniform float uFlat;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in float vStripes;
flat in vec4 vFlat;
out vec4 fragColor;
void main() {
    if (uFlat > 0.5) {
        fragColor = vFlat;
        return;
    }
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLight), 0.0);
    vec3 c = vColor.rgb;
    if (vStripes > 0.5) {
        // Chevrons pointing along the belt, scrolling with the texture offset.
        float v = fract((vUv.y + abs(vUv.x - 0.5) * 0.9) * 3.0);
        float band = smoothstep(0.0, 0.08, v) * (1.0 - smoothstep(0.38, 0.46, v));
        c = mix(vec3(0.42, 0.44, 0.5), vec3(0.6, 0.62, 0.68), band) * c;
    }
    // Ambient plus one directional light, and a little sky from above.
    vec3 lit = c * (0.5 + 0.55 * diffuse + 0.1 * max(n.y, 0.0));
    fragColor = vec4(lit, vColor.a);
}
)";

// Shares the mesh program's location numbers, so the shadow quad can use the same vertex array
// layout and PointInstances. Doubling x and z turns a quad corner at 0.5, 0.5 into 1, 1, so vLocal
// measures distance from the centre in half widths.
const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 5) in vec4 iModel0;
layout(location = 6) in vec4 iModel1;
layout(location = 7) in vec4 iModel2;
layout(location = 8) in vec4 iModel3;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProj;
out vec2 vLocal;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
    vLocal = aPosition.xz * 2.0;
    vColor = iColor;
}
)";

// Full strength out to 0.35 of the half width, then a smooth fade to nothing at 1.0. The corners
// lie at about 1.41, so they stay clear and the square quad shows as a round blot.
const char* kShadowFragment = R"(#version 300 es
precision mediump float;
in vec2 vLocal;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vLocal);
    float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, d));
    fragColor = vec4(vColor.rgb, a);
}
)";

// Effect vertices are already in world space, so there is no model matrix and no instance data.
const char* kEffectVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPosition, 1.0);
    vColor = aColor;
}
)";

const char* kEffectFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Interface units run from 0 to the interface size with the origin at the bottom left. uScale is 2
// / size, so on a width of 1000 an x of 250 becomes 250 * 0.002 - 1 = -0.5.
const char* kWidgetVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aPage;
uniform vec2 uScale;
out vec2 vUv;
out vec4 vColor;
out float vPage;
void main() {
    gl_Position = vec4(aPosition * uScale - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vPage = aPage;
}
)";

// The page value picks the texture per vertex, so pictures and texts can share one draw call and
// keep their order. The result is blended as premultiplied: a vertex colour that fades a widget
// must have its rgb scaled down along with its alpha.
const char* kWidgetFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uSprites;
uniform sampler2D uTexts;
in vec2 vUv;
in vec4 vColor;
in float vPage;
out vec4 fragColor;
void main() {
    vec4 texel = vPage > 0.5 ? texture(uTexts, vUv) : texture(uSprites, vUv);
    fragColor = texel * vColor;
}
)";

// Returns a shader name the caller must delete. On failure the shader is deleted and the driver's
// log, cut to fit the buffer, goes into the exception; `what` only labels that message.
unsigned Compile(GLenum kind, const char* source, const char* what) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_FALSE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("the ") + what + " shader does not compile: " + log);
    }
    return shader;
}

unsigned Program(const char* vertex, const char* fragment, const char* what) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, what);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, what);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader attached to a program is only marked for deletion here; GL frees it when the
    // program goes, so the caller has just the program to look after.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_FALSE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("the ") + what + " shaders do not link: " + log);
    }
    return program;
}

// While a buffer is bound to GL_ARRAY_BUFFER, glVertexAttribPointer takes its pointer argument as
// a byte offset into that buffer.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Grows a streaming buffer to hold `bytes` and fills it.
void Stream(GLenum target, unsigned buffer, std::size_t& capacity, const void* data,
            std::size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // Half as much again is reserved, so 1000 bytes make a capacity of 1500 and small growth
        // later needs no new storage. glBufferData drops the old contents, which is fine because
        // the whole range is written next. The buffer keeps its name, so vertex arrays that refer
        // to it stay valid.
        capacity = bytes + bytes / 2;
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}
}  // namespace

// Needs a current OpenGL ES 3 context, and throws std::runtime_error when a shader does not
// compile or link.
GlRenderer::GlRenderer(const MeshLibrary& meshes, const SpriteAtlas& sprites) {
    meshProgram_ = Program(kMeshVertex, kMeshFragment, "mesh");
    shadowProgram_ = Program(kShadowVertex, kShadowFragment, "shadow");
    effectProgram_ = Program(kEffectVertex, kEffectFragment, "effect");
    widgetProgram_ = Program(kWidgetVertex, kWidgetFragment, "widget");
    // Uniform locations are fixed once a program is linked, so they are looked up here once
    // instead of in each frame.
    meshViewProj_ = glGetUniformLocation(meshProgram_, "uViewProj");
    meshLight_ = glGetUniformLocation(meshProgram_, "uLight");
    meshFlat_ = glGetUniformLocation(meshProgram_, "uFlat");
    shadowViewProj_ = glGetUniformLocation(shadowProgram_, "uViewProj");
    effectViewProj_ = glGetUniformLocation(effectProgram_, "uViewProj");
    widgetScale_ = glGetUniformLocation(widgetProgram_, "uScale");
    widgetSprites_ = glGetUniformLocation(widgetProgram_, "uSprites");
    widgetTexts_ = glGetUniformLocation(widgetProgram_, "uTexts");

    // Must exist before the first UploadMesh, which points the instance attributes at it.
    glGenBuffers(1, &instanceBuffer_);
    // Slot i holds the library's mesh i, so a batch's mesh number indexes this vector directly.
    // Meshes added to the library afterwards get no slot.
    meshes_.resize(static_cast<std::size_t>(meshes.Count()));
    for (int i = 0; i < meshes.Count(); ++i)
        UploadMesh(meshes.At(i), meshes_[static_cast<std::size_t>(i)]);
    // The shadow quad goes through the same upload as the meshes and so gets the instance
    // attributes the shadow shader reads.
    UploadMesh(mesh::Quad(1.0f, 1.0f), shadowQuad_);

    glGenVertexArrays(1, &effectVao_);
    glGenBuffers(1, &effectBuffer_);
    glBindVertexArray(effectVao_);
    // glVertexAttribPointer records the buffer bound at that moment in the vertex array, so this
    // binding has to come before the attribute calls.
    glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                          Offset(offsetof(ColorVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                          Offset(offsetof(ColorVertex, color)));

    glGenVertexArrays(1, &widgetVao_);
    glGenBuffers(1, &widgetBuffer_);
    glBindVertexArray(widgetVao_);
    glBindBuffer(GL_ARRAY_BUFFER, widgetBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          Offset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          Offset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          Offset(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          Offset(offsetof(UiVertex, page)));
    glBindVertexArray(0);

    const SpriteImage& atlas = sprites.Image();
    glGenTextures(1, &spriteTexture_);
    glBindTexture(GL_TEXTURE_2D, spriteTexture_);
    // Rows are read with no padding between them. This setting belongs to the context, not the
    // texture, so it also holds for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.Width(), atlas.Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, atlas.Pixels().data());
    // The smaller levels are computed from level 0, so this must follow glTexImage2D. Without them
    // the mipmapped minification filter below would leave the texture incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The GL context must still be current here. Names that are still 0 are ignored by the glDelete
// calls.
GlRenderer::~GlRenderer() {
    for (GpuMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    glDeleteVertexArrays(1, &shadowQuad_.vao);
    glDeleteBuffers(1, &shadowQuad_.vertices);
    glDeleteBuffers(1, &shadowQuad_.indices);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &effectVao_);
    glDeleteBuffers(1, &effectBuffer_);
    glDeleteVertexArrays(1, &widgetVao_);
    glDeleteBuffers(1, &widgetBuffer_);
    glDeleteTextures(1, &spriteTexture_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(shadowProgram_);
    glDeleteProgram(effectProgram_);
    glDeleteProgram(widgetProgram_);
}

// Fills `out` with new GL objects, which the destructor deletes; calling it twice on the same
// GpuMesh would lose the first set.
void GlRenderer::UploadMesh(const MeshData& data, GpuMesh& out) {
    glGenVertexArrays(1, &out.vao);
    glGenBuffers(1, &out.vertices);
    glGenBuffers(1, &out.indices);
    glBindVertexArray(out.vao);
    glBindBuffer(GL_ARRAY_BUFFER, out.vertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, tinted)));
    // The index buffer binding is stored in the bound vertex array, so it is made while out.vao is
    // bound and is not repeated when drawing.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    out.indexCount = static_cast<int>(data.indices.size());
    // The instance attributes: pointed at each batch's part of the instance buffer when drawn.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint a = 5; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    PointInstances(0);
    glBindVertexArray(0);
}

// Makes instance `first` the start of the next instanced draw by moving the attribute offsets,
// since OpenGL ES 3.0 has no draw call with a base instance. It changes the vertex array bound at
// the time, so the caller must bind the right one first. For first = 3, matrix column 2 is read
// from 3 * sizeof(MeshInstance) plus the model offset plus 2 * sizeof(Vec4).
void GlRenderer::PointInstances(std::size_t first) {
    const std::size_t base = first * sizeof(MeshInstance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(5 + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              Offset(base + offsetof(MeshInstance, model) + c * sizeof(Vec4)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          Offset(base + offsetof(MeshInstance, color)));
    // Four floats are read starting at textureOffset, though the mesh shader uses only the first.
    // Reordering the fields of MeshInstance must keep this in mind.
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          Offset(base + offsetof(MeshInstance, textureOffset)));
}

// Draws into the framebuffer bound by the caller; width and height are its size in pixels, while
// widgets are laid out in the list's own interface size.
void GlRenderer::Submit(const DrawList& list, int width, int height) {
    drawCalls_ = 0;
    glViewport(0, 0, width, height);
    const Rgba bg = list.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Both sides of a triangle are drawn, so the winding order of a mesh does not matter.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // Opaque batches, then (after the shadows) the transparent ones; the instances and the shadows
    // in one buffer, uploaded once.
    const std::size_t instanceBytes = list.instances.size() * sizeof(MeshInstance);
    const std::size_t shadowBytes = list.shadows.size() * sizeof(MeshInstance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (instanceBytes + shadowBytes > instanceCapacity_) {
        // Growing throws away the old storage, so both parts are uploaded again below. A need of
        // 1000 bytes reserves 1500.
        instanceCapacity_ = (instanceBytes + shadowBytes) * 3 / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    if (instanceBytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceBytes),
                        list.instances.data());
    if (shadowBytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(instanceBytes),
                        static_cast<GLsizeiptr>(shadowBytes), list.shadows.data());
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(meshViewProj_, 1, GL_FALSE, &list.viewProjection[0][0]);
    glUniform3f(meshLight_, list.lightDirection.x, list.lightDirection.y, list.lightDirection.z);
    glUniform1f(meshFlat_, list.flat ? 1.0f : 0.0f);
    // Expects the mesh program to be in use. The vertex array is bound before PointInstances
    // because that call edits it. A mesh number outside the uploaded range makes at() throw
    // std::out_of_range.
    auto drawBatch = [this](const MeshBatch& b) {
        const GpuMesh& m = meshes_.at(static_cast<std::size_t>(b.mesh));
        glBindVertexArray(m.vao);
        PointInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++drawCalls_;
    };
    // Blending is still off here, so the instance alpha has no effect on what opaque batches look
    // like.
    for (const MeshBatch& b : list.batches)
        if (!b.transparent) drawBatch(b);

    glEnable(GL_BLEND);
    // The target's alpha stays opaque, so a frame read back is a plain picture.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // From here on fragments are still tested against the opaque depth but leave none of their
    // own, so shadows and transparent meshes do not hide one another and blend in the order they
    // are drawn.
    glDepthMask(GL_FALSE);
    DrawShadows(list);
    // DrawShadows may have switched programs. The uniforms set earlier are kept by the mesh
    // program, so they need not be sent again.
    glUseProgram(meshProgram_);
    for (const MeshBatch& b : list.batches)
        if (b.transparent) drawBatch(b);

    // Effects and widgets ignore depth and land on top of the meshes. Effects still use the
    // straight alpha blending set above, so they must be drawn before the blend function changes.
    glDisable(GL_DEPTH_TEST);
    DrawEffects(list);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // widget pictures are premultiplied
    DrawWidgets(list);
    // glClear obeys the depth mask, and the next Submit clears before it sets the mask, so leaving
    // it off would keep this frame's depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws the shadows as one instanced call, relying on Submit to have uploaded them and to have set
// blending and the depth mask.
void GlRenderer::DrawShadows(const DrawList& list) {
    if (list.shadows.empty()) return;
    // With 10 instances, the first shadow is element 10 of the shared buffer. This must agree with
    // the byte offset Submit uploads the shadows to.
    const std::size_t first = list.instances.size();  // shadows follow the instances
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, &list.viewProjection[0][0]);
    glBindVertexArray(shadowQuad_.vao);
    PointInstances(first);
    glDrawElementsInstanced(GL_TRIANGLES, shadowQuad_.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(list.shadows.size()));
    ++drawCalls_;
}

// The vertices form a plain triangle list, three per triangle, drawn in list order. The early
// return also keeps Stream from being called with nothing to upload.
void GlRenderer::DrawEffects(const DrawList& list) {
    if (list.effects.empty()) return;
    glUseProgram(effectProgram_);
    glUniformMatrix4fv(effectViewProj_, 1, GL_FALSE, &list.viewProjection[0][0]);
    glBindVertexArray(effectVao_);
    Stream(GL_ARRAY_BUFFER, effectBuffer_, effectCapacity_, list.effects.data(),
           list.effects.size() * sizeof(ColorVertex));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.effects.size()));
    ++drawCalls_;
}

void GlRenderer::DrawWidgets(const DrawList& list) {
    if (list.widgets.empty()) return;
    glUseProgram(widgetProgram_);
    // Both sides of the interface size must be above zero whenever the list holds widgets.
    glUniform2f(widgetScale_, 2.0f / list.interfaceSize.x, 2.0f / list.interfaceSize.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, spriteTexture_);
    glUniform1i(widgetSprites_, 0);
    glActiveTexture(GL_TEXTURE1);
    // With no text texture set, the sprite atlas stands in, so the second sampler still has a
    // valid texture bound.
    glBindTexture(GL_TEXTURE_2D, textTexture_ != 0 ? textTexture_ : spriteTexture_);
    glUniform1i(widgetTexts_, 1);
    // Unit 0 is made active again so that later texture binds do not land on the text unit.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(widgetVao_);
    Stream(GL_ARRAY_BUFFER, widgetBuffer_, widgetCapacity_, list.widgets.data(),
           list.widgets.size() * sizeof(UiVertex));
    // Triangles are drawn in list order with no depth test, so widgets later in the list cover
    // earlier ones.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.widgets.size()));
    ++drawCalls_;
}

}  // namespace engine
