/*
 * Checks that a bitmap font description gives the same configuration from its text and its binary
 * form, and what becomes of damaged input. The builders below assemble binary files block by
 * block, the fixture writes them to the test's folder, and the parser reads them from there.
 * Malformed text lines are dropped while the rest is kept, whereas the broken files in the refusal
 * table give no configuration at all. The later tests go through the FNTConfig functions, whose
 * cache is shared by path and therefore emptied after each test.
 */
#include "tern/text/BMFontConfiguration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scene/SpriteTestSupport.h"

namespace tern {
namespace {

// The reference font: expectBasic holds the values of these lines, and binaryBasic repeats them
// byte for byte, so a change here needs the same change in both. The negative xoffset and kerning
// amount check that signs survive, and the space has an empty rectangle but an advance of 8.
const char* const kBasic =
    "info face=\"Sans\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=2,3,4,5 spacing=1,1\n"
    "common lineHeight=37 base=29 scaleW=256 scaleH=128 pages=1 packed=0\n"
    "page id=0 file=\"font.png\"\n"
    "chars count=3\n"
    "char id=65   x=0     y=1     width=20    height=24    xoffset=0     yoffset=5     xadvance=21    page=0  chnl=15\n"
    "char id=86   x=21    y=2     width=19    height=23    xoffset=-1    yoffset=6     xadvance=20    page=0  chnl=15\n"
    "char id=32   x=0     y=0     width=0     height=0     xoffset=0     yoffset=0     xadvance=8     page=0  chnl=15\n"
    "kernings count=1\n"
    "kerning first=65  second=86  amount=-2\n";

// Little-endian pieces of the binary form.
std::string le16(int v) { return std::string{char(v & 0xff), char((v >> 8) & 0xff)}; }
// Takes an unsigned value so that a block size such as 0xFFFFFFF0 can be written; 65 becomes the
// bytes 41 00 00 00.
std::string le32(uint32_t v) {
    return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
}
// A block is one type byte, four bytes of size and the content. The size counts the content alone,
// so a block with one 20-byte character record takes 25 bytes in the file.
std::string block(int type, const std::string& content) {
    return std::string(1, char(type)) + le32(uint32_t(content.size())) + content;
}
// A record has 20 bytes: 4 for the code, 14 for seven 16-bit numbers, then page 0 and channel 15.
// The last two need the explicit length 2, because a leading zero would otherwise end the literal.
std::string charRecord(uint32_t id, int x, int y, int w, int h, int xo, int yo, int xa) {
    return le32(id) + le16(x) + le16(y) + le16(w) + le16(h) + le16(xo) + le16(yo) + le16(xa) + std::string("\0\x0f", 2);
}
// The binary twin of kBasic. Extra blocks go after the kerning block, so a test can show that they
// add to what was read before.
std::string binaryBasic(const std::string& extraBlocks = "") {
    // The padding bytes 2, 3, 4, 5 stand at offsets 7 to 10, after the 16-bit size and five zero
    // bytes, in the order top, right, bottom, left. The face name ends with a zero byte.
    const std::string info = le16(32) + std::string(5, '\0') + "\x02\x03\x04\x05" + "\x01\x01" + std::string(1, '\0') +
                             "Sans" + std::string(1, '\0');
    const std::string common = le16(37) + le16(29) + le16(256) + le16(128) + le16(1) + std::string(5, '\0');
    const std::string pages = std::string("font.png") + std::string(1, '\0');
    const std::string chars = charRecord(65, 0, 1, 20, 24, 0, 5, 21) + charRecord(86, 21, 2, 19, 23, -1, 6, 20) +
                              charRecord(32, 0, 0, 0, 0, 0, 0, 8);
    // A kerning record has 10 bytes: two 32-bit codes and a signed 16-bit amount, where -2 becomes
    // FE FF.
    const std::string kerning = le32(65) + le32(86) + le16(-2);
    return std::string("BMF\x03", 4) + block(1, info) + block(2, common) + block(3, pages) + block(4, chars) +
           block(5, kerning) + extraBlocks;
}

class BMFontConfigurationTest : public test::HeadlessSpriteTest {
protected:
    // The cache outlives a single test, and some tests expect its count to start from 0. It is
    // emptied first, while the base fixture is still set up.
    void TearDown() override {
        FNTConfigRemoveCache();
        test::HeadlessSpriteTest::TearDown();
    }
    // The configuration of the description, autoreleased, or null.
    BMFontConfiguration* parse(const std::string& name, const std::string& bytes) {
        return BMFontConfiguration::create(writeFile(name, bytes));
    }
    // The key holds the first code in the upper 16 bits and the second in the lower: 65 and 86
    // give 0x00410056. For a pair without an entry the result is 9999, an amount that no
    // description here uses.
    static int kerning(const BMFontConfiguration* c, int first, int second) {
        int amount = 0;
        return c->getKerningAmount((first << 16) | (second & 0xffff), amount) ? amount : 9999;
    }
    // The ASSERT lines end only this helper on a failure, not the test that called it, so the next
    // form is still checked.
    void expectBasic(const BMFontConfiguration* c) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->_fontSize, 32);
        EXPECT_EQ(c->_padding.top, 2);
        EXPECT_EQ(c->_padding.right, 3);
        EXPECT_EQ(c->_padding.bottom, 4);
        EXPECT_EQ(c->_padding.left, 5);
        EXPECT_EQ(c->_commonHeight, 37);
        EXPECT_EQ(c->getAtlasName(), (folder / "font.png").string());
        ASSERT_EQ(c->getFontDefinitions().size(), 3u);
        EXPECT_EQ(*c->getCharacterSet(), (std::set<unsigned int>{32, 65, 86}));
        // Definitions stand in reading order, so index 1 is the second char line, code 86,
        // although code 32 is the smallest.
        const BMFontDef& v = c->getFontDefinitions()[1];
        EXPECT_EQ(v.charID, 86u);
        EXPECT_TRUE(v.rect.equals(Rect(21, 2, 19, 23)));
        EXPECT_EQ(v.xOffset, -1);
        EXPECT_EQ(v.yOffset, 6);
        EXPECT_EQ(v.xAdvance, 20);
        EXPECT_EQ(kerning(c, 65, 86), -2);
        // A pair has a direction: 65 before 86 is kerned, 86 before 65 is not.
        EXPECT_EQ(kerning(c, 86, 65), 9999);
    }
};

