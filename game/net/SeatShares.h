#pragma once
// How the people's seats of a match are shared among the machines that ask for them. A machine is the
// transport's budget group of a connection: however many connections it opens, their seats count
// together. Free seats go to whoever asks first. A join that finds none takes one only from a machine
// that holds more than half of the match's seats and at least two more than the joining machine (so
// that no two machines can take a seat back and forth); a machine holding half or fewer is never split
// by a newcomer, so a couch of two keeps both its seats. No machine seats more players than one
// machine has. Pure over the record and the client-to-machine map; main thread only.
#include <functional>
#include <string>

class MatchData;
class PlayerSlotData;

class SeatShares {
public:
    // The machine of a client's connection; a client no transport named is a machine of its own.
    using MachineOf = std::function<std::string(const std::string& clientUID)>;

    // The record is not owned and must outlive this object.
    SeatShares(MatchData& match, MachineOf machineOf);

    // People's seats held by the connections of the client's machine; 0 for an empty UID.
    int seatsOfMachine(const std::string& clientUID) const;
    // Whether the client's machine already seats as many players as one machine has.
    bool isMachineFull(const std::string& clientUID) const;

    // What a join of the client that found no free seat may take.
    struct Giving {
        PlayerSlotData* slot = nullptr;  // null: no machine gives way
        int held = 0;                    // seats of the giving machine before it gives one
        int seats = 0;                   // all seats of the match
    };
    // The seat of the machine that gives way: the wanted slot when that machine holds it, its last one
    // in slot order when any slot will do (a wanted UID of -1).
    Giving seatGivingWay(const std::string& clientUID, int wantedSlotUID) const;

private:
    // A person's seat held by a connection of the machine.
    bool isSeatOf(PlayerSlotData* slot, const std::string& machine) const;

    MatchData& _match;
    MachineOf _machineOf;
};
