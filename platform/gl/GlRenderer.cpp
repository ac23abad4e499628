/*
 * Draws a recorded frame with OpenGL ES 2. Render has the recorder note the frame's commands and
 * stops if neither they nor the fade changed; otherwise Draw turns each command into four
 * vertices, uploads them together and issues one draw call per command in recorded order. Textures
 * and text masks live in two caches stamped with a count of drawn frames, by which Evict frees the
 * stale ones. Init must succeed before Render, and the GL context must be current from Init
 * through to the destructor.
 */
#include "platform/gl/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/FrameRecorder.h"
#include "platform/Log.h"
#include "platform/ScreenFade.h"

namespace engine {

namespace {

// Takes positions in pixels with y down and maps them to clip space, where y points up: in an
// 800x600 frame (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1). v_px hands the pixel
// position on to the rounded-box shader.
const char* kVertex = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
uniform vec2 u_size;
varying vec2 v_uv;
varying vec2 v_px;
void main() {
  v_uv = a_uv;
  v_px = a_pos;
  gl_Position = vec4(a_pos.x / u_size.x * 2.0 - 1.0, 1.0 - a_pos.y / u_size.y * 2.0, 0.0, 1.0);
}
)";

// Put in front of each fragment body by Link. High precision is optional in ES 2 fragment shaders,
// hence the fallback.
const char* kPrecision = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 v_uv;
varying vec2 v_px;
uniform vec4 u_color;
uniform sampler2D u_tex;
)";

// Texel × tint, each channel at most 1, as the software renderer counts it.
const char* kTextured = "void main() { gl_FragColor = min(texture2D(u_tex, v_uv) * u_color, vec4(1.0)); }";
const char* kSolid = "void main() { gl_FragColor = u_color; }";
// FillRoundedRect's coverage: the pixel centre's distance outside the rounded box, one pixel of
// anti-aliasing.
const char* kRounded = R"(
uniform vec2 u_centre;
uniform vec2 u_half;
uniform float u_radius;
void main() {
  vec2 q = abs(v_px - u_centre) - u_half;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - u_radius;
  gl_FragColor = vec4(u_color.rgb, u_color.a * clamp(0.5 - d, 0.0, 1.0));
}
)";
const char* kMask = "void main() { gl_FragColor = vec4(u_color.rgb, u_color.a * texture2D(u_tex, v_uv).a); }";

// A location stays -1 when the program does not use that uniform.
struct Program {
  GLuint id = 0;
  GLint size = -1, color = -1, tex = -1, centre = -1, half = -1, radius = -1;
};

// tex is 0 until the first upload. Only textures use version; a mask is found by its contents and
// so never goes out of date.
struct Cached {
  GLuint tex = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
};

constexpr uint64_t kKeepFrames = 300;  // a texture not drawn for this many drawn frames is freed

// Returns 0 after logging the driver's message, which Link takes as failure.
GLuint Compile(GLenum type, const std::string& text) {
  GLuint s = glCreateShader(type);
  const char* src = text.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Warning(std::string("GL shader refused: ") + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool Link(Program& p, const char* fragment) {
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, std::string(kPrecision) + fragment);
  if (!vs || !fs) return false;
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  // Locations must be bound before linking. Being the same in each program, they let
  // UploadVertices set the attribute pointers once for a whole frame of program switches.
  glBindAttribLocation(p.id, 0, "a_pos");
  glBindAttribLocation(p.id, 1, "a_uv");
  glLinkProgram(p.id);
  // The shaders are attached, so GL only marks them here and frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Warning("GL program refused");
    return false;
  }
  p.size = glGetUniformLocation(p.id, "u_size");
  p.color = glGetUniformLocation(p.id, "u_color");
  p.tex = glGetUniformLocation(p.id, "u_tex");
  p.centre = glGetUniformLocation(p.id, "u_centre");
  p.half = glGetUniformLocation(p.id, "u_half");
  p.radius = glGetUniformLocation(p.id, "u_radius");
  return true;
}

// Leaves the new texture bound, and MaskOf uploads straight into it. ES 2 needs clamping and a
// filter without mipmaps for sizes that are not powers of two; otherwise the texture would sample
// as black.
GLuint NewTexture(GLint filter) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

struct GlRenderer::State {
  FrameRecorder recorder;
  Framebuffer sizer;  // the frame's size for the recording (the overlays lay out for it)
  Program textured, solid, rounded, mask;
  GLuint buffer = 0;
  std::vector<float> vertices;  // x, y, u, v per vertex, four per command
  std::unordered_map<uint64_t, Cached> textures, masks;
  uint64_t frame = 0;
  uint64_t fadeSerial = ~uint64_t{0};  // the screen fade last drawn
  std::string device;

