/*
 * Tests Value, a variant that holds nothing, a scalar, a string or one of three containers. The
 * tests go from construction and assignment, through copying and moving, to conversion between
 * kinds, comparison and the printed description. Scalars and text convert to one another under
 * fixed rules for overflow, signs and unparsable text, while a container asked for a scalar or for
 * another container kind stops the program. Those stops are checked last, as death tests.
 */
#include "tern/base/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

using namespace tern;

namespace {
using Type = Value::Type;

// The parameter gives a nested brace list one definite type, so the compiler need not choose among
// the constructors of Value.
ValueMap mapOf(std::initializer_list<std::pair<const std::string, Value>> entries) { return ValueMap(entries); }
}  // namespace

TEST(Value, DefaultIsNoneAndSharedNullsAreEmpty) {
    Value v;
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(v.asString(), "");
    EXPECT_EQ(v.asInt(), 0);
    EXPECT_FALSE(v.asBool());
    EXPECT_EQ(v.asDouble(), 0.0);
    // The description puts a newline before and after the text, and the text of an empty value is
    // empty.
    EXPECT_EQ(v.getDescription(), "\n\n");
    EXPECT_TRUE(Value::Null.isNull());
    EXPECT_TRUE(ValueVectorNull.empty());
    EXPECT_TRUE(ValueMapNull.empty());
    EXPECT_TRUE(ValueMapIntKeyNull.empty());
}

TEST(Value, ConstructorsAndAssignmentsSetTheKind) {
    struct Case {
        Value v;
        Type type;
    };
    // A null C string still makes a STRING, holding empty text, and not an empty value.
    const Case cases[] = {
        {Value(static_cast<unsigned char>(7)), Type::BYTE},
        {Value(-3), Type::INTEGER},
        {Value(3u), Type::UNSIGNED},
        {Value(1.5f), Type::FLOAT},
        {Value(1.5), Type::DOUBLE},
        {Value(true), Type::BOOLEAN},
        {Value("text"), Type::STRING},
        {Value(static_cast<const char*>(nullptr)), Type::STRING},
        {Value(std::string("s")), Type::STRING},
        {Value(ValueVector{}), Type::VECTOR},
        {Value(ValueMap{}), Type::MAP},
        {Value(ValueMapIntKey{}), Type::INT_KEY_MAP},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.getType(), c.type);
        // The target starts as a string so that assignment has to drop the old content and change
        // the kind as well as copy.
        Value assigned("was a string");
        assigned = c.v;
        EXPECT_EQ(assigned.getType(), c.type);
        EXPECT_EQ(assigned, c.v);
    }
    EXPECT_EQ(Value(static_cast<const char*>(nullptr)).asString(), "");

    Value s("first");
    s = 5;
    EXPECT_EQ(s.getType(), Type::INTEGER);
    EXPECT_EQ(s.asInt(), 5);
    s = "second";
    s = std::string("third");
    EXPECT_EQ(s.asString(), "third");
    s.reset(Type::STRING);  // same kind: the text stays
    EXPECT_EQ(s.asString(), "third");
    // A reset to another kind drops the old content and leaves an empty value of the new kind,
    // ready for use.
    s.reset(Type::MAP);
    EXPECT_TRUE(s.asValueMap().empty());
    s.clear();
    EXPECT_TRUE(s.isNull());
}

TEST(Value, CopiesAreDeepAndMovesEmptyTheSource) {
    Value original(mapOf({{"k", Value(1)}, {"list", Value(ValueVector{Value("x")})}}));
    Value copy(original);
    copy.asValueMap()["k"] = 2;
    // Changing a list inside the copied map shows that nested containers are copied too, not
    // shared.
    copy.asValueMap()["list"].asValueVector().push_back(Value("y"));
    EXPECT_EQ(original.asValueMap().at("k").asInt(), 1);
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 1u);

    Value text("hello");
    Value moved(std::move(text));
    // Reading the source after the move is deliberate: Value promises more than C++ asks for,
    // namely that the source becomes null.
    EXPECT_TRUE(text.isNull());
    EXPECT_EQ(moved.asString(), "hello");
    Value target(ValueVector{Value(1)});
    target = std::move(moved);
    EXPECT_TRUE(moved.isNull());
    EXPECT_EQ(target.asString(), "hello");

    ValueVector elements{Value(1), Value(2)};
    Value holder(std::move(elements));
    // Here the container itself is moved, not a Value, and it must come back empty because its
    // elements were taken over.
    EXPECT_TRUE(elements.empty());
    EXPECT_EQ(holder.asValueVector().size(), 2u);
    ValueMap entries = mapOf({{"a", Value(1)}});
    holder = std::move(entries);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(holder.asValueMap().size(), 1u);
}

