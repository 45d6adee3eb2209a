// The event-style XML reader.
#include "tern/platform/SAXParser.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tern;
using tern::test::SharedFileUtilsTest;
using tern::test::writeFile;

namespace {

// Records every event as one line: "<name a=1 b=2", ">name", "'text'".
class Recorder : public SAXDelegator {
public:
    std::vector<std::string> events;
    // Stays null until the first event arrives, which is what parse() expects of a run without
    // events.
    void* lastContext = nullptr;

    void startElement(void* ctx, const char* name, const char** atts) override {
        lastContext = ctx;
        std::string line = std::string("<") + name;
        // atts holds names and values in turn and ends with a null where the next name would be,
        // hence steps of two with the test on the name alone.
        for (const char** a = atts; *a; a += 2) line += std::string(" ") + a[0] + "=" + a[1];
        events.push_back(line);
    }
    void endElement(void* ctx, const char* name) override {
        lastContext = ctx;
        events.push_back(std::string(">") + name);
    }
    void textHandler(void* ctx, const char* s, int len) override {
        lastContext = ctx;
        // The text is cut by its length, so nothing here depends on a terminating zero.
        events.push_back("'" + std::string(s, static_cast<size_t>(len)) + "'");
    }
};

using Events = std::vector<std::string>;

Events parse(const std::string& xml, bool* ok = nullptr) {
    SAXParser parser;
    Recorder recorder;
    EXPECT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&recorder);
    const bool result = parser.parse(xml.data(), xml.size());
    if (ok) *ok = result;
    if (result) {
        // The context given to the handlers must be the parser itself, not the delegator.
        EXPECT_EQ(recorder.lastContext, recorder.events.empty() ? nullptr : &parser);
    }
    return recorder.events;
}

}  // namespace

TEST(SAXParser, AttributesArriveInDocumentOrderEndedByNull) {
    SAXParser parser;
    struct Check : SAXDelegator {
        std::vector<std::vector<std::string>> lists;
        void startElement(void*, const char*, const char** atts) override {
            std::vector<std::string> list;
            size_t i = 0;
            for (; atts[i]; ++i) list.push_back(atts[i]);
            // The loop counts single strings, not pairs, so an odd total would mean a name without
            // its value.
            EXPECT_EQ(i % 2, 0u);
            lists.push_back(list);
        }
        void endElement(void*, const char*) override {}
        void textHandler(void*, const char*, int) override {}
    } check;
    // No init() comes first here, so parsing has to work without it.
    parser.setDelegator(&check);
    const std::string xml = "<map z=\"9\" a=\"1\"><tile b=\"2\" a=\"1\" c=\"x&amp;y\"/><empty/></map>";
    ASSERT_TRUE(parser.parse(xml.data(), xml.size()));
    ASSERT_EQ(check.lists.size(), 3u);
    EXPECT_EQ(check.lists[0], (std::vector<std::string>{"z", "9", "a", "1"}));
    EXPECT_EQ(check.lists[1], (std::vector<std::string>{"b", "2", "a", "1", "c", "x&y"}));
    // An element without attributes still needs a list that holds the ending null, as the loop
    // above reads atts[0] without testing atts.
    EXPECT_TRUE(check.lists[2].empty());
}

TEST(SAXParser, EventsNestInDocumentOrder) {
    struct Case {
        std::string xml;
        Events events;
    };
    // A CDATA section is a text event of its own, so the text around it is not joined to it: one,
    // two and three arrive apart. Entities are resolved in plain text, while markup characters in
    // CDATA stay as written. The declaration, doctype and comments give no event, and an empty
    // element gives both a start and an end.
    const Case cases[] = {
        {"<a><b>text</b><c/></a>", {"<a", "<b", "'text'", ">b", "<c", ">c", ">a"}},
        {"<a>x &amp; y &lt;z&gt;</a>", {"<a", "'x & y <z>'", ">a"}},
        {"<a><![CDATA[<raw> & ]]></a>", {"<a", "'<raw> & '", ">a"}},
        {"<a>one<![CDATA[two]]>three</a>", {"<a", "'one'", "'two'", "'three'", ">a"}},
        {"<?xml version=\"1.0\"?><!DOCTYPE a><!-- note --><a><!-- inner --></a>", {"<a", ">a"}},
        {"<layer><data encoding=\"csv\">\n1,2,\n3,4\n</data></layer>",
         {"<layer", "<data encoding=csv", "'\n1,2,\n3,4\n'", ">data", ">layer"}},
        // Runs of blanks alone between tags give no text event in tinyxml2's whitespace-keeping mode.
        {"<a>  <b/>  </a>", {"<a", "<b", ">b", ">a"}},
        {"<a> x </a>", {"<a", "' x '", ">a"}},
    };
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_EQ(parse(c.xml, &ok), c.events) << c.xml;
        EXPECT_TRUE(ok) << c.xml;
    }
}

TEST(SAXParser, RejectedDocumentsGiveFalseAndNoEvents) {
    // In the second document <a> and <b> open correctly before the error, and still no event may
    // arrive, so the document has to be accepted as a whole before the first one is sent.
    for (const std::string xml : {"", "<a><b></a>", "<a>cut off", "<a x=1/>", "no xml here <"}) {
        bool ok = true;
        EXPECT_TRUE(parse(xml, &ok).empty()) << xml;
        EXPECT_FALSE(ok) << xml;
    }
}

using SAXParserFile = SharedFileUtilsTest;

TEST_F(SAXParserFile, ReadsFilesThroughTheSharedFileUtils) {
    writeFile(res("maps/m.tmx"), "<map version=\"1.0\"><layer name=\"ground\"/></map>");
    writeFile(res("empty.tmx"), "");
    SAXParser parser;
    Recorder recorder;
    parser.setDelegator(&recorder);
    // A std::string is taken as a file name, while a pointer with a length, as in the tests above,
    // is the document itself.
    EXPECT_TRUE(parser.parse(std::string("maps/m.tmx")));
    EXPECT_EQ(recorder.events, (Events{"<map version=1.0", "<layer name=ground", ">layer", ">map"}));

    // Cleared so that the last check speaks only for the two failing files.
    recorder.events.clear();
    files->setPopupNotify(false);
    EXPECT_FALSE(parser.parse(std::string("empty.tmx")));
    EXPECT_FALSE(parser.parse(std::string("missing.tmx")));
    EXPECT_TRUE(recorder.events.empty());
}
