#pragma once
// The names of the game's events. A listener must use the very string the poster uses (misspellings
// included), so both sides take it from here; tools/checks/check-event-names.sh finds a name written as a
// string anywhere else in game/ or native/. Each name carries its payload's type, and is posted and
// read typed (see QVEventDispatcher.h).
#include <cstdint>
#include <string>

#include "game/base/EventName.h"
#include "tern/math/Vec2.h"

class ApplyCommand;
class BoostSpeedCommandRequest;
class DelayedElementData;
class ElementData;
class ExitVehicleCommandRequest;
struct ExplosionData;
class FireStartCommandRequest;
class ItemApplyCommandRequest;
struct ItemData;
class LevelButton;
class MapCommand;
class MapCommandRequest;
class MapData;
class MatchCommand;
class MoveCommandRequest;
class PickupCommandRequest;
struct POSCHANGE;
class qvDefaultElement;
class UpdateWeaponCommandRequest;
class UpdateWeaponDirectionRequest;
namespace tern {
class Rect;
class Ref;
}  // namespace tern

namespace EventNames {

// Every host command the client queues by its apply time.
using ApplyCommandEvent = EventName<ApplyCommand*>;

// Posted under the level model's prefix: by the level models and by the global model's match events.
inline constexpr EventName<tern::Vec2> LEVELMODEL_COLLECT_COIN{"LevelModel EVENT_COLLECT_COIN"};
inline constexpr EventName<tern::Vec2> LEVELMODEL_COLLECT_KEY{"LevelModel EVENT_COLLECT_KEY"};
inline constexpr EventName<NoPayload> LEVELMODEL_COUNTDOWN_START{"LevelModel EVENT_COUNTDOWN_START"};
inline constexpr EventName<int> LEVELMODEL_HP_CHANGE{"LevelModel EVENT_HP_CHANGE"};
inline constexpr EventName<const int*> LEVELMODEL_INCREASE_COINS{"LevelModel EVENT_INCREASE_COINS"};
inline constexpr EventName<NoPayload> LEVELMODEL_INGAME_CHANGE_AMMO{"LevelModel EVENT_INGAME_CHANGE_AMMO"};
inline constexpr EventName<NoPayload> LEVELMODEL_KILL_NPC{"LevelModel EVENT_KILL_NPC"};
inline constexpr EventName<bool> LEVELMODEL_LEVEL_CHECKPOINT{"LevelModel EVENT_LEVEL_CHECKPOINT"};
inline constexpr EventName<NoPayload> LEVELMODEL_LEVEL_LOADED{"LevelModel EVENT_LEVEL_LOADED"};
// Posted by nothing in the game, still heard by the level observer.
inline constexpr EventName<NoPayload> LEVELMODEL_LEVEL_QUIT{"LevelModel EVENT_LEVEL_QUIT"};
inline constexpr EventName<NoPayload> LEVELMODEL_LEVEL_PAUSE_FROM_HOST{"LevelModel EVENT_LEVEL_PAUSE_FROM_HOST"};
inline constexpr EventName<NoPayload> LEVELMODEL_LEVEL_TIMEOUT{"LevelModel EVENT_LEVEL_TIMEOUT"};
inline constexpr EventName<NoPayload> LEVELMODEL_LEVEL_WON{"LevelModel EVENT_LEVEL_WON"};
inline constexpr EventName<NoPayload> LEVELMODEL_NO_AMMO_ALERT{"LevelModel EVENT_NO_AMMO_ALERT"};
inline constexpr EventName<tern::Ref*> LEVELMODEL_ON_ENTER_MY_TANK{"LevelModel EVENT_ON_ENTER_MY_TANK"};
inline constexpr EventName<NoPayload> LEVELMODEL_ON_EXIT_MY_TANK{"LevelModel EVENT_ON_EXIT_MY_TANK"};
inline constexpr EventName<int> LEVELMODEL_OPEN_DOORS{"LevelModel EVENT_OPEN_DOORS"};
inline constexpr EventName<NoPayload> LEVELMODEL_PICKDOWN{"LevelModel EVENT_PICKDOWN"};
inline constexpr EventName<NoPayload> LEVELMODEL_PICKUP{"LevelModel EVENT_PICKUP"};
inline constexpr EventName<int> LEVELMODEL_SCORE_UPDATE{"LevelModel EVENT_SCORE_UPDATE"};
inline constexpr EventName<int> LEVELMODEL_SHOW_CONNECTION_LOST_LAYER{"LevelModel EVENT_SHOW_CONNECTION_LOST_LAYER"};
inline constexpr EventName<bool> LEVELMODEL_SHOW_INGAME_MENU{"LevelModel EVENT_SHOW_INGAME_MENU"};
inline constexpr EventName<bool> LEVELMODEL_SHOW_LEVEL_SELECT_LAYER{"LevelModel EVENT_SHOW_LEVEL_SELECT_LAYER"};
inline constexpr EventName<NoPayload> LEVELMODEL_SHOW_MODE_SELECT_LAYER{"LevelModel EVENT_SHOW_MODE_SELECT_LAYER"};
inline constexpr EventName<NoPayload> LEVELMODEL_SHOW_TEAM_PRESELECT_LAYER{
    "LevelModel EVENT_SHOW_TEAM_PRESELECT_LAYER"};
inline constexpr EventName<NoPayload> LEVELMODEL_SHOW_SUBSCRIBE_LAYER{"LevelModel EVENT_SHOW_SUBSCRIBE_LAYER"};
inline constexpr EventName<NoPayload> LEVELMODEL_SHOW_TEAM_SELECT{"LevelModel EVENT_SHOW_TEAM_SELECT"};
inline constexpr EventName<const int*> LEVELMODEL_SPEND_COINS{"LevelModel EVENT_SPEND_COINS"};
// Posted when a campaign player steps into a teleport; the level's observer and the match screen listen.
inline constexpr EventName<NoPayload> LEVELMODEL_TELEPORT{"LevelModel EVENT_TELEPORT"};
inline constexpr EventName<int> LEVELMODEL_TANK_AMMO_ADD{"LevelModel EVENT_TANK_AMMO_ADD"};
inline constexpr EventName<bool> LEVELMODEL_UI_BOOST_SPEED{"LevelModel EVENT_UI_BOOST_SPEED"};
inline constexpr EventName<NoPayload> LEVELMODEL_UI_FIRE_START{"LevelModel EVENT_UI_FIRE_START"};
inline constexpr EventName<NoPayload> LEVELMODEL_UI_FIRE_STOP{"LevelModel EVENT_UI_FIRE_STOP"};
inline constexpr EventName<NoPayload> LEVELMODEL_UI_UPDATE_WEAPON{"LevelModel EVENT_UI_UPDATE_WEAPON"};
inline constexpr EventName<NoPayload> LEVELMODEL_UPDATE_WEAPON{"LevelModel EVENT_UPDATE_WEAPON"};
inline constexpr EventName<NoPayload> LEVELMODEL_CAN_NOT_PICKDOWN{"LevelModel canNotPickdown"};
inline constexpr EventName<NoPayload> LEVELMODEL_CAN_NOT_PICKUP{"LevelModel canNotPickup"};
inline constexpr EventName<tern::Ref*> LEVELMODEL_CAN_PICKDOWN{"LevelModel canPickdown"};
inline constexpr EventName<tern::Ref*> LEVELMODEL_CAN_PICKUP{"LevelModel canPickup"};

// Posted by the gamepad model with the gamepad's name.
inline constexpr EventName<std::string> GAMEPADMODEL_GAMEPAD_CONNECTED{"GamepadModel EVENT_GAMEPAD_CONNECTED"};
inline constexpr EventName<std::string> GAMEPADMODEL_GAMEPAD_DISCONNECTED{"GamepadModel EVENT_GAMEPAD_DISCONNECTED"};

// Posted by the item model with a copy of the applied item's row.
inline constexpr EventName<ItemData> ITEMMODEL_APPLY_ITEM{"ItemModel EVENT_APPLY_ITEM"};

// Posted by the speech model with the speaker's element UID.
inline constexpr EventName<int> SPEECHMODEL_SPEECH_STOP{"SpeechModel EVENT_SPEECH_STOP"};
inline constexpr EventName<int> SPEECHMODEL_SPEECH_UPDATE{"SpeechModel EVENT_SPEECH_UPDATE"};

// Posted by ButtonHelper with the name of the gamepad whose button was pressed.
inline constexpr EventName<std::string> BUTTONHELPER_PRESS_START_BUTTON{"event.ButtonHelper.pressStartButton"};
inline constexpr EventName<std::string> BUTTONHELPER_PRESS_ESCAPE_BUTTON{"event.ButtonHelper.pressEscapeButton"};

// Unprefixed: screen flow, match container, movement requests and the network play.
inline constexpr EventName<MapCommand*> APPLY_INIT_MAP_FROM_HOST{"EVENT_APPLY_INIT_MAP_FROM_HOST"};
inline constexpr EventName<MatchCommand*> APPLY_MATCH_DATA{"EVENT_APPLY_MATCH_DATA"};
inline constexpr EventName<NoPayload> APPLY_PLAYER_READY{"EVENT_APPLY_PLAYER_READY"};
// Posted by the global model when a game-mode command switches the camera.
inline constexpr EventName<NoPayload> CAM_FOLLOW_BALL{"EVENT_CAM_FOLLOW_BALL"};
inline constexpr EventName<NoPayload> CAM_FOLLOW_DEFAULT{"EVENT_CAM_FOLLOW_DEFAULT"};
inline constexpr EventName<NoPayload> CONNECTION_TO_HOST_ESTABLISHED{"EVENT_CONNECTION_TO_HOST_ESTABLISHED"};
// A connection to a host failed before it opened (nothing was open to lose).
inline constexpr EventName<NoPayload> CONNECTION_TO_HOST_FAILED{"EVENT_CONNECTION_TO_HOST_FAILED"};
// With how it ended: a ServerModel::ConnectionLoss.
inline constexpr EventName<int> CONNECTION_TO_HOST_LOST{"EVENT_CONNECTION_TO_HOST_LOST"};
inline constexpr EventName<NoPayload> INGAME_CONTAINER_CREATED{"EVENT_INGAME_CONTAINER_CREATED"};
// Posted by a player's stick input, its level model the target, with a copy of the movement state.
inline constexpr EventName<POSCHANGE> JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST{
    "EVENT_JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST"};
// Posted by nothing in the game (the stick's aim does nothing), still heard by the match screen.
inline constexpr EventName<bool> JOYSTICK_LOCK_WEAPON_ROTATION{"EVENT_JOYSTICK_LOCK_WEAPON_ROTATION"};
inline constexpr EventName<POSCHANGE> JOYSTICK_WEAPON_ROTATION_CHANGED{"EVENT_JOYSTICK_WEAPON_ROTATION_CHANGED"};
inline constexpr EventName<NoPayload> LOCAL_HOST_STARTED{"EVENT_LOCAL_HOST_STARTED"};
// The platform could not start the host asked for (posted before the connections close).
inline constexpr EventName<NoPayload> LOCAL_HOST_START_FAILED{"EVENT_LOCAL_HOST_START_FAILED"};
// With the ping's round trip in milliseconds.
inline constexpr EventName<int64_t> PONG_RECEIVED{"EVENT_PONG_RECEIVED"};
// Posted by the global model when what the player must know about saving changes, with the text
// for the screen (empty: nothing to say any more).
inline constexpr EventName<std::string> SAVE_WARNING{"EVENT_SAVE_WARNING"};
inline constexpr EventName<NoPayload> SHOW_ASK_LEAVE_APP_LAYER{"EVENT_SHOW_ASK_LEAVE_APP_LAYER"};
inline constexpr EventName<NoPayload> SHOW_CONTROLS{"EVENT_SHOW_CONTROLS"};
// Hosting could not start (the platform refused the server). The screens show the error.
inline constexpr EventName<NoPayload> SHOW_HOST_START_FAILED{"EVENT_SHOW_HOST_START_FAILED"};
inline constexpr EventName<NoPayload> SHOW_INGAME_CONTAINER_AND_CREATE_MAP{
    "EVENT_SHOW_INGAME_CONTAINER_AND_CREATE_MAP"};
// With the map the client received; null: a new map.
inline constexpr EventName<MapData*> SHOW_INGAME_CONTAINER_WITH_EXISING_MAP{
    "EVENT_SHOW_INGAME_CONTAINER_WITH_EXISING_MAP"};
inline constexpr EventName<NoPayload> SHOW_MORE_GAMES_AND_START{"EVENT_SHOW_MORE_GAMES_AND_START"};
inline constexpr EventName<NoPayload> SHOW_MORE_GAMES_DETAILS{"EVENT_SHOW_MORE_GAMES_DETAILS"};
inline constexpr EventName<NoPayload> START_MATCH{"EVENT_START_MATCH"};
// Posted by a level model, its model target.
inline constexpr EventName<NoPayload> UI_EXIT_TANK_REQUEST{"EVENT_UI_EXIT_TANK_REQUEST"};
// The hosts found on the network, or the discovery's state, changed.
inline constexpr EventName<NoPayload> HOST_UPDATE_SERVICE_LIST{"EVENT_HOST_UPDATE_SERVICE_LIST"};

// Posted by the network play for each received host command; the host-command queue keeps them by
// apply time.
inline constexpr ApplyCommandEvent APPLY_PLAY_SOUND{"EVENT_APPLY_PLAY_SOUND"};
inline constexpr ApplyCommandEvent APPLY_ADD_SPRITE{"EVENT_APPLY_ADD_SPRITE"};
inline constexpr ApplyCommandEvent APPLY_ELEMENT_POSITION_CORRECTION{"EVENT_APPLY_ELEMENT_POSITION_CORRECTION"};
inline constexpr ApplyCommandEvent APPLY_ELEMENT_PROPERTY_UPDATE{"EVENT_APPLY_ELEMENT_PROPERTY_UPDATE"};
inline constexpr ApplyCommandEvent APPLY_ELEMENT_BODY_UPDATE{"EVENT_APPLY_ELEMENT_BODY_UPDATE"};
inline constexpr ApplyCommandEvent APPLY_ITEM_APPLY{"EVENT_APPLY_ITEM_APPLY"};
inline constexpr ApplyCommandEvent APPLY_GAME_MODE_UPDATE{"EVENT_APPLY_GAME_MODE_UPDATE"};
inline constexpr ApplyCommandEvent APPLY_PLAYER_PROPERTY_UPDATE{"EVENT_APPLY_PLAYER_PROPERTY_UPDATE"};
inline constexpr ApplyCommandEvent APPLY_TELEPORT{"EVENT_APPLY_TELEPORT"};
inline constexpr ApplyCommandEvent APPLY_PICKUP_OR_DOWN{"EVENT_APPLY_PICKUP_OR_DOWN"};
inline constexpr ApplyCommandEvent APPLY_ADD_NEW_ELEMENT{"EVENT_APPLY_ADD_NEW_ELEMENT"};
inline constexpr ApplyCommandEvent APPLY_ELEMENT_CHANGE_BY_HOST{"EVENT_APPLY_ELEMENT_CHANGE_BY_HOST"};
inline constexpr ApplyCommandEvent APPLY_HIT{"EVENT_APPLY_HIT"};
inline constexpr ApplyCommandEvent APPLY_REMOVE{"EVENT_APPLY_REMOVE"};
inline constexpr ApplyCommandEvent APPLY_ENTER_VEHICLE{"EVENT_APPLY_ENTER_VEHICLE"};
inline constexpr ApplyCommandEvent APPLY_EXIT_VEHICLE{"EVENT_APPLY_EXIT_VEHICLE"};
inline constexpr ApplyCommandEvent APPLY_FIRE_START{"EVENT_APPLY_FIRE_START"};
inline constexpr ApplyCommandEvent APPLY_UPDATE_WEAPON{"EVENT_APPLY_UPDATE_WEAPON"};
inline constexpr ApplyCommandEvent APPLY_UPDATE_WEAPON_DIRECTION{"EVENT_APPLY_UPDATE_WEAPON_DIRECTION"};
inline constexpr ApplyCommandEvent APPLY_NPC_UPDATE{"EVENT_APPLY_NPC_UPDATE"};
inline constexpr ApplyCommandEvent APPLY_BOOST_SPEED{"EVENT_APPLY_BOOST_SPEED"};
inline constexpr ApplyCommandEvent APPLY_FALL{"EVENT_APPLY_FALL"};

// Posted on the host by the network play for clients' requests, each with its request (the removal
// with the gamepad's name); the host's match layer answers them. The request registry's rows take
// these names, so that a row posts its kind's class.
inline constexpr EventName<UpdateWeaponDirectionRequest*> REQUEST_UPDATE_WEAPON_DIRECTION{
    "EVENT_REQUEST_UPDATE_WEAPON_DIRECTION"};
inline constexpr EventName<ExitVehicleCommandRequest*> REQUEST_EXIT_VEHICLE{"EVENT_REQUEST_EXIT_VEHICLE"};
inline constexpr EventName<MoveCommandRequest*> REQUEST_ELEMENT_CHANGE_BY_CLIENT{
    "EVENT_REQUEST_ELEMENT_CHANGE_BY_CLIENT"};
inline constexpr EventName<FireStartCommandRequest*> REQUEST_FIRE_START{"EVENT_REQUEST_FIRE_START"};
inline constexpr EventName<MapCommandRequest*> REQUEST_MAP_BY_CLIENT{"EVENT_REQUEST_MAP_BY_CLIENT"};
inline constexpr EventName<UpdateWeaponCommandRequest*> REQUEST_UPDATE_WEAPON{"EVENT_REQUEST_UPDATE_WEAPON"};
inline constexpr EventName<PickupCommandRequest*> REQUEST_PICKUP_OR_DOWN{"EVENT_REQUEST_PICKUP_OR_DOWN"};
inline constexpr EventName<ItemApplyCommandRequest*> REQUEST_ITEM_APPLY{"EVENT_REQUEST_ITEM_APPLY"};
inline constexpr EventName<BoostSpeedCommandRequest*> REQUEST_BOOST_SPEED{"EVENT_REQUEST_BOOST_SPEED"};
inline constexpr EventName<std::string> REQUEST_REMOVE_PLAYER{"EVENT_REQUEST_REMOVE_PLAYER"};

// Posted by elements, weapons and the rules to the match layer with QVEventData::post.
inline constexpr EventName<qvDefaultElement*> ADD_ELEMENT_2_STAGE{"addElement2Stage"};
inline constexpr EventName<DelayedElementData*> ADD_ELEMENT_2_HOST{"addElement2Host"};
inline constexpr EventName<DelayedElementData*> REMOVE_ELEMENT_FROM_HOST{"removeElementFromHost"};
inline constexpr EventName<ElementData*> ADD_BULLET_2_HOST{"addBullet2Host"};
inline constexpr EventName<ExplosionData> CREATE_EXPLOSION_BY_HOST{"createExplosionByHost"};
// With the element to remove.
inline constexpr EventName<qvDefaultElement*> SEND_ELEMENT_TO_SERVER_FOR_REMOVAL{"sendElementToServerForRemoval"};
inline constexpr EventName<NoPayload> BALL_JUMP_SOUND{"ballJumpSound"};
inline constexpr EventName<NoPayload> BALL_WALL_SOUND{"ballWallSound"};
// A computer player's markers for the match layer.
inline constexpr EventName<tern::Vec2> DEBUG_POINT{"debugPoint"};
inline constexpr EventName<tern::Rect> DEBUG_RECT{"debugRect"};

// Posted by menu widgets to the screen that holds them.
inline constexpr EventName<LevelButton*> LEVEL_BUTTON_CLICKED{"levelButtonClicked"};
inline constexpr EventName<NoPayload> GO_BACK{"goBack"};
// With the team's index (0 or 1): its picture was pressed, or an arrow changed its look.
inline constexpr EventName<int> SELECT_TEAM{"selectTeam"};
inline constexpr EventName<int> CHANGE_TEAM{"changeTeam"};

}  // namespace EventNames
