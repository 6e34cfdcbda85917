// float_convert.h: IEEE doubles to and from KeldanNumber.
#pragma once

namespace talvex::number {

// The double rounded to 15 significant digits (half away from zero on the exact value). Zeros
// of either sign and a NaN give zero; magnitudes of 1e126 and up (infinities included) the
// infinity of the sign; magnitudes below 1e-130 zero. `destLength` null: counted form.
void doubleToNumber(double value, unsigned char *dest, int *destLength);

// The number as a double: at most 19 base-100 digits are summed (a 20th of 50 or more adds one
// unit), then scaled by powers of 100; an infinity gives the largest finite double of its sign.
double doubleFromNumber(const unsigned char *number, int numberLength);

}  // namespace talvex::number
