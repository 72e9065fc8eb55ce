// The routine scheduler: timers ordered by due time per clock (a frame pays
// for what falls due, not for what waits), conditions tested once per frame,
// next-frame and end-of-frame lists.
#include "engine/Routine.h"

#include <algorithm>

#include "engine/HostImpl.h"
#include "engine/Log.h"
#include "engine/ObjectFwd.h"

namespace engine {

namespace {
// Frame clocks are sums of frame lengths: a due time that the sums reach up
// to rounding counts as reached.
constexpr double kClockSlack = 1e-9;

// StartRoutine sets the promise's host before the first resume, so a started routine's waits go to
// the scheduler that runs it, even if another host is current by then. CurrentImpl is the fallback
// for a promise without one.
HostImpl* HostOf(Routine::Handle h) {
    if (HostImpl* host = h.promise().host) return host;
    return CurrentImpl();
}
}  // namespace

// ---- Routine ------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test a self-move would destroy the coroutine and leave the handle empty.
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

// Release empties the handle, so a routine handed to the scheduler is not destroyed a second time
// here.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Rethrows the exception in flight to read its text; anything not derived from std::exception
// keeps "unknown error". Returning normally takes the coroutine to its final suspend, where Resume
// sees done() and removes the node.
void Routine::promise_type::unhandled_exception() noexcept {
    std::string what = "unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string line = "Routine failed";
    if (owner) line += " in " + TypeName(*owner) + " on " + Name(owner->gameObject());
    line += ": " + what;
    if (host) host->Write(line);
    else Log::Write(line);
}

void TimedWait::await_suspend(Routine::Handle h) {
    // Kept because await_resume gets no handle: it reads the lateness through this pointer, after
    // RunDueTimers has written it.
    promise = &h.promise();
    if (HostImpl* host = HostOf(h)) host->scheduler.WaitTimed(h, seconds, clock);
}

void ConditionWait::await_suspend(Routine::Handle h) {
    // The condition moves into the scheduler's entry, which owns it until the wait ends or is
    // found stale.
    if (HostImpl* host = HostOf(h)) host->scheduler.WaitCondition(h, std::move(condition));
}

void FrameWait::await_suspend(Routine::Handle h) {
    if (HostImpl* host = HostOf(h)) host->scheduler.WaitFrame(h, endOfFrame);
}

// ---- Starting and stopping ------------------------------------------------------------

RoutineId RoutineScheduler::StartRoutine(Component& owner, Routine::Handle h) {
    auto node = std::make_unique<RoutineNode>();
    RoutineNode* n = node.get();
    n->id = nextRoutineId++;
    n->handle = h;
    n->owner = &owner;
    // The promise must be filled and the node in the map before Resume below: the routine's first
    // wait finds its node by the promise's id, and would be dropped if there were none.
    h.promise().owner = &owner;
    h.promise().id = n->id;
    h.promise().host = &host_;
    n->next = owner.routines_;
    if (owner.routines_) owner.routines_->prev = n;
    owner.routines_ = n;
    routines.emplace(n->id, std::move(node));
    // Copied out because a routine that ends without waiting has its node freed inside Resume. The
    // id returned then names nothing, and StopRoutine ignores it.
    RoutineId id{n->id};
    Resume(n);
    return id;
}

// Unlinks the node from its owner at once, but frees it only when the coroutine is suspended. A
// routine that stops itself therefore passes here twice: first while running, then from Resume,
// with the owner already null.
void RoutineScheduler::KillRoutine(RoutineNode* n) {
    if (n->owner) {
        if (n->prev) n->prev->next = n->next;
        else if (n->owner->routines_ == n) n->owner->routines_ = n->next;
        if (n->next) n->next->prev = n->prev;
        n->prev = n->next = nullptr;
        n->owner = nullptr;
    }
    if (n->running) {
        n->stopRequested = true;  // destroyed as soon as it suspends
        return;
    }
    // The handle is copied because erase frees the node. The node leaves the map before the frame
    // is destroyed, so destructors of the routine's locals that call back into the scheduler no
    // longer find it.
    Routine::Handle h = n->handle;
    routines.erase(n->id);
    if (h) h.destroy();
}

void RoutineScheduler::StopRoutine(Component& owner, RoutineId id) {
    auto it = routines.find(id.value);
    // Ignores an id that has ended, one that belongs to another component, and a running routine
    // already stopped, whose owner is null.
    if (it == routines.end() || it->second->owner != &owner) return;
    KillRoutine(it->second.get());
}

// Ends because KillRoutine takes the head off the list each time, even when it leaves a running
// node for Resume to free.
void RoutineScheduler::StopAllRoutines(Component& owner) {
    while (RoutineNode* n = owner.routines_) KillRoutine(n);
}

void RoutineScheduler::KillAll() {
    while (!routines.empty()) {
        RoutineNode* n = routines.begin()->second.get();
        // With the flag set KillRoutine would leave the node in the map, and this loop would never
        // see the map empty.
        n->running = false;
        KillRoutine(n);
    }
}

// The node outlives resume() even if the routine stops itself, because KillRoutine only flags a
// running node. After this call the node may be gone, so callers must not touch it.
void RoutineScheduler::Resume(RoutineNode* n) {
    n->running = true;
    n->handle.resume();
    n->running = false;
    if (n->stopRequested || n->handle.done()) KillRoutine(n);
}

// Begins a new wait: the fresh generation makes every older entry of this routine stale. The
// numbers come from one sequence for all routines, so among timers due at the same time the wait
// that began first resumes first.
RoutineNode* RoutineScheduler::Waiting(Routine::Handle h) {
    auto it = routines.find(h.promise().id);
    if (it == routines.end()) return nullptr;
    RoutineNode* n = it->second.get();
    n->waitGeneration = nextSequence++;
    n->waitFrame = host_.clocks.frameCount;
    return n;
}

// ---- Waits --------------------------------------------------------------------------------

void RoutineScheduler::WaitTimed(Routine::Handle h, double seconds, Clock clock) {
    RoutineNode* n = Waiting(h);
    if (!n) return;
    double begin = clock == Clock::Game ? host_.clocks.gameTime : host_.clocks.realTime;
    n->waitBegin = begin;
    // At clock 10.0 a wait of 0.4 is due at 10.4 and goes to the soon heap; a wait of 5 is due at
    // 15.0 and goes to the later heap.
    TimerEntry e{begin + seconds, n->waitGeneration, n->id};
    (clock == Clock::Game ? gameTimers : realTimers).Push(e, begin);
}

void RoutineScheduler::WaitCondition(Routine::Handle h, std::function<bool()> condition) {
    RoutineNode* n = Waiting(h);
    if (!n) return;
    conditions.push_back({n->id, n->waitGeneration, host_.clocks.frameCount, std::move(condition)});
}

void RoutineScheduler::WaitFrame(Routine::Handle h, bool endOfFrame) {
    RoutineNode* n = Waiting(h);
    if (!n) return;
    PlainEntry e{n->id, n->waitGeneration, host_.clocks.frameCount};
    if (!endOfFrame) {
        nextFrameWaits.push_back(e);
    } else if (host_.phase == FramePhase::EndOfFrame || host_.phase == FramePhase::Teardown) {
        // Parked until CarryOverEndOfFrameWaits moves it, so that RunEndOfFrameRoutines cannot
        // pick it up at the end of this same frame.
        endOfFrameNextWaits.push_back(e);
    } else {
        endOfFrameWaits.push_back(e);
    }
}

// ---- The routine phase ------------------------------------------------------------------------

void RoutineScheduler::RunDueTimers(ClockTimers& timers, double clock) {
    std::vector<TimerEntry> deferred;
    while (!timers.Empty()) {
        TimerHeap& heap = timers.Next();
        // The slack matters for sums: ten frames of 0.1 add up to just under 1.0 in doubles, and a
        // wait due at 1.0 must still end on that frame.
        if (heap.top().due > clock + kClockSlack) break;
        // Copied before the pop, and before Resume, which can push new timers into the same heaps.
        TimerEntry e = heap.top();
        heap.pop();
        auto it = routines.find(e.id);
        if (it == routines.end() || it->second->waitGeneration != e.generation) continue;  // stopped or moved on
        RoutineNode* n = it->second.get();
        // A routine resumed by this loop may ask for a zero wait, which is due at once. Set aside
        // outside the heaps, its entry cannot come up again in this pass and keep the loop going
        // forever.
        if (n->waitFrame >= host_.clocks.frameCount) {
            deferred.push_back(e);  // never in the frame that started the wait
            continue;
        }
        // With due 10.4 and clock 10.416 the routine is 0.016 late. A wait of -1 begun at 10.0 is
        // due at 9.0, but at clock 10.016 it also counts 0.016, from its beginning. The floor of
        // zero covers a timer let through by the slack.
        double late = clock - std::max(e.due, n->waitBegin);
        n->handle.promise().lateness = static_cast<float>(std::max(0.0, late));
        Resume(n);
    }
    for (auto& e : deferred) timers.soon.push(e);
}

void RoutineScheduler::RunRoutinePhase() {
    RunDueTimers(gameTimers, host_.clocks.gameTime);
    RunDueTimers(realTimers, host_.clocks.realTime);

    if (!conditions.empty()) {
        // The list is taken out first because a resumed routine may add a condition, which could
        // reallocate the vector under the loop.
        std::vector<ConditionEntry> list = std::move(conditions);
        conditions.clear();
        std::vector<ConditionEntry> kept;
        for (auto& e : list) {
            auto it = routines.find(e.id);
            if (it == routines.end() || it->second->waitGeneration != e.generation) continue;
            if (e.frame >= host_.clocks.frameCount) {
                kept.push_back(std::move(e));
                continue;
            }
            bool holds = false;
            try {
                // An empty condition counts as true, so such a wait ends on its first test.
                holds = !e.condition || e.condition();
            } catch (...) {
                host_.Write("Routine condition failed; the wait ends");
                holds = true;
            }
            if (!holds) {
                kept.push_back(std::move(e));
                continue;
            }
            it = routines.find(e.id);  // the condition may have stopped it
            if (it == routines.end() || it->second->waitGeneration != e.generation) continue;
            Resume(it->second.get());
        }
        // Waits added during the loop go behind the older ones, which keeps the test order.
        for (auto& e : conditions) kept.push_back(std::move(e));
        conditions = std::move(kept);
    }

    if (!nextFrameWaits.empty()) {
        std::vector<PlainEntry> list = std::move(nextFrameWaits);
        nextFrameWaits.clear();
        std::vector<PlainEntry> kept;
        for (auto& e : list) {
            auto it = routines.find(e.id);
            if (it == routines.end() || it->second->waitGeneration != e.generation) continue;
            // Timers and conditions run earlier in this phase, so a routine they resumed may have
            // asked for the next frame just now; its entry stays for the next pass.
            if (e.frame >= host_.clocks.frameCount) {
                kept.push_back(e);
                continue;
            }
            Resume(it->second.get());
        }
        for (auto& e : nextFrameWaits) kept.push_back(e);
        nextFrameWaits = std::move(kept);
    }
}

void RoutineScheduler::RunEndOfFrameRoutines() {
    // No frame test here, unlike the other lists: a wait begun earlier in this frame is meant to
    // end now.
    std::vector<PlainEntry> list = std::move(endOfFrameWaits);
    endOfFrameWaits.clear();
    for (auto& e : list) {
        auto it = routines.find(e.id);
        if (it == routines.end() || it->second->waitGeneration != e.generation) continue;
        Resume(it->second.get());
    }
}

void RoutineScheduler::CarryOverEndOfFrameWaits() {
    for (auto& e : endOfFrameNextWaits) endOfFrameWaits.push_back(e);
    endOfFrameNextWaits.clear();
}

}  // namespace engine
