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
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "world/element.h"

namespace plaintwin {

inline uint64_t bitsOf(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Expects one field of the two results to hold the same value, the fast
// form's first. The failure names the case and the field.
class Same {
 public:
  explicit Same(std::string where) : where_(std::move(where)) {}

  void operator()(const std::string& field, double fast, double plain) const {
    EXPECT_EQ(bitsOf(fast), bitsOf(plain)) << where_ << ": " << field << " fast " << fast << " plain " << plain;
  }
  void operator()(const std::string& field, int fast, int plain) const {
    EXPECT_EQ(fast, plain) << where_ << ": " << field;
  }
  void operator()(const std::string& field, bool fast, bool plain) const {
    EXPECT_EQ(fast, plain) << where_ << ": " << field;
  }
  void operator()(const std::string& field, const Resource& fast, const Resource& plain) const {
    EXPECT_EQ(fast.name, plain.name) << where_ << ": " << field;
    (*this)(field + " amount", fast.amount, plain.amount);
  }
  template <class T>
  void operator()(const std::string& field, const std::vector<T>& fast, const std::vector<T>& plain) const {
    EXPECT_EQ(fast.size(), plain.size()) << where_ << ": " << field << " length";
    for (size_t i = 0; i < fast.size() && i < plain.size(); ++i) (*this)(field + "[" + std::to_string(i) + "]", fast[i], plain[i]);
  }
  template <class T, size_t N>
  void operator()(const std::string& field, const std::array<T, N>& fast, const std::array<T, N>& plain) const {
    for (size_t i = 0; i < N; ++i) (*this)(field + "[" + std::to_string(i) + "]", fast[i], plain[i]);
  }

 private:
  std::string where_;
};

// Runs every case through the fast form and its plain twin and holds the
// two results to each other.
template <class Case, class Fast, class Plain, class Compare>
void expectSameAsPlain(const std::vector<Case>& cases, Fast fast, Plain plain, Compare compare) {
  for (const Case& c : cases) {
    const auto fastResult = fast(c);
    const auto plainResult = plain(c);
    compare(Same(std::string(c.name)), fastResult, plainResult);
  }
}

}  // namespace plaintwin
