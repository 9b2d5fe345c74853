// The datasets' content digest: bytes added in pieces of any size digest as the same bytes added
// at once, and any damage (a single flipped bit anywhere, a zeroed block, rows exchanged) gives
// another digest.
#include "ContentDigest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The bytes of `count` doubles that differ from each other and from zero, cut to `size` bytes.
Bytes tableBytes(std::size_t count, std::size_t size) {
  std::vector<double> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = 0.3 + 1.1 * static_cast<double>(i);
  Bytes bytes(count * sizeof(double));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  bytes.resize(size);
  return bytes;
}

std::uint64_t digestOf(const Bytes& bytes) { return korv::ContentDigest().addBytes(bytes.data(), bytes.size()).value(); }

// The digest of the bytes added in pieces of the sizes given, cycling, as a table of rows is
// written in slabs.
std::uint64_t digestInPieces(const Bytes& bytes, const std::vector<std::size_t>& pieces) {
  korv::ContentDigest digest;
  std::size_t at = 0;
  for (std::size_t piece = 0; at < bytes.size(); ++piece) {
    const std::size_t size = std::min(pieces[piece % pieces.size()], bytes.size() - at);
    digest.addBytes(bytes.data() + at, size);
    at += size;
  }
  return digest.value();
}

TEST(ContentDigest, PiecesOfAnySizeDigestAsTheWholeBytes) {
  // Slabs of whole rows of 3 doubles (24 bytes) and of one float (4), pieces within, across and
  // of exactly one stripe of the lanes, empty pieces, and ends inside a stripe and a word.
  const std::vector<std::vector<std::size_t>> pieceSizes = {
      {1}, {7}, {24}, {31}, {32}, {33}, {4}, {24 * 13}, {24 * 250, 24, 24 * 7}, {0, 5, 64, 3, 0, 100}, {1 << 20}};
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{31}, std::size_t{32}, std::size_t{33},
                                 std::size_t{24000}, std::size_t{24003}}) {
    const Bytes bytes = tableBytes(3001, size);
    const std::uint64_t whole = digestOf(bytes);
    for (const auto& pieces : pieceSizes) EXPECT_EQ(digestInPieces(bytes, pieces), whole) << size << " bytes";
  }
  // Numbers added one by one are their bytes, and a later piece continues where they ended.
  const Bytes bytes = tableBytes(10, 80);
  std::int32_t code = 2;
  std::uint64_t rows = 10, columns = 1;
  Bytes header(sizeof code + sizeof rows + sizeof columns);
  std::memcpy(header.data(), &code, sizeof code);
  std::memcpy(header.data() + sizeof code, &rows, sizeof rows);
  std::memcpy(header.data() + sizeof code + sizeof rows, &columns, sizeof columns);
  Bytes all = header;
  all.insert(all.end(), bytes.begin(), bytes.end());
  EXPECT_EQ(korv::ContentDigest().add(code).add(rows).add(columns).addBytes(bytes.data(), bytes.size()).value(),
            digestOf(all));
}

// Each flip gives a digest of its own, not only one other than the sound bytes': lanes that took
// their words without mixing the high bits down would give a flip of the top bit of any word of
// a lane the same digest.
TEST(ContentDigest, EveryFlippedBitGivesAnotherDigest) {
  // 31 whole stripes and a tail of 11 bytes: every bit of every byte, the tail's too.
  const Bytes sound = tableBytes(126, 1003);
  const std::uint64_t expected = digestOf(sound);
  std::set<std::uint64_t> seen = {expected};
  for (std::size_t byte = 0; byte < sound.size(); ++byte)
    for (int bit = 0; bit < 8; ++bit) {
      Bytes damaged = sound;
      damaged[byte] ^= static_cast<unsigned char>(1u << bit);
      EXPECT_TRUE(seen.insert(digestOf(damaged)).second) << "byte " << byte << ", bit " << bit;
    }
  // Zero bytes of each count up to three stripes: the length counts, not only the bytes.
  for (std::size_t size = 0; size <= 96; ++size)
    EXPECT_TRUE(seen.insert(digestOf(Bytes(size, 0))).second) << size << " zero bytes";
}

TEST(ContentDigest, ZeroedBlocksAndWiderDamageGiveAnotherDigest) {
  const std::size_t size = (1 << 20) + 5;  // two chunks of 512 KiB and a tail
  const Bytes sound = tableBytes(size / 8 + 1, size);
  const auto zeroed = [](std::size_t from, std::size_t count) {
    return [from, count](Bytes& bytes) { std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), count, 0); };
  };
  const auto flipped = [](std::vector<std::size_t> bytes, unsigned char mask) {
    return [bytes, mask](Bytes& table) {
      for (const std::size_t at : bytes) table[at] ^= mask;
    };
  };
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"all zeroed", zeroed(0, size)},
      {"the first chunk zeroed", zeroed(0, 512 * 1024)},
      {"the second chunk zeroed", zeroed(512 * 1024, 512 * 1024)},
      {"a block across the chunks zeroed", zeroed(300000, 400000)},
      {"one value zeroed", zeroed(8 * 1000, 8)},
      {"the tail zeroed", zeroed(size - 5, 5)},
      // The sign bits of two values that meet in the same lane, and of four side by side.
      {"two signs in one lane", flipped({7, 7 + 32}, 0x80)},
      {"two signs a chunk apart", flipped({7, 7 + 512 * 1024}, 0x80)},
      {"four signs side by side", flipped({7, 15, 23, 31}, 0x80)},
      {"two rows of 3 values exchanged",
       [](Bytes& bytes) { std::swap_ranges(bytes.begin() + 24 * 10, bytes.begin() + 24 * 11, bytes.begin() + 24 * 50); }},
      {"two values of a row exchanged",
       [](Bytes& bytes) { std::swap_ranges(bytes.begin() + 800, bytes.begin() + 808, bytes.begin() + 808); }},
  };
  const std::uint64_t expected = digestOf(sound);
  std::set<std::uint64_t> seen = {expected};
  for (const auto& c : cases) {
    Bytes damaged = sound;
    c.damage(damaged);
    ASSERT_NE(damaged, sound) << c.what;
    EXPECT_TRUE(seen.insert(digestOf(damaged)).second) << c.what;
  }
}

}  // namespace
