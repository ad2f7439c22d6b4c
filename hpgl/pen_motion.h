// Pen motion, scaling and window: PA PR PU PD, SM, SC, IP, IW, TL, XT, YT.
#pragma once

void HandlePlot(unsigned char secondLetter);  // PA, PR, PU, PD
void HandleSymbolMode();                      // SM
void HandleScale();                           // SC
void HandleInputP1P2();                       // IP
void HandleInputWindow();                     // IW
void HandleTickLength();                      // TL
void HandleTick(bool xTick);                  // XT, YT
void DrawSymbolAt();                          // the symbol of symbol mode at the pen
