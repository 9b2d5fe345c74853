// Round trips of two-dimensional tables through the layer, for every element type and shape.
#include "TestFiles.h"

#include "FileDamage.h"

#include "h5io/h5io.h"

#include <gtest/gtest.h>
#include <hdf5.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using h5io::Dimensions;

template <typename T>
class H5ioTableRoundTrip : public ::testing::Test {};

using ElementTypes = ::testing::Types<std::int32_t, float, double>;
TYPED_TEST_SUITE(H5ioTableRoundTrip, ElementTypes);

// 1 x 1, 1 x n and n x m tables come back with their shape, stored type and every value.
TYPED_TEST(H5ioTableRoundTrip, EveryShapeKeepsShapeTypeAndValues) {
  using T = TypeParam;
  const std::string name = h5io::test::freshPath("tables.h5");
  const std::vector<Dimensions> shapes = {{1, 1}, {1, 7}, {5, 3}};
  {
    const h5io::File file = h5io::openFile(name, h5io::Truncate);
    for (const Dimensions& shape : shapes) {
      std::vector<T> values(shape[0] * shape[1]);
      std::iota(values.begin(), values.end(), T(-2));
      const std::string path = "tables/" + std::to_string(shape[0]) + "x" + std::to_string(shape[1]);
      EXPECT_EQ(h5io::write(file, path, values.data(), shape).getPath(), path);
    }
  }
  const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
  for (const Dimensions& shape : shapes) {
    const std::string path = "tables/" + std::to_string(shape[0]) + "x" + std::to_string(shape[1]);
    SCOPED_TRACE(path);
    h5io::Dataset set = h5io::openDataset(file, path);
    EXPECT_EQ(set.readDimensions(), shape);
    EXPECT_EQ(set.readDataType(), h5io::dataTypeOf<T>());
    EXPECT_EQ(h5io::readSize(file, path), shape);

    const h5io::ArrayVariant stored = set.read();
    ASSERT_EQ(stored.index(), static_cast<std::size_t>(h5io::dataTypeOf<T>()));
    const auto& table = std::get<h5io::ArrayBuffer<T>>(stored);
    for (std::uint64_t row = 0; row < shape[0]; ++row)
      for (std::uint64_t column = 0; column < shape[1]; ++column)
        EXPECT_EQ(table.at(row, column), T(-2) + T(row * shape[1] + column));

    std::vector<T> flat(shape[0] * shape[1]);
    set.readInto(flat.data(), flat.size());
    EXPECT_EQ(flat.front(), T(-2));
    EXPECT_EQ(flat.back(), T(-2) + T(flat.size() - 1));
    EXPECT_EQ(set.readArray<T>().count(), flat.size());
  }
  EXPECT_EQ(h5io::openDataset(file, "tables/1x1").readScalar<T>(), T(-2));
}

TEST(H5ioTableRead, ColumnSelectionDeliversOneValuePerRow) {
  const std::string name = h5io::test::freshPath("column.h5");
  const h5io::File file = h5io::openFile(name, h5io::Truncate);
  std::vector<double> values(15);
  std::iota(values.begin(), values.end(), 0.0);
  h5io::write(file, "table", values.data(), {5, 3});

  h5io::Dataset set = h5io::openDataset(file, "table");
  set.selectColumn(2);
  EXPECT_EQ(set.readDimensions(), (Dimensions{5, 1}));
  std::vector<double> column;
  set.readInto(column);
  EXPECT_EQ(column, (std::vector<double>{2, 5, 8, 11, 14}));
  const auto buffer = set.readArray<double>();
  EXPECT_EQ(buffer.dims(), (std::array<std::uint64_t, 2>{5, 1}));
  EXPECT_EQ(buffer.at(4, 0), 14.0);
}

