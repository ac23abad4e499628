#include "shell/DragScript.h"

#include "platform/Log.h"
#include "platform/Transform.h"

using namespace engine;

void DragScript::OnPointerDown(const PointerEvent& e) {
  offset = transform().position() - e.worldPosition;
  if (onPicked) onPicked();
}

void DragScript::OnPointerDrag(const PointerEvent& e) { transform().set_position(e.worldPosition + offset); }

void DragScript::OnPointerUp(const PointerEvent&) {
  Log::Info("sticker placed");
  if (onPlaced) onPlaced();
}
