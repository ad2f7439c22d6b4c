// Labels and everything about characters: LB DT SI SR SL DI DR CP CS CA SS SA UC.
#pragma once

void HandleLabel();                        // LB
void HandleLabelTerminator();              // DT
void HandleCharSize(bool relative);        // SI, SR
void HandleSlant();                        // SL
void HandleDirection(bool relative);       // DI, DR
void HandleCharacterPlot();                // CP
void HandleCharacterSet(bool alternate);   // CS, CA
void HandleSelectSet(bool alternate);      // SS, SA
void HandleUserCharacter();                // UC

void DrawCharacter(int code);
void ControlCharacter(int code);
void DrawGlyph(int glyph, double dx, double dy);
int NationalIndex(int glyph);
