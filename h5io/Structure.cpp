#include "h5io/Structure.h"

#include "h5io/Exceptions.h"
#include "h5io/Handle.h"
#include "h5io/Internal.h"
#include "h5io/QuietErrors.h"

#include <hdf5.h>

#include <cstddef>
#include <set>
#include <utility>
#include <vector>

namespace h5io {

namespace {

// The links of a group as a native walk of one of its indexes meets them: how many, and the
// names of the hard ones.
struct Links {
  hsize_t count = 0;
  std::vector<std::string> hard;
};

herr_t takeLink(hid_t, const char* name, const H5L_info_t* info, void* links) {
  auto& taken = *static_cast<Links*>(links);
  ++taken.count;
  if (info->type == H5L_TYPE_HARD) taken.hard.emplace_back(name);
  return 0;
}

// Reads the value of a fixed-size attribute (one of variable length points into the file's
// global heap, which nothing checks).
herr_t readAttribute(hid_t object, const char* name, const H5A_info_t*, void*) {
  const Handle attribute(H5Aopen(object, name, H5P_DEFAULT));
  const Handle type(attribute.valid() ? H5Aget_type(attribute.id()) : H5I_INVALID_HID);
  const Handle space(attribute.valid() ? H5Aget_space(attribute.id()) : H5I_INVALID_HID);
  if (!type.valid() || !space.valid()) return -1;
  if (H5Tdetect_class(type.id(), H5T_VLEN) != 0 || H5Tis_variable_str(type.id()) != 0) return 0;
  const hssize_t count = H5Sget_simple_extent_npoints(space.id());
  const std::size_t size = H5Tget_size(type.id());
  if (count < 0 || size == 0) return -1;
  std::vector<unsigned char> value(static_cast<std::size_t>(count) * size + 1);
  return H5Aread(attribute.id(), type.id(), value.data()) < 0 ? -1 : 0;
}

// The links of the group by a native walk of the index, which must meet as many as the group
// holds; none when it does not.
bool walkLinks(hid_t group, H5_index_t index, hsize_t held, Links& links) {
  return H5Literate(group, index, H5_ITER_NATIVE, nullptr, takeLink, &links) >= 0 && links.count == held;
}

// Whether the object reads whole; the paths of its group's members go to pending. A dataset of a
// number type that no writer writes (a damaged type message) is refused naming its type.
bool readsWhole(hid_t object, H5O_type_t kind, const std::string& file, const std::string& path,
                std::vector<std::string>& pending) {
  if (H5Aiterate2(object, H5_INDEX_NAME, H5_ITER_NATIVE, nullptr, readAttribute, nullptr) < 0) return false;
  if (kind == H5O_TYPE_DATASET) {
    const Handle type(H5Dget_type(object)), space(H5Dget_space(object)), layout(H5Dget_create_plist(object));
    if (!type.valid()) return false;
    const std::string unsound = detail::unsoundNumberType(type.id());
    if (!unsound.empty()) throw DamagedStructure(file, path, "holds " + unsound + ", a type that no writer of it writes");
    return space.valid() && layout.valid() && H5Sget_simple_extent_npoints(space.id()) >= 0;
  }
  if (kind != H5O_TYPE_GROUP) return true;
  H5G_info_t group{};
  if (H5Gget_info(object, &group) < 0) return false;
  Links links;
  if (!walkLinks(object, H5_INDEX_NAME, group.nlinks, links)) return false;
  const Handle creation(H5Gget_create_plist(object));
  unsigned order = 0;
  if (!creation.valid() || H5Pget_link_creation_order(creation.id(), &order) < 0) return false;
  Links inOrder;
  if ((order & H5P_CRT_ORDER_INDEXED) != 0 && !walkLinks(object, H5_INDEX_CRT_ORDER, group.nlinks, inOrder))
    return false;
  for (const std::string& name : links.hard) pending.push_back(path == "/" ? "/" + name : path + "/" + name);
  return true;
}

}  // namespace

void checkStructure(const std::string& path) {
  const QuietErrors quiet;
  const Handle file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT));
  if (!file.valid()) throw OpenFileFailed(path);
  // Each object once: the headers met already, by their address.
  std::set<std::pair<unsigned long, haddr_t>> met;
  std::vector<std::string> pending = {"/"};
  while (!pending.empty()) {
    const std::string at = std::move(pending.back());
    pending.pop_back();
    // Opened by its whole path, as readers find their objects: through every index on the way.
    const Handle object(H5Oopen(file.id(), at.c_str(), H5P_DEFAULT));
    H5O_info_t info{};
    if (!object.valid() || H5Oget_info2(object.id(), &info, H5O_INFO_BASIC) < 0) throw DamagedStructure(path, at);
    if (!met.emplace(info.fileno, info.addr).second) continue;
    if (!readsWhole(object.id(), info.type, path, at, pending)) throw DamagedStructure(path, at);
  }
}

}  // namespace h5io
