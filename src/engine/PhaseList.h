#pragma once
// The lists of components that the phases of the frame call. Only engine
// sources include this file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// The components one phase of the frame calls: those enabled and active in
// the hierarchy (OnEnable delivered, OnDisable not yet), in the order they
// were registered. A component joins when it is enabled or its object comes
// into the hierarchy's active part, and leaves when it is disabled,
// deactivated or destroyed, so a phase costs what is active, however many
// hidden objects the scene keeps. A leaving component leaves a hole that
// the end of the frame closes (a pass over this list only). Components that
// join while the phase runs are met in their place, as if the phase had
// walked every component in registration order.
class PhaseList {
public:
    void Add(Component& c);
    void Remove(Component& c);
    // Calls `call` for every member registered up to `upTo`, in order.
    template <class F>
    void Run(std::uint64_t upTo, F&& call);
    void Compact();
    std::size_t Count() const { return entries_.size() - holes_; }

private:
    struct Entry {
        std::uint64_t order;
        Component* component;  // null: a hole
    };
    std::vector<Entry> entries_;
    std::size_t holes_ = 0;
    std::uint64_t moves_ = 0;  // entries inserted before the end so far
    int running_ = 0;
    std::vector<Entry>::iterator Find(std::uint64_t order);
};

template <class F>
void PhaseList::Run(std::uint64_t upTo, F&& call) {
    ++running_;
    std::size_t i = 0;
    std::uint64_t moves = moves_, last = 0;
    for (;;) {
        if (moves_ != moves) {
            // An entry went in before the end: find the place after the last one called.
            moves = moves_;
            i = static_cast<std::size_t>(
                std::upper_bound(entries_.begin(), entries_.end(), last,
                                 [](std::uint64_t o, const Entry& e) { return o < e.order; }) -
                entries_.begin());
        }
        if (i >= entries_.size()) break;
        Entry e = entries_[i++];
        if (e.order > upTo) break;
        last = e.order;
        if (e.component) call(*e.component);
    }
    --running_;
}

}  // namespace engine
