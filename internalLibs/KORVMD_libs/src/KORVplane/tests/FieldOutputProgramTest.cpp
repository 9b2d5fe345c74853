// The whole-domain outputs of a plane region run by the programs, on the outputs' channel of 40
// cells (two quadrilaterals, a gap in its node numbers) over 200 s with a record every 100 s:
//   - every format node- and element-centred (ascii, vtk, sms, shape, tecplot text and binary,
//     single and split) and the AVS movie give the same files on 1 and 15 threads;
//   - the records hold the results file's fields of their times to 8 digits, or to the digits
//     the format writes if fewer: the ascii, Tecplot, VTK, SMS and shapefile records of the
//     elements the cells' values, those of the nodes the cells' values averaged to the nodes, the
//     AVS movie the cells' values and the nodes' bed; the node tables their depth as wse minus
//     the node's bed;
//   - the ascii headers and CR LF, ".1" on a repeated table, the track tables; ParaView's legacy
//     VTK reader and Tecplot reader open the files with their points, cells and arrays; the SMS
//     data sets fill the node gap and end in one ENDDS; shapelib reads "ext_id" with the gap and a
//     column per time; the binary Tecplot file equals the text one; the AVS counts and blocks;
//   - two records of the same whole second are "-10.vtk" and "-10.vtk.1";
//   - the format "VTK", a file the folder will not take and a writer that fails on its thread end
//     the run with exit 1 and the file's name.
#include "PlaneProgramSupport.h"
#include "PlaneTestSupport.h"
#include "WholeDomainTestSupport.h"

#include "TecplotFileReader.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

namespace {

using korv::testing::readTextFile;
using planetest::channelMesh;
using planetest::channelRegion;
using planetest::ProgramRun;
namespace fs = std::filesystem;

std::string specialOutput(const std::string& tags) { return "SPECIAL_OUTPUT {\n" + tags + "output_time_step = 100\n}\n"; }

std::string everyFormat() {
  std::string blocks;
  for (const char* tags : {
           "type = element_centered\nvalues = ( depth velocity max[depth] )\nformat = ascii\n",
           "type = element_centered\nvalues = ( depth velocity max[depth] )\nformat = ascii\n",
           "type = node_centered\nvalues = ( depth velocity )\nformat = ascii\n",
           "type = element_centered\nvalues = ( depth velocity max[wse] min[wse] )\nformat = vtk\n",
           "type = node_centered\nvalues = ( depth velocity )\nformat = vtk\nsplit_file = yes\n",
           "type = node_centered\nvalues = ( depth velocity )\nformat = sms\n",
           "type = element_centered\nvalues = ( depth velocity )\nformat = sms\n",
           "type = node_centered\nvalues = ( depth velocity )\nformat = shape\n",
           "type = element_centered\nvalues = ( depth velocity max[depth] )\nformat = shape\n",
           "type = element_centered\nvalues = ( depth velocity max[depth] )\nformat = tecplot\n",
           "type = node_centered\nvalues = ( depth velocity )\nformat = tecplot\nsplit_file = yes\n",
           "type = element_centered\nvalues = ( depth velocity )\nformat = tecplot\nbinary = yes\n",
           "type = avs_ucd\n"})
    blocks += specialOutput(tags);
  return blocks;
}

struct ChannelRun {
  ChannelRun(int threads, const std::string& outputs, double runTime = 200.0,
             const std::string& extra = "", const std::string& timestep = "")
      : run("threads" + std::to_string(threads)) {
    run.write("channel.2dm", channelMesh());
    run.write("inflow.txt", "0 1\n1e6 1\n");
    planetest::PlaneRegion region = channelRegion(runTime, outputs);
    region.timestep += timestep;
    if (!extra.empty()) run.write(extra, "");
    result = run.run(planetest::commandFile({region}, threads));
  }
  ProgramRun run;
  korv::testing::ProcessResult result;
};

// The files of the run's folder the outputs wrote, by name.
std::map<std::string, std::string> outputFiles(const ProgramRun& run) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(run.folder())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("channel_", 0) == 0 && entry.path().extension() != ".h5") files[name] = readTextFile(entry.path());
  }
  return files;
}

