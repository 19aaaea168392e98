/*
 * Checks hex text in both directions and the SHA-256 digest written as hex. Digits are written in
 * lower case but read in either.
 */
#include "util/hex.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(Hex, LowerCaseDigitsHighNibbleFirst) {
    EXPECT_EQ(hex_lower(""), "");
    // The explicit length matters below, where a zero byte would otherwise end the string.
    EXPECT_EQ(hex_lower(std::string("\x0f", 1)), "0f");
    EXPECT_EQ(hex_lower(std::string("\x00\xAB\xff", 3)), "00abff");
}

TEST(Hex, Sha256KnownDigests) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Hex, DecodeEitherCaseRefusesOddAndNonDigits) {
    EXPECT_EQ(hex_decode("00aBfF"), std::string("\x00\xab\xff", 3));
    EXPECT_FALSE(hex_decode("abc"));
    EXPECT_FALSE(hex_decode("zz"));
}

}  // namespace
}  // namespace kalv
