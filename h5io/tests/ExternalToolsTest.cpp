// Files written by the layer, as Debian's h5dump and python3-h5py see them: element types,
// shapes, variable-length UTF-8 strings and the scalar double attribute "t".
#include "TestFiles.h"

#include "h5io/h5io.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Standard output of a shell command, and whether it ended with exit code 0.
std::pair<std::string, bool> run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  // A failed popen reads like a failed command: empty output and false.
  if (!pipe) return {"", false};
  std::array<char, 4096> chunk{};
  while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe))
    output.append(chunk.data(), n);
  // Reading to the end of the output comes first, so the child never writes into a closed pipe.
  // pclose then waits for it and returns its wait status, which is 0 only for a normal exit with
  // code 0.
  return {output, pclose(pipe) == 0};
}

class H5ioExternalTools : public ::testing::Test {
protected:
  void SetUp() override {
    name = h5io::test::freshPath("layout.h5");
    // The handle is local to SetUp and is gone before a test starts an external tool on the file.
    const h5io::File file = h5io::openFile(name, h5io::Truncate);
    const std::int32_t ints[6] = {1, 2, 3, 4, 5, 6};
    const float floats[4] = {0.5f, 1.5f, 2.5f, 3.5f};
    const double scalar = 9.75;
    h5io::write(file, "/sets/ints", ints, {2, 3});
    h5io::write(file, "/sets/floats", floats, {1, 4});
    h5io::write(file, "/RESULTS/CellsAll/HydState/0000003", &scalar, {1, 1}).setAttribute("t", 3600.0);
    h5io::writeString(file, ".config/model", "{\"SETUP\":\"\u00e4\"}");
    h5io::writeStrings(file, "names", {"a", "bc"});
  }
  std::string name;
};

TEST_F(H5ioExternalTools, H5dumpSeesTypesShapesAndStrings) {
  if (!std::filesystem::exists("/usr/bin/h5dump")) GTEST_SKIP() << "h5dump (hdf5-tools) is absent";
  // -H prints headers without data, so values are left to the h5py test. The single quotes keep a
  // path with spaces as one shell word.
  const auto [dump, ok] = run("/usr/bin/h5dump -H '" + name + "'");
  ASSERT_TRUE(ok) << dump;
  // h5dump nests groups and labels a dataset with the last part of its path, so callers pass
  // "ints", not "sets/ints".
  auto expectBlock = [&](const std::string& dataset, const std::string& type, const std::string& space) {
    const std::size_t at = dump.find("DATASET \"" + dataset + "\"");
    // A fatal assertion leaves just this lambda, so the later blocks are still checked; it also
    // keeps npos away from substr, which would throw.
    ASSERT_NE(at, std::string::npos) << dataset;
    const std::string block = dump.substr(at, dump.find("}\n   }", at) - at + 40);
    EXPECT_NE(block.find(type), std::string::npos) << block;
    EXPECT_NE(block.find(space), std::string::npos) << block;
  };
  // The braces hold current and maximum extents; equal pairs mean the dataset cannot grow.
  expectBlock("ints", "H5T_STD_I32LE", "SIMPLE { ( 2, 3 ) / ( 2, 3 ) }");
  expectBlock("floats", "H5T_IEEE_F32LE", "SIMPLE { ( 1, 4 ) / ( 1, 4 ) }");
  expectBlock("0000003", "H5T_IEEE_F64LE", "SIMPLE { ( 1, 1 ) / ( 1, 1 ) }");
  expectBlock("model", "STRSIZE H5T_VARIABLE", "SCALAR");
  expectBlock("names", "CSET H5T_CSET_UTF8", "SIMPLE { ( 2 ) / ( 2 ) }");
  EXPECT_NE(dump.find("ATTRIBUTE \"t\""), std::string::npos);
}

TEST_F(H5ioExternalTools, H5pySeesTypesShapesAndValues) {
  const std::string python = "/usr/bin/python3";
  // The import probe runs only if the interpreter exists; a missing module gives a non-zero exit
  // and skips the test.
  if (!std::filesystem::exists(python) || !run(python + " -c 'import h5py' 2>/dev/null").second)
    GTEST_SKIP() << "/usr/bin/python3 with h5py (python3-h5py) is absent";
  const std::string script = h5io::test::freshPath("check.py");
  std::ofstream(script) << R"(import sys, h5py, numpy
f = h5py.File(sys.argv[1], 'r')
def show(path):
    d = f[path]
    print(path, d.dtype.str, d.shape)
for p in ['sets/ints', 'sets/floats', 'RESULTS/CellsAll/HydState/0000003']:
    show(p)
d = f['RESULTS/CellsAll/HydState/0000003']
print('t', d.attrs['t'].dtype.str, d.attrs['t'].shape, float(d.attrs['t']), float(d[0, 0]))
print('ints', d.file['sets/ints'][1, 2])
m = f['.config/model']
info = h5py.check_string_dtype(m.dtype)
print('model', info.encoding, info.length, m.shape, m[()].decode('utf-8') == '{"SETUP":"\u00e4"}')
print('names', [s.decode() for s in f['names'][()]])
)";
  const auto [out, ok] = run(python + " '" + script + "' '" + name + "' 2>&1");
  ASSERT_TRUE(ok) << out;
  // Lines must match in order and exactly. Element [1, 2] of the 2 x 3 table is number 1 * 3 + 2 =
  // 5 counted from 0, hence 6. The shape () shows "t" is a true scalar, unlike its 1 x 1 dataset.
  EXPECT_EQ(out,
            "sets/ints <i4 (2, 3)\n"
            "sets/floats <f4 (1, 4)\n"
            "RESULTS/CellsAll/HydState/0000003 <f8 (1, 1)\n"
            "t <f8 () 3600.0 9.75\n"
            "ints 6\n"
            "model utf-8 None () True\n"
            "names ['a', 'bc']\n");
}

}  // namespace
