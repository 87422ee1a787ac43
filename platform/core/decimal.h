// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of decimal numbers in the text and XML files of both programs: the leading
// plain decimal number of a value, as the files' writers produce it.
#pragma once

// Skips leading white space and reads a sign, digits with at most one point and an optional
// exponent. True with the value; false with 0 when the text does not begin with such a number
// or its value is not finite, so "nan", "inf", hexadecimal and "1e999" all read as 0.
bool readDecimal(const char* text, double& value);
