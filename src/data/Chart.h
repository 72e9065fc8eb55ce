#pragma once
// The chart records: one Root holds one Song, which holds its sections
// (`Note` is one section of the chart; an entry of its sectionNotes is one
// note or cue: time in ms, lane, hold length in ms).
//
// A chart read from its text keeps every entry's numbers in one buffer, one
// entry after another; each section's sectionNotes is a run of that buffer,
// and an entry is read in place through a view of its numbers (Entry).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// The numbers of one entry (time in ms, lane, hold length in ms, and any
// more the chart gave), where they lie in their chart's buffer. A view: it
// holds while the chart does and no entry is added to its section.
class Entry {
public:
    Entry() = default;
    Entry(const float* numbers, std::size_t count) : numbers_(numbers), count_(count) {}
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    float operator[](std::size_t i) const { return numbers_[i]; }
    const float* begin() const { return numbers_; }
    const float* end() const { return numbers_ + count_; }
    std::vector<float> Numbers() const { return {begin(), end()}; }
    friend bool operator==(const Entry& a, const std::vector<float>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const Entry& a, const Entry& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
    friend std::ostream& operator<<(std::ostream& out, const Entry& e) {
        out << "[";
        for (std::size_t i = 0; i < e.size(); ++i) out << (i ? ", " : "") << e[i];
        return out << "]";
    }

private:
    const float* numbers_ = nullptr;
    std::size_t count_ = 0;
};

// Entries one after another: every entry's numbers in one run, and where
// each entry ends in it.
struct EntryBuffer {
    std::vector<float> numbers;
    std::vector<std::uint32_t> ends;  // entry i: numbers[ends[i - 1] .. ends[i]), from 0 for the first

    std::size_t Entries() const { return ends.size(); }
    Entry At(std::size_t i) const {
        const std::uint32_t from = i ? ends[i - 1] : 0;
        return {numbers.data() + from, ends[i] - from};
    }
    void Add(const float* entry, std::size_t count) {
        numbers.insert(numbers.end(), entry, entry + count);
        ends.push_back(static_cast<std::uint32_t>(numbers.size()));
    }
};

// The entries of one section: a run of entries of a buffer that the
// sections of a chart share. Copies share the buffer; adding an entry to a
// section whose buffer is shared first gives it a buffer of its own.
class SectionEntries {
public:
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Entry;
        iterator() = default;
        iterator(const EntryBuffer* buffer, std::size_t at) : buffer_(buffer), at_(at) {}
        Entry operator*() const { return buffer_->At(at_); }
        iterator& operator++() { ++at_; return *this; }
        iterator operator++(int) { iterator before = *this; ++at_; return before; }
        iterator& operator--() { --at_; return *this; }
        iterator& operator+=(difference_type n) { at_ += static_cast<std::size_t>(n); return *this; }
        iterator operator+(difference_type n) const { return iterator(buffer_, at_ + static_cast<std::size_t>(n)); }
        difference_type operator-(const iterator& o) const {
            return static_cast<difference_type>(at_) - static_cast<difference_type>(o.at_);
        }
        Entry operator[](difference_type n) const { return buffer_->At(at_ + static_cast<std::size_t>(n)); }
        bool operator==(const iterator& o) const { return at_ == o.at_; }
        bool operator!=(const iterator& o) const { return at_ != o.at_; }
        bool operator<(const iterator& o) const { return at_ < o.at_; }

    private:
        const EntryBuffer* buffer_ = nullptr;
        std::size_t at_ = 0;
    };
    using value_type = Entry;
    using const_iterator = iterator;

