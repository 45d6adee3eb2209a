/*
 * Elements reach the world by direct calls or by the stage event, and these entry points lead to
 * addElementLayer() or addStaticElement(). Layers become children of the root and stay in a list
 * that step() walks; static elements get a body and a list entry only, so step() does not update
 * them. HostRequests listens on the director's dispatcher independently of the world, so a test
 * can use either without the other. A TestCharacter builds its body in the physics world it has
 * been given, so it must be added to a world first.
 */
#pragma once
// A small world for headless element tests: a running root node as the element container, a Box2D
// world without gravity, the registry lists by kind and UID, the host's UID seed, and a listener of
// "addElement2Stage" that adds what weapons make. The host's requests are recorded (HostRequests)
// instead of answered. step() advances the match time, the physics and the elements as the match
// layer does, and runs the actions.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/TimeUtil.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/DelayedElementData.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/ElementTypes.h"
#include "game/elements/HostElementUIDs.h"
#include "game/elements/MoveableElementLayer.h"
#include "game/elements/StaticElement.h"
#include "game/elements/qvGameWorld.h"
#include "game/net/ElementData.h"
#include "support/game/HeadlessDirector.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Director.h"
#include "tern/scene/Node.h"

namespace game::test {

class WeaponsTestWorld : public qvGameWorld, public qvElementsContainer {
public:
    WeaponsTestWorld() : _physics(b2Vec2(0.0f, 0.0f)) {
        headlessDirector();
        TimeUtil::setCurTime(_time);
        _root = tern::Node::create();
        // This reference belongs to the world and is given back by release() in the destructor,
        // just as onEnter() is paired with onExit().
        _root->retain();
        _root->onEnter();
        _stageListener = tern::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            EventNames::ADD_ELEMENT_2_STAGE, [this](tern::EventCustom* event) {
                addElement(QVEventData::read(EventNames::ADD_ELEMENT_2_STAGE, event), 0);
            });
        HostElementUIDs::install(this);
    }
    // The seed and the listener go first, so no stage event can add an element during the
    // teardown. Static bodies must be destroyed while _physics still exists.
    ~WeaponsTestWorld() override {
        HostElementUIDs::uninstall(this);
        tern::Director::getInstance()->getEventDispatcher()->removeEventListener(_stageListener);
        for (StaticElement* element : _statics) element->destroyBody(&_physics);
        _statics.clear();
        _root->onExit();
        _root->removeAllChildren();
        _root->release();
        _layers.clear();
    }

    b2World& physics() { return _physics; }
    tern::Node* root() { return _root; }
    float time() const { return _time; }
    // Keeps _time and the TimeUtil clock equal. Because step() adds to _time, a jump lasts:
    // setTime(130) followed by step(0.5) gives 130.5.
    void setTime(float seconds) {
        _time = seconds;
        TimeUtil::setCurTime(_time);
    }

    // One frame: match time, physics, live elements, expired ones out, actions.
    void step(float dt) {
        // The clock moves first, so whatever reads TimeUtil during the physics step or an update
        // sees the time of this frame.
        setTime(_time + dt);
        _physics.Step(dt, 10, 10);
        // Walks a copy, because an update can post new elements to the stage and the removal below
        // erases from _layers. An element added during the loop gets its first update in the next
        // step.
        for (DefaultElementLayer* layer : std::vector<DefaultElementLayer*>(_layers.begin(), _layers.end())) {
            if (!layer->getParent()) continue;
            // An element whose time runs out inside update() stays in _layers until the next step
            // removes it.
            if (layer->hasTTL()) {
                layer->update(dt);
            } else {
                removeElement(layer);
            }
        }
        tern::Director::getInstance()->getActionManager()->update(dt);
    }

    // Every element kind UID on stage, in order.
    std::vector<int> uidsOfType(GameElementType type) {
        // Expired elements still waiting for removal are included, unlike in
        // getElementLayerListByType().
        std::vector<int> uids;
        for (DefaultElementLayer* layer : _layers) {
            if (layer->getType() == type) uids.push_back(layer->getElementUID());
        }
        return uids;
    }

