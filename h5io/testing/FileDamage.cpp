/*
 * Finds where parts of an HDF5 file lie on disk and alters them, so that tests can produce damaged
 * files. The library supplies dataset paths, raw data ranges and object header addresses; the
 * datatype message is then found by parsing the header's bytes. Those ranges and offsets feed
 * zeroBytes and flipBit, which edit the file through plain streams without the library noticing.
 * overwriteValues instead goes through the library and leaves a well-formed file with other
 * numbers.
 */
#include "FileDamage.h"

#include <hdf5.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace h5io::testing {

namespace {

// The file open for reading, closed when it goes.
class OpenFile {
public:
  explicit OpenFile(const std::string& path) : id_(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT)) {
    if (id_ < 0) throw std::runtime_error("the test support cannot open '" + path + "'");
  }
  ~OpenFile() { H5Fclose(id_); }
  // A copy would close the same id a second time.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  hid_t id() const { return id_; }

private:
  hid_t id_;
};

// The visit passes names relative to the root without a leading slash, so "a/b" is stored as
// "/a/b". The root itself arrives as "." but is a group and is passed over. Returning 0 keeps the
// visit going.
herr_t collectDataset(hid_t, const char* name, const H5O_info_t* info, void* paths) {
  if (info->type == H5O_TYPE_DATASET) static_cast<std::vector<std::string>*>(paths)->push_back(std::string("/") + name);
  return 0;
}

// Reads a little-endian number from its last byte down: bytes 34 12 (hex) give 0x12, then 0x1234.
// The cast to unsigned char keeps bytes above 0x7F from being sign-extended, and at() throws if
// the field runs past the block.
std::uint64_t little(const std::string& bytes, std::size_t at, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = count; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// Reading fewer bytes than asked sets the stream's fail state, so a range that passes the end of
// the file throws instead of returning padding.
std::string readBytes(const std::string& file, std::uint64_t offset, std::uint64_t size) {
  std::ifstream stream(file, std::ios::binary);
  stream.seekg(static_cast<std::streamoff>(offset));
  std::string bytes(size, '\0');
  stream.read(&bytes[0], static_cast<std::streamsize>(size));
  if (!stream) throw std::runtime_error("the test support cannot read '" + file + "'");
  return bytes;
}

// Version 2 ("OHDR"): version, flags, four times (flags bit 5), two phase-change counts (bit 4),
// the size of the first block's messages in 1, 2, 4 or 8 bytes (bits 0 and 1), the messages, a
// checksum; each message: type (1), size (2), flags, a creation order (2, flags bit 2), its data.
// A continuation message (type 16) names a further block ("OCHK", its messages, a checksum).
ByteRange datatypeMessageOfVersion2(const std::string& file, const std::string& dataset, std::uint64_t header) {
  // The longest prefix takes 6 + 16 + 4 + 8 = 34 bytes, so 40 hold the size field whatever the
  // flags say.
  const std::string start = readBytes(file, header, 40);
  const unsigned flags = static_cast<unsigned char>(start[5]);
  // With only flag 0x20 set, at is 6 + 16 = 22; the size field is one byte there, and the messages
  // start 23 bytes after the header.
  std::size_t at = 6 + ((flags & 0x20) != 0 ? 16 : 0) + ((flags & 0x10) != 0 ? 4 : 0);
  const std::size_t sizeBytes = std::size_t{1} << (flags & 0x03);
  std::vector<ByteRange> blocks = {{header + at + sizeBytes, little(start, at, sizeBytes)}};
  const std::size_t orderBytes = (flags & 0x04) != 0 ? 2 : 0;
  // The list grows while it is walked, hence the index instead of an iterator. A continuation's
  // length includes its 4-byte signature and 4-byte checksum: 64 bytes at 1000 are queued as 56
  // bytes from 1004.
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const std::string block = readBytes(file, blocks[b].offset, blocks[b].size);
    // The condition asks for a whole message head, so a shorter gap at the end of a block ends the
    // walk.
    for (std::size_t m = 0; m + 4 + orderBytes <= block.size();) {
      const std::uint64_t type = little(block, m, 1), size = little(block, m + 1, 2);
      const std::size_t data = m + 4 + orderBytes;
      // Type 3 is the datatype message. The range covers its data without the message head, so a
      // flipped bit lands in the type's description.
      if (type == 3) return {blocks[b].offset + data, size};
      // A further block: its signature, its messages, its checksum.
      if (type == 16) blocks.push_back({little(block, data, 8) + 4, little(block, data + 8, 8) - 8});
      m = data + size;
    }
  }
  throw std::runtime_error("'" + dataset + "' of '" + file + "' has no datatype message");
}

}  // namespace

