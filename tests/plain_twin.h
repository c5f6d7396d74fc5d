#pragma once
// The test pattern of a rule written twice: its fast form and its plain
// twin (the rule as it reads, in the game's own code). Every case of a table
// runs through both, and their results must be the same to the bit: doubles
// are compared by their bits (so +0 and -0 differ and a NaN matches only the
// same NaN), never within a tolerance.
//
//   expectSameAsPlain(cases, fast, plain, [](const Same& same, const R& f, const R& p) {
//     same("price", f.price, p.price);
//   });
//
// Each case names itself in `name`; fast(case) and plain(case) give a result
// of the same type, and the comparison names every field it holds.
//
// A broken form may part from its twin in every element of a long list: a
// failing case is one failure that names the case, counts its differences
// and shows the first few with their place (field and index), and after a
// few failing cases the table stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "world/element.h"

namespace plaintwin {

// Differences shown of one failing case, and failing cases reported before
// a table stops.
inline constexpr std::size_t SHOWN_DIFFERENCES = 5;
inline constexpr std::size_t REPORTED_CASES = 5;

inline uint64_t bitsOf(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// The differences one case has found so far: how many, and the first few
// described.
struct Differences {
  std::size_t count = 0;
  std::vector<std::string> shown;
};

// Holds one field of the two results to the same value, the fast form's
// first, and notes where they differ. Lists are walked without a word per
// element: only an element that differs is named.
class Same {
 public:
  explicit Same(Differences& found) : found_(&found) {}

  void operator()(const std::string& field, double fast, double plain) const {
    if (bitsOf(fast) != bitsOf(plain)) note(field, fast, plain);
  }
  void operator()(const std::string& field, int fast, int plain) const {
    if (fast != plain) note(field, fast, plain);
  }
  void operator()(const std::string& field, bool fast, bool plain) const {
    if (fast != plain) note(field, fast, plain);
  }
  void operator()(const std::string& field, const Resource& fast, const Resource& plain) const {
    if (fast.name != plain.name) note(field + " name", fast.name, plain.name);
    (*this)(field + " amount", fast.amount, plain.amount);
  }
  template <class T>
  void operator()(const std::string& field, const std::vector<T>& fast, const std::vector<T>& plain) const {
    if (fast.size() != plain.size()) note(field + " length", fast.size(), plain.size());
    compareElements(field, fast.data(), plain.data(), std::min(fast.size(), plain.size()));
  }
  template <class T, size_t N>
  void operator()(const std::string& field, const std::array<T, N>& fast, const std::array<T, N>& plain) const {
    compareElements(field, fast.data(), plain.data(), N);
  }

 private:
  template <class A, class B>
  void note(const std::string& field, const A& fast, const B& plain) const {
    if (found_->count++ >= SHOWN_DIFFERENCES) return;
    std::ostringstream line;
    line.precision(17);
    line << field << ": fast " << fast << ", plain " << plain;
    if constexpr (std::is_same_v<A, double>) {
      line << " (bits " << std::hex << bitsOf(fast) << " and " << bitsOf(plain) << ")";
    }
    found_->shown.push_back(line.str());
  }

  // The number of differences between two values, as the comparisons
  // above would count them, without naming any.
  static std::size_t differing(double fast, double plain) { return bitsOf(fast) != bitsOf(plain) ? 1 : 0; }
  static std::size_t differing(int fast, int plain) { return fast != plain ? 1 : 0; }
  static std::size_t differing(bool fast, bool plain) { return fast != plain ? 1 : 0; }
  static std::size_t differing(const Resource& fast, const Resource& plain) {
    return (fast.name != plain.name ? 1 : 0) + differing(fast.amount, plain.amount);
  }
  template <class T>
  static std::size_t differing(const std::vector<T>& fast, const std::vector<T>& plain) {
    std::size_t n = fast.size() != plain.size() ? 1 : 0;
    for (std::size_t i = 0; i < fast.size() && i < plain.size(); ++i) n += differing(fast[i], plain[i]);
    return n;
  }
  template <class T, size_t N>
  static std::size_t differing(const std::array<T, N>& fast, const std::array<T, N>& plain) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < N; ++i) n += differing(fast[i], plain[i]);
    return n;
  }

  // Element i is named field[i] only when it differs and a difference is
  // still to be shown; past that its differences are only counted.
  template <class T>
  void compareElements(const std::string& field, const T* fast, const T* plain, std::size_t n) const {
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t d = differing(fast[i], plain[i]);
      if (d == 0) continue;
      if (found_->count >= SHOWN_DIFFERENCES) {
        found_->count += d;
      } else {
        (*this)(field + "[" + std::to_string(i) + "]", fast[i], plain[i]);
      }
    }
  }

  Differences* found_;
};

// Runs every case through the fast form and its plain twin and holds the
// two results to each other: each failing case fails once, with its count
// of differences and the first of them, and the table stops after
// REPORTED_CASES failing cases.
template <class Case, class Fast, class Plain, class Compare>
void expectSameAsPlain(const std::vector<Case>& cases, Fast fast, Plain plain, Compare compare) {
  std::size_t failing = 0;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    const auto fastResult = fast(c);
    const auto plainResult = plain(c);
    Differences found;
    compare(Same(found), fastResult, plainResult);
    if (found.count == 0) continue;
    std::string first;
    for (const std::string& line : found.shown) first += "\n  " + line;
    ADD_FAILURE() << "case \"" << c.name << "\": " << found.count << " difference" << (found.count == 1 ? "" : "s")
                  << " from the plain form"
                  << (found.count > found.shown.size() ? ", the first " + std::to_string(found.shown.size()) : "")
                  << ":" << first;
    if (++failing == REPORTED_CASES && k + 1 < cases.size()) {
      ADD_FAILURE() << "stopped after " << failing << " failing cases; " << cases.size() - k - 1
                    << " later cases not run";
      return;
    }
  }
}

}  // namespace plaintwin
