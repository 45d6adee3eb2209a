#pragma once
// A grid of square tiles over the match world recording which tiles hold a wall or another obstacle
// that stops a character (a barrel, a stone, a door). It answers whether the tile under a position is
// blocked and which eight connections lead from a tile to its neighbours, for the A* search
// (PathFinder). Tiles are nodes; blocked tiles only cost more, so the graph has no holes and no edge.
// Main thread only.
#include <map>
#include <string>
#include <vector>

#include "tern/base/Ref.h"
#include "tern/math/Vec2.h"
#include "tern/math/ternGeometry.h"

class DefaultElementLayer;
class qvDefaultElement;
class qvGameWorld;

class Graph : public tern::Ref {
public:
    // Valid tile indexes on both axes: 0 to kMaxIndex.
    static constexpr int kMaxIndex = 9999;

    // A tile (column, row) as whole-number floats; (-1, -1) by default.
    struct Node : tern::Vec2 {
        static const Node INVALID;
        Node() : tern::Vec2(-1.0f, -1.0f) {}
        Node(float column, float row) : tern::Vec2(column, row) {}
        bool operator==(const Node& other) const { return x == other.x && y == other.y; }
        bool operator!=(const Node& other) const { return !(*this == other); }
        // "{3,4}".
        std::string getDesc() const;
    };

    // A step between two tiles; the extra cost is 0 onto an empty tile, 99 onto a blocked one.
    struct Connection {
        static const Connection NONE;
        Node from;
        Node to;
        float extraCost = 0.0f;

        Connection() = default;
        Connection(const Node& fromNode, const Node& toNode, float extra)
            : from(fromNode), to(toNode), extraCost(extra) {}
        // The Euclidean length of the step plus the extra cost.
        float getCost() const;
        // "{3,4}->{4,4}".
        std::string getDesc() const;
    };

    static Graph* createWithWorld(qvGameWorld* world);

    [[nodiscard]] bool init(qvGameWorld* world);
    // Clears the tiles and writes 0 into every tile of the world's extent.
    void emptyAllCollisions();
    // Indexes are clamped into 0..kMaxIndex.
    void addCollisionForIndex(int column, int row, int value);
    // 1 outside 0..kMaxIndex, else the stored value (0 when none).
    int getCollisionByIndex(int column, int row) const;
    bool hasEmptySpaceAt(int column, int row) const { return getCollisionByIndex(column, row) == 0; }
    // The tile under the position (indexes truncated toward zero) is blocked.
    bool hasCollision(const tern::Vec2& position) const;
    // Empties the tiles, then marks the world's walls and the obstacles among its elements.
    void addAllColisionElements();
    // Marks the tiles the element covers (a partly covered tile counts when more than half of it is
    // covered, at the lower corner when at most half of it is left free).
    void addWallColisionElement(qvDefaultElement* element);
    // Marks the tiles whose middle a character cannot stand on for the element's solid body (its box
    // grown by a character's radius); nothing for an element without an enabled body.
    void addObstacleElement(DefaultElementLayer* element);
    // The eight neighbours: right, left, down, up, up-right, down-left, down-right, up-left. A step
    // onto a blocked tile, or a diagonal one past a blocked tile's corner (where a body would stick
    // between two obstacles), costs the extra.
    std::vector<Connection> getConnections(const Node& node) const;
    // The grid as one log line, the top row first.
    void printCollisionTiles() const;

    const tern::Size& getTileSize() const { return _tileSize; }

private:
    Graph() = default;

    int columns() const;
    int rows() const;

    qvGameWorld* _world = nullptr;  // not retained
    tern::Size _tileSize;
    std::map<int, std::map<int, int>> _collisionTiles;  // column -> row -> 0 empty / 1 blocked
};
