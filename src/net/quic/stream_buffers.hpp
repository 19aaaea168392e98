// Byte buffers behind CRYPTO and STREAM data: a set of byte ranges, the
// receive side that puts out-of-order pieces back together (any split,
// overlaps and repeats allowed, bytes beyond a limit refused), and the send
// side that hands out new bytes and bytes to send again after a loss.
// Flow control and stream states live in streams.hpp.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "net/quic/bytes.hpp"

namespace kalv::quic {

// Disjoint half-open ranges [start, end), merged when they touch.
class RangeSet {
public:
    void add(std::uint64_t start, std::uint64_t end);
    void remove(std::uint64_t start, std::uint64_t end);
    bool contains(std::uint64_t start, std::uint64_t end) const;
    bool empty() const { return ranges_.empty(); }
    // The first range, or nullopt.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> first() const;
    const std::map<std::uint64_t, std::uint64_t>& ranges() const { return ranges_; }

private:
    std::map<std::uint64_t, std::uint64_t> ranges_;  // start -> end
};

class RecvBuffer {
public:
    // Stores a piece; bytes already delivered are dropped. False when the
    // piece ends beyond `limit` (the caller decides what error that is).
    bool insert(std::uint64_t offset, ByteView data, std::uint64_t limit);
    // Takes the bytes that are now contiguous from the read position.
    Bytes take();
    std::uint64_t read_offset() const { return read_; }
    // Highest offset received + 1.
    std::uint64_t highest() const { return highest_; }

private:
    std::map<std::uint64_t, Bytes> pieces_;
    std::uint64_t read_ = 0;
    std::uint64_t highest_ = 0;
};

class SendBuffer {
public:
    void append(ByteView data) { put_bytes(data_, data); }
    void finish() { fin_ = true; }
    bool finished() const { return fin_; }
    std::uint64_t size() const { return data_.size(); }

    // A piece to send next: lost bytes first, then new ones up to `limit`
    // (the flow-control offset), at most `max_len` bytes. `fin` is set when
    // the piece ends the stream. nullopt when there is nothing to send.
    struct Piece {
        std::uint64_t offset = 0;
        ByteView data;
        bool fin = false;
    };
    std::optional<Piece> next(std::size_t max_len, std::uint64_t limit);
    bool has_data(std::uint64_t limit) const;

    void on_acked(std::uint64_t offset, std::uint64_t len, bool fin);
    void on_lost(std::uint64_t offset, std::uint64_t len, bool fin);
    bool all_acked() const;
    std::uint64_t sent_offset() const { return next_; }

private:
    Bytes data_;
    bool fin_ = false;
    std::uint64_t next_ = 0;  // first byte never sent
    bool fin_sent_ = false;
    bool fin_lost_ = false;
    bool fin_acked_ = false;
    RangeSet lost_;
    RangeSet acked_;
};

}  // namespace kalv::quic
