#include "play/PuzzleController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/Camera.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"

using namespace engine;

namespace {

void RemoveFirst(std::vector<int>& list, int value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void PuzzleController::Prepare() {
  Transform& root = transform();
  int count = root.childCount();
  pieces.emplace();
  pieces->reserve(static_cast<size_t>(count));
  Vector2 tl{Mathf::Infinity, -Mathf::Infinity};
  Vector2 br{-Mathf::Infinity, Mathf::Infinity};

  Quaternion rootRotation = root.rotation();
  root.set_rotation(Quaternion::identity());

  if (count > 0) {
    SpriteRenderer* first = root.GetChild(0)->gameObject().GetComponent<SpriteRenderer>();
    const MaterialPtr& shared = first ? first->sharedMaterial() : Material::Default();
    pieceMaterial_assembled = Material::Copy(*shared);
    Color c = shared->color;
    pieceMaterial_assembled->color = Color(c.r, c.g, c.b, finalTransparency);
  }

  for (int i = 0; i < count; ++i) {
    Transform* child = root.GetChild(i);
    pieces->emplace_back(*child, pieceMaterial_assembled);
    SpriteRenderer* r = child->gameObject().GetComponent<SpriteRenderer>();
    if (!r) continue;
    r->sortingOrder = 2;
    Bounds b = r->bounds();
    Vector3 size = b.size(), mn = b.min(), mx = b.max();
    if (maxPieceSize.x < size.x) maxPieceSize.x = size.x;
    if (maxPieceSize.y < size.y) maxPieceSize.y = size.y;
    if (mn.x <= tl.x) {
      tl.x = mn.x - 0.01f;
      if (mx.y >= tl.y) {
        tl.y = mx.y + 0.01f;
        topLeftPiece = i;
      }
    }
    if (mx.x >= br.x) {
      br.x = mx.x - 0.01f;
      if (mn.y <= br.y) {
        br.y = mn.y + 0.01f;
        bottomRightPiece = i;
      }
    }
  }

  root.set_rotation(rootRotation);
  if (calculateDecomposeOffset) decomposeOffset = maxPieceSize / 2.0f;

  movedPieces.emplace();
  piecesInMovement.emplace();
  nearMisses_.assign(static_cast<size_t>(count), 0);
  CalculateBounds();
}

void PuzzleController::CalculateBounds() {
  if (!pieces || !validIndex(topLeftPiece) || !validIndex(bottomRightPiece)) return;
  Transform* brT = (*pieces)[bottomRightPiece].transform();
  Transform* tlT = (*pieces)[topLeftPiece].transform();
  SpriteRenderer* brR = (*pieces)[bottomRightPiece].renderer.get();
  SpriteRenderer* tlR = (*pieces)[topLeftPiece].renderer.get();
  if (!brT || !tlT || !brR || !tlR) return;
  Transform& root = transform();

  Quaternion rootRotation = root.rotation();
  Quaternion brRotation = brT->rotation();
  Quaternion tlRotation = tlT->rotation();
  root.set_rotation(Quaternion::identity());
  brT->set_rotation(Quaternion::identity());
  tlT->set_rotation(Quaternion::identity());

  Bounds bb = brR->bounds();
  Bounds tb = tlR->bounds();
  Vector3 brLocal = brT->InverseTransformPoint({bb.max().x, bb.min().y, bb.max().z});
  Vector3 tlLocal = tlT->InverseTransformPoint({tb.min().x, tb.max().y, tb.max().z});

  Vector3 brWorld = brT->TransformPoint(brLocal);
  Vector3 tlWorld = tlT->TransformPoint(tlLocal);
  puzzleDefaultBounds.SetMinMax({tlWorld.x, brWorld.y, tlWorld.z}, {brWorld.x, tlWorld.y, brWorld.z});

  root.set_rotation(rootRotation);
  brT->set_rotation(brRotation);
  tlT->set_rotation(tlRotation);
  brWorld = brT->TransformPoint(brLocal);
  tlWorld = tlT->TransformPoint(tlLocal);
  puzzleBounds.SetMinMax({tlWorld.x, brWorld.y, tlWorld.z}, {brWorld.x, tlWorld.y, brWorld.z});
}

void PuzzleController::DecomposePuzzle() {
  if (!IsAssembled()) return;
  Random::InitState(Random::NewSeed());

  enum Side { Left, Top, Right, Bottom };
  std::vector<Side> sides;
  if (decomposeToLeft) sides.push_back(Left);
  if (decomposeToTop) sides.push_back(Top);
  if (decomposeToRight) sides.push_back(Right);
  if (decomposeToBottom) sides.push_back(Bottom);
  if (sides.empty()) return;

  Vector3 c = puzzleBounds.center, mx = puzzleBounds.max(), mn = puzzleBounds.min(), size = puzzleBounds.size();
  Vector2 dd = decomposeDistance, dof = decomposeOffset;
  std::vector<Vector3> places;
  places.reserve(static_cast<size_t>(pieceCount()));
  for (int i = 0; i < pieceCount(); ++i) {
    Side side = sides[static_cast<size_t>(Random::Range(0, static_cast<int>(sides.size())))];
    float x = 0, y = 0;
    switch (side) {
      case Left:
        x = Random::Range(-7.0f, -1.0f);
        y = Random::Range(-6.5f, 2.0f);
        break;
      case Right:
        x = Random::Range(10.0f, 14.5f);
        y = Random::Range(-6.5f, 2.0f);
        break;
      case Top:
        x = Random::Range(c.x - dd.x / 2 - dof.x / 2, c.x + dd.x / 2 - dof.x / 2);
        y = Random::Range(mx.y + dof.y, mx.y + dof.y + dd.y);
        break;
      case Bottom:
        x = Random::Range(c.x - dd.x / 2 - dof.x / 2, c.x + dd.x / 2 - dof.x / 2);
        y = Random::Range(mn.y - dof.y, mn.y - size.y - dd.y - dof.y);
        break;
    }
    if (randomizeRotation) {
      if (Transform* t = (*pieces)[i].transform()) {
        Quaternion q = t->localRotation();
        q.z = Random::rotationUniform().z;
        t->set_localRotation(q);
      }
    }
    places.push_back({x, y, 0});
  }
  if (scatterPlaces) {
    std::vector<Vector3> chosen = scatterPlaces(places);
    if (chosen.size() == places.size()) places = std::move(chosen);
    else Log::Warning("the scatter's hook gave " + std::to_string(chosen.size()) + " places for " +
                      std::to_string(places.size()) + " pieces; the random ones hold");
  }
  for (int i = 0; i < pieceCount(); ++i) {
    MovePiece(i, places[static_cast<size_t>(i)], false, movementTime * 0.5f);
    // MovePiece compares the world target with the local home: a place that happens to have the
    // home's coordinates (a table's slot at the origin) is still away from home.
    if (!Contains(*movedPieces, i)) movedPieces->push_back(i);
  }
}

void PuzzleController::NonrandomPuzzle() {
  if (!pieces || !movedPieces) return;
  if (IsAssembled() || invertedRules)
    for (int i = 0; i < pieceCount(); ++i) movedPieces->push_back(i);
}

void PuzzleController::MovePiece(int _id, Vector3 _targetPosition, bool _useLocalSpace, float _movementTime) {
  if (!validIndex(_id) || !movedPieces || !piecesInMovement) return;
  PuzzlePiece& piece = (*pieces)[_id];
  if (_targetPosition != piece.startPosition) {
    movedPieces->push_back(_id);
  } else {
    RemoveFirst(*movedPieces, _id);
    if (static_cast<size_t>(_id) < nearMisses_.size()) nearMisses_[static_cast<size_t>(_id)] = 0;  // placed: the snap is back to normal
    if (liftedPiece == _id) liftedPiece = -1;
  }
  piece.StartMovement(_targetPosition, _useLocalSpace, _movementTime);
  piecesInMovement->push_back(_id);
}

void PuzzleController::ReturnPiece(int _id, float _movementTime) {
  if (!movedPieces || movedPieces->empty() || _id >= pieceCount()) return;
  if (_id < 0) _id = (*movedPieces)[static_cast<size_t>(Random::Range(0, static_cast<int>(movedPieces->size())))];
  if (!validIndex(_id)) return;
  PuzzlePiece& piece = (*pieces)[_id];
  MovePiece(_id, piece.startPosition, true, _movementTime);
  if (Transform* t = piece.transform()) t->set_localRotation(piece.startRotation);
}

void PuzzleController::ReturnCurrentPiece(float _movementTime) {
  if (!validIndex(currentPiece)) return;
  PuzzlePiece& piece = (*pieces)[currentPiece];
  MovePiece(currentPiece, piece.startPosition, true, _movementTime);
  if (Transform* t = piece.transform()) t->set_localRotation(piece.startRotation);
}

void PuzzleController::ReturnAll(float _movementTime) {
  for (int i = 0; i < pieceCount(); ++i) MovePiece(i, (*pieces)[i].startPosition, true, _movementTime);
}

int PuzzleController::GetPointedPieceId(Vector3 _pointerPosition, bool _onlyMoved) const {
  if (!pieces) return -1;
  auto contains = [&](int id) {
    const PuzzlePiece& piece = (*pieces)[id];
    Transform* t = piece.transform();
    SpriteRenderer* r = piece.renderer.get();
    if (!t || !r) return false;
    // The pointer's own depth is ignored: the test happens in the piece's plane.
    return r->bounds().Contains({_pointerPosition.x, _pointerPosition.y, t->position().z});
  };
  if (_onlyMoved) {
    if (!movedPieces) return -1;
    for (int id : *movedPieces)
      if (validIndex(id) && contains(id)) return id;
    return -1;
  }
  for (int i = 0; i < pieceCount(); ++i)
    if (contains(i)) return i;
  return -1;
}

Vector2 PuzzleController::GetPieceCenterOffset(int _id) const {
  if (!validIndex(_id)) return {};
  const PuzzlePiece& piece = (*pieces)[_id];
  Transform* t = piece.transform();
  SpriteRenderer* r = piece.renderer.get();
  if (!t || !r) return {};
  Vector3 c = r->bounds().center, p = t->position();
  return {c.x - p.x, c.y - p.y};
}

int PuzzleController::GetPieceId(const PuzzlePiece* _piece) const {
  for (int i = 0; i < pieceCount(); ++i)
    if (&(*pieces)[i] == _piece) return i;
  return -1;
}

PuzzlePiece* PuzzleController::GetCurrentPiece() {
  if (currentPiece < 0 || !validIndex(currentPiece)) return nullptr;
  return &(*pieces)[currentPiece];
}

bool PuzzleController::IsPieceInPlace(int _id, float _allowedDistance, float _allowedRotation) const {
  if (!validIndex(_id)) return false;
  const PuzzlePiece& piece = (*pieces)[_id];
  Transform* t = piece.transform();
  if (!t) return false;
  Vector3 home = transform().TransformPoint(piece.startPosition);
  bool closeEnough = Vector2::Distance(t->position().xy(), home.xy()) < _allowedDistance;
  bool turnedEnough = std::fabs(t->localRotation().z - piece.startRotation.z) * 57.29578f < _allowedRotation;
  return closeEnough && turnedEnough;
}

bool PuzzleController::IsAssembled() const {
  return movedPieces && movedPieces->empty() && (!piecesInMovement || piecesInMovement->empty());
}

float PuzzleController::SnapDistance(int _id) const {
  float grown = allowedDistance * (1 + snapGrowthFactor * static_cast<float>(NearMisses(_id)));
  return std::min(grown, std::max(allowedDistance, allowedDistance * snapLimitFactor));
}

int PuzzleController::NearMisses(int _id) const {
  return _id >= 0 && static_cast<size_t>(_id) < nearMisses_.size() ? nearMisses_[static_cast<size_t>(_id)] : 0;
}

float PuzzleController::WorldPerMillimetre() const {
  Camera* cam = Camera::main();
  if (!cam) return 0;
  float pixelsPerMm = Screen::dpi() / 25.4f;
  Vector3 a = cam->ScreenToWorldPoint({0, 0, 0}), b = cam->ScreenToWorldPoint({pixelsPerMm, 0, 0});
  return std::fabs(b.x - a.x);
}

bool PuzzleController::IsNearHome(int _id, Vector3 _pointerPosition) const {
  if (!validIndex(_id)) return false;
  const PuzzlePiece& piece = (*pieces)[_id];
  Transform* t = piece.transform();
  SpriteRenderer* r = piece.renderer.get();
  if (!t || !r) return false;
  // The piece's opaque part moved to its home: its place on the board. Near is a fingertip's
  // width, but never half a place or more, so a tap on the middle of a neighbouring place never
  // counts.
  Vector3 home = transform().TransformPoint(piece.startPosition);
  Bounds b = piece.OpaqueBounds();
  Vector3 c = b.center + (home - t->position());
  Vector3 e = b.extents;
  float margin = std::min(tapNearMillimetres * WorldPerMillimetre(), std::min(e.x, e.y));
  return std::fabs(_pointerPosition.x - c.x) <= e.x + margin && std::fabs(_pointerPosition.y - c.y) <= e.y + margin;
}

bool PuzzleController::SendHome(int id) {
  if (!validIndex(id) || !movedPieces || !Contains(*movedPieces, id) || id == currentPiece) return false;
  ReturnPiece(id, guideGlideTime);
  return true;
}

void PuzzleController::SetDown(Transform& t) const {
  Quaternion q = t.localRotation();
  t.set_localRotation({0, 0, q.z, q.w});
  Vector3 p = t.position();
  t.set_position({p.x, p.y, p.z + dragOffsetZ});
}

PuzzleState PuzzleController::TapTable(Vector3 pointer) {
  int id = std::exchange(liftedPiece, -1);
  if (IsNearHome(id, pointer)) return SendHome(id) ? PuzzleState::ReturnPiece : PuzzleState::None;
  PuzzlePiece& piece = (*pieces)[id];
  Transform* t = piece.transform();
  if (!t || !piecesInMovement) return PuzzleState::None;
  // Dropped there: its middle under the tap, then wherever the table keeps a dropped piece.
  Vector2 centre = GetPieceCenterOffset(id);
  Vector3 to{pointer.x - centre.x, pointer.y - centre.y, t->position().z};
  if (dropPlace) {
    // The hook reads the piece where it lies: let it lie at the tap for the question.
    Vector3 was = t->position();
    t->set_position(to);
    to = dropPlace(id, to);
    t->set_position(was);
  }
  piece.StartMovement(to, false, dropGlideTime);
  if (!Contains(*piecesInMovement, id)) piecesInMovement->push_back(id);
  return PuzzleState::DropPiece;
}

PuzzleState PuzzleController::ProcessPuzzle(Vector3 _pointerPosition, bool _dragInput, bool _rotateInput) {
  if (IsAssembled()) return PuzzleState::PuzzleAssembled;
  state = PuzzleState::None;

  // Glide: the first arrival ends the walk for this frame.
  if (piecesInMovement) {
    for (size_t k = 0; k < piecesInMovement->size(); ++k) {
      int id = (*piecesInMovement)[k];
      if (validIndex(id) && (*pieces)[id].Move()) continue;
      RemoveFirst(*piecesInMovement, id);
      break;
    }
  }

  if (int id = std::exchange(guidedPiece, -1); id >= 0 && SendHome(id)) state = PuzzleState::ReturnPiece;

  // Where this press began and whether it has moved beyond a tap.
  const bool pressBegan = _dragInput && !pointerDown_;
  const bool pressEnded = !_dragInput && pointerDown_;
  pointerDown_ = _dragInput;
  const Vector2 pointer2{_pointerPosition.x, _pointerPosition.y};
  if (pressBegan) {
    pressStart_ = pointer2;
    pressMoved_ = false;
    pressPicked_ = -1;
  }
  if (_dragInput && !pressMoved_ && Vector2::Distance(pointer2, pressStart_) > tapSlopMillimetres * WorldPerMillimetre())
    pressMoved_ = true;

  if (_dragInput && currentPiece < 0) {
    currentPiece = GetPointedPieceId({_pointerPosition.x, _pointerPosition.y, 0}, true);
    if (currentPiece == -1) return state;
    if (pressBegan) pressPicked_ = currentPiece;
    Vector3 mouse = _pointerPosition;
    if (Camera* cam = Camera::main()) mouse = cam->ScreenToWorldPoint(Input::mousePosition());
    Transform* t = (*pieces)[currentPiece].transform();
    offset = (t ? t->position() : Vector3{}) - mouse;
    pieceCenterOffset = GetPieceCenterOffset(currentPiece);
    state = PuzzleState::DragPiece;
  }

  PuzzlePiece* held = GetCurrentPiece();
  if (!held) {
    currentPiece = -1;
    if (tapToPlace && pressEnded && !pressMoved_ && validIndex(liftedPiece) && state == PuzzleState::None)
      state = TapTable(_pointerPosition);
    return state;
  }
  Transform* t = held->transform();
  if (!t) {
    currentPiece = -1;
    return state;
  }
  if (pressMoved_) liftedPiece = -1;  // a drag ends the lift

  t->set_position({offset.x + _pointerPosition.x, offset.y + _pointerPosition.y, -dragOffsetZ});

  // A piece that still has its home turn cannot be rotated (exact comparison on purpose).
  if (_rotateInput && t->localRotation().z != held->startRotation.z) {
    pieceCenterOffset = GetPieceCenterOffset(currentPiece);
    t->Rotate(0, 0, rotationSpeed * 10.0f * Time::deltaTime());
    state = PuzzleState::RotatePiece;
  }

  if (dragTiltSpeed > 0) {
    Quaternion q = t->localRotation();
    float dt = Time::deltaTime();
    t->set_localRotation({Mathf::Lerp(q.x, (oldPointerPosition.y - _pointerPosition.y) * dragTiltSpeed, dt),
                          Mathf::Lerp(q.y, (oldPointerPosition.x - _pointerPosition.x) * dragTiltSpeed, dt), q.z, q.w});
    oldPointerPosition = {_pointerPosition.x, _pointerPosition.y};
  }

  if (_dragInput) return state;

  const bool tap = tapToPlace && !pressMoved_ && pressPicked_ == currentPiece;
  if (IsPieceInPlace(currentPiece, SnapDistance(currentPiece), allowedRotation) || invertedRules) {
    if (!invertedRules) ReturnPiece(currentPiece, movementTime);
    else if (movedPieces) RemoveFirst(*movedPieces, currentPiece);
    state = PuzzleState::ReturnPiece;
  } else if (tap) {
    // A tap on a loose piece: it stays where it lies, lifted; the lifted one tapped again goes
    // home when the tap was on its place, else it is put down.
    SetDown(*t);
    if (liftedPiece != currentPiece) {
      liftedPiece = currentPiece;
      state = PuzzleState::LiftPiece;
    } else if (IsNearHome(currentPiece, _pointerPosition)) {
      int id = std::exchange(currentPiece, -1);
      if (SendHome(id)) state = PuzzleState::ReturnPiece;
    } else {
      liftedPiece = -1;
      state = PuzzleState::DropPiece;
    }
  } else {
    // Released close to its place but not close enough: the next try gets a wider snap.
    Vector3 home = transform().TransformPoint(held->startPosition);
    float missed = Vector2::Distance(t->position().xy(), home.xy());
    if (missed < allowedDistance * nearMissFactor && static_cast<size_t>(currentPiece) < nearMisses_.size())
      ++nearMisses_[static_cast<size_t>(currentPiece)];

    SetDown(*t);

    // Rescue pieces dropped below the bottom edge of the play area.
    SpriteRenderer* r = held->renderer.get();
    float h = (r && r->sprite) ? r->sprite->worldSize().y * 0.5f : 0.0f;
    float m = h >= 3.9f ? 2.0f : 0.0f;
    Vector3 p = t->position();
    Log::Info(FormatFloat(p.y) + " " + FormatFloat(h));
    Log::Info(FormatFloat(p.y - m));
    if (p.y - m <= -7.0f) {
      t->set_position({p.x, -5.0f, p.z});
      p = t->position();
      t->set_position({p.x, p.y, p.z + dragOffsetZ});
    }
    if (dropPlace && piecesInMovement) {
      // It is on the moved list already (a second entry would outlive its snap home): it only
      // glides.
      Vector3 at = t->position(), to = dropPlace(currentPiece, at);
      if (to != at) {
        held->StartMovement(to, false, dropGlideTime);
        if (!Contains(*piecesInMovement, currentPiece)) piecesInMovement->push_back(currentPiece);
      }
    }
    state = PuzzleState::DropPiece;
  }

  currentPiece = -1;
  return state;
}

void PuzzleController::SetPiecesActive(bool isActive) {
  if (!pieces || pieces->empty()) return;
  Transform* first = (*pieces)[0].transform();
  if (!first || first->gameObject().activeSelf() == isActive) return;
  for (PuzzlePiece& piece : *pieces)
    if (Transform* t = piece.transform()) t->gameObject().SetActive(isActive);
}

std::string PuzzleController::ProgressText() const {
  std::string text;
  for (int i = 0; i < pieceCount(); ++i)
    if (!movedPieces || !Contains(*movedPieces, i)) text += std::to_string(i) + "|";
  return text;
}

void PuzzleController::SaveProgress(const std::string& _saveKey) const { Prefs::SetString(_saveKey, ProgressText()); }

void PuzzleController::LoadProgress(const std::string& _saveKey) {
  if (!Prefs::HasKey(_saveKey)) {
    Log::Info("No saved data found for: " + _saveKey);
    return;
  }
  std::string text = Prefs::GetString(_saveKey);
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    if (bar == std::string::npos) {
      fields.push_back(text.substr(start));
      break;
    }
    fields.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  // The last field is what follows the final separator.
  fields.pop_back();
  for (const std::string& field : fields) {
    int id = 0;
    const char* begin = field.data();
    const char* end = begin + field.size();
    auto [ptr, ec] = std::from_chars(begin, end, id);
    // Only this component writes these texts; anything that is not a whole integer is skipped.
    if (field.empty() || ec != std::errc() || ptr != end) continue;
    ReturnPiece(id);
  }
}
