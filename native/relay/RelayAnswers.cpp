/*
 * Keeps a queue of lines for each machine and hands them out in rotation: push books a line's
 * bytes to its machine, its member and the total, while pop and drop take lines out and undo the
 * booking through forget. A machine stands in _turns once, exactly while its queue holds lines, so
 * whatever empties or fills a queue must change both together.
 */
#include "native/relay/RelayAnswers.h"

#include <algorithm>
#include <utility>

RelayAnswers::RelayAnswers(size_t boundPerMachine, size_t longestLine)
    : _boundPerMachine(boundPerMachine), _longestLine(longestLine) {}

std::optional<std::string> RelayAnswers::push(const std::string& member, const std::string& machine, std::string line) {
    // While a member has lines waiting it stays under the machine it was first queued for,
    // whatever `machine` says now.
    Member& waiting = _members.try_emplace(member, Member{machine}).first->second;
    Machine& queue = _machines[waiting.machine];
    if (queue.lines.empty()) _turns.push_back(waiting.machine);
    // With a bound of 100, 90 counted and a longest line of 60, a line of 50 waits beyond the
    // bound and counted stays 90. A second 50 meanwhile is counted, makes 140, and a member is
    // named.
    const bool beyond = queue.counted + line.size() > _boundPerMachine && !queue.beyond && line.size() <= _longestLine;
    if (beyond) {
        queue.beyond = true;
    } else {
        queue.counted += line.size();
    }
    waiting.bytes += line.size();
    ++waiting.lines;
    _bytes += line.size();
    queue.lines.push_back({member, std::move(line), beyond});
    if (queue.counted <= _boundPerMachine) return std::nullopt;
    // The one of the machine whose answers fill it most.
    const std::string* fullest = nullptr;
    size_t most = 0;
    for (const Line& waitingLine : queue.lines) {
        const size_t bytes = _members.at(waitingLine.member).bytes;
        // On a tie the member whose line came first stays chosen.
        if (!fullest || bytes > most) {
            fullest = &waitingLine.member;
            most = bytes;
        }
    }
    return *fullest;
}

std::string RelayAnswers::pop() {
    const std::string machineName = std::move(_turns.front());
    _turns.pop_front();
    Machine& machine = _machines.at(machineName);
    Line line = std::move(machine.lines.front());
    machine.lines.pop_front();
    // The text must still be in place here, since forget subtracts its size.
    forget(line, machine);
    if (machine.lines.empty()) {
        _machines.erase(machineName);
    } else {
        _turns.push_back(machineName);
    }
    return std::move(line.text);
}

size_t RelayAnswers::nextBytes() const {
    if (_turns.empty()) return 0;
    return _machines.at(_turns.front()).lines.front().text.size();
}

void RelayAnswers::drop(const std::string& member) {
    auto found = _members.find(member);
    if (found == _members.end()) return;
    const std::string machineName = found->second.machine;
    Machine& machine = _machines.at(machineName);
    std::deque<Line> kept;
    for (Line& line : machine.lines) {
        if (line.member == member) {
            forget(line, machine);
        } else {
            kept.push_back(std::move(line));
        }
    }
    machine.lines = std::move(kept);
    if (!machine.lines.empty()) return;
    _machines.erase(machineName);
    std::erase(_turns, machineName);
}

void RelayAnswers::forget(const Line& line, Machine& machine) {
    _bytes -= line.text.size();
    if (line.beyond) {
        machine.beyond = false;
    } else {
        machine.counted -= line.text.size();
    }
    auto found = _members.find(line.member);
    Member& member = found->second;
    member.bytes -= line.text.size();
    // waiting() goes by this entry, so it has to vanish with the member's last line.
    if (--member.lines == 0) _members.erase(found);
}
