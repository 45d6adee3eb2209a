// The line reader and the relay's frames, without sockets.
#include <gtest/gtest.h>

#include "native/net/RelayFraming.h"

namespace {

std::vector<std::string> readLines(const std::vector<std::string>& chunks, size_t cap, size_t* dropped = nullptr) {
    LineReader reader(cap);
    std::vector<std::string> lines;
    size_t droppedLines = 0;
    for (const std::string& chunk : chunks) droppedLines += reader.feed(chunk, lines);
    if (dropped) *dropped = droppedLines;
    return lines;
}

}  // namespace

TEST(LineReader, LinesEndAtLineFeedWithAnOptionalCarriageReturn) {
    struct Case {
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
        size_t dropped;
    };
    const std::vector<Case> cases = {
        {{"a\r\nb\nc"}, {"a", "b"}, 0},     // "c" waits for its line feed
        {{"ab", "c\r", "\n"}, {"abc"}, 0},  // split anywhere, even between CR and LF
        {{"\r\n\n"}, {"", ""}, 0},
        {{"x\ry\n"}, {"x\ry"}, 0},                      // a CR inside a line stays
        {{"0123456789\nok\n"}, {"ok"}, 1},              // past the cap of 8: dropped whole
        {{"01234", "56789", "01\r\nok\n"}, {"ok"}, 1},  // also when it grows over several reads
        {{"01234567\n"}, {"01234567"}, 0},              // exactly the cap
        {{"01234567\r\n"}, {"01234567"}, 0},            // the CR does not count
        {{"012345678\r\n"}, {}, 1},
        {{"01234567\r\r\n"}, {}, 1},
    };
    for (const Case& c : cases) {
        size_t dropped = 0;
        EXPECT_EQ(readLines(c.chunks, 8, &dropped), c.lines) << c.chunks[0];
        EXPECT_EQ(dropped, c.dropped) << c.chunks[0];
    }
}

TEST(RelayFrameBuffer, CutsFramesAcrossLinesAndDropsWhatIsNotText) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::vector<std::string>> frames;
    };
    const std::vector<Case> cases = {
        {{"u2;a!u3;b!"}, {{"u2", "a"}, {"u3", "b"}}},
        {{"u2;ab", "c!"}, {{"u2", "abc"}}},
        {{"ping!u2;x!"}, {{"ping"}, {"u2", "x"}}},  // a frame of one field still comes out
        {{"u2;\xff!u2;y!"}, {{"u2", "y"}}},         // not UTF-8: only that frame goes
        {{"rooms;r1;r2;!"}, {{"rooms", "r1", "r2", ""}}},
        {{"a\rb;c!"}, {{"ab", "c"}}},  // CR and LF inside a frame are removed
        {{"u2;open"}, {}},
    };
    for (const Case& c : cases) {
        RelayFrameBuffer buffer;
        for (const std::string& line : c.lines) buffer.append(line);
        std::vector<std::vector<std::string>> frames;
        std::string text;
        std::vector<std::string> fields;
        for (;;) {
            RelayFrameBuffer::Result result = buffer.next(text, fields);
            if (result == RelayFrameBuffer::Result::None) break;
            if (result == RelayFrameBuffer::Result::Frame) frames.push_back(fields);
        }
        EXPECT_EQ(frames, c.frames) << c.lines[0];
    }

    RelayFrameBuffer small(8);
    EXPECT_TRUE(small.append("u2;abcd"));
    EXPECT_FALSE(small.append("efgh"));  // the unfinished frame would pass the cap
    EXPECT_EQ(small.size(), 0u);
}

TEST(RelayFrameBuffer, WorkGrowsWithTheBytesNotWithTheFrames) {
    // Each case: the lines appended, and the frames they hold. The bytes the buffer shifts stay below
    // the bytes received, however the frames fall on the lines.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        size_t frames;
    };
    auto repeat = [](const std::string& piece, size_t bytes) {
        std::string text;
        while (text.size() + piece.size() <= bytes) text += piece;
        return text;
    };
    const std::string hundred = "u2;" + std::string(96, 'x') + "!";
    std::vector<std::string> shortLines;  // every frame over two lines
    for (int i = 0; i < 20000; ++i) {
        shortLines.push_back("u2;abc");
        shortLines.push_back("d!");
    }
    std::vector<std::string> kilobyteLines;  // frames cut anywhere by the line ends
    const std::string mebibyte = repeat(hundred, size_t(1) << 20);
    for (size_t at = 0; at < mebibyte.size(); at += 1000) kilobyteLines.push_back(mebibyte.substr(at, 1000));
    const std::vector<Case> cases = {
        {"one 4 MiB line of 8-byte frames",
         {repeat("u2;abcd!", LineReader::kMaxLineBytes)},
         LineReader::kMaxLineBytes / 8},
        {"1 MiB of 100-byte frames in 1000-byte lines", kilobyteLines, mebibyte.size() / 100},
        {"frames over two lines", shortLines, 20000},
    };
    for (const Case& c : cases) {
        RelayFrameBuffer buffer;
        size_t received = 0, frames = 0;
        std::string text;
        std::vector<std::string> fields;
        for (const std::string& line : c.lines) {
            ASSERT_TRUE(buffer.append(line)) << c.what;
            received += line.size();
            while (buffer.next(text, fields) != RelayFrameBuffer::Result::None) ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.what;
        EXPECT_EQ(buffer.size(), 0u) << c.what;
        EXPECT_LE(buffer.movedBytes(), received) << c.what;
    }
}

TEST(RelayFraming, BodiesLoseTheirFramingCharacters) {
    EXPECT_EQ(escapeRelayBody(R"({"t":"a!b;c"})"), R"({"t":"a\u0021b\u003bc"})");
    EXPECT_EQ(escapeRelayBody("[1,\r\n2]"), "[1,  2]");
    EXPECT_TRUE(isRelayField("room7"));
    for (const char* bad : {"", "a;b", "a!", "a\r", "a\nb", "\xc3"}) EXPECT_FALSE(isRelayField(bad)) << bad;
    EXPECT_FALSE(isRelayField(std::string_view("u\0z", 3)));
}

TEST(RelayFraming, Utf8Validation) {
    struct Case {
        const char* text;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"plain", true},     {"\xc3\xa9", true},      {"\xe2\x82\xac", true},      {"\xf0\x9f\x98\x80", true},
        {"\xc0\xaf", false}, {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false}, {"\xe2\x82", false},
        {"\x80", false},     {"\xff", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}
