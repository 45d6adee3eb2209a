/*
 * Builds the world of one match from a tile map, steps its physics and hands out its elements,
 * contacts and paths. create runs initWithName, which makes the physics world and the full
 * container and then lets setupMap check the map, hang its layers and the element container into
 * one tree, and fill the collision graph last. From then on update drives the frame, most registry
 * calls go straight to the element container, and calculatePath refreshes the graph before it
 * searches. removeAll takes the content apart at the end of a match, and the destructor lets go of
 * what remains.
 */
#include "game/world/MapLayer.h"

#include <algorithm>
#include <utility>

#include <box2d/box2d.h>

#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/PeerCosts.h"
#include "game/base/RefusalLog.h"
#include "game/base/RetainedSetter.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/HostElementUIDs.h"
#include "game/elements/StaticPieces.h"
#include "game/net/ElementData.h"
#include "game/world/B2DebugDrawLayer.h"
#include "game/world/ElementFactory.h"
#include "game/world/ElementsContainer.h"
#include "game/world/Graph.h"
#include "game/world/MyContactListener.h"
#include "game/world/OuterWall.h"
#include "game/world/PathFinder.h"
#include "tern/scene/Layer.h"
#include "tern/tilemap/TMXLayer.h"
#include "tern/tilemap/TMXTiledMap.h"

namespace {}  // namespace

MapLayer::MapLayer() { gameLogLifecycle("MapLayer", "constructor"); }

// The physics world is deleted last, so the container, the listener and the graph are released
// while it still exists. Bodies left in it, the ground body among them, are freed with it.
MapLayer::~MapLayer() {
    gameLogLifecycle("MapLayer", "destructor");
    HostElementUIDs::uninstall(this);
    setMap(nullptr);
    setContactListener(nullptr);
    setGameElementsContainer(nullptr);
    setDrawLayer(nullptr);
    setFullContainer(nullptr);
    setElementFactory(nullptr);
    if (_graph) _graph->release();
    delete _world;
}

MapLayer* MapLayer::create(const std::string& mapName, bool isHost) {
    auto* world = new MapLayer();
    if (!world->initWithName(mapName, isHost)) {
        // A failed set-up may have put bodies and nodes in place: clear them like a finished match.
        if (world->_map && world->_gameElementsContainer && world->_contactListener) world->removeAll();
        world->release();
        return nullptr;
    }
    world->autorelease();
    return world;
}

// The order matters: the UID seed and the host's UID source are set before setupMap, because the
// host draws UIDs while the map loads, and the physics world must exist before the element
// container is created on it.
bool MapLayer::initWithName(const std::string& mapName, bool isHost) {
    _isHost = isHost;
    _hostElementUIDSeed = 1;
    // Elements that announce elements of their own while the host judges them take host UIDs here.
    if (isHost) HostElementUIDs::install(this);
    _world = new b2World(b2Vec2(0.0f, 0.0f));
    tern::Layer* full = tern::Layer::create();
    if (!full) return false;
    full->setPosition(tern::Vec2::ZERO);
    setFullContainer(full);
    return setupMap(mapName);
}

