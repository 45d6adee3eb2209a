// Headless: the payload records of commands and requests, and the map record.
#include "game/net/CommandData.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/net/MapData.h"
#include "game/net/WireJson.h"
#include "support/LogCapture.h"

namespace {

// The parsed document must outlive nothing: the readers copy what they keep.
template <class Record>
Record* readBack(const std::string& text) {
    // The document lives only for this call. A text that does not parse fails the test here, but
    // EXPECT lets the call go on, so the reader is still asked and a null result reaches the
    // caller's own check.
    rapidjson::Document doc;
    EXPECT_TRUE(wire::parse(doc, text)) << text;
    return Record::fromDocument(doc);
}

}  // namespace

// Each record is compared with its exact text, which pins member order and number format as well
// as the values. It is then read back from its own text or from one written by hand.
TEST(CommandData, RecordsWriteTheirGoldenTextAndReadItBack) {
    GameModeData* mode = GameModeData::create();
    // A new record already holds "somethingelse" with 0, which is why two added values make three
    // in the size check below.
    EXPECT_EQ(mode->toString(), R"({"somethingelse":0})");
    mode->addElementValue(GameModeKeys::TEAM_INDEX_SCORED, 1);
    mode->addElementValue(GameModeKeys::SCORE_VALUE, 3);
    // The members come out sorted by key: "teamIndexScored" was added first but is written after
    // "scoreValue".
    EXPECT_EQ(mode->toString(), R"({"scoreValue":3,"teamIndexScored":1,"somethingelse":0})");
    GameModeData* modeBack = readBack<GameModeData>(mode->toString());
    ASSERT_NE(modeBack, nullptr);
    EXPECT_EQ(modeBack->getValues().size(), 3u);
    EXPECT_EQ(modeBack->getValue(GameModeKeys::SCORE_VALUE), 3);
    EXPECT_EQ(modeBack->getValues().at("somethingelse"), 0);
    // The death checks run their statement in a child process, so the record here keeps its three
    // values whatever the statement does there.
    EXPECT_DEATH(mode->addElementValue(GameModeKeys::SCORE_VALUE, 4), "key already exists");
    EXPECT_DEATH(mode->getValue(GameModeKeys::CURRENT_LEVEL), "key not present");

    FireStartData* fire = FireStartData::create();
    fire->elementUID = 7;
    fire->angle = 45.123456f;
    fire->wpnAngle = 0.5f;
    fire->start = true;
    // Floats show six significant digits, so 45.123456 becomes 45.1235. The flag is written as the
    // integer 1, and x and y are the zeros of a position that was not set.
    EXPECT_EQ(fire->toString(), R"({"angle":45.1235,"start":1,"wpnAngle":0.5,"x":0,"y":0,"elementUID":7})");
    // Any integer but 0 reads as a started fire: 5 gives true here and 0 gives false below. The
    // members x and y come back together as the position.
    FireStartData* fireBack =
        readBack<FireStartData>(R"({"angle":1,"start":5,"wpnAngle":2,"x":7,"y":-1.5,"elementUID":3})");
    ASSERT_NE(fireBack, nullptr);
    EXPECT_TRUE(fireBack->start);
    EXPECT_EQ(fireBack->pos, tern::Vec2(7.0f, -1.5f));
    EXPECT_FALSE(readBack<FireStartData>(R"({"angle":1,"start":0,"wpnAngle":2,"x":7,"y":0,"elementUID":3})")->start);

    UpdateWeaponData* weapon = UpdateWeaponData::create();
    weapon->elementUID = 7;
    weapon->weaponType = 3;
    weapon->ammo = 20;
    EXPECT_EQ(weapon->toString(), R"({"weaponType":3,"ammo":20,"elementUID":7})");
    UpdateWeaponData* weaponBack = readBack<UpdateWeaponData>(weapon->toString());
    ASSERT_NE(weaponBack, nullptr);
    EXPECT_EQ(weaponBack->ammo, 20);

    MoveCommandData* move = MoveCommandData::create();
    move->elementUID = 12;
    // The three values each show another rule. The speed is cut after four decimals, so 2.99999
    // gives 2.9999 and not 3. The position is rounded to whole numbers with halves going away from
    // zero, so 10.5 gives 11 and -10.5 gives -11. The angle 123.45678 shows as 123.457.
    move->speed = 2.99999f;
    move->pos = tern::Vec2(10.5f, -10.5f);
    move->angle = 123.45678f;
    EXPECT_EQ(move->toString(), R"({"elementUID":12,"speed":2.9999,"x":11,"y":-11,"angle":123.457})");
    MoveCommandData* moveBack = readBack<MoveCommandData>(move->toString());
    ASSERT_NE(moveBack, nullptr);
    // What comes back is the cut speed and the rounded position, so a move read from its text
    // differs slightly from the one written.
    EXPECT_FLOAT_EQ(moveBack->speed, 2.9999f);
    EXPECT_EQ(moveBack->pos, tern::Vec2(11.0f, -11.0f));
}

