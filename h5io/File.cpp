#include "h5io/File.h"

#include "h5io/CommitDriver.h"
#include "h5io/Exceptions.h"
#include "h5io/Internal.h"
#include "h5io/QuietErrors.h"

#include <filesystem>

namespace h5io {

namespace detail {

Handle groupCreatingLinks() {
  Handle list(H5Pcreate(H5P_LINK_CREATE));
  if (list.valid()) H5Pset_create_intermediate_group(list.id(), 1);
  return list;
}

Handle variableStringType() {
  Handle type(H5Tcopy(H5T_C_S1));
  if (type.valid()) {
    H5Tset_size(type.id(), H5T_VARIABLE);
    H5Tset_cset(type.id(), H5T_CSET_UTF8);
  }
  return type;
}

bool flushFile(const File& file) {
  const CommitRequest request;
  return H5Fflush(file.id(), H5F_SCOPE_GLOBAL) >= 0;
}

std::int64_t selectedCount(hid_t space) { return H5Sget_select_npoints(space); }

namespace {

std::string libraryFileName(hid_t id) {
  const ssize_t size = H5Fget_name(id, nullptr, 0);
  if (size <= 0) return {};
  std::string name(static_cast<std::size_t>(size) + 1, '\0');
  if (H5Fget_name(id, name.data(), name.size()) < 0) return {};
  name.resize(static_cast<std::size_t>(size));
  return name;
}

}  // namespace

std::string holdingFile(hid_t object, const File& file) {
  QuietErrors quiet;
  // (A file being created is held under its temporary name, both for it and its objects.)
  const std::string held = libraryFileName(object);
  return held.empty() || held == libraryFileName(file.id()) ? file.getName() : held;
}

}  // namespace detail

namespace {

hid_t openOrCreate(const std::string& path, unsigned flags) {
  const Handle access = detail::committingAccess();
  if (!access.valid()) return H5I_INVALID_HID;
  if (flags & Truncate) return H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access.id());
  if (flags & Excl) return H5Fcreate(path.c_str(), H5F_ACC_EXCL, H5P_DEFAULT, access.id());
  std::error_code ignored;
  if ((flags & Create) && !std::filesystem::exists(path, ignored))
    return H5Fcreate(path.c_str(), H5F_ACC_EXCL, H5P_DEFAULT, access.id());
  const unsigned mode = (flags & (ReadWrite | Create)) ? H5F_ACC_RDWR : H5F_ACC_RDONLY;
  return H5Fopen(path.c_str(), mode, access.id());
}

// Whether the object at path, whose link exists, is a group. DamagedStructure (the file, the
// path) for an object the file holds itself (a hard link) whose header does not read; a link
// that leads nowhere leads to no group.
bool isGroup(const File& file, const std::string& path) {
  Handle object(H5Oopen(file.id(), path.c_str(), H5P_DEFAULT));
  if (object.valid()) return H5Iget_type(object.id()) == H5I_GROUP;
  H5L_info_t link{};
  if (H5Lget_info(file.id(), path.c_str(), &link, H5P_DEFAULT) >= 0 && link.type == H5L_TYPE_HARD)
    throw DamagedStructure(file.getName(), path, "cannot be opened (its header does not read)");
  return false;
}

herr_t collectName(hid_t, const char* name, const H5L_info_t*, void* names) {
  static_cast<std::vector<std::string>*>(names)->emplace_back(name);
  return 0;
}

}  // namespace

namespace {

// Set before the library starts: no clean-up of leftover handles at exit. Every handle of the
// layer closes with its last owner; what remains at exit is a file whose close failed, and
// closing it a second time crashes the library.
[[maybe_unused]] const bool noLibraryCleanUpAtExit = [] {
  H5dont_atexit();
  return true;
}();

}  // namespace

File openFile(const std::string& path, unsigned flags) {
  QuietErrors quiet;
  Handle handle(openOrCreate(path, flags));
  if (!handle.valid()) {
    const std::string refusal = detail::takeRefusal();
    if (!refusal.empty()) throw FileRefused(refusal);
    throw OpenFileFailed(path);
  }
  return File(std::move(handle), path);
}

