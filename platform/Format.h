// Format: numbers as the game writes them into log lines and labels.
//
// FormatFloat gives the shortest text that reads back as the same float, in plain decimal
// notation for magnitudes from 1e-5 up to below 1e15 ("0.1", "2.5", "-7", "3.9"), otherwise in
// exponent notation with at least two exponent digits ("1E-07", "1.5E+15"). NaN and infinities
// read "NaN", "Infinity", "-Infinity".
// RoundAwayFromZero rounds halves away from zero, as the "0" and "00" display formats do.
#pragma once

#include <string>

namespace engine {

std::string FormatFloat(float value);
double RoundAwayFromZero(double value);
// Whole number with at least `minDigits` digits (zero-padded), from a value rounded away from zero.
std::string FormatWhole(double value, int minDigits = 1);

}  // namespace engine
