// Variable-length and fixed-width integers and the bounds-checked reader.
#include "net/quic/bytes.hpp"

namespace kalv::quic {

// The top two bits of the first byte carry the length, which leaves 6, 14, 30 or 62 bits for the
// value: 63 fits in one byte, 64 needs two and 16384 needs four.
std::size_t varint_size(std::uint64_t v) {
    if (v < 64) return 1;
    if (v < 16384) return 2;
    if (v < (std::uint64_t{1} << 30)) return 4;
    return 8;
}

// Big-endian, with the length code over the top two bits of the first byte: 37 in two bytes
// becomes 0x40 0x25. The value must fit in 8 * size - 2 bits, since the mask drops whatever lies
// above.
void put_varint_sized(Bytes& out, std::uint64_t v, std::size_t size) {
    static constexpr std::uint8_t prefix[9] = {0, 0x00, 0x40, 0, 0x80, 0, 0, 0, 0xc0};
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t b = static_cast<std::uint8_t>(v >> (8 * (size - 1 - i)));
        if (i == 0) b = static_cast<std::uint8_t>((b & 0x3f) | prefix[size]);
        out.push_back(b);
    }
}

void put_varint(Bytes& out, std::uint64_t v) { put_varint_sized(out, v, varint_size(v)); }

void put_u8(Bytes& out, std::uint8_t v) { out.push_back(v); }
void put_u16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
void put_u32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
void put_bytes(Bytes& out, ByteView bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// The first byte gives the size: 0x40 0x25 has top bits 01, so two bytes are read and the result
// is 37. Longer encodings than needed are accepted, and v is written only on success.
bool Reader::varint(std::uint64_t& v) {
    if (empty()) return false;
    std::size_t size = std::size_t{1} << (data_[pos_] >> 6);
    if (remaining() < size) return false;
    std::uint64_t r = data_[pos_] & 0x3f;
    for (std::size_t i = 1; i < size; ++i) r = (r << 8) | data_[pos_ + i];
    pos_ += size;
    v = r;
    return true;
}

bool Reader::u8(std::uint8_t& v) {
    if (remaining() < 1) return false;
    v = data_[pos_++];
    return true;
}

bool Reader::u16(std::uint16_t& v) {
    if (remaining() < 2) return false;
    v = static_cast<std::uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return true;
}

bool Reader::u32(std::uint32_t& v) {
    if (remaining() < 4) return false;
    v = (std::uint32_t{data_[pos_]} << 24) | (std::uint32_t{data_[pos_ + 1]} << 16) |
        (std::uint32_t{data_[pos_ + 2]} << 8) | data_[pos_ + 3];
    pos_ += 4;
    return true;
}

// The result borrows the reader's underlying data, so it is valid only as long as that buffer is.
bool Reader::bytes(std::size_t n, ByteView& out) {
    if (remaining() < n) return false;
    out = data_.subspan(pos_, n);
    pos_ += n;
    return true;
}

bool Reader::skip(std::size_t n) {
    if (remaining() < n) return false;
    pos_ += n;
    return true;
}

}  // namespace kalv::quic