// The numbers of a table's records: per "<stamp><time>" line the words of the lines after it
// (up to the next stamp) that are numbers, column `column` of `width`.
std::vector<std::vector<double>> records(const std::string& text, const std::string& stamp, std::size_t column,
                                         std::size_t width) {
  std::vector<std::vector<double>> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(stamp, 0) == 0) {
      found.emplace_back();
      continue;
    }
    if (found.empty() || line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<double> row;
    for (double value; words >> value;) row.push_back(value);
    if (row.size() == width) found.back().push_back(row[column]);
  }
  return found;
}

// The values of the text Tecplot file's zones, variable after variable (X and Y of the first zone
// left out): per zone one list.
std::vector<std::vector<double>> tecplotZones(const std::string& text) {
  std::vector<std::vector<double>> zones;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("ZONE", 0) == 0) {
      zones.emplace_back();
      continue;
    }
    if (zones.empty()) continue;
    std::istringstream words(line);
    for (double value; words >> value;) zones.back().push_back(value);
  }
  return zones;
}

// Written to `relative` of the stored value plus `absolute`.
void expectWritten(const std::vector<double>& written, const std::vector<double>& stored, double relative,
                   double absolute, const std::string& what) {
  ASSERT_EQ(written.size(), stored.size()) << what;
  for (std::size_t k = 0; k < stored.size(); ++k)
    EXPECT_NEAR(written[k], stored[k], relative * std::fabs(stored[k]) + absolute) << what << " " << k;
}

void expectEightDigits(const std::vector<double>& written, const std::vector<double>& stored, const std::string& what) {
  expectWritten(written, stored, 5e-8, 1e-300, what);
}

// A field of one output time, per cell or per node.
struct Field {
  std::vector<double> depth, wse, velocityX, velocityY, bed;
};

// The cells' field of output k in the results; the centre's bed is the mean of the corners' (the
// channel's bed is a plane and its cells triangles and rectangles).
Field cellField(const ProgramRun& run, unsigned k, const std::vector<ProgramRun::Cell>& cells,
                const std::vector<std::vector<double>>& nodes) {
  Field field{run.cells("channel", "Depth", k), {}, run.cells("channel", "VelocityX", k),
              run.cells("channel", "VelocityY", k), {}};
  for (std::size_t c = 0; c < cells.size(); ++c) {
    double z = 0.0;
    for (const std::size_t n : cells[c].corners) z += nodes[n][2] / static_cast<double>(cells[c].corners.size());
    field.bed.push_back(z);
    field.wse.push_back(z + field.depth[c]);
  }
  return field;
}

// The cells' field at the nodes as a node-centred output gives it: means weighted by each cell's
// area over its corners; wse of the cells deeper than the minimum depth only, at the node's bed
// where it has none of them or lies below it; the depth wse less the bed.
Field nodeField(const Field& cellsField, const std::vector<ProgramRun::Cell>& cells,
                const std::vector<std::vector<double>>& nodes, double minimumDepth) {
  const std::size_t count = nodes.size();
  std::vector<double> weight(count, 0.0), wetWeight(count, 0.0), wse(count, 0.0), u(count, 0.0), v(count, 0.0);
  for (std::size_t c = 0; c < cells.size(); ++c)
    for (const std::size_t n : cells[c].corners) {
      const double share = cells[c].area / static_cast<double>(cells[c].corners.size());
      weight[n] += share;
      u[n] += share * cellsField.velocityX[c];
      v[n] += share * cellsField.velocityY[c];
      if (cellsField.depth[c] <= minimumDepth) continue;
      wetWeight[n] += share;
      wse[n] += share * cellsField.wse[c];
    }
  Field field;
  for (std::size_t n = 0; n < count; ++n) {
    const double bed = nodes[n][2];
    const double level = wetWeight[n] > 0.0 ? std::max(wse[n] / wetWeight[n], bed) : bed;
    field.wse.push_back(level);
    field.depth.push_back(level - bed);
    field.velocityX.push_back(u[n] / weight[n]);
    field.velocityY.push_back(v[n] / weight[n]);
    field.bed.push_back(bed);
  }
  return field;
}