TEST_F(BMFontConfigurationTest, TextAndBinaryFormsReadTheSame) {
    expectBasic(parse("text.fnt", kBasic));
    expectBasic(parse("binary.fnt", binaryBasic()));
    std::string crlf;
    // The same text with a carriage return before each line feed, which must change none of the
    // values read.
    for (char c : std::string(kBasic)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    expectBasic(parse("crlf.fnt", crlf));
}

TEST_F(BMFontConfigurationTest, DescriptionLine) {
    BMFontConfiguration* c = parse("text.fnt", kBasic);
    ASSERT_NE(c, nullptr);
    char expected[600];
    // The line contains the object's address in upper-case hex with at least eight digits, so the
    // expected text has to be built from the pointer at run time.
    std::snprintf(expected, sizeof(expected), "<BMFontConfiguration = %08zX | Glyphs:3 Kernings:1 | Image = %s>",
                  reinterpret_cast<size_t>(c), (folder / "font.png").string().c_str());
    EXPECT_EQ(c->description(), expected);
}

TEST_F(BMFontConfigurationTest, TextLineRules) {
    // The last line has no line feed: it is not read.
    BMFontConfiguration* c =
        parse("last.fnt", std::string(kBasic) + "char id=66 x=1 y=1 width=1 height=1 xoffset=0 yoffset=0 xadvance=1");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getCharacterSet()->count(66), 0u);

    // No char line at all: a configuration with an empty character set.
    c = parse("empty.fnt", "info face=\"x\" size=10 padding=0,0,0,0\ncommon lineHeight=12 scaleW=8 scaleH=8 pages=1\n");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->getCharacterSet()->empty());

    // A repeated code is in the set once and in the definitions twice, in reading order; a code above
    // 65535 is kept here.
    c = parse("twice.fnt",
              "char id=70 x=1 y=1 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"
              "char id=70 x=2 y=2 width=2 height=2 xoffset=0 yoffset=0 xadvance=2\n"
              "char id=70000 x=3 y=3 width=3 height=3 xoffset=0 yoffset=0 xadvance=3\n");
    ASSERT_NE(c, nullptr);
    // The set holds full codes: 70000 would become 4464 if it were cut to 16 bits.
    EXPECT_EQ(*c->getCharacterSet(), (std::set<unsigned int>{70, 70000}));
    ASSERT_EQ(c->getFontDefinitions().size(), 3u);
    EXPECT_EQ(c->getFontDefinitions()[1].xAdvance, 2);
}

