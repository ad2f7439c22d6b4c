// The time of day, in whole seconds since midnight (hundredths are dropped).
#pragma once
#include <cstdint>

std::int32_t TimeOfDaySeconds();
