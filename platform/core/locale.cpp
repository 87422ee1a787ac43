// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/locale.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// POSIX language_TERRITORY to LCID; a bare language (or an unknown territory) takes the row
// with an empty territory.
struct LocaleLcid {
    const char* language;
    const char* territory;
    // The low ten bits hold the language and the bits above them the sublanguage: 0x0C07 is
    // sublanguage 3 of language 7.
    unsigned lcid;
};
// Languages are in lower case and territories in upper case, the form lcidOfLocaleName brings a
// name to before it compares. A language without a row for the empty territory would fall back to
// US English when its territory is not listed.
const LocaleLcid kLocaleLcids[] = {
    {"zh", "TW", 0x0404}, {"zh", "CN", 0x0804}, {"zh", "HK", 0x0C04}, {"zh", "SG", 0x1004},
    {"zh", "MO", 0x1404}, {"zh", "", 0x0804},
    {"en", "US", 0x0409}, {"en", "GB", 0x0809}, {"en", "AU", 0x0C09}, {"en", "CA", 0x1009},
    {"en", "NZ", 0x1409}, {"en", "IE", 0x1809}, {"en", "", 0x0409},
    {"fr", "FR", 0x040C}, {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C}, {"fr", "CH", 0x100C},
    {"fr", "LU", 0x140C}, {"fr", "MC", 0x180C}, {"fr", "", 0x040C},
    {"de", "DE", 0x0407}, {"de", "CH", 0x0807}, {"de", "AT", 0x0C07}, {"de", "LU", 0x1007},
    {"de", "LI", 0x1407}, {"de", "", 0x0407},
    {"it", "IT", 0x0410}, {"it", "CH", 0x0810}, {"it", "", 0x0410},
    {"ja", "", 0x0411}, {"ko", "", 0x0412},
    {"pt", "BR", 0x0416}, {"pt", "PT", 0x0816}, {"pt", "", 0x0416},
    {"es", "ES", 0x0C0A}, {"es", "MX", 0x080A}, {"es", "GT", 0x100A}, {"es", "CR", 0x140A},
    {"es", "PA", 0x180A}, {"es", "DO", 0x1C0A}, {"es", "VE", 0x200A}, {"es", "CO", 0x240A},
    {"es", "PE", 0x280A}, {"es", "AR", 0x2C0A}, {"es", "EC", 0x300A}, {"es", "CL", 0x340A},
    {"es", "UY", 0x380A}, {"es", "PY", 0x3C0A}, {"es", "BO", 0x400A}, {"es", "SV", 0x440A},
    {"es", "HN", 0x480A}, {"es", "NI", 0x4C0A}, {"es", "PR", 0x500A}, {"es", "US", 0x540A},
    {"es", "", 0x0C0A},
    {"th", "", 0x041E},
    // Indonesian and Malay keep their own identifiers; the module table knows Bahasa as 0x1111
    {"id", "", 0x0421}, {"ms", "", 0x043E},
    {"nl", "NL", 0x0413}, {"nl", "BE", 0x0813}, {"nl", "", 0x0413},
    {"ru", "", 0x0419}, {"pl", "", 0x0415}, {"sv", "", 0x041D}, {"da", "", 0x0406},
    {"fi", "", 0x040B}, {"nb", "", 0x0414}, {"el", "", 0x0408}, {"tr", "", 0x041F},
    {"cs", "", 0x0405}, {"hu", "", 0x040E}, {"ar", "", 0x0401}, {"he", "", 0x040D},
    {"vi", "", 0x042A},
};
constexpr unsigned kEnglishUs = 0x0409;

}  // namespace

// "de_AT.UTF-8" is cut to "de_AT" and finds 0x0C07; "de_XX" has no row of its own and takes the
// bare "de" row, 0x0407.
unsigned lcidOfLocaleName(const char* locale)
{
    if (!locale) return kEnglishUs;
    std::string name = locale;
    name = name.substr(0, name.find_first_of(".@"));
    size_t bar = name.find('_');
    // Without an underscore `bar` is npos, so substr takes the whole name as the language.
    std::string language = name.substr(0, bar);
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be.
    for (char& ch : language) ch = char(tolower(static_cast<unsigned char>(ch)));
    std::string territory = bar == std::string::npos ? std::string() : name.substr(bar + 1);
    for (char& ch : territory) ch = char(toupper(static_cast<unsigned char>(ch)));
    unsigned fallback = kEnglishUs;
    for (const LocaleLcid& row : kLocaleLcids) {
        if (language != row.language) continue;
        if (territory == row.territory) return row.lcid;
        // Remembered rather than returned, so an exact territory wins wherever its row stands.
        if (!row.territory[0]) fallback = row.lcid;
    }
    return fallback;
}

// An empty variable counts as unset: LC_ALL="" with LANG="fr_CA.UTF-8" gives 0x0C0C. The first one
// with text decides even when its language is not listed, so LC_ALL="C" gives 0x0409 whatever LANG
// says.
unsigned userLocaleLcid()
{
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = getenv(var);
        if (v && v[0]) return lcidOfLocaleName(v);
    }
    return kEnglishUs;
}
