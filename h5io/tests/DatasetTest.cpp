// Round trips of two-dimensional tables through the layer, for every element type and shape.
#include "TestFiles.h"

#include "h5io/h5io.h"

#include <gtest/gtest.h>
#include <hdf5.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numeric>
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
      "The HDF5 dataset '/RESULTS/damaged' fails its checksum: the file is damaged.");
  std::vector<double> rows, plain;
  h5io::openDataset(file, "/RESULTS/rows").readInto(rows);
  EXPECT_EQ(rows, values) << "the flip lies in the other dataset";
  h5io::openDataset(file, "/RESULTS/plain").readInto(plain);
  EXPECT_NE(plain[1], marked + 1.0);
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
