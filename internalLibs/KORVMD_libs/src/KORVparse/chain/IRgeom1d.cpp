/*
 * Checks the list of cross sections that form a river chain against the geometry file that holds
 * them, and gives other blocks access to both. Validation first looks at the order alone, then
 * reads the file into geometry_ and compares the two; the table sizes come last and only if the
 * comparison found no error. That sequence matters, because the later checks dereference the
 * result of file.find without testing it. geometryFile shares the same stored reading with other
 * blocks, and the two index functions turn names into positions in the order.
 */
#include "KORVparse/chain/IRgeom1d.h"

#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/IRparam1d.h"
#include "KORVparse/chain/IRsect_comp1d.h"
#include "KORVparse/chain/SectionTableLevels.h"

#include "KORVparse/tags/InputTagBoolean.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/InputTagList.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace KORVparse {

const std::string IRgeom1d::retiredFormat = "korvlegacy";

IRgeom1d::IRgeom1d(InputBlock* logicalParent) : InputBlock("GEOMETRY", logicalParent, true, false) {
  // No reset is needed before the tags are defined: the strings and the list start empty, and
  // dump_crosssections_ has its initialiser in the class.
  defineTags();
}

IRgeom1d::IRgeom1d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  defineTags();
}

std::string IRgeom1d::getShortDescription() const {
  return "Defines the problem topography using different input formats. ";
}

std::string IRgeom1d::getExample() const {
  return "KORVCHAIN_1D\n"
         "{\n"
         "   region_name = alpine_rhine\n"
         "   GEOMETRY\n"
         "   {\n"
         "      file = RheinTopo.krg\n"
         "      cross_section_order = ( QP84.000 QP84.200 QP84.400 QP84.600 QP85.800 ... )\n"
         "   }\n"
         "}\n";
}

// Returns the number of errors. Unlike a check that stops at the first fault, it goes on after
// inherited errors, so that problems of the tags, the order and the file can be reported in one
// pass.
int IRgeom1d::validate() {
  int errors = InputBlock::validate();
  // Adds advice without raising the error count; the type tag itself lists korvella as its one
  // accepted value.
  if (type_ == retiredFormat || type_ == "hecras")
    addWarning("The grid format '" + type_ +
               "' is deprecated and is not supported any more. Please convert your projects to "
               "the 'korvella' format. You can download python-scripts which you can use as "
               "converters for your grid files from our website.");
  // Two elements sharing one cross section would write one state from two places.
  std::set<std::string> seen;
  // The second set limits the report to one error per name. For the order A B A A, the third entry
  // enters reported and raises the error; the fourth is found there already and adds nothing.
  std::set<std::string> reported;
  for (const std::string& name : cross_section_order_)
    if (!seen.insert(name).second && reported.insert(name).second) {
      addError("The cross section '" + name +
               "' is listed more than once in 'cross_section_order'. Every cross section may "
               "form one element of the chain only.");
      ++errors;
    }
  const std::string path = geometryPath();
  std::error_code ignored;
  // Drops an earlier reading, so that validation reads the file anew even if its path is the same,
  // and leaves no old content behind when the file cannot be opened.
  geometry_.reset();
  // A stream can open a directory on some platforms, hence the second test. The overload with an
  // error code keeps is_directory from throwing.
  if (!std::ifstream(path) || std::filesystem::is_directory(path, ignored)) {
    addError("topography file '" + path +
             "' does not exist. Please give a valid file name for the topography file. Note: "
             "Relative path can be inserted manually, e.g. ../gridFolder/grid.2dm (not over the "
             "'load file' botton).");
    return errors + 1;
  }
  geometry_ = std::make_shared<const GeometryFile>(readGeometryFile(path));
  // Kept apart from the other errors, because the table check may run only when every name was
  // found in the file. Names listed twice are not counted here and do not stop it.
  const int orderErrors = checkOrderAgainstFile(*geometry_);
  return errors + orderErrors + (orderErrors == 0 ? checkTableSizes(*geometry_) : 0);
}