bool MapLayer::setupMap(const std::string& mapName) {
    // The map first: a name from the host that this peer cannot load, or a map without the layers the
    // world needs, is refused before anything is built.
    tern::TMXTiledMap* map = tern::TMXTiledMap::create(mapName);
    if (!map) {
        gameLog("MapLayer::setupMap unknown map name %s; map refused", mapName.c_str());
        return false;
    }
    const char* layerNames[4] = {kGroundLayer1, kGroundLayer2, kElementsLayer, kUpperLayer};
    tern::TMXLayer* layers[4] = {};
    for (int i = 0; i < 4; ++i) {
        layers[i] = map->getLayer(layerNames[i]);
        if (!layers[i]) {
            gameLog("MapLayer::setupMap map %s has no tile layer \"%s\"; map refused", mapName.c_str(), layerNames[i]);
            return false;
        }
    }

    ElementsContainer* container = ElementsContainer::createWithWorld(_world);
    if (!container) return false;
    // Every node of a joining game's world comes of the host's commands; the host's own world holds
    // what its rules made.
    if (!_isHost) container->setNodeBound(peercost::kMaxWorldNodes);
    setGameElementsContainer(container);
    container->setPosition(tern::Vec2::ZERO);
    setElementFactory(ElementFactory::createWithWorld(this, nullptr));
    setContactListener(MyContactListener::create());
    _world->SetContactListener(_contactListener);
    // A default body definition gives a static body at the origin; no fixture is attached to it,
    // so it collides with nothing.
    b2BodyDef groundDef;
    _groundBody = _world->CreateBody(&groundDef);
    setMap(map);
    map->setPosition(tern::Vec2::ZERO);

    // The map's tree is taken apart and rebuilt with the container between the layers. The array
    // holds plain pointers, so each layer is retained before removeChild drops the map's hold on
    // it. The elements layer is not added back: this reference alone is sure to keep it alive
    // until the release loop below.
    for (tern::TMXLayer* layer : layers) {
        layer->retain();
        map->removeChild(layer, true);
    }
    map->addChild(layers[0], 1);
    map->addChild(layers[1], 2);
    map->addChild(container, 3);
    map->addChild(layers[3], 4);
    // Only the three drawn layers are continued above the map, and the largest result counts: 64,
    // 0 and 32 would give 64.
    for (const auto& [layer, z] : {std::pair{layers[0], 1}, std::pair{layers[1], 2}, std::pair{layers[3], 4}}) {
        _drawnAbove = std::max(_drawnAbove, outer_wall::addAbove(map, layer, z));
    }
    _topWallDepth = outer_wall::topWallDepth(map);
    if (_isHost) addHostElementsByLayer(layers[2]);
    for (tern::TMXLayer* layer : layers) layer->release();

    for (tern::TMXObjectGroup* group : map->getObjectGroups()) {
        for (const tern::Value& object : group->getObjects()) {
            if (object.getType() != tern::Value::Type::MAP) continue;
            // A null wall means the object's properties did not yield one; the object is skipped
            // and the map still loads.
            if (WallElement* wall = WallElement::createWallWithProperties(object.asValueMap())) {
                container->addStaticElement(wall);
            }
        }
    }

    // Comes after the host's elements and the walls, since the graph marks tiles from what the
    // world holds at this moment. There is no setter for the graph, so its reference is counted by
    // hand here and in the destructor.
    _graph = Graph::createWithWorld(this);
    _graph->retain();
    _graph->addAllColisionElements();
    _fullContainer->addChild(map);
    if (_drawLayer) {
        _fullContainer->addChild(_drawLayer);
        _drawLayer->setPosition(map->getPosition());
    }
    return true;
}

void MapLayer::addHostElementsByLayer(tern::TMXLayer* layer) {
    if (!layer) return;
    gameLog("MapLayer::addHostElementsByLayer");
    // The tile in the top left corner is the layer's blank: cells with the same gid make no
    // element, and neither does the corner itself. The other gids are passed on as their distance
    // from it, so with a base of 101 a cell holding 105 asks the factory for 4. Both are cast to
    // int before the subtraction, so a gid below the base gives a negative number instead of
    // wrapping.
    uint32_t baseGid = layer->getTileGIDAt(tern::Vec2(0.0f, 0.0f));
    const tern::ValueMap& properties = layer->getProperties();
    int columns = int(layer->getLayerSize().width);
    int rows = int(layer->getLayerSize().height);
    tern::Size tileSize = _map->getTileSize();
    tern::Size mapSize(float(columns) * tileSize.width, float(rows) * tileSize.height);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            tern::Vec2 coord{float(column), float(row)};
            uint32_t gid = layer->getTileGIDAt(coord);
            if (gid == 0 || gid == baseGid) continue;
            // The UID is drawn before the factory is asked, so a tile it cannot build still uses
            // one up and leaves a gap.
            int uid = getNextHostElementUIDSeed();
            qvDefaultElement* element = _elementFactory->createElementByTmxMapID(uid, properties, tileSize, mapSize,
                                                                                 coord, int(gid) - int(baseGid));
            if (!element) continue;
            gameDetailLog("MapLayer::addHostElementsByLayer type %i", int(element->getType()));
            _gameElementsContainer->addElement(element, 0);
        }
    }
    // Must follow the loop, which reads the layer's tiles. The layer object itself stays valid, as
    // setupMap still holds it.
    layer->releaseMap();
    layer->removeAllChildren();
}

