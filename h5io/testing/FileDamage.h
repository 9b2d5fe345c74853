// Test support: damage done to an HDF5 file at the places a real fault hits, for the tests that
// a damaged file is refused naming it and the dataset.
//
//   h5io::testing::zeroBytes(file, h5io::testing::storedBytes(file, path));      // a zeroed chunk
//   h5io::testing::flipBit(file, h5io::testing::datatypeMessage(file, path).offset + 4, 3);
//
// Everything works on the file's bytes (std::fstream), with the HDF5 library only asked where an
// object lies; only overwriteValues writes through the library, as a user's HDF5 tool edits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace h5io::testing {

// A run of bytes of a file.
struct ByteRange {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// The path of every dataset of the file reached through hard links from its root, sorted.
std::vector<std::string> datasetPaths(const std::string& file);

// Where the dataset's values lie: each chunk as stored (its data, then its checksum), or its one
// contiguous block; nothing for a dataset whose storage is not allocated (or compact).
std::vector<ByteRange> storedBytes(const std::string& file, const std::string& dataset);

// Where the object's header starts (its first block): the address the file's links hold.
std::uint64_t objectHeader(const std::string& file, const std::string& object);

// The datatype message in the dataset's object header, its message header left out: the class
// and version byte, three bytes of class bits, four of size, then the class's properties. In the
// earliest file format (version 1 object headers) nothing checks it; a version 2 header (later
// formats, as the CGNS library writes) carries a checksum over it.
ByteRange datatypeMessage(const std::string& file, const std::string& dataset);

// Sets every byte of the ranges to 0.
void zeroBytes(const std::string& file, const std::vector<ByteRange>& ranges);
// Flips one bit (0 to 7) of the byte at offset.
void flipBit(const std::string& file, std::uint64_t offset, int bit);

// Writes the values (as doubles, converted to the stored type) over every element of the
// dataset as it stands, through the library, as an HDF5 tool edits a file: the chunks' checksums
// are computed anew, the attributes (the digest of the values as written) stay.
void overwriteValues(const std::string& file, const std::string& dataset, const std::vector<double>& values);

}  // namespace h5io::testing