    // qvElementsContainer.
    void removeChild(tern::Node* node) override {
        // Layers have to leave through removeElementLayer(), which also erases them from _layers;
        // detaching alone would leave them listed.
        if (auto* layer = dynamic_cast<DefaultElementLayer*>(node)) {
            removeElementLayer(layer);
            return;
        }
        node->removeFromParent();
    }
    // The delay is ignored here and in the other WithDelay methods: the change is complete when
    // the call returns.
    void removeChildWithDelay(tern::Node* node, float) override { removeChild(node); }
    void addChild(tern::Node* node, int z) override {
        if (auto* layer = dynamic_cast<DefaultElementLayer*>(node)) {
            addElementLayer(layer, z);
            return;
        }
        // A z of 0 means the node's own order. A node with local order 7 goes in at 7 when z is 0,
        // and at 3 when z is 3.
        _root->addChild(node, z != 0 ? z : node->getLocalZOrder());
    }
    tern::Node* findChildByName(const std::string& name) override { return _root->getChildByName(name); }
    // A null pointer fails both casts and is ignored, as is an element of neither kind. The z
    // value matters for layers only.
    void addElement(qvDefaultElement* element, int z) override {
        if (auto* layer = dynamic_cast<DefaultElementLayer*>(element)) {
            addElementLayer(layer, z);
        } else if (auto* piece = dynamic_cast<StaticElement*>(element)) {
            addStaticElement(piece);
        }
    }
    void addChildWithDelay(float, tern::Node* node, int z) override { addChild(node, z); }
    void addElementLayerWithDelay(float, qvDefaultElement* element) override { addElement(element, 0); }
    // The qualifier selects the base implementation; without it this override would call itself
    // endlessly.
    void removeElement(qvDefaultElement* element) override { qvGameWorld::removeElement(element); }
    // Searches layers only, so the UID of a static element yields null.
    qvDefaultElement* getElementByUID(int uid) override { return getElementLayerByUID(uid); }

    // qvGameWorld.
    bool hasCollision(tern::Vec2&) override { return false; }
    // The path is the goal alone, whatever the start.
    std::vector<tern::Vec2> calculatePath(tern::Vec2, tern::Vec2 goal) override { return {goal}; }
    int getNextHostElementUIDSeed() override {
        int uid = _seed;
        // Successive calls return 1, 101, 201, so the seeds lie 100 apart.
        _seed += 100;
        return uid;
    }
    qvDefaultElement* addExistingElement(ElementData*) override { return nullptr; }
    tern::Vector<StaticElement*> getStaticElementListByType(GameElementType t1, GameElementType t2, GameElementType t3,
                                                            GameElementType t4, GameElementType t5) override {
        tern::Vector<StaticElement*> out;
        for (StaticElement* e : _statics) {
            if (matches(e->getType(), {t1, t2, t3, t4, t5})) out.pushBack(e);
        }
        return out;
    }
    tern::Vector<DefaultElementLayer*> getElementLayerListByType(GameElementType t1, GameElementType t2,
                                                                 GameElementType t3, GameElementType t4,
                                                                 GameElementType t5) override {
        tern::Vector<DefaultElementLayer*> out;
        for (DefaultElementLayer* e : _layers) {
            // Expired layers are left out even while they are still in _layers.
            if (e->hasTTL() && matches(e->getType(), {t1, t2, t3, t4, t5})) out.pushBack(e);
        }
        return out;
    }
    DefaultElementLayer* getElementLayerByUID(int uid) override {
        for (DefaultElementLayer* e : _layers) {
            if (e->getElementUID() == uid) return e;
        }
        return nullptr;
    }
    void addStaticElement(StaticElement* element) override {
        // Adding an element twice must not create a second body for it.
        if (_statics.contains(element)) return;
        _statics.pushBack(element);
        element->createBody(&_physics);
    }
    void addElementLayer(DefaultElementLayer* element) override { addElementLayer(element, 0); }
    void addElementLayerWithDelay(float, DefaultElementLayer* element) override { addElementLayer(element, 0); }
    void removeElementLayer(DefaultElementLayer* element) override {
        if (!_layers.contains(element)) return;
        // Holds the element while the root and the list let go of it, so it is still valid for
        // eraseObject().
        element->retain();
        if (element->getParent()) element->removeFromParent();
        _layers.eraseObject(element);
        element->release();
    }
    void removeStaticElement(StaticElement* element) override {
        if (!_statics.contains(element)) return;
        // The body goes before the list entry, since erasing may drop the last reference to the
        // element.
        element->destroyBody(&_physics);
        _statics.eraseObject(element);
    }
    tern::Size getSize() override { return tern::Size(2048.0f, 2048.0f); }
    // Layers are counted as children of the root. Static elements are added separately because
    // addStaticElement() does not attach them.
    size_t countHeldNodes() override { return size_t(_root->getChildrenCount()) + size_t(_statics.size()); }

    void addElementLayer(DefaultElementLayer* element, int z) {
        // An element that already has a parent is ignored, which also keeps duplicates out of
        // _layers.
        if (!element || element->getParent()) return;
        // World and container are set before addChild(), so code that runs on attaching can
        // already use them.
        element->setWorld4Element(&_physics, this);
        _layers.pushBack(element);
        _root->addChild(element, z != 0 ? z : element->getLocalZOrder());
    }

private:
    // Zeros are unused places in the list. With {5, 0, 0, 0, 0} only type 5 matches; with five
    // zeros there is no filter, and every type except 0 matches.
    static bool matches(GameElementType type, std::initializer_list<GameElementType> kinds) {
        bool any = false;
        for (GameElementType k : kinds) {
            if (k == 0) continue;
            any = true;
            if (k == type) return true;
        }
        return !any && type != 0;
    }

