#pragma once
// Things lying about the match world. A pick-up object can be carried by a character and put down
// again: the ammunition box (kind 32), the explodable barrel or rubble pile (kind 28) and the mobile
// gun (GunElements.h). A collectable (kind 26) hovers over a pulsing shadow and is used up when a
// character runs into it: a weapon, ammunition, a coin, a key or a speed booster. The host decides
// what happens to them; every peer draws them and carries their bodies. Main thread only.
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/ElementTypes.h"

class b2Shape;
struct CollisionFilter;

class PickupableElementLayer : public DefaultElementLayer {
public:
    static constexpr int kPrePickupMarkTag = 123;

    ~PickupableElementLayer() override;
    // The element base's init, then a content size of 30 x 30.
    [[nodiscard]] virtual bool initDefault(int uid);
    // Shows or hides the white square that marks what the local player would pick up next.
    void markPrePickup(bool mark);
    bool isPrePickupMarked() const { return _prePickupMarked; }

protected:
    PickupableElementLayer() = default;
    // A static body with one fixture of the element.
    b2Body* createStaticBody(b2Shape& shape, bool sensor, float friction, const CollisionFilter& filter);

    bool _prePickupMarked = false;
};

class AmmoBoxElementLayer : public PickupableElementLayer {
public:
    static AmmoBoxElementLayer* createAmmoBox(int uid);
    static AmmoBoxElementLayer* createAmmoBoxWithPredefinedData(ElementData* data);
    ~AmmoBoxElementLayer() override;

    GameElementType getType() override { return ELEMENT_AMMO_BOX; }
    void createBody() override;
    bool setupAmmoBox();

protected:
    AmmoBoxElementLayer();
};

class ExplodableElementLayer : public PickupableElementLayer {
public:
    enum Subtype : int { BARREL = 1, RUBBLE = 2 };

    static ExplodableElementLayer* createExplodableWithSubtype(int uid, int subtype);
    static ExplodableElementLayer* createExplodableWithPredefinedData(ElementData* data);
    ~ExplodableElementLayer() override;

    GameElementType getType() override { return ELEMENT_EXPLODABLE; }
    // The base record plus "explSubtype".
    ElementData* getElementData() override;
    // A circle of half the content width (the whole width for subtypes 3 and 4).
    void createBody() override;
    bool setupExplodable(int subtype);
    int getSubType() const { return _explSubtype; }

protected:
    ExplodableElementLayer();
    int _explSubtype = 0;
};

class CollectableElementLayer : public DefaultElementLayer {
public:
    static CollectableElementLayer* createCollectionWithType(int uid, CollectableType type, int subelementID);
    static CollectableElementLayer* createCollectionWithPredefinedData(ElementData* data);
    ~CollectableElementLayer() override;

    // Keeps the shadow under the item.
    void update(float dt) override;
    GameElementType getType() override { return ELEMENT_COLLECTABLE; }
    // The base record plus "collectableType" and "subelementID".
    ElementData* getElementData() override;
    // A static sensor circle that touches characters only.
    void createBody() override;
    // Puts the pulsing shadow under every element.
    void onEnter() override;
    void onExit() override;

    // Stores both; a type outside 1 to 5 shows nothing.
    void setupCollectableByType(CollectableType type, int subelementID);
    bool isWeapon() const { return _collectableType == COLLECTABLE_WEAPON; }
    bool isCoin() const { return _collectableType == COLLECTABLE_COIN; }
    bool isKey() const { return _collectableType == COLLECTABLE_KEY; }
    bool isBooster() const { return _collectableType == COLLECTABLE_BOOSTER; }
    int getSubelementID() const { return _subelementID; }
    int getCollectableType() const { return _collectableType; }
    tern::Sprite* getShadow() const { return _shadow; }
    // The label text of an ammunition or key item; empty for the other types.
    std::string getLabelText() const;
    // The image file of a weapon item, or null for a weapon type without one.
    static const char* weaponImage(int weaponType);
    // The item bobs between 10 and 25 points above the element.
    static void hoover(tern::Node* node);
    // Scales between 0.6 and 0.9.
    static void scaleUpDown(tern::Node* node);

protected:
    CollectableElementLayer();
    void setupWeapon(int weaponType);
    void setupLabel(float fontSize, const std::string& text, const char* icon);
    void setupCoin();
    void setupBooster();

    tern::Sprite* _shadow = nullptr;  // retained
    int _subelementID = 0;
    int _collectableType = 0;
    std::string _labelText;
};
