// The parent gate's panel: the birth-year question, a year field typed on the app's own number
// pad or on a keyboard, confirm and close (see GrownUps.h).
#include <string>

#include "grownups/GrownUpsParts.h"
#include "look/Clips.h"
#include "look/Look.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/MessageBus.h"
#include "platform/ui/Factory.h"
#include "catalogue/Messages.h"

using namespace engine;
using namespace engine::ui;

namespace app::grownups {

namespace {

// The gate by keyboard, while it is up: digits go into the year field and Backspace takes the
// last one away (the number pad need not be open; while it is, the field takes them itself), and
// Enter confirms, closing the pad first if it is open.
class GateKeys : public Component {
 public:
  Ref<GameObject> panel;
  Ref<InputField> field;
  Ref<Button> confirm;

  void Update() override {
    GameObject* p = panel.get();
    InputField* f = field.get();
    if (!p || !f || !p->activeInHierarchy()) return;
    if (!f->isFocused()) {
      // A slip taken back and the right digit typed within one frame: the erase comes first.
      if (Input::GetKeyDown(KeyCode::Backspace)) f->DeleteLast();
      if (!Input::inputString().empty()) f->Type(Input::inputString());
    }
    if (Input::GetKeyDown(KeyCode::Return)) {
      f->DeactivateInputField();
      if (Button* c = confirm.get()) c->Click();
    }
  }
};

}  // namespace

ParentLock* BuildParentGatePanel(GameObject* canvas) {
  constexpr Vector2 kPanel{680, 480};  // as wide as an upright canvas holds
  Modal m = NewModal(canvas, "GatePanel", kPanel, "lock", "Grown-ups only");

  Words(m.panel, "Question", "Please type the year you were born.", 38, Anchor::Top, {0, -112}, {kPanel.x - 60, 96});
  InputField* year = NewInputField(m.panel, "Year", {340, 110}, "Year");
  year->contentType = InputField::ContentType::IntegerNumber;
  year->characterLimit = 4;
  Image* box = year->GetComponent<Image>();
  box->color = Color::white();
  box->outlineWidth = 4;
  box->outlineColor = kQuietEdge;
  if (Text* t = year->textComponent.get()) {
    t->fontSize = 64;
    t->fontStyle = FontStyle::Bold;
  }
  if (Text* p = year->placeholder.get()) p->fontSize = 44;
  Put(year, Anchor::Top, {0, -216}, {340, 110});

  GameObject* host = GameObject::Create("Gate");
  host->transform().SetParent(&canvas->transform(), false);
  auto* closeSound = host->AddComponent<AudioSource>();
  closeSound->clip = Clip("click");
  closeSound->volume = 0.8f;
  auto* lock = host->AddComponent<ParentLock>();
  lock->popUpPanel = Ref<GameObject>(m.root);
  lock->textInput = Ref<InputField>(year);
  // The panel is a UI object: its shake is in canvas units, a clear wobble of the whole panel.
  lock->positionVibrate = {28, 0, 0};
  lock->vibration = 6;
  Ref<ParentLock> target(lock);

  Button* confirm = QuietButton(m.panel, "Confirm", "Confirm", {320, 96}, "ok");
  Put(confirm, Anchor::Bottom, {0, 36}, {320, 96});
  confirm->onClick.AddListener([confirm] { MessageBus::Send(confirm, msg::PopButton, 0); });
  confirm->onClick.AddListener(Call(target, &ParentLock::checkYearBirth));
  CloseButton(m.panel, "CloseGate")->onClick.AddListener(Call(target, &ParentLock::closeTapped));
  auto* layout = m.root->AddComponent<ShapedLayout>();
  layout->canvas = Ref<Canvas>(canvas->GetComponent<Canvas>());
  GameObject* panel = m.panel;
  layout->layOut = [panel, kPanel](Vector2 canvasSize) { SizeModal(panel, kPanel, canvasSize); };

  auto* keys = host->AddComponent<GateKeys>();
  keys->panel = Ref<GameObject>(m.root);
  keys->field = Ref<InputField>(year);
  keys->confirm = Ref<Button>(confirm);
  return lock;
}

}  // namespace app::grownups
