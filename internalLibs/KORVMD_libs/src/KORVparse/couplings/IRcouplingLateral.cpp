/*
 * Binds the keywords of a lateral river-to-floodplain coupling to members and checks the filled
 * block before a run. The constructors register the tags and set defaults, and the block built
 * under an actual parent also finds its domain, which the region checks need. validate then drives
 * the rest: tags, weir coefficient and regions, followed by either the placement of the whole
 * river (automatic search) or the reading of the connections file. The list connections is shared
 * state that readConnectionsFile fills and the later placement and mesh checks walk, so the file
 * has to be read first. Errors are counted in the returned total, while warnings are not.
 */
#include "KORVparse/couplings/IRcouplingLateral.h"

#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/tags/InputTagBoolean.h"
#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/DomainRegions.h"
#include "KORVparse/top/IRdomain.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"
#include "KorvException.h"
#include "text/TextReading.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

namespace KORVparse {

namespace {

// Starts the text of every failure that readConnectionsFile writes, whether the file is refused,
// cannot be opened or holds a faulty record.
const std::string header = "\nError:\t\tfound in the COUPLING block.";

// Shortens the registration of the yes/no keywords in defineTags: the arguments common to them
// stand here once, and a caller gives only the default, whether the keyword is mandatory and the
// bool that receives the value.
std::unique_ptr<InputTag> switchTag(const char* name, const char* description,
                                    const char* defaultValue, bool mandatory, InputBlock* parent,
                                    bool* member) {
  return std::make_unique<InputTagBoolean>(name, description, defaultValue, "0", parent, mandatory,
                                           false, member);
}

// The problem of one record of the connections file (error B), with its line.
class RecordError {
public:
  RecordError(std::ostream& out, const std::string& path) : out_(out), path_(path) {}

