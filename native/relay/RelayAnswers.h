#pragma once
// What the host has to send members of its relay room that hold no seat, waiting until the link has
// room: every member's messages share the one link, so those a member asked for itself (the record,
// the map, a pong) go only after the match's, and what one machine's members have waiting is bounded
// by itself. Lines go out machine by machine in turn, each machine's in the order they came, so that
// one machine's pile holds up no other's. Used on the host link's thread.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

class RelayAnswers {
public:
    // A machine's members may have `boundPerMachine` bytes waiting, and one line of up to
    // `longestLine` beyond that at a time (a map longer than the room left).
    RelayAnswers(size_t boundPerMachine, size_t longestLine);

    // Queues a line for the member, of the machine its place counts under. Past the machine's bound,
    // the member of the machine with the most waiting is named: it is to be closed (and dropped here).
    [[nodiscard]] std::optional<std::string> push(const std::string& member, const std::string& machine,
                                                  std::string line);
    bool empty() const { return _turns.empty(); }
    // Whether the member has lines waiting: what it is sent next must go behind them.
    bool waiting(const std::string& member) const { return _members.contains(member); }
    // The next line, the machines taking turns; empty() must be false.
    std::string pop();
    // Bytes waiting for the front of the turns: the next pop's.
    size_t nextBytes() const;
    // The member's lines go unsent.
    void drop(const std::string& member);
    size_t bytes() const { return _bytes; }

private:
    struct Line {
        std::string member;
        std::string text;
        bool beyond = false;  // waits past the machine's bound
    };
    struct Machine {
        std::deque<Line> lines;
        size_t counted = 0;   // bytes against the bound
        bool beyond = false;  // its one line past the bound waits
    };
    struct Member {
        std::string machine;
        size_t bytes = 0;
        size_t lines = 0;
    };
    void forget(const Line& line, Machine& machine);

    size_t _boundPerMachine;
    size_t _longestLine;
    std::unordered_map<std::string, Machine> _machines;
    std::unordered_map<std::string, Member> _members;
    std::deque<std::string> _turns;  // machines with lines waiting, the next first
    size_t _bytes = 0;
};
