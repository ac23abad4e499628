#include "platform/ui/EventRouter.h"

#include <cmath>
#include <exception>

#include "platform/Camera.h"
#include "platform/Guard.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/PointerEvents.h"
#include "platform/RenderPasses.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace engine::ui {

void ResetInputFocus();  // InputField.cpp

struct RouterAccess {
  static void SetHeld(Control* c, bool pressed, bool inside) {
    c->pressed_ = pressed;
    c->inside_ = inside;
  }
};

namespace {

enum class Holder { None, Control, UiTarget, WorldTarget, Blocked };

struct State {
  Holder kind = Holder::None;
  Ref<Control> control;
  Ref<PointerTarget> target;
  Vector2 pressPosition, lastPosition;
  bool handedOver = false;
  bool overUI = false;
};
State& S() {
  static State s;
  return s;
}

// Where a control that went away with its own click stood, and until when (unscaled time) a
// press there is swallowed.
struct TapGuard {
  Rect area;
  float until = -1;
};
TapGuard& G() {
  static TapGuard g;
  return g;
}

// Whether a press at p is swallowed; a press elsewhere ends the guard (the child has moved on).
bool InTapGuard(Vector2 p) {
  TapGuard& g = G();
  if (Time::unscaledTime() < g.until && g.area.Contains(p)) return true;
  g = TapGuard{};
  return false;
}

Rect ScreenRectOf(const Control& c) {
  const UIRect* r = c.GetComponent<UIRect>();
  return r ? r->ScreenRect() : Rect{};
}

// Hidden by its own click: a close. A control that is being destroyed went with its scene, and
// the new scene's buttons are not under it.
bool ClosedItself(const Control* c) {
  return c && !c->isActiveAndEnabled() && !c->gameObject().markedForDestruction();
}

template <class F>
void Guarded(const char* what, F&& f) {
  Guard([what] { return std::string("Pointer ") + what + " handler"; }, std::forward<F>(f));
}

// ---- hit testing ----

void HitTree(GameObject& go, const Frame& frame, Rect clip, Vector2 p, Graphic*& best) {
  if (!go.activeSelf() || go.markedForDestruction()) return;
  Rect sr = frame.screenRect();
  if (clip.Contains(p) && sr.Contains(p)) {
    for (auto& comp : go.components()) {
      auto* g = dynamic_cast<Graphic*>(comp.get());
      if (g && g->enabled() && g->raycastTarget) best = g;  // later wins: drawn on top
    }
  }
  if (go.GetComponent<RectClip>()) {
    clip = Intersect(clip, sr);
    if (IsEmpty(clip)) return;
  }
  for (Transform* child : go.transform().children()) {
    GameObject& cg = child->gameObject();
    HitTree(cg, ChildFrame(frame, cg), clip, p, best);
  }
}

struct Resolved {
  Holder kind = Holder::None;
  Control* control = nullptr;
  PointerTarget* target = nullptr;
  Graphic* graphic = nullptr;
};

Resolved ResolveUI(Vector2 p) {
  Resolved r;
  r.graphic = RaycastUI(p);
  if (!r.graphic) return r;
  for (Transform* t = &r.graphic->transform(); t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (Control* c = o.GetComponent<Control>(); c && c->isActiveAndEnabled()) {
      r.kind = c->interactable ? Holder::Control : Holder::Blocked;
      r.control = c->interactable ? c : nullptr;
      return r;
    }
    if (PointerTarget* pt = o.GetComponent<PointerTarget>(); pt && pt->isActiveAndEnabled()) {
      r.kind = Holder::UiTarget;
      r.target = pt;
      return r;
    }
  }
  r.kind = Holder::Blocked;
  return r;
}

PointerTarget* WorldTargetAt(Vector3 world) {
  PointerTarget* best = nullptr;
  int bestOrder = 0;
  float bestZ = 0;
  for (PointerTarget* t : GameObject::FindObjectsOfType<PointerTarget>()) {
    if (!t->isActiveAndEnabled()) continue;
    if (t->gameObject().GetComponentInParent<Canvas>()) continue;  // reached through the UI
    if (!t->HitTest(world)) continue;
    int order = t->effectiveSortingOrder();
    float z = t->transform().position().z;
    // Later objects win ties: they are drawn last among equals.
    if (!best || order > bestOrder || (order == bestOrder && z <= bestZ)) {
      best = t;
      bestOrder = order;
      bestZ = z;
    }
  }
  return best;
}

Vector3 WorldPoint(Vector2 p) {
  if (Camera* cam = Camera::main()) return cam->ScreenToWorldPoint({p.x, p.y, 0});
  return {p.x, p.y, 0};
}

PointerEvent MakeEvent(Vector2 p) {
  State& s = S();
  PointerEvent e;
  e.position = p;
  e.pressPosition = s.pressPosition;
  e.delta = p - s.lastPosition;
  e.worldPosition = WorldPoint(p);
  return e;
}

float DragThreshold() { return std::max(8.0f, Screen::dpi() * 0.06f); }

bool IsUnder(const GameObject& go, const GameObject* root) {
  if (!root) return false;
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}

// ---- the press ----

void Press(Vector2 p) {
  State& s = S();
  s = State{};
  s.pressPosition = s.lastPosition = p;
  if (InTapGuard(p)) {  // a second tap where a panel just closed: nothing under it gets it
    s.kind = Holder::Blocked;
    return;
  }
  Resolved r = ResolveUI(p);

  // A press anywhere but on the focused field (or its number pad) ends its editing.
  if (InputField* f = FocusedInputField()) {
    bool onField = r.control == f;
    bool onPad = r.graphic && IsUnder(r.graphic->gameObject(), f->keypad());
    if (!onField && !onPad) {
      f->DeactivateInputField();
      r = ResolveUI(p);  // its end-of-edit listeners may have changed what lies under the pointer
    }
  }

  PointerEvent e = MakeEvent(p);
  if (r.graphic) {
    s.kind = r.kind;
    if (r.kind == Holder::Control) {
      s.control = Ref<Control>(r.control);
      RouterAccess::SetHeld(r.control, true, true);
      Guarded("press", [&] { r.control->OnPress(e); });
    } else if (r.kind == Holder::UiTarget) {
      s.target = Ref<PointerTarget>(r.target);
      Guarded("down", [&] { r.target->OnPointerDown(e); });
    }
    return;
  }
  if (PointerTarget* t = WorldTargetAt(e.worldPosition)) {
    s.kind = Holder::WorldTarget;
    s.target = Ref<PointerTarget>(t);
    Guarded("down", [&] { t->OnPointerDown(e); });
  }
}

ScrollRect* ScrollAbove(Control* c, Vector2 move) {
  for (Transform* t = c->transform().parent(); t; t = t->parent()) {
    auto* sr = t->gameObject().GetComponent<ScrollRect>();
    if (!sr || !sr->isActiveAndEnabled() || !sr->interactable) continue;
    bool mostlyX = std::fabs(move.x) >= std::fabs(move.y);
    if ((sr->horizontal && mostlyX) || (sr->vertical && !mostlyX)) return sr;
  }
  return nullptr;
}

void Drag(Vector2 p) {
  State& s = S();
  PointerEvent e = MakeEvent(p);
  if (s.kind == Holder::Control) {
    Control* c = s.control.get();
    if (!c || !c->isActiveAndEnabled() || !c->interactable) {
      if (c) {
        RouterAccess::SetHeld(c, false, false);
        Guarded("cancel", [&] { c->OnCancel(); });
      }
      s.kind = Holder::Blocked;
      s.control.reset();
    } else {
      Vector2 moved = p - s.pressPosition;
      ScrollRect* scroll = nullptr;
      if (!c->keepsDrag() && !s.handedOver && moved.magnitude() > DragThreshold()) scroll = ScrollAbove(c, moved);
      if (scroll) {
        // A swipe that began on a control inside a scroll view scrolls it instead.
        RouterAccess::SetHeld(c, false, false);
        Guarded("cancel", [&] { c->OnCancel(); });
        s.control = Ref<Control>(scroll);
        s.handedOver = true;
        RouterAccess::SetHeld(scroll, true, true);
        PointerEvent start = e;
        start.position = s.pressPosition;
        Guarded("press", [&] { scroll->OnPress(start); });
        Guarded("drag", [&] { scroll->OnDrag(e); });
      } else {
        RouterAccess::SetHeld(c, true, ControlAt(p) == c);
        Guarded("drag", [&] { c->OnDrag(e); });
      }
    }
  } else if (s.kind == Holder::UiTarget || s.kind == Holder::WorldTarget) {
    PointerTarget* t = s.target.get();
    if (t && t->isActiveAndEnabled()) Guarded("drag", [&] { t->OnPointerDrag(e); });
    else s.target.reset();
  }
  s.lastPosition = p;
}

void Release(Vector2 p) {
  State& s = S();
  PointerEvent e = MakeEvent(p);
  if (s.kind == Holder::Control) {
    if (Control* c = s.control.get()) {
      Ref<Control> held = s.control;  // the press lets go of it when the click hides it
      bool over = c->isActiveAndEnabled() && ControlAt(p) == c;
      RouterAccess::SetHeld(c, false, false);
      Rect area = ScreenRectOf(*c);
      if (c->isActiveAndEnabled()) Guarded("release", [&] { c->OnRelease(e, over); });
      if (over && ClosedItself(held.get())) {
        float pad = std::min(area.width, area.height) * kTapGuardPad;
        G() = {Rect{area.x - pad, area.y - pad, area.width + 2 * pad, area.height + 2 * pad},
               Time::unscaledTime() + kTapGuardSeconds};
      }
    }
  } else if (s.kind == Holder::UiTarget || s.kind == Holder::WorldTarget) {
    PointerTarget* t = s.target.get();
    if (t && t->isActiveAndEnabled()) Guarded("up", [&] { t->OnPointerUp(e); });
  }
  s.kind = Holder::None;
  s.control.reset();
  s.target.reset();
}

bool HeldByUI(Holder k) { return k == Holder::Control || k == Holder::UiTarget || k == Holder::Blocked; }

void RouterFrame() {
  State& s = S();
  Vector2 p = Input::mousePosition().xy();
  bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0), held = Input::GetMouseButton(0);
  bool uiPress = false;