  // Returns false in every case, so that the reader can write the message and leave with its
  // failure result in one statement, return fail(line, text).
  bool operator()(int line, const std::string& message) const {
    out_ << header << "\nError:\t\tError reading the file '" << path_ << "' at line " << line << "."
         << message << "\n\t\tPlease correct the input file and restart the simulation."
         << std::endl;
    return false;
  }

private:
  std::ostream& out_;
  // Held by reference, like the stream, so both must outlive this object; in readConnectionsFile
  // the path is a local declared before it.
  const std::string& path_;
};

}  // namespace

// The definition form of the block. Its domain stays null, so validate on it goes no further than
// the tag checks and the weir coefficient warning and reports no region as unknown.
IRcouplingLateral::IRcouplingLateral(InputBlock* logicalParent)
    : InputBlock("COUPLING_LATERAL", logicalParent, false, true) {
  defineTags();
  reset();
}

IRcouplingLateral::IRcouplingLateral(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
  reset();
  // Has to follow reset, which sets domain to null. The parent is the COUPLINGS block and its own
  // parent the DOMAIN; if that block is of another type the cast gives null, and validate then
  // skips the checks of regions and connections.
  domain = dynamic_cast<IRdomain*>(actualParent->getActualParent());
}

void IRcouplingLateral::reset() {
  korvchain.clear();
  korvplane.clear();
  connectionsFilename.clear();
  // The numbers repeat the default texts of the tags in defineTags and the initialisers in the
  // class, for example 0.66 for c_m and 10.0 for connections_distance, so a changed default has to
  // be changed in all three places.
  cM = 0.66;
  factorAdjust = 1.0;
  momentumSink = "yes";
  momentumFactor = 1.0;
  connectionsDistance = 10.0;
  printSeries = suppressedOverfall = weirFromDyke1D = weirDeterminationNodes =
      connectionsAutomatic = false;
  connectionsIndex.clear();
  domain = nullptr;
}

std::string IRcouplingLateral::getShortDescription() const {
  // The column order and the side codes told to the user here are those that readConnectionsFile
  // parses, so a change of the format has to be made in both.
  return "A lateral coupling couples a 1D river channel model with a 2D floodplain model. Along "
         "the channel, connections between cross sections and boundary edges of the 2D mesh are "
         "listed. Where the 1D water level exceeds the dyke at the given side, water overflows "
         "into the 2D region, or back; the discharge follows one weir formula both ways (see c_m), "
         "with the dyke height and the 1D water level at the edge interpolated linearly between "
         "the two neighbouring cross sections.<br/>"
         "The connections come from a text file, one connection per row with four columns "
         "separated by blanks or tabs: the cross-section name, the side (left dyke 0, right "
         "dyke 1) and the two node numbers of a boundary edge of the 2D mesh; a cross section "
         "may have several connections. Alternatively they are searched automatically within a "
         "search radius, which needs geo-referenced cross sections (global coordinates and "
         "orientation angles) and also writes a shape file for checking the result in a GIS.";
}

std::string IRcouplingLateral::getLongDescription() const {
  // The limit of half a section's width quoted in this text is the one applied in
  // warnOfConnectionsOffTheDyke; nothing but care keeps the two in step.
  return "One COUPLING_LATERAL block is needed per lateral coupling. Only hydraulic simulations "
         "are possible with this coupling type. The connections may be determined "
         "automatically from the geometry.<br/>"
         "Set max_time_level = 1 in the PARAMETER block of COUPLINGS, so that the river and the "
         "plane exchange their water every time step: its default is 32, and the programs warn "
         "while it is above 1 (the exchange oscillates).<br/>"
         "Every connected cross section and its two neighbours must be placed in the plan, with a "
         "connections file as well as for the automatic search: give their CROSS_SECTION blocks "
         "in the KRG file left_point_global_coords and orientation_angle. The dyke points, the "
         "interpolation of the dyke between two cross sections and the distance to the mesh side "
         "are computed there; a connection whose mesh side lies more than half the cross "
         "section's width from its dyke point is warned about (the wrong dyke, or a mesh placed "
         "elsewhere), and at the end of a run the programs say how many connections carried "
         "water.";
}

std::string IRcouplingLateral::getExample() const {
  // Plain text that no code compares with the tags: a keyword renamed in defineTags has to be
  // renamed here by hand. The two blocks show the two values of connections_automatic with the
  // keywords each one requires.
  return "<b>// connections from a given file</b>\n"
         "COUPLING_LATERAL\n"
         "{\n"
         "   korvchain = region1D\n"
         "   korvplane = region2D\n"
         "   connections_automatic = no\n"
         "   connections_filename = connections.dat   // cross section, side, node 1, node 2\n"
         "   c_m = 0.66\n"
         "   weir_from_dyke1D = no\n"
         "}\n"
         "<b>// connections generated automatically</b>\n"
         "COUPLING_LATERAL\n"
         "{\n"
         "   korvchain = region1D\n"
         "   korvplane = region2D\n"
         "   connections_automatic = yes\n"
         "   connections_index = ( 1 2 )\n"
         "   connections_distance = 20\n"
         "   weir_from_dyke1D = no\n"
         "}\n";
}

// Works in stages, because each needs the result of the one before: without valid tags the names
// mean nothing, without a river region there are no cross sections to look up, and without a
// readable file there are no connections to check. A failed stage returns the errors counted so
// far. An unknown plane does not stop it, as the file can still be checked against the river.
int IRcouplingLateral::validate() {
  const int errors = InputBlock::validate();
  if (errors != 0) return errors;
  warnOfAnUncommonWeirCoefficient();
  int regionErrors = 0;
  const IRcalc1d* chain = checkRegions(regionErrors);
  // A null chain does not imply an error: with no domain, or with a river block that has no
  // geometry, the count returned here can be 0.
  if (chain == nullptr) return regionErrors;
  // The automatic search may join any cross section to the mesh, so all of them need a place in
  // the plan, and the file name is not looked at.
  if (connectionsAutomatic)
    return regionErrors + checkPlaced(*chain, chain->geom_ptr->cross_section_order_);
  if (connectionsFilename.empty()) {
    addError(
        "A file must be given, which defines the lateral connections (you may use the "
        "automatic generation of coupling connections, to ease this process!).");
    return regionErrors + 1;
  }
  // The reader writes its reasons to a stream and adds no error itself, so they are collected here
  // and become one error of the block.
  std::ostringstream reasons;
  if (!readConnectionsFile(reasons, connectionsFilename)) {
    addError("There was an error while reading the lateral connections file '" +
             connectionsFilename + "':\n" + reasons.str());
    return regionErrors + 1;
  }
  // The dyke of a connection is interpolated towards the neighbours of its cross section.
  const std::vector<std::string>& order = chain->geom_ptr->cross_section_order_;
  // Gathers each needed section once, cut off at the ends of the river. Connections at indices 4
  // and 5 ask for 3, 4, 5 and then 4, 5, 6, which gives the four sections 3 to 6; a connection at
  // index 0 asks only for 0 and 1.
  std::vector<std::string> placed;
  for (const LateralConnection& connection : connections)
    for (int k = connection.crossSectionIndex - 1; k <= connection.crossSectionIndex + 1; ++k)
      if (k >= 0 && k < static_cast<int>(order.size()) &&
          std::find(placed.begin(), placed.end(), order[k]) == placed.end())
        placed.push_back(order[k]);
  // Both checks run whatever the other finds, so a section without coordinates and a wrong mesh
  // side are reported in the same pass.
  return regionErrors + checkPlaced(*chain, placed) + checkSidesInTheMesh();
}

// Only warns, so a run with an unusual coefficient stays possible. Values from 0 up to and
// including 1.5 pass silently. For a negative one the text proposes the same number without its
// sign: -0.66 leads to the question whether 0.66 is meant.
void IRcouplingLateral::warnOfAnUncommonWeirCoefficient() {
  const std::string value = "c_m = " + KORVtools::toString(cM);
  // The weir law is linear in c_m, so the ratio to 0.66 is also the ratio of the discharges. For
  // c_m = 66 the text says 100 times the discharge and, being at least 10, asks whether 0.66 was
  // written in per cent; for 2.0 it says about 3 times and asks about a typing error.
  if (cM > largestWeirCoefficient)
    addWarning(value + ": the discharge coefficient of the weir law over the dyke, q = 2/3 c_m sqrt(2 g) h^1.5 per "
                       "metre of a connection's edge (h the head over its crest), lies about 0.5 to 0.8 (0.66 by "
                       "default), and no weir passes more than with " +
               KORVtools::toString(largestWeirCoefficient) + ": " + KORVtools::toString(cM) + " gives " +
               KORVtools::toString(cM / 0.66) + " times the discharge of 0.66 at the same head. " +
               (cM >= 10.0 ? "Is it written in per cent (" + KORVtools::toString(cM / 100.0) + ")?"
                           : std::string("Is the value a typing error?")));
  else if (cM < 0.0)
    addWarning(value + ": a negative c_m lets the weir law choose its coefficient itself, 0.611 + 0.08 h/P from the "
                       "head h over the crest and the weir's height P; the lateral coupling takes the crest's "
                       "elevation above 0 as that height, so the coefficient stays near 0.611 on every connection "
                       "and the value " +
               KORVtools::toString(-cM) + " is not used. Is c_m = " + KORVtools::toString(-cM) + " meant?");
}

// Checks both names before returning, so that a wrong river and a wrong plane show up together. It
// adds to the caller's count and does not set it to zero.
const IRcalc1d* IRcouplingLateral::checkRegions(int& errors) {
  if (domain == nullptr) return nullptr;
  // Kept apart by kind, so that a river name is compared only with river regions and a plane name
  // only with planes; a korvchain that names a 2D region is therefore unknown.
  std::vector<NamedRegion> chains, planes;
  for (const NamedRegion& region : regionsOf(*domain)) {
    if (region.keyword == "KORVCHAIN_1D") chains.push_back(region);
    if (region.keyword == "KORVPLANE_2D") planes.push_back(region);
  }
  const IRcalc1d* chain = nullptr;
  for (const IRcalc1d* candidate : domain->cr1d_ptrV)
    if (KORVtools::toUpperCase(candidate->regionName) == KORVtools::toUpperCase(korvchain))
      chain = candidate;
  for (const auto& [tag, value, candidates, kind] :
       {std::tuple("korvchain", korvchain, chains, "KORVCHAIN_1D"),
        std::tuple("korvplane", korvplane, planes, "KORVPLANE_2D")}) {
    // An empty text means that the name was found among its candidates; otherwise the text is the
    // error message itself.
    const std::string unknown = unknownRegionText(tag, value, candidates, kind, true);
    if (unknown.empty()) continue;
    addError(unknown);
    ++errors;
  }
  // A river without geometry is returned as null too, which is why validate and checkPlaced can
  // follow geom_ptr without testing it.
  return chain != nullptr && chain->geom_ptr != nullptr ? chain : nullptr;
}

// Returns 0 or 1, not the number of sections: however many lack their place in the plan, one error
// lists them all.
int IRcouplingLateral::checkPlaced(const IRcalc1d& chain, const std::vector<std::string>& names) {
  const GeometryFile* file = chain.geom_ptr->geometryFile();
  if (file == nullptr) return 0;  // the GEOMETRY block reports it
  std::vector<std::string> unplaced;
  for (const std::string& name : names) {
    const GeometrySection* section = file->find(name);
    // A name that the geometry file does not hold is passed over here, since only a section that
    // exists without a placement belongs in this message.
    if (section != nullptr && !section->placed) unplaced.push_back(name);
  }
  if (unplaced.empty()) return 0;
  addError(notGloballyReferencedText(unplaced, file->path, connectionsAutomatic));
  return 1;
}

bool IRcouplingLateral::readConnectionsFile(std::ostream& errors, const std::string& fileName) {
  // Emptied before anything can fail, so a second read replaces the list and does not append to
  // it. After a faulty record the rows before it remain, so the list counts as complete only when
  // the result is true.
  connections.clear();
  const IRcalc1d* chain = nullptr;
  if (domain != nullptr)
    for (const IRcalc1d* candidate : domain->cr1d_ptrV)
      if (KORVtools::toUpperCase(candidate->regionName) == KORVtools::toUpperCase(korvchain))
        chain = candidate;
  if (chain == nullptr) return false;  // validate names the value and the regions
  const std::string path = Korvella::resolvePath(fileName, "");
  try {
    // The check reports by exception; it is turned into a text and a false result here, so a
    // caller meets one form of failure for the file.
    korv::text::requireRegularFile({"lateral connection file", path});
  } catch (const KorvException& fault) {
    errors << header << "\nError:\t\t" << fault.report() << std::endl;
    return false;
  }
  std::ifstream in(path);
  // Still needed after the check above, because a regular file can exist and yet not be readable
  // for the user who starts the program.
  if (!in) {
    errors << header << "\nError:\t\tError trying to access the data file for lateral coupling."
           << "\nError:\t\t'" << path << "' could not be opened."
           << "\n\t\tMake sure, the file exists and restart the simulation." << std::endl;
    return false;
  }
  const IRgeom1d* geometry = chain->geom_ptr;
  const RecordError fail(errors, path);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    // The carriage return counts as a separator because of files with Windows line ends; otherwise
    // a closing row could arrive as the word end plus that character and not match the test below.
    const std::vector<std::string> words = KORVtools::splitString(" \t\r", text);
    // The test for an empty row must come first, as the others read words[0]. Both rfind calls
    // look at position 0 only, so a comment sign later in the row does not make it a comment.
    if (words.empty() || words[0].rfind("//", 0) == 0 || words[0].rfind('#', 0) == 0) continue;
    // Compared exactly and in lower case: END would be looked up as a cross-section name. Whatever
    // follows the end row is not read.
    if (words[0] == "end" || words[0] == "end/") break;
    // The index starts at -1, the mark for not found, and keeps it when the river has no geometry,
    // so the first record is then refused. The three zeros are overwritten before the record is
    // stored.
    LateralConnection connection{words[0], -1, 0, 0, 0};
    if (geometry != nullptr)
      connection.crossSectionIndex = geometry->getCrossSectionIndex(connection.crossSection);
    if (connection.crossSectionIndex == -1)
      return fail(line, "\nError:\t\tThe cross section '" + words[0] + "' could not be found.");
    if (words.size() < 2)
      return fail(line,
                  "\nError:\t\tThe definition of the dyke location (1/0) could not be found.");
    // Two conditions, since a whole number is not enough: left parses as no number and 2 parses
    // but names no side, and both are refused with the same message.
    if (KORVtools::readWhole(words[1], connection.dykeSide) != std::errc() ||
        (connection.dykeSide != 0 && connection.dykeSide != 1))
      return fail(
          line, "\nError:\t\tThe definition of the dyke location (0/1) is not valid: " + words[1]);
    // Four columns are the minimum and more are accepted, so a row such as K1 0 12 13 note is read
    // as a connection of K1's left dyke with nodes 12 and 13.
    if (words.size() < 4) return fail(line, "\nError:\t\tThe node ids could not be read.");
    // Each word is paired with the address of the field it fills, so both ids share one conversion
    // and one message. Whether the nodes exist is not decided here but in checkSidesInTheMesh.
    for (const auto& [word, id] :
         {std::pair(words[2], &connection.nodeId1), std::pair(words[3], &connection.nodeId2)})
      if (KORVtools::readWhole(word, *id) != std::errc())
        return fail(line, "\nError:\t\tThe node id '" + word + "' is not an integer.");
    connections.push_back(connection);
  }
  // Reached at the end of the file or at an end row. A file of nothing but comments also counts as
  // read and leaves the list empty.
  return true;
}