    // Declared before the element lists, so it is destroyed after them.
    b2World _physics;
    tern::Node* _root = nullptr;
    tern::EventListenerCustom* _stageListener = nullptr;
    tern::Vector<DefaultElementLayer*> _layers;
    tern::Vector<StaticElement*> _statics;
    float _time = 100.0f;
    int _seed = 1;
};

// The four requests only the host answers, recorded with copies of what they carry.
class HostRequests {
public:
    struct Bullet {
        int operatorUID, gfx, explosionSize;
        tern::Vec2 pos, force;
    };
    // keep() takes a reference and ~HostRequests() releases it; a test that needs the data longer
    // must retain it itself.
    struct Delayed {
        ElementData* data;  // retained
        float delay;
    };

    // The callbacks capture this, so the object must stay in place until its destructor removes
    // them. Requests posted before it exists are not recorded.
    HostRequests() {
        auto* dispatcher = headlessDirector()->getEventDispatcher();
        _listeners.push_back(
            dispatcher->addCustomEventListener(EventNames::ADD_BULLET_2_HOST, [this](tern::EventCustom* e) {
                ElementData* data = QVEventData::read(EventNames::ADD_BULLET_2_HOST, e);
                // A failed assertion leaves only this callback, so neither bullets nor order gets
                // an entry and the test body runs on.
                ASSERT_NE(data, nullptr);
                bullets.push_back({data->getValue("operator"), data->getValue("gfx"), data->getValue("explosionSize"),
                                   data->getVec2Value("pos"), data->getVec2Value("force")});
                order.push_back("bullet");
            }));
        _listeners.push_back(
            dispatcher->addCustomEventListener(EventNames::ADD_ELEMENT_2_HOST, [this](tern::EventCustom* e) {
                keep(added, QVEventData::read(EventNames::ADD_ELEMENT_2_HOST, e));
                order.push_back("add");
            }));
        _listeners.push_back(
            dispatcher->addCustomEventListener(EventNames::REMOVE_ELEMENT_FROM_HOST, [this](tern::EventCustom* e) {
                keep(removed, QVEventData::read(EventNames::REMOVE_ELEMENT_FROM_HOST, e));
                order.push_back("remove");
            }));
        _listeners.push_back(
            dispatcher->addCustomEventListener(EventNames::CREATE_EXPLOSION_BY_HOST, [this](tern::EventCustom* e) {
                // Checked before reading, because the result is stored as a value that can no
                // longer be tested for null.
                ASSERT_NE(e->getUserData(), nullptr);
                explosions.push_back(QVEventData::read(EventNames::CREATE_EXPLOSION_BY_HOST, e));
                order.push_back("explosion");
            }));
    }
    ~HostRequests() {
        for (auto* listener : _listeners)
            tern::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        for (auto& d : added) d.data->release();
        for (auto& d : removed) d.data->release();
    }

    std::vector<Bullet> bullets;
    std::vector<Delayed> added;
    std::vector<Delayed> removed;
    std::vector<ExplosionData> explosions;
    // One entry per request across all four kinds, which the separate lists cannot show: a bullet
    // followed by a removal gives "bullet", "remove".
    std::vector<std::string> order;

private:
    // Returns void because the ASSERT macros of GoogleTest leave the function with a plain return.
    static void keep(std::vector<Delayed>& into, DelayedElementData* delayed) {
        ASSERT_NE(delayed, nullptr);
        delayed->getData()->retain();
        into.push_back({delayed->getData(), delayed->getDelay()});
    }
    std::vector<tern::EventListenerCustom*> _listeners;
};

// A stand-in character: a moveable element with a round body, for drivers and targets.
class TestCharacter : public MoveableElementLayer {
public:
    // The type is set before initMoveable(), so getType() already answers correctly during it. The
    // result is autoreleased: add it to a world or retain it to keep it. Null means that
    // initialisation failed.
    static TestCharacter* make(int uid, GameElementType type = ELEMENT_PLAYER_CHAR, int team = 0) {
        auto* c = new TestCharacter();
        c->_type = type;
        if (!c->initMoveable(uid, WEAPON_NONE, 0)) {
            delete c;
            return nullptr;
        }
        c->_teamIndex = team;
        c->autorelease();
        return c;
    }
    GameElementType getType() override { return _type; }
    void createBody() override {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.fixedRotation = true;
        // Must come before CreateBody(), which copies the definition; later changes to def would
        // not reach the body.
        ElementPhysics::setElement(def, this);
        b2Body* body = _world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = getElementRad();
        b2FixtureDef fixture;
        fixture.shape = &circle;
        // Mass follows from density times area, so a radius of 2 gives about 12.6.
        fixture.density = 1.0f;
        Collision::kCharacter.applyTo(fixture);
        // Box2D clones the shape here, so the local circle may go out of scope. The collision
        // settings have to be in the definition by now.
        body->CreateFixture(&fixture);
        setBody(body);
    }

private:
    GameElementType _type = ELEMENT_PLAYER_CHAR;
};

}  // namespace game::test
