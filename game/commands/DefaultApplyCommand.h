#pragma once
// The base of the host-command executors. The host-command queue (MapCommandHandler) registers one
// executor per "EVENT_APPLY_" name and hands it, at the command's apply time, the command the
// network play received. An executor reads one kind of command and changes this peer's world through
// qvGameWorld and the element classes.
//
// Commands come from the host, yet each executor checks what it reads: a command of another class,
// a UID that names no element, an element of another kind or a value out of range changes nothing
// (or that one step falls back to its default), with a log line where the host cannot have meant it
// (gameRefusalLog: one a second per kind of refusal, however many commands the host sends).
// No executor answers, retries or re-queues a command. Main thread only.
#include <string>

#include "game/base/GameLog.h"
#include "game/base/RefusalLog.h"
#include "game/commands/CommandRoles.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/qvGameWorld.h"
#include "tern/base/Ref.h"

class LevelModel;
class MoveableElementLayer;
class qvPlayerExistance;

class DefaultApplyCommand : public tern::Ref {
public:
    ~DefaultApplyCommand() override;

    // Stores the world, the player view and the roles (none owned; they outlive the executor);
    // always true.
    bool setupWithWorld(qvGameWorld* world, qvPlayerExistance* players, const CommandRoles& roles);
    // Applies one command; `command` is the tern::Ref the network play queued, never null.
    virtual void run(void* command) = 0;

    const std::string& getEventName() const { return _eventName; }
    void setEventName(const std::string& name) { _eventName = name; }
    qvGameWorld* getWorld() const { return _world; }
    qvPlayerExistance* getPlayerExistance() const { return _playerExistance; }
    // The match this peer takes part in, which an executor only asks (the record, the role); set up
    // before the first command runs.
    const CurrentMatch& currentMatch() const { return *_match; }
    // A joining game's session and senders, which ask the host for its map; null for a queue that
    // was handed none.
    ClientSession* getSession() const { return _session; }
    ClientSenders* getClientSenders() const { return _client; }
    // The screens a command opens and the persisted data it adds coins to; null for a queue that
    // was handed none (the step is skipped then).
    ScreenFlow* getFlow() const { return _flow; }
    GlobalLevelModel* getSaved() const { return _saved; }
    const char* getClassName() const { return _className; }

    // The model of the local player who steers the element known by `uid`: null unless the element
    // is this peer's (getIsMy) and a level model answers to the UID.
    static LevelModel* localModel(MoveableElementLayer* element, int uid);

protected:
    // Writes the class's "constructor" line; the destructor writes its "destructor" line.
    explicit DefaultApplyCommand(const char* className);

    // The command as its class; null (with a log line) for anything else.
    template <class Command>
    Command* commandAs(void* command) {
        auto* typed = dynamic_cast<Command*>(static_cast<tern::Ref*>(command));
        if (!typed) gameRefusalLog("%s: not a %s; dropped", _className, Command::kName);
        return typed;
    }
    // The element layer of that UID viewed as T; null when there is none, it is of another class,
    // or no world is set.
    template <class T>
    T* elementAs(int uid) {
        return _world ? dynamic_cast<T*>(_world->getElementLayerByUID(uid)) : nullptr;
    }

private:
    const char* _className;
    std::string _eventName;
    qvGameWorld* _world = nullptr;                  // not owned
    qvPlayerExistance* _playerExistance = nullptr;  // not owned
    const CurrentMatch* _match = nullptr;           // not owned
    ClientSession* _session = nullptr;              // not owned
    ClientSenders* _client = nullptr;               // not owned
    ScreenFlow* _flow = nullptr;                    // not owned
    GlobalLevelModel* _saved = nullptr;             // not owned
};