std::vector<std::string> datasetPaths(const std::string& file) {
  const OpenFile h5(file);
  std::vector<std::string> paths;
  if (H5Ovisit2(h5.id(), H5_INDEX_NAME, H5_ITER_NATIVE, collectDataset, &paths, H5O_INFO_BASIC) < 0)
    throw std::runtime_error("the test support cannot walk '" + file + "'");
  // Native order is whatever the library finds fastest; sorting gives tests a repeatable list.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Gives the ranges of the raw data, not of the metadata. The result is empty for a layout that is
// neither contiguous nor chunked, such as compact data kept in the object header, and for storage
// not yet allocated.
std::vector<ByteRange> storedBytes(const std::string& file, const std::string& dataset) {
  const OpenFile h5(file);
  const hid_t set = H5Dopen2(h5.id(), dataset.c_str(), H5P_DEFAULT);
  if (set < 0) throw std::runtime_error("the test support cannot open '" + dataset + "' of '" + file + "'");
  std::vector<ByteRange> ranges;
  const hid_t creation = H5Dget_create_plist(set);
  const H5D_layout_t layout = H5Pget_layout(creation);
  H5Pclose(creation);
  if (layout == H5D_CONTIGUOUS) {
    const haddr_t address = H5Dget_offset(set);
    if (address != HADDR_UNDEF) ranges.push_back({address, H5Dget_storage_size(set)});
  } else if (layout == H5D_CHUNKED) {
    const hid_t space = H5Dget_space(set);
    hsize_t chunks = 0;
    H5Dget_num_chunks(set, space, &chunks);
    for (hsize_t k = 0; k < chunks; ++k) {
      hsize_t offset[H5S_MAX_RANK] = {};
      unsigned filters = 0;
      haddr_t address = HADDR_UNDEF;
      hsize_t size = 0;
      // The size is that of the chunk as stored, after any filters, so a compressed chunk gives
      // its compressed length.
      if (H5Dget_chunk_info(set, space, k, offset, &filters, &address, &size) >= 0 && address != HADDR_UNDEF)
        ranges.push_back({address, size});
    }
    H5Sclose(space);
  }
  H5Dclose(set);
  return ranges;
}

std::uint64_t objectHeader(const std::string& file, const std::string& object) {
  const OpenFile h5(file);
  H5O_info_t info{};
  if (H5Oget_info_by_name2(h5.id(), object.c_str(), &info, H5O_INFO_BASIC, H5P_DEFAULT) < 0)
    throw std::runtime_error("the test support cannot find '" + object + "' of '" + file + "'");
  return info.addr;
}

ByteRange datatypeMessage(const std::string& file, const std::string& dataset) {
  const std::uint64_t header = objectHeader(file, dataset);
  const std::string prefix = readBytes(file, header, 16);
  // A version 1 header has no signature and starts with its version number, so the signature has
  // to be ruled out first.
  if (prefix.compare(0, 4, "OHDR") == 0) return datatypeMessageOfVersion2(file, dataset, header);
  // Version 1: version, reserved, message count (2), reference count (4), header size (4), then
  // the messages from the next multiple of 8; each message: type (2), size (2), flags, three
  // reserved bytes, its data. A continuation message (type 16) names a further block.
  if (prefix[0] != 1) throw std::runtime_error("'" + dataset + "' of '" + file + "' has an object header of no known version");
  // The prefix's 12 bytes are padded to 16, where the messages start; the size at byte 8 counts
  // the message bytes of this first block.
  std::vector<ByteRange> blocks = {{header + 16, little(prefix, 8, 4)}};
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const std::string block = readBytes(file, blocks[b].offset, blocks[b].size);
    for (std::size_t at = 0; at + 8 <= block.size();) {
      const std::uint64_t type = little(block, at, 2), size = little(block, at + 2, 2);
      if (type == 3) return {blocks[b].offset + at + 8, size};
      // Version 1 continuation blocks carry neither signature nor checksum, so address and length
      // are used unchanged, unlike in version 2.
      if (type == 16) blocks.push_back({little(block, at + 8, 8), little(block, at + 16, 8)});
      // The size leaves out the 8-byte head: a message of 24 bytes moves on by 32.
      at += 8 + size;
    }
  }
  throw std::runtime_error("'" + dataset + "' of '" + file + "' has no datatype message");
}

void zeroBytes(const std::string& file, const std::vector<ByteRange>& ranges) {
  // Opening for both reading and writing keeps the contents; output alone would truncate the file.
  std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
  for (const ByteRange& range : ranges) {
    stream.seekp(static_cast<std::streamoff>(range.offset));
    const std::string zeros(range.size, '\0');
    stream.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  // A failed seek or write leaves the stream failed through the remaining ranges, so one test
  // after the loop is enough to notice it.
  if (!stream) throw std::runtime_error("the test support cannot write '" + file + "'");
}

// bit counts from 0, the lowest, to 7. Bit 1 turns 0x41 into 0x43, and a second call with the same
// arguments restores the byte. Reading first makes an offset beyond the end throw before anything
// is written.
void flipBit(const std::string& file, std::uint64_t offset, int bit) {
  std::string byte = readBytes(file, offset, 1);
  byte[0] = static_cast<char>(byte[0] ^ (1 << bit));
  std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
  stream.seekp(static_cast<std::streamoff>(offset));
  stream.write(byte.data(), 1);
  if (!stream) throw std::runtime_error("the test support cannot write '" + file + "'");
}

// Replaces the numbers and leaves the attributes alone, so a digest stored there still describes
// the old values. The library converts the doubles to the dataset's stored type.
void overwriteValues(const std::string& file, const std::string& dataset, const std::vector<double>& values) {
  const hid_t id = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  if (id < 0) throw std::runtime_error("the test support cannot open '" + file + "' for writing");
  const hid_t set = H5Dopen2(id, dataset.c_str(), H5P_DEFAULT);
  const hid_t space = set < 0 ? -1 : H5Dget_space(set);
  // H5S_ALL makes the library take as many values as the dataset has elements, so a shorter vector
  // would be read past its end.
  const bool fits = space >= 0 && H5Sget_simple_extent_npoints(space) == static_cast<hssize_t>(values.size());
  const bool written = fits && H5Dwrite(set, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
  // The ids are plain numbers that nothing closes on a throw, so failure is kept in written and
  // reported after they are closed.
  if (space >= 0) H5Sclose(space);
  if (set >= 0) H5Dclose(set);
  H5Fclose(id);
  if (!written) throw std::runtime_error("the test support cannot write the values of '" + dataset + "' in '" + file + "'");
}

}  // namespace h5io::testing
