#pragma once
// The cipher that keeps the info-page address out of the binary in plain form. It is shaped like RC4 but
// counts its state from 1 and carries the added 1 into every following sum, so its key stream is its own;
// an RC4 library does not decipher it. It hides the address from a casual look, nothing more.
//
// Stored form: every byte as two upper-case hexadecimal digits followed by a comma, the last one too.
#include <string>
#include <string_view>

// Value of a text of hexadecimal digits, either case; every other character counts -2. Wraps modulo 2^32.
int HexPairValue(std::string_view text);

// The first `length` bytes of the key stream made from `key` (its bytes repeated; an empty key is all zeros).
std::string InfoAddressKeyStream(std::string_view key, size_t length);

// Commas dropped, the rest cut into pairs (a last odd digit alone), each pair's low byte deciphered; the
// result ends at the first zero byte. Bad input still gives a text, possibly empty.
std::string DecodeInfoAddress(std::string_view cipherText, std::string_view key);

// The stored form of `address` enciphered with `key`; DecodeInfoAddress turns it back into `address`.
std::string EncodeInfoAddress(std::string_view address, std::string_view key);
