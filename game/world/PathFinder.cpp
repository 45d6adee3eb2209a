/*
 * Searches a graph for a path with two heap lists and reports its steps through a callback. Tiles
 * wait in the open list until their estimate is the lowest, then have their connections followed
 * and move to the closed list; a cheaper way found later moves a closed tile back. Each record
 * keeps the step that reached it, and the closing walk follows these steps from goal to start. A
 * tile has at most one live record across both lists, which the lookups by node rely on.
 */
#include "game/world/PathFinder.h"

#include <algorithm>
#include <cmath>
#include <stack>

#include "tern/base/Macros.h"

std::string PathFinder::NodeTrace::getDesc() const {
    return "NodeTrace {node " + node.getDesc() + " connection " + connection.getDesc() + " costSoFar " +
           std::to_string(costSoFar) + " estimatedTotalCost " + std::to_string(estimatedTotalCost) + "}";
}

int PathFinder::ManhattanDistance::operator()(const Graph::Node& node) const {
    return int(std::fabs(goal.x - node.x) + std::fabs(goal.y - node.y));
}

void PathFinder::PriorityQueue::push(const NodeTrace& trace) {
    _records.push_back(trace);
    std::push_heap(_records.begin(), _records.end(), Compare());
}

bool PathFinder::PriorityQueue::hasLiveRecord() {
    while (!_records.empty() && _records.front().node == Graph::Node::INVALID) {
        std::pop_heap(_records.begin(), _records.end(), Compare());
        _records.pop_back();
    }
    return !_records.empty();
}

const PathFinder::NodeTrace& PathFinder::PriorityQueue::lowestTrace() {
    // Called for its side effect of clearing marked records off the top. The record returned stays
    // in the heap, and the reference holds until the queue changes.
    hasLiveRecord();
    return _records.front();
}

int PathFinder::PriorityQueue::findIndex(const Graph::Node& node) const {
    for (size_t i = 0; i < _records.size(); ++i) {
        if (_records[i].node == node) return int(i);
    }
    return -1;
}

PathFinder::NodeTrace* PathFinder::PriorityQueue::find(const Graph::Node& node) {
    int index = findIndex(node);
    return index < 0 ? nullptr : &_records[size_t(index)];
}

void PathFinder::PriorityQueue::remove(const Graph::Node& node) {
    NodeTrace* trace = find(node);
    TN_ASSERT(trace != nullptr, "iter != c.end()");
    // The estimate is left alone, so the heap order still holds with the marked record in it.
    trace->node = Graph::Node::INVALID;
}

void PathFinder::PriorityQueue::reorder() { std::make_heap(_records.begin(), _records.end(), Compare()); }

int PathFinder::find(Graph* graph, Graph::Node start, Graph::Node goal, const StepCallback& onStep) {
    ManhattanDistance distance{goal};
    return find(graph, start, goal, Heuristic(distance), onStep);
}

int PathFinder::find(Graph* graph, Graph::Node start, Graph::Node goal, const Heuristic& heuristic,
                     const StepCallback& onStep) {
    PriorityQueue open;
    PriorityQueue closed;
    NodeTrace startTrace;
    startTrace.node = start;
    startTrace.connection = Graph::Connection::NONE;
    startTrace.costSoFar = 0;
    startTrace.estimatedTotalCost = heuristic(start);
    open.push(startTrace);
    NodeTrace current;
    while (open.hasLiveRecord()) {
        // A copy, because the pushes below may move the records in memory.
        current = open.lowestTrace();
        if (current.node == goal) break;
        for (Graph::Connection& connection : graph->getConnections(current.node)) {
            const Graph::Node& toNode = connection.to;
            // The sum keeps its fraction for the comparisons but is stored cut to a whole number.
            // From a cost of 3, a step of 1.5 gives 4.5 and is stored as 4; another way costing
            // 4.2 is then not below 4 and is passed over.
            float toNodeCost = float(current.costSoFar) + connection.getCost();
            NodeTrace record;
            int h = 0;
            bool inOpen = false;
            if (NodeTrace* known = closed.find(toNode)) {
                if (toNodeCost >= float(known->costSoFar)) continue;
                record = *known;
                // Recovers the estimate of the remaining way without calling the heuristic again:
                // a total of 9 at cost 4 leaves 5.
                h = record.estimatedTotalCost - record.costSoFar;
                // The tile goes back to the open list below, so that its neighbours are reckoned
                // again from the lower cost.
                closed.remove(toNode);
            } else if (NodeTrace* queued = open.find(toNode)) {
                if (toNodeCost >= float(queued->costSoFar)) continue;
                record = *queued;
                h = record.estimatedTotalCost - record.costSoFar;
                inOpen = true;
            } else {
                record.node = toNode;
                h = heuristic(toNode);
            }
            record.costSoFar = int(toNodeCost);
            record.connection = connection;
            record.estimatedTotalCost = int(toNodeCost + float(h));
            if (inOpen) {
                *open.find(toNode) = record;
                // The record was overwritten in place, which can break the heap order, so the heap
                // is rebuilt before the next lowest record is taken.
                open.reorder();
            } else {
                open.push(record);
            }
        }
        // Looked up by node, since the pushes and rebuilds above may have moved the record away
        // from the top.
        open.remove(current.node);
        closed.push(current);
    }
    // The open list ran out before the goal was taken.
    if (current.node != goal) return -1;

    // The walk runs from goal to start; the stack turns the steps round, and also holds back the
    // callback until the whole path is known. When start equals goal it stays empty and the result
    // is 0 without a callback.
    std::stack<Graph::Connection> steps;
    NodeTrace* trace = &current;
    while (trace->node != start) {
        steps.push(trace->connection);
        trace = closed.find(trace->connection.from);
        // A tile taken out of the closed list for a cheaper way and not expanded again: the walk
        // cannot go on, so report no path rather than half of one.
        if (!trace) return -1;
    }
    while (!steps.empty()) {
        onStep(steps.top());
        steps.pop();
    }
    return 0;
}
