/*
 * Keeps a grid of tiles marked 0 for free or 1 for blocked, and gives out weighted connections
 * between neighbouring tiles from it. addAllColisionElements() rebuilds the grid: it clears it,
 * marks walls from their position and size, then marks obstacles from the fixtures of their
 * bodies. The result is a snapshot, so a moved or removed element shows only after another
 * rebuild. Writes pull an index into the grid, while reads treat an index outside it as blocked.
 */
#include "game/world/Graph.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include <box2d/box2d.h>

#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/StaticElement.h"
#include "game/elements/qvGameWorld.h"
#include "tern/base/Create.h"

const Graph::Node Graph::Node::INVALID;
const Graph::Connection Graph::Connection::NONE;

std::string Graph::Node::getDesc() const {
    std::ostringstream out;
    out << "{" << x << "," << y << "}";
    return out.str();
}

float Graph::Connection::getCost() const { return from.distance(to) + extraCost; }

std::string Graph::Connection::getDesc() const { return from.getDesc() + "->" + to.getDesc(); }

Graph* Graph::createWithWorld(qvGameWorld* world) {
    auto* graph = new Graph();
    return tern::autoreleasedOrNull(graph, graph->init(world));
}

bool Graph::init(qvGameWorld* world) {
    // The world and the tile size must be in place before the grid is emptied, because columns()
    // and rows() compute from both.
    _world = world;
    _tileSize = GameSettings::getTileSize();
    emptyAllCollisions();
    return true;
}

// Rounds to the nearest whole tile: a width of 1000 with tiles of 64 is 15.6 tiles and gives 16
// columns.
int Graph::columns() const { return int(std::roundf(_world->getSize().width / _tileSize.width)); }
int Graph::rows() const { return int(std::roundf(_world->getSize().height / _tileSize.width)); }

void Graph::emptyAllCollisions() {
    _collisionTiles.clear();
    // kMaxIndex is itself a valid index, hence the + 1. Beyond it, writes would only land on the
    // border tile again.
    int columnCount = std::min(columns(), kMaxIndex + 1);
    int rowCount = std::min(rows(), kMaxIndex + 1);
    for (int column = 0; column < columnCount; ++column) {
        for (int row = 0; row < rowCount; ++row) addCollisionForIndex(column, row, 0);
    }
}

void Graph::addCollisionForIndex(int column, int row, int value) {
    column = std::clamp(column, 0, kMaxIndex);
    row = std::clamp(row, 0, kMaxIndex);
    _collisionTiles[column][row] = value;
}

int Graph::getCollisionByIndex(int column, int row) const {
    // Blocked outside the index range, yet a tile inside it that was never written reads as free.
    // The lookups use find() so that reading does not add entries.
    if (column < 0 || column > kMaxIndex || row < 0 || row > kMaxIndex) return 1;
    auto columnIt = _collisionTiles.find(column);
    if (columnIt == _collisionTiles.end()) return 0;
    auto rowIt = columnIt->second.find(row);
    return rowIt == columnIt->second.end() ? 0 : rowIt->second;
}

namespace {

// Truncation toward zero of a tile index, kept within the int range for any position.
int tileIndex(float coordinate, float tile) {
    float index = std::trunc(coordinate / tile);
    // Written as a negated test so that NaN, which fails every comparison, ends here too.
    // Converting NaN or a float too large for an int would be undefined.
    if (!(index > -1.0e6f)) return -1000000;
    if (index > 1.0e6f) return 1000000;
    return int(index);
}

}  // namespace

bool Graph::hasCollision(const tern::Vec2& position) const {
    return !hasEmptySpaceAt(tileIndex(position.x, _tileSize.width), tileIndex(position.y, _tileSize.height));
}

void Graph::addAllColisionElements() {
    // The steps below only write 1, so tiles of elements that have gone become free only through
    // this reset.
    emptyAllCollisions();
    tern::Vector<StaticElement*> walls = _world->getStaticElementListByType(
        ELEMENT_WALL, kNoElementType, kNoElementType, kNoElementType, kNoElementType);
    for (StaticElement* wall : walls) addWallColisionElement(wall);
    for (DefaultElementLayer* obstacle : _world->getElementLayerListByType(
             ELEMENT_EXPLODABLE, ELEMENT_DECORATION, ELEMENT_INVISIBLE, ELEMENT_DOOR, ELEMENT_STATIONARY_GUN)) {
        addObstacleElement(obstacle);
    }
}

