#include "shell/StickerBook.h"

#include <algorithm>
#include <optional>

#include "platform/KeyValueFile.h"

using namespace engine;

namespace StickerBook {

namespace {

struct Codec {
  static std::optional<Sticker> Read(const JsonValue& v) {
    std::optional<double> x = v["x"].AsDouble(), y = v["y"].AsDouble();
    if (!v.isObject() || !x || !y) return std::nullopt;
    Sticker s;
    s.position = {static_cast<float>(*x), static_cast<float>(*y)};
    s.turn = v["turn"].AsFloat(0);
    s.order = v["order"].AsInt(0);
    s.fresh = v["fresh"].text() == "True";
    return s;
  }
  static nlohmann::json Write(const Sticker& s) {
    return {{"x", s.position.x}, {"y", s.position.y}, {"turn", s.turn}, {"order", s.order}, {"fresh", s.fresh}};
  }
};

KeyValueFile<Sticker, Codec>& Store() {
  static KeyValueFile<Sticker, Codec> store(kFileName, "Sticker board");
  return store;
}

int TopOrder() {
  int top = 0;
  for (const auto& [name, s] : Store().All()) top = std::max(top, s.order);
  return top;
}

}  // namespace

Vector2 Slot(int pictureIndex) {
  int slot = ((pictureIndex % (kColumns * kRows)) + kColumns * kRows) % (kColumns * kRows);
  float cellW = kBoardSize.x / kColumns, cellH = kBoardSize.y / kRows;
  int col = slot % kColumns, row = slot / kColumns;
  return {-kBoardSize.x / 2 + cellW * (col + 0.5f), kBoardSize.y / 2 - cellH * (row + 0.5f)};
}

bool Grant(std::string_view picture, int pictureIndex) {
  if (picture.empty() || Has(picture)) return false;
  Sticker s;
  s.position = Slot(pictureIndex);
  s.order = TopOrder() + 1;
  Store().Set(picture, s);
  return true;
}

bool Has(std::string_view picture) { return Store().Has(picture); }

const std::map<std::string, Sticker, std::less<>>& All() { return Store().All(); }

std::vector<std::string> InDrawingOrder() {
  std::vector<std::pair<int, std::string>> byOrder;
  for (const auto& [name, s] : Store().All()) byOrder.emplace_back(s.order, name);
  std::sort(byOrder.begin(), byOrder.end());
  std::vector<std::string> out;
  for (auto& [order, name] : byOrder) out.push_back(std::move(name));
  return out;
}

void Place(std::string_view picture, Vector2 position, float turn) {
  const Sticker* found = Store().Find(picture);
  if (!found) return;
  Sticker s = *found;
  s.position = position;
  s.turn = turn;
  if (s.order != TopOrder()) s.order = TopOrder() + 1;
  Store().Set(picture, s);
}

void Remove(std::string_view picture) {
  if (Store().Has(picture)) Store().Erase(picture);
}

void MarkShown() {
  std::vector<std::pair<std::string, Sticker>> shown;
  for (const auto& [name, s] : Store().All())
    if (s.fresh) shown.emplace_back(name, s);
  for (auto& [name, s] : shown) {
    s.fresh = false;
    Store().Set(name, s);
  }
}

void Reload() { Store().Reload(); }

}  // namespace StickerBook
