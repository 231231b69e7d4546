#pragma once
// Random pick, random pick-and-remove and shuffle on a vector, each drawing from the generator it
// is given (the game's is its App's, GetRandom()). On an empty list they throw std::out_of_range
// and leave the list unchanged.

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace game::ListExtensions {

template <typename T>
T GetRandomItem(const std::vector<T>& list, eng::Random& random) {
  if (list.empty()) throw std::out_of_range("Can not select a random item from an empty list");
  return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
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
}  // namespace game::ListExtensions
