#pragma once
// Random pick, random pick-and-remove and shuffle on a vector. Each helper has a form that takes
// the generator and one that uses the game's shared generator (SharedRandom). On an empty list
// they throw std::out_of_range and leave the list unchanged.

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "game/tools/SharedRandom.h"

namespace game::ListExtensions {

template <typename T>
T GetRandomItem(const std::vector<T>& list, eng::Random& random) {
  if (list.empty()) throw std::out_of_range("Can not select a random item from an empty list");
  return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
}
template <typename T>
T GetRandomItem(const std::vector<T>& list) {
  return GetRandomItem(list, SharedRandom());
}

// Later elements move down by one.
template <typename T>
T GetRandomItemAndRemove(std::vector<T>& list, eng::Random& random) {
  if (list.empty()) throw std::out_of_range("Can not remove a random item from an empty list");
  auto index = static_cast<size_t>(random.Range(0, static_cast<int>(list.size())));
  T item = std::move(list[index]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  return item;
}
template <typename T>
T GetRandomItemAndRemove(std::vector<T>& list) {
  return GetRandomItemAndRemove(list, SharedRandom());
}

// Forward Fisher–Yates: position i swaps with a position drawn from [i, count).
template <typename T>
void Shuffle(std::vector<T>& list, eng::Random& random) {
  if (list.empty()) throw std::out_of_range("Cannot shuffle an empty list");
  const int count = static_cast<int>(list.size());
  for (int i = 0; i < count - 1; ++i) {
    int a = random.Range(i, count);
    using std::swap;
    swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(a)]);
  }
}
template <typename T>
void Shuffle(std::vector<T>& list) {
  Shuffle(list, SharedRandom());
}

}  // namespace game::ListExtensions
