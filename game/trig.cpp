#include "game/trig.h"

#include <array>
#include <cstddef>
#include <limits>

namespace sky::trig {
namespace {

// pi/2 in two parts: the first keeps 33 significant bits, so that k times it
// is exact for |k| < 2^20 and x - k * pio2_hi loses nothing; the second is
// the next 53 bits.
constexpr double pio2_hi = 0x1.921fb544p+0;
constexpr double pio2_lo = 0x1.0b4611a626331p-34;
constexpr double pio2 = 0x1.921fb54442d18p+0;
constexpr double two_over_pi = 0x1.45f306dc9c883p-1;
constexpr double pio4 = 0x1.921fb54442d18p-1;
constexpr double reduction_limit = 0x1p20;

// The one float whose arc tangent lies so near halfway between two floats
// (2^-59 of it away) that the double sum below cannot tell which way it
// rounds; for every other float the sum rounds to the nearest.
constexpr float halfway_argument = 0x1.1ad646p-4F;
constexpr float halfway_atan = 0x1.1a6386p-4F;

// atan(k / 8) for k = 0..8, each the double nearest the exact value.
constexpr std::array<double, 9> atan_eighths = {
    0.0,
    0x1.fd5ba9aac2f6ep-4,
    0x1.f5b75f92c80ddp-3,
    0x1.6f61941e4def1p-2,
    0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1,
    0x1.4978fa3269ee1p-1,
    0x1.700a7c5784634p-1,
    0x1.921fb54442d18p-1,
};

// c[0] + x * (c[1] + x * (... + x * c[n-1])), summed from the last
// coefficient in this one order on every platform.
template <std::size_t n>
double horner(const std::array<double, n>& c, double x) {
  double p = c[n - 1];
  for (std::size_t i = n - 1; i-- > 0;) p = c[i] + x * p;
  return p;
}

// The Taylor series, long enough that on |r| <= pi/4 (and a little beyond,
// where the quadrant's rounding leaves r) the first term left out is below
// half a double's last bit of the result. The coefficients are quotients of
// exact doubles (n! is exact up to 18!), rounded the same by every compiler.
constexpr std::array<double, 7> sin_terms = {
    -1.0 / 6.0,        1.0 / 120.0,        -1.0 / 5040.0,          1.0 / 362880.0,
    -1.0 / 39916800.0, 1.0 / 6227020800.0, -1.0 / 1307674368000.0,
};
constexpr std::array<double, 8> cos_terms = {
    -0.5,
    1.0 / 24.0,
    -1.0 / 720.0,
    1.0 / 40320.0,
    -1.0 / 3628800.0,
    1.0 / 479001600.0,
    -1.0 / 87178291200.0,
    1.0 / 20922789888000.0,
};
// For |u| <= 1/16: the first term left out, u^15 / 15, is below 2^-60 of the
// result.
constexpr std::array<double, 6> atan_terms = {
    1.0 / 3.0, -1.0 / 5.0, 1.0 / 7.0, -1.0 / 9.0, 1.0 / 11.0, -1.0 / 13.0,
};

double sin_series(double r) {
  const double r2 = r * r;
  return r + r * (r2 * horner(sin_terms, r2));
}

double cos_series(double r) {
  const double r2 = r * r;
  return 1.0 + r2 * horner(cos_terms, r2);
}

double atan_series(double u) {
  const double u2 = u * u;
  return u - u * (u2 * horner(atan_terms, u2));
}

// sin(r + quadrant * pi/2).
double sin_in_quadrant(double r, int quadrant) {
  switch (quadrant & 3) {
    case 0:
      return sin_series(r);
    case 1:
      return cos_series(r);
    case 2:
      return -sin_series(r);
    default:
      return -cos_series(r);
  }
}

// sin(x + shift * pi/2), x reduced to r + k * pi/2 with |r| a little over
// pi/4 at most.
float shifted_sin(float x, int shift) {
  const double xd = x;
  if (!(xd < reduction_limit && xd > -reduction_limit)) {
    return std::numeric_limits<float>::quiet_NaN();
  }
  if (xd <= pio4 && xd >= -pio4) return static_cast<float>(sin_in_quadrant(xd, shift));
  const double scaled = xd * two_over_pi;
  const int k = static_cast<int>(scaled < 0.0 ? scaled - 0.5 : scaled + 0.5);
  const double kd = k;
  const double r = (xd - kd * pio2_hi) - kd * pio2_lo;
  return static_cast<float>(sin_in_quadrant(r, k + shift));
}

}  // namespace

float sin(float x) {
  // The series would turn -0 into +0.
  if (x == 0.0F) return x;
  return shifted_sin(x, 0);
}

float cos(float x) {
  return shifted_sin(x, 1);
}

float atan(float x) {
  // Zeros keep their sign; NaN goes through.
  if (x == 0.0F || x != x) return x;
  if (x == halfway_argument) return halfway_atan;
  if (x == -halfway_argument) return -halfway_atan;
  const bool negative = x < 0.0F;
  double t = negative ? -static_cast<double>(x) : static_cast<double>(x);
  // atan(t) = pi/2 - atan(1/t); infinity becomes 0.
  const bool inverted = t > 1.0;
  if (inverted) t = 1.0 / t;
  // atan(t) = atan(c) + atan((t - c) / (1 + t c)) with c the nearest eighth.
  const int k = static_cast<int>(t * 8.0 + 0.5);
  const double c = k * 0.125;
  const double u = (t - c) / (1.0 + t * c);
  double a = atan_eighths[static_cast<std::size_t>(k)] + atan_series(u);
  if (inverted) a = pio2 - a;
  return static_cast<float>(negative ? -a : a);
}

}  // namespace sky::trig
