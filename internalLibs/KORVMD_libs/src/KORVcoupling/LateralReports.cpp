/*
 * Writes prepared connections to a text table and to a shapefile, taking the levels and factors as
 * they stand and computing only the two end points of each line anew. Both writers go through the
 * list in its order, so a row, a polyline and a record can be compared by position. Problems with
 * the files go to the message reporter instead of ending the loop over the connections. The
 * connections must have been prepared against the same chain, because their section and neighbour
 * are used as positions in it.
 */
#include "KORVcoupling/LateralReports.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ShapefileWriter.h"
#include "FileSizeLimit.h"
#include "OutputClaims.h"

#include <fstream>
#include <iomanip>
#include <sstream>

namespace Korvella {

namespace {

const std::string& nameOf(const CoupledChain& chain, std::size_t section) {
  return chain.getSection(section).getSectionName();
}

void reportError(const std::string& text) { getMessageReporter().report(1, text); }

}  // namespace

void writeConnectionTable(const std::string& path, const std::vector<LateralConnection>& connections,
                          const CoupledChain& chain) {
  // The path is claimed before the stream opens, because opening truncates whatever the file held.
  korv::claimOutputFile(path);
  std::ofstream file(path, std::ios::trunc);
  if (!file) {
    // Reported at level 2 and then left, so a table that cannot be opened does not keep the caller
    // from going on.
    getMessageReporter().report(2, "Could not open '" + path + "' for writing ... ");
    return;
  }
  file << "#x1 \t y1 \t x2 \t y2 \t cross_section \t cross_section_neigh \t node1 \t node2 \t "
          "factor \t interpol_dyke \t min_z_weir \t max_z_weir\n";
  // Stays set on the stream for all rows. The default of six digits would cut large plan
  // coordinates: 3456789.12 would come out as 3.45679e+06.
  file << std::setprecision(15);
  for (const LateralConnection& connection : connections) {
    const Vector2 dyke = interpolatedDykePoint(chain, connection);
    const Vector2 midpoint = midpointOf(connection.edge);
    file << dyke.x << '\t' << dyke.y << '\t' << midpoint.x << '\t' << midpoint.y << '\t'
         << nameOf(chain, connection.section) << '\t' << nameOf(chain, connection.neighbour)
         << '\t' << connection.firstNode << '\t' << connection.secondNode << '\t'
         << connection.factor << '\t' << connection.dykeLevel << '\t'
         << connection.minWeirLevel << '\t' << connection.maxWeirLevel << '\n';
  }
}

void writeConnectionShapefile(const std::string& stem,
                              const std::vector<LateralConnection>& connections,
                              const CoupledChain& chain) {
  using Field = ShapefileWriter::Field;
  const std::string shp = stem + ".shp";
  const std::string dbf = stem + ".dbf";
  ShapefileWriter writer(stem, ShapefileWriter::Shape::polyline);
  // The shapes and the table are tested separately here and in the loop below, so that when one of
  // them cannot be made the other is still filled.
  if (!writer.hasShapes()) reportError("Unable to create .shp output file '" + shp + "''");
  if (!writer.hasTable()) reportError("Unable to create .dbf output file '" + dbf + "''");
  // The order of this list fixes the field numbers 0 to 7 that the writes below use. A field
  // added, removed or moved here means changing those numbers too.
  const struct {
    const char* name;
    Field type;
    int width;
    int decimals;
  } fields[] = {{"SECTION", Field::text, 99, 0},     {"SECTION_NEXT", Field::text, 99, 0},
                {"NODE1", Field::integer, 10, 0},    {"NODE2", Field::integer, 10, 0},
                {"INTERPFAC", Field::real, 19, 8},   {"INTERDYKE", Field::real, 19, 8},
                {"MINWEIRZ", Field::real, 19, 8},    {"MAXWEIRZ", Field::real, 19, 8}};
  // hasTable is asked first, so a missing table is not reported again for each field.
  for (const auto& field : fields)
    if (writer.hasTable() && !writer.addField(field.name, field.type, field.width, field.decimals))
      reportError("Unable to create .dbf output file '" + dbf + "''");
  const auto notWritten = [&dbf](const std::string& what, const std::string& value) {
    reportError(what + " '" + value + "' could not be written to dbf-file '" + dbf + "''");
  };
  // For error messages only: std::to_string would show six decimals, turning 0.00000012 into
  // 0.000000, while this keeps up to 15 significant digits.
  const auto text = [](double value) {
    std::ostringstream out;
    out << std::setprecision(15) << value;
    return out.str();
  };
  for (std::size_t i = 0; i < connections.size(); ++i) {
    const LateralConnection& connection = connections[i];
    const Vector2 dyke = interpolatedDykePoint(chain, connection);
    const Vector2 midpoint = midpointOf(connection.edge);
    // The x values come first, then the y values, then the z values, each in the order dyke point,
    // midpoint. A failed shape is reported with its position counted from 1, and the connection's
    // record is still written.
    if (writer.hasShapes() &&
        !writer.appendShape({dyke.x, midpoint.x}, {dyke.y, midpoint.y},
                            {connection.minWeirLevel, connection.maxWeirLevel}))
      reportError("The connection " + std::to_string(i + 1) + " could not be written to '" +
                  shp + "'");
    // Placed after the shape, so that without a table the polylines are still written.
    if (!writer.hasTable()) continue;
    // The record number is the connection's position counted from 0, so a value that fails to be
    // written does not shift the records after it.
    const int record = static_cast<int>(i);
    const std::string& section = nameOf(chain, connection.section);
    const std::string& next = nameOf(chain, connection.neighbour);
    if (!writer.writeText(record, 0, section)) notWritten("String", section);
    if (!writer.writeText(record, 1, next)) notWritten("String", next);
    if (!writer.writeInteger(record, 2, connection.firstNode))
      notWritten("Integer", std::to_string(connection.firstNode));
    if (!writer.writeInteger(record, 3, connection.secondNode))
      notWritten("Integer", std::to_string(connection.secondNode));
    // Must stay in the order of the last four fields: k runs from 0 to 3 and fills fields 4 to 7,
    // so connection.factor goes to INTERPFAC and maxWeirLevel to MAXWEIRZ.
    const double reals[] = {connection.factor, connection.dykeLevel, connection.minWeirLevel,
                            connection.maxWeirLevel};
    for (int k = 0; k < 4; ++k)
      if (!writer.writeReal(record, 4 + k, reals[k])) notWritten("Double", text(reals[k]));
  }
  // (At once, as the table beside it: it reports the connections of a run that the search, or a
  // connection that failed, stops in its set-up.)
  if (!writer.close(ShapefileWriter::Naming::now))
    reportError("The shapefile '" + shp + "' with its .shx and .dbf could not be written completely (" +
                std::string(korv::unwrittenQuestion) + ").");
}

}  // namespace Korvella
