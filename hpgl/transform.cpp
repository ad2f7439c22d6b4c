#include "hpgl/transform.h"

Transform3 PageTransform = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

void SetLinear(Transform3& m, double a, double b, double c, double d) {
  m = {{{a, c, 0}, {d, b, 0}, {0, 0, 1}}};
}

void SetRotation(Transform3& m, double c, double s) {
  m = {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}

void SetTranslation(Transform3& m, double x, double y) {
  m = {{{1, 0, -x}, {0, 1, -y}, {0, 0, 1}}};
}

void MultiplyTransforms(const Transform3& a, const Transform3& b, Transform3& c) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += a.m[i][k] * b.m[k][j];
      c.m[i][j] = sum;
    }
}
