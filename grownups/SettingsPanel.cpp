// The settings panel and the credits page (see GrownUps.h for the names of their controls).
#include <algorithm>
#include <memory>
#include <string>

#include "grownups/GrownUpsParts.h"
#include "look/Look.h"
#include "grownups/SettingsExtras.h"
#include "platform/MessageBus.h"
#include "platform/ui/Factory.h"
#include "catalogue/Messages.h"

using namespace engine;
using namespace engine::ui;

namespace app::grownups {

namespace {

// Rows of 94 units: 49 CSS px on the smallest phone (667 x 375), above the 48 a grown-up's finger
// needs. The panel's own rows come first (music; credits beside rate-us), then the extras, in
// pages when they do not all fit above the banner strip.
constexpr float kRow = 94, kRowStep = 100, kFirstRow = -118, kBottomRoom = 24, kSide = 44;
// 1000 wide when the canvas is wide: on the narrowest wide canvas (1280 units, tablets) its close
// button stays clear of the top-right buttons of the screen beneath. On a narrow (upright) canvas
// the panel takes its width less a margin and stacks everything in one column.
constexpr float kPanelWidth = 1000, kEdge = 20, kLinkGap = 12, kNoteHeight = 72;
constexpr float kLinksLeft = 504;  // the links' column beside the settings when wide

// The six links, in the order a parent looks for them.
struct LinkRow {
  const char* name;
  const char* label;
};
constexpr LinkRow kLinks[] = {
    {"privacy", "Privacy policy"}, {"contactus", "Send feedback"}, {"rateme", "Rate the app"},
    {"moreApps", "Our website"},   {"moregames", "More apps"},     {"likeus", "Follow us"},
};

// Clicks and acts as the controller's button `name`.
void Bind(Button* b, SettingController* settings, const std::string& name) {
  b->onClick.AddListener(Call(Ref<SettingController>(settings), &SettingController::BtnTapped, name));
}

Text* LeftAligned(Text* t) {
  t->alignment = TextAnchor::MiddleLeft;
  return t;
}

// Places the panel's rows for its canvas's shape, and again whenever that shape changes (a phone
// turned): wide, the settings on the left and the links on the right; narrow, one column with
// the links last. Rows that do not fit go to further pages, turned by the pager in the bottom row
// ("SettingsBack" and "SettingsNext" either side of "SettingsPage", "2 / 3"); every page keeps
// its rows at full size rather than shrinking them under a finger's width. Opening the panel
// shows its first page, where the links are.
class SettingsLayout : public ShapedLayout {
 public:
  Ref<UIRect> panel, rule, note;
  // A row is one or two controls side by side (with their widths when wide; narrow, they share the
  // column). `rows` are the settings, in order; links are the six link buttons.
  struct Row {
    std::vector<std::pair<Ref<UIRect>, float>> parts;
  };
  std::vector<Row> rows;
  std::vector<Ref<UIRect>> links;
  Ref<UIRect> back, next, pageText;

  void OnEnable() override {
    page_ = 0;
    decidedFor_ = {-1, -1};  // the screen beneath may have changed
    ShapedLayout::OnEnable();
  }
  void Turn(int by) {
    page_ = std::clamp(page_ + by, 0, pages_ - 1);
    Refresh();
  }

 private:
  int page_ = 0, pages_ = 1;
  float room_ = 0;
  Vector2 decidedFor_{-1, -1};

  static void Show(UIRect* r, bool on) {
    if (r && r->gameObject().activeSelf() != on) r->gameObject().SetActive(on);
  }

  // As many rows a page as the band above the banner holds, unless the close button of a panel
  // that tall would lie over a control of the screen beneath (the puzzle screen's top row while
  // playing): then as many as fit below that row. Chosen on the first page, kept for the others.
  void LayOut(Vector2 canvasSize) override {
    if (!panel.get()) return;
    if (canvasSize != decidedFor_) {
      const int shown = page_;
      page_ = 0;
      room_ = ModalRoom(canvasSize, false);
      if (LayOutIn(canvasSize, room_) > 0) room_ = ModalRoom(canvasSize, true);
      decidedFor_ = canvasSize;
      page_ = shown;
    }
    LayOutIn(canvasSize, room_);
  }