TEST(H5ioTableRead, RequestedTypeIsConvertedFromTheStoredOne) {
  const std::string name = h5io::test::freshPath("convert.h5");
  const h5io::File file = h5io::openFile(name, h5io::Truncate);
  const std::int32_t integers[] = {1, -2, 3, 4};
  h5io::write(file, "ints", integers, {2, 2});

  h5io::Dataset set = h5io::openDataset(file, "ints");
  set.setDataType(h5io::dataTypeFromTypeName("double"));
  const h5io::ArrayVariant stored = set.read();
  EXPECT_EQ(std::get<h5io::ArrayBuffer<double>>(stored).at(0, 1), -2.0);

  std::vector<std::vector<double>> rows;
  set.readInto(rows);
  EXPECT_EQ(rows, (std::vector<std::vector<double>>{{1, -2}, {3, 4}}));
  std::vector<std::vector<std::int32_t>> intRows;
  h5io::openDataset(file, "ints").readInto(intRows);
  EXPECT_EQ(intRows, (std::vector<std::vector<std::int32_t>>{{1, -2}, {3, 4}}));
}

TEST(H5ioTableWrite, ReusesADatasetOfTheSameExtentAndKeepsItsAttribute) {
  const std::string name = h5io::test::freshPath("reuse.h5");
  const h5io::File file = h5io::openFile(name, h5io::Truncate);
  const double first[] = {1, 2, 3}, second[] = {4, 5, 6};
  h5io::write(file, "/RESULTS/CellsAll/HydState/0000000", first, {1, 3}).setAttribute("t", 0.5);
  h5io::write(file, "/RESULTS/CellsAll/HydState/0000000", second, {1, 3}).setAttribute("t", 7.25);

  std::vector<double> back;
  h5io::openDataset(file, "/RESULTS/CellsAll/HydState/0000000").readInto(back);
  EXPECT_EQ(back, (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(h5io::readAttribute(file, "/RESULTS/CellsAll/HydState/0000000", "t"), 7.25);

  h5io::writeAttribute(file, "/RESULTS/CellsAll/HydState/0000000", "t", -1.0);
  EXPECT_EQ(h5io::readAttribute(file, "/RESULTS/CellsAll/HydState/0000000", "t"), -1.0);
  EXPECT_TRUE(h5io::exists(file, "/RESULTS/CellsAll"));
}

// Where in its file a dataset keeps its values, and their bytes there.
struct StoredBytes {
  haddr_t offset = HADDR_UNDEF;
  std::vector<char> bytes;
};

StoredBytes storedBytes(const std::string& name, const std::string& path) {
  StoredBytes stored;
  {
    const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
    const hid_t set = H5Dopen2(file.id(), path.c_str(), H5P_DEFAULT);
    stored.offset = H5Dget_offset(set);
    stored.bytes.resize(H5Dget_storage_size(set));
    H5Dclose(set);
  }
  std::ifstream in(name, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(stored.offset));
  in.read(stored.bytes.data(), static_cast<std::streamsize>(stored.bytes.size()));
  EXPECT_TRUE(in.good()) << name;
  return stored;
}

// A table written in slabs of rows, the last slab first and with an empty slab at its end, is
// the dataset of the whole write: at the same place in the file, byte for byte.
TEST(H5ioTableWrite, RowsWrittenInSlabsGiveTheDatasetOfTheWholeWrite) {
  const std::string whole = h5io::test::freshPath("whole.h5"), slabs = h5io::test::freshPath("slabs.h5");
  std::vector<double> coordinates(1000 * 3);
  std::iota(coordinates.begin(), coordinates.end(), -0.5);
  std::vector<std::int32_t> topology(2501);
  std::iota(topology.begin(), topology.end(), -7);
  {
    const h5io::File file = h5io::openFile(whole, h5io::Truncate);
    h5io::write(file, "/NodesAll/Coordnts", coordinates.data(), {1000, 3});
    h5io::write(file, "/CellsAll/Topology", topology.data(), {2501, 1});
  }
  {
    const h5io::File file = h5io::openFile(slabs, h5io::Truncate);
    const h5io::DatasetHandle nodes = h5io::createOrOpenDataset<double>(file, "/NodesAll/Coordnts", {1000, 3});
    for (std::uint64_t slab = 25; slab-- > 0;) nodes.writeRows(40 * slab, &coordinates[120 * slab], 40);
    const h5io::DatasetHandle cells = h5io::createOrOpenDataset<std::int32_t>(file, "/CellsAll/Topology", {2501, 1});
    for (std::uint64_t slab = 26; slab-- > 0;)
      cells.writeRows(100 * slab, &topology[100 * slab], std::min<std::uint64_t>(100, 2501 - 100 * slab));
    cells.writeRows<std::int32_t>(2501, nullptr, 0);
  }
  for (const char* path : {"/NodesAll/Coordnts", "/CellsAll/Topology"}) {
    SCOPED_TRACE(path);
    const StoredBytes expected = storedBytes(whole, path), written = storedBytes(slabs, path);
    EXPECT_NE(expected.offset, HADDR_UNDEF);
    EXPECT_EQ(written.offset, expected.offset);
    EXPECT_TRUE(written.bytes == expected.bytes);
  }
  std::vector<double> back;
  h5io::openDataset(h5io::openFile(slabs, h5io::ReadOnly), "/NodesAll/Coordnts").readInto(back);
  EXPECT_EQ(back, coordinates);
}

TEST(H5ioAttributes, UnsignedCountIsStoredAsUnsigned32AndReplacesAnyEarlierOne) {
  const h5io::File file = h5io::openFile(h5io::test::freshPath("count.h5"), h5io::Truncate);
  const std::int32_t topology[] = {4, 0, 1, 2};
  h5io::write(file, "/CellsAll/Topology", topology, {4, 1});
  h5io::writeAttribute(file, "/CellsAll/Topology", "number_of_elements", 2.5);
  h5io::writeAttribute(file, "/CellsAll/Topology", "number_of_elements", std::uint32_t{4000000000u});

  const hid_t attribute = H5Aopen_by_name(file.id(), "/CellsAll/Topology", "number_of_elements",
                                          H5P_DEFAULT, H5P_DEFAULT);
  ASSERT_GE(attribute, 0);
  const hid_t type = H5Aget_type(attribute);
  EXPECT_EQ(H5Tget_class(type), H5T_INTEGER);
  EXPECT_EQ(H5Tget_size(type), 4u);
  EXPECT_EQ(H5Tget_sign(type), H5T_SGN_NONE);
  H5Tclose(type);
  H5Aclose(attribute);
  EXPECT_EQ(h5io::readAttribute(file, "/CellsAll/Topology", "number_of_elements"), 4e9);
}

TEST(H5ioTableWrite, EmptyTableIsCreatedWithItsShape) {
  const std::string name = h5io::test::freshPath("empty.h5");
  const h5io::File file = h5io::openFile(name, h5io::Truncate);
  h5io::write<double>(file, "none", nullptr, {0, 3});
  h5io::Dataset set = h5io::openDataset(file, "none");
  EXPECT_EQ(set.readDimensions(), (Dimensions{0, 3}));
  EXPECT_EQ(set.readArray<double>().count(), 0u);
}

// Flips one bit of the first stored copy of the value in the file.
void flipBitOf(const std::string& name, double value) {
  std::fstream file(name, std::ios::in | std::ios::out | std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string pattern(reinterpret_cast<const char*>(&value), sizeof(value));
  const std::size_t at = bytes.find(pattern);
  ASSERT_NE(at, std::string::npos) << name;
  file.seekp(static_cast<std::streamoff>(at + 3));
  file.put(static_cast<char>(bytes[at + 3] ^ 0x10));
}

// A checksummed table (chunked: here more rows than one chunk holds, and slabs of rows) reads
// back as written, in its shape and as a column; one bit flipped in it is refused naming the
// dataset, while the same flip in a plain table passes unnoticed.
TEST(H5ioTableWrite, ChecksummedTableReadsBackAndRefusesAFlippedBit) {
  const std::string name = h5io::test::freshPath("checksummed.h5");
  const double marked = 1.234567890123e-200;
  std::vector<double> values(200000 * 2);
  std::iota(values.begin(), values.end(), 0.5);
  values[300001] = marked;
  {
    const h5io::File file = h5io::openFile(name, h5io::Truncate);
    h5io::write(file, "/RESULTS/damaged", values.data(), {200000, 2}, h5io::Storage::Checksummed);
    const h5io::DatasetHandle rows =
        h5io::createOrOpenDataset<double>(file, "/RESULTS/rows", {200000, 2}, h5io::Storage::Checksummed);
    for (std::uint64_t slab = 0; slab < 4; ++slab) rows.writeRows(50000 * slab, &values[100000 * slab], 50000);
    const std::vector<double> plain = {2.0, marked + 1.0, 3.0};
    h5io::write(file, "/RESULTS/plain", plain.data(), {3, 1});
    h5io::write<double>(file, "/RESULTS/empty", nullptr, {0, 1}, h5io::Storage::Checksummed);
  }
  {
    const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
    for (const char* path : {"/RESULTS/damaged", "/RESULTS/rows"}) {
      std::vector<double> back;
      h5io::openDataset(file, path).readInto(back);
      EXPECT_EQ(back, values) << path;
    }
    std::vector<double> column;
    h5io::openDataset(file, "/RESULTS/rows").selectColumn(1).readInto(column);
    EXPECT_EQ(column[150000], marked);
    EXPECT_EQ(h5io::openDataset(file, "/RESULTS/empty").readDimensions(), (Dimensions{0, 1}));
  }
  flipBitOf(name, marked);
  flipBitOf(name, marked + 1.0);
  const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
  h5io::test::expectSilentFailure<h5io::ChecksumMismatch>(
      [&] {
        std::vector<double> back;
        h5io::openDataset(file, "/RESULTS/damaged").readInto(back);
      },
      "The HDF5 dataset '/RESULTS/damaged' of the file '" + name + "' fails its checksum: the file is damaged.");
  std::vector<double> rows, plain;
  h5io::openDataset(file, "/RESULTS/rows").readInto(rows);
  EXPECT_EQ(rows, values) << "the flip lies in the other dataset";
  h5io::openDataset(file, "/RESULTS/plain").readInto(plain);
  EXPECT_NE(plain[1], marked + 1.0);
}

// The text of a dataset's digest attribute (16 characters, no terminator); empty without one.
std::string digestAttribute(const h5io::File& file, const std::string& path) {
  const hid_t set = H5Dopen2(file.id(), path.c_str(), H5P_DEFAULT);
  std::string text;
  if (set >= 0 && H5Aexists(set, "digest") > 0) {
    const hid_t attribute = H5Aopen(set, "digest", H5P_DEFAULT);
    const hid_t type = H5Aget_type(attribute);
    text.assign(H5Tget_size(type), '\0');
    if (H5Aread(attribute, type, text.data()) < 0) text.clear();
    H5Tclose(type);
    H5Aclose(attribute);
  }
  if (set >= 0) H5Dclose(set);
  return text;
}

// A checksummed table written in slabs of rows of odd sizes, whose bytes end inside the digest's
// words and stripes, carries the digest of the same table written at once, and reads back.
TEST(H5ioTableWrite, ChecksummedSlabsOfOddSizesCarryTheDigestOfTheWholeWrite) {
  std::vector<double> coordinates(1000 * 3);
  std::iota(coordinates.begin(), coordinates.end(), -0.5);
  std::vector<std::int32_t> topology(2501);
  std::iota(topology.begin(), topology.end(), -7);
  std::vector<float> depths(999 * 5);
  std::iota(depths.begin(), depths.end(), 0.25f);
  const h5io::File file = h5io::openFile(h5io::test::freshPath("odd_slabs.h5"), h5io::Truncate);
  // Writes the table at once and in slabs of the row counts given (cycling), then compares.
  const auto compare = [&](const char* name, const auto& values, std::uint64_t columns,
                           const std::vector<std::uint64_t>& slabRows) {
    SCOPED_TRACE(name);
    using T = typename std::decay_t<decltype(values)>::value_type;
    const std::uint64_t rows = values.size() / columns;
    const std::string whole = std::string("/whole/") + name, slabs = std::string("/slabs/") + name;
    h5io::write(file, whole, values.data(), {rows, columns}, h5io::Storage::Checksummed);
    const h5io::DatasetHandle set = h5io::createOrOpenDataset<T>(file, slabs, {rows, columns}, h5io::Storage::Checksummed);
    std::uint64_t first = 0;
    for (std::size_t slab = 0; first < rows; ++slab) {
      const std::uint64_t count = std::min(slabRows[slab % slabRows.size()], rows - first);
      set.writeRows(first, values.data() + first * columns, count);
      first += count;
    }
    const std::string digest = digestAttribute(file, whole);
    EXPECT_EQ(digest.size(), 16u);
    EXPECT_EQ(digestAttribute(file, slabs), digest);
    std::vector<T> back(values.size());
    h5io::openDataset(file, slabs).readInto(back.data(), back.size());
    EXPECT_TRUE(back == values);
  };
  compare("coordinates", coordinates, 3, {1, 7, 13, 250});
  compare("topology", topology, 1, {3, 1, 999});
  compare("depths", depths, 5, {11, 2});
  compare("one_slab", depths, 5, {999});
}

// A checksummed table carries the digest of its type, shape and bytes: a chunk zeroed whole with
// its Fletcher-32 checksum, which that checksum takes for sound, fails as a damaged dataset, in
// whichever type it is read. Every read refuses a stored number type no writer writes (a flipped
// bit of the type message), and one of another type than its digest was taken of. A plain table
// (as earlier versions wrote every file) has no digest and reads as before.
TEST(H5ioTableWrite, AZeroedChunkOrADamagedTypeIsRefusedNamingTheDataset) {
  const std::string sound = h5io::test::freshPath("sound.h5");
  std::vector<double> values(400 * 3);
  std::iota(values.begin(), values.end(), 1.5);
  std::vector<std::int32_t> ids(50);
  std::iota(ids.begin(), ids.end(), -7);
  {
    const h5io::File file = h5io::openFile(sound, h5io::Truncate);
    h5io::write(file, "/digested", values.data(), {400, 3}, h5io::Storage::Checksummed);
    const h5io::DatasetHandle rows = h5io::createOrOpenDataset<double>(file, "/rows", {400, 3}, h5io::Storage::Checksummed);
    for (std::uint64_t slab = 0; slab < 4; ++slab) rows.writeRows(100 * slab, &values[300 * slab], 100);
    // Rows written out of order keep no digest (a stale one would refuse them).
    const h5io::DatasetHandle shuffled = h5io::createOrOpenDataset<double>(file, "/shuffled", {400, 3}, h5io::Storage::Checksummed);
    shuffled.writeRows(0, values.data(), 200);
    shuffled.writeRows(300, &values[900], 100);
    shuffled.writeRows(200, &values[600], 100);
    h5io::write(file, "/plain", values.data(), {400, 3});
    h5io::write(file, "/ids", ids.data(), {50, 1}, h5io::Storage::Checksummed);
    // A plain write over a digested table drops its digest with its values.
    h5io::write(file, "/rewritten", ids.data(), {50, 1}, h5io::Storage::Checksummed);
    h5io::write(file, "/rewritten", ids.data(), {50, 1});
  }
  namespace damage = h5io::testing;
  const auto zeroed = [&](const std::string& path) {
    return [path](const std::string& file) { damage::zeroBytes(file, damage::storedBytes(file, path)); };
  };
  const auto flipped = [&](const std::string& path, std::uint64_t byte, int bit) {
    return [path, byte, bit](const std::string& file) {
      damage::flipBit(file, damage::datatypeMessage(file, path).offset + byte, bit);
    };
  };
  const std::string zeroes = "fails its checksum: the file is damaged.";
  const std::string unwritten = ", a type that no Korvella program writes: the file is damaged.";
  const struct {
    const char* what;
    std::string path;
    std::function<void(const std::string&)> damage;
    std::string refusal;  // after "The HDF5 dataset '<path>' of the file '<file>' "; empty: read as written
  } cases[] = {
      {"a digested table zeroed", "/digested", zeroed("/digested"), zeroes},
      {"a table of slabs zeroed", "/rows", zeroed("/rows"), zeroes},
      {"an integer table zeroed", "/ids", zeroed("/ids"), zeroes},
      {"a plain table zeroed", "/plain", zeroed("/plain"), "(read as zeros)"},
      {"slabs out of order zeroed", "/shuffled", zeroed("/shuffled"), "(read as zeros)"},
      {"a table rewritten plain zeroed", "/rewritten", zeroed("/rewritten"), "(read as zeros)"},
      {"the byte order", "/digested", flipped("/digested", 1, 0), "holds 8-byte floats of big-endian byte order" + unwritten},
      {"the exponent bias of a plain table", "/plain", flipped("/plain", 16, 3),
       "holds 8-byte floats of a layout of their own (exponent bias 1015, not 1023)" + unwritten},
      {"the element size", "/rows", flipped("/rows", 4, 4), "holds 24-byte floats" + unwritten},
      {"the sign of integers", "/ids", flipped("/ids", 1, 3),
       "holds 4-byte unsigned integers, not the type it was written with: the file is damaged."},
      {"a reserved bit", "/digested", flipped("/digested", 3, 0), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = h5io::test::freshPath("damaged.h5");
    std::filesystem::copy_file(sound, name, std::filesystem::copy_options::overwrite_existing);
    c.damage(name);
    const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
    if (c.refusal.empty() || c.refusal.front() == '(') {
      std::vector<double> back;
      h5io::openDataset(file, c.path).readInto(back);
      if (c.refusal.empty()) EXPECT_EQ(back, c.path == "/ids" ? std::vector<double>(ids.begin(), ids.end()) : values);
      else EXPECT_EQ(back, std::vector<double>(back.size(), 0.0));
      continue;
    }
    // Read as stored, converted into another type, or typed by a caller: each refused so.
    const std::string refusal = "The HDF5 dataset '" + c.path + "' of the file '" + name + "' " + c.refusal;
    h5io::test::expectSilentFailure<h5io::DamagedData>([&] { h5io::openDataset(file, c.path).read(); }, refusal);
    h5io::test::expectSilentFailure<h5io::DamagedData>([&] { h5io::openDataset(file, c.path).readArray<float>(); },
                                                       refusal);
  }
}

// Writes the attribute's value with the library, as a tool that knows nothing of covers does.
void overwriteAttribute(const h5io::File& file, const std::string& path, const char* name, double value) {
  const hid_t object = H5Oopen(file.id(), path.c_str(), H5P_DEFAULT);
  const hid_t attribute = H5Aopen(object, name, H5P_DEFAULT);
  EXPECT_GE(H5Awrite(attribute, H5T_NATIVE_DOUBLE, &value), 0) << path;
  H5Aclose(attribute);
  H5Oclose(object);
}

// The time of a checksummed output is covered by its digest: two outputs exchanged with their
// times put back (also with their covers) are refused naming the dataset and the file, while a
// time or values written anew through the layer, a plain table and a file written before the
// covers read as written.
TEST(H5ioTableWrite, AnOutputsTimeChangedOnItsOwnIsRefusedNamingTheDatasetAndTheFile) {
  const std::string sound = h5io::test::freshPath("sound.h5");
  const std::vector<double> early = {1, 2, 3}, late = {4, 5, 6};
  {
    const h5io::File file = h5io::openFile(sound, h5io::Truncate);
    for (const auto& [path, values, time] : {std::tuple{"/Depth/0", early, 0.0}, std::tuple{"/Depth/1", late, 100.0}})
      h5io::write(file, path, values.data(), {3, 1}, h5io::Storage::Checksummed).setAttribute("t", time);
    h5io::write(file, "/plain", early.data(), {3, 1}).setAttribute("t", 0.0);
  }
  const auto exchanged = [](const h5io::File& file) {
    H5Lmove(file.id(), "/Depth/0", file.id(), "/Depth/kept", H5P_DEFAULT, H5P_DEFAULT);
    H5Lmove(file.id(), "/Depth/1", file.id(), "/Depth/0", H5P_DEFAULT, H5P_DEFAULT);
    H5Lmove(file.id(), "/Depth/kept", file.id(), "/Depth/1", H5P_DEFAULT, H5P_DEFAULT);
  };
  const auto copyCover = [](const h5io::File& file, const char* from, const char* to) {
    const hid_t objects[] = {H5Oopen(file.id(), from, H5P_DEFAULT), H5Oopen(file.id(), to, H5P_DEFAULT)};
    const hid_t source = H5Aopen(objects[0], "digest of t", H5P_DEFAULT);
    char text[16];
    const hid_t type = H5Aget_type(source);
    H5Aread(source, type, text);
    const hid_t target = H5Aopen(objects[1], "digest of t", H5P_DEFAULT);
    EXPECT_GE(H5Awrite(target, type, text), 0);
    for (const hid_t id : {source, target}) H5Aclose(id);
    for (const hid_t id : objects) H5Oclose(id);
    H5Tclose(type);
  };
  const std::string refused = "holds in its attribute 't' another value than it was written with";
  const struct {
    const char* what;
    std::function<void(const h5io::File&)> change;
    double time;                    // of /Depth/0 as read, where it is read
    std::vector<double> depth;      // its values
  } cases[] = {
      {"sound", [](const h5io::File&) {}, 0.0, early},
      {"exchanged, times put back",
       [&](const h5io::File& file) {
         exchanged(file);
         overwriteAttribute(file, "/Depth/0", "t", 0.0);
         overwriteAttribute(file, "/Depth/1", "t", 100.0);
       },
       -1.0, {}},
      {"exchanged, times and covers put back",
       [&](const h5io::File& file) {
         copyCover(file, "/Depth/0", "/Depth/1");  // (a cover of 100 s, still under its values)
         copyCover(file, "/Depth/1", "/Depth/0");
         exchanged(file);
         overwriteAttribute(file, "/Depth/0", "t", 0.0);
         overwriteAttribute(file, "/Depth/1", "t", 100.0);
       },
       -1.0, {}},
      {"a time written anew", [](const h5io::File& file) { h5io::writeAttribute(file, "/Depth/0", "t", 50.0); },
       50.0, early},
      {"values written anew",
       [&](const h5io::File& file) { h5io::write(file, "/Depth/0", late.data(), {3, 1}, h5io::Storage::Checksummed); },
       0.0, late},
      {"written before the covers",
       [](const h5io::File& file) {
         H5Adelete_by_name(file.id(), "/Depth/0", "digest of t", H5P_DEFAULT);
         overwriteAttribute(file, "/Depth/0", "t", 7.0);
       },
       7.0, early},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = h5io::test::freshPath("relabelled.h5");
    std::filesystem::copy_file(sound, name, std::filesystem::copy_options::overwrite_existing);
    c.change(h5io::openFile(name, h5io::ReadWrite));
    const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
    if (c.depth.empty()) {
      for (const char* path : {"/Depth/0", "/Depth/1"})
        h5io::test::expectSilentFailure<h5io::DamagedData>(
            [&] { h5io::readAttribute(file, path, "t"); },
            "The HDF5 dataset '" + std::string(path) + "' of the file '" + name + "' " + refused +
                ": the file is damaged.");
      continue;
    }
    EXPECT_EQ(h5io::readAttribute(file, "/Depth/0", "t"), c.time);
    std::vector<double> depth;
    h5io::openDataset(file, "/Depth/0").readInto(depth);
    EXPECT_EQ(depth, c.depth);
  }
  // Nothing covers a plain table's time.
  {
    const h5io::File file = h5io::openFile(sound, h5io::ReadWrite);
    overwriteAttribute(file, "/plain", "t", 9.0);
  }
  EXPECT_EQ(h5io::readAttribute(h5io::openFile(sound, h5io::ReadOnly), "/plain", "t"), 9.0);
}

// A member of a group whose object header no longer reads is named as damage of the file, where
// the group's listing meets it.
TEST(H5ioTableWrite, AMemberWhoseHeaderDoesNotReadIsNamedByTheGroupsListing) {
  const std::string name = h5io::test::freshPath("header.h5");
  {
    const h5io::File file = h5io::openFile(name, h5io::Truncate);
    const double one = 1.0;
    h5io::write(file, "/RESULTS/a/0000000", &one, {1, 1});
    h5io::write(file, "/RESULTS/a/0000001", &one, {1, 1});
  }
  // The class of the type message's first nibble set to one the library does not know.
  h5io::testing::flipBit(name, h5io::testing::datatypeMessage(name, "/RESULTS/a/0000001").offset, 3);
  const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
  h5io::test::expectSilentFailure<h5io::DamagedStructure>(
      [&] { h5io::listDatasets(file, "/RESULTS/a"); },
      "The HDF5 object '/RESULTS/a/0000001' of the file '" + name +
          "' cannot be opened (its header does not read): the file is damaged.");
}

// A group whose header no longer reads is named as damage where a path is looked for through it,
// not taken for missing (which a reader takes for a file written without it).
TEST(H5ioTableWrite, AGroupWhoseHeaderDoesNotReadIsNamedWhereAPathLeadsThroughIt) {
  const std::string name = h5io::test::freshPath("group.h5");
  {
    const h5io::File file = h5io::openFile(name, h5io::Truncate);
    const double one = 1.0;
    h5io::write(file, "/RESULTS/a/0000000", &one, {1, 1});
  }
  h5io::testing::zeroBytes(name, {{h5io::testing::objectHeader(name, "/RESULTS/a"), 16}});
  const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
  EXPECT_TRUE(h5io::exists(file, "/RESULTS/a")) << "its link is sound";
  h5io::test::expectSilentFailure<h5io::DamagedStructure>(
      [&] { h5io::exists(file, "/RESULTS/a/0000000"); },
      "The HDF5 object '/RESULTS/a' of the file '" + name +
          "' cannot be opened (its header does not read): the file is damaged.");
  EXPECT_FALSE(h5io::exists(file, "/RESULTS/b/0000000")) << "a group that is not there";
}

TEST(H5ioArrayBuffer, ZeroFilledRowMajorAndTakenOver) {
  h5io::ArrayBuffer<float> buffer({2, 4});
  EXPECT_EQ(buffer.count(), 8u);
  EXPECT_EQ(buffer.at(1, 3), 0.0f);
  buffer.at(1, 2) = 5.0f;
  EXPECT_EQ(buffer.data()[6], 5.0f);
  float* owned = buffer.takeData();
  EXPECT_EQ(owned[6], 5.0f);
  std::free(owned);
  EXPECT_THROW(buffer.at(0, 0), h5io::OutOfBoundsAccess);
}

}  // namespace
