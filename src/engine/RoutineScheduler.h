#pragma once
// The routine scheduler: the routines started on components, and what each
// waits for (a time on the game or the real clock, a condition, the next
// frame or the end of this one). Only engine sources include this file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Component;
class HostImpl;

// One started routine. Nodes of one component form a doubly linked list
// hanging on the component, so that stopping them costs what they are.
struct RoutineNode {
    std::uint64_t id = 0;
    Routine::Handle handle;
    Component* owner = nullptr;
    RoutineNode* prev = nullptr;
    RoutineNode* next = nullptr;
    // A new number from the host's sequence at every wait: entries of waits
    // that were stopped or left behind are skipped by it.
    std::uint64_t waitGeneration = 0;
    double waitBegin = 0;  // the clock when the current timed wait began
    long waitFrame = 0;    // the frame in which the current wait began
    bool running = false;              // inside resume(): destroy after it suspends
    bool stopRequested = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(HostImpl& host) : host_(host) {}

    RoutineId StartRoutine(Component& owner, Routine::Handle h);
    void StopRoutine(Component& owner, RoutineId id);
    void StopAllRoutines(Component& owner);
    // Every routine, silently (the host's teardown).
    void KillAll();
    void WaitTimed(Routine::Handle h, double seconds, Clock clock);
    void WaitCondition(Routine::Handle h, std::function<bool()> condition);
    void WaitFrame(Routine::Handle h, bool endOfFrame);
    // The frame's routine phase: due timers, conditions, next-frame waits.
    void RunRoutinePhase();
    void RunEndOfFrameRoutines();
    // End-of-frame waits asked for from the end of the frame on belong to the next frame.
    void CarryOverEndOfFrameWaits();
    std::size_t PendingRoutineCount() const { return routines.size(); }

private:
    HostImpl& host_;
    std::uint64_t nextRoutineId = 1;
    std::uint64_t nextSequence = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<RoutineNode>> routines;
    // Small on purpose: the heap of a chart holds thousands of them.
    struct TimerEntry {
        double due;
        std::uint64_t generation;  // also the order of equal due times
        std::uint64_t id;
    };
    struct TimerLater {
        bool operator()(const TimerEntry& a, const TimerEntry& b) const {
            return a.due != b.due ? a.due > b.due : a.generation > b.generation;
        }
    };
    using TimerHeap = std::priority_queue<TimerEntry, std::vector<TimerEntry>, TimerLater>;
    // One clock's timers in two heaps: waits that end soon after they begin
    // (the hit window, a frame's pause) and long ones (a chart's entries).
    // Both are ordered by due time; the next due is the earlier of the two
    // tops, so short waits never pay for the thousands of long ones.
    struct ClockTimers {
        TimerHeap soon, later;
        static constexpr double kSoon = 1.0;  // seconds
        void Push(const TimerEntry& e, double now) { (e.due - now < kSoon ? soon : later).push(e); }
        bool Empty() const { return soon.empty() && later.empty(); }
        // The heap holding the earliest entry (call when not empty).
        TimerHeap& Next() {
            if (soon.empty()) return later;
            if (later.empty()) return soon;
            return TimerLater{}(soon.top(), later.top()) ? later : soon;
        }
        std::size_t Size() const { return soon.size() + later.size(); }
    };
    ClockTimers gameTimers, realTimers;
    struct PlainEntry {
        std::uint64_t id;
        std::uint64_t generation;
        long frame;
    };
    struct ConditionEntry {
        std::uint64_t id;
        std::uint64_t generation;
        long frame;
        std::function<bool()> condition;
    };
    std::vector<ConditionEntry> conditions;
    std::vector<PlainEntry> nextFrameWaits;
    std::vector<PlainEntry> endOfFrameWaits;      // this frame's end (or the next one's)
    std::vector<PlainEntry> endOfFrameNextWaits;  // asked for during the end-of-frame phase

    void KillRoutine(RoutineNode* n);
    void Resume(RoutineNode* n);
    RoutineNode* Waiting(Routine::Handle h);  // the node of a routine about to wait
    void RunDueTimers(ClockTimers& timers, double clock);
};

}  // namespace engine
