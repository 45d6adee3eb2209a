/*
 * Checks lookups in an object group built by hand: objects by name, where the first match wins,
 * and properties, where a miss must not insert a key.
 */
#include <gtest/gtest.h>

#include "tern/tilemap/TMXObjectGroup.h"

using namespace tern;

namespace {

Value object(const char* name, int id) {
    ValueMap map;
    map["name"] = name ? Value(name) : Value();  // the reader keeps an absent name as a null value
    map["id"] = Value(id);
    return Value(map);
}

}  // namespace

TEST(TMXObjectGroup, ObjectsAreFoundByNameInFileOrder) {
    TMXObjectGroup group;
    // A null name reads as an empty string, so "" finds object 2 before 3. The plain number is no
    // map, and searches that run to the end must pass over it.
    group.getObjects() = {object("door", 1), object(nullptr, 2), object("", 3), object("door", 4), Value(5)};
    const struct {
        const char* name;
        int id;  // 0: none found
    } cases[] = {{"door", 1}, {"", 2}, {"Door", 0}, {"window", 0}};
    for (const auto& c : cases) {
        const ValueMap found = group.getObject(c.name);
        EXPECT_EQ(found.empty() ? 0 : found.at("id").asInt(), c.id) << c.name;
    }
}

TEST(TMXObjectGroup, MissingPropertyIsNullAndAddsNothing) {
    TMXObjectGroup group;
    group.getProperties()["kind"] = Value("wall");
    EXPECT_EQ(group.getProperty("kind").asString(), "wall");
    EXPECT_TRUE(group.getProperty("colour").isNull());
    EXPECT_EQ(group.getProperties().size(), 1u);
}
