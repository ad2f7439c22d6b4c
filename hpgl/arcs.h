// Circles and arcs, drawn as chords through DrawSegment.
#pragma once

void HandleCircle();            // CI
void HandleArc(bool absolute);  // AA, AR
void DrawCircle(double radius, int chord);
void DrawArc(double x, double y, int sweep, int chord, bool absolute);
int NormaliseChordAngle(int chord);
