// The phase lists: members kept in registration order, holes closed at the
// end of the frame.
#include "engine/PhaseList.h"

#include "engine/Component.h"

namespace engine {

// A binary search, so entries_ must stay sorted by order; holes keep their order number for this.
std::vector<PhaseList::Entry>::iterator PhaseList::Find(std::uint64_t order) {
    return std::lower_bound(entries_.begin(), entries_.end(), order,
                            [](const Entry& e, std::uint64_t o) { return e.order < o; });
}

void PhaseList::Add(Component& c) {
    if (entries_.empty() || entries_.back().order < c.order_) {
        entries_.push_back({c.order_, &c});
        return;
    }
    auto it = Find(c.order_);
    if (it != entries_.end() && it->order == c.order_) {
        if (!it->component) --holes_;  // back in the place it left
        it->component = &c;
        return;
    }
    // Entries behind the new one shift, so moves_ tells a running walk to find its place again.
    entries_.insert(it, {c.order_, &c});
    ++moves_;
}

void PhaseList::Remove(Component& c) {
    if (entries_.empty() || entries_.back().order < c.order_) return;
    auto it = Find(c.order_);
    if (it == entries_.end() || it->order != c.order_ || it->component != &c) return;
    // Left as a hole, not erased, so the index of a walk in progress still fits.
    it->component = nullptr;
    ++holes_;
}

void PhaseList::Compact() {
    // During a Run, closing holes would shift entries under its index, so they wait for a later
    // call.
    if (holes_ == 0 || running_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.component; }),
                   entries_.end());
    holes_ = 0;
}

}  // namespace engine
