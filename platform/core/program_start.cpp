// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/program_start.h"

#include <cstring>

namespace {

// Locale identifiers of the module languages with each program's index; the rest is English.
struct LanguageLcids {
    // Indexes by numbering: 0x0404 gives 1 for Viewer and 2 for Painter. No row holds 3, the index
    // of the fallback.
    int viewer, painter;
    // Shorter rows are filled with zeros, which the lookup must skip; the longest row uses all 20
    // places, so a longer one needs a larger array.
    unsigned lcids[20];
};
const LanguageLcids kLanguageLcids[] = {
    {0, 0, {0x1111}},                                            // Bahasa
    {1, 2, {0x0404, 0x1004}},                                    // Chinese (Traditional)
    {2, 1, {0x0804, 0x0C04}},                                    // Chinese (Simplified)
    {4, 4, {0x040C, 0x080C, 0x0C0C, 0x100C, 0x140C}},            // French
    {5, 5, {0x0407, 0x0807, 0x0C07, 0x1007, 0x1407}},            // German
    {6, 6, {0x0410, 0x0810}},                                    // Italian
    {7, 7, {0x0411}},                                            // Japanese
    {8, 8, {0x0412}},                                            // Korean
    {9, 9, {0x0416, 0x0816}},                                    // Portuguese
    {10, 10, {0x040A, 0x080A, 0x0C0A, 0x100A, 0x140A, 0x180A, 0x1C0A, 0x200A, 0x240A, 0x280A,
              0x2C0A, 0x300A, 0x340A, 0x380A, 0x3C0A, 0x400A, 0x440A, 0x480A, 0x4C0A, 0x500A}},  // Spanish
    {11, 11, {0x041E}},                                          // Thai
};
constexpr int kEnglish = 3;

}  // namespace

std::string joinCommandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += ' ';
        // The words "a b" and c become "a b" c: only a word with a space or tab gets quotes, the
        // separators stay outside them.
        bool blank = strpbrk(argv[i], " \t") != nullptr;
        if (blank) line += '"';
        line += argv[i];
        if (blank) line += '"';
    }
    return line;
}

int languageIndexOfLcid(unsigned lcid, LanguageNumbering numbering)
{
    // The id != 0 test keeps the padding from matching, so an lcid of 0 falls through to English
    // instead of taking the first row.
    for (const LanguageLcids& row : kLanguageLcids)
        for (unsigned id : row.lcids)
            if (id != 0 && id == lcid) return numbering == LanguageNumbering::Viewer ? row.viewer : row.painter;
    return kEnglish;
}
