#pragma once
// The concrete characters. PlayerCharacterElement (kind 12) is a person's character: it moves by the
// move commands the host makes of the person's input and has one hit point. NpcCharElementLayer is a
// character driven by a computer player through qvNpc; on the host it holds the behaviour that
// decides for it (made through makeNpcBehavior). Soldier1Element (kind 13) is the one concrete
// computer-controlled character: soccer player, referee, and the soldier of map tiles and level
// waves, with a strength chosen by a skill value. Main thread only.
#include "game/elements/CharElementLayer.h"
#include "game/elements/NpcElement.h"

class qvGameWorld;

class PlayerCharacterElement : public CharElementLayer {
public:
    // A style of 0 is a programming error ("style not set").
    static PlayerCharacterElement* createPlayer(int uid, CharAnimationStyle style);
    static PlayerCharacterElement* createPlayerWithPredefinedData(ElementData* data);
    ~PlayerCharacterElement() override;

    GameElementType getType() override { return ELEMENT_PLAYER_CHAR; }
    // The character's enter; its team must be 0 or 1 (a programming error otherwise: "invalid
    // teamindex").
    void onEnter() override;

    [[nodiscard]] bool initPlayer(int uid, CharAnimationStyle style);
    [[nodiscard]] bool initPlayerWithPredefinedData(ElementData* data);

protected:
    PlayerCharacterElement();
};

class NpcCharElementLayer : public NpcElement<CharElementLayer> {
public:
    // The character update; then, unless it is speaking, its behaviour's update and sendChanges.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    // The weapon table; a grenade launcher for WEAPON_GRENADE_LAUNCHER when the table has none.
    DefaultWeapon* createWeaponByID(WeaponType type) override;

    // qvNpc, as far as NpcElement leaves it to the character.
    void npcRotateAndAimAt(qvDefaultElement* target) override;
    void setNpcSpeed(float speed) override;
    void npcFireStart() override;
    void npcFireEnd() override;
    void npcUpdateBaseSpeed(float slow, float normal, float fast) override;

    qvGameWorld* getGameWorld() const { return _gameWorld; }

    // With a world: stores it and the extras, initialises with unlimited ammunition and takes the
    // extras' look. False without a world.
    [[nodiscard]] bool initNpcCharWithBehavior(int uid, NpcExtras& extras, qvGameWorld* world, WeaponType weapon);
    [[nodiscard]] bool initNpcCharWithBehaviorWithPredefinedData(qvGameWorld* world, ElementData* data);
    // "behaviorIndex", "hasBombAttached" and "isPlayersElement" (1 counts as true), "charAnimationStyle".
    static NpcExtras createExtrasWithPredefinedData(ElementData* data);

protected:
    NpcCharElementLayer();
    ~NpcCharElementLayer() override;

    // A turn command's speed becomes the character's, applied with the turn.
    void takeTurnSpeed(float speed) override { setSpeed(speed, false); }
};

class Soldier1Element : public NpcCharElementLayer {
public:
    // Referee animations.
    enum { ANI_WHISTLE1 = 11, ANI_WHISTLE2 = 12 };
    // The look of soldiers made by skill: they must be shown and sent with a registered look.
    static constexpr CharAnimationStyle kSkillSoldierStyle = STYLE_REICH;

    static Soldier1Element* createSoldierBySkill(int uid, qvGameWorld* world, float skill);
    static Soldier1Element* createSoldierIdle(int uid, qvGameWorld* world);
    static Soldier1Element* createSoldierSoccerPlayer(int uid, int teamIndex, CharAnimationStyle style,
                                                      NpcBehaviorIndex index, qvGameWorld* world);
    static Soldier1Element* createSoldierWithPredefinedData(qvGameWorld* world, ElementData* data);
    ~Soldier1Element() override;

    GameElementType getType() override { return ELEMENT_NPC_SOLDIER; }
    // The character record plus "behaviorIndex", "hasBombAttached", "isPlayersElement".
    ElementData* getElementData() override;
    bool runAnimationByIndex(int index) override;
    bool playAnimation(const std::string& cacheName, bool animate) override;

    [[nodiscard]] bool initSoldierBySkill(int uid, qvGameWorld* world, float skill);
    [[nodiscard]] bool initSoldierWithPredefinedData(qvGameWorld* world, ElementData* data);
    // The referee's whistle (index 11) and whistle with card (12), held 1 s.
    bool whistle1();
    bool whistle2();
    bool playWhistleAnimation(const std::string& cacheName);

protected:
    Soldier1Element();
};
