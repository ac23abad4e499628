// AdSignal: a list of parameterless operations, each added by an owner: the ad scheduler's
// operation slots and the adapters' notifications.
//
//   AdManager::InitAds.Add(this, [this] { HandleInitAds(); });    // when enabled
//   AdManager::InitAds.Remove(this);                               // when disabled
//   AdManager::InitAds.Invoke();                                   // every operation, in the order added
//
// Invoking an empty signal does nothing. An operation may add or remove operations while the
// signal runs: the run goes over the list as it was when it began, skipping owners removed since.
// Main thread only.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class AdSignal {
 public:
  void Add(const void* owner, std::function<void()> op) { ops_.emplace_back(owner, std::move(op)); }
  void Remove(const void* owner) {
    for (auto it = ops_.begin(); it != ops_.end();)
      it = it->first == owner ? ops_.erase(it) : it + 1;
  }
  void Invoke() const {
    auto snapshot = ops_;
    for (auto& [owner, op] : snapshot)
      if (Has(owner)) op();
  }
  bool empty() const { return ops_.empty(); }
  int count() const { return static_cast<int>(ops_.size()); }
  bool Has(const void* owner) const {
    for (auto& e : ops_)
      if (e.first == owner) return true;
    return false;
  }

 private:
  std::vector<std::pair<const void*, std::function<void()>>> ops_;
};
