// The page every program plots on, in plotter units (0.025 mm, 400 per cm):
// the plotter's hard-clip limits, its default scaling points, and the pi of
// the angles users type.
#pragma once
#include <cstdint>

constexpr std::int16_t PageLengthX = 10300;  // x runs down the printed page
constexpr std::int16_t PageWidthY = 7650;    // y runs across it
constexpr std::int16_t DefaultP1X = 250, DefaultP1Y = 279;
constexpr std::int16_t DefaultP2X = 10250, DefaultP2Y = 7479;
constexpr double UnitsPerCm = 400;
// Angles typed in the job dialog are turned into radians with this pi.
constexpr double TypedAnglePi = 3.141593;