void flush(const File& file) {
  QuietErrors quiet;
  const detail::CommitRequest request;
  if (H5Fflush(file.id(), H5F_SCOPE_LOCAL) < 0) throw FlushFailed(file.getName());
}

void abandon(File&& file) {
  QuietErrors quiet;
  const detail::AbandonRequest request;
  // Released within the request: its close writes nothing either.
  const File gone = std::move(file);
  if (H5Fflush(gone.id(), H5F_SCOPE_LOCAL) < 0) throw FlushFailed(gone.getName());
}

bool exists(const File& file, const std::string& path) {
  QuietErrors quiet;
  // Walk the path one group at a time: the library refuses to look below a missing group.
  std::string prefix = (!path.empty() && path.front() == '/') ? "/" : "";
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(begin, end - begin);
    begin = end + 1;
    if (part.empty()) continue;
    if (!prefix.empty() && prefix.back() != '/') {
      if (!isGroup(file, prefix)) return false;
      prefix += '/';
    }
    prefix += part;
    const htri_t found = H5Lexists(file.id(), prefix.c_str(), H5P_DEFAULT);
    if (found < 0) throw ExistenceCheckFailed(file.getName(), path);
    if (found == 0) return false;
  }
  return true;
}

namespace {

// Names of the group's direct members of one kind, in increasing byte order.
std::vector<std::string> listMembers(const File& file, const std::string& groupPath,
                                     H5I_type_t kind) {
  QuietErrors quiet;
  Handle group(H5Gopen2(file.id(), groupPath.c_str(), H5P_DEFAULT));
  if (!group.valid()) throw InvalidGroupPath(file.getName(), groupPath);
  std::vector<std::string> members;
  if (H5Literate(group.id(), H5_INDEX_NAME, H5_ITER_INC, nullptr, collectName, &members) < 0)
    throw InvalidGroupPath(file.getName(), groupPath);
  std::vector<std::string> found;
  for (const std::string& name : members) {
    Handle member(H5Oopen(group.id(), name.c_str(), H5P_DEFAULT));
    if (!member.valid()) {
      // A member the group holds itself whose header does not read is damage of the file; a
      // link that leads nowhere leaves the group unreadable.
      H5L_info_t link{};
      if (H5Lget_info(group.id(), name.c_str(), &link, H5P_DEFAULT) >= 0 && link.type == H5L_TYPE_HARD)
        throw DamagedStructure(file.getName(), (groupPath.back() == '/' ? groupPath : groupPath + "/") + name,
                               "cannot be opened (its header does not read)");
      throw InvalidGroupPath(file.getName(), groupPath);
    }
    if (H5Iget_type(member.id()) == kind) found.push_back(name);
  }
  return found;
}

}  // namespace

std::vector<std::string> listDatasets(const File& file, const std::string& groupPath) {
  return listMembers(file, groupPath, H5I_DATASET);
}

std::vector<std::string> listGroups(const File& file, const std::string& groupPath) {
  return listMembers(file, groupPath, H5I_GROUP);
}

void createExternalLink(const File& file, const std::string& linkPath,
                        const std::string& targetFile, const std::string& targetPath) {
  QuietErrors quiet;
  const Handle links = detail::groupCreatingLinks();
  if (!links.valid() ||
      H5Lcreate_external(targetFile.c_str(), targetPath.c_str(), file.id(), linkPath.c_str(),
                         links.id(), H5P_DEFAULT) < 0)
    throw CreateLinkFailed(file.getName(), linkPath);
}

void copyObject(const File& from, const std::string& path, const File& to) {
  QuietErrors quiet;
  const Handle links = detail::groupCreatingLinks();
  if (!links.valid() || H5Ocopy(from.id(), path.c_str(), to.id(), path.c_str(), H5P_DEFAULT, links.id()) < 0)
    throw CopyObjectFailed(from.getName(), path);
}

}  // namespace h5io