void Graph::addObstacleElement(DefaultElementLayer* element) {
    b2Body* body = element->getBody();
    // An element without a body, or with a disabled one, blocks nobody at present and leaves its
    // tiles free.
    if (!body || !body->IsEnabled()) return;
    // A character's body is half a tile wide.
    const float reach = _tileSize.width / 2.0f / ElementPhysics::kPointsPerMetre;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        const b2Filter& filter = fixture->GetFilterData();
        // Only fixtures a character would bump into count: sensors and those whose filter lets
        // characters through are skipped.
        if (fixture->IsSensor() ||
            !Collision::touches(Collision::kCharacter, CollisionFilter{filter.categoryBits, filter.maskBits})) {
            continue;
        }
        b2AABB box;
        fixture->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
        // The box grows by a character's half width on each side, so testing a single point, the
        // tile's middle, stands for testing the whole character.
        const tern::Vec2 low = ElementPhysics::toPoints(box.lowerBound - b2Vec2(reach, reach));
        const tern::Vec2 high = ElementPhysics::toPoints(box.upperBound + b2Vec2(reach, reach));
        // The tiles whose middle lies strictly inside: a body may touch the obstacle from the next tile.
        auto tileRange = [](float from, float to, float tile) {
            const float limit = float(kMaxIndex);
            // Clamping before the cast keeps the conversion in range. The upper end may be -1, so
            // an obstacle wholly below index 0 gives the range 0 to -1 and the loop does not run.
            return std::make_pair(int(std::clamp(std::floor(from / tile), 0.0f, limit)),
                                  int(std::clamp(std::floor(to / tile), -1.0f, limit)));
        };
        const auto [firstColumn, lastColumn] = tileRange(low.x, high.x, _tileSize.width);
        const auto [firstRow, lastRow] = tileRange(low.y, high.y, _tileSize.height);
        for (int column = firstColumn; column <= lastColumn; ++column) {
            for (int row = firstRow; row <= lastRow; ++row) {
                const tern::Vec2 middle((float(column) + 0.5f) * _tileSize.width,
                                        (float(row) + 0.5f) * _tileSize.height);
                // With tiles of 64 and a grown box from 68 to 172, columns 1 and 2 are marked, as
                // their middles 96 and 160 lie inside.
                if (middle.x > low.x && middle.x < high.x && middle.y > low.y && middle.y < high.y) {
                    addCollisionForIndex(column, row, 1);
                }
            }
        }
    }
}

namespace {

// Moves a snapped corner coordinate one tile toward the exact one when they lie more than half a
// tile apart.
float correctSnap(float snapped, float exact, float tile) {
    // With tiles of 64, an edge at 100 was truncated to 64; the distance 36 exceeds 32, so it
    // moves to 128. An edge at 90 is 26 away and stays at 64. The effect is to snap to the nearer
    // tile border, with the distance cut to whole points first.
    int distance = int(std::fabs(snapped - exact));
    if (float(distance) > tile / 2.0f) return snapped > exact ? snapped - tile : snapped + tile;
    return snapped;
}

}  // namespace

void Graph::addWallColisionElement(qvDefaultElement* element) {
    float w = _tileSize.width;
    float h = _tileSize.height;
    tern::Vec2 p = element->getElementPosition();
    tern::Size s = element->getElementSize();
    // The position is the wall's centre. With tiles of 64, a wall centred at 130 and 120 wide
    // spans 70 to 190, snaps to 64 and 192, and marks columns 1 and 2.
    tern::Vec2 lower(p.x - s.width / 2.0f, p.y - s.height / 2.0f);
    tern::Vec2 upper(p.x + s.width / 2.0f, p.y + s.height / 2.0f);
    float startX = correctSnap(float(tileIndex(lower.x, w)) * w, lower.x, w);
    float startY = correctSnap(float(tileIndex(lower.y, h)) * h, lower.y, h);
    float endX = correctSnap(float(tileIndex(upper.x, w)) * w, upper.x, w);
    float endY = correctSnap(float(tileIndex(upper.y, h)) * h, upper.y, h);
    // Writes clamp their indexes into the grid, so a wall reaching past its border marks the border
    // tile: the loops run over the clamped range.
    int firstColumn = tileIndex(startX, w), endColumn = tileIndex(endX, w);
    int firstRow = tileIndex(startY, h), endRow = tileIndex(endY, h);
    // The end indexes are exclusive, so a thin wall whose edges snap to the same border marks
    // nothing. This has to be tested before clamping: an empty range left of the grid would
    // otherwise clamp to 0 to 0 and mark the border tile.
    if (firstColumn >= endColumn || firstRow >= endRow) return;
    for (int column = std::clamp(firstColumn, 0, kMaxIndex); column <= std::clamp(endColumn - 1, 0, kMaxIndex);
         ++column) {
        for (int row = std::clamp(firstRow, 0, kMaxIndex); row <= std::clamp(endRow - 1, 0, kMaxIndex); ++row) {
            addCollisionForIndex(column, row, 1);
        }
    }
}

std::vector<Graph::Connection> Graph::getConnections(const Node& node) const {
    static constexpr int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    std::vector<Connection> connections;
    connections.reserve(8);
    const int column = int(node.x);
    const int row = int(node.y);
    for (const auto& step : kSteps) {
        Node to(node.x + float(step[0]), node.y + float(step[1]));
        bool free = hasEmptySpaceAt(column + step[0], row + step[1]);
        if (step[0] != 0 && step[1] != 0) {
            // A diagonal step also needs both tiles beside it free, so that no corner is cut:
            // going from (2,3) to (3,4) needs (3,3) and (2,4).
            free = free && hasEmptySpaceAt(column + step[0], row) && hasEmptySpaceAt(column, row + step[1]);
        }
        // All eight neighbours are returned; a blocked one is made 99 dearer instead of being left
        // out, so a route through it stays possible but costly.
        connections.emplace_back(node, to, free ? 0.0f : 99.0f);
    }
    return connections;
}

void Graph::printCollisionTiles() const {
    std::string text = "Graph::printCollisionTiles buffer: \n";
    int columnCount = columns();
    // Rows run from the top down because y grows upward, which prints the grid the same way up as
    // the world.
    for (int row = rows() - 1; row >= 0; --row) {
        for (int column = 0; column < columnCount; ++column) text += std::to_string(getCollisionByIndex(column, row));
        text += "\n";
    }
    gameLog("%s", text.c_str());
}
