// Byte buffers of the QUIC transport: variable-length integers (RFC 9000
// section 16), fixed-width big-endian integers and a bounds-checked reader.
// Nothing here knows about packets or frames; every read reports a short
// input instead of reading past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kalv::quic {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline constexpr std::uint64_t max_varint = (std::uint64_t{1} << 62) - 1;

// Encoded size of v (1, 2, 4 or 8); v must be at most max_varint.
std::size_t varint_size(std::uint64_t v);
void put_varint(Bytes& out, std::uint64_t v);
// Writes v in exactly `size` bytes (1, 2, 4 or 8), for length fields that
// are filled in after the content is known.
void put_varint_sized(Bytes& out, std::uint64_t v, std::size_t size);
void put_u8(Bytes& out, std::uint8_t v);
void put_u16(Bytes& out, std::uint16_t v);
void put_u32(Bytes& out, std::uint32_t v);
void put_bytes(Bytes& out, ByteView bytes);

inline ByteView view(const Bytes& b) { return ByteView(b.data(), b.size()); }
inline ByteView view(std::string_view s) {
    return ByteView(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}
inline Bytes to_bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }
inline Bytes to_bytes(ByteView v) { return Bytes(v.begin(), v.end()); }

// Reads from a view front to back; a failed read leaves the position alone.
class Reader {
public:
    explicit Reader(ByteView data) : data_(data) {}
    bool varint(std::uint64_t& v);
    bool u8(std::uint8_t& v);
    bool u16(std::uint16_t& v);
    bool u32(std::uint32_t& v);
    bool bytes(std::size_t n, ByteView& out);
    bool skip(std::size_t n);
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool empty() const { return pos_ == data_.size(); }
    ByteView rest() const { return data_.subspan(pos_); }

private:
    ByteView data_;
    std::size_t pos_ = 0;
};

}  // namespace kalv::quic