  // Emits the corners in triangle-strip order. uvA and uvB are the coordinates at the corners o +
  // a and o + b, not offsets, so the fourth is uvA + uvB - uv0: (1, 0) and (0, 1) with (0, 0) give
  // (1, 1).
  void Corners(const Vector2& o, const Vector2& a, const Vector2& b, Vector2 uv0, Vector2 uvA, Vector2 uvB) {
    const Vector2 p[4] = {o, o + a, o + b, o + a + b};
    const Vector2 t[4] = {uv0, uvA, uvB, uvA + uvB - uv0};
    for (int k = 0; k < 4; ++k) vertices.insert(vertices.end(), {p[k].x, p[k].y, t[k].x, t[k].y});
  }
  void Box(const PixelRect& r, Vector2 uv0 = {0, 0}, Vector2 uv1 = {1, 1}) {
    const float x0 = static_cast<float>(r.x0), y0 = static_cast<float>(r.y0);
    Corners({x0, y0}, {static_cast<float>(r.x1 - r.x0), 0}, {0, static_cast<float>(r.y1 - r.y0)}, uv0, {uv1.x, uv0.y},
            {uv0.x, uv1.y});
  }

  // A new version is uploaded into the same GL texture, so the cache keeps one per id.
  GLuint TextureOf(const DrawRecording::Command& c) {
    Cached& e = textures[c.textureId];
    if (!e.tex || e.version != c.textureVersion) {
      if (!e.tex) e.tex = NewTexture(GL_LINEAR);
      glBindTexture(GL_TEXTURE_2D, e.tex);
      const Texture& t = *c.quad.texture;
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.data());
      e.version = c.textureVersion;
    }
    e.lastUsed = frame;
    return e.tex;
  }

  GLuint MaskOf(const DrawRecording& rec, const DrawRecording::Command& c) {
    // The size is mixed in because equal bytes can have different shapes: 12 identical bytes may
    // be a 6x2 or a 4x3 mask.
    const uint64_t key = c.maskHash ^ (static_cast<uint64_t>(c.w) << 40) ^ (static_cast<uint64_t>(c.h) << 20);
    Cached& e = masks[key];
    if (!e.tex) {
      e.tex = NewTexture(GL_NEAREST);
      // Mask rows are one byte per pixel and tightly packed. With an alignment of 4, a mask 5 wide
      // would be read as 8 bytes a row and come out slanted.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, c.w, c.h, 0, GL_ALPHA, GL_UNSIGNED_BYTE, rec.mask(c));
    }
    e.lastUsed = frame;
    return e.tex;
  }

  void Evict(std::unordered_map<uint64_t, Cached>& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      // An entry last drawn in frame 10 is kept in frame 310 and freed in frame 311. Entries drawn
      // in the current frame are at distance 0 and stay.
      if (frame - it->second.lastUsed > kKeepFrames) {
        glDeleteTextures(1, &it->second.tex);
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  }

  // glUniform acts on the program in use, so the switch comes first. Each program has its own copy
  // of the uniforms, which is why the size is sent again.
  void Use(const Program& p, int w, int h, Color color) {
    glUseProgram(p.id);
    glUniform2f(p.size, static_cast<float>(w), static_cast<float>(h));
    glUniform4f(p.color, color.r, color.g, color.b, color.a);
    if (p.tex >= 0) glUniform1i(p.tex, 0);
  }

  // The vertices into the buffer, the attributes pointed at them, source-over blending.
  void UploadVertices() {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque frame stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where weighting the source by its own alpha would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }

  // The screen's fade, a last quad over the whole frame.
  void Fade(int w, int h) {
    const Rgba8 c = ScreenFade::colour();
    // Replaces the frame's vertices, so it can run only after Draw has issued its calls. It relies
    // on the viewport Draw set, but uploads for itself, since Draw returns early on an empty
    // recording.
    vertices.clear();
    Box({0, 0, w, h});
    UploadVertices();
    Use(solid, w, h, Color::FromBytes(c.r, c.g, c.b, ScreenFade::level()));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

  void Draw(int w, int h) {
    const DrawRecording& rec = recorder.recording();
    ++frame;
    vertices.clear();
    // Each command must add exactly four vertices, because the second loop finds command i at
    // vertex 4 * i: the third one starts at 8.
    for (size_t i = 0; i < rec.size(); ++i) {
      const DrawRecording::Command& c = rec[i];
      switch (c.kind) {
        case DrawRecording::Kind::Quad:
          Corners(c.quad.origin, c.quad.axisU, c.quad.axisV, c.quad.uv0, c.quad.uvU, c.quad.uvV);
          break;
        case DrawRecording::Kind::Rect:
        case DrawRecording::Kind::RoundedRect: Box(c.box); break;
        case DrawRecording::Kind::Coverage: Box({c.x, c.y, c.x + c.w, c.y + c.h}); break;
      }
    }
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    const Rgba8 bg = recorder.clearColor();
    glClearColor(bg.r / 255.0f, bg.g / 255.0f, bg.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // With nothing recorded, the cleared background is the whole frame.
    if (rec.size() == 0) return;
    UploadVertices();
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < rec.size(); ++i) {
      const DrawRecording::Command& c = rec[i];
      switch (c.kind) {
        case DrawRecording::Kind::Quad:
          Use(textured, w, h, c.quad.tint);
          glBindTexture(GL_TEXTURE_2D, TextureOf(c));
          break;
        case DrawRecording::Kind::Rect: Use(solid, w, h, c.color); break;
        case DrawRecording::Kind::RoundedRect: {
          Use(rounded, w, h, c.color);
          // The radius is held to half the shorter side, and the half size sent is inset by it,
          // since the shader adds the radius back. A 100x40 box with radius 30 gets r = 20 and
          // half (30, 0); at its right edge q.x = 50 - 30 = 20 and d = 0, so coverage there is one
          // half.
          const float r = std::max(0.0f, std::min(c.radius, std::min(c.rect.width, c.rect.height) * 0.5f));
          glUniform2f(rounded.centre, c.rect.x + c.rect.width * 0.5f, c.rect.y + c.rect.height * 0.5f);
          glUniform2f(rounded.half, c.rect.width * 0.5f - r, c.rect.height * 0.5f - r);
          glUniform1f(rounded.radius, r);
          break;
        }
        case DrawRecording::Kind::Coverage:
          Use(mask, w, h, c.color);
          glBindTexture(GL_TEXTURE_2D, MaskOf(rec, c));
          break;
      }
      glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(4 * i), 4);
    }
    Evict(textures);
    Evict(masks);
  }
};