void MapLayer::showDrawnAbove(bool shown) { outer_wall::showAbove(_map, shown); }

// Repeated calls do nothing once a draw layer is set. The layer takes the map's position so that
// the shapes lie over the tiles they belong to.
void MapLayer::enableDebugDraw() {
    if (_drawLayer || !_fullContainer) return;
    B2DebugDrawLayer* layer = B2DebugDrawLayer::create(_world, ElementPhysics::kPointsPerMetre);
    if (!layer) return;
    setDrawLayer(layer);
    _fullContainer->addChild(layer, 1);
    if (_map) layer->setPosition(_map->getPosition());
}

// The step comes first, so the container's update sees the positions and contacts of this frame.
// Box2D is locked during Step: bodies cannot be created or destroyed from a contact callback, only
// after it returns.
void MapLayer::update(float dt) {
    _world->Step(dt, 10, 10);
    if (_gameElementsContainer) _gameElementsContainer->update(dt);
}

// The head of Box2D's linked list, newest body first. The ground body is in it too, so a caller
// that walks it meets a body without fixtures.
b2Body* MapLayer::getBodyList() { return _world->GetBodyList(); }

// The static empty list keeps the returned reference valid when removeAll has already dropped the
// listener.
const std::vector<MyContact>& MapLayer::getContacts() {
    static const std::vector<MyContact> kNone;
    return _contactListener ? _contactListener->getContacts() : kNone;
}

// Returns the current seed and moves on by 100: 1, 101, 201. The 99 numbers after each seed are
// not handed out by this counter.
int MapLayer::getNextHostElementUIDSeed() {
    int seed = _hostElementUIDSeed;
    _hostElementUIDSeed += 100;
    return seed;
}

// This and the other forwarding calls below use the container unchecked: they are valid from a
// successful create until removeAll. The two node counts do check and give 0 without it.
void MapLayer::addChild(tern::Node* node, int z) { _gameElementsContainer->addChild(node, z); }

tern::Node* MapLayer::findChildByName(const std::string& name) { return _gameElementsContainer->getChildByName(name); }

void MapLayer::addChildWithDelay(float delay, tern::Node* node, int z) {
    _gameElementsContainer->addChildWithDelay(delay, node, z);
}

void MapLayer::removeChild(tern::Node* node) { _gameElementsContainer->removeChild(node); }

void MapLayer::removeChildWithDelay(tern::Node* node, float delay) {
    _gameElementsContainer->removeChildWithDelay(node, delay);
}

void MapLayer::addElement(qvDefaultElement* element, int z) { _gameElementsContainer->addElement(element, z); }

void MapLayer::addElementLayer(DefaultElementLayer* element) {
    gameCommandLog("MapLayer::addElementLayer type %i", int(element->getType()));
    _gameElementsContainer->addElement(element, 0);
}

void MapLayer::addElementLayerWithDelay(float delay, qvDefaultElement* element) {
    _gameElementsContainer->addElementLayerWithDelay(delay, element);
}

void MapLayer::addElementLayerWithDelay(float delay, DefaultElementLayer* element) {
    _gameElementsContainer->addElementLayerWithDelay(delay, element);
}

