// Headless: walls from map objects and records, and what passes the invisible square.
#include <gtest/gtest.h>

#include "game/elements/ElementPhysics.h"
#include "game/elements/StaticPieces.h"
#include "game/elements/WeaponsTestWorld.h"
#include "game/net/ElementData.h"

namespace {

TEST(StaticPiecesTest, WallFromAMapObjectAndBackFromItsRecord) {
    game::test::WeaponsTestWorld world;
    // The width has a fraction to tell two results apart. The body keeps it, with its centre at
    // 100 + 150.45 = 250.45 points divided by 128, while the record cuts it to 300; rounding would
    // give 301.
    tern::ValueMap object{
        {"x", tern::Value(100)}, {"y", tern::Value(200)}, {"width", tern::Value(300.9f)}, {"height", tern::Value(50)}};
    WallElement* wall = WallElement::createWallWithProperties(object);
    world.addElement(wall, 0);
    EXPECT_EQ(wall->getOrigin(), tern::Vec2(100, 200));
    EXPECT_FLOAT_EQ(wall->getBody()->GetPosition().x, (100 + 300.9f / 2) / 128);
    EXPECT_FLOAT_EQ(wall->getBody()->GetPosition().y, 225.0f / 128);
    ElementData* record = wall->getElementData();
    EXPECT_EQ(record->getValue("w"), 300) << "whole points";
    EXPECT_EQ(record->getValue("h"), 50);
    EXPECT_EQ(record->getElementUID(), 0);
    WallElement* rebuilt = WallElement::createWallWithPredefinedData(record);
    // Compares record with record, because the rebuilt wall is 300 wide and no longer 300.9. Once
    // cut, the values survive further round trips.
    EXPECT_EQ(rebuilt->getElementData()->toString(), record->toString());
}

TEST(StaticPiecesTest, WhatTouchesTheInvisibleSquareAndTheWall) {
    struct Case {
        const char* what;
        CollisionFilter filter;
        bool stopsAtSquare, stopsAtWall;
    };
    // The two columns are independent. Bullets and debris pass the square but not the wall,
    // explosions do the reverse, and collectables pass both. Locking a vehicle changes its answer
    // for the square only.
    const Case cases[] = {
        {"bullet", Collision::kBullet, false, true},       {"debris", Collision::kDebris, false, true},
        {"character", Collision::kCharacter, true, true},  {"ball", Collision::kBall, true, true},
        {"vehicle", Collision::kVehicle, true, true},      {"locked vehicle", Collision::kVehicleLocked, false, true},
        {"explosion", Collision::kExplosion, true, false}, {"collectable", Collision::kCollectable, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Collision::touches(c.filter, Collision::kInvisible), c.stopsAtSquare) << c.what;
        EXPECT_EQ(Collision::touches(c.filter, Collision::kWall), c.stopsAtWall) << c.what;
    }
}

}  // namespace