TEST_F(BMFontConfigurationTest, BinaryBlocks) {
    // A kerning block of 30 bytes holds three pairs; a block of unknown type is skipped by its size.
    const std::string kernings =
        le32(1) + le32(2) + le16(-1) + le32(3) + le32(4) + le16(5) + le32(65) + le32(66) + le16(7);
    BMFontConfiguration* c = parse("blocks.fnt", binaryBasic(block(9, "skip me") + block(5, kernings)));
    ASSERT_NE(c, nullptr);
    // One pair comes from the basic kerning block and three from the added one, so a second block
    // of the same type extends the first.
    EXPECT_EQ(c->getKerningCount(), 4u);
    // The pair lies behind the unknown block, so it is found only if exactly that block's size was
    // skipped.
    EXPECT_EQ(kerning(c, 3, 4), 5);
    EXPECT_EQ(kerning(c, 65, 66), 7);
    EXPECT_EQ(c->_padding.left, 5);
}

TEST_F(BMFontConfigurationTest, MalformedLinesAreDroppedOneByOne) {
    test::LogCapture logs;
    // Each bad char line breaks one rule: a negative code, a coordinate that is no number, a
    // negative width, a height or an offset far too large, and missing fields. The good lines for
    // code 72 and the last kerning pair follow bad ones, to show that reading goes on.
    BMFontConfiguration* c = parse("bad.fnt",
                                   "info face=\"x\" size=12 padding=1,2\n"
                                   "common lineHeight=10 scaleW=64 scaleH=64 pages=1\n"
                                   "char id=-1 x=1 y=1 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"
                                   "char id=67 x=nan y=1 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"
                                   "char id=68 x=1 y=1 width=-4 height=1 xoffset=0 yoffset=0 xadvance=1\n"
                                   "char id=69 x=1 y=1 width=1 height=1e30 xoffset=0 yoffset=0 xadvance=1\n"
                                   "char id=70 x=1 y=1 width=1 height=1 xoffset=99999 yoffset=0 xadvance=1\n"
                                   "char id=71 x=1 y=1 width=1\n"
                                   "char id=72 x=1 y=1 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"
                                   "kerning first=1 second=\n"
                                   "kerning first=1 second=2 amount=3\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(*c->getCharacterSet(), (std::set<unsigned int>{72}));
    EXPECT_EQ(c->getKerningCount(), 1u);
    EXPECT_EQ(c->_fontSize, 12) << "the info line's size is kept without its padding";
    // The dropped lines are counted and reported in one log line, not one each.
    EXPECT_EQ(logs.count("malformed line"), 1) << logs.text();
    // info (padding), six char lines, one kerning line
    EXPECT_TRUE(logs.contains("8 malformed line(s) dropped")) << logs.text();
}

TEST_F(BMFontConfigurationTest, RefusedDescriptionsAreLoggedAndNotCached) {
    // The bytes are a std::string and not a C string, because several files contain zero bytes,
    // one of them at the very start.
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"version.fnt", std::string("BMF\x02", 4) + block(2, std::string(10, '\0')), "Only version 3 is supported"},
        {"short.fnt", "BMF", "Only version 3 is supported"},
        {"pages.fnt", "common lineHeight=10 scaleW=64 scaleH=64 pages=2\n", "TNBitfontAtlas: only supports 1 page"},
        {"negative.fnt", "common lineHeight=10 scaleW=-64 scaleH=64 pages=1\n",
         "TNLabelBMFont: page can't be larger than supported"},
        {"pageid.fnt", "page id=1 file=\"a.png\"\n", "LabelBMFont file could not be found"},
        {"binpages.fnt", std::string("BMF\x03", 4) + block(2, le16(10) + le16(8) + le16(64) + le16(64) + le16(3)),
         "TNBitfontAtlas: only supports 1 page"},
        {"noname.fnt", std::string("BMF\x03", 4) + block(3, "font.png"), "Block size should be less then string"},
        {"cut.fnt", std::string("BMF\x03", 4) + block(4, charRecord(65, 0, 0, 1, 1, 0, 0, 1)).substr(0, 15),
         "runs past the end"},
        {"header.fnt", std::string("BMF\x03\x04\x10", 6), "block header cut off"},
        {"huge.fnt", std::string("BMF\x03", 4) + std::string(1, '\x04') + le32(0xFFFFFFF0u) + std::string(40, '\0'),
         "runs past the end"},
        {"zero.fnt", std::string("\0info face\n", 11), "tern: Error parsing FNTfile"},
        {"empty.fnt", "", "tern: BMFontConfiguration: BMFontConfiguration::parseConfigFile | Open file error."},
    };
    // In cut.fnt, 15 of 25 bytes remain: the 5-byte header and half of a 20-byte record. In
    // header.fnt only one of four size bytes follows the type. In huge.fnt the size 0xFFFFFFF0 is
    // -16 as a signed 32-bit number, so it must be compared with the remaining bytes as unsigned.
    for (const auto& c : cases) {
        // A new capture for each file, so that a message from an earlier case cannot satisfy this
        // one.
        test::LogCapture logs;
        const std::string path = writeFile(c.name, c.bytes);
        EXPECT_EQ(FNTConfigLoadFile(path), nullptr) << c.name;
        EXPECT_TRUE(logs.contains(c.message)) << c.name << ": " << logs.text();
        EXPECT_EQ(FNTConfigCacheCount(), 0u) << c.name;
    }
    test::LogCapture logs;
    // A missing file is reported with the same message as an empty one.
    EXPECT_EQ(FNTConfigLoadFile((folder / "missing.fnt").string()), nullptr);
    EXPECT_TRUE(logs.contains("tern: BMFontConfiguration: BMFontConfiguration::parseConfigFile | Open file error."));
}

