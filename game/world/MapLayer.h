#pragma once
// The game world of one match. It owns the Box2D world (no gravity), the tile map with its node
// tree, the element container, the element factory, the contact listener and the collision graph.
// It loads a map by name and builds the walls from the map's object groups on every peer; the host
// also builds the elements placed on the map's "elements" tile layer and draws every element UID.
// A client starts with the walls alone and turns the host's records into elements
// (addExistingElement).
//
// The match layer adds getFullContainer to its node tree, calls update every frame while the match is
// not paused, walks getBodyList and getContacts, and at the end removes the full container from the
// scene, calls removeAll and releases the world. Main thread only.
#include <string>
#include <vector>

#include "game/base/GameMaps.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/ElementData.h"
#include "tern/base/Ref.h"
#include "tern/base/Value.h"

namespace tern {
class Layer;
class TMXLayer;
class TMXTiledMap;
}  // namespace tern
class b2Body;
class b2World;
class ElementFactory;
class ElementsContainer;
class Graph;
class MyContactListener;
struct MyContact;

class MapLayer : public tern::Ref, public qvElementsContainer, public qvGameWorld {
public:
    // The tile layers a map must have, drawn at z 1, 2, (read only) and 4; the element container
    // goes between the second and the last at z 3.
    static constexpr const char* kGroundLayer1 = GameMaps::kGroundLayer1;
    static constexpr const char* kGroundLayer2 = GameMaps::kGroundLayer2;
    static constexpr const char* kElementsLayer = GameMaps::kElementsLayer;
    static constexpr const char* kUpperLayer = GameMaps::kUpperLayer;

    // The world of the map, or null (with an error line) when the map cannot be loaded or lacks one of
    // the four tile layers.
    static MapLayer* create(const std::string& mapName, bool isHost);
    ~MapLayer() override;

    [[nodiscard]] bool initWithName(const std::string& mapName, bool isHost);

    // One physics step (10 velocity and 10 position iterations), then the container's update.
    void update(float dt);
    b2Body* getBodyList();
    const std::vector<MyContact>& getContacts();
    b2World* getWorld() const { return _world; }
    bool isHost() const { return _isHost; }

    // qvElementsContainer and qvGameWorld; the registry operations forward to the element container.
    void removeChild(tern::Node* node) override;
    void removeChildWithDelay(tern::Node* node, float delay) override;
    void addChild(tern::Node* node, int z) override;
    tern::Node* findChildByName(const std::string& name) override;
    void addElement(qvDefaultElement* element, int z) override;
    void addChildWithDelay(float delay, tern::Node* node, int z) override;
    void addElementLayerWithDelay(float delay, qvDefaultElement* element) override;
    // An element layer's remove flag is cleared first.
    void removeElement(qvDefaultElement* element) override;
    using qvGameWorld::addElement;
    qvDefaultElement* getElementByUID(int uid) override;
    bool hasCollision(tern::Vec2& position) override;
    std::vector<tern::Vec2> calculatePath(tern::Vec2 start, tern::Vec2 goal) override;
    int getNextHostElementUIDSeed() override;
    // The record through the factory (checked first), added with z 0; null for a refused record.
    qvDefaultElement* addExistingElement(ElementData* data) override;
    tern::Vector<StaticElement*> getStaticElementListByType(GameElementType t1, GameElementType t2, GameElementType t3,
                                                            GameElementType t4, GameElementType t5) override;
    tern::Vector<DefaultElementLayer*> getElementLayerListByType(GameElementType t1, GameElementType t2,
                                                                 GameElementType t3, GameElementType t4,
                                                                 GameElementType t5) override;
    DefaultElementLayer* getElementLayerByUID(int uid) override;
    void addStaticElement(StaticElement* element) override;
    // Logs the kind, then adds with z 0 (the element keeps its own z order).
    void addElementLayer(DefaultElementLayer* element) override;
    void addElementLayerWithDelay(float delay, DefaultElementLayer* element) override;
    void removeElementLayer(DefaultElementLayer* element) override;
    void removeStaticElement(StaticElement* element) override;
    // The map's extent in points; 10000 x 10000 without a map.
    tern::Size getSize() override;
    size_t countHeldNodes() override;
    // A joining game's world holds peercost::kMaxWorldNodes at most (ElementsContainer::setNodeBound).
    uint64_t countRefusedNodes() override;

    tern::Vector<DefaultElementLayer*> getAllElementsLayers();
    tern::Vector<ElementData*> getAllElementsDataList();
    int getTotalElements();

    // Host: a new element with the next UID seed, not added / added with z 0. Null (with a log line)
    // when the factory cannot build it.
    qvDefaultElement* createElement(GameElementType type, const tern::Vec2& pos, int subtype, int extra);
    qvDefaultElement* createAndAddElement(GameElementType type, const tern::Vec2& pos, int subtype, int extra);
    // Host: the elements of the map's "elements" layer, UIDs in row-major order from the top left.
    void addHostElementsByLayer(tern::TMXLayer* layer);

    // Physics shapes drawn over the map (a layer in the full container, above the map).
    void enableDebugDraw();

    tern::Layer* getFullContainer() const { return _fullContainer; }
    void setFullContainer(tern::Layer* container);
    ElementFactory* getElementFactory() const { return _elementFactory; }
    void setElementFactory(ElementFactory* factory);
    tern::Layer* getDrawLayer() const { return _drawLayer; }
    void setDrawLayer(tern::Layer* layer);
    MyContactListener* getContactListener() const { return _contactListener; }
    void setContactListener(MyContactListener* listener);
    ElementsContainer* getGameElementsContainer() const { return _gameElementsContainer; }
    void setGameElementsContainer(ElementsContainer* container);
    tern::TMXTiledMap* getMap() const { return _map; }
    // How far the map's top wall reaches down from its top edge, and how far above that edge the world
    // is drawn on (as more of that wall), in points: the camera may show that much above the map.
    float getTopWallDepth() const { return _topWallDepth; }
    float getDrawnAbove() const { return _drawnAbove; }
    // Hidden at first: drawn only while the view reaches above the map.
    void showDrawnAbove(bool shown);
    void setMap(tern::TMXTiledMap* map);
    Graph* getGraph() const { return _graph; }

    // Empties the world: the map's children, the container, the contact list, every body. The
    // physics world, the factory, the full container and the graph stay.
    void removeAll();

protected:
    MapLayer();

    [[nodiscard]] bool setupMap(const std::string& mapName);

    tern::Layer* _fullContainer = nullptr;  // retained
    Graph* _graph = nullptr;                // retained
    b2Body* _groundBody = nullptr;
    b2World* _world = nullptr;  // owned
    bool _isHost = false;
    int _hostElementUIDSeed = 1;
    ElementFactory* _elementFactory = nullptr;            // retained
    tern::Layer* _drawLayer = nullptr;                    // retained
    MyContactListener* _contactListener = nullptr;        // retained
    ElementsContainer* _gameElementsContainer = nullptr;  // retained
    tern::TMXTiledMap* _map = nullptr;                    // retained
    float _topWallDepth = 0.0f;
    float _drawnAbove = 0.0f;
};
