#include "corner/ParentsCorner.h"

#include <algorithm>

#include "catalogue/Messages.h"
#include "corner/PlayRecord.h"
#include "grownups/GrownUpsParts.h"
#include "grownups/SettingsExtras.h"
#include "look/Look.h"
#include "pictures/Pictures.h"
#include "platform/Log.h"
#include "platform/ui/Factory.h"
#include "platform/ui/UIRect.h"
#include "shell/ParentLock.h"
#include "stickers/StickerParts.h"

using namespace engine;
using namespace engine::ui;

namespace corner {

namespace {

namespace gu = app::grownups;

constexpr const char* kHostName = "ParentsCornerHost";
constexpr Vector2 kPage{1160, 600};
constexpr float kLeft = 44, kColumns = 8;

Text* LeftText(GameObject* parent, const std::string& name, const std::string& text, float fontSize, Vector2 at,
               Vector2 size, bool bold = false) {
  Text* t = gu::Words(parent, name, text, fontSize, Anchor::TopLeft, at, size, bold);
  t->alignment = TextAnchor::MiddleLeft;
  t->bestFit = true;
  return t;
}

// One picture's cell: its sticker (faded until finished) over the counts it was finished at.
void Cell(GameObject* panel, int index, const app::PictureInfo& picture, Vector2 at, Vector2 size) {
  UIRect* cell = NewRect(panel, "Finished" + std::to_string(index + 1), size);
  cell->Place(Anchor::TopLeft, at, size);
  std::string counts = CountsText(picture.puzzle);
  const float side = std::max(24.0f, std::min(size.x - 14, size.y - 40));
  Image* sticker = NewImage(&cell->gameObject(), "Sticker", {side, side}, Color::white(), 0);
  sticker->texture = app::StickerTexture(picture.puzzle);
  if (!sticker->texture) sticker->texture = app::PictureLibrary::Get().Thumbnail(index);
  sticker->preserveAspect = true;
  sticker->raycastTarget = false;
  if (counts.empty()) sticker->color = {1, 1, 1, 0.28f};
  sticker->GetComponent<UIRect>()->Place(Anchor::Top, {0, 0}, {side, side}, true);
  Text* t = NewText(&cell->gameObject(), "Counts", counts, 26, {size.x, 36}, app::look::kInk);
  t->fontStyle = FontStyle::Bold;
  t->bestFit = true;
  t->raycastTarget = false;
  t->GetComponent<UIRect>()->Place(Anchor::Bottom, {0, 0}, {size.x, 36}, true);
}

}  // namespace

void OfferCornerInSettings() {
  app::SettingsExtras::Add({"Corner", "trophy", "Parents' corner", [] {
                              if (ParentsCorner* c = ParentsCorner::InScene()) c->Ask();
                            }});
}

std::string PlayTimeText(int seconds) {
  int minutes = std::max(0, seconds) / 60;
  if (minutes < 60) return std::to_string(minutes) + " min";
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

std::string RestChoiceText(int minutes) { return minutes > 0 ? std::to_string(minutes) + " minutes" : "Off"; }

std::string CountsText(std::string_view puzzle) {
  std::string out;
  for (const auto& [pieces, wins] : FinishesOf(puzzle)) {
    if (!out.empty()) out += " \xC2\xB7 ";
    out += std::to_string(pieces);
  }
  return out;
}

ParentsCorner* ParentsCorner::InScene() {
  if (GameObject* host = GameObject::Find(kHostName)) return host->GetComponent<ParentsCorner>();
  return GameObject::Create(kHostName)->AddComponent<ParentsCorner>();
}

void ParentsCorner::OnEnable() {
  MessageBus::AddListener(msg::PARENTGATERETURN, Listener::Of(this, &ParentsCorner::OnParentGateReturn), true);
}

void ParentsCorner::OnDisable() {
  MessageBus::RemoveListener(msg::PARENTGATERETURN, Listener::Of(this, &ParentsCorner::OnParentGateReturn), true);
}

void ParentsCorner::Ask() { MessageBus::Send(this, msg::PARENTGATE, std::string(msg::gatecode::CORNER)); }

void ParentsCorner::OnParentGateReturn(const Message& message) {
  if (message.AsString() != msg::linkkind::corner) return;
  if (!ParentLock::IsApproving(message.sender)) {
    Log::Warning("Not opening the parents' corner: the answer did not come from the parent gate");
    return;
  }
  Open();
}

void ParentsCorner::Close() {
  if (GameObject* page = page_.get()) GameObject::Destroy(page);
  page_.reset();
}

void ParentsCorner::NextRestChoice() {
  int next = corner::NextRestChoice(RestAfterMinutes());
  SetRestAfterMinutes(next);
  RestTaken();  // a break set now comes after that much play from now
  if (Text* label = restLabel_.get()) label->set_text(RestChoiceText(next));
  Log::Info("a rest after: " + RestChoiceText(next));
}

void ParentsCorner::Open() {
  Close();
  FlushPlay();  // what the page shows is what is stored
  GameObject* canvas = NewCanvas("ParentsCorner", 150);
  page_ = Ref<GameObject>(canvas);
  gu::Modal m = gu::NewModal(canvas, "CornerPanel", kPage, "trophy", "Parents' corner");
  m.root->SetActive(true);
  Ref<ParentsCorner> self(this);
  gu::CloseButton(m.panel, "closeCorner")->onClick.AddListener([self] {
    if (ParentsCorner* c = self.get()) c->Close();
  });

  float y = -112;
  LeftText(m.panel, "PlayedToday", "Played today: " + PlayTimeText(SecondsToday()), 36, {kLeft, y}, {520, 58}, true);
  LeftText(m.panel, "PlayedWeek", "The last 7 days: " + PlayTimeText(SecondsLastDays(7)), 36, {600, y}, {520, 58},
           true);
  y -= 80;
  LeftText(m.panel, "RestLabel", "A rest after", 34, {kLeft, y}, {220, 84});
  Button* rest = gu::QuietButton(m.panel, "RestAfter", RestChoiceText(RestAfterMinutes()), {320, 84}, "timer");
  gu::Put(rest, Anchor::TopLeft, {kLeft + 226, y}, {320, 84});
  if (Transform* label = rest->transform().Find("Label")) restLabel_ = label->gameObject().GetComponent<Text>();
  rest->onClick.AddListener([self] {
    if (ParentsCorner* c = self.get()) c->NextRestChoice();
  });
  LeftText(m.panel, "RestNote", "of play, counted from now: the puzzle under way is finished, then a calm screen rests until a grown-up ends it.",
           24, {kLeft + 566, y}, {kPage.x - kLeft * 2 - 566, 84});
  y -= 104;
  LeftText(m.panel, "FinishedNote", "Finished pictures, with the piece counts:", 30, {kLeft, y}, {kPage.x - 2 * kLeft, 44});
  y -= 52;

  const auto& pictures = app::PictureLibrary::Get().pictures();
  const int count = static_cast<int>(pictures.size());
  const int rows = std::max(1, (count + static_cast<int>(kColumns) - 1) / static_cast<int>(kColumns));
  const float width = (kPage.x - 2 * kLeft) / kColumns;
  const float height = std::min(150.0f, (kPage.y + y - 24) / rows);
  for (int i = 0; i < count; ++i) {
    Vector2 at{kLeft + width * static_cast<float>(i % static_cast<int>(kColumns)),
               y - height * static_cast<float>(i / static_cast<int>(kColumns))};
    Cell(m.panel, i, pictures[i], at, {width - 6, height - 6});
  }
}

}  // namespace corner