TEST_F(BMFontConfigurationTest, CacheSharesByPathAndRereadsAfterPurge) {
    const std::string path = writeFile("font.fnt", kBasic);
    BMFontConfiguration* first = FNTConfigLoadFile(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FNTConfigLoadFile(path), first);
    EXPECT_EQ(FNTConfigCacheCount(), 1u);

    FNTConfigRemoveCache();
    EXPECT_EQ(FNTConfigCacheCount(), 0u);
    writeFile("font.fnt", std::string(kBasic) + "char id=90 x=1 y=1 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n");
    BMFontConfiguration* again = FNTConfigLoadFile(path);
    ASSERT_NE(again, nullptr);
    // Code 90 proves that the file was read again. Comparing the pointers would not, since a new
    // object may get the old one's address.
    EXPECT_EQ(again->getCharacterSet()->count(90), 1u);

    // A refused description is read again next time.
    const std::string broken = writeFile("broken.fnt", "common lineHeight=10 scaleW=64 scaleH=64 pages=2\n");
    EXPECT_EQ(FNTConfigLoadFile(broken), nullptr);
    writeFile("broken.fnt", kBasic);
    // The same path loads once its file is valid, without a purge in between, so the failure was
    // not remembered.
    EXPECT_NE(FNTConfigLoadFile(broken), nullptr);
}

}  // namespace
}  // namespace tern
