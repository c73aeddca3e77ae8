// The game's sine, cosine and arc tangent: over the arguments the game gives
// them, the float nearest the exact value and within 1 ULP of the system's
// functions, and the same bits on every platform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "game/numeric.h"
#include "game/trig.h"

namespace sky {
namespace {

float float_of(std::uint32_t bits) {
  float x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The floats in order as integers, -0 and +0 both 0: the distance of two
// finite floats in ULPs is the difference of their places.
std::int64_t place(float x) {
  const std::uint32_t bits = float_bits(x);
  const auto magnitude = static_cast<std::int64_t>(bits & 0x7fffffffU);
  return (bits >> 31) != 0 ? -magnitude : magnitude;
}

std::int64_t ulps_between(float a, float b) {
  const std::int64_t d = place(a) - place(b);
  return d < 0 ? -d : d;
}

float system_sin(float x) {
  return std::sin(x);
}
float system_cos(float x) {
  return std::cos(x);
}
float system_atan(float x) {
  return std::atan(x);
}
// The long double functions (64-bit significands on x86-64, glibc's and
// MinGW-w64's) rounded to float: the nearest float to the exact value but for
// the rarest of ties.
float exact_sin(float x) {
  return static_cast<float>(std::sin(static_cast<long double>(x)));
}
float exact_cos(float x) {
  return static_cast<float>(std::cos(static_cast<long double>(x)));
}
float exact_atan(float x) {
  return static_cast<float>(std::atan(static_cast<long double>(x)));
}

struct Sweep {
  const char* what;
  float (*ours)(float);
  float (*system)(float);
  float (*exact)(float);
  float from, to;        // positive ends; the negatives are swept as well
  std::uint32_t stride;  // every stride-th float from `from`
};

// The game turns angles within +-180 degrees into radians with 0.0175 per
// degree (|x| <= 3.15), and takes the arc tangent of dx/dy between a cannon
// or a meteor and its target (|dx/dy| below 700); each range is swept a
// little beyond, densely where the results are smallest.
const Sweep sweeps[] = {
    {"sin", trig::sin, system_sin, exact_sin, 0x1p-14F, 3.2F, 32},
    {"sin, tiny", trig::sin, system_sin, exact_sin, 0.0F, 0x1p-14F, 4096},
    {"sin near pi", trig::sin, system_sin, exact_sin, 3.14F, 3.1432F, 1},
    {"cos", trig::cos, system_cos, exact_cos, 0x1p-14F, 3.2F, 32},
    {"cos, tiny", trig::cos, system_cos, exact_cos, 0.0F, 0x1p-14F, 4096},
    {"cos near pi/2", trig::cos, system_cos, exact_cos, 1.57F, 1.5716F, 1},
    {"atan", trig::atan, system_atan, exact_atan, 0x1p-14F, 1024.0F, 32},
    {"atan, tiny", trig::atan, system_atan, exact_atan, 0.0F, 0x1p-14F, 4096},
    {"atan, huge", trig::atan, system_atan, exact_atan, 1024.0F, std::numeric_limits<float>::max(),
     4096},
};

struct Largest {
  std::int64_t from_system = 0, from_exact = 0;
  long samples = 0, differ = 0;
  float where = 0;
};

Largest sweep(const Sweep& s) {
  Largest l;
  const std::uint32_t last = float_bits(s.to);
  for (std::uint32_t b = float_bits(s.from); b <= last; b += s.stride) {
    for (const float x : {float_of(b), -float_of(b)}) {
      const float ours = s.ours(x);
      const std::int64_t d = ulps_between(ours, s.system(x));
      if (d > 0) ++l.differ;
      if (d > l.from_system) {
        l.from_system = d;
        l.where = x;
      }
      const std::int64_t e = ulps_between(ours, s.exact(x));
      if (e > l.from_exact) l.from_exact = e;
      ++l.samples;
    }
    if (last - b < s.stride) break;
  }
  return l;
}

TEST(TrigTest, WithinOneUlpOverTheGamesRanges) {
  for (const Sweep& s : sweeps) {
    const Largest l = sweep(s);
    std::printf(
        "%-13s [%g, %g] every %u: %ld floats, largest difference %lld ULP from the "
        "system's (%ld differ), %lld ULP from the exact\n",
        s.what, static_cast<double>(s.from), static_cast<double>(s.to), s.stride, l.samples,
        static_cast<long long>(l.from_system), l.differ, static_cast<long long>(l.from_exact));
    EXPECT_LE(l.from_system, 1) << s.what << " at " << l.where;
    EXPECT_EQ(l.from_exact, 0) << s.what;
  }
}

TEST(TrigTest, SpecialArguments) {
  struct Case {
    const char* what;
    float got, want;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"sin +0", trig::sin(0.0F), 0.0F},
      {"sin -0", trig::sin(-0.0F), -0.0F},
      {"cos 0", trig::cos(0.0F), 1.0F},
      {"cos -0", trig::cos(-0.0F), 1.0F},
      {"atan +0", trig::atan(0.0F), 0.0F},
      {"atan -0", trig::atan(-0.0F), -0.0F},
      {"atan 1", trig::atan(1.0F), 0x1.921fb6p-1F},
      {"atan nearest halfway", trig::atan(0x1.1ad646p-4F), 0x1.1a6386p-4F},
      {"-atan nearest halfway", trig::atan(-0x1.1ad646p-4F), -0x1.1a6386p-4F},
      {"atan +inf", trig::atan(inf), 0x1.921fb6p+0F},
      {"atan -inf", trig::atan(-inf), -0x1.921fb6p+0F},
      // The reduction is exact below 2^20; beyond, and for infinities, NaN.
      {"sin 2^20", trig::sin(0x1p20F), nan},
      {"cos -2^20", trig::cos(-0x1p20F), nan},
      {"sin +inf", trig::sin(inf), nan},
      {"cos -inf", trig::cos(-inf), nan},
      {"sin nan", trig::sin(nan), nan},
      {"cos nan", trig::cos(nan), nan},
      {"atan nan", trig::atan(nan), nan},
  };
  for (const Case& c : cases) {
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(c.got)) << c.what << ": " << c.got;
    } else {
      EXPECT_EQ(float_bits(c.got), float_bits(c.want)) << c.what << ": " << c.got;
    }
  }
  // Just below the limit the reduction still holds.
  const float big = 0x1.fffffep19F;
  EXPECT_LE(ulps_between(trig::sin(big), exact_sin(big)), 1);
  EXPECT_LE(ulps_between(trig::cos(big), exact_cos(big)), 1);
}

// FNV-1a over the bits of the results on a fixed grid. It is the same on
// every platform (the Windows build runs this under Wine), and it changes
// only when the functions do, which would change recorded games too.
TEST(TrigTest, SameBitsOnEveryPlatform) {
  std::uint64_t digest = 14695981039346656037ULL;
  const auto add = [&digest](float y) {
    const std::uint32_t b = float_bits(y);
    for (int shift = 0; shift < 32; shift += 8) {
      digest ^= (b >> shift) & 0xffU;
      digest *= 1099511628211ULL;
    }
  };
  for (int i = -20000; i <= 20000; ++i) {
    const float x = static_cast<float>(i) * 0.0001575F;  // +-3.15
    add(trig::sin(x));
    add(trig::cos(x));
  }
  for (int dx = -700; dx <= 700; dx += 7) {
    for (int dy = -400; dy <= 400; dy += 3) {
      if (dy != 0) add(trig::atan(static_cast<float>(dx) / static_cast<float>(dy)));
    }
  }
  EXPECT_EQ(digest, 0x28a01f42d1a8da50ULL) << std::hex << digest;
}

}  // namespace
}  // namespace sky
