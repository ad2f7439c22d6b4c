// The interpreter's integer rules, with well-defined arithmetic for every
// input: parameters are truncated toward zero and kept in signed 16 bits
// (40000 is stored as -25536), rounding is to the nearest with halves away
// from zero. Non-finite values give 0.
#pragma once
#include <cmath>
#include <cstdint>

inline std::int16_t TruncateToInt16(double value) {
  if (!std::isfinite(value)) return 0;
  double low = std::fmod(std::trunc(value), 65536.0);  // the low 16 bits, exactly
  if (low < 0) low += 65536.0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low));
}

// Device coordinates are 16-bit: out-of-range values are held at the limits.
inline int ClampToInt16(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 32767.0) return 32767;
  if (value <= -32768.0) return -32768;
  return static_cast<int>(value);  // truncates toward zero
}

inline double RoundHalfAway(double value) { return std::round(value); }

// The same rounding for a value known to lie well inside the 32-bit range
// (dot and plotter-unit coordinates of 16-bit page points), without a call:
// the largest double below one half, with the value's sign, added and the
// sum truncated. The one rounding of that sum never crosses a whole number
// the wrong way: an exact half lands within half a unit in the last place
// below the next whole number and rounds up to it, and the greatest double
// below a half stays a unit in the last place short of it.
inline std::int32_t RoundToInt32(double value) {
  return static_cast<std::int32_t>(value + std::copysign(0.49999999999999994, value));
}
