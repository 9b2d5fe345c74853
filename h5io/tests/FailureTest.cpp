// Every failed action throws its own h5io exception naming the path and the file, and prints
// nothing.
#include "TestFiles.h"

#include "h5io/h5io.h"

#include <gtest/gtest.h>
#include <hdf5.h>

#include <fstream>
#include <functional>

namespace {

// A dataset of any rank and stored type, made with the library directly (the layer writes 2-D
// tables only).
void makeRawDataset(hid_t file, const char* path, std::vector<hsize_t> dims, hid_t type) {
  const hid_t space = H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr);
  const hid_t set = H5Dcreate2(file, path, type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  // Both ids are closed here because an open object id can keep the HDF5 file open after the
  // writer has gone.
  H5Dclose(set);
  H5Sclose(space);
}

class H5ioFailures : public ::testing::Test {
protected:
  void SetUp() override {
    name = h5io::test::freshPath("failures.h5");
    {
      // The writer lives in its own block so that it is gone before the same file is opened again
      // for the tests.
      const h5io::File writer = h5io::openFile(name, h5io::Truncate);
      const double pair[] = {1.0, 2.0};
      h5io::write(writer, "pair", pair, {1, 2});
      // Takes just the first element of the array, giving a 1 x 1 table for the scalar cases.
      h5io::write(writer, "one", pair, {1, 1});
      h5io::writeString(writer, "text", "words");
      h5io::writeStrings(writer, "list", {"a", "b"});
      // "line" and "cube" have ranks that openDataset refuses. "wide" has an accepted rank but a
      // stored type that read() refuses until another type is set.
      makeRawDataset(writer.id(), "line", {4}, H5T_NATIVE_DOUBLE);
      makeRawDataset(writer.id(), "cube", {2, 2, 2}, H5T_NATIVE_DOUBLE);
      makeRawDataset(writer.id(), "wide", {2, 2}, H5T_STD_I64LE);
    }
    file = std::make_unique<h5io::File>(h5io::openFile(name, h5io::ReadWrite));
  }

