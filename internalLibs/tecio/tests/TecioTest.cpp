// Binary Tecplot files written through the TecIO calls and read back: ordered and
// finite-element zones with shared variables and connectivity, files written side by side,
// the registry's file numbers, the calls it refuses, a file that takes its zones in place as they
// become whole and is made whole after a kill, a name held while a run sets up, and a continued
// run's file that goes on with the zones of the earlier file of its name and keeps the zones
// before one the disk cannot take.
#include "TecioCalls.h"
#include "TecplotFileReader.h"
#include "ProcessRun.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tecio {
namespace {

const Int zero = 0;
const Int one = 1;

// Opens a file of the variables in the test's folder; its number.
Int openFile(const std::string& name, const char* variables, Int isDouble) {
  const std::string path = korv::testing::testFolder() + "/" + name;
  const std::string scratch = korv::testing::testFolder();
  Sequence sequence;
  EXPECT_EQ(tecini111("T", variables, path.c_str(), scratch.c_str(), &zero, &zero, &isDouble),
            0);
  return fileNumberOfCurrent();
}

Int orderedZone(const char* title, Int points, double time) {
  const Int type = Ordered;
  return teczne110(title, &type, &points, &one, &one, &zero, &zero, &zero, &time, &zero, &zero,
                   &one, &zero, &zero, nullptr, nullptr, nullptr, &zero);
}

TEST(Tecio, OrderedZonesReadBackInSingleAndDoublePrecision) {
  struct Case {
    Int isDouble;
    double value;     // written
    double readBack;  // what the file holds
  };
  const Case cases[] = {{0, 0.1, static_cast<float>(0.1)}, {1, 0.1, 0.1}};
  for (const Case& c : cases) {
    const Int number = openFile("ordered" + std::to_string(c.isDouble) + ".plt", " x  wse", c.isDouble);
    ASSERT_GT(number, 0);
    for (int zone = 0; zone < 2; ++zone) {
      const double time = 60.0 * zone;
      ASSERT_EQ(orderedZone(zone == 0 ? "0" : "60", 3, time), 0);
      const std::vector<double> x = {0.0, 1.0, 2.0};
      const std::vector<float> wse = {static_cast<float>(c.value), 2.0f, 3.0f};
      const std::vector<double> wseDouble = {c.value, 2.0, 3.0};
      const Int three = 3;
      // x in two calls, wse as the file's precision or not.
      const Int two = 2;
      ASSERT_EQ(tecdat110(&two, x.data(), &one), 0);
      ASSERT_EQ(tecdat110(&one, x.data() + 2, &one), 0);
      if (c.isDouble != 0)
        ASSERT_EQ(tecdat110(&three, wseDouble.data(), &one), 0);
      else
        ASSERT_EQ(tecdat110(&three, wse.data(), &zero), 0);
    }
    ASSERT_EQ(tecend110(), 0);
    const ReadFile file = readTecplotFile(korv::testing::testFolder() + "/ordered" +
                                          std::to_string(c.isDouble) + ".plt");
    EXPECT_EQ(file.title, "T");
    EXPECT_EQ(file.variables, (std::vector<std::string>{"x", "wse"}));
    ASSERT_EQ(file.zones.size(), 2u);
    EXPECT_EQ(file.zones[1].title, "60");
    EXPECT_EQ(file.zones[1].solutionTime, 60.0);
    EXPECT_EQ(file.zones[1].iMax, 3);
    EXPECT_EQ(file.zones[1].values[0], (std::vector<double>{0.0, 1.0, 2.0}));
    EXPECT_EQ(file.zones[1].values[1][0], c.readBack);
    EXPECT_EQ(file.zones[1].formats[1], c.isDouble != 0 ? 2 : 1);
  }
}

// A triangle and a quadrilateral; the second zone takes X, Y and the connectivity from the
// first; the depth is cell-centred.
TEST(Tecio, FiniteElementZonesShareCoordinatesAndConnectivity) {
  const Int number = openFile("mesh.plt", "X Y Z depth", 1);
  ASSERT_GT(number, 0);
  const Int type = Quadrilaterals, points = 5, elements = 2;
  const Int location[] = {1, 1, 1, 0};
  const Int shared[] = {1, 1, 0, 0};
  const std::vector<double> x = {0, 1, 1, 0, 2}, y = {0, 0, 1, 1, 0}, z = {5, 5, 5, 5, 5};
  const Int five = 5, two = 2;
  for (int zone = 0; zone < 2; ++zone) {
    const double time = zone;
    const Int connectivityFrom = zone == 0 ? 0 : 1;
    ASSERT_EQ(teczne111("t", &type, &points, &elements, &zero, &zero, &zero, &zero, &time, &zero,
                        &zero, &one, &zero, &zero, &zero, &zero, &zero, nullptr, location,
                        zone == 0 ? nullptr : shared, &connectivityFrom),
              0);
    if (zone == 0) {
      ASSERT_EQ(tecdat111(&five, x.data(), &one), 0);
      ASSERT_EQ(tecdat111(&five, y.data(), &one), 0);
    }
    ASSERT_EQ(tecdat111(&five, z.data(), &one), 0);
    const std::vector<double> depth = {0.5 + zone, 0.25 + zone};
    ASSERT_EQ(tecdat111(&two, depth.data(), &one), 0);
    if (zone == 0) {
      const Int corners[] = {1, 2, 3, 4, 2, 5, 3, 3};
      ASSERT_EQ(tecnod111(corners), 0);
    }
  }
  ASSERT_EQ(tecend111(), 0);
  const ReadFile file = readTecplotFile(korv::testing::testFolder() + "/mesh.plt");
  ASSERT_EQ(file.zones.size(), 2u);
  const ReadZone& first = file.zones[0];
  const ReadZone& second = file.zones[1];
  EXPECT_EQ(first.type, 3);
  EXPECT_EQ(first.iMax, 5);
  EXPECT_EQ(first.jMax, 2);
  EXPECT_EQ(first.nodal, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(first.connectivity, (std::vector<Int>{0, 1, 2, 3, 1, 4, 2, 2}));
  EXPECT_EQ(second.sharedFrom, (std::vector<Int>{0, 0, -1, -1}));
  EXPECT_EQ(second.connectivitySharedFrom, 0);
  EXPECT_TRUE(second.values[0].empty());
  EXPECT_TRUE(second.connectivity.empty());
  EXPECT_EQ(second.values[3], (std::vector<double>{1.5, 1.25}));
}

// Four threads write a file each with 50 zones; every sequence holds the lock, so each file
// holds only its own values. The numbers are new, and a closed file's number is not given again.
TEST(Tecio, FilesWrittenSideBySideKeepTheirOwnZonesAndNumbers) {
  std::vector<Int> numbers(4);
  for (int f = 0; f < 4; ++f) numbers[f] = openFile("f" + std::to_string(f) + ".plt", "v", 1);
  for (int f = 1; f < 4; ++f) EXPECT_GT(numbers[f], numbers[f - 1]);
  std::vector<std::thread> writers;
  for (int f = 0; f < 4; ++f)
    writers.emplace_back([f, number = numbers[f]] {
      for (int zone = 0; zone < 50; ++zone) {
        Sequence sequence;
        tecfil(&number);
        orderedZone("z", 2, zone);
        const double values[] = {static_cast<double>(f), static_cast<double>(zone)};
        const Int two = 2;
        tecdat110(&two, values, &one);
      }
    });
  for (auto& writer : writers) writer.join();
  for (int f = 0; f < 4; ++f) {
    Sequence sequence;
    ASSERT_EQ(tecfil(&numbers[f]), 0);
    ASSERT_EQ(tecend110(), 0);
    const ReadFile file =
        readTecplotFile(korv::testing::testFolder() + "/f" + std::to_string(f) + ".plt");
    ASSERT_EQ(file.zones.size(), 50u);
    for (int zone = 0; zone < 50; ++zone)
      EXPECT_EQ(file.zones[zone].values[0], (std::vector<double>{1.0 * f, 1.0 * zone}));
  }
  EXPECT_EQ(tecfil(&numbers[0]), -1);
  EXPECT_GT(openFile("again.plt", "v", 1), numbers[3]);
  EXPECT_EQ(tecend110(), 0);
}

// One zone of a triangle and a quadrilateral at time t, the first with X, Y and the
// connectivity, later ones sharing them from it.
void meshZone(double t, bool first) {
  const Int type = Quadrilaterals, points = 5, elements = 2, five = 5, two = 2;
  const Int location[] = {1, 1, 1, 0};
  const Int shared[] = {1, 1, 0, 0};
  const Int connectivityFrom = first ? 0 : 1;
  const std::string title = std::to_string(static_cast<int>(t));
  ASSERT_EQ(teczne111(title.c_str(), &type, &points, &elements, &zero, &zero, &zero, &zero, &t, &zero, &zero, &one,
                      &zero, &zero, &zero, &zero, &zero, nullptr, location, first ? nullptr : shared, &connectivityFrom),
            0);
  const std::vector<double> x = {0, 1, 1, 0, 2}, y = {0, 0, 1, 1, 0}, z = {5, 5, 5, 5, 5 + t};
  if (first) {
    ASSERT_EQ(tecdat111(&five, x.data(), &one), 0);
    ASSERT_EQ(tecdat111(&five, y.data(), &one), 0);
  }
  ASSERT_EQ(tecdat111(&five, z.data(), &one), 0);
  const std::vector<double> depth = {0.5 + t, 0.25 * t};
  ASSERT_EQ(tecdat111(&two, depth.data(), &one), 0);
  if (first) {
    const Int corners[] = {1, 2, 3, 4, 2, 5, 3, 3};
    ASSERT_EQ(tecnod111(corners), 0);
  }
}

// The file of zones 0, 1, 2 and 3 written in one run, and in two: the first part's file of all
// four, continued from 1 s (its zones of 0 and 1 s taken; the earlier file whole until the
// continued writer's first zone),
// from 2 s by a writer that starts anew at 2 s (its kept zone of 2 s dropped again), or over a
// file of other variables (written anew): each ends with the bytes of the file of one run.
TEST(Tecio, AContinuedFileGoesOnWithTheZonesOfTheEarlierOne) {
  const std::string folder = korv::testing::testFolder();
  const Int type = 0, isDouble = 1;
  const auto write = [&](const std::string& name, const char* variables, double from, double to) {
    const std::string path = folder + "/" + name;
    Sequence sequence;
    ASSERT_EQ(tecini111("T", variables, path.c_str(), folder.c_str(), &type, &zero, &isDouble), 0);
    for (double t = from; t <= to; ++t) meshZone(t, t == from);
    ASSERT_EQ(tecend111(), 0);
  };
  write("whole.plt", "X Y Z depth", 0.0, 3.0);
  const std::string whole = korv::testing::readTextFile(folder + "/whole.plt");
  const struct {
    const char* what;
    const char* earlierVariables;
    double restart;
    double first;  // of the continued writer's zones
    Int kept;
  } cases[] = {{"from 1 s", "X Y Z depth", 1.0, 2.0, 2},
               {"from 2 s, starting anew there", "X Y Z depth", 2.0, 2.0, 3},
               {"over a file of other variables", "X Y Z velocity", 1.0, 0.0, 0}};
  for (const auto& c : cases) {
    write("continued.plt", c.earlierVariables, 0.0, 3.0);
    const std::string earlier = korv::testing::readTextFile(folder + "/continued.plt");
    const std::string path = folder + "/continued.plt";
    Sequence sequence;
    Int kept = -1;
    ASSERT_EQ(teciniContinued("T", "X Y Z depth", path.c_str(), folder.c_str(), &type, &isDouble,
                              [&](const std::string&, double t) { return t <= c.restart; }, &kept),
              0)
        << c.what;
    EXPECT_EQ(kept, c.kept) << c.what;
    if (kept > 0) {
      EXPECT_EQ(korv::testing::readTextFile(path), earlier) << c.what << ": the earlier file stays until a zone of its own";
      EXPECT_EQ(dropTrailingZones([&](const std::string&, double t) { return t >= c.first; }), Int(c.first)) << c.what;
    }
    for (double t = c.first; t <= 3.0; ++t) meshZone(t, t == 0.0);
    ASSERT_EQ(tecend111(), 0) << c.what;
    EXPECT_TRUE(korv::testing::readTextFile(path) == whole) << c.what;
  }
}

// A continued file's zone that the disk cannot take (a file-size limit below the file with it)
// leaves the file with the zones before, kept and new, and no temporary or journal beside it.
TEST(Tecio, AZoneTheDiskCannotTakeLeavesTheFileWithTheZonesBefore) {
  const std::string folder = korv::testing::testFolder();
  const std::string path = folder + "/kept.plt";
  const Int type = 0, isDouble = 1;
  {
    Sequence sequence;
    ASSERT_EQ(tecini111("T", "X Y Z depth", path.c_str(), folder.c_str(), &type, &zero, &isDouble), 0);
    for (double t = 0.0; t <= 3.0; ++t) meshZone(t, t == 0.0);
    ASSERT_EQ(tecend111(), 0);
  }
  Sequence sequence;
  Int kept = -1;
  ASSERT_EQ(teciniContinued("T", "X Y Z depth", path.c_str(), folder.c_str(), &type, &isDouble,
                            [](const std::string&, double t) { return t <= 1.0; }, &kept),
            0);
  ASSERT_EQ(kept, 2);
  meshZone(2.0, false);
  const std::string before = korv::testing::readTextFile(path);
  ASSERT_EQ(readTecplotFile(path).zones.size(), 3u);
  {
    const korv::testing::FileSizeLimit limit(before.size() + 10);
    const Int type = Quadrilaterals, points = 5, elements = 2, five = 5, two = 2;
    const Int location[] = {1, 1, 1, 0}, shared[] = {1, 1, 0, 0};
    const double t = 3.0;
    const std::vector<double> z(5, 5.0), depth = {3.5, 0.75};
    ASSERT_EQ(teczne111("3", &type, &points, &elements, &zero, &zero, &zero, &zero, &t, &zero, &zero, &one, &zero,
                        &zero, &zero, &zero, &zero, nullptr, location, shared, &one),
              0);
    ASSERT_EQ(tecdat111(&five, z.data(), &one), 0);
    EXPECT_EQ(tecdat111(&two, depth.data(), &one), -1) << "the call that makes the zone whole writes the file";
    EXPECT_EQ(tecend111(), 0) << "the file as its zones before";
  }
  EXPECT_TRUE(korv::testing::readTextFile(path) == before) << "the zones before are kept";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    EXPECT_NE(entry.path().extension(), ".journal") << entry.path();
  }
}

// A file being written holds at every moment the zones made whole so far (before its first, what
// the name held), so that a run killed at any time keeps them. A zone goes into the file in place,
// the file growing by its data and its header taking room the file kept for it; only a zone whose
// header finds no room writes the file anew with room for three times the headers so far, and
// each version is the same whichever way it was reached. The journal of the headers goes with the file's end.
TEST(Tecio, EachZoneGoesIntoTheFileInPlaceOnceWhole) {
  const std::string folder = korv::testing::testFolder();
  const std::string path = folder + "/grown.plt";
  std::ofstream(path) << "an earlier run's file";
  const Int number = openFile("grown.plt", "X Y Z depth", 1);
  ASSERT_GT(number, 0);
  EXPECT_EQ(korv::testing::readTextFile(path), "an earlier run's file") << "kept until the first zone";
  Sequence sequence;
  const auto inode = [&] {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : ino_t{0};
  };
  std::vector<int> versions;  // the zones that began one
  std::uintmax_t size = 0;
  for (int zone = 0; zone < 200; ++zone) {
    const ino_t before = inode();
    meshZone(zone, zone == 0);
    ASSERT_EQ(readTecplotFile(path).zones.size(), static_cast<std::size_t>(zone + 1));
    // In place the file grows by the zone's data alone: the zone's start, the extremes of Z and
    // the depth, their values.
    if (inode() != before)
      versions.push_back(zone);
    else
      EXPECT_EQ(std::filesystem::file_size(path), size + 48 + 2 * 16 + 5 * 8 + 2 * 8) << "zone " << zone;
    size = std::filesystem::file_size(path);
  }
  // Room for a page of zone headers (92 bytes each with a title of two digits), then for three
  // times the 45 headers so far.
  EXPECT_EQ(versions, (std::vector<int>{0, 45, 179}));
  EXPECT_TRUE(std::filesystem::exists(path + ".journal"));
  // A zone begun: the file holds the zones before it.
  const Int type = Quadrilaterals, points = 5, elements = 2, five = 5;
  const Int location[] = {1, 1, 1, 0}, shared[] = {1, 1, 0, 0};
  const double t = 200.0;
  const std::vector<double> z(5, 5.0);
  ASSERT_EQ(teczne111("200", &type, &points, &elements, &zero, &zero, &zero, &zero, &t, &zero, &zero, &one, &zero,
                      &zero, &zero, &zero, &zero, nullptr, location, shared, &one),
            0);
  ASSERT_EQ(tecdat111(&five, z.data(), &one), 0);
  EXPECT_EQ(readTecplotFile(path).zones.size(), 200u);
  ASSERT_EQ(tecend111(), -1) << "a zone left unfinished";
  EXPECT_EQ(readTecplotFile(path).zones.size(), 200u);

  // The same zones written in another file at once, at the end of its run: the same bytes.
  const Int again = openFile("again.plt", "X Y Z depth", 1);
  ASSERT_GT(again, 0);
  for (int zone = 0; zone < 200; ++zone) meshZone(zone, zone == 0);
  ASSERT_EQ(dropTrailingZones([](const std::string&, double) { return false; }), 200);
  ASSERT_EQ(tecend111(), 0);
  EXPECT_TRUE(korv::testing::readTextFile(folder + "/again.plt") == korv::testing::readTextFile(path));
  EXPECT_FALSE(std::filesystem::exists(folder + "/again.plt.journal")) << "gone with the file's end";
  std::filesystem::remove(path + ".journal");
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// A run killed while a zone goes in leaves what completeFile (and a continued file) makes whole:
// killed while the zone's data go in (the file then holds them in part after its last zone, and
// the journal of the zone before), while its journal goes in (cut short), and after the journal
// before the header went in. Each ends with the file of the zones before, or of the zone too.
TEST(Tecio, AFileKilledWhileAZoneGoesInIsMadeWhole) {
  namespace fs = std::filesystem;
  const std::string folder = korv::testing::testFolder();
  const std::string path = folder + "/killed.plt";
  // The file and its journal after 5 zones and after 6.
  std::map<int, std::pair<std::string, std::string>> after;
  {
    const Int number = openFile("killed.plt", "X Y Z depth", 1);
    ASSERT_GT(number, 0);
    Sequence sequence;
    for (int zone = 0; zone < 6; ++zone) {
      meshZone(zone, zone == 0);
      if (zone >= 4)
        after[zone + 1] = {korv::testing::readTextFile(path), korv::testing::readTextFile(path + ".journal")};
    }
    ASSERT_EQ(tecend111(), 0);
  }
  const std::string& five = after[5].first;
  const std::string& six = after[6].first;
  ASSERT_EQ(six.size(), five.size() + 136) << "the sixth zone's data";
  // Where the sixth zone's header went: the bytes in which the two files differ before the data.
  std::size_t header = 0;
  while (five[header] == six[header]) ++header;
  const struct {
    const char* what;
    std::string file, journal;
    const std::string* whole;
  } cases[] = {
      {"killed while the data went in", five + six.substr(five.size(), 50), after[5].second, &five},
      {"killed while the journal went in", six.substr(0, header) + five.substr(header, five.size() - header) +
                                               six.substr(five.size()),
       after[6].second.substr(0, after[6].second.size() - 3), &five},
      {"killed after the journal", six.substr(0, header) + five.substr(header, five.size() - header) + six.substr(five.size()),
       after[6].second, &six},
      {"killed after the header", six, after[6].second, &six},
  };
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
    std::ofstream(path + ".journal", std::ios::binary | std::ios::trunc) << c.journal;
    ASSERT_EQ(completeFile(path.c_str()), 0) << c.what;
    EXPECT_TRUE(korv::testing::readTextFile(path) == *c.whole) << c.what;
    EXPECT_FALSE(fs::exists(path + ".journal")) << c.what;
    EXPECT_EQ(completeFile(path.c_str()), 0) << c.what << ": a whole file stays as it is";
    EXPECT_TRUE(korv::testing::readTextFile(path) == *c.whole) << c.what;
  }
  // A journal of another file beside the file does not go into it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << five;
  std::string foreign = after[6].second;
  foreign[20] = static_cast<char>(foreign[20] ^ 1);
  std::ofstream(path + ".journal", std::ios::binary | std::ios::trunc) << foreign;
  ASSERT_EQ(completeFile(path.c_str()), 0);
  EXPECT_TRUE(korv::testing::readTextFile(path) == five);
  std::ofstream(folder + "/other.plt") << "no Tecplot file";
  EXPECT_EQ(completeFile((folder + "/other.plt").c_str()), -1);
}

// A file whose name is held (its run sets up) writes its versions beside it: the earlier file
// stays until releaseFileName, which gives the zones so far the name, later ones taking it at
// once; a file closed while its name is held leaves the earlier one. A name that is a symbolic
// link (to a file on another disk, a folder here) stays one, the file written through it.
TEST(Tecio, AHeldNameKeepsTheEarlierFileUntilItIsReleased) {
  namespace fs = std::filesystem;
  const std::string folder = korv::testing::testFolder();
  const std::string path = folder + "/held.plt", disk = folder + "/disk";
  for (const bool linked : {false, true})
    for (const bool released : {true, false}) {
      const std::string what = std::string(released ? "released" : "closed while held") + (linked ? ", a link" : "");
      fs::remove(path);
      fs::remove_all(disk);
      if (linked) {
        fs::create_directories(disk);
        fs::create_symlink(disk + "/held.plt", path);
      }
      std::ofstream(path) << "an earlier run's file";
      const Int number = openFile("held.plt", "X Y Z depth", 1);
      Sequence sequence;
      ASSERT_EQ(holdFileName(&number), 0) << what;
      meshZone(0, true);
      meshZone(1, false);
      EXPECT_EQ(korv::testing::readTextFile(path), "an earlier run's file") << what;
      if (released) {
        ASSERT_EQ(releaseFileName(&number), 0) << what;
        EXPECT_EQ(readTecplotFile(path).zones.size(), 2u) << what;
        meshZone(2, false);
        EXPECT_EQ(readTecplotFile(path).zones.size(), 3u) << what;
      }
      ASSERT_EQ(tecfil(&number), 0) << what;
      ASSERT_EQ(tecend111(), 0) << what;
      if (released)
        EXPECT_EQ(readTecplotFile(path).zones.size(), 3u) << what;
      else
        EXPECT_EQ(korv::testing::readTextFile(path), "an earlier run's file") << what;
      EXPECT_EQ(fs::is_symlink(path), linked) << what;
      for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".tmp") << what << ": " << entry.path();
    }
  const Int none = 12345;
  EXPECT_EQ(holdFileName(&none), -1);
  EXPECT_EQ(releaseFileName(&none), -1);
}

TEST(Tecio, CallsOutOfOrderOrBeyondTheZoneFail) {
  const Int three = 3;
  const double values[] = {1, 2, 3};
  const std::string missing = korv::testing::testFolder() + "/missing/a.plt";
  EXPECT_EQ(tecini110("T", "v", missing.c_str(), ".", &zero, &one), -1);
  EXPECT_EQ(fileNumberOfCurrent(), 0);
  EXPECT_EQ(tecdat110(&three, values, &one), -1);  // no file
  EXPECT_EQ(tecend110(), -1);

  openFile("short.plt", "v", 1);
  EXPECT_EQ(tecdat110(&three, values, &one), -1);  // no zone
  ASSERT_EQ(orderedZone("z", 2, 0.0), 0);
  EXPECT_EQ(tecdat110(&three, values, &one), -1);  // three values for two points
  EXPECT_EQ(orderedZone("next", 2, 0.0), -1);       // the zone before is not complete
  EXPECT_EQ(tecend110(), -1);                       // nor is the file
}

}  // namespace
}  // namespace tecio