// Finite values are clamped before the cut; the writer writes 0 for every value that is not finite.
TEST(CommandData, MoveValuesAreClampedBeforeTheCut) {
    struct Case {
        float value;
        const char* written;
    };
    // The largest 32-bit integer counted in ten-thousandths is 214748.3647, which six significant
    // digits show as 214748. The row with 214748.3 lies just under that limit and has the same
    // text as the clamped ones.
    const std::vector<Case> cases = {
        {1e12f, "214748"}, {-1e12f, "-214748"}, {FLT_MAX, "214748"}, {214748.3f, "214748"},
        {INFINITY, "0"},   {-INFINITY, "0"},    {NAN, "0"},
    };
    for (const Case& c : cases) {
        MoveCommandData* move = MoveCommandData::create();
        move->speed = c.value;
        move->angle = c.value;
        // The x written for these values is not compared below; the read-back only proves that the
        // reader takes it.
        move->pos = tern::Vec2(c.value, 0.0f);
        const std::string text = move->toString();
        // The character after the number is part of the search, since "0" alone would also match
        // the start of "0.5". The angle is followed by the closing brace because a request number
        // of 0 is left out.
        EXPECT_NE(text.find(std::string("\"speed\":") + c.written + ","), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\"angle\":") + c.written + "}"), std::string::npos) << text;
        EXPECT_NE(readBack<MoveCommandData>(text), nullptr) << text;
    }
}

// A move's request number is optional on the wire: left out when 0, read as 0 when absent, and a
// present one must be a 32-bit integer of 1 or more (a peer's number never reads as another).
TEST(CommandData, AMovesRequestNumberIsOptionalAndACountWhenPresent) {
    MoveCommandData* move = MoveCommandData::create();
    move->elementUID = 12;
    move->requestNumber = 0;
    EXPECT_EQ(move->toString().find("requestNumber"), std::string::npos);
    move->requestNumber = MoveCommandData::kMaxRequestNumber;
    // The largest number allowed is still written in full, as the last member.
    EXPECT_EQ(move->toString(), R"({"elementUID":12,"speed":0,"x":0,"y":0,"angle":0,"requestNumber":2147483647})");
    struct Case {
        const char* number;  // the member's JSON value, or null for none
        int read;            // -1: the record is refused
    };
    // The accepted rows are absence and both ends of the range, 1 and 2147483647. The refused ones
    // are 0, a negative, one past the top, a fraction, and three values of another JSON type.
    const Case cases[] = {
        {nullptr, 0}, {"1", 1},      {"2147483647", 2147483647},
        {"0", -1},    {"-3", -1},    {"2147483648", -1},
        {"1.5", -1},  {"\"7\"", -1}, {"null", -1},
        {"[7]", -1},
    };
    // One capture spans the whole loop, so the count after it is the sum over all rows.
    tern::test::LogCapture log;
    for (const Case& c : cases) {
        std::string text = R"({"elementUID":1,"speed":1,"x":0,"y":0,"angle":0)";
        // The text is put in raw, so a row can hold a quoted string or an array. The row "null"
        // sends a member whose value is JSON null and is refused, while a null pointer sends no
        // member and reads as 0.
        if (c.number) text += std::string(",\"requestNumber\":") + c.number;
        text += "}";
        MoveCommandData* read = readBack<MoveCommandData>(text);
        if (c.read < 0) {
            EXPECT_EQ(read, nullptr) << text;
        } else {
            ASSERT_NE(read, nullptr) << text;
            EXPECT_EQ(read->requestNumber, c.read) << text;
        }
    }
    // Seven rows are refused and each leaves its mention of the member in the log; the three
    // accepted rows add none.
    EXPECT_EQ(log.count("requestNumber"), 7);
}