// Requires that every name of the order exists in the file. It returns 0 without checking when the
// parent is no river chain, when a block on the way to SECTION_COMPUTATION is absent, or when its
// type is not "table".
int IRgeom1d::checkTableSizes(const GeometryFile& file) {
  const auto* chain = dynamic_cast<const IRcalc1d*>(getActualParent());
  const IRparam1d* parameters =
      chain != nullptr && chain->hydr_ptr != nullptr ? chain->hydr_ptr->param_ptr : nullptr;
  const IRsect_comp1d* computation = parameters != nullptr ? parameters->sect_comp_ptr : nullptr;
  if (computation == nullptr || computation->type_ != "table") return 0;
  const double step = computation->max_interval_ - computation->min_interval_;
  // Written as a negation so that a NaN step also ends the check here, which a plain comparison
  // with <= would let through.
  if (!(step > 0.0)) return 0;  // SECTION_COMPUTATION reports it
  int errors = 0;
  std::set<std::string> checked;
  for (const std::string& name : cross_section_order_) {
    // A name listed twice can still arrive here; its section is checked and reported once.
    if (!checked.insert(name).second) continue;
    const GeometrySection& section = *file.find(name);
    // The result is the error text itself; an empty one means that the table of this section fits.
    const std::string oversized =
        oversizedSectionTable(name, section.lowestBed, section.highestPoint, step);
    if (oversized.empty()) continue;
    addError(oversized + " (CROSS_SECTION on line " + std::to_string(section.line) +
             " of the geometry file '" + file.path + "')");
    ++errors;
  }
  return errors;
}

// The path is resolved anew at each call, so a change of file_ or of the working directory takes
// effect at the next one.
std::string IRgeom1d::geometryPath() const {
  return Korvella::resolvePath(file_, Korvella::getSettings().workingDirectory);
}

// Reads the file on demand and stores it, although the method is const, which is why geometry_ is
// mutable. A stored reading is reused as long as its path equals the present one. The pointer
// belongs to geometry_: a caller must not delete it, nor keep it beyond the next validation or a
// change of the path.
const GeometryFile* IRgeom1d::geometryFile() const {
  const std::string path = geometryPath();
  if (geometry_ == nullptr || geometry_->path != path) {
    std::error_code ignored;
    if (!std::ifstream(path) || std::filesystem::is_directory(path, ignored)) return nullptr;
    geometry_ = std::make_shared<const GeometryFile>(readGeometryFile(path));
  }
  return geometry_.get();
}

// Returns the number of errors. Each stage is a condition for the next: a file without faults,
// then every name found, then distances that run one way. Only after these do the warnings follow,
// which leave the count at 0.
int IRgeom1d::checkOrderAgainstFile(const GeometryFile& file) {
  if (!file.faults.empty()) {
    std::string list;
    // At most ten faults are written out; with 13 faults the text ends with "... and 3 more".
    // However many there are, they count as one error.
    for (std::size_t i = 0; i < file.faults.size() && i < 10; ++i) list += "\n" + file.faults[i];
    if (file.faults.size() > 10)
      list += "\n... and " + std::to_string(file.faults.size() - 10) + " more";
    addError("The geometry file '" + file.path + "' has errors:" + list);
    return 1;
  }
  int errors = 0;
  for (const std::string& name : cross_section_order_)
    if (file.find(name) == nullptr) {
      addError("cross_section_order: " +
               unknownCrossSectionText(name, file.names(), file.path));
      ++errors;
    }
  // From here on every name is known to exist, so the results of find below can be dereferenced.
  if (errors != 0) return errors;
  // A section listed twice is refused above; its distances are no order.
  const std::set<std::string> distinct(cross_section_order_.begin(), cross_section_order_.end());
  const bool once = distinct.size() == cross_section_order_.size();
  if (const auto disorder = once ? orderAgainstItsDistances(file, cross_section_order_) : std::nullopt) {
    addError(*disorder);
    return 1;
  }
  // Neighbours a hundred widths apart: most likely distance_coord in metres, read as km.
  int far = 0;
  std::string first;
  // Writing i + 1 < size avoids size - 1, which would wrap to a huge number for an empty order.
  for (std::size_t i = 0; i + 1 < cross_section_order_.size(); ++i) {
    const GeometrySection& up = *file.find(cross_section_order_[i]);
    const GeometrySection& down = *file.find(cross_section_order_[i + 1]);
    // Distances are read in km and widths in m, hence the factor. Sections at 84.0 and 84.2 lie
    // 200 m apart, far below the limit of 6000 m for a width of 60 m. Written in metres as 84000
    // and 84200, they seem 200000 m apart and exceed it.
    const double spacing = std::fabs(down.distance - up.distance) * 1000.0;
    const double width = std::max(up.topWidth, down.topWidth);
    if (!(spacing > 100.0 * width)) continue;
    // Counts every such pair but words only the first; the warning below adds the total when there
    // are more.
    if (far++ == 0)
      first = "The cross sections '" + up.name + "' (distance_coord = " +
              KORVtools::toString(up.distance) + ") and '" + down.name +
              "' (distance_coord = " + KORVtools::toString(down.distance) +
              ") of the geometry file '" + file.path + "' lie " +
              KORVtools::toString(spacing / 1000.0) + " km apart, more than a hundred times " +
              "their width of " + KORVtools::toString(width) + " m";
  }
  if (far > 0)
    addWarning(first + (far > 1 ? "; " + std::to_string(far) + " of the " +
                                      std::to_string(cross_section_order_.size() - 1) +
                                      " neighbouring pairs of the cross_section_order do so"
                                : std::string()) +
               ". distance_coord is read in km: were the distances written in metres?");
  warnOfARisingBed(file);
  warnOfNodesGivenTwice(file);
  return 0;
}

