// What the kill-safe writing of the results files costs per output: the outputs of a plane with
// bed load on a mesh of a million cells (11 cell quantities of 1M values, 16 node quantities of
// 0.5M, each a checksummed dataset with its time, then a flush) written the same way twice, once
// through the layer's committing driver and once through the HDF5 library's default driver as
// the programs wrote before; then as the programs write them now, through the layer (Fletcher-32
// and the digest of each dataset), and read back whole as a continue reads a restart (both
// checks). Prints the milliseconds per output (the mean over the outputs after the first; of a
// read, over all), the file sizes, and how fast the dataset digest and the geometry digest take
// one cell table already in memory.
//
//   results_file_bench [cells (1000000)] [outputs (8)] [folder]
#include "ContentDigest.h"
#include "GeometryDigest.h"
#include "h5io/CommitDriver.h"
#include "h5io/Handle.h"
#include "h5io/h5io.h"

#include <hdf5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int cellQuantities = 11;
constexpr int nodeQuantities = 16;

// One dataset as the layer writes a checksummed one: chunks of 512 KiB with Fletcher-32.
bool writeQuantity(hid_t file, const std::string& path, const std::vector<double>& values, double t) {
  const hsize_t dims[2] = {values.size(), 1};
  const hsize_t chunk[2] = {std::min<hsize_t>(values.size(), 65536), 1};
  const h5io::Handle space(H5Screate_simple(2, dims, nullptr));
  const h5io::Handle creation(H5Pcreate(H5P_DATASET_CREATE));
  const h5io::Handle links(H5Pcreate(H5P_LINK_CREATE));
  H5Pset_chunk(creation.id(), 2, chunk);
  H5Pset_fletcher32(creation.id());
  H5Pset_create_intermediate_group(links.id(), 1);
  const h5io::Handle set(
      H5Dcreate2(file, path.c_str(), H5T_NATIVE_DOUBLE, space.id(), links.id(), creation.id(), H5P_DEFAULT));
  const h5io::Handle scalar(H5Screate(H5S_SCALAR));
  const h5io::Handle time(H5Acreate2(set.id(), "t", H5T_NATIVE_DOUBLE, scalar.id(), H5P_DEFAULT, H5P_DEFAULT));
  return set.valid() && H5Dwrite(set.id(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0 &&
         H5Awrite(time.id(), H5T_NATIVE_DOUBLE, &t) >= 0;
}

// The values of one output: a cell table and a node table that change from output to output.
struct OutputValues {
  std::vector<double> cells, nodes;
  OutputValues(int cellCount, int output)
      : cells(static_cast<std::size_t>(cellCount)), nodes(static_cast<std::size_t>(cellCount / 2)) {
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = 1e-3 * static_cast<double>(i + output);
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = 2e-3 * static_cast<double>(i + output);
  }
};

std::string quantityPath(bool cell, int quantity, int output) {
  return std::string(cell ? "/RESULTS/CellsAll/q" : "/RESULTS/NodesAll/q") + std::to_string(quantity) + "/" +
         std::to_string(output);
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Milliseconds per output after the first, writing `outputs` outputs into the file at path.
double writeOutputs(const std::string& path, hid_t access, int cells, int outputs) {
  const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access);
  if (file < 0) {
    std::fprintf(stderr, "cannot create %s\n", path.c_str());
    std::exit(1);
  }
  double total = 0.0;
  for (int output = 0; output < outputs; ++output) {
    const OutputValues values(cells, output);
    const auto start = std::chrono::steady_clock::now();
    bool written = true;
    for (int q = 0; q < cellQuantities; ++q) written &= writeQuantity(file, quantityPath(true, q, output), values.cells, output);
    for (int q = 0; q < nodeQuantities; ++q) written &= writeQuantity(file, quantityPath(false, q, output), values.nodes, output);
    {
      const h5io::detail::CommitRequest request;
      written &= H5Fflush(file, H5F_SCOPE_LOCAL) >= 0;
    }
    const double milliseconds = millisecondsSince(start);
    if (!written) {
      std::fprintf(stderr, "writing %s failed\n", path.c_str());
      std::exit(1);
    }
    if (output > 0) total += milliseconds;
  }
  H5Fclose(file);
  return total / std::max(1, outputs - 1);
}

// The same outputs as the programs write them: through the layer, each dataset checksummed (its
// Fletcher-32 chunks and its digest) with its time, then the layer's flush.
double writeLayerOutputs(const std::string& path, int cells, int outputs) {
  const h5io::File file = h5io::openFile(path, h5io::Truncate);
  double total = 0.0;
  for (int output = 0; output < outputs; ++output) {
    const OutputValues values(cells, output);
    const auto start = std::chrono::steady_clock::now();
    for (const bool cell : {true, false}) {
      const std::vector<double>& table = cell ? values.cells : values.nodes;
      for (int q = 0; q < (cell ? cellQuantities : nodeQuantities); ++q)
        h5io::write(file, quantityPath(cell, q, output), table.data(), {table.size(), 1}, h5io::Storage::Checksummed)
            .setAttribute("t", output);
    }
    h5io::flush(file);
    if (output > 0) total += millisecondsSince(start);
  }
  return total / std::max(1, outputs - 1);
}

// Milliseconds per output reading every dataset of each output whole, as a continue reads its
// restart: both checks, into the caller's tables.
double readLayerOutputs(const std::string& path, int cells, int outputs) {
  const h5io::File file = h5io::openFile(path, h5io::ReadOnly);
  std::vector<double> cellTable(static_cast<std::size_t>(cells)), nodeTable(static_cast<std::size_t>(cells / 2));
  const auto start = std::chrono::steady_clock::now();
  for (int output = 0; output < outputs; ++output)
    for (const bool cell : {true, false}) {
      std::vector<double>& table = cell ? cellTable : nodeTable;
      for (int q = 0; q < (cell ? cellQuantities : nodeQuantities); ++q)
        h5io::openDataset(file, quantityPath(cell, q, output)).readInto(table.data(), table.size());
    }
  return millisecondsSince(start) / std::max(1, outputs);
}

// GB per second of a digest over the table in memory, the fastest of several passes.
template <typename Digest>
double digestRate(const std::vector<double>& table) {
  double fastest = 1e300;
  std::uint64_t sink = 0;
  for (int pass = 0; pass < 10; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    sink += Digest().addBytes(table.data(), table.size() * sizeof(double)).value();
    fastest = std::min(fastest, millisecondsSince(start));
  }
  if (sink == 0) std::printf("(digest 0)\n");
  return static_cast<double>(table.size() * sizeof(double)) / (fastest * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  const int cells = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int outputs = argc > 2 ? std::atoi(argv[2]) : 8;
  const std::string folder = argc > 3 ? argv[3] : "results_file_bench";
  std::filesystem::create_directories(folder);
  const std::string safe = folder + "/committed.h5", plain = folder + "/default.h5", layer = folder + "/layer.h5";
  const h5io::Handle committing = h5io::detail::committingAccess();
  // Alternately, so that all meet the disk alike.
  double committed = 0.0, library = 0.0, layered = 0.0, read = 0.0;
  for (int round = 0; round < 2; ++round) {
    library += writeOutputs(plain, H5P_DEFAULT, cells, outputs) / 2.0;
    committed += writeOutputs(safe, committing.id(), cells, outputs) / 2.0;
    layered += writeLayerOutputs(layer, cells, outputs) / 2.0;
    read += readLayerOutputs(layer, cells, outputs) / 2.0;
  }
  std::printf("%d cells, %d outputs of %d quantities (%.0f MB each)\n", cells, outputs,
              cellQuantities + nodeQuantities, (cellQuantities + nodeQuantities / 2.0) * cells * 8.0 / 1e6);
  std::printf("library's driver:   %8.1f ms per output, file %.0f MB\n", library,
              static_cast<double>(std::filesystem::file_size(plain)) / 1e6);
  std::printf("committing driver:  %8.1f ms per output, file %.0f MB\n", committed,
              static_cast<double>(std::filesystem::file_size(safe)) / 1e6);
  std::printf("through the layer:  %8.1f ms per output, file %.0f MB; read back whole %.1f ms per output\n", layered,
              static_cast<double>(std::filesystem::file_size(layer)) / 1e6, read);
  const OutputValues table(cells, 0);
  std::printf("digest of a cell table in memory: %.1f GB/s (the datasets' digest), %.2f GB/s (the geometry digest)\n",
              digestRate<korv::ContentDigest>(table.cells), digestRate<korv::GeometryDigest>(table.cells));
  std::filesystem::remove_all(folder);
  return 0;
}