void MapLayer::addStaticElement(StaticElement* element) { _gameElementsContainer->addStaticElement(element); }

// The cast is needed because an element need not be a DefaultElementLayer, and only that type has
// the remove flag.
void MapLayer::removeElement(qvDefaultElement* element) {
    if (auto* layer = dynamic_cast<DefaultElementLayer*>(element)) layer->unsetRemoveFlag();
    _gameElementsContainer->removeElement(element);
}

void MapLayer::removeElementLayer(DefaultElementLayer* element) {
    element->unsetRemoveFlag();
    _gameElementsContainer->removeElementLayer(element);
}

void MapLayer::removeStaticElement(StaticElement* element) { _gameElementsContainer->removeStaticElement(element); }

qvDefaultElement* MapLayer::getElementByUID(int uid) { return _gameElementsContainer->getElementByUID(uid); }

// Null also when the UID belongs to an element that is not a DefaultElementLayer.
DefaultElementLayer* MapLayer::getElementLayerByUID(int uid) {
    return dynamic_cast<DefaultElementLayer*>(_gameElementsContainer->getElementByUID(uid));
}

tern::Vector<StaticElement*> MapLayer::getStaticElementListByType(GameElementType t1, GameElementType t2,
                                                                  GameElementType t3, GameElementType t4,
                                                                  GameElementType t5) {
    return _gameElementsContainer->getStaticElementListCopyByType(t1, t2, t3, t4, t5);
}

tern::Vector<DefaultElementLayer*> MapLayer::getElementLayerListByType(GameElementType t1, GameElementType t2,
                                                                       GameElementType t3, GameElementType t4,
                                                                       GameElementType t5) {
    return _gameElementsContainer->getElementLayerListCopyByType(t1, t2, t3, t4, t5);
}

tern::Vector<DefaultElementLayer*> MapLayer::getAllElementsLayers() {
    return _gameElementsContainer->getAllElementsLayers();
}

tern::Vector<ElementData*> MapLayer::getAllElementsDataList() {
    return _gameElementsContainer->getAllElementsDataList();
}

// Builds the whole record list just to count it, so it costs as much as getAllElementsDataList.
int MapLayer::getTotalElements() { return int(getAllElementsDataList().size()); }

size_t MapLayer::countHeldNodes() { return _gameElementsContainer ? _gameElementsContainer->countHeldNodes() : 0; }

uint64_t MapLayer::countRefusedNodes() { return _gameElementsContainer ? _gameElementsContainer->refusedNodes() : 0; }

// Divides by the game's scaling: 20 tiles of 64 at a scale of 2 give 640. The map size handed to
// the factory in addHostElementsByLayer is not divided.
tern::Size MapLayer::getSize() {
    if (!_map) return tern::Size(10000.0f, 10000.0f);
    float scale = GameSettings::scaling();
    const tern::Size& tiles = _map->getMapSize();
    const tern::Size& tile = _map->getTileSize();
    return tern::Size(tiles.width * tile.width / scale, tiles.height * tile.height / scale);
}

// Reads the tiles as the graph was last filled, which this class does in setupMap and on each
// calculatePath.
bool MapLayer::hasCollision(tern::Vec2& position) { return _graph && _graph->hasCollision(position); }

