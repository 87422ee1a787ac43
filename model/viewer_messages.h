// The viewer's message boxes: printf-style text, a fixed title per kind.
#pragma once

// "Scenor: Error"
void showError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "Scenor: Info"
void showInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "%s: %s" with `name` and the system's text for the current errno, as an error.
void showFileError(const char* name);
