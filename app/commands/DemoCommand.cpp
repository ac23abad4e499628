// `jigsaw demo`: the engine's demo scene in a desktop window: a picture, three sprites to drag
// with the mouse or a finger, a button and a label. It prints what happens on standard output,
// one line per event, so the window can be driven and checked from a script:
//
//   ready window W H               the first frame is on screen (window size in points)
//   button X Y                     where the button's centre is, in window points (y down)
//   sprite N X Y                   where sprite N's centre is, in window points
//   click N                        the button was clicked for the N-th time
//   touch PHASE X Y                a finger went down, moved or up (screen pixels)
//   dragged N X Y                  sprite N was dropped at world X Y
#include <cstdio>
#include <string>
#include <vector>

#include "app/Command.h"
#include "platform/Assets.h"
#include "platform/Camera.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Input.h"
#include "platform/PointerEvents.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/native/CurlTransport.h"
#include "platform/ui/Factory.h"

using namespace engine;

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Window points (y down) of a screen pixel (y up), for a script that drives the window.
Vector2 ToWindowPoints(Vector2 screen, int windowW, int windowH) {
  float kx = static_cast<float>(windowW) / Screen::width(), ky = static_cast<float>(windowH) / Screen::height();
  return {screen.x * kx, (Screen::height() - screen.y) * ky};
}

class Draggable : public PointerTarget {
 public:
  int index = 0;
  Vector3 grab;
  void OnPointerDown(const PointerEvent& e) override {
    grab = transform().position() - Vector3(e.worldPosition.x, e.worldPosition.y, 0);
    auto* r = GetComponent<SpriteRenderer>();
    if (r) r->sortingOrder = 10;
  }
  void OnPointerDrag(const PointerEvent& e) override {
    Vector3 p = transform().position();
    transform().set_position({e.worldPosition.x + grab.x, e.worldPosition.y + grab.y, p.z});
  }
  void OnPointerUp(const PointerEvent&) override {
    auto* r = GetComponent<SpriteRenderer>();
    if (r) r->sortingOrder = 2;
    Vector3 p = transform().position();
    char buf[96];
    std::snprintf(buf, sizeof buf, "dragged %d %.2f %.2f", index, p.x, p.y);
    Say(buf);
  }
};

// Reports touches and, on the first frame, where things are.
class Reporter : public Component {
 public:
  int windowW = 0, windowH = 0;
  std::vector<Ref<GameObject>> sprites;
  Ref<GameObject> button;
  bool told = false;
  void Update() override {
    if (!told) {
      told = true;
      Say("ready window " + std::to_string(windowW) + " " + std::to_string(windowH));
      if (auto* b = button.get()) {
        Rect r = b->GetComponent<ui::UIRect>()->ScreenRect();
        Vector2 w = ToWindowPoints(r.center(), windowW, windowH);
        Say("button " + std::to_string(static_cast<int>(w.x)) + " " + std::to_string(static_cast<int>(w.y)));
      }
      for (size_t i = 0; i < sprites.size(); ++i) {
        if (!sprites[i]) continue;
        Vector3 s = Camera::main()->WorldToScreenPoint(sprites[i]->GetComponent<SpriteRenderer>()->bounds().center);
        Vector2 w = ToWindowPoints({s.x, s.y}, windowW, windowH);
        Say("sprite " + std::to_string(i) + " " + std::to_string(static_cast<int>(w.x)) + " " +
            std::to_string(static_cast<int>(w.y)));
      }
    }
    for (const Touch& t : Input::touches()) {
      const char* phase = t.phase == TouchPhase::Began ? "began" : t.phase == TouchPhase::Moved ? "moved"
                          : t.phase == TouchPhase::Ended ? "ended" : nullptr;
      if (!phase) continue;
      char buf[96];
      std::snprintf(buf, sizeof buf, "touch %s %.0f %.0f", phase, t.position.x, t.position.y);
      Say(buf);
    }
  }
};

TexturePtr SolidTexture(int w, int h, Color c) {
  auto t = MakeTexture(w, h, "tile");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool border = x < 6 || y < 6 || x >= w - 6 || y >= h - 6;
      t->SetPixel(x, y, border ? Color(1, 1, 1, 1) : c);
    }
  t->Apply();
  return t;
}

void BuildDemo(int windowW, int windowH) {
  GameObject* camObj = GameObject::Create("Main Camera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 5;
  cam->backgroundColor = {0.55f, 0.80f, 0.95f, 1};
  camObj->transform().set_position({0, 0, -10});

  if (TexturePtr pic = ImageCodec::LoadTextureAsset("pictures/01_lion")) {
    GameObject* bg = GameObject::Create("Picture");
    auto* r = bg->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(pic, {0, 0, static_cast<float>(pic->width()), static_cast<float>(pic->height())},
                               {0.5f, 0.5f}, pic->height() / 7.0f);
    bg->transform().set_position({0, 0, 1});
  }

  auto* reporter = GameObject::Create("Reporter")->AddComponent<Reporter>();
  reporter->windowW = windowW;
  reporter->windowH = windowH;
  const Color colours[3] = {{0.95f, 0.35f, 0.35f, 1}, {0.35f, 0.75f, 0.40f, 1}, {0.30f, 0.50f, 0.95f, 1}};
  for (int i = 0; i < 3; ++i) {
    GameObject* s = GameObject::Create("Sprite " + std::to_string(i));
    auto* r = s->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(SolidTexture(120, 120, colours[i]), {0, 0, 120, 120}, {0.5f, 0.5f}, 100);
    r->sortingOrder = 2;
    s->transform().set_position({-3.0f + 3.0f * i, -2.5f, 0});
    s->AddComponent<Draggable>()->index = i;
    reporter->sprites.push_back(s);
  }

  GameObject* canvas = ui::NewCanvas("Canvas");
  ui::Text* label = ui::NewText(canvas, "Label", "Drag the squares, tap the button", 40, {900, 70});
  label->GetComponent<ui::UIRect>()->Place(ui::Anchor::Top, {0, -30}, {900, 70});
  ui::Button* button = ui::NewButton(canvas, "Button", "Tap me", {260, 110});
  button->GetComponent<ui::UIRect>()->Place(ui::Anchor::TopRight, {-30, -30}, {260, 110});
  reporter->button = &button->gameObject();
  auto clicks = std::make_shared<int>(0);
  Ref<ui::Text> labelRef(label);
  button->onClick.AddListener([clicks, labelRef] {
    ++*clicks;
    if (auto* l = labelRef.get()) l->set_text("Clicked " + std::to_string(*clicks) + (*clicks == 1 ? " time" : " times"));
    Say("click " + std::to_string(*clicks));
  });
}

int Demo(const std::vector<std::string>& args) {
  desktop::Options options;
  options.title = "Jigsaw demo";
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--mouse-as-touch") options.mouseAsTouch = true;
    else if (args[i] == "--size" && i + 1 < args.size()) std::sscanf(args[++i].c_str(), "%dx%d", &options.width, &options.height);
    else {
      std::fprintf(stderr, "usage: jigsaw demo [--mouse-as-touch] [--size WxH]\n");
      return 2;
    }
  }
  Assets::SetRoot(std::string(JIGSAW_SOURCE_DIR) + "/assets");
  InstallCurlTransport();
  int w = options.width, h = options.height;
  SceneManager::SetBuildList({{"Demo", [w, h] { BuildDemo(w, h); }}});
  SceneManager::LoadScene(0);
  return desktop::Run(options);
}

}  // namespace

JIGSAW_COMMAND(demo, "demo [--mouse-as-touch] [--size WxH]", "The engine's demo scene in a window", Demo);