// Returns the corners of the tile path, then the exact goal. With tiles of 64, the steps (0,0),
// (1,0), (2,0), (3,1) record the middles (32,32) and (160,32). From a start at (10,10) the first
// is under a tile away and is dropped; for a goal at (224,96) the second is about 90 away and
// stays, giving (160,32), (224,96).
std::vector<tern::Vec2> MapLayer::calculatePath(tern::Vec2 start, tern::Vec2 goal) {
    std::vector<tern::Vec2> path;
    if (!_graph) return path;
    tern::Size tile = GameSettings::getTileSize();
    _graph->addAllColisionElements();
    Graph::Node startNode(float(int(start.x / tile.width)), float(int(start.y / tile.height)));
    Graph::Node goalNode(float(int(goal.x / tile.width)), float(int(goal.y / tile.height)));
    // No real step has a zero direction, so the first step always differs and records the start
    // tile.
    tern::Vec2 lastDirection(0.0f, 0.0f);
    int found = PathFinder::find(_graph, startNode, goalNode, [&](Graph::Connection& step) {
        tern::Vec2 direction(step.to.x - step.from.x, step.to.y - step.from.y);
        if (direction == lastDirection) return;
        // The point is the middle of the tile where the new direction begins. The last tile is
        // never recorded; the goal stands in for it.
        path.emplace_back(step.from.x * tile.width + tile.width / 2.0f, step.from.y * tile.height + tile.height / 2.0f);
        lastDirection = direction;
    });
    // An empty result therefore means that there is no path; a path that was found holds at least
    // the goal.
    if (found != 0) return {};
    // Drops end points less than a tile away, which would make a character step back or aside
    // first. Emptiness is tested again for the second, as a single corner may be gone already.
    if (!path.empty() && path.front().distance(start) < tile.width) path.erase(path.begin());
    if (!path.empty() && path.back().distance(goal) < tile.width) path.pop_back();
    path.push_back(goal);
    return path;
}

// Draws no UID seed, unlike createElement: the factory has only the record to go by.
qvDefaultElement* MapLayer::addExistingElement(ElementData* data) {
    qvDefaultElement* element = _elementFactory ? _elementFactory->createElement(data) : nullptr;
    if (!element) return nullptr;
    addElement(element, 0);
    return element;
}

qvDefaultElement* MapLayer::createElement(GameElementType type, const tern::Vec2& pos, int subtype, int extra) {
    return _elementFactory->createElement(getNextHostElementUIDSeed(), type, pos, subtype, extra);
}

qvDefaultElement* MapLayer::createAndAddElement(GameElementType type, const tern::Vec2& pos, int subtype, int extra) {
    qvDefaultElement* element = createElement(type, pos, subtype, extra);
    if (element) addElement(element, 0);
    return element;
}

// The setters swap a retained pointer; removeAll and the destructor pass null to give up the
// reference.
void MapLayer::setFullContainer(tern::Layer* container) { game::setRetained(_fullContainer, container); }
void MapLayer::setElementFactory(ElementFactory* factory) { game::setRetained(_elementFactory, factory); }
void MapLayer::setDrawLayer(tern::Layer* layer) { game::setRetained(_drawLayer, layer); }
void MapLayer::setContactListener(MyContactListener* listener) { game::setRetained(_contactListener, listener); }
void MapLayer::setGameElementsContainer(ElementsContainer* container) {
    game::setRetained(_gameElementsContainer, container);
}
void MapLayer::setMap(tern::TMXTiledMap* map) { game::setRetained(_map, map); }

// Elements leave through the container before their bodies are destroyed. The container is also a
// child of the map, but the reference held here keeps it alive past removeAllChildren. A second
// call finds nothing left to do.
void MapLayer::removeAll() {
    if (_map) {
        _map->removeAllChildren();
        setMap(nullptr);
    }
    if (_gameElementsContainer) {
        _gameElementsContainer->removeAll();
        setGameElementsContainer(nullptr);
    }
    if (_contactListener) {
        _contactListener->removeAll();
        // Box2D keeps a plain pointer to the listener, and destroying a touching body reports the
        // end of its contact. The pointer must be cleared before the listener is released and the
        // bodies go.
        _world->SetContactListener(nullptr);
        setContactListener(nullptr);
    }
    // The bodies are collected first because DestroyBody frees the body, after which its GetNext
    // can no longer be read.
    std::vector<b2Body*> bodies;
    for (b2Body* body = _world->GetBodyList(); body; body = body->GetNext()) bodies.push_back(body);
    for (b2Body* body : bodies) _world->DestroyBody(body);
    _groundBody = nullptr;
}
