/*
 * Keeps one process-wide list of drawing callbacks, sorted at each insertion so that drawing is a
 * plain walk.
 */
#include "platform/RenderPasses.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
struct Pass {
  int order;
  std::function<void(Framebuffer&)> draw;
};
std::vector<Pass>& Passes() {
  static std::vector<Pass> p;
  return p;
}
}  // namespace

void RenderPasses::AddOverlay(int order, std::function<void(Framebuffer&)> draw) {
  auto& p = Passes();
  p.push_back({order, std::move(draw)});
  // Stable, so passes of equal order draw in the order they were added.
  std::stable_sort(p.begin(), p.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
}

void RenderPasses::DrawOverlays(Framebuffer& fb) {
  for (auto& p : Passes()) p.draw(fb);
}

}  // namespace engine
