// Line types (LT), the dash pattern and the clipped drawing of every
// straight piece of the interpreter.
#pragma once

int ClipCode(double v, double limit);
void StartPattern(int type, double percent);
void DrawSegment(double x1, double y1, double x2, double y2);
// A segment of two different ends inside the window (DrawSegment's visible
// piece), solid or dashed; afterwards the pen is at its end.
void SendSegment(double x1, double y1, double x2, double y2);
void DashSegment(double x1, double y1, double x2, double y2);
void HandleLineType();  // LT, entered with currentChar at the T
