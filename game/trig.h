// The game's sine, cosine and arc tangent. The system's may differ in the
// last bit from one C library to another, and a replay would magnify that:
// these do the same double operations in the same order on every platform
// and round once to float at the end.
#pragma once

namespace sky::trig {

// The float nearest the exact value for |x| <= 3.2 radians (the game's
// arguments are within +-3.15), within 1 ULP of it below 2^20; NaN from
// there on, for infinities and for NaN.
float sin(float x);
float cos(float x);

// The float nearest the exact value for every float; atan(+-inf) is the
// float nearest +-pi/2, and NaN stays NaN.
float atan(float x);

}  // namespace sky::trig
