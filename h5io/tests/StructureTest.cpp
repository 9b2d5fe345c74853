// The walk of a whole file's structure: a sound file (with a group of many links in the indexed
// storage the CGNS library's files use, attributes, datasets and a group linked into itself)
// reads whole; one bit flipped in each kind of structure a reader meets on its way is refused
// silently, naming the object, one in the superblock on opening; a file that is missing or no
// HDF5 file cannot be opened.
#include "ProcessRun.h"
#include "TestFiles.h"

#include "h5io/Exceptions.h"
#include "h5io/Structure.h"

#include <gtest/gtest.h>
#include <hdf5.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The file address of an object's header.
haddr_t headerOf(hid_t file, const char* path) {
  H5O_info_t info{};
  EXPECT_GE(H5Oget_info_by_name2(file, path, &info, H5O_INFO_BASIC, H5P_DEFAULT), 0) << path;
  return info.addr;
}

// As the CGNS library makes its files: the 1.8 format, links tracked and indexed in creation
// order. "/many" holds 24 datasets (more than a group keeps in its header, so in a fractal heap
// with a name and a creation-order index); every object carries a text attribute.
struct Sample {
  std::string path = h5io::test::freshPath("sample.h5");
  haddr_t datasetHeader = 0;  // of "/many/d07"
  Sample() {
    const hid_t access = H5Pcreate(H5P_FILE_ACCESS), creation = H5Pcreate(H5P_FILE_CREATE);
    H5Pset_libver_bounds(access, H5F_LIBVER_V18, H5F_LIBVER_V18);
    H5Pset_link_creation_order(creation, H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED);
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, creation, access);
    const hid_t groups = H5Pcreate(H5P_GROUP_CREATE);
    H5Pset_link_creation_order(groups, H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED);
    const hid_t many = H5Gcreate2(file, "/many", H5P_DEFAULT, groups, H5P_DEFAULT);
    const hid_t few = H5Gcreate2(file, "/few", H5P_DEFAULT, groups, H5P_DEFAULT);
    const hsize_t count = 16;
    const hid_t space = H5Screate_simple(1, &count, nullptr);
    const hid_t text = H5Tcopy(H5T_C_S1);
    H5Tset_size(text, 12);
    const hid_t scalar = H5Screate(H5S_SCALAR);
    const auto label = [&](hid_t object, const char* value) {
      const hid_t attribute = H5Acreate2(object, "label", text, scalar, H5P_DEFAULT, H5P_DEFAULT);
      char padded[12] = {};
      std::snprintf(padded, sizeof padded, "%s", value);
      H5Awrite(attribute, text, padded);
      H5Aclose(attribute);
    };
    label(many, "many");
    std::vector<double> values(count, 1.5);
    for (int d = 0; d < 24; ++d) {
      char name[8];
      std::snprintf(name, sizeof name, "d%02d", d);
      const hid_t dataset = H5Dcreate2(many, name, H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
      H5Dwrite(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
      label(dataset, name);
      H5Dclose(dataset);
    }
    H5Lcreate_hard(file, "/few", few, "itself", H5P_DEFAULT, H5P_DEFAULT);
    datasetHeader = headerOf(file, "/many/d07");
    for (const hid_t id : {space, scalar})
      H5Sclose(id);
    H5Tclose(text);
    H5Gclose(many);
    H5Gclose(few);
    H5Pclose(groups);
    H5Fclose(file);
    H5Pclose(access);
    H5Pclose(creation);
  }
};

TEST(H5ioStructure, ASoundFileReadsWholeAndAFlipInAnyStructureOnTheWayIsRefused) {
  const Sample sample;
  EXPECT_NO_THROW(h5io::checkStructure(sample.path));  // also through the group linked into itself
  const std::string good = korv::testing::readTextFile(sample.path);
  const std::string damaged = h5io::test::freshPath("damaged.h5");
  const auto firstBlock = [&](const char* signature) {
    const std::size_t at = good.find(signature);
    EXPECT_NE(at, std::string::npos) << signature;
    return at;
  };
  const struct {
    const char* what;
    std::size_t at;  // the flipped byte
    const char* object;
  } cases[] = {
      // The records of the links of "/many", which a listing in name order copies into a table.
      {"a link record", firstBlock("FHDB") + 40, "/many"},
      {"the link heap's header", firstBlock("FRHP") + 30, "/many"},
      {"a link index's header", firstBlock("BTHD") + 12, "/many"},
      {"a leaf of a link index", firstBlock("BTLF") + 10, "/many"},
      {"a dataset's header with its attribute", static_cast<std::size_t>(sample.datasetHeader) + 20, "/many/d07"},
      {"the root group's header", firstBlock("OHDR") + 10, "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    bytes[c.at] = static_cast<char>(bytes[c.at] ^ 0x10);
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
    h5io::test::expectSilentFailure<h5io::DamagedStructure>(
        [&] { h5io::checkStructure(damaged); },
        "The HDF5 object '" + std::string(c.object) + "' of the file '" + damaged +
            "' does not read whole: the file is damaged.");
  }
  // The superblock (the end of the file it gives) holds its own checksum, met on opening.
  std::string bytes = good;
  bytes[30] = static_cast<char>(bytes[30] ^ 0x10);
  std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
  h5io::test::expectSilentFailure<h5io::OpenFileFailed>([&] { h5io::checkStructure(damaged); },
                                                         "Opening the HDF5 file at '" + damaged + "' failed.");
}

// In the earliest format no checksum covers a dataset's type message: a dataset whose number type
// is not this machine's native one (here as a flipped byte-order bit leaves it) is refused, since
// the other library would read its bytes as other numbers.
TEST(H5ioStructure, ADatasetOfANumberTypeNoWriterWritesIsRefused) {
  const std::string path = h5io::test::freshPath("foreign.h5");
  const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  const hsize_t count = 4;
  const hid_t space = H5Screate_simple(1, &count, nullptr);
  const double values[4] = {1, 2, 3, 4};
  for (const auto& [name, type] : {std::pair{"native", H5T_NATIVE_DOUBLE}, std::pair{"swapped", H5T_IEEE_F64BE}}) {
    const hid_t dataset = H5Dcreate2(file, name, type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    H5Dwrite(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values);
    H5Dclose(dataset);
  }
  H5Sclose(space);
  H5Fclose(file);
  h5io::test::expectSilentFailure<h5io::DamagedStructure>(
      [&] { h5io::checkStructure(path); },
      "The HDF5 object '/swapped' of the file '" + path +
          "' holds 8-byte floats of big-endian byte order, a type that no writer of it writes: the file is damaged.");
}

TEST(H5ioStructure, AMissingFileOrOneOfAnotherKindCannotBeOpened) {
  const std::string text = h5io::test::freshPath("notes.txt");
  std::ofstream(text) << "no HDF5 file\n";
  for (const std::string& path : {h5io::test::freshPath("missing.h5"), text})
    h5io::test::expectSilentFailure<h5io::OpenFileFailed>([&] { h5io::checkStructure(path); },
                                                           "Opening the HDF5 file at '" + path + "' failed.");
}

}  // namespace