TEST(PlaneFieldOutputProgram, EveryFormatHoldsTheResultsOfItsTimesAlikeOnOneAndFifteenThreads) {
  const ChannelRun one(1, everyFormat());
  const ChannelRun fifteen(15, everyFormat());
  ASSERT_EQ(one.result.exitCode, 0) << one.result.err;
  ASSERT_EQ(fifteen.result.exitCode, 0) << fifteen.result.err;
  const std::map<std::string, std::string> files = outputFiles(fifteen.run);
  EXPECT_EQ(outputFiles(one.run), files);
  const ProgramRun& run = fifteen.run;
  const std::string& folder = run.folder();
  std::vector<std::vector<double>> depths;
  for (unsigned k = 0; k < 3; ++k) {
    EXPECT_EQ(run.timeOf("channel", "Depth", k), 100.0 * k);
    depths.push_back(run.cells("channel", "Depth", k));
  }

  // ascii: the element table's depth column, its header and line ends; the repeat; the track.
  const std::string elements = files.at("channel_els.dat");
  const std::string head = "# Number of Elements: 40\r\n#X";
  EXPECT_EQ(elements.substr(0, head.size()), head);
  EXPECT_NE(elements.find("\r\n# Output at t = 100\r\n"), std::string::npos);
  const std::vector<std::vector<double>> table = records(elements, "# Output at t = ", 3, 6);
  ASSERT_EQ(table.size(), 3u);
  for (unsigned k = 0; k < 3; ++k) expectEightDigits(table[k], depths[k], "ascii depth at " + std::to_string(100 * k));
  EXPECT_EQ(files.at("channel_els.dat.1"), elements);
  EXPECT_NE(files.at("channel_els_track.dat").find("max_depth        \tt_max_depth     \r\n"), std::string::npos);
  // The node table: X Y Z depth velocity_x velocity_y wse, depth = wse - z.
  std::istringstream nodes(files.at("channel_nds.dat"));
  int rows = 0;
  for (std::string line; std::getline(nodes, line);) {
    std::istringstream words(line);
    std::vector<double> row;
    for (double value; words >> value;) row.push_back(value);
    if (line[0] == '#' || row.size() != 7) continue;
    ++rows;
    EXPECT_NEAR(row[3], row[6] - row[2], 1e-7) << line;
  }
  EXPECT_EQ(rows, 3 * 32);

  // Tecplot: the text zones hold the results' depth; the binary file the same numbers; the
  // connectivity has four numbers a row; ParaView reads the first zone.
  const std::string tecplot = files.at("channel_els_tecplot.dat");
  const std::vector<std::vector<double>> zones = tecplotZones(tecplot);
  ASSERT_EQ(zones.size(), 3u);
  for (unsigned k = 0; k < 3; ++k) {
    const std::size_t skip = (k == 0 ? 3 : 1) * 32;  // X, Y of the first zone; Z of every one
    expectEightDigits({zones[k].begin() + skip, zones[k].begin() + skip + 40}, depths[k],
                      "tecplot depth at " + std::to_string(100 * k));
  }
  std::size_t connectivityRows = 0;
  std::istringstream first(tecplot.substr(0, tecplot.find("ZONE T=\"100\"")));
  for (std::string line; std::getline(first, line);)
    if (line.find(" \t") != std::string::npos) {
      std::istringstream words(line);
      int corners = 0;
      for (int n; words >> n;) ++corners;
      EXPECT_EQ(corners, 4) << line;
      ++connectivityRows;
    }
  EXPECT_EQ(connectivityRows, 40u);
  EXPECT_TRUE(files.count("channel_els_track_tecplot.dat"));
  EXPECT_TRUE(files.count("channel_nds_velocity_x_tecplot.dat"));
  const tecio::ReadFile binary = tecio::readTecplotFile(folder + "/channel_els_tecplot.plt");
  ASSERT_EQ(binary.zones.size(), 3u);
  for (unsigned k = 0; k < 3; ++k) expectEightDigits(binary.zones[k].values[3], depths[k], "binary depth");

  // SMS: numbers 13 to 112 have no node and get filler lines; one ENDDS closes three blocks.
  const std::string sms = files.at("channel_nds_depth.sol");
  EXPECT_NE(sms.find("ND 132\r\nNC 40\r\n"), std::string::npos);
  std::size_t fillers = 0, enddsAt = 0, blocks = 0;
  for (std::size_t at = sms.find("\r\n0.000\r\n"); at != std::string::npos; at = sms.find("\r\n0.000\r\n", at + 1))
    ++fillers;
  for (std::size_t at = sms.find("TS 0\t"); at != std::string::npos; at = sms.find("TS 0\t", at + 1)) ++blocks;
  enddsAt = sms.find("ENDDS");
  EXPECT_EQ(blocks, 3u);
  EXPECT_GE(fillers, 3u * 100 - 3);
  EXPECT_EQ(enddsAt, sms.size() - 7) << "one ENDDS, at the end";
  EXPECT_TRUE(files.count("channel_element_geometry.2dm"));

  // Shapefiles: the mesh numbers with their gap, a column per time.
  DBFHandle shapes = DBFOpen((folder + "/channel_nds_depth.dbf").c_str(), "rb");
  ASSERT_NE(shapes, nullptr);
  ASSERT_EQ(DBFGetFieldCount(shapes), 4);
  EXPECT_EQ(DBFReadIntegerAttribute(shapes, 11, 0), 12);
  EXPECT_EQ(DBFReadIntegerAttribute(shapes, 12, 0), 113);
  char name[XBASE_FLDNAME_LEN_READ + 1] = {};
  DBFGetFieldInfo(shapes, 3, name, nullptr, nullptr);
  EXPECT_EQ(std::string(name), "200");
  DBFClose(shapes);

  // AVS: every block counted, the later ones stamped.
  const std::string movie = files.at("channel_Movie_AVS.inp");
  EXPECT_EQ(movie.substr(0, 13), "3          \r\n");
  EXPECT_NE(movie.find("\r\nstep2\t100 \r\n"), std::string::npos);
  EXPECT_NE(movie.find("\r\nstep3\t200 \r\n"), std::string::npos);

  // Every format's records of the three times against the results' fields (the run's minimum
  // depth 0.01 m), at their digits: ascii and VTK 8 significant, SMS 6 (5 decimals after the
  // first digit), the shapefile's dBASE columns 8 decimals, the AVS movie 6 significant. The node
  // averages add sums in their own order: 1e-12 m or m/s more.
  const std::vector<ProgramRun::Cell> cells = run.cellGeometry("channel");
  const std::vector<std::vector<double>> mesh = run.nodeCoordinates("channel");
  std::vector<Field> fields[2];  // of the cells, of the nodes
  for (unsigned k = 0; k < 3; ++k) {
    fields[0].push_back(cellField(run, k, cells, mesh));
    fields[1].push_back(nodeField(fields[0].back(), cells, mesh, 0.01));
  }
  // The mesh numbers: the cells' from 1 in order, the nodes' from 13 on 100 higher.
  const auto number = [](bool atNodes, std::size_t i) { return atNodes && i >= 12 ? i + 101 : i + 1; };
  using Values = std::function<std::vector<double>(unsigned k)>;
  const auto column = [](const planetest::NumberRows& rows, std::size_t c) {
    std::vector<double> values;
    for (const std::vector<double>& row : rows) values.push_back(row.at(c));
    return values;
  };
  const auto ascii = [&](const std::string& name, std::size_t c, std::size_t width) -> Values {
    return [&, name, c, width](unsigned k) { return records(files.at(name), "# Output at t = ", c, width).at(k); };
  };
  // The array of a VTK file of output k ("<stem>-<t>.vtk"), component c of its lines.
  const auto vtk = [&](const std::string& stem, const std::string& marker, std::size_t c) -> Values {
    return [&, stem, marker, c](unsigned k) {
      const std::string text = files.at(stem + "-" + std::to_string(100 * k) + ".vtk");
      return column(planetest::numberBlocks(text, marker, marker.rfind("SCALARS", 0) == 0 ? 1 : 0).at(0), c);
    };
  };
  // Component c of the SMS data set's time step k, at the lines of the locations' numbers.
  const auto smsSet = [&](const std::string& name, bool atNodes, std::size_t c) -> Values {
    return [&, name, atNodes, c](unsigned k) {
      const planetest::NumberRows rows = planetest::numberBlocks(files.at(name), "TS").at(k);
      EXPECT_EQ(rows.size(), atNodes ? 132u : 40u) << name;
      std::vector<double> values;
      for (std::size_t i = 0; i < (atNodes ? mesh.size() : cells.size()); ++i)
        values.push_back(rows.at(number(atNodes, i) - 1).at(c));
      return values;
    };
  };
  const auto shape = [&](const std::string& stem) -> Values {
    return [&, stem](unsigned k) {
      std::vector<double> values;
      DBFHandle table = DBFOpen((folder + "/" + stem + ".dbf").c_str(), "rb");
      if (table == nullptr) {
        ADD_FAILURE() << stem << ".dbf does not open";
        return values;
      }
      for (int i = 0; i < DBFGetRecordCount(table); ++i)
        values.push_back(DBFReadDoubleAttribute(table, i, static_cast<int>(k) + 1));
      DBFClose(table);
      return values;
    };
  };
  // Column c of the AVS movie's block k after the marker, one line a location (the line after the
  // nodes' beds, the cell values' header "3 1 1 2", holds numbers too).
  const auto avs = [&](const std::string& marker, bool atNodes, std::size_t c) -> Values {
    return [&, marker, atNodes, c](unsigned k) {
      planetest::NumberRows rows = planetest::numberBlocks(files.at("channel_Movie_AVS.inp"), marker).at(k);
      rows.resize(std::min(rows.size(), atNodes ? mesh.size() : cells.size()));
      return column(rows, c);
    };
  };
  const double eight = 5e-8, six = 5e-6, sums = 1e-12;
  const struct {
    std::string what;
    bool atNodes;
    std::vector<double> Field::*quantity;
    double relative, absolute;
    Values written;
  } formats[] = {
      {"ascii velocity_x", false, &Field::velocityX, eight, 0.0, ascii("channel_els.dat", 4, 6)},
      {"ascii velocity_y", false, &Field::velocityY, eight, 0.0, ascii("channel_els.dat", 5, 6)},
      {"ascii node depth", true, &Field::depth, eight, sums, ascii("channel_nds.dat", 3, 7)},
      {"ascii node velocity_x", true, &Field::velocityX, eight, sums, ascii("channel_nds.dat", 4, 7)},
      {"ascii node wse", true, &Field::wse, eight, sums, ascii("channel_nds.dat", 6, 7)},
      {"vtk depth", false, &Field::depth, eight, 0.0, vtk("channel_els_vtk_all", "SCALARS depth FLOAT 1", 0)},
      {"vtk velocity_x", false, &Field::velocityX, eight, 0.0, vtk("channel_els_vtk_all", "VECTORS velocity", 0)},
      {"vtk velocity_y", false, &Field::velocityY, eight, 0.0, vtk("channel_els_vtk_all", "VECTORS velocity", 1)},
      {"vtk node depth", true, &Field::depth, eight, sums, vtk("channel_nds_depth_vtk", "SCALARS depth FLOAT 1", 0)},
      {"vtk node wse", true, &Field::wse, eight, sums, vtk("channel_nds_wse_vtk", "SCALARS wse FLOAT 1", 0)},
      {"vtk node velocity_x", true, &Field::velocityX, eight, sums,
       vtk("channel_nds_velocity_vtk", "VECTORS velocity", 0)},
      {"vtk node velocity_y", true, &Field::velocityY, eight, sums,
       vtk("channel_nds_velocity_vtk", "VECTORS velocity", 1)},
      {"sms depth", false, &Field::depth, six, 0.0, smsSet("channel_els_depth.sol", false, 0)},
      {"sms velocity_x", false, &Field::velocityX, six, 0.0, smsSet("channel_els_velocity.sol", false, 0)},
      {"sms velocity_y", false, &Field::velocityY, six, 0.0, smsSet("channel_els_velocity.sol", false, 1)},
      {"sms node depth", true, &Field::depth, six, sums, smsSet("channel_nds_depth.sol", true, 0)},
      {"sms node wse", true, &Field::wse, six, sums, smsSet("channel_nds_wse.sol", true, 0)},
      {"sms node velocity_x", true, &Field::velocityX, six, sums, smsSet("channel_nds_velocity.sol", true, 0)},
      {"sms node velocity_y", true, &Field::velocityY, six, sums, smsSet("channel_nds_velocity.sol", true, 1)},
      {"shapefile depth", false, &Field::depth, 0.0, 5e-9, shape("channel_els_depth")},
      {"shapefile velocity_x", false, &Field::velocityX, 0.0, 5e-9, shape("channel_els_velocity_x")},
      {"shapefile velocity_y", false, &Field::velocityY, 0.0, 5e-9, shape("channel_els_velocity_y")},
      {"shapefile node depth", true, &Field::depth, 0.0, 5e-9 + sums, shape("channel_nds_depth")},
      {"shapefile node wse", true, &Field::wse, 0.0, 5e-9 + sums, shape("channel_nds_wse")},
      {"shapefile node velocity_x", true, &Field::velocityX, 0.0, 5e-9 + sums, shape("channel_nds_velocity_x")},
      {"shapefile node velocity_y", true, &Field::velocityY, 0.0, 5e-9 + sums, shape("channel_nds_velocity_y")},
      {"avs wse", false, &Field::wse, six, 0.0, avs("velocity , mps", false, 1)},
      {"avs depth", false, &Field::depth, six, 0.0, avs("velocity , mps", false, 2)},
      {"avs velocity_x", false, &Field::velocityX, six, 0.0, avs("velocity , mps", false, 3)},
      {"avs velocity_y", false, &Field::velocityY, six, 0.0, avs("velocity , mps", false, 4)},
      {"avs node bed", true, &Field::bed, six, 0.0, avs("bedlevel, masl", true, 1)},
  };
  for (const auto& format : formats)
    for (unsigned k = 0; k < 3; ++k)
      expectWritten(format.written(k), fields[format.atNodes ? 1 : 0][k].*format.quantity, format.relative,
                    format.absolute, format.what + " at " + std::to_string(100 * k));

  if (planetest::pvbatchPath().empty()) GTEST_SKIP() << "ParaView's pvbatch is not installed";
  const nlohmann::json all = planetest::paraviewSummary("legacy", folder + "/channel_els_vtk_all-100.vtk");
  EXPECT_EQ(all["points"], 32);
  EXPECT_EQ(all["cells"], 40);
  EXPECT_EQ(all["cellArrays"]["depth"], nlohmann::json({40, 1}));
  EXPECT_EQ(all["cellArrays"]["velocity"], nlohmann::json({40, 3}));
  const nlohmann::json split = planetest::paraviewSummary("legacy", folder + "/channel_nds_depth_vtk-200.vtk");
  EXPECT_EQ(split["pointArrays"], nlohmann::json({{"depth", {32, 1}}}));
  const nlohmann::json track = planetest::paraviewSummary("legacy", folder + "/channel_els_vtk_track.vtk");
  for (const char* array : {"max_wse", "max_wse_time", "min_wse", "min_wse_time"})
    EXPECT_EQ(track["cellArrays"][array], nlohmann::json({40, 1})) << array;
  const nlohmann::json zone = planetest::paraviewSummary("tecplot", folder + "/channel_els_tecplot.dat");
  EXPECT_EQ(zone["points"], 32);
  EXPECT_EQ(zone["cells"], 40);
  EXPECT_EQ(zone["cellArrays"]["depth"], nlohmann::json({40, 1}));
}

