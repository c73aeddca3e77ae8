// The game's sine, cosine and arc tangent. The system's may differ in the
// last bit from one C library to another, and a replay would magnify that:
// these do the same double operations in the same order on every platform
// and round once to float at the end.
#pragma once

namespace sky::trig {

// Within 1 ULP of the exact value (almost always the nearest float) for
// |x| < 2^20 radians; NaN beyond that, for infinities and for NaN. The game's
// arguments are within +-3.15.
float sin(float x);
float cos(float x);

// Within 1 ULP of the exact value for every float; atan(+-inf) is the float
// nearest +-pi/2, and NaN stays NaN.
float atan(float x);

}  // namespace sky::trig
