// ASCII case mapping, and the engine's names mapped with it whatever locale the process runs in.
#include "tern/base/AsciiCase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "support/TurkishLocale.h"
#include "tern/network/HttpResponseHeadersInternal.h"
#include "tern/platform/FileUtils.h"

namespace {

TEST(AsciiCase, MapsOnlyTheAsciiLettersAndPassesEveryOtherByteThrough) {
    struct Case {
        std::string text, upper, lower;
    };
    const Case cases[] = {
        {"Daemon not running", "DAEMON NOT RUNNING", "daemon not running"},
        {"@[`{ 09_-", "@[`{ 09_-", "@[`{ 09_-"},  // the neighbours of A-Z and a-z
        {"\xc4\xb0stanbul \xc3\xa7i", "\xc4\xb0STANBUL \xc3\xa7I", "\xc4\xb0stanbul \xc3\xa7i"},  // UTF-8 stays whole
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tern::asciiUpper(c.text), c.upper) << c.text;
        EXPECT_EQ(tern::asciiLower(c.text), c.lower) << c.text;
    }
    for (int b = 128; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(tern::asciiToUpper(c), c);
        EXPECT_EQ(tern::asciiToLower(c), c);
        EXPECT_FALSE(tern::isAsciiAlnum(c));
    }
}

TEST(AsciiCase, UnderTheTurkishLocaleNamesAndTextsStillMapAsInEnglish) {
    tern::test::TurkishLocale turkish;
    if (!turkish.active()) GTEST_SKIP() << turkish.why();
    // The locale is in force: <cctype> no longer maps "i" to "I".
    ASSERT_NE(std::toupper('i'), 'I');

    EXPECT_EQ(tern::asciiUpper("daemon not running"), "DAEMON NOT RUNNING");
    EXPECT_EQ(tern::asciiLower("LINK TITLE"), "link title");

    tern::network::HttpResponseHeaders headers;
    const std::string lines[] = {"HTTP/1.1 200 OK", "content-disposition: inline", "x-image-id: 7", ""};
    for (const std::string& line : lines) headers.addLine(line.data(), line.size());
    EXPECT_EQ(headers.fields().count("Content-Disposition"), 1u);
    EXPECT_EQ(headers.fields().count("X-Image-Id"), 1u);

    tern::FileUtils* files = tern::FileUtils::getInstance();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->getFileExtension("FONTS/TITLE.TTF"), ".ttf");
}

}  // namespace
