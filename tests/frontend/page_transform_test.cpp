// SetPageTransform: scale first, then rotate counter-clockwise about the
// plot's origin, then move the origin to its place on the page (cm).
#include <gtest/gtest.h>

#include "frontend/job_dialog.h"
#include "hpgl/transform.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

struct PlacementCase {
  double scale, rotation, originX, originY;
  double x, y;                  // a point of the plot file
  double pageX, pageY;          // where it lands
};

class PageTransformTest : public FrontEndTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(PageTransformTest, PlacesThePoint) {
  const PlacementCase& c = GetParam();
  Job.count = 2;
  // File 2, so that the number is taken as 1-based.
  Job.files[0] = {};
  Job.files[0].scale = 7;
  Job.files[1].scale = c.scale;
  Job.files[1].rotation = c.rotation;
  Job.files[1].originX = c.originX;
  Job.files[1].originY = c.originY;
  SetPageTransform(2);
  double x, y;
  ApplyTransform(c.x, c.y, PageTransform, x, y);
  // pi is taken as 3.141593, so right angles are off by a few 1e-7.
  EXPECT_NEAR(x, c.pageX, 1e-3);
  EXPECT_NEAR(y, c.pageY, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Placements, PageTransformTest,
                         testing::Values(PlacementCase{0.5, 90, 1, 2, 1000, 0, 400, 1300},
                                         PlacementCase{1, 0, 0, 0, 1234.5, -77, 1234.5, -77},
                                         PlacementCase{2, 180, 0, 0, 100, 50, -200, -100},
                                         PlacementCase{1, -90, 0, 0, 0, 1000, 1000, 0},
                                         PlacementCase{1, 30, -1, 0.5, 400, 0, -400 + 400 * 0.8660254, 200 + 200}));

}  // namespace