  float LayOutIn(Vector2 canvasSize, float room) {
    const bool wide = canvasSize.x >= kPanelWidth + 2 * kEdge + 200;
    const float width = PanelWidthOn(canvasSize.x, kPanelWidth);
    const float column = wide ? kLinksLeft - 2 * kSide : width - 2 * kSide;
    // Height above the banner strip, in whole rows.
    const int linkRows = (static_cast<int>(links.size()) + 1) / 2;
    const float linksHeight = wide ? 0 : kNoteHeight + linkRows * kRowStep;
    auto rowsIn = [&](float height) {
      return std::max(2, static_cast<int>((height - -kFirstRow - kBottomRoom + (kRowStep - kRow)) / kRowStep));
    };
    const int fitFirst = rowsIn(room - linksHeight);  // rows beside (or above) the links
    const int fitLater = rowsIn(room);
    const int total = static_cast<int>(rows.size());
    // Which rows each page holds: all on the first when they fit, else the pager takes the last
    // row of each page; wide, the later pages fill both columns.
    std::vector<std::pair<int, int>> spans;  // [first, end) of `rows` per page
    if (total <= fitFirst) {
      spans.push_back({0, total});
    } else {
      int first = std::min(total, std::max(1, fitFirst - 1));
      spans.push_back({0, first});
      const int perLater = wide ? 2 * fitLater - 1 : fitLater - 1;
      for (int at = first; at < total; at += perLater) spans.push_back({at, std::min(total, at + perLater)});
    }
    pages_ = static_cast<int>(spans.size());
    page_ = std::clamp(page_, 0, pages_ - 1);
    const bool paged = pages_ > 1;
    // Lines of the settings' column on this page, the pager's included.
    const int lines = paged ? (page_ == 0 ? fitFirst : fitLater) : total;
    const int leftLines = paged ? lines - 1 : total;

    float height = -kFirstRow + lines * kRowStep - (kRowStep - kRow) + kBottomRoom + (page_ == 0 ? linksHeight : 0);
    // Wide, as tall as the links beside the settings need.
    if (wide) height = std::max(height, -kFirstRow + kNoteHeight + linkRows * kRowStep - (kRowStep - kRow) + kBottomRoom);
    const Vector2 size{width, height};
    const float covered = SizeModal(&panel->gameObject(), size, canvasSize);

    // The settings of this page: down the left column, then (wide, later pages) the right one.
    for (int i = 0; i < total; ++i) {
      bool here = i >= spans[page_].first && i < spans[page_].second;
      for (auto& part : rows[i].parts) Show(part.first.get(), here);
      if (!here) continue;
      int slot = i - spans[page_].first;
      bool right = wide && slot >= leftLines;
      int line = right ? slot - leftLines : slot;
      float y = kFirstRow - line * kRowStep;
      if (right) PlaceRow(rows[i], kLinksLeft, y, width - kLinksLeft - kSide, false);
      else PlaceRow(rows[i], kSide, y, column, wide);
    }

    // The pager: in the bottom row of the settings' column.
    Show(back.get(), paged && page_ > 0);
    Show(next.get(), paged && page_ < pages_ - 1);
    Show(pageText.get(), paged);
    if (paged) {
      float y = kFirstRow - (lines - 1) * kRowStep;
      float turn = std::min(150.0f, column / 3);
      back->Place(Anchor::TopLeft, {kSide, y}, {turn, kRow}, true);
      next->Place(Anchor::TopLeft, {kSide + column - turn, y}, {turn, kRow}, true);
      pageText->Place(Anchor::TopLeft, {kSide + turn, y}, {column - 2 * turn, kRow}, true);
      if (auto* t = pageText->GetComponent<Text>())
        t->set_text(std::to_string(page_ + 1) + " / " + std::to_string(pages_));
    }

    // The links, on the first page only: beside the settings when wide, below them when narrow.
    const bool linksHere = page_ == 0;
    Show(note.get(), linksHere);
    Show(rule.get(), linksHere && wide);
    for (auto& l : links) Show(l.get(), linksHere);
    if (!linksHere) return covered;
    if (wide) {
      const float linkWidth = (width - kLinksLeft - kSide - kLinkGap) / 2;
      rule->Place(Anchor::TopLeft, {kLinksLeft - 28, kFirstRow}, {4, size.y + kFirstRow - kBottomRoom}, true);
      note->Place(Anchor::TopLeft, {kLinksLeft, kFirstRow}, {width - kLinksLeft - kSide, kNoteHeight}, true);
      for (size_t i = 0; i < links.size(); ++i)
        links[i]->Place(Anchor::TopLeft,
                        {kLinksLeft + (i % 2) * (linkWidth + kLinkGap),
                         kFirstRow - kNoteHeight - static_cast<float>(i / 2) * kRowStep},
                        {linkWidth, kRow}, true);
    } else {
      const float linkWidth = (column - kLinkGap) / 2;
      float top = kFirstRow - lines * kRowStep;
      note->Place(Anchor::TopLeft, {kSide, top}, {column, kNoteHeight}, true);
      for (size_t i = 0; i < links.size(); ++i)
        links[i]->Place(Anchor::TopLeft,
                        {kSide + (i % 2) * (linkWidth + kLinkGap), top - kNoteHeight - static_cast<float>(i / 2) * kRowStep},
                        {linkWidth, kRow}, true);
    }
    return covered;
  }