// Two neighbouring nodes at one place make a slice of neither width nor height and shift the
// numbers of the slices after them: most likely a node copied twice.
void IRgeom1d::warnOfNodesGivenTwice(const GeometryFile& file) {
  // Holds the sections already counted, so that a name listed twice in the order does not raise
  // the number of sections in the warning.
  std::set<std::string> checked;
  const GeometrySection* first = nullptr;
  std::size_t sections = 0;
  for (const std::string& name : cross_section_order_) {
    const GeometrySection& section = *file.find(name);
    if (section.repeatedNodes.empty() || !checked.insert(name).second) continue;
    if (sections++ == 0) first = &section;
  }
  if (first == nullptr) return;
  // The stored number is that of the later node of the pair, so the text names it together with
  // the one before: 7 stands for the nodes 6 and 7.
  const int node = first->repeatedNodes.front();
  addWarning("The cross section '" + first->name + "' (CROSS_SECTION on line " + std::to_string(first->line) +
             " of the geometry file '" + file.path + "') gives the node (" + KORVtools::toString(first->repeatedY) +
             ", " + KORVtools::toString(first->repeatedZ) + ") twice: its nodes " + std::to_string(node - 1) +
             " and " + std::to_string(node) + " of node_coords stand at one position and one elevation" +
             (first->repeatedNodes.size() > 1
                  ? " (and " + std::to_string(first->repeatedNodes.size() - 1) + " more pairs of its nodes)"
                  : std::string()) +
             (sections > 1 ? "; " + std::to_string(sections) + " cross sections of the cross_section_order do so"
                           : std::string()) +
             ". The slice between them has neither width nor height, and every slice after it is counted one on, so "
             "that the slice numbers of the section's tags (bottom_slice_indexes, a SOIL_DEF's slice_indexes and the "
             "like) name the slice before the one they meant. A step between two soils is a slice of soil_steps; is a "
             "node given twice?");
}