// Walking down a tree in place: the source lives inside the value being assigned.
TEST(Value, AssigningFromItsOwnChildIsSafe) {
    Value tree(mapOf({{"child", Value(mapOf({{"leaf", Value("deep")}}))}, {"n", Value(4)}}));
    // The right side refers into the map that this assignment replaces. Freeing the old map before
    // the child has been copied out would leave that reference dangling.
    tree = tree.asValueMap()["child"];
    ASSERT_EQ(tree.getType(), Type::MAP);
    tree = tree.asValueMap()["leaf"];
    EXPECT_EQ(tree.asString(), "deep");

    Value list(ValueVector{Value(ValueVector{Value(7)}), Value(8)});
    // The same hazard for move assignment: the inner list must be taken out before the outer list
    // is destroyed.
    list = std::move(list.asValueVector()[0]);
    ASSERT_EQ(list.getType(), Type::VECTOR);
    list = list.asValueVector()[0];
    EXPECT_EQ(list.asInt(), 7);

    Value words(ValueVector{Value("a"), Value("b")});
    words = words.asValueVector();  // its own container, by copy
    words = words.asValueVector()[1].asString();
    EXPECT_EQ(words.asString(), "b");
}

TEST(Value, AsStringOfScalars) {
    struct Case {
        Value v;
        std::string text;
    };
    // A float prints seven decimals and a double sixteen, so 3.14159f shows the rounding of its
    // stored value. A byte turns into the character with that code and not into digits: 65 gives
    // "A", and 0 gives a string of length one.
    const Case cases[] = {
        {Value(3.14159f), "3.1415901"},
        {Value(0.1f), "0.1000000"},
        {Value(-2.0f), "-2.0000000"},
        {Value(1.0 / 3.0), "0.3333333333333333"},
        {Value(2.5), "2.5000000000000000"},
        {Value(static_cast<unsigned char>(65)), "A"},
        {Value(static_cast<unsigned char>(0)), std::string(1, '\0')},
        {Value(true), "true"},
        {Value(false), "false"},
        {Value(-42), "-42"},
        {Value(4294967295u), "4294967295"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.v.asString(), c.text) << c.text;
}

TEST(Value, TextConvertsToNumbersAndBooleans) {
    struct Case {
        const char* text;
        int i;
        unsigned u;
        unsigned char b;
        float f;
        bool truth;
    };
    // For asBool, just the exact texts "0" and "false" are false here; "", "no", "FALSE" and "0.0"
    // are true. Negative text wraps for unsigned kinds: -7 becomes 4294967296 - 7 = 4294967289,
    // and its low byte is 256 - 7 = 249. Likewise 300 as a byte is 300 - 256 = 44. Integers stop
    // at the first character that doesn't fit, so "1.2345678e5" gives 1.
    const Case cases[] = {
        {"12abc", 12, 12, 12, 12.0f, true},
        {"abc", 0, 0, 0, 0.0f, true},
        {"", 0, 0, 0, 0.0f, true},
        {"0", 0, 0, 0, 0.0f, false},
        {"false", 0, 0, 0, 0.0f, false},
        {"FALSE", 0, 0, 0, 0.0f, true},
        {"no", 0, 0, 0, 0.0f, true},
        {"0.0", 0, 0, 0, 0.0f, true},
        {"  -7", -7, 4294967289u, 249, -7.0f, true},
        {"300", 300, 300, 44, 300.0f, true},
        {"1.2345678e5", 1, 1, 1, 123456.78f, true},               // the exponent behind seven decimals counts
        {"99999999999", INT_MAX, 1215752191u, 255, 1e11f, true},  // int saturates, unsigned keeps low bits
    };
    for (const Case& c : cases) {
        Value v(c.text);
        EXPECT_EQ(v.asInt(), c.i) << c.text;
        EXPECT_EQ(v.asUnsignedInt(), c.u) << c.text;
        EXPECT_EQ(v.asByte(), c.b) << c.text;
        EXPECT_FLOAT_EQ(v.asFloat(), c.f) << c.text;
        EXPECT_EQ(v.asBool(), c.truth) << c.text;
    }
}

TEST(Value, NumbersConvertBetweenKinds) {
    struct Case {
        Value v;
        int i;
        unsigned char b;
        double d;
        bool truth;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Bytes keep the low eight bits of the integer: 300 gives 44, and 2147483646 gives 254. A huge
    // double first saturates to INT_MAX, whose low byte is 255, and a huge negative float to
    // INT_MIN, whose low byte is 0. NaN becomes 0 as an integer yet is true as a boolean, because
    // it does not equal zero.
    const Case cases[] = {
        {Value(300), 300, 44, 300.0, true},
        {Value(-1), -1, 255, -1.0, true},
        {Value(2147483646u), 2147483646, 254, 2147483646.0, true},
        {Value(4294967295u), 0, 255, 4294967295.0, true},  // asInt skipped: see the death test
        {Value(-1.5f), -1, 255, -1.5, true},
        {Value(2.9), 2, 2, 2.9, true},
        {Value(1e20), INT_MAX, 255, 1e20, true},  // out of range saturates
        {Value(-1e20f), INT_MIN, 0, -1e20f, true},
        {Value(nan), 0, 0, 0.0, true},
        {Value(0.0f), 0, 0, 0.0, false},
        {Value(true), 1, 1, 1.0, true},
        {Value(static_cast<unsigned char>(200)), 200, 200, 200.0, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.v.asString();
        // The kind is tested first because asUnsignedInt stops the program on a negative integer,
        // such as the row with -1. The limit is strict since asInt refuses INT_MAX itself when the
        // value is unsigned.
        if (c.v.getType() != Type::UNSIGNED || c.v.asUnsignedInt() < INT_MAX) {
            EXPECT_EQ(c.v.asInt(), c.i) << name;
        }
        EXPECT_EQ(c.v.asByte(), c.b) << name;
        // NaN equals nothing, itself included, so the comparison would fail for that row.
        if (!std::isnan(c.v.asDouble())) {
            EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d) << name;
        }
        EXPECT_EQ(c.v.asBool(), c.truth) << name;
    }
    // A negative float is cut to -1 and wraps to 4294967295, whereas a negative integer stops the
    // program, as the death test shows.
    EXPECT_EQ(Value(-1.5f).asUnsignedInt(), 4294967295u);
    EXPECT_EQ(Value(3.7).asUnsignedInt(), 3u);
    EXPECT_EQ(Value(1.0e300).asFloat(), std::numeric_limits<float>::infinity());
}

TEST(Value, Equality) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const double dinf = std::numeric_limits<double>::infinity();
    const Value ab(mapOf({{"a", Value(1)}, {"b", Value(2)}}));
    const Value a(mapOf({{"a", Value(1)}}));
    ValueMapIntKey ik1{{1, Value("x")}}, ik2{{1, Value("x")}, {2, Value("y")}};
    struct Case {
        Value left;
        Value right;
        bool equal;
    };
    // Values of different kinds are unequal even when the numbers match, as with 1 and 1u.
    // Floating-point numbers compare with a small tolerance: 1.0000001 equals 1.0, but 1.0001 as a
    // float and 1.00001 as a double do not. Strings are compared past an embedded zero.
    const Case cases[] = {
        {Value(), Value(), true},
        {Value(1), Value(1u), false},
        {Value(1.0f), Value(1.0), false},
        {Value(1.0f), Value(1.0000001f), true},
        {Value(1.0f), Value(1.0001f), false},
        {Value(1.0), Value(1.0000001), true},
        {Value(1.0), Value(1.00001), false},
        {Value(nan), Value(nan), false},
        {Value(inf), Value(inf), true},  // infinities are equal to themselves, not by a difference
        {Value(-inf), Value(inf), false},
        {Value(dinf), Value(dinf), true},
        {Value(dinf), Value(1e300), false},
        {Value(std::numeric_limits<float>::max()), Value(inf), false},
        {Value("abc"), Value("abc"), true},
        {Value("abc"), Value("abd"), false},
        {Value(std::string("a\0b", 3)), Value("a"), false},
        {Value(true), Value(true), true},
        {Value(ValueVector{Value(1), Value("x")}), Value(ValueVector{Value(1), Value("x")}), true},
        {Value(ValueVector{Value(1)}), Value(ValueVector{Value(1), Value(2)}), false},
        {ab, ab, true},
        {a, ab, false},  // a map is not equal to a larger one holding its entries, from either side
        {ab, a, false},
        {ab, Value(mapOf({{"a", Value(1)}, {"b", Value(3)}})), false},
        {ab, Value(mapOf({{"a", Value(1)}, {"c", Value(2)}})), false},
        {Value(ik1), Value(ik2), false},
        {Value(ik2), Value(ik1), false},
        {Value(ik2), Value(ValueMapIntKey(ik2)), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.left.getDescription() << " vs " << c.right.getDescription();
        EXPECT_EQ(c.left != c.right, !c.equal);
    }
    // An object equals itself before its content is looked at, so even a NaN passes. A copy of it
    // is a different object and fails.
    const Value self(nan);
    EXPECT_TRUE(self == self);
    EXPECT_FALSE(self == Value(self));
}

TEST(Value, DescriptionIndentsNestedContainers) {
    EXPECT_EQ(Value(ValueVector{}).getDescription(), "\n[\n]\n");
    EXPECT_EQ(Value(ValueMapIntKey{{-4, Value(2.5f)}}).getDescription(), "\n{\n\t-4: 2.5000000\n}\n");
    EXPECT_EQ(Value(7).getDescription(), "\n7\n");

    // A scalar follows its index on the same line, while a container starts on a new line,
    // indented one tab deeper per level. The empty value prints nothing after "0: ".
    const Value nested(ValueVector{Value(), Value(mapOf({{"b", Value(ValueVector{Value(true)})}}))});
    EXPECT_EQ(nested.getDescription(),
              "\n[\n"
              "\t0: \n"
              "\t1: \n\t{\n"
              "\t\tb: \n\t\t[\n"
              "\t\t\t0: true\n"
              "\t\t]\n"
              "\t}\n"
              "]\n");

    // Map order is the hash table's: accept either order of the two entries.
    const Value map(mapOf({{"a", Value(1)}, {"b", Value(ValueVector{Value(true)})}}));
    const std::string entryA = "\ta: 1\n", entryB = "\tb: \n\t[\n\t\t0: true\n\t]\n";
    const std::string d = map.getDescription();
    EXPECT_TRUE(d == "\n{\n" + entryA + entryB + "}\n" || d == "\n{\n" + entryB + entryA + "}\n") << d;
}

TEST(ValueDeathTest, ProgrammingErrorsStop) {
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // The messages are regular expressions, so literal parentheses are escaped. The value
    // 2147483647u would fit an int, but the check demands less than INT_MAX and stops on it.
    const Case cases[] = {
        {[] { (void)Value(ValueMap{}).asInt(); }, "Only base type \\(bool, string, float, double, int\\)"},
        {[] { (void)Value(ValueVector{}).asString(); }, "Only base type"},
        {[] { (void)Value(ValueMapIntKey{}).asBool(); }, "Only base type"},
        {[] { (void)Value(2147483647u).asInt(); }, "Can only convert values < INT_MAX"},
        {[] { (void)Value(-1).asUnsignedInt(); }, "Only values >= 0 can be converted to unsigned"},
        {[] { (void)Value(1).asValueVector(); }, "The value type isn't Type::VECTOR"},
        {[] { (void)Value(ValueVector{}).asValueMap(); }, "The value type isn't Type::MAP"},
        {[] { (void)Value(ValueMap{}).asIntKeyMap(); }, "The value type isn't Type::INT_KEY_MAP"},
    };
    // GoogleTest runs the call in a child process, so the stop ends that process and the loop goes
    // on.
    for (const Case& c : cases) EXPECT_DEATH(c.call(), c.message);
}
