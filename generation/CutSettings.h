// CutSettings: how the game cuts a picture, in one place. The puzzle screen, `jigsaw cut` and the
// cut benchmark all start from these values and hand them to their generator with ApplyTo, so a
// cut made by the tool or measured by the benchmark is the game's cut. (A bare
// PuzzleGenerator_Runtime keeps its own component defaults; nothing that cuts for the game relies
// on them.)
//
//   CutSettings cut;            // the game's cut
//   cut.pixelsPerUnit = 100;    // a tool's override
//   cut.ApplyTo(*generator);
#pragma once

#include "generation/PuzzleGenerator_Runtime.h"
#include "platform/Math.h"

struct CutSettings {
  int elementBaseSize = 200;  // a cell's side in template pixels (the tab template is made for it)
  int pixelsPerUnit = 178;    // 1600 px pictures come out 9 world units wide
  bool useShadows = true;     // a soft drop shadow under every piece
  engine::Vector3 shadowOffset{0.06f, -0.08f, 1};
  engine::Color shadowColor{0.15f, 0.10f, 0.05f, 0.35f};

  void ApplyTo(PuzzleGenerator_Runtime& g) const {
    g.elementBaseSize = elementBaseSize;
    g.pixelsPerUnit = pixelsPerUnit;
    g.useShadows = useShadows;
    g.shadowOffset = shadowOffset;
    g.shadowColor = shadowColor;
  }
};
