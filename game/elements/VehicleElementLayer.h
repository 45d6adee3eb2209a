#pragma once
// Vehicles: a moveable element that a character drives. The host decides who gets in and out and
// how much damage a vehicle takes; every peer applies its commands through enterVehicle,
// leaveVehicle and hit. A vehicle is empty (a static obstacle), driven (dynamic), or just left
// (for 0.3 s a larger dynamic circle that characters, bullets, explosions and other vehicles pass
// through, and that cannot be entered). Speeds given to a vehicle are multiplied by its speed
// factor. Main thread only.
#include <string>

#include "game/elements/MoveableElementLayer.h"

class b2Fixture;
class HpBar;

class VehicleElementLayer : public MoveableElementLayer {
public:
    // The action number of a character seen driving.
    static constexpr int kActionDrive = 150;

    // The look of the driver drawn in the cabin; the first team look for a driver that is no
    // character.
    static int driverStyleOf(MoveableElementLayer* driver);

    ~VehicleElementLayer() override;

    // Moveable update, then the lock ends when its time has passed.
    void update(float dt) override;
    // The moveable record plus the driver's record as the first payload entry while driven.
    ElementData* getElementData() override;
    void createBody() override;
    void onEnter() override;
    void destroyBody() override;
    // Pauses or resumes the hull's animation.
    void freeze(bool paused) override;
    int getTotalAnimationDirections() override { return 8; }
    float getElementRad() override { return 100.0f / 128.0f; }
    void setSpeed(float speed, bool apply) override;
    void hit(int damage) override;
    void setAngleAndSpeed(float angle, float speed) override;
    // One circle: the normal one, or while locked the grown one of the locked category.
    void updateFixtures() override;

    virtual MoveableElementLayer* getChar() { return _char; }
    virtual void setChar(MoveableElementLayer* driver);
    virtual tern::Sprite* getVehicleBodySprite() { return _vehicleBodySprite; }
    virtual void setVehicleBodySprite(tern::Sprite* sprite);
    // Takes the driver out 1.2 x (both radii) ahead along the vehicle's last angle, puts him back
    // into the world and returns him (autoreleased); null (with a log line) when empty.
    virtual MoveableElementLayer* leaveVehicle();
    // Puts the character in; false (with a log line) when the vehicle is not empty or the character
    // is null.
    virtual bool enterVehicle(MoveableElementLayer* driver);

    bool isEmpty() { return getChar() == nullptr; }
    bool isLockedFromEntering() const { return _lockedFromEntering; }
    // A running lock is not extended.
    void lockVehicle(bool lock, float seconds);
    void applySpeedUp() { _speedFactor = 3.0f; }
    float getSpeedFactor() const { return _speedFactor; }
    float getLockEndTime() const { return _lockEndTime; }
    int getBodyType() const { return _bodyType; }
    b2Fixture* getVehicleFixture() const { return _vehicleFixture; }
    // The vehicle can run over every kind.
    bool canOverrun(int) { return true; }
    // Stops the hull's actions and plays the cached animation of the name once on it.
    void playBodyAnimation(const std::string& name);
    // A new sprite of the wreck for the current direction at the vehicle's position; null when the
    // wreck's animation is not cached.
    tern::Sprite* getCrushedSprite();

protected:
    VehicleElementLayer() = default;

    MoveableElementLayer* _char = nullptr;       // retained
    tern::Sprite* _vehicleBodySprite = nullptr;  // retained
    float _driverRadius = 0.0f;
    float _lockEndTime = 0.0f;
    bool _lockedFromEntering = false;
    int _bodyType = 0;  // b2BodyType: 0 static, 2 dynamic
    b2Fixture* _vehicleFixture = nullptr;
    float _speedFactor = 1.0f;
};

// The players' tank (kind 9): a cabin over the hull, the driver drawn in it and a hit-point bar
// while somebody drives.
class PlayerTank1Element : public VehicleElementLayer {
public:
    static PlayerTank1Element* createPlayerTank(int uid);
    static PlayerTank1Element* createPlayerTankWithPredefinedData(ElementData* data);
    ~PlayerTank1Element() override;

    GameElementType getType() override { return ELEMENT_PLAYER_TANK; }
    void onEnter() override;
    void hit(int damage) override;
    // Index 1: the move or idle animation; every other index plays nothing (false).
    bool runAnimationByIndex(int index) override;
    MoveableElementLayer* leaveVehicle() override;
    bool enterVehicle(MoveableElementLayer* driver) override;

    virtual HpBar* getTankHpBar() { return _tankHpBar; }
    virtual void setTankHpBar(HpBar* bar);
    virtual tern::Sprite* getVehicleCabinSprite() { return _vehicleCabinSprite; }
    virtual void setVehicleCabinSprite(tern::Sprite* sprite);
    virtual tern::Sprite* getVehicleCabinCharSprite() { return _vehicleCabinCharSprite; }
    virtual void setVehicleCabinCharSprite(tern::Sprite* sprite);
    virtual void onMoveAnimation();
    virtual void onIdleAnimation();

    // Tank weapon of strength 1 with its start ammunition, 6 hit points.
    [[nodiscard]] bool initPlayerTank(int uid);
    [[nodiscard]] bool initPlayerTankWithPredefinedData(ElementData* data);
    void setCharSprite();
    void removeCharSprite();
    void playCabinAnimation(const std::string& name);
    // Also places the cabin by the direction.
    void playCharAnimation(const std::string& name);

protected:
    PlayerTank1Element();

    HpBar* _tankHpBar = nullptr;                      // retained
    tern::Sprite* _vehicleCabinSprite = nullptr;      // retained
    tern::Sprite* _vehicleCabinCharSprite = nullptr;  // retained
};