  if (float wheel = Input::mouseScrollDelta(); wheel != 0 && s.kind == Holder::None) {
    if (Graphic* g = RaycastUI(p)) {
      for (Transform* t = &g->transform(); t; t = t->parent())
        if (auto* sr = t->gameObject().GetComponent<ScrollRect>(); sr && sr->isActiveAndEnabled()) {
          sr->Scroll(wheel);
          break;
        }
    }
  }

  bool active = s.kind != Holder::None;
  // The held press ends when the pointer came up (or went down anew) since the last frame.
  if (active && (up || !held || down)) {
    uiPress = uiPress || HeldByUI(s.kind);
    Release(p);
    active = false;
  }
  if (down) {
    Press(p);
    active = true;
    if (!held) {  // down and up within this frame
      uiPress = uiPress || HeldByUI(s.kind);
      Release(p);
      active = false;
    }
  } else if (active && held) {
    Drag(p);
  }
  if (active) uiPress = uiPress || HeldByUI(s.kind);
  s.overUI = uiPress || (!held && !active && RaycastUI(p) != nullptr);
}

}  // namespace

void ControlWentAway(Control* c) {
  State& s = S();
  if (s.kind == Holder::Control && s.control.get() == c) {
    RouterAccess::SetHeld(c, false, false);
    Guarded("cancel", [&] { c->OnCancel(); });
    s.kind = Holder::Blocked;  // the rest of this press goes nowhere
    s.control.reset();
  } else {
    RouterAccess::SetHeld(c, false, false);
  }
}

void Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Runtime& rt = Runtime::Get();
  rt.inputHooks.push_back([] { RouterFrame(); });
  rt.resetHooks.push_back([] {
    S() = State{};
    G() = TapGuard{};
    ResetInputFocus();
  });
  RenderPasses::AddOverlay(100, [](Framebuffer& fb) { DrawCanvases(fb); });
}

bool IsPointerOverUI() { return S().overUI; }

Graphic* RaycastUI(Vector2 p) {
  int w = Screen::width(), h = Screen::height();
  Graphic* best = nullptr;
  Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
  for (Canvas* c : SortedCanvases()) {
    GameObject& root = c->gameObject();
    Frame frame = CanvasFrameOf(*c, w, h);
    if (screen.Contains(p))
      for (auto& comp : root.components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (g && g->enabled() && g->raycastTarget) best = g;
      }
    for (Transform* child : root.transform().children()) {
      GameObject& cg = child->gameObject();
      HitTree(cg, ChildFrame(frame, cg), screen, p, best);
    }
  }
  return best;
}

Control* ControlAt(Vector2 p) { return ResolveUI(p).control; }

std::string PathOf(const GameObject& go) {
  std::string path = go.name();
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

namespace {
void CollectSmall(GameObject& go, const Frame& frame, float minPx, std::vector<SmallTarget>& out) {
  if (!go.activeSelf() || go.markedForDestruction()) return;
  for (auto& comp : go.components()) {
    auto* c = dynamic_cast<Control*>(comp.get());
    if (!c || !c->enabled() || !c->interactable || dynamic_cast<ScrollRect*>(c)) continue;
    Rect r = frame.screenRect();
    if (r.width < minPx || r.height < minPx) out.push_back({PathOf(go), r.width, r.height});
  }
  for (Transform* child : go.transform().children()) {
    GameObject& cg = child->gameObject();
    CollectSmall(cg, ChildFrame(frame, cg), minPx, out);
  }
}
}  // namespace

std::vector<SmallTarget> FindSmallTouchTargets(int w, int h, float minPixels) {
  std::vector<SmallTarget> out;
  for (Canvas* c : SortedCanvases()) {
    GameObject& root = c->gameObject();
    Frame frame = CanvasFrameOf(*c, w, h);
    for (Transform* child : root.transform().children()) {
      GameObject& cg = child->gameObject();
      CollectSmall(cg, ChildFrame(frame, cg), minPixels, out);
    }
  }
  return out;
}

}  // namespace engine::ui
