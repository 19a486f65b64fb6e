#pragma once
// File names in an order crafted against a quicksort of names: at each step the
// sort's median-of-three pivot is nearly the smallest name of the range, so a
// sort that recurses into both sides goes about n/2 levels deep and takes n^2/4
// steps. Made by letting the sort run against an adversary that decides the
// order of two names only when the sort first compares them (M. D. McIlroy,
// "A killer adversary for quicksort", 1999). Header-only, for tests and bench.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Testing {

namespace Crafted_Detail {

// Items start as "gas", above every decided value; a comparison of two gas items
// freezes one of them, preferring the one the sort holds as its pivot candidate.
struct Adversary {
  std::vector<std::size_t> Value;
  std::size_t Gas;
  std::size_t Next = 0;
  std::size_t Candidate = 0;

  explicit Adversary(std::size_t count) : Value(count, count), Gas(count) {}

  bool Less(std::size_t x, std::size_t y) {
    if (Value[x] == Gas && Value[y] == Gas) Value[x == Candidate ? x : y] = Next++;
    if (Value[x] == Gas) {
      Candidate = x;
    } else if (Value[y] == Gas) {
      Candidate = y;
    }
    return Value[x] < Value[y];
  }
};

// The listing's sort as it stood: a three-way quicksort on the first chunk of
// each name, median of first, middle and last as the pivot, recursing into the
// lower and the upper part. Names of one chunk end in the middle group.
// Its recursion is kept on a vector here, in the same order, so that making a
// large folder's names needs no deep stack.
inline void Quicksort(std::size_t* first, std::size_t* last, Adversary& adversary) {
  auto less = [&adversary](std::size_t a, std::size_t b) { return adversary.Less(a, b); };
  std::vector<std::pair<std::size_t*, std::size_t*>> ranges{{first, last}};
  while (!ranges.empty()) {
    auto [begin, end] = ranges.back();
    ranges.pop_back();
    if (end - begin <= 1) continue;
    if (end - begin <= 16) {
      std::sort(begin, end, less);
      continue;
    }
    const std::size_t a = begin[0], b = begin[(end - begin) / 2], c = end[-1];
    std::size_t pivot;
    if (less(a, b)) {
      pivot = less(b, c) ? b : (less(a, c) ? c : a);
    } else {
      pivot = less(a, c) ? a : (less(b, c) ? c : b);
    }
    std::size_t* low = begin;
    std::size_t* equal = begin;
    std::size_t* high = end;
    while (equal < high) {
      if (less(*equal, pivot)) {
        std::swap(*low++, *equal++);
      } else if (less(pivot, *equal)) {
        std::swap(*equal, *--high);
      } else {
        ++equal;
      }
    }
    // The middle group holds the pivot's name alone.
    ranges.emplace_back(high, end);
    ranges.emplace_back(begin, low);
  }
}

}  // namespace Crafted_Detail

// `count` distinct names ("00000042.mp3"), in the order a folder should list
// them to defeat such a sort.
inline std::vector<std::string> Crafted_Names(std::size_t count) {
  Crafted_Detail::Adversary adversary(count);
  std::vector<std::size_t> items(count);
  for (std::size_t i = 0; i < count; ++i) items[i] = i;
  Crafted_Detail::Quicksort(items.data(), items.data() + items.size(), adversary);
  std::vector<std::string> names(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t value = adversary.Value[i];
    if (value == adversary.Gas) value = adversary.Next++;
    char name[32];
    std::snprintf(name, sizeof name, "%08zu.mp3", value);
    names[i] = name;
  }
  return names;
}

}  // namespace Orvane::Testing
