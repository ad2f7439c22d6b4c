// Numbers of the vector pictures, written fast: whole numbers, and short
// decimals without trailing zeros ("0.5", "12", "-3.25").
#pragma once
#include <cstdint>
#include <string>

void AppendInteger(std::string& text, std::int64_t value);
// Rounded to `decimals` decimals (at most 9).
void AppendDecimal(std::string& text, double value, int decimals);
