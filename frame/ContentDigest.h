// ContentDigest: a fast fingerprint of large blocks of values, the digest that the HDF5 layer
// stores beside every checksummed dataset (h5io/Dataset.h) and compares on every whole read, so
// that a chunk zeroed with its checksum or a flipped bit is refused rather than read.
//
// GeometryDigest's FNV-1a waits for one multiply per byte (about 1 GB/s), which on a million
// cells costs a results file a fifth of a second per output and as much per read. This digest
// takes the bytes as 64-bit words in four independent lanes, one 32-byte stripe at a time: each
// word is multiplied into its lane, the lane rotated and multiplied again, so the four chains of
// multiplies run side by side at the speed memory delivers the bytes. The end folds the lanes
// with the count of bytes. Bytes added in pieces of any size give the digest of the same bytes
// added at once: the end of a piece that does not fill a stripe waits for the next piece, and
// the last stripe is filled with zeros.
//
// Each step is invertible in the word it takes and in the lane it changes, and so is the fold in
// each lane: bytes that differ within one word (any single flipped bit) always give another
// digest; wider damage (a zeroed block) goes unseen with a chance of about 2^-64. The words are
// taken in this machine's byte order, in which the layer writes and reads its datasets.
#pragma once

#include "GeometryDigest.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace korv {

class ContentDigest {
public:
  ContentDigest& addBytes(const void* bytes, std::size_t size) {
    if (size == 0) return *this;  // bytes may then be null, which memcpy must not be given
    const auto* in = static_cast<const unsigned char*>(bytes);
    count_ += size;
    if (pending_ > 0) {
      const std::size_t taken = std::min(size, stripeBytes - pending_);
      std::memcpy(held_.data() + pending_, in, taken);
      pending_ += taken;
      in += taken;
      size -= taken;
      if (pending_ < stripeBytes) return *this;
      mixStripes(lanes_, held_.data(), 1);
      pending_ = 0;
    }
    const std::size_t stripes = size / stripeBytes;
    mixStripes(lanes_, in, stripes);
    in += stripes * stripeBytes;
    pending_ = size - stripes * stripeBytes;
    std::memcpy(held_.data(), in, pending_);
    return *this;
  }

  template <typename T>
  ContentDigest& add(T value) {
    static_assert(std::is_arithmetic_v<T>, "only numbers go into a content digest");
    return addBytes(&value, sizeof value);
  }

  std::uint64_t value() const {
    Lanes lanes = lanes_;
    if (pending_ > 0) {
      std::array<unsigned char, stripeBytes> last{};
      std::memcpy(last.data(), held_.data(), pending_);
      mixStripes(lanes, last.data(), 1);
    }
    std::uint64_t folded = count_ * golden;
    for (const std::uint64_t lane : lanes) folded = rotate(folded ^ lane, 27) * golden + offset;
    // The finish of splitmix64: every bit of the result depends on every bit of the fold.
    folded = (folded ^ (folded >> 30)) * 0xbf58476d1ce4e5b9ULL;
    folded = (folded ^ (folded >> 27)) * 0x94d049bb133111ebULL;
    return folded ^ (folded >> 31);
  }

  // Sixteen lower-case hexadecimal digits, as the datasets store it.
  std::string text() const { return digestText(value()); }

private:
  static constexpr std::size_t laneCount = 4;
  static constexpr std::size_t stripeBytes = laneCount * sizeof(std::uint64_t);
  static constexpr std::uint64_t golden = 0x9e3779b97f4a7c15ULL;
  static constexpr std::uint64_t spread = 0xc2b2ae3d27d4eb4fULL;
  static constexpr std::uint64_t offset = 14695981039346656037ULL;
  using Lanes = std::array<std::uint64_t, laneCount>;

  static constexpr std::uint64_t rotate(std::uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
  }

  // The lanes kept in locals while the stripes pass, so that they stay in registers.
  static void mixStripes(Lanes& lanes, const unsigned char* in, std::size_t stripes) {
    Lanes local = lanes;
    for (std::size_t stripe = 0; stripe < stripes; ++stripe, in += stripeBytes)
      for (std::size_t lane = 0; lane < laneCount; ++lane) {
        std::uint64_t word;
        std::memcpy(&word, in + lane * sizeof word, sizeof word);
        local[lane] = rotate(local[lane] + word * spread, 31) * golden;
      }
    lanes = local;
  }

  Lanes lanes_ = {offset, offset + golden, offset + 2 * golden, offset + 3 * golden};
  std::array<unsigned char, stripeBytes> held_{};
  std::size_t pending_ = 0;
  std::uint64_t count_ = 0;
};

}  // namespace korv