  std::string name;
  // Held by pointer because the file can be opened only once SetUp has written it.
  std::unique_ptr<h5io::File> file;
};

TEST_F(H5ioFailures, OpeningMissingOrForeignFiles) {
  const std::string missing = h5io::test::freshPath("missing.h5");
  h5io::test::expectSilentFailure<h5io::OpenFileFailed>(
      [&] { h5io::openFile(missing, h5io::ReadOnly); },
      "Opening the HDF5 file at '" + missing + "' failed.");
  // The throw itself is proved by the check above, so this block looks only at the text: once the
  // caller has named the file, the "at '...'" part drops out of the message.
  try {
    h5io::openFile(missing, h5io::ReadOnly);
  } catch (const h5io::Exception& e) {
    EXPECT_EQ(h5io::textAfterNaming(e, missing), "Opening the HDF5 file failed.");
  }

  const std::string text = h5io::test::freshPath("notes.txt");
  std::ofstream(text) << "not an HDF5 file\n";
  for (unsigned flags : {0u, 1u, 17u})
    h5io::test::expectSilentFailure<h5io::OpenFileFailed>(
        [&] { h5io::openFile(text, flags); }, "Opening the HDF5 file at '" + text + "' failed.");

  // The fixture has already created this file and still holds it open, so an exclusive open must
  // be refused.
  h5io::test::expectSilentFailure<h5io::OpenFileFailed>(
      [&] { h5io::openFile(name, h5io::Excl); }, "Opening the HDF5 file at '" + name + "' failed.");
}

TEST_F(H5ioFailures, EachActionNamesItsPathAndFile) {
  const h5io::File& f = *file;
  // Begins with the quote that closes the dataset path: 'pair + inFile gives 'pair' of the file
  // '...'. The loop below relies on this when it cuts the file out again.
  const std::string inFile = "' of the file '" + name + "'";
  // The action is stored as a callable because the loop runs it more than once; it must therefore
  // fail in the same way each time.
  struct Case {
    const char* what;
    std::function<void()> action;
    std::string message;
  };
  const double one = 1.0;
  // These are 32-bit integers while "pair" stores doubles. Writing them as {2, 2} is wrong in both
  // size and type and must report the size; as {1, 2} the extent fits and the type is reported.
  const std::int32_t four[] = {1, 2, 3, 4};
  // The cases share one open file, so a refused write must leave it as it was: "pair" has to
  // remain a 1 x 2 table of doubles for the cases that follow. With its single row, writeRows(0,
  // four, 2) reaches one row too far, and writeRows(2, nullptr, 0) is refused for its start alone,
  // although it would write nothing.
  const Case cases[] = {
      {"string from a missing path", [&] { h5io::readString(f, "absent/model"); },
       "Reading from the HDF5 dataset 'absent/model" + inFile + " failed."},
      {"string from a number table", [&] { h5io::readString(f, "pair"); },
       "Reading from the HDF5 dataset 'pair" + inFile + " failed."},
      {"one string from a list", [&] { h5io::readString(f, "list"); },
       "Reading from the HDF5 dataset 'list" + inFile + " failed."},
      {"list from a scalar string", [&] { h5io::readStrings(f, "text"); },
       "Reading from the HDF5 dataset 'text" + inFile + " failed."},
      {"open missing dataset", [&] { h5io::openDataset(f, "nothing"); },
       "Accessing the HDF5 dataset 'nothing" + inFile + " failed."},
      {"open a group as dataset", [&] { h5io::openDataset(f, "/"); },
       "Accessing the HDF5 dataset '/" + inFile + " failed."},
      {"open one-dimensional", [&] { h5io::openDataset(f, "line"); },
       "The dimension of the HDF5 dataset 'line" + inFile + " is invalid."},
      {"open three-dimensional", [&] { h5io::openDataset(f, "cube"); },
       "The dimension of the HDF5 dataset 'cube" + inFile + " is invalid."},
      {"size of missing dataset", [&] { h5io::readSize(f, "nothing"); },
       "Accessing the HDF5 dataset 'nothing" + inFile + " failed."},
      {"scalar of a 1 x 2 table", [&] { h5io::openDataset(f, "pair").readScalar<std::int32_t>(); },
       "The size of the HDF5 dataset 'pair" + inFile + " is invalid."},
      {"check of other dimensions", [&] { h5io::openDataset(f, "pair").checkDimensions(2, 1); },
       "The size of the HDF5 dataset 'pair" + inFile + " is invalid."},
      {"check of other rows", [&] { h5io::openDataset(f, "pair").checkRows(3); },
       "The size of the HDF5 dataset 'pair" + inFile + " is invalid."},
      {"type conflict",
       [&] {
         // The dimensions match and pass, which leaves the clash between the set Float64 and the
         // requested 32-bit integer as the cause.
         auto set = h5io::openDataset(f, "pair");
         set.checkDimensions(1, 2).setDataType(h5io::DataType::Float64);
         set.readArray<std::int32_t>();
       },
       "The type of the HDF5 dataset 'pair" + inFile + " is invalid."},
      {"scalar of another set type",
       [&] {
         // "one" is 1 x 1, so the size check of readScalar cannot be what fails here.
         auto set = h5io::openDataset(f, "one");
         set.setDataType(h5io::DataType::Float64);
         set.readScalar<std::int32_t>();
       },
       "The type of the HDF5 dataset 'one" + inFile + " is invalid."},
      {"buffer of another size",
       [&] {
         // The table has two elements and the buffer room for one. The refusal must come before
         // any copying, or the second double would land past the array.
         double small[1];
         h5io::openDataset(f, "pair").readInto(small, 1);
       },
       "The size of the HDF5 dataset 'pair" + inFile + " is invalid."},
      {"column beyond the table",
       [&] {
         // Columns count from 0, so a 1 x 2 table has columns 0 and 1, and 2 is the first one
         // outside. This is reported as a failed read, not as a wrong size.
         std::vector<double> column;
         h5io::openDataset(f, "pair").selectColumn(2).readInto(column);
       },
       "Reading from the HDF5 dataset 'pair" + inFile + " failed."},
      {"64-bit integers without a type", [&] { h5io::openDataset(f, "wide").read(); },
       "The HDF5 type 'Integer64' of the dataset 'wide" + inFile + " is not supported."},
      {"strings as a table", [&] { h5io::openDataset(f, "list"); },
       "The dimension of the HDF5 dataset 'list" + inFile + " is invalid."},
      {"reuse with another extent", [&] { h5io::write(f, "pair", four, {2, 2}); },
       "The size of the HDF5 dataset 'pair" + inFile + " is invalid."},
      {"reuse with another type", [&] { h5io::write(f, "pair", four, {1, 2}); },
       "The type of the HDF5 dataset 'pair" + inFile + " is invalid."},
      {"reuse a group", [&] { h5io::write(f, "/", &one, {1, 1}); },
       "Creating the HDF5 dataset '/" + inFile + " failed."},
      {"dataset below a dataset", [&] { h5io::write(f, "pair/inner", &one, {1, 1}); },
       "Creating the HDF5 dataset 'pair/inner" + inFile + " failed."},
      {"rows past the last one",
       [&] { h5io::createOrOpenDataset<double>(f, "pair", {1, 2}).writeRows(0, four, 2); },
       "Writing rows beyond the last row of the HDF5 dataset 'pair" + inFile + " was refused."},
      {"rows after the last one",
       [&] { h5io::createOrOpenDataset<double>(f, "pair", {1, 2}).writeRows<double>(2, nullptr, 0); },
       "Writing rows beyond the last row of the HDF5 dataset 'pair" + inFile + " was refused."},
      {"write three dimensions", [&] { h5io::write(f, "x", &one, {1, 1, 1}); },
       "The dimension of the HDF5 data is invalid."},
      {"strings of another count", [&] { h5io::writeStrings(f, "list", {"a", "b", "c"}); },
       "Writing the HDF5 dataset 'list" + inFile + " failed."},
      {"string over a table", [&] { h5io::writeString(f, "pair", "x"); },
       "Writing the HDF5 dataset 'pair" + inFile + " failed."},
      {"missing attribute", [&] { h5io::readAttribute(f, "pair", "t"); },
       "Accessing the HDF5 attribute 'pair:t" + inFile + " failed."},
      {"attribute of missing dataset", [&] { h5io::writeAttribute(f, "nothing", "t", 1.0); },
       "Writing the HDF5 attribute 'nothing:t" + inFile + " failed."},
      {"count of missing dataset",
       [&] { h5io::writeAttribute(f, "nothing", "n", std::uint32_t{1}); },
       "Writing the HDF5 attribute 'nothing:n" + inFile + " failed."},
      {"list a missing group", [&] { h5io::listDatasets(f, "/RESULTS/CellsAll"); },
       "Accessing the HDF5 group '/RESULTS/CellsAll" + inFile + " failed."},
      {"list a dataset", [&] { h5io::listDatasets(f, "pair"); },
       "Accessing the HDF5 group 'pair" + inFile + " failed."},
      {"unknown code", [] { h5io::dataTypeFromCode(3); },
       "The DataType value '3' is not recognized."},
      {"unknown catalogue type", [] { h5io::dataTypeFromTypeName("long"); },
       "The HDF5 type 'long' is not supported."},
      {"stored type name in lower case", [] { h5io::dataTypeFromName("float64"); },
       "The HDF5 type 'float64' is not supported."},
      {"buffer of three dimensions", [] { h5io::ArrayBuffer<double>({1, 2, 3}); },
       "The dimension of the HDF5 data is invalid."},
      {"element outside the buffer", [] { h5io::ArrayBuffer<double>({2, 4}).at(2, 0); },
       "The provided index is not within the bounds of the HDF5 data."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The base class is enough here, since the full message tells the failures apart.
    h5io::test::expectSilentFailure<h5io::Exception>(c.action, c.message);
    // A caller that names the file goes on without naming it again; one that names another file
    // (the failure is of a linked one) with the whole text.
    std::string within = c.message;
    const std::size_t at = within.find(inFile);
    // Puts back the closing quote that inFile began with: "dataset 'pair' of the file '...'
    // failed." becomes "dataset 'pair' failed." Messages that name no file stay whole, so both
    // expectations below are then the same text.
    if (at != std::string::npos) within.replace(at, inFile.size(), "'");
    try {
      c.action();
    } catch (const h5io::Exception& e) {
      EXPECT_EQ(h5io::textAfterNaming(e, name), within);
      // The other name begins with the real one, so a comparison that stopped at the shared prefix
      // would wrongly shorten the message.
      EXPECT_EQ(h5io::textAfterNaming(e, name + ".other"), c.message);
    }
  }
}

TEST_F(H5ioFailures, SizeOfAnyRankIsReadWhereOpeningRefuses) {
  EXPECT_EQ(h5io::readSize(*file, "line"), h5io::Dimensions{4});
  // The extra parentheses keep the preprocessor from splitting the macro arguments at the commas
  // inside the braces.
  EXPECT_EQ(h5io::readSize(*file, "cube"), (h5io::Dimensions{2, 2, 2}));
  // A scalar string has no dimensions, so the result is an empty list and not {1}.
  EXPECT_EQ(h5io::readSize(*file, "text"), h5io::Dimensions{});
}

TEST_F(H5ioFailures, WideIntegersConvertOnceATypeIsSet) {
  h5io::Dataset set = h5io::openDataset(*file, "wide");
  set.setDataType(h5io::DataType::Integer32);
  // std::get throws if read() returned another element type, so this checks the conversion as well
  // as the count of 2 * 2 = 4. The values are not checked, as the fixture writes none to "wide".
  EXPECT_EQ(std::get<h5io::ArrayBuffer<std::int32_t>>(set.read()).count(), 4u);
}

// The library takes a plain function pointer that cannot capture anything, so the count lives
// outside the test.
int printerCalls = 0;
herr_t countingPrinter(hid_t, void*) {
  ++printerCalls;
  return 0;
}

TEST_F(H5ioFailures, UserErrorPrinterIsBackAfterAFailure) {
  H5E_auto2_t before = nullptr;
  void* beforeData = nullptr;
  H5Eget_auto2(H5E_DEFAULT, &before, &beforeData);
  // Its address serves as the printer's client data, so the test can tell that the same pointer
  // came back and not just the same function.
  int marker = 0;
  H5Eset_auto2(H5E_DEFAULT, countingPrinter, &marker);

  // This fixture writes no ".config/model", so the read fails inside the library, where the
  // installed printer would normally be called.
  EXPECT_THROW(h5io::readString(*file, ".config/model"), h5io::ReadFailed);
  // One element against the two of "pair": the extent is refused, although the integer type
  // differs as well.
  EXPECT_THROW(h5io::write(*file, "pair", &marker, {1, 1}), h5io::InvalidDataSetSize);

  H5E_auto2_t after = nullptr;
  void* afterData = nullptr;
  H5Eget_auto2(H5E_DEFAULT, &after, &afterData);
  // The earlier printer is restored before the checks, so the library does not keep the address of
  // the local marker after the test ends.
  H5Eset_auto2(H5E_DEFAULT, before, beforeData);
  EXPECT_EQ(after, &countingPrinter);
  EXPECT_EQ(afterData, &marker);
  // Zero calls show that the printer was switched off during the failures, not merely put back
  // afterwards.
  EXPECT_EQ(printerCalls, 0);
}

}  // namespace
