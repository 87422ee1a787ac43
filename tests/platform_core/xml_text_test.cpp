// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/xml_text.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// The text the parser gets: a file cut inside a UTF-8 sequence made the parser skip past the
// end of its buffer, so such files are refused and every accepted text ends in zero padding.
TEST(XmlText, FilesAreTakenAsTheParserMaySafelyReadThem)
{
    struct Row {
        const char* name;
        std::string bytes;
        bool taken;
        std::string text;  // without the padding
    };
    const Row rows[] = {
        {"four-byte lead at the end", "<a plan=\"\xf4", false, ""},
        {"three-byte sequence one short", "<a b=\"\xe2\x82", false, ""},
        {"two-byte lead at the end", "<a b=\"\xc3", false, ""},
        {"four-byte sequence two short", "<a b=\"\xf0\x9f", false, ""},
        {"whole sequences", "<a b=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\" />", true,
         "<a b=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\" />"},
        {"continuation bytes alone", "<a b=\"\x80\xbf\" />", true, "<a b=\"\x80\xbf\" />"},
        {"line ends", "<a>\r\n<b/>\r<c/>\n</a>", true, "<a>\n<b/>\n<c/>\n</a>"},
        {"cut at a zero byte", std::string("<a/>\0\xf4", 6), true, "<a/>"},
        {"empty", "", true, ""},
    };
    TempDir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dir.write("f.xml", r.bytes);
        std::string text = "old";
        ASSERT_EQ(readXmlText(dir.file("f.xml"), text), r.taken);
        if (!r.taken) {
            EXPECT_TRUE(text.empty());
            continue;
        }
        ASSERT_EQ(text.size(), r.text.size() + kXmlPadding);
        EXPECT_EQ(text.substr(0, r.text.size()), r.text);
        EXPECT_EQ(text.find_first_not_of('\0', r.text.size()), std::string::npos);
    }
    std::string text;
    EXPECT_FALSE(readXmlText(dir.path, text));  // a directory
    EXPECT_FALSE(readXmlText(dir.file("missing.xml"), text));
}

}  // namespace