GlRenderer::GlRenderer() : s_(std::make_unique<State>()) {}

// Also runs after a failed Init, so programs and the buffer are deleted only where they were made.
GlRenderer::~GlRenderer() {
  for (auto* cache : {&s_->textures, &s_->masks})
    for (auto& [key, e] : *cache) glDeleteTextures(1, &e.tex);
  for (Program* p : {&s_->textured, &s_->solid, &s_->rounded, &s_->mask})
    if (p->id) glDeleteProgram(p->id);
  if (s_->buffer) glDeleteBuffers(1, &s_->buffer);
}

bool GlRenderer::Init() {
  if (!Link(s_->textured, kTextured) || !Link(s_->solid, kSolid) || !Link(s_->rounded, kRounded) || !Link(s_->mask, kMask))
    return false;
  glGenBuffers(1, &s_->buffer);
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  s_->device = name ? name : "unknown";
  // An error raised by any GL call up to here and not yet read also counts as failure.
  return glGetError() == GL_NO_ERROR;
}

bool GlRenderer::Render() {
  // Recording comes before the size is read from sizer. The damage serves only as a yes or no
  // here, since the frame is redrawn whole.
  const std::vector<PixelRect>& damage = s_->recorder.Record(s_->sizer);
  const bool fadeChanged = drawsFade && ScreenFade::serial() != s_->fadeSerial;
  if (damage.empty() && !fadeChanged) return false;
  const int w = s_->sizer.width(), h = s_->sizer.height();
  // The scene is redrawn even when only the fade changed, because the fade has to blend over a
  // fresh picture and not over the previous fade.
  s_->Draw(w, h);
  s_->fadeSerial = ScreenFade::serial();
  if (drawsFade && ScreenFade::active()) s_->Fade(w, h);
  return true;
}

void GlRenderer::Invalidate() {
  s_->recorder.Invalidate();
  // Makes the fade count as changed too, the same state as before the first Render.
  s_->fadeSerial = ~uint64_t{0};
}

// Reads the back buffer, so it has to follow Render before any swap.
void GlRenderer::ReadPixels(Framebuffer& out) {
  const int w = s_->sizer.width(), h = s_->sizer.height();
  if (out.width() != w || out.height() != h) out.Resize(w, h);
  if (w <= 0 || h <= 0) return;
  std::vector<Rgba8> rows(static_cast<size_t>(w) * h);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's rows run bottom-up.
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<void*>(&out.at(0, y)), rows.data() + static_cast<size_t>(h - 1 - y) * w, static_cast<size_t>(w) * 4);
}

// The pointer leads into the renderer's own string, so it must not outlive the renderer.
const char* GlRenderer::deviceName() const { return s_->device.c_str(); }

}  // namespace engine
