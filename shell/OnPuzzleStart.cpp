#include "shell/OnPuzzleStart.h"

#include <iterator>
#include <string>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/Tween.h"
#include "shell/MainAppManager.h"
#include "catalogue/Names.h"

using namespace engine;

namespace {

// Slider positions 1..5, then the larger counts (6..10) a grown-up can add. Those are grids whose
// pieces are near-square on the game's 4:3 pictures (a piece is 4/3 × rows/cols as wide as
// tall: 1.07, 0.89, 1.11, 0.95, 1.00), and they stop at 48: beyond it a piece on the smallest
// phone is under about 30 CSS px, too small for a child's finger, though the table would still
// hold them all.
constexpr OnPuzzleStart::PieceStep kSteps[] = {
    {2, 2, "4 Pieces"},  {2, 3, "6 Pieces"},  {3, 3, "9 Pieces"},  {3, 4, "12 Pieces"}, {3, 5, "15 Pieces"},
    {5, 4, "20 Pieces"}, {6, 4, "24 Pieces"}, {6, 5, "30 Pieces"}, {7, 5, "35 Pieces"}, {8, 6, "48 Pieces"},
};
constexpr int kStepCount = static_cast<int>(std::size(kSteps));

constexpr float kMenuSlideSeconds = 0.5f;

}  // namespace

Texture* OnPuzzleStart::CurrentPicture() const {
  if (numPuzzleUsed < 0 || numPuzzleUsed >= static_cast<int>(puzzleSprite.size())) return nullptr;
  return puzzleSprite[numPuzzleUsed].get();
}

void OnPuzzleStart::Start() {
  MainAppManager* keeper = MainAppManager::Instance();
  if (!keeper) Log::Warning("The puzzle screen started without a MainAppManager; showing the first picture");

  if (GameObject* menu = sliderMenu.get()) posMenu = menu->transform().localPosition().x;
  numPuzzlePieces = keeper ? keeper->PiecesNumber : 0;
  if (ui::Slider* slider = mainSlider.get()) slider->set_value(0);
  OnSetPieces(numPuzzlePieces);
  if (GameObject* backdrop = puzzlebg.get()) backdrop->SetActive(false);
  numPuzzleUsed = keeper ? keeper->levelNumber : 0;

  Log::Info("numPuzzlePieces " + std::to_string(numPuzzlePieces) + " " +
            std::to_string(keeper ? keeper->PiecesNumber : 0));
  Texture* picture = CurrentPicture();
  if (picture) {
    Log::Info(picture->name());
  } else {
    Log::Warning("No picture " + std::to_string(numPuzzleUsed) + " among the " +
                 std::to_string(puzzleSprite.size()) + " pictures of the puzzle screen");
  }

  if (RuntimeGeneration* gen = runGen.get()) {
    gen->cols = cols;
    gen->rows = rows;
  }
  if (picture) {
    const TexturePtr& shared = puzzleSprite[numPuzzleUsed];
    if (SpriteRenderer* preview = bg.get()) {
      SpritePtr sprite = Sprite::Create(shared, Rect(0, 0, static_cast<float>(picture->width()),
                                                     static_cast<float>(picture->height())),
                                        {0.5f, 0.5f}, 100.0f);
      sprite->name = picture->name();
      preview->sprite = sprite;
    }
    if (PuzzleGenerator_Runtime* cutter = PuzRunGen.get()) cutter->image = shared;
  }

  if (ui::Slider* slider = mainSlider.get()) {
    Ref<OnPuzzleStart> self(this);
    slider->onValueChanged.AddListener([self](float) {
      if (OnPuzzleStart* screen = self.get()) screen->ValueChangeCheck();
    });
  }

  if (GameController* game = PuzGameController.get()) {
    // The win tune of picture n (counted from 1); no such clip leaves the game without one.
    const int tune = tuneFor ? tuneFor(numPuzzleUsed) : numPuzzleUsed + 1;
    game->musicWin = AudioClip::Load(std::string(names::asset::audioPrefix) + std::to_string(tune));
  }
}

int OnPuzzleStart::StepCount() { return kStepCount; }

const OnPuzzleStart::PieceStep* OnPuzzleStart::StepFor(int position) {
  return position >= 1 && position <= kStepCount ? &kSteps[position - 1] : nullptr;
}

void OnPuzzleStart::OnSetPieces(int numPieces) {
  float value = static_cast<float>(numPieces);
  if (ui::Slider* slider = mainSlider.get()) {
    slider->set_value(value);
    value = slider->value();  // kept within the slider's range
  }
  for (int position = 1; position <= kStepCount; ++position) {
    if (value != static_cast<float>(position)) continue;
    const PieceStep& step = kSteps[position - 1];
    cols = step.cols;
    rows = step.rows;
    if (ui::Text* label = NoPieces.get()) label->set_text(step.label);
    return;
  }
  // Any other value leaves the previous grid and label.
}

void OnPuzzleStart::ValueChangeCheck() {
  ui::Slider* slider = mainSlider.get();
  if (!slider) return;
  const int pieces = static_cast<int>(slider->value());
  if (MainAppManager* keeper = MainAppManager::Instance()) keeper->PiecesNumber = pieces;
  OnSetPieces(pieces);
  if (RuntimeGeneration* gen = runGen.get()) {
    gen->cols = cols;
    gen->rows = rows;
  }
}

void OnPuzzleStart::OnGeneratorPuzzleStart() {
  if (GameObject* backdrop = puzzlebg.get()) {
    if (SpriteRenderer* preview = bg.get()) backdrop->transform().set_position(preview->transform().position());
    backdrop->SetActive(true);
  }
  if (RuntimeGeneration* gen = runGen.get()) gen->GeneratePuzzle();
}

void OnPuzzleStart::OnShowSlideMenu() {
  GameObject* menu = sliderMenu.get();
  GameObject* arrow = arrowbtn.get();
  if (!showSlideMenu) {
    showSlideMenu = true;
    if (arrow) Tween::ScaleX(arrow->transform(), -1.0f);
    if (menu && refMenu) Tween::MoveLocalX(menu->transform(), refMenu->transform().localPosition().x, kMenuSlideSeconds);
    return;
  }
  if (arrow) Tween::ScaleX(arrow->transform(), 1.0f);
  if (menu) Tween::MoveLocalX(menu->transform(), posMenu, kMenuSlideSeconds);
  showSlideMenu = false;
  // The reload comes after this frame, so the closing slide is cut short.
  OnResetPlay();
}

void OnPuzzleStart::Reload() {
  if (ui::Slider* slider = mainSlider.get()) slider->onValueChanged.RemoveAllListeners();
  SceneManager::LoadScene(names::scene::GameScene);
}

void OnPuzzleStart::OnResetPlay() { Reload(); }

void OnPuzzleStart::OnGenerate() {
  MainAppManager* keeper = MainAppManager::Instance();
  const int next = numPuzzleUsed + 1;
  const int count = static_cast<int>(puzzleSprite.size());
  if (next < count) {
    Log::Info(std::to_string(next) + " " + std::to_string(count));
    if (keeper) keeper->levelNumber = next;
    numPuzzleUsed = keeper ? keeper->levelNumber : next;
  } else if (next == count) {
    numPuzzleUsed = 0;
    if (keeper) keeper->levelNumber = 0;
  }
  Reload();
}
