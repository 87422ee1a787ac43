// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of decimal numbers in the text and XML files of both programs: the leading
// plain decimal number of a value, as the files' writers produce it. Also the rule both
// programs' panels share for their number fields, which show three decimals.
#pragma once

#include <string>

// Skips leading white space and reads a sign, digits with at most one point and an optional
// exponent. True with the value; false with 0 when the text does not begin with such a number
// or its value is not finite, so "nan", "inf", hexadecimal and "1e999" all read as 0.
bool readDecimal(const char* text, double& value);

// "%.3f" of `value`, as a number field shows it, however long.
std::string fieldDecimalText(double value);
// True when `read` is the number a field shows for `setting` (nothing was typed there, or the
// same number): the field then stands for the setting itself, digits it does not show included.
// False for a setting the field cannot show as a number (not finite).
bool readsAsShown(double read, double setting);
// `read`, or `setting` while `read` is the number the field shows for it.
double settingUnlessTyped(double read, double setting);
