/*
 * Extends a tile map's top row upward as a hidden batch of sprites, switches that batch on and
 * off, and measures how deep the top wall runs into the map. addAbove names the batch kNodeName
 * and hangs it on the map; showAbove finds it again by that name, so no pointer is kept.
 * topWallDepth is independent of both and reads the map's object groups.
 */
#include "game/world/OuterWall.h"

#include <cmath>

#include "tern/base/Value.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteBatchNode.h"
#include "tern/tilemap/TMXLayer.h"
#include "tern/tilemap/TMXObjectGroup.h"
#include "tern/tilemap/TMXTiledMap.h"

namespace outer_wall {

float addAbove(tern::TMXTiledMap* map, tern::TMXLayer* layer, int z) {
    if (!map || !layer || !layer->getTiles() || !layer->getTileSet() || !layer->getTexture()) return 0.0f;
    const int columns = int(layer->getLayerSize().width);
    const tern::Size tile = map->getTileSize();
    const float mapHeight = map->getMapSize().height * tile.height;
    const float pixels = tern::Director::getInstance()->getContentScaleFactor();
    tern::SpriteBatchNode* batch = tern::SpriteBatchNode::createWithTexture(layer->getTexture(), columns * kRows);
    if (!batch) return 0.0f;
    int drawn = 0;
    for (int column = 0; column < columns; ++column) {
        const uint32_t gid = layer->getTileGIDAt(tern::Vec2(float(column), 0.0f));
        // Gid 0 is an empty cell: its column stays open in all the copied rows.
        if (gid == 0) continue;
        tern::Rect rect = layer->getTileSet()->getRectForGID(gid);
        // The tile set gives its rectangle in texture pixels while sprites take points, so a 64
        // pixel tile at scale factor 2 becomes 32 points.
        rect = tern::Rect(rect.origin.x / pixels, rect.origin.y / pixels, rect.size.width / pixels,
                          rect.size.height / pixels);
        for (int row = 0; row < kRows; ++row) {
            tern::Sprite* sprite = tern::Sprite::createWithTexture(layer->getTexture(), rect);
            if (!sprite) continue;
            sprite->setAnchorPoint(tern::Vec2::ZERO);
            // With the anchor at the lower left corner, row 0 starts exactly on the map's top
            // edge: for a map 640 points high with 32 point tiles, the rows start at 640, 672, 704
            // and so on.
            sprite->setPosition(float(column) * tile.width, mapHeight + float(row) * tile.height);
            batch->addChild(sprite);
            ++drawn;
        }
    }
    if (drawn == 0) return 0.0f;
    batch->setName(kNodeName);
    // Stays hidden until showAbove is called with true.
    batch->setVisible(false);
    map->addChild(batch, z);
    return float(kRows) * tile.height;
}

void showAbove(tern::TMXTiledMap* map, bool shown) {
    if (!map) return;
    for (tern::Node* child : map->getChildren()) {
        if (child->getName() == kNodeName) child->setVisible(shown);
    }
}

float topWallDepth(tern::TMXTiledMap* map) {
    if (!map) return 0.0f;
    const float mapHeight = map->getMapSize().height * map->getTileSize().height;
    float bottom = mapHeight;  // where the wall found so far ends, counted up from the map's bottom
    // Objects can come in any order, so the passes repeat until one finds nothing lower. Each hit
    // strictly lowers bottom, which ends the loop. With a map height of 640, a wall at y 608 and
    // height 32 moves bottom to 608, one at y 590 and height 18 then moves it to 590, and the
    // result is 50.
    for (bool grew = true; grew;) {
        grew = false;
        for (tern::TMXObjectGroup* group : map->getObjectGroups()) {
            for (const tern::Value& object : group->getObjects()) {
                if (object.getType() != tern::Value::Type::MAP) continue;
                const tern::ValueMap& record = object.asValueMap();
                // A missing key reads as 0, so an object without a width or height fails the size
                // test below.
                auto number = [&record](const char* key) {
                    const auto it = record.find(key);
                    return it == record.end() ? 0.0f : it->second.asFloat();
                };
                const float y = number("y"), w = number("width"), h = number("height");
                // The comparison is negated so that a width or height that is not a number is
                // skipped as well.
                if (!(w > h && h > 0.0f) || !std::isfinite(y)) continue;
                // Starts where the wall found so far ends (its top within half a point) and reaches lower.
                if (std::fabs(y + h - bottom) <= 0.5f && y < bottom) {
                    bottom = y;
                    grew = true;
                }
            }
        }
    }
    return mapHeight - bottom;
}

}  // namespace outer_wall
