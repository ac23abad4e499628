// The GPU renderer against the software renderer on the same scenes, in a real OpenGL ES 2
// context (Mesa's llvmpipe under Xvfb): random scenes of sprites, shadows, tilted and turned
// pieces and UI, each after a few random changes, match within a small tolerance; a still frame
// draws nothing; a texture's new pixels (Apply) reach the GPU.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdlib>
#include <random>

#include "platform/Framebuffer.h"
#include "platform/ScreenFade.h"
#include "platform/SoftwareRenderer.h"
#include "platform/gl/GlRenderer.h"
#include "platform/headless/World.h"
#include "support/RandomScene.h"

using namespace engine;
using namespace testscene;

namespace {

// A window with a GLES2 context, drawing into an offscreen target of the frame's size (read back
// exactly, whatever the window system does with a window's pixels).
class GlContext : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under Xvfb)";
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window_ = SDL_CreateWindow("gl test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (target_) glDeleteFramebuffers(1, &target_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  void Target(int w, int h) {
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &target_);
    glBindFramebuffer(GL_FRAMEBUFFER, target_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  }
  // A random scene on a 320 × 200 target (the world's size), stepped once.
  void Build(World& world, Scene& scene, uint32_t seed) {
    Target(320, 200);
    std::mt19937 rng(seed);
    scene.Build(rng);
    world.Step();
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint target_ = 0, colour_ = 0;
};

}  // namespace

TEST_F(GlContext, RandomScenesMatchTheSoftwareRendererWithinATolerance) {
  const int w = 640, h = 400;
  Target(w, h);
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    World world(w, h);
    std::mt19937 rng(seed);
    Scene scene;
    scene.Build(rng);
    world.Step();
    GlRenderer gl;
    ASSERT_TRUE(gl.Init());
    SoftwareRenderer software;
    Framebuffer cpu, gpu;
    for (int step = 0; step < 4; ++step) {
      for (int c = 0; c < 3; ++c) scene.Change(rng);
      world.Step();
      gl.Invalidate();
      ASSERT_TRUE(gl.Render());
      gl.ReadPixels(gpu);
      software.RenderFull(cpu);
      ASSERT_EQ(gpu.width(), w);
      const FrameDifference d = Compare(cpu, gpu);
      // Bilinear rounding puts most pixels within 3 steps; a handful of edge pixels, whose centres
      // the two put on either side of a line, differ more.
      EXPECT_LT(d.over4, 0.002) << "seed " << seed << " step " << step << " max " << d.max << " mean " << d.mean;
      EXPECT_LT(d.mean, 0.2) << "seed " << seed << " step " << step;
      if (::testing::Test::HasFailure() && std::getenv("GL_TEST_OUT")) {
        WritePng(cpu, std::string(std::getenv("GL_TEST_OUT")) + "/cpu.png");
        WritePng(gpu, std::string(std::getenv("GL_TEST_OUT")) + "/gpu.png");
        return;
      }
    }
  }
}

TEST_F(GlContext, AStillFrameDrawsNothingAndNewTexturePixelsAreUploaded) {
  World world(320, 200);
  Scene scene;
  Build(world, scene, 11);
  GlRenderer gl;
  ASSERT_TRUE(gl.Init());
  EXPECT_TRUE(gl.Render());
  world.Step();
  EXPECT_FALSE(gl.Render()) << "nothing changed";
  // Every texture turns solid magenta: the frame changes, on the GPU as on the CPU.
  for (const TexturePtr& t : scene.textures) {
    for (int y = 0; y < t->height(); ++y)
      for (int x = 0; x < t->width(); ++x) t->at(x, y) = {255, 0, 255, 255};
    t->Apply();
  }
  world.Step();
  EXPECT_TRUE(gl.Render());
  Framebuffer cpu, gpu;
  gl.ReadPixels(gpu);
  SoftwareRenderer software;
  software.RenderFull(cpu);
  EXPECT_LT(Compare(cpu, gpu).over4, 0.002);
}

// The screen's fade is the GPU's last quad on the desktop: a change of it alone draws again, and
// the frame matches the software renderer's frame as shown; left to the page, it draws nothing.
TEST_F(GlContext, TheScreenFadeIsDrawnOverTheFrameOrLeftToThePage) {
  World world(320, 200);
  Scene scene;
  Build(world, scene, 5);
  GlRenderer gl, paged;
  ASSERT_TRUE(gl.Init());
  ASSERT_TRUE(paged.Init());
  paged.drawsFade = false;
  EXPECT_TRUE(gl.Render());
  EXPECT_TRUE(paged.Render());
  SoftwareRenderer software;
  Framebuffer cpu, gpu;
  for (float amount : {0.3f, 0.8f}) {
    ScreenFade::Set(Color(0.62f, 0.85f, 0.98f, 1), amount);
    world.Step();
    EXPECT_FALSE(paged.Render()) << amount;
    ASSERT_TRUE(gl.Render()) << amount;
    gl.ReadPixels(gpu);
    software.RenderFull(cpu);
    const FrameDifference d = Compare(cpu, gpu);
    EXPECT_LT(d.over4, 0.002) << amount << " max " << d.max;
    EXPECT_LT(d.mean, 1.0) << amount;  // the blend's own rounding: a step at most
  }
  world.Step();
  EXPECT_FALSE(gl.Render()) << "nothing changed";
  ScreenFade::Clear();
}