std::unique_ptr<InputBlock> IRcouplingLateral::createActual(InputBlock* actualParent) {
  return makeActual<IRcouplingLateral>(actualParent);
}

// Each tag is given the address of a member of this object, so the block must stay where it was
// built for as long as its tags are used.
void IRcouplingLateral::defineTags() {
  const RestrictedValues any = initRestrictedValues(false);
  const ValueRange<double> unbounded = makeUnboundedRealRange();
  addLogicalTag(std::make_unique<InputTagString>(
      "korvchain",
      "Name of the 1D region (the region_name of its KORVCHAIN_1D block, compared without "
      "regard to case): the river channel of the coupling.",
      "", "", this, true, false, any, &korvchain, nullptr));
  addLogicalTag(std::make_unique<InputTagString>(
      "korvplane",
      "Name of the 2D region: the floodplain coupled laterally with the river channel.", "", "",
      this, true, false, any, &korvplane, nullptr));
  // The file tag itself is optional; the wrapper makes it required when connections_automatic is
  // no. The tag for connections_index is wrapped the same way with the value yes, so each source
  // of connections asks for its own keywords.
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      std::make_unique<InputTagFile>(
          "connections_filename",
          "The connections file: one connection per line, the cross-section name, the dyke "
          "side (0 left, 1 right), the node ids of the two nodes of a 2D boundary edge; lines "
          "starting with // or # are comments. Only used when connections_automatic is 'no'.",
          "", "", this, false, false, any, &connectionsFilename, "Data files (*.dat *.txt)",
          nullptr),
      "connections_automatic", "no", true));
  // The range lets every real number through, because a negative value has a meaning of its own;
  // what lies outside 0 to 1.5 meets warnOfAnUncommonWeirCoefficient instead of an error.
  addLogicalTag(realTag("c_m",
                        "Discharge coefficient of the one weir law by which water crosses the dyke "
                        "both ways, from the river onto the plane and back: per metre of a "
                        "connection's edge q = 2/3 c_m sqrt(2 g) h^1.5, h the height of the higher of "
                        "the two water levels (the river's interpolated at the edge, the plane's in "
                        "the cell behind it) above the crest (of the part of the edge below that "
                        "level); with suppressed_overfall it is reduced as the lower level rises "
                        "above the crest. Usual values 0.5 to 0.8. A negative value lets the weir "
                        "law choose its coefficient, 0.611 + 0.08 h/P with P the crest's elevation "
                        "above 0, so about 0.611.",
                        "0.66", "0.66", this, &cM, "", unbounded));
  // Stored as text and not as a bool, unlike the other yes/no keywords, so code that reads
  // momentumSink has to compare it with yes or no.
  addLogicalTag(std::make_unique<InputTagString>(
      "momentum_sink", "Whether the lateral exchange also acts on the momentum of the river.",
      "yes", "yes", this, false, false, makeRestrictedValues(2, "yes", "no"), &momentumSink,
      nullptr));
  addLogicalTag(realTag("momentum_factor", "Factor on the momentum source term [-].", "1.0", "1.0",
                        this, &momentumFactor, "",
                        makeRealRange(true, true, 0.0, false, false, 0.0)));
  addLogicalTag(switchTag("suppressed_overfall",
                          "'yes': for a suppressed overfall the weir discharge coefficient is "
                          "multiplied by the reduction factor of a sharp-crested weir from the "
                          "published reduction chart; 'no': the factor is 1.0.",
                          "no", false, this, &suppressedOverfall));
  // Besides choosing the branch in validate, this value is the condition of three wrapped tags:
  // connections_filename, connections_index and connections_distance. The name in those conditions
  // must stay equal to this one.
  addLogicalTag(switchTag("connections_automatic",
                          "'yes': the connections are generated automatically from the geometry "
                          "(minimum distance between the cross sections' dykes and the midpoints "
                          "of the 2D boundary edges), written to "
                          "'lateral_connections_created.dat' together with the shape file "
                          "'lateral_connections_stats.shp', and the run ends without "
                          "simulating; 'no': the connections are read from "
                          "connections_filename.",
                          "no", false, this, &connectionsAutomatic));
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      std::make_unique<InputTagList<int>>(
          "connections_index",
          "Material indices of the 2D elements that form the zone in which connections may be "
          "generated.",
          "", "", this, false, false, &connectionsIndex, "", std::vector<std::string>{}, "",
          std::make_unique<WhiteSpaceListParser<int>>(0)),
      "connections_automatic", "yes", true));
  addLogicalTag(std::make_unique<InputTagCondRequiredIf>(
      realTag("connections_distance",
              "A connection is generated only where the distance between the midpoint of the 2D "
              "edge and the left or right dyke of the cross section is smaller than this value.",
              "10.0", "10.0", this, &connectionsDistance, "[m]", unbounded),
      "connections_automatic", "yes", true));
  // The one switch registered as mandatory. With yes the crest comes from the sections, and
  // warnOfConnectionsOffTheDyke then leaves out its comparison of the mesh with the dyke height.
  addLogicalTag(switchTag("weir_from_dyke1D",
                          "'yes': the crest height of the exchange weir is interpolated from the "
                          "dyke heights of the 1D cross sections; 'no': it is taken from the "
                          "elevations of the 2D edges (the more accurate choice when the mesh "
                          "represents dams and gaps).",
                          "", true, this, &weirFromDyke1D));
  addLogicalTag(readNotUsed(
      std::make_unique<InputTagCondUsedIf>(
          switchTag("weir_determination_nodes",
                    "For 'uphill' elements (element centre and nodes higher than the edge): 'yes' "
                    "would set the weir height to the element's centre elevation, 'no' to its "
                    "highest node elevation.",
                    "no", false, this, &weirDeterminationNodes),
          "weir_from_dyke1D", "no", true),
      "the lateral coupling copies it, but no value it computes depends on it: the weir "
      "levels are the same for 'yes' and 'no'"));
  addLogicalTag(realTag("damping_factor",
                        "Damping of the oscillations that changes of flow direction cause: the "
                        "1D and 2D water levels are averaged with those of the previous time "
                        "step; 0.0 means no damping, 0.5 an equal average with the previous "
                        "step.",
                        "0.5", "0.5", this, &dampingFactor, "[-]",
                        makeRealRange(true, true, 0.0, true, false, 1.0)));
  addLogicalTag(realTag("factor_adjust",
                        "General factor on all exchanged discharges; an advanced parameter for "
                        "stability problems.",
                        "1.0", "1.0", this, &factorAdjust, "", unbounded));
  addLogicalTag(switchTag("print_series",
                          "'yes': two series of the exchanged discharges are written to the run "
                          "folder as the run goes, one row per exchange (time [s], discharge "
                          "[m3/s]): lateral_exchange_in_1D_N.txt the sum of what flows from the "
                          "plane into the river (0 or positive) and lateral_exchange_out_1D_M.txt "
                          "minus the sum of what flows from the river onto the plane (0 or negative), "
                          "N and M = N + 1 counting the series files the run writes, from 0 "
                          "(lateral_exchange_in_1D_0.txt and lateral_exchange_out_1D_1.txt for the "
                          "first coupling of a run that writes no other series); a continued run "
                          "goes on with them.",
                          "no", false, this, &printSeries));
}

}  // namespace KORVparse
