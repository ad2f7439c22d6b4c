// Local time of day for the run log's start and end times.
#include "platform/clock.h"

#include <ctime>

std::int32_t TimeOfDaySeconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}