TEST(PlaneFieldOutputProgram, TwoRecordsOfOneWholeSecondGetACounter) {
  const ChannelRun run(1, "SPECIAL_OUTPUT {\ntype = element_centered\nvalues = ( depth )\nformat = vtk\n"
                          "output_time_step = 0.5\n}\n",
                       10.8, "", "start_time = 0.2\n");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  // At the start (0.2 s), then on the multiples of the interval.
  EXPECT_NE(readTextFile(run.run.folder() + "/channel_els_vtk_all-0.vtk").find("time = 0.2\r\n"), std::string::npos);
  EXPECT_NE(readTextFile(run.run.folder() + "/channel_els_vtk_all-10.vtk").find("time = 10\r\n"), std::string::npos);
  EXPECT_NE(readTextFile(run.run.folder() + "/channel_els_vtk_all-10.vtk.1").find("time = 10.5\r\n"),
            std::string::npos);
}

TEST(PlaneFieldOutputProgram, FaultsEndTheRunWithExitOneAndTheirMessage) {
  const std::string table = "SPECIAL_OUTPUT {\ntype = element_centered\nvalues = ( depth )\nformat = ascii\n"
                            "output_time_step = 100\n}\n";
  const std::string vtk = "SPECIAL_OUTPUT {\ntype = element_centered\nvalues = ( depth )\nformat = vtk\n"
                          "output_time_step = 100\n}\n";
  const struct {
    std::string outputs;
    std::string taken;  // a folder made where the output's file goes
    std::string message;
  } cases[] = {
      {"SPECIAL_OUTPUT {\ntype = element_centered\nvalues = ( depth )\nformat = VTK\noutput_time_step = 100\n}\n", "",
       "Expression 'VTK' is not a valid value"},
      {table, "channel_els.dat", "channel_els.dat' for writing"},
      {vtk, "channel_els_vtk_all-100.vtk", "channel_els_vtk_all-100.vtk' for writing"},
  };
  for (const auto& c : cases) {
    ProgramRun run(c.taken.empty() ? "format" : c.taken);
    run.write("channel.2dm", channelMesh());
    run.write("inflow.txt", "0 1\n1e6 1\n");
    if (!c.taken.empty()) fs::create_directory(run.folder() + "/" + c.taken);
    const std::string krc = planetest::commandFile({channelRegion(200.0, c.outputs)}, 2);
    const korv::testing::ProcessResult result =
        c.taken.empty() ? run.program("KRv4_converter", {run.write("model.krc", krc), "-o", "model.json"}) : run.run(krc);
    EXPECT_EQ(result.exitCode, 1) << c.message;
    EXPECT_NE((result.out + result.err).find(c.message), std::string::npos) << c.message << "\n" << result.out << result.err;
  }
}

}  // namespace
