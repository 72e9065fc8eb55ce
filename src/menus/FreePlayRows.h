#pragma once
// The free-play list's rows: one list of song records, and the rows as
// places in it. Sorting and filtering reorder or drop places; the records
// themselves are never copied or moved. The shipped songs' records are the
// resource store's own (shared, never changed), so the list adds only a
// pointer and a place per song to what the catalogue already holds.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "data/Catalogue.h"

namespace game {

class FreePlayRows {
public:
    using Record = std::shared_ptr<const data::FreePlaySong>;

    FreePlayRows() = default;
    // Every record a row, in the order given.
    FreePlayRows(std::vector<Record> records) { Assign(std::move(records)); }  // NOLINT: a list from its records
    FreePlayRows& operator=(std::vector<Record> records) {
        Assign(std::move(records));
        return *this;
    }

    // The rows.
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const data::FreePlaySong& operator[](std::size_t row) const { return *records_[rows_[row]]; }
    // The place in Records() of the row's record.
    std::size_t RecordOf(std::size_t row) const { return rows_[row]; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = data::FreePlaySong;
        using difference_type = std::ptrdiff_t;
        using pointer = const data::FreePlaySong*;
        using reference = const data::FreePlaySong&;
        const_iterator() = default;
        const_iterator(const FreePlayRows* rows, std::size_t at) : rows_(rows), at_(at) {}
        reference operator*() const { return (*rows_)[at_]; }
        pointer operator->() const { return &(*rows_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const const_iterator& o) const { return at_ == o.at_; }

    private:
        const FreePlayRows* rows_ = nullptr;
        std::size_t at_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, rows_.size()}; }

    // The records, every one whether it has a row or not.
    const std::vector<Record>& Records() const { return records_; }
    // Records from `first` on are dropped and `more` put in their place; no
    // record has a row then (the caller lists the rows again).
    void ReplaceFrom(std::size_t first, std::vector<Record> more) {
        rows_.clear();
        if (first < records_.size()) records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(first), records_.end());
        for (Record& r : more) records_.push_back(std::move(r));
    }
    // The rows as places in Records(), for the caller to fill, reorder or thin.
    std::vector<std::uint32_t>& Rows() { return rows_; }

private:
    void Assign(std::vector<Record> records) {
        records_ = std::move(records);
        rows_.resize(records_.size());
        for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i] = static_cast<std::uint32_t>(i);
    }
    std::vector<Record> records_;
    std::vector<std::uint32_t> rows_;
};

}  // namespace game