TEST(CommandData, ReadersRefuseMissingOrMistypedMembers) {
    struct Case {
        const char* what;
        // The lambdas reduce four record types to one question, whether a record came back, so
        // that one table can serve them all.
        std::function<bool(const std::string&)> read;
        const char* text;
    };
    auto game = [](const std::string& t) { return readBack<GameModeData>(t) != nullptr; };
    auto fire = [](const std::string& t) { return readBack<FireStartData>(t) != nullptr; };
    auto weapon = [](const std::string& t) { return readBack<UpdateWeaponData>(t) != nullptr; };
    auto move = [](const std::string& t) { return readBack<MoveCommandData>(t) != nullptr; };
    // Each row breaks one thing in a text that is otherwise complete, so the refusal can only come
    // from that. The game mode takes any key, so its rows vary the value's type or the root. The
    // huge x is a valid JSON number, but 1e300 is beyond the range of a float.
    const std::vector<Case> cases = {
        {"game mode float", game, R"({"a":1.5})"},
        {"game mode string", game, R"({"a":"1"})"},
        {"game mode object", game, R"({"a":{}})"},
        {"game mode array", game, R"([])"},
        {"fire without start", fire, R"({"angle":1,"wpnAngle":2,"x":7,"y":0,"elementUID":3})"},
        {"fire start float", fire, R"({"angle":1,"start":0.5,"wpnAngle":2,"x":7,"y":0,"elementUID":3})"},
        {"fire angle string", fire, R"({"angle":"1","start":0,"wpnAngle":2,"x":7,"y":0,"elementUID":3})"},
        {"weapon ammo float", weapon, R"({"weaponType":3,"ammo":2.5,"elementUID":7})"},
        {"weapon without type", weapon, R"({"ammo":2,"elementUID":7})"},
        {"move without element", move, R"({"speed":1,"x":0,"y":0,"angle":0})"},
        {"move without speed", move, R"({"elementUID":1,"x":0,"y":0,"angle":0})"},
        {"move huge x", move, R"({"elementUID":1,"speed":1,"x":1e300,"y":0,"angle":0})"},
    };
    tern::test::LogCapture log;
    for (const Case& c : cases) EXPECT_FALSE(c.read(c.text)) << c.what;
    EXPECT_TRUE(log.contains("GameModeData: unknown type"));
}

TEST(MapData, WritesServerTimeAsStringAndReadsItLikeAtoll) {
    MapData* map = MapData::create();
    // A new map has -1 for both times, and only the server time is in quotes.
    EXPECT_EQ(map->toString(), R"({"curTime":-1,"mapName":"","serverTime":"-1","elements":[]})");
    map->curTime = 12.5f;
    map->mapName = "dmk-map-1-regular.tmx";
    // This value needs more than 32 bits, so the round trip also shows that the server time is not
    // narrowed on the way.
    map->serverTime = 1700000000123;
    ElementData* element = ElementData::create();
    element->setElementUID(4);
    map->elements.pushBack(element);
    const std::string text = map->toString();
    EXPECT_EQ(text, R"({"curTime":12.5,"mapName":"dmk-map-1-regular.tmx","serverTime":"1700000000123",)"
                    R"("elements":[{"uid":4,"payload":[]}]})");
    MapData* back = readBack<MapData>(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->serverTime, 1700000000123);
    EXPECT_EQ(back->elements.size(), 1);
    // Writing the read record again and comparing texts covers the members not checked one by one,
    // the nested element included.
    EXPECT_EQ(back->toString(), text);

    struct Case {
        const char* text;
        bool ok;
        int64_t serverTime;
    };
    // A server time must be a string, but its content is not checked: "x" has no digits and reads
    // as 0, while the bare number 5 is refused. One bad element refuses the whole map.
    const std::vector<Case> cases = {
        {R"({"curTime":1,"mapName":"m","serverTime":"x","elements":[]})", true, 0},
        {R"({"curTime":1,"mapName":"m","serverTime":5,"elements":[]})", false, 0},
        {R"({"curTime":1,"mapName":"m","serverTime":"5","elements":[{"a":1.5}]})", false, 0},
        {R"({"curTime":1,"mapName":"m","serverTime":"5","elements":{}})", false, 0},
        {R"({"curTime":"1","mapName":"m","serverTime":"5","elements":[]})", false, 0},
    };
    for (const Case& c : cases) {
        MapData* read = readBack<MapData>(c.text);
        EXPECT_EQ(read != nullptr, c.ok) << c.text;
        if (read) {
            EXPECT_EQ(read->serverTime, c.serverTime);
        }
    }
}
