// 3 x 3 matrices on homogeneous points (x, y, 1); the third row is (0, 0, 1).
#pragma once

struct Transform3 {
  double m[3][3];  // m[row][column], rows and columns counted from 0
};

void SetLinear(Transform3& m, double a, double b, double c, double d);  // rows (a c 0) (d b 0)
void SetRotation(Transform3& m, double c, double s);                    // rows (c s 0) (-s c 0)
void SetTranslation(Transform3& m, double x, double y);  // moves (x, y) to the origin
void MultiplyTransforms(const Transform3& a, const Transform3& b, Transform3& c);  // c := a b
inline void ApplyTransform(double x, double y, const Transform3& m, double& xOut, double& yOut) {
  xOut = m.m[0][0] * x + m.m[0][1] * y + m.m[0][2];
  yOut = m.m[1][0] * x + m.m[1][1] * y + m.m[1][2];
}

// Places the current plot file on the composed page: absolute plotter units
// of the file to plotter units of the page. Built by SetPageTransform.
extern Transform3 PageTransform;
