/*
 * Tells Runtime about changes of the enabled flag and keeps the component's list of running
 * routines, putting off stops while that list is being stepped.
 */
#include "platform/Component.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // A component not yet attached to an object only stores the flag.
  if (gameObject_) Runtime::Get().EnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && awoken_ && !destroyed_ && gameObject_ && !gameObject_->markedForDestruction() &&
         gameObject_->activeInHierarchy();
}

namespace {
// Starts at 1 because 0 is the result for an invalid routine and means "all" in stopRequests_.
int g_nextRoutineId = 1;
}

int Component::StartCoroutine(Routine routine) {
  if (!routine.valid()) return 0;
  int id = g_nextRoutineId++;
  // Run to the first wait now; keep it only if it is still going.
  auto r = std::make_unique<Routine>(std::move(routine));
  // A routine that finishes in this first step is not stored, so its id matches nothing later.
  if (r->Step()) routines_.emplace_back(id, std::move(r));
  return id;
}

void Component::StopCoroutine(int id) {
  if (steppingRoutines_) {
    stopRequests_.push_back(id);
    return;
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [id](auto& r) { return r.first == id; }),
                  routines_.end());
}

void Component::StopAllCoroutines() {
  if (steppingRoutines_) {
    stopRequests_.push_back(0);
    return;
  }
  routines_.clear();
}

}  // namespace engine
