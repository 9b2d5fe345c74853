// Files, paths, strings, the stored model definition, external links, and a file that the disk
// cannot take.
#include "TestFiles.h"

#include "FailureReport.h"
#include "KorvException.h"
#include "h5io/h5io.h"

#include <gtest/gtest.h>
#include <hdf5.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <vector>

namespace {

// Each openFile here is a temporary that goes at the end of its statement, so every step meets the
// file as the step before left it: "kept" survives OpenOrCreate and ReadOnly, and is gone once
// Truncate has emptied the file.
TEST(H5ioFiles, OpenFlagsCreateReopenAndTruncate) {
  const std::string name = h5io::test::freshPath("flags.h5");
  const double one = 1.0;
  h5io::write(h5io::openFile(name, h5io::OpenOrCreate), "kept", &one, {1, 1});
  EXPECT_TRUE(h5io::exists(h5io::openFile(name, h5io::OpenOrCreate), "kept"));
  EXPECT_TRUE(h5io::exists(h5io::openFile(name, h5io::ReadOnly), "kept"));
  EXPECT_FALSE(h5io::exists(h5io::openFile(name, h5io::Truncate), "kept"));
  EXPECT_EQ(h5io::openFile(name, h5io::ReadOnly).getName(), name);
}

TEST(H5ioFiles, ExistsWalksThePathAndListingKeepsDatasetsInNameOrder) {
  const std::string name = h5io::test::freshPath("paths.h5");
  const h5io::File file = h5io::openFile(name, h5io::Truncate);
  const double one = 1.0;
  // The paths are written out of name order, so a listing in creation order would fail below.
  // "/R/b/sub/x" makes "sub" a group beside the datasets of "/R/b", which the listing has to leave
  // out.
  for (const char* path : {"/R/b/0000001", "/R/b/0000000", "/R/a", "/R/b/sub/x", "/R/b/0000010"})
    h5io::write(file, path, &one, {1, 1});
  h5io::writeString(file, "/R/b/label", "text");

  ::testing::internal::CaptureStderr();
  // HDF5 prints an error stack for a failing call by default. The capture around the six queries
  // shows that asking for an absent path prints nothing.
  EXPECT_TRUE(h5io::exists(file, "/"));
  EXPECT_TRUE(h5io::exists(file, "/R/b/0000001"));
  EXPECT_TRUE(h5io::exists(file, "R/b"));
  // Here the parent is absent too. HDF5's own link query fails, rather than answering no, when an
  // earlier part of the path is missing, so the path has to be tested part by part.
  EXPECT_FALSE(h5io::exists(file, "/missing/b"));
  EXPECT_FALSE(h5io::exists(file, "/R/b/0000002"));
  // "/R/a" is a dataset and can have nothing below it; the answer is a plain false, not an
  // exception.
  EXPECT_FALSE(h5io::exists(file, "/R/a/below"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  EXPECT_EQ(h5io::listDatasets(file, "/R/b"),
            (std::vector<std::string>{"0000000", "0000001", "0000010", "label"}));
  // The root holds just the group "R", so its listing is empty.
  EXPECT_EQ(h5io::listDatasets(file, "/"), std::vector<std::string>{});
}

TEST(H5ioStrings, RoundTripAndOverwrite) {
  const std::string name = h5io::test::freshPath("strings.h5");
  const std::string longText(5000, 'x');
  {
    const h5io::File file = h5io::openFile(name, h5io::Truncate);
    h5io::writeString(file, ".config/model", "{\"SETUP\":{}}");
    // The second text has 23 characters against 12 in the first, so the overwrite has to cope with
    // a value longer than the stored one.
    h5io::writeString(file, ".config/model", "{\"SETUP\":{\"KORVHPC\":1}}");
    h5io::writeString(file, "empty", "");
    h5io::writeString(file, "long", longText);
    h5io::writeString(file, "unicode", "Wassertiefe \u00fc\u00df \u6c34");
    h5io::writeStrings(file, "names", {"CellsAll/HydState", "", "EdgesAll/FluxesHy"});
    h5io::writeStrings(file, "names", {"a", "b", "c"});
    // A list of no strings is still stored: reading it back gives an empty vector instead of a
    // failure.
    h5io::writeStrings(file, "none", {});
  }
  // The writing handle went with the block above, so the values come back through a newly opened
  // file.
  const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
  EXPECT_EQ(h5io::readString(file, ".config/model"), "{\"SETUP\":{\"KORVHPC\":1}}");
  EXPECT_EQ(h5io::readString(file, "empty"), "");
  EXPECT_EQ(h5io::readString(file, "long"), longText);
  EXPECT_EQ(h5io::readString(file, "unicode"), "Wassertiefe \u00fc\u00df \u6c34");
  EXPECT_EQ(h5io::readStrings(file, "names"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(h5io::readStrings(file, "none"), std::vector<std::string>{});
}

TEST(H5ioStrings, TextAttributesReplaceAnyAttributeAndAbsentOnesAreNone) {
  const std::string name = h5io::test::freshPath("text_attributes.h5");
  {
    const h5io::File file = h5io::openFile(name, h5io::Truncate);
    const double one = 1.0;
    h5io::write(file, "/cells", &one, {1, 1});
    h5io::writeAttribute(file, "/", "digest", 2.0);  // another type first: replaced
    h5io::writeTextAttribute(file, "/", "digest", "0123456789abcdef");
    h5io::writeTextAttribute(file, "/cells", "label", "");
    h5io::writeAttribute(file, "/cells", "number", 3.0);
  }
  const h5io::File file = h5io::openFile(name, h5io::ReadOnly);
  EXPECT_EQ(h5io::readTextAttribute(file, "/", "digest"), std::optional<std::string>("0123456789abcdef"));
  // An empty text is a value and differs from an absent attribute, which gives nullopt on the next
  // line.
  EXPECT_EQ(h5io::readTextAttribute(file, "/cells", "label"), std::optional<std::string>(""));
  EXPECT_EQ(h5io::readTextAttribute(file, "/", "absent"), std::nullopt);
  // Absence is the one case answered with nullopt. An attribute that is not text, or an object
  // that does not exist, throws.
  EXPECT_THROW(h5io::readTextAttribute(file, "/cells", "number"), h5io::AccessAttributeFailed);
  EXPECT_THROW(h5io::readTextAttribute(file, "/missing", "digest"), h5io::AccessAttributeFailed);
  // The file was opened ReadOnly, so replacing an attribute that exists fails as well.
  EXPECT_THROW(h5io::writeTextAttribute(file, "/", "digest", "read only"), h5io::WriteAttributeFailed);
}

TEST(H5ioStrings, FixedLengthStringsAreRead) {
  const std::string name = h5io::test::freshPath("fixed.h5");
  const h5io::File file = h5io::openFile(name, h5io::Truncate);
  // The datasets are made with plain HDF5 calls to get strings of a fixed 8 bytes, padded with
  // nulls.
  const hid_t type = H5Tcopy(H5T_C_S1);
  H5Tset_size(type, 8);
  const hid_t scalar = H5Screate(H5S_SCALAR);
  const hid_t one = H5Dcreate2(file.id(), "one", type, scalar, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  H5Dwrite(one, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, "abc\0\0\0\0\0");
  const hsize_t two = 2;
  const hid_t line = H5Screate_simple(1, &two, nullptr);
  const hid_t list = H5Dcreate2(file.id(), "list", type, line, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  // Two elements of 8 bytes lie end to end: "fullsize" fills its element and leaves no room for a
  // terminating null, "ab" is followed by six. A reader that looked for a null instead of stopping
  // at the element size would run "fullsize" into "ab".
  H5Dwrite(list, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, "fullsizeab\0\0\0\0\0\0");
  // These are bare HDF5 identifiers without an owning object, so each is closed by hand.
  for (hid_t id : {one, list}) H5Dclose(id);
  for (hid_t id : {scalar, line}) H5Sclose(id);
  H5Tclose(type);

  EXPECT_EQ(h5io::readString(file, "one"), "abc");
  EXPECT_EQ(h5io::readStrings(file, "list"), (std::vector<std::string>{"fullsize", "ab"}));
}

TEST(H5ioModelDefinition, ReadsTheStoredTextOrReportsAndThrows) {
  const std::string name = h5io::test::freshPath("model.h5");
  const h5io::File file = h5io::openFile(name, h5io::Truncate);

  // The file is new and has no ".config/model" yet. The report joins the outer message and the
  // cause beneath it, which names the dataset and the file.
  EXPECT_EQ(korv::testing::failureReport([&] { h5io::readModelDefinition(file); }),
            " -> Reading the model definition from file failed: "
            "Reading from the HDF5 dataset '.config/model' of the file '" + name + "' failed.\n");

  h5io::writeString(file, ".config/model", "{\"SETUP\":{\"KORVHPC\":{}}}");
  // The unqualified call is found through its h5io argument. The text comes back exactly as
  // stored.
  EXPECT_EQ(readModelDefinition(file), "{\"SETUP\":{\"KORVHPC\":{}}}");
}

TEST(H5ioLinks, ExternalLinkResolvesToTheOtherFile) {
  const std::string target = h5io::test::freshPath("target.h5");
  const std::string linking = h5io::test::freshPath("linking.h5");
  const double values[] = {1.5, 2.5};
  // The temporary file handle goes with this statement, before the link to the dataset is
  // followed.
  h5io::write(h5io::openFile(target, h5io::Truncate), "/plane/Depth", values, {2, 1});

  const h5io::File file = h5io::openFile(linking, h5io::Truncate);
  // Neither "/RESULTS" nor "/RESULTS/plane" exists in the new file, so the call has to create the
  // groups on the way.
  h5io::createExternalLink(file, "/RESULTS/plane/Depth", target, "/plane/Depth");
  std::vector<double> back;
  h5io::openDataset(file, "/RESULTS/plane/Depth").readInto(back);
  EXPECT_EQ(back, (std::vector<double>{1.5, 2.5}));
  // A dataset found through the link is named with the file that holds it.
  h5io::test::expectSilentFailure<h5io::InvalidDataSetSize>(
      [&] { h5io::openDataset(file, "/RESULTS/plane/Depth").checkRows(3); },
      "The size of the HDF5 dataset '/RESULTS/plane/Depth' of the file '" + target + "' is invalid.");

  // The path is already taken by the first link. A link is not replaced as a string dataset is,
  // and this failure names the linking file, not the target.
  h5io::test::expectSilentFailure<h5io::CreateLinkFailed>(
      [&] { h5io::createExternalLink(file, "/RESULTS/plane/Depth", target, "/plane/Depth"); },
      "Creating a HDF5 link to another dataset at '/RESULTS/plane/Depth' of the file '" + linking + "' failed.");
}

// A file whose data cannot reach the disk (a file-size limit, SIGXFSZ ignored, as a full disk):
// a write or flush fails with an h5io exception, the handles go, and the library then writes
// and reads another file; its own objects are all released when their handles go, read or
// written (none left open), while the failed file's dataset that could not be flushed stays
// open rather than being freed under a live identifier.
TEST(H5ioFullDisk, AFailedWriteLeavesTheLibrarySoundAndEveryOtherObjectReleased) {
  const std::string full = h5io::test::freshPath("full.h5");
  const std::vector<double> values(4096, 1.5);
  bool failed = false;
  {
    const h5io::File file = h5io::openFile(full, h5io::Truncate);
    // The flush brings the new file's first bytes to disk, so that file_size below measures a real
    // starting size for the limit.
    h5io::flush(file);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // The default action of SIGXFSZ ends the process; with the signal ignored, a write past the
    // limit returns an error that the library can report.
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    // The limit leaves room for 100000 more bytes. One dataset is 4096 * 8 = 32768 bytes, so
    // stored at that size three fit (98304) and the fourth does not, far below the 100 rounds. The
    // hard limit stays as it was, which lets the soft one be raised again.
    const rlimit limit{static_cast<rlim_t>(std::filesystem::file_size(full) + 100000), before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    for (int k = 0; k < 100 && !failed; ++k) {
      try {
        h5io::write(file, "/q" + std::to_string(k), values.data(), {values.size(), 1}, h5io::Storage::Checksummed)
            .setAttribute("t", k);
        // Flushing in each round makes data still held in memory meet the limit here, inside the
        // try, and not first when the file closes.
        h5io::flush(file);
      } catch (const h5io::Exception& e) {
        failed = true;
        const std::string what = e.what();
        // Either the write or the flush may be the call that fails, so the message may name the
        // dataset or the file.
        EXPECT_TRUE(what.find(full) != std::string::npos || what.find("/q" + std::to_string(k)) != std::string::npos)
            << what;
      }
    }
    // Limit and handler are put back while the file is still open, so its handle goes under the
    // former limit.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
  }
  EXPECT_TRUE(failed) << "the limit was reached";
  // Counts the open objects of all files in the process. The failed file may leave some behind, so
  // the later counts are compared with this number and not with zero.
  const std::size_t leftOpen = static_cast<std::size_t>(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL));

  const std::string next = h5io::test::freshPath("next.h5");
  {
    const h5io::File file = h5io::openFile(next, h5io::Truncate);
    h5io::write(file, "/values", values.data(), {values.size(), 1}, h5io::Storage::Checksummed);
  }
  EXPECT_EQ(static_cast<std::size_t>(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL)), leftOpen) << "written";
  std::vector<double> read;
  // The temporary file and dataset handles last until the end of this statement, so the count
  // below is taken after they are gone.
  h5io::openDataset(h5io::openFile(next, h5io::ReadOnly), "/values").readInto(read);
  EXPECT_EQ(read, values);
  EXPECT_EQ(static_cast<std::size_t>(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL)), leftOpen) << "read";
  {
    // ReadWrite opens the existing file a second time for writing, now to add a dataset beside
    // "/values".
    const h5io::File again = h5io::openFile(next, h5io::ReadWrite);
    h5io::write(again, "/more", values.data(), {values.size(), 1});
  }
  EXPECT_EQ(static_cast<std::size_t>(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL)), leftOpen) << "written again";
}

}  // namespace
