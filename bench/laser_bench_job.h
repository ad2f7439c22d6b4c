// The LaserJet job of both LaserJet benchmarks, as their programs' dialog
// leaves it: every pen 3 dots thick, PCL output only, absolute placement.
#pragma once
#include <cstdint>

#include "hpgl/hpgl.h"
#include "laserjet/laser_job.h"

inline void SetLaserBenchJob() {
  for (std::int8_t& t : Laser.penThickness) t = 3;
  Laser.pclOutput = true;
  Laser.relative = false;
  DialogActive = false;
  HpglOutput.on = false;
}