  // Wide, the parts keep their own widths; narrow (or in the right column), they share `across`.
  static void PlaceRow(Row& row, float left, float y, float across, bool ownWidths) {
    const float gap = 12;
    const float n = static_cast<float>(row.parts.size());
    float shared = (across - gap * (n - 1)) / n;
    float x = left;
    for (size_t k = 0; k < row.parts.size(); ++k) {
      auto& [part, own] = row.parts[k];
      float w = ownWidths ? own : shared;
      if (k + 1 == row.parts.size()) w = ownWidths ? across - (x - left) : shared;
      part->Place(Anchor::TopLeft, {x, y}, {w, kRow}, true);
      x += w + gap;
    }
  }
};

GameObject* BuildSettings(GameObject* canvas, SettingController* settings) {
  Modal m = NewModal(canvas, "SettingsPanel", {kPanelWidth, 500}, "lock", "For grown-ups");
  Bind(CloseButton(m.panel, "closeSettings"), settings, "closeSettings");
  auto* layout = m.root->AddComponent<SettingsLayout>();
  layout->canvas = Ref<Canvas>(canvas->GetComponent<Canvas>());
  layout->panel = Ref<UIRect>(m.panel->GetComponent<UIRect>());
  auto rect = [](Component* c) { return Ref<UIRect>(c->GetComponent<UIRect>()); };

  // The game's own settings, then the rows other features add.
  Text* musicLabel = LeftAligned(Words(m.panel, "MusicLabel", "Music", 40, Anchor::TopLeft, {0, 0}, {180, kRow}, true));
  Button* music = QuietButton(m.panel, "music", "On", {236, kRow}, "music");
  Bind(music, settings, "music");
  settings->musicText = Ref<GameObject>(&music->gameObject().transform().Find("Label")->gameObject());
  layout->rows.push_back({{{rect(musicLabel), 168}, {rect(music), 236}}});

  Button* credits = QuietButton(m.panel, "credits", "Credits", {202, kRow});
  Bind(credits, settings, "credits");
  Button* rate = QuietButton(m.panel, "RateUs", "Rate us", {202, kRow});
  Bind(rate, settings, "RateUs");
  rate->onClick.AddListener([rate] { MessageBus::Send(rate, msg::RATEUSPOPUP, 0); });
  layout->rows.push_back({{{rect(credits), 202}, {rect(rate), 202}}});

  for (const SettingsExtra& extra : SettingsExtras::All()) {
    Button* b = QuietButton(m.panel, extra.name, extra.label, {416, kRow}, extra.icon);
    b->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>()->bestFit = true;
    Bind(b, settings, extra.name);
    if (extra.action) b->onClick.AddListener(extra.action);
    layout->rows.push_back({{{rect(b), 416}}});
  }

  // The pager, shown only when the rows need more than one page.
  Button* back = QuietButton(m.panel, "SettingsBack", "\xE2\x80\xB9", {150, kRow});
  back->onClick.AddListener([layout] { layout->Turn(-1); });
  Button* next = QuietButton(m.panel, "SettingsNext", "\xE2\x80\xBA", {150, kRow});
  next->onClick.AddListener([layout] { layout->Turn(1); });
  for (Button* b : {back, next}) {
    b->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>()->fontSize = 60;
    Bind(b, settings, b->gameObject().name());
  }
  Text* page = Words(m.panel, "SettingsPage", "", 34, Anchor::TopLeft, {0, 0}, {100, kRow}, true);
  page->raycastTarget = false;
  layout->back = rect(back);
  layout->next = rect(next);
  layout->pageText = rect(page);

  // Everything that leaves the game, each behind the parent gate.
  Image* rule = NewImage(m.panel, "Rule", {4, 100}, kQuietEdge, 2);
  rule->raycastTarget = false;
  layout->rule = rect(rule);
  Text* note = LeftAligned(Words(m.panel, "LinksNote", "These open outside the game, after a grown-up check:", 28,
                                 Anchor::TopLeft, {0, 0}, {476, kNoteHeight}));
  note->wrap = true;  // two lines at its own size, never shrunk
  note->alignment = TextAnchor::UpperLeft;
  note->lineSpacing = 0.8f;  // the font's lines are generous: two fit above the links
  layout->note = rect(note);
  for (const LinkRow& link : kLinks) {
    Button* b = QuietButton(m.panel, link.name, link.label, {232, kRow});
    b->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>()->bestFit = true;
    Bind(b, settings, link.name);
    layout->links.push_back(rect(b));
  }
  return m.root;
}

GameObject* BuildCredits(GameObject* canvas, SettingController* settings) {
  constexpr float kWidth = 1000, kInset = 48;  // as wide as the settings it opens from
  constexpr float kWhat = 30, kWho = 28;        // 14 CSS px and more on the smallest phone
  Modal m = NewModal(canvas, "CreditsPanel", {kWidth, 500}, "puzzle", "Credits");
  Bind(CloseButton(m.panel, "closeCredits"), settings, "closeCredits");
  std::vector<std::pair<Text*, Text*>> lines;
  int row = 0;
  for (const Credit& c : Credits()) {
    std::string n = std::to_string(++row);
    Text* what = LeftAligned(Words(m.panel, "What" + n, c.what, kWhat, Anchor::TopLeft, {0, 0}, {100, 40}, true));
    Text* by = LeftAligned(Words(m.panel, "Who" + n, c.who + "  \xC2\xB7  " + c.licence, kWho, Anchor::TopLeft,
                                 {0, 0}, {100, 40}));
    lines.push_back({what, by});
  }
  // The words keep their size and wrap; the groups that do not fit on one page go to the next,
  // turned with "CreditsNext" and "CreditsBack" in the bottom row.
  auto page = std::make_shared<int>(0);
  auto* layout = m.root->AddComponent<ShapedLayout>();
  Button* back = QuietButton(m.panel, "CreditsBack", "\xE2\x80\xB9", {150, kRow});
  Button* next = QuietButton(m.panel, "CreditsNext", "\xE2\x80\xBA", {150, kRow});
  for (auto [b, by] : {std::pair{back, -1}, std::pair{next, 1}}) {
    b->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>()->fontSize = 60;
    Bind(b, settings, b->gameObject().name());
    b->onClick.AddListener([page, layout, by = by] {
      *page += by;
      layout->Refresh();
    });
  }
  layout->canvas = Ref<Canvas>(canvas->GetComponent<Canvas>());
  layout->onOpen = [page] { *page = 0; };
  GameObject* panel = m.panel;
  layout->layOut = [panel, lines, page, back, next](Vector2 canvasSize) {
    const float width = PanelWidthOn(canvasSize.x, kWidth), across = width - 2 * kInset;
    constexpr float kTop = -104, kGap = 10;
    // Each group's height, its words wrapped to the panel's width.
    std::vector<float> heights;
    for (auto [what, by] : lines) {
      float h = 0;
      for (Text* t : {what, by}) {
        Put(t, Anchor::TopLeft, {kInset, 0}, {across, 1000});
        h += static_cast<float>(std::max(1, t->lineCount())) * t->fontSize * 1.3f;
      }
      heights.push_back(h + kGap);
    }
    float all = 0;
    for (float h : heights) all += h;
    const float room = ModalRoom(canvasSize, true) + kTop - kBottomRoom;
    const bool paged = all > room;
    const float pageRoom = paged ? room - kRowStep : room;
    std::vector<int> pageOf;
    int pages = 1;
    float used = 0;
    for (float h : heights) {
      if (used > 0 && used + h > pageRoom) {
        ++pages;
        used = 0;
      }
      used += h;
      pageOf.push_back(pages - 1);
    }
    *page = std::clamp(*page, 0, pages - 1);
    float y = kTop;
    for (size_t i = 0; i < lines.size(); ++i) {
      auto [what, by] = lines[i];
      bool here = pageOf[i] == *page;
      what->gameObject().SetActive(here);
      by->gameObject().SetActive(here);
      if (!here) continue;
      float whatHeight = static_cast<float>(std::max(1, what->lineCount())) * kWhat * 1.3f;
      Put(what, Anchor::TopLeft, {kInset, y}, {across, whatHeight});
      Put(by, Anchor::TopLeft, {kInset, y - whatHeight}, {across, heights[i] - kGap - whatHeight});
      y -= heights[i];
    }
    float height = -y + kBottomRoom;
    if (paged) height = std::max(height, -kTop + pageRoom + kRowStep + kBottomRoom);
    back->gameObject().SetActive(paged && *page > 0);
    next->gameObject().SetActive(paged && *page < pages - 1);
    Put(back, Anchor::BottomLeft, {kInset, kBottomRoom}, {150, kRow});
    Put(next, Anchor::BottomRight, {-kInset, kBottomRoom}, {150, kRow});
    SizeModal(panel, {width, height}, canvasSize);
  };
  return m.root;
}

}  // namespace

const std::vector<Credit>& Credits() {
  static const std::vector<Credit> credits = {
      {"Pictures, menu pictures, stickers, the guide, splash and icons",
       "Noto Emoji artwork by Google Inc., changed and composed by us", "Apache License 2.0",
       {"pictures/", "thumbs/", "stickers/", "guide/", "splash/", "ui/icons/"}},
      {"Music and win tunes",
       "Our notes, played with FluidR3 Mono GM by Michael Cowgill, after Fluid (R3) GM by Frank Wen", "MIT licence",
       {"audio/1.", "audio/2.", "audio/3.", "audio/4.", "audio/5.", "audio/6.", "audio/7.", "audio/8.", "audio/9.",
        "audio/10.", "audio/11.", "audio/12.", "audio/13.", "audio/14.", "audio/15.", "audio/16.", "audio/music_"}},
      {"Letters: the Andika font", "SIL International", "SIL Open Font License 1.1", {"fonts/"}},
      {"Sound effects", "Made by us with SoX", "our own work",
       {"audio/click.", "audio/grab.", "audio/drop.", "audio/snap."}},
      {"Backgrounds, the puzzle board and piece shapes", "Made by us", "our own work", {"ui/backdrop.", "tab"}},
  };
  return credits;
}

SettingController* BuildSettingsPanel(GameObject* canvas) {
  GameObject* host = GameObject::Create("Settings");
  host->transform().SetParent(&canvas->transform(), false);
  auto* settings = host->AddComponent<SettingController>();
  settings->settingObj = Ref<GameObject>(BuildSettings(canvas, settings));
  settings->creditObj = Ref<GameObject>(BuildCredits(canvas, settings));
  return settings;
}

}  // namespace app::grownups
