// The painter's four message boxes: printf-style, a 1024-character buffer, titles from the
// language module (483 error, 484 info, 485 save file).
#pragma once

void showError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void showWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void showInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// True when OK was pressed.
bool askOkCancel(const char* format, ...) __attribute__((format(printf, 1, 2)));