// A bed that rises from the first cross section of the order to its last, over most of its
// pairs, most likely has its order reversed: the chain flows from the first to the last.
void IRgeom1d::warnOfARisingBed(const GeometryFile& file) {
  const std::size_t n = cross_section_order_.size();
  // Two sections form a single pair, which is too little to tell a reversed order from a local
  // rise. The limit also keeps n - 1 and the calls of front and back valid.
  if (n < 3) return;
  const GeometrySection& first = *file.find(cross_section_order_.front());
  const GeometrySection& last = *file.find(cross_section_order_.back());
  std::size_t rising = 0;
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (file.find(cross_section_order_[i + 1])->lowestBed > file.find(cross_section_order_[i])->lowestBed) ++rising;
  // Both conditions must hold: the last bed is higher than the first, and more than half of the
  // pairs rise. Five sections have four pairs; two rising pairs give 4 <= 4 and no warning, three
  // give 6 and warn. Pairs of equal height do not count as rising.
  if (!(last.lowestBed > first.lowestBed) || 2 * rising <= n - 1) return;
  addWarning("The bed of the chain rises along its cross_section_order: from " + KORVtools::toString(first.lowestBed) +
             " m at '" + first.name + "', the first, to " + KORVtools::toString(last.lowestBed) + " m at '" +
             last.name + "', the last; " + std::to_string(rising) + " of the " + std::to_string(n - 1) +
             " neighbouring pairs rise. The chain flows from the first cross section of the order (its upstream "
             "boundary) to the last: is the order reversed?");
}

std::unique_ptr<InputBlock> IRgeom1d::createActual(InputBlock* actualParent) {
  return makeActual<IRgeom1d>(actualParent);
}

void IRgeom1d::defineTags() {
  addLogicalTag(std::make_unique<InputTagString>(
      "type",
      "Format of the cross-section geometry. Only the KRG format ('korvella') is accepted: "
      "formats of earlier versions are no longer read; conversion scripts for older "
      "cross-section files can be downloaded from our website.",
      "korvella", "korvella", this, false, false, makeRestrictedValues(1, "korvella"), &type_,
      nullptr));
  addLogicalTag(std::make_unique<InputTagFile>(
      "file",
      "Name of the KRG geometry file in which all cross sections are defined. A run whose "
      "MORPHOLOGY INITIAL continues from a sediment restart gives here the topography restart "
      "written with it (river_topo_restart.krg of the region river), whose cross sections "
      "hold the bed of that time.",
      "", "",
      this, true, false, initRestrictedValues(false), &file_, "Grid files (*.krg )", nullptr));
  addLogicalTag(std::make_unique<InputTagList<std::string>>(
      "cross_section_order",
      "Names of the cross sections of the geometry file that form the chain. A subset of the "
      "file's cross sections and another order than in the file are allowed. The first name "
      "is the upstream end and the last the downstream end of the chain: the boundary "
      "conditions rely on it.",
      "", "", this, true, false, &cross_section_order_, "", std::vector<std::string>{}, "",
      std::make_unique<WhiteSpaceListParser<std::string>>(0)));
  addLogicalTag(std::make_unique<InputTagBoolean>(
      "dump_crosssections",
      "Diagnostic switch: 'yes' dumps the internal representation of each cross section and "
      "each of its slices to files, so that the representation made from an old-format file "
      "can be compared with the one made from the converted KRG file with a diff-like tool.",
      "no", "no", this, false, false, &dump_crosssections_));
}

// Static, because the text depends on the name alone and can be built without a GEOMETRY block at
// hand.
std::string IRgeom1d::sourceNotInOrderError(const std::string& name) {
  return "Cross section '" + name +
         "' for qlateral EXTERNAL_SOURCE could not be found in the cross-section order.  Use the "
         "exact name of the cross section as defined in GEOMETRY 'cross_section_order'";
}

// Positions count from 0 here, while an external source keeps its own from 1. A caller that
// converts must test for -1 before adding one, or a missing name turns into 0.
int IRgeom1d::getCrossSectionIndex(const std::string& name) const {
  const auto it = std::find(cross_section_order_.begin(), cross_section_order_.end(), name);
  return it == cross_section_order_.end() ? -1
                                          : static_cast<int>(it - cross_section_order_.begin());
}

// The search runs from the end, and the distance to rend turns the hit back into a forward
// position. For A in the order A B A C, rend - it is 3, so the result is 2, where
// getCrossSectionIndex gives 0. The two differ only for names listed more than once, which
// validate reports as an error.
int IRgeom1d::getLastCrossSectionIndex(const std::string& name) const {
  const auto it = std::find(cross_section_order_.rbegin(), cross_section_order_.rend(), name);
  return it == cross_section_order_.rend() ? -1
                                           : static_cast<int>(cross_section_order_.rend() - it) - 1;
}

}  // namespace KORVparse
