// The bounds of a number tag: a hard range (outside it a value is an error) and a reasonable
// range (outside it a value draws a warning) are both ValueRange<T>, for T int or double.
// A side applies only when its flag is set; an inclusive bound admits a value equal to it.
#pragma once

#include "KORVcore/KorvTools.h"

#include <string>

namespace KORVparse {

template <typename T> struct ValueRange {
  // The unbounded range.
  ValueRange() = default;
  ValueRange(bool hasLower, bool lowerInclusive, T lower, bool hasUpper, bool upperInclusive,
             T upper)
      : hasLower(hasLower),
        lowerInclusive(lowerInclusive),
        hasUpper(hasUpper),
        upperInclusive(upperInclusive),
        lower(lower),
        upper(upper) {}

  bool contains(T value) const {
    if (hasLower && (value < lower || (value == lower && !lowerInclusive))) return false;
    if (hasUpper && (value > upper || (value == upper && !upperInclusive))) return false;
    return true;
  }

  // The range as the messages and the reference pages show it (the pages escape it):
  // "0 <= x < 1", "x >= 0", "x <= 5"; empty without bounds. Numbers in the default stream
  // notation.
  std::string text() const {
    const std::string lowerSign = lowerInclusive ? "<= " : "< ";
    const std::string upperSign = upperInclusive ? "<= " : "< ";
    if (hasLower && hasUpper)
      return KORVtools::toString(lower) + " " + lowerSign + "x " + upperSign +
             KORVtools::toString(upper);
    if (hasLower)
      return std::string("x ") + (lowerInclusive ? ">= " : "> ") + KORVtools::toString(lower);
    if (hasUpper) return "x " + upperSign + KORVtools::toString(upper);
    return "";
  }

  bool hasLower = false;
  bool lowerInclusive = false;
  bool hasUpper = false;
  bool upperInclusive = false;
  T lower{};
  T upper{};
};

}  // namespace KORVparse
