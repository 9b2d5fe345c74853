/*
 * Collects the settings of a river chain from the parsed input, creates its friction law and owns
 * the cross sections by name. The constructor takes the file name and the minimum water depth;
 * initialize adds the morphology flags, friction law and table settings before it has the cross
 * sections built. A separate reader takes a text table of characteristics per cross section and
 * sorts its columns into maps keyed by section name.
 */
#include "KORVchain/grid/KCInputTopo.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRfriction1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/IRmorph1d.h"
#include "KORVparse/chain/IRparam1d.h"
#include "KORVparse/chain/IRsect_comp1d.h"
#include "KORVparse/chain/IRsuspload1d.h"
#include "KORVparse/chain/IRsuspparam1d.h"
#include "KorvException.h"
#include "text/TextReading.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace KorvChain {

using Korvella::getMessageReporter;

// The geometry, hydraulics and parameter blocks must be present, since their pointers are followed
// unchecked. The file name is kept twice, so the initial one survives if geometryFile_ is changed.
InputTopo::InputTopo(const KORVparse::IRcalc1d& region) {
  geometryFile_ = region.geom_ptr->file_;
  initialGeometryFile_ = geometryFile_;
  sectionSettings_.minWaterDepth = region.hydr_ptr->param_ptr->minimum_water_depth_;
}

// The order matters: a CrossSection takes the friction law and the settings in its constructor, so
// both are completed before buildCrossSections runs.
void InputTopo::initialize(const KORVparse::IRcalc1d& region) {
  if (const KORVparse::IRmorph1d* morphology = region.morph_ptr) {
    morphology_ = true;
    bedload_ = morphology->bedload_ptr != nullptr;
    if (morphology->susp_load_ptr != nullptr && morphology->susp_load_ptr->susp_param_ptr) {
      const KORVparse::InputTag* exchange =
          morphology->susp_load_ptr->susp_param_ptr->getTagNamed("sediment_exchange", 0);
      // A missing tag counts as off, and so does any spelling other than exactly "on".
      sedimentExchange_ = exchange != nullptr && exchange->getRawValue() == "on";
    }
  }
  if (region.hydr_ptr->friction_ptr != nullptr) createResistanceCalc(region);
  if (const KORVparse::IRsect_comp1d* section = region.hydr_ptr->param_ptr->sect_comp_ptr) {
    sectionType_ = section->type_;
    // Only the table type takes the spacing limits; any other type takes the precision instead.
    // Values not read here keep the defaults of CrossSectionSettings.
    if (KORVtools::toUpperCase(sectionType_) == "TABLE") {
      sectionSettings_.minInterval = section->min_interval_;
      sectionSettings_.maxInterval = section->max_interval_;
    } else {
      sectionSettings_.precision = section->precision_;
    }
    sectionSettings_.internalLevees = section->internal_levees_ == "on";
  }
  sectionSettings_.iteration = sectionType_ == "iteration";
  buildCrossSections(Korvella::resolvePath(geometryFile_, ""));
  // Runs over the finished sections, because the collected lists hold pointers to slices and have
  // to cover all of them.
  for (auto& entry : crossSections_) entry.second->collectBottomAndMainSlices();
}

// The type is compared in upper case, so its spelling in the input is free. MANNING and STRICKLER
// share one law with the Strickler factor, HEIGHTSTR takes both factors, and the others take the
// roughness factor alone. An unknown type fails the assertion.
void InputTopo::createResistanceCalc(const KORVparse::IRcalc1d& region) {
  const KORVparse::IRfriction1d& friction = *region.hydr_ptr->friction_ptr;
  const std::string type = KORVtools::toUpperCase(friction.frictionType_);
  const int grain = friction.grainSizeFriction_ ? 1 : 0;
  if (type == "MANNING" || type == "STRICKLER")
    law_ = std::make_unique<Korvella::Strickler>(grain, friction.stricklerFactor_);
  else if (type == "HEIGHTSTR")
    law_ = std::make_unique<Korvella::HeightStrick>(grain, friction.stricklerFactor_,
                                                    friction.roughnessFactor_);
  else if (type == "CHEZY")
    law_ = std::make_unique<Korvella::HeightChezy>(grain, friction.roughnessFactor_);
  else if (type == "BEZZOLA")
    law_ = std::make_unique<Korvella::HeightBezzola>(grain, friction.roughnessFactor_);
  else if (type == "DARCY")
    law_ = std::make_unique<Korvella::HeightDarcy>(grain, friction.roughnessFactor_);
  else if (type == "LOG")
    law_ = std::make_unique<Korvella::HeightLog>(grain, friction.roughnessFactor_);
  else
    KORV_ASSERT(false, "KORVchain/grid/KCInputTopo",
                "unknown friction type " + friction.frictionType_);
}

bool InputTopo::hasCrossSection(const std::string& name) const {
  return crossSections_.count(name) > 0;
}

// The index counts in the iteration order of crossSections_, the same order as
// getCrossSectionNames. It is not an index along the river; that order comes from the geometry
// input in Grid::build.
CrossSection& InputTopo::getCrossSectionAt(std::size_t index) {
  KORV_ASSERT(index < crossSections_.size(), "KORVchain/grid/KCInputTopo",
              "undefined cross section");
  auto at = crossSections_.begin();
  std::advance(at, static_cast<std::ptrdiff_t>(index));
  return *at->second;
}