    SectionEntries() = default;
    SectionEntries(std::initializer_list<std::initializer_list<float>> entries) {
        for (const auto& e : entries) push_back(e);
    }
    SectionEntries(const std::vector<std::vector<float>>& entries) {  // NOLINT: written as a list of entries
        for (const auto& e : entries) push_back(e);
    }
    // `count` entries of `buffer` from its entry `first`.
    SectionEntries(std::shared_ptr<EntryBuffer> buffer, std::size_t first, std::size_t count)
        : buffer_(std::move(buffer)), first_(first), count_(count) {}

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Entry operator[](std::size_t i) const { return buffer_->At(first_ + i); }
    // The buffer the run lies in (null when empty and never given one), and
    // where in it the run starts.
    const EntryBuffer* Buffer() const { return buffer_.get(); }
    std::size_t First() const { return first_; }
    iterator begin() const { return iterator(buffer_.get(), first_); }
    iterator end() const { return iterator(buffer_.get(), first_ + count_); }
    void clear() { count_ = 0; }

    void push_back(const float* entry, std::size_t count) {
        std::vector<float> copy;  // an entry of this very buffer, which may move
        if (buffer_ && !buffer_->numbers.empty() && entry >= buffer_->numbers.data() &&
            entry < buffer_->numbers.data() + buffer_->numbers.size()) {
            copy.assign(entry, entry + count);
            entry = copy.data();
        }
        if (!buffer_ || buffer_.use_count() != 1 || first_ + count_ != buffer_->Entries()) {
            auto own = std::make_shared<EntryBuffer>();
            for (std::size_t i = 0; i < count_; ++i) {
                const Entry e = (*this)[i];
                own->Add(e.begin(), e.size());
            }
            buffer_ = std::move(own);
            first_ = 0;
        }
        buffer_->Add(entry, count);
        ++count_;
    }
    // The same entries, every time moved by `ms`, in a buffer of their own.
    SectionEntries MovedBy(float ms) const {
        SectionEntries out;
        for (const Entry e : *this) {
            std::vector<float> numbers = e.Numbers();
            if (!numbers.empty()) numbers[0] += ms;
            out.push_back(numbers);
        }
        return out;
    }
    void push_back(std::initializer_list<float> entry) { push_back(entry.begin(), entry.size()); }
    void push_back(const std::vector<float>& entry) { push_back(entry.data(), entry.size()); }
    void push_back(const Entry& entry) { push_back(entry.begin(), entry.size()); }

private:
    std::shared_ptr<EntryBuffer> buffer_;
    std::size_t first_ = 0, count_ = 0;
};

struct Note {
    bool mustHitSection = false;
    int typeOfSection = 0;
    int lengthInSteps = 0;
    SectionEntries sectionNotes;
    std::optional<int> bpm;
    std::optional<bool> changeBPM;
    std::optional<bool> altAnim;
};

struct Song {
    std::string player2;
    std::string player1;
    float speed = 0;
    bool needsVoices = false;
    // Not used in play; kept as the raw JSON text of each value.
    std::vector<std::string> sectionLengths;
    std::string song;
    std::vector<Note> notes;
    int bpm = 0;
    int sections = 0;
    bool validScore = false;
};

struct Root {
    std::optional<Song> song;  // empty when the text has no "song" object
};

// More entries than any real chart holds (an hour of a dense song is some
// 60 000): a chart beyond it is refused before it is read whole.
inline constexpr std::size_t kMaxChartEntries = 200000;

// A chart no player could read, however its size: more entries (player and
// opponent counted) than this in any half-open second [t, t + 1000 ms), or
// two entries of one lane and side less than kMinSameLaneGapMs apart.
inline constexpr std::size_t kMaxEntriesPerSecond = 200;
inline constexpr double kMinSameLaneGapMs = 1;
// Why the song is such a chart, in one line, or "" when it is not.
std::string CrowdedChart(const Song& song);

// Reads a chart text. On failure returns nothing and, if `error` is given,
// sets it to one line describing the fault. Sections without sectionNotes
// and entries with fewer than three numbers are skipped, each reported
// through `warnings` (one line each, the first 100, then one line counting
// the rest) when given. A chart of more than kMaxChartEntries entries, or a
// crowded one (CrowdedChart), is refused.

std::optional<Root> ReadChart(std::string_view text, std::string* error = nullptr,
                              std::vector<std::string>* warnings = nullptr);

}  // namespace data
