// A fast 64-bit hash of a block of bytes, to tell whether a record on disk still belongs to what
// it was made from, and whether its own bytes came back as they were written. Not a defence
// against someone forging a record on purpose: whoever can write the user's files can change the
// picture anyway.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes eight at a time in four independent lanes of multiply and rotate (the structure
// of xxHash64), so a megabyte takes some tens of microseconds; every byte, and the length, change
// the result.
uint64_t RecordHash(const uint8_t* bytes, size_t size);