// Returns nullptr for an unknown name and keeps ownership, so the pointer is valid only while the
// section stays in crossSections_.
CrossSection* InputTopo::getCrossSection(const std::string& name) {
  const auto found = crossSections_.find(name);
  return found == crossSections_.end() ? nullptr : found->second.get();
}

std::vector<std::string> InputTopo::getCrossSectionNames() const {
  std::vector<std::string> names;
  for (const auto& entry : crossSections_) names.push_back(entry.first);
  return names;
}

// A section whose name is already present replaces the earlier one, which is destroyed here;
// pointers obtained for it must not be used any more.
CrossSection& InputTopo::addCrossSection(std::unique_ptr<CrossSection> section) {
  std::unique_ptr<CrossSection>& slot = crossSections_[section->getSectionName()];
  slot = std::move(section);
  return *slot;
}

namespace {
// The titles that readCharacteristicsFile accepts without a message. A new one also needs a branch
// in its column loop, or its values are read and dropped.
const char* const validTitles[] = {"bottom_from", "bottom_to", "friction_calibration",
                                   "theta_critic", "bed_form_factor"};

bool isValidTitle(const std::string& title) {
  for (const char* valid : validTitles)
    if (title == valid) return true;
  return false;
}

void reportSmall(const std::string& what, const std::string& name) {
  getMessageReporter().report(1, "KCInputTopo: " + what + " is very small for cross section: " +
                                     name + ".");
}
}  // namespace

// Reads in two passes: first all rows into memory, then column by column into the maps. A row that
// cannot be read therefore ends the reading before any value of the file is applied.
void InputTopo::readCharacteristicsFile(const std::string& path) {
  korv::text::requireRegularFile({"cross section file", path});
  std::ifstream in(path);
  if (!in) {
    getMessageReporter().report(
        1, "KCInputTopo: cross section file could not be opened. Program can not continue");
    return;
  }
  // Header: the name column's title, then the column titles up to a line end that directly
  // follows a word (a line break right at the start leaves no titles).
  std::vector<std::string> titles;
  int line = 1;
  const bool emptyFirstLine = in.peek() == '\n';
  std::string word;
  in >> word;
  // The word just read then came from the line after the empty one, so the count moves on with it.
  if (emptyFirstLine) ++line;
  if (!emptyFirstLine) {
    while (in >> word) {
      titles.push_back(word);
      // Looks at the character right after the word; '\r' covers files with Windows line ends.
      const int next = in.peek();
      if (next == '\n' || next == '\r' || next == EOF) break;
    }
    // An unknown title is only printed. Its column stays in the list, so the numbers behind it
    // still line up with their own titles, and no branch below uses it.
    for (const std::string& title : titles)
      if (!isValidTitle(title))
        std::cout << title << " is not a valid column title for the cross section characteristics "
                             "file,"
                  << "allowed are: bottom_from, bottom_to, friction_calibration, theta_critic "
                     "and bed_form_factor."
                  << std::endl;
  }
  std::string rest;
  // Drops what is left of the header line, so that the loop starts at the first row of data.
  std::getline(in, rest);

  std::map<std::string, std::vector<double>> rows;
  std::vector<std::string> order;
  std::string text;
  while (std::getline(in, text)) {
    ++line;
    std::istringstream row(text);
    std::string name;
    if (!(row >> name)) continue;
    // One number is expected per title. With three titles, a row of a name and two numbers counts
    // as unreadable, while further text after the third number is ignored.
    std::vector<double> values(titles.size());
    for (double& value : values)
      if (!(row >> value)) {
        getMessageReporter().report(1, "The cross section characteristics file '" + path +
                                           "' has an unreadable number in line " +
                                           std::to_string(line) + ".");
        return;
      }
    // For a name that occurs twice the first row wins; emplace leaves the stored values alone and
    // the name is not listed again.
    if (rows.emplace(name, values).second) order.push_back(name);
  }

  for (std::size_t column = 0; column < titles.size(); ++column) {
    const std::string& title = titles[column];
    for (const std::string& name : order) {
      const std::vector<double>& values = rows[name];
      const double value = values[column];
      // The end of the range is taken from the next column whatever its title, so bottom_to must
      // directly follow bottom_from. The row "S1 3 7" gives the range 3 to 7; with bottom_from as
      // the last column, a 3 gives 3 to 3.
      if (title == "bottom_from") {
        const double to = column + 1 < values.size() ? values[column + 1] : value;
        bottomRanges_[name] = {value, to};
      } else if (title == "friction_calibration") {
        // Catches zero and values next to it, which are reported and not stored. The test is on
        // the magnitude, so a negative factor is stored.
        if (std::fabs(value) < 1e-200) reportSmall("friction calibration factor", name);
        else frictionCalibration_[name] = value;
      } else if (title == "bed_form_factor") {
        if (std::fabs(value) < 1e-200) reportSmall("bedFormFactor", name);
        else bedFormFactor_[name] = value;
      } else if (title == "theta_critic") {
        // Zero is reported, while a negative value is passed over without a message: 0.05 is
        // stored, and -1 leaves the section without an entry from this column.
        if (std::fabs(value) < 1e-200) reportSmall("theta critic", name);
        else if (value > 0.0) thetaCritic_[name] = value;
      }
    }
  }
}

}  // namespace KorvChain
