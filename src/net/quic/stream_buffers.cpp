// Range sets and the receive and send buffers of streams.
#include "net/quic/stream_buffers.hpp"

#include <algorithm>

namespace kalv::quic {

// Tracks byte ranges of a stream and uses them to reassemble received data and to decide what to
// send next. Ranges are half-open and kept disjoint, and touching ones are merged: adding [5,8) to
// [0,5) and [8,10) leaves [0,10). The send side keeps one set of acknowledged and one of lost
// bytes, which on_acked() and on_lost() update and next() draws from.
void RangeSet::add(std::uint64_t start, std::uint64_t end) {
    if (start >= end) return;
    auto it = ranges_.upper_bound(start);
    if (it != ranges_.begin()) {
        auto prev = std::prev(it);
        if (prev->second >= start) {
            start = prev->first;
            end = std::max(end, prev->second);
            it = ranges_.erase(prev);
        }
    }
    while (it != ranges_.end() && it->first <= end) {
        end = std::max(end, it->second);
        it = ranges_.erase(it);
    }
    ranges_[start] = end;
}

void RangeSet::remove(std::uint64_t start, std::uint64_t end) {
    if (start >= end) return;
    auto it = ranges_.upper_bound(start);
    // The range before may reach into the removed span, so the walk starts one earlier.
    if (it != ranges_.begin()) --it;
    while (it != ranges_.end() && it->first < end) {
        auto [s, e] = *it;
        if (e <= start) {
            ++it;
            continue;
        }
        // Up to two remainders survive: removing [3,5) from [0,10) leaves [0,3) and [5,10).
        it = ranges_.erase(it);
        if (s < start) ranges_[s] = start;
        if (e > end) {
            ranges_[end] = e;
            break;
        }
    }
}

bool RangeSet::contains(std::uint64_t start, std::uint64_t end) const {
    if (start >= end) return true;
    auto it = ranges_.upper_bound(start);
    if (it == ranges_.begin()) return false;
    --it;
    // One range must cover the whole span, which suffices because touching ranges are merged.
    return it->first <= start && it->second >= end;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> RangeSet::first() const {
    if (ranges_.empty()) return std::nullopt;
    return *ranges_.begin();
}

bool RecvBuffer::insert(std::uint64_t offset, ByteView data, std::uint64_t limit) {
    std::uint64_t end = offset + data.size();
    // Data past the limit is refused before any state changes.
    if (end > limit) return false;
    highest_ = std::max(highest_, end);
    if (end <= read_) return true;
    // Drops the part already read: with read_ at 100, 20 bytes at offset 90 become 10 bytes at
    // 100.
    if (offset < read_) {
        data = data.subspan(read_ - offset);
        offset = read_;
    }
    if (data.empty()) return true;
    auto it = pieces_.find(offset);
    // For the same offset the longer piece is kept. Pieces at different offsets may overlap;
    // take() sorts that out.
    if (it == pieces_.end() || it->second.size() < data.size()) pieces_[offset] = to_bytes(data);
    return true;
}

Bytes RecvBuffer::take() {
    Bytes out;
    auto it = pieces_.begin();
    // Stops at the first gap. Overlapping pieces contribute only their bytes beyond read_.
    while (it != pieces_.end() && it->first <= read_) {
        std::uint64_t end = it->first + it->second.size();
        if (end > read_) {
            out.insert(out.end(), it->second.begin() + static_cast<std::ptrdiff_t>(read_ - it->first), it->second.end());
            read_ = end;
        }
        it = pieces_.erase(it);
    }
    return out;
}

// Lost bytes go first, then a lost FIN on its own, then new data. The limit holds back only new
// data, since lost bytes were within it when first sent.
std::optional<SendBuffer::Piece> SendBuffer::next(std::size_t max_len, std::uint64_t limit) {
    while (auto range = lost_.first()) {
        auto [s, e] = *range;
        // Bytes acknowledged meanwhile need not go again.
        lost_.remove(s, e);
        std::uint64_t len = std::min<std::uint64_t>(e - s, max_len);
        // With [0,3000) lost and room for 1200, [1200,3000) goes back for a later call.
        if (len < e - s) lost_.add(s + len, e);
        if (acked_.contains(s, s + len)) continue;
        Piece p{s, ByteView(data_).subspan(s, len), false};
        if (fin_ && s + len == data_.size() && fin_lost_) {
            p.fin = true;
            fin_lost_ = false;
        }
        return p;
    }
    if (fin_lost_ && !fin_acked_) {
        fin_lost_ = false;
        return Piece{data_.size(), {}, true};
    }
    std::uint64_t end = std::min<std::uint64_t>(data_.size(), limit);
    // The second condition lets a FIN go out with no bytes left to send.
    if (next_ < end || (fin_ && !fin_sent_ && next_ == data_.size())) {
        std::uint64_t len = std::min<std::uint64_t>(end > next_ ? end - next_ : 0, max_len);
        Piece p{next_, ByteView(data_).subspan(next_, len), false};
        next_ += len;
        if (fin_ && next_ == data_.size()) {
            p.fin = true;
            fin_sent_ = true;
        }
        return p;
    }
    return std::nullopt;
}

bool SendBuffer::has_data(std::uint64_t limit) const {
    if (!lost_.empty() || (fin_lost_ && !fin_acked_)) return true;
    std::uint64_t end = std::min<std::uint64_t>(data_.size(), limit);
    return next_ < end || (fin_ && !fin_sent_ && next_ == data_.size());
}

void SendBuffer::on_acked(std::uint64_t offset, std::uint64_t len, bool fin) {
    acked_.add(offset, offset + len);
    lost_.remove(offset, offset + len);
    if (fin) {
        fin_acked_ = true;
        fin_lost_ = false;
    }
}

// Acknowledged parts are cut out first: losing [0,300) with [100,200) acknowledged queues [0,100)
// and [200,300).
void SendBuffer::on_lost(std::uint64_t offset, std::uint64_t len, bool fin) {
    RangeSet missing;
    missing.add(offset, offset + len);
    for (auto [s, e] : acked_.ranges()) missing.remove(s, e);
    for (auto [s, e] : missing.ranges()) lost_.add(s, e);
    if (fin && !fin_acked_) fin_lost_ = true;
}

bool SendBuffer::all_acked() const {
    // An empty stream still waits for its FIN to be acknowledged.
    return (data_.empty() || acked_.contains(0, data_.size())) && (!fin_ || fin_acked_);
}

}  // namespace kalv::quic
