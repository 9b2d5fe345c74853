#include "KORVchain/outputs/KCSedRestart.h"

#include "GeometryDigest.h"
#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVcore/TextChecksum.h"
#include "KORVroot/SedParameters.h"
#include "text/TextReading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <fstream>
#include <limits>
#include <sstream>

namespace KorvChain {

using Korvella::getMessageReporter;

namespace {

// The time a sediment restart says (its line "time <t>" after the soils' "end"); none for a file
// that cannot be read or says none (of an earlier version), without a report: what a new
// restart replaces only.
std::optional<double> heldTime(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line) && line != "end") {
  }
  std::string key;
  double time = 0.0;
  if (!std::getline(in, line) || !(std::istringstream(line) >> key >> time) || key != "time" || !std::isfinite(time))
    return std::nullopt;
  return time;
}

std::string keyOf(Element& element, std::size_t index) {
  return element.getCrossSection()->getSectionName() + std::to_string(index);
}

void writeMixture(std::ostream& out, const Korvella::GrainMixture& mixture, std::size_t classes) {
  for (std::size_t c = 0; c < classes; ++c) out << " " << (c < mixture.size() ? mixture[c] : 0.0);
}

bool hasTables(Grid& grid) {
  return grid.getNumElements() > 0 &&
         grid.getElement(0).getCrossSection()->getTables().getCalculationType() ==
             Korvella::SectionComputation::table;
}

// Per element the bed change since its tables were built and their significant levels, then the
// table's columns; closed by "end".
void writeTables(std::ostream& out, Grid& grid) {
  out << "tables\n";
  for (std::size_t i = 0; i < grid.getNumElements(); ++i) {
    Element& element = grid.getElement(i);
    const Tables& tables = element.getCrossSection()->getTables();
    const std::string key = keyOf(element, i);
    out << key << " z " << element.tmpVar_.cumulativeBedChange_;
    for (double level : tables.getSignificantWaterlevelVector()) out << " " << level;
    out << "\n";
    for (int k = 0; k < Tables::numColumns; ++k) {
      out << key << " t" << k;
      for (double value : tables.getColumn(k)) out << " " << value;
      out << "\n";
    }
  }
  out << "end\n";
}

// Per element the bulk volume deposited since the run began; closed by "end".
void writeDeposits(std::ostream& out, Grid& grid) {
  out << "deposits\n";
  for (std::size_t i = 0; i < grid.getNumElements(); ++i)
    out << keyOf(grid.getElement(i), i) << " v " << grid.getElement(i).tmpVar_.cumulativeVolumeChange_ << "\n";
  out << "end\n";
}

}  // namespace

void SedRestart::initialize(int) {
  // What runs killed while they wrote the file or its previous one left beside them.
  for (const std::string* path : {&fileName_, &previousFileName_}) KORVtools::removeLeftTemporaries(*path);
  held_ = {heldTime(fileName_), heldTime(previousFileName_)};
  writeIfDue();
}

SedRestart::SedRestart(Grid& grid, TimeStep& timeStep, const std::string& path, double interval,
                       double minWaterDepth, const Korvella::SedParameters& sedParameters,
                       TopoRestartKRG* topography, Restart* hydraulic)
    : Output(grid, timeStep, interval, minWaterDepth), fileName_(path + "_sedrestart.dat"),
      previousFileName_(path + "_sedrestart_previous.dat"), sedParameters_(sedParameters),
      topography_(topography), hydraulic_(hydraulic) {
  if (topography_ != nullptr) topography_->replaceLater();
}

void SedRestart::finalize(double t) {
  Output::finalize(t);
  if (topography_ != nullptr) topography_->replace();
}

void SedRestart::write(double) {
  const auto write = [this](std::ostream& out) {
    out.precision(std::numeric_limits<double>::max_digits10);
    const std::size_t classes = sedParameters_.getNumGrainClasses();
    for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
      Element& element = grid_.getElement(i);
      CrossSection& section = *element.getCrossSection();
      const std::string key = keyOf(element, i);
      for (std::size_t s = 0; s < section.getNumSoils(); ++s) {
        const SoilDescription& soil = section.getSoil(s);
        const Korvella::BedloadContrVol* volume = soil.controlVolume_;
        out << key << " a " << soil.bedLevel_ << " " << soil.previousBedLevel_ << " "
            << soil.fixedBottomLevel_ << " " << (volume ? volume->getLowerBoundary() : 0.0) << " "
            << (volume ? volume->getThickness() : 0.0);
        writeMixture(out, volume ? volume->getMixture() : Korvella::GrainMixture(), classes);
        out << " " << soil.initialBedLevel_ << " " << (soil.thresholdExceeded_ ? 1 : 0) << " "
            << soil.layers_.size() << "\n";
        for (std::size_t k = 0; k < soil.layers_.size(); ++k) {
          out << key << " s" << k << " " << soil.layers_[k]->getValue();
          writeMixture(out, soil.layers_[k]->getMixture(), classes);
          out << "\n";
        }
      }
    }
    out << "end\ntime " << timeStep_.getTime() << "\n";
    if (topography_ != nullptr) out << korv::geometryDigestKey << " " << topography_->bedDigest() << "\n";
    writeDeposits(out, grid_);
    if (hasTables(grid_)) writeTables(out, grid_);
    out.flush();
  };
  KORVtools::Replacement written = KORVtools::writeTemporary(fileName_, KORVtools::withChecksum("", write));
  if (written == KORVtools::Replacement::written) {
    // The files of one time take their names one after the other, the hydraulic one first.
    if (hydraulic_ != nullptr) hydraulic_->settle();
    const double time = timeStep_.getTime();
    const bool keepingPrevious = Korvella::latestBecomesPrevious(held_, time, heldByOthers_);
    if (topography_ != nullptr) topography_->replace(keepingPrevious);
    written = keepingPrevious ? KORVtools::replaceKeepingPrevious(fileName_, previousFileName_)
                              : KORVtools::replaceByTemporary(fileName_);
    if (written == KORVtools::Replacement::written) held_ = Korvella::afterWriting(held_, time, keepingPrevious);
  } else if (topography_ != nullptr) {
    topography_->discard();
  }
  if (written != KORVtools::Replacement::written)
    getMessageReporter().report(1, "Sediment restart file '" + fileName_ +
                                       "' could not be written. Program cannot continue.");
}

namespace {

// The restart file line by line, with the line number for messages.
class RestartLines {
public:
  RestartLines(std::istream& in, std::string fileName) : in_(in), fileName_(std::move(fileName)) {}

  // The next line's key, marker and numbers; false (after the error) when it does not read.
  bool next() {
    fields_.clear();
    key_.clear();
    marker_.clear();
    std::string text;
    if (!std::getline(in_, text)) return fail("the file ends early, without its closing 'end'");
    ++line_;
    std::istringstream row(text);
    row >> key_ >> marker_;
    for (std::string field; row >> field;) {
      double value = 0.0;
      if (!KORVtools::readRestartNumber(field, value))
        return fail("'" + field + "' is not a finite number");
      fields_.push_back(value);
    }
    return true;
  }
  bool fail(const std::string& what) const { return failAt(line_ + (in_ ? 0 : 1), what); }
  bool failAt(int line, const std::string& what) const {
    getMessageReporter().report(1, "Sediment restart file '" + fileName_ + "', line " +
                                       std::to_string(line) + ": " + what +
                                       ". Program cannot continue.");
    return false;
  }
  int line() const { return line_; }
  const std::string& key() const { return key_; }
  const std::string& marker() const { return marker_; }
  const std::vector<double>& fields() const { return fields_; }
  // Whether a line other than blanks follows.
  bool hasMore() {
    in_ >> std::ws;
    return in_.peek() != std::char_traits<char>::eof();
  }
  // The next line was read ahead and not used yet.
  bool pending = false;

private:
  std::istream& in_;
  std::string fileName_;
  int line_ = 0;
  std::string key_;
  std::string marker_;
  std::vector<double> fields_;
};

Korvella::GrainMixture mixtureOf(const Korvella::SedParameters& parameters,
                                 const std::vector<double>& fields, std::size_t from) {
  const std::size_t classes = parameters.getNumGrainClasses();
  return Korvella::GrainMixture(
      &parameters, std::vector<double>(fields.begin() + static_cast<long>(from),
                                       fields.begin() + static_cast<long>(from + classes)));
}

// The soils of every element in chain order; false after the error. layersCounted tells
// whether the descriptions gave their number of layers.
bool readSoils(RestartLines& lines, const Korvella::SedParameters& sedParameters, Grid& grid,
               const ControlVolumeSettings& controlVolumes,
               std::vector<std::unique_ptr<Korvella::BedloadContrVol>>& made,
               bool& layersCounted) {
  const std::size_t classes = sedParameters.getNumGrainClasses();
  for (std::size_t i = 0; i < grid.getNumElements(); ++i) {
    Element& element = grid.getElement(i);
    CrossSection& section = *element.getCrossSection();
    const std::string key = keyOf(element, i);
    for (std::size_t s = 0; s < section.getNumSoils(); ++s) {
      if (!lines.pending && !lines.next()) return false;
      lines.pending = false;
      const std::vector<double>& f = lines.fields();
      if (lines.key() != key || lines.marker() != "a")
        return lines.fail("expected the soil description '" + key + " a', found '" +
                          lines.key() + " " + lines.marker() + "'");
      if (f.size() != 5 + classes && f.size() != 7 + classes && f.size() != 8 + classes)
        return lines.fail("a soil description holds 5 levels, " + std::to_string(classes) +
                          " fractions and optionally the erosion threshold and its number of "
                          "layers, not " + std::to_string(f.size()) + " numbers");
      const int descriptionLine = lines.line();
      const bool counted = f.size() == 8 + classes;
      const double count = counted ? f[7 + classes] : 0.0;
      if (counted && !(count >= 0.0 && count == std::floor(count)))
        return lines.fail("the number of layers '" + KORVtools::toString(count) +
                          "' is not a whole number");
      layersCounted = layersCounted || counted;
      SoilDescription& soil = section.getSoil(s);
      soil.computeWidth();
      soil.bedLevel_ = f[0];
      soil.previousBedLevel_ = f[1];
      soil.fixedBottomLevel_ = f[2];
      made.push_back(Korvella::createBedloadContrVol(
          sedParameters, controlVolumes.type, controlVolumes.thickness, controlVolumes.factor,
          mixtureOf(sedParameters, f, 5)));
      made.back()->setThickness(f[4], f[3] + f[4]);
      soil.controlVolume_ = made.back().get();
      const bool withThreshold = f.size() >= 7 + classes;
      if (withThreshold) soil.initialBedLevel_ = f[5 + classes];
      soil.thresholdExceeded_ = !withThreshold || f[6 + classes] != 0.0;
      soil.layers_.clear();
      while (!lines.pending) {
        if (!lines.next()) return false;
        if (lines.key() != key || lines.marker() == "a") {
          lines.pending = true;
          break;
        }
        const std::string expected = "s" + std::to_string(soil.layers_.size());
        if (lines.marker() != expected)
          return lines.fail("expected the layer marker '" + expected + "', found '" +
                            lines.marker() + "'");
        if (lines.fields().size() != 1 + classes)
          return lines.fail("a soil layer holds its bottom level and " +
                            std::to_string(classes) + " fractions, not " +
                            std::to_string(lines.fields().size()) + " numbers");
        auto layer = std::make_unique<Korvella::SoilLayer>(&sedParameters);
        layer->setValue(lines.fields()[0]);
        layer->getMixture() = mixtureOf(sedParameters, lines.fields(), 1);
        soil.layers_.push_back(std::move(layer));
      }
      // A lost layer line leaves the description with the layers above it.
      if (counted && static_cast<double>(soil.layers_.size()) != count)
        return lines.failAt(descriptionLine,
                            "the soil description '" + key + " a' gives its number of "
                            "layers as " + KORVtools::toString(count) + ", but " +
                                std::to_string(soil.layers_.size()) + " layer lines follow it");
    }
  }
  if (!lines.pending && !lines.next()) return false;
  lines.pending = false;
  if (lines.key() != "end")
    return lines.fail("expected 'end' after the last soil description, found '" + lines.key() +
                      "'");
  return true;
}

// The line "time <t>" after the soils; a file of an earlier version has none, and its next
// line stays pending. A file whose descriptions count their layers must hold it.
bool readTime(RestartLines& lines, bool required, std::optional<double>& time) {
  const char* expected = "expected the time of the state, 'time <t>', after 'end'";
  if (!lines.hasMore())
    return !required || lines.fail(std::string(expected) + ", found the end of the file");
  if (!lines.next()) return false;
  if (lines.key() != "time") {
    if (required) return lines.fail(std::string(expected) + ", found '" + lines.key() + "'");
    lines.pending = true;
    return true;
  }
  double value = 0.0;
  if (!KORVtools::readRestartNumber(lines.marker(), value) || !lines.fields().empty())
    return lines.fail("the line 'time' holds one number, the time of the state, not '" +
                      lines.marker() + "'");
  time = value;
  return true;
}

// The line "geometry_digest <digest>" after the time, when the file holds it (files of earlier
// versions do not: their next line stays pending). False after the error.
bool readDigest(RestartLines& lines, std::optional<std::string>& digest) {
  if (!lines.pending && !lines.hasMore()) return true;
  if (!lines.pending && !lines.next()) return false;
  lines.pending = lines.key() != korv::geometryDigestKey;
  if (lines.pending) return true;
  if (lines.marker().empty() || !lines.fields().empty())
    return lines.fail(std::string("the line '") + korv::geometryDigestKey + "' holds one word, the digest");
  digest = lines.marker();
  return true;
}

// The deposited volumes after the time, when the file holds them (files of earlier versions do
// not: the volumes then count from the continued run's start). False after the error.
bool readDeposits(RestartLines& lines, Grid& grid) {
  if (!lines.pending && !lines.hasMore()) return true;
  if (!lines.pending && !lines.next()) return false;
  lines.pending = lines.key() != "deposits";
  if (lines.pending) return true;
  if (!lines.marker().empty() || !lines.fields().empty())
    return lines.fail("the line 'deposits' holds nothing else");
  for (std::size_t i = 0; i < grid.getNumElements(); ++i) {
    Element& element = grid.getElement(i);
    const std::string key = keyOf(element, i);
    if (!lines.next()) return false;
    if (lines.key() != key || lines.marker() != "v" || lines.fields().size() != 1)
      return lines.fail("expected the deposited volume '" + key + " v <volume>', found '" + lines.key() + " " +
                        lines.marker() + "' and " + std::to_string(lines.fields().size()) + " numbers");
    element.tmpVar_.cumulativeVolumeChange_ = lines.fields()[0];
  }
  if (!lines.next()) return false;
  if (lines.key() != "end")
    return lines.fail("expected 'end' after the deposited volumes, found '" + lines.key() + "'");
  return true;
}

bool strictlyIncreasing(const std::vector<double>& values) {
  return std::adjacent_find(values.begin(), values.end(), std::greater_equal<double>()) ==
         values.end();
}

// The tables of a run whose sections are tabulated, when the file holds them (a run with sections
// by iteration writes none); the cross sections' current values then follow them. False after
// the error.
bool readTables(RestartLines& lines, Grid& grid) {
  if (!lines.pending && !lines.hasMore()) return true;
  if (!lines.pending && !lines.next()) return false;
  if (!hasTables(grid)) {
    // A run with sections by iteration builds its tables from the geometry; a line that is no
    // tables section stays for the check after the last section.
    lines.pending = lines.key() != "tables";
    if (lines.pending) return true;
    do {
      if (!lines.next()) return false;
    } while (lines.key() != "end");
    return true;
  }
  lines.pending = false;
  if (lines.key() != "tables" || !lines.fields().empty())
    return lines.fail("expected 'tables' after 'end', found '" + lines.key() + "'");
  for (std::size_t i = 0; i < grid.getNumElements(); ++i) {
    Element& element = grid.getElement(i);
    const std::string key = keyOf(element, i);
    if (!lines.next()) return false;
    if (lines.key() != key || lines.marker() != "z")
      return lines.fail("expected the tables of '" + key + " z', found '" + lines.key() + " " +
                        lines.marker() + "'");
    // The bed change, then the significant levels.
    std::vector<double> levels = lines.fields();
    const double change = levels.empty() ? 0.0 : levels.front();
    if (!levels.empty()) levels.erase(levels.begin());
    if (levels.size() < 2 || !strictlyIncreasing(levels))
      return lines.fail("the bed change is followed by at least two significant levels, "
                        "strictly increasing");
    std::array<std::vector<double>, Tables::numColumns> columns;
    for (int k = 0; k < Tables::numColumns; ++k) {
      if (!lines.next()) return false;
      const std::string expected = "t" + std::to_string(k);
      if (lines.key() != key || lines.marker() != expected)
        return lines.fail("expected the table column '" + key + " " + expected + "', found '" +
                          lines.key() + " " + lines.marker() + "'");
      columns[static_cast<std::size_t>(k)] = lines.fields();
      if (k == 0 && (columns[0].size() == 1 || !strictlyIncreasing(columns[0])))
        return lines.fail("the table of '" + key + "' has one level, or levels that do not "
                          "increase strictly");
      if (columns[static_cast<std::size_t>(k)].size() != columns[0].size())
        return lines.fail("the table columns of '" + key + "' differ in length");
    }
    element.getCrossSection()->getTables().restore(std::move(levels), std::move(columns));
    element.tmpVar_.cumulativeBedChange_ = change;
  }
  if (!lines.next()) return false;
  if (lines.key() != "end")
    return lines.fail("expected 'end' after the tables, found '" + lines.key() + "'");
  grid.updateCrossSectionStates();
  return true;
}

// After the last section the file ends: a line more is a misspelt or damaged section header,
// whose section would be lost without a word. False after the error.
bool refuseUnknownSections(RestartLines& lines) {
  if (!lines.pending && !lines.hasMore()) return true;
  if (!lines.pending && !lines.next()) return false;
  return lines.fail("'" + lines.key() + "' is no section of a sediment restart: after the soils' 'end' it holds "
                    "'time', '" + korv::geometryDigestKey + "', 'deposits' and 'tables'");
}

// Opens the file named in the input (resolved against the working directory) and checks its
// checksum; false after the error when it cannot be opened or does not match its checksum.
bool openRestart(const std::string& fileName, std::istringstream& in) {
  const std::string path = Korvella::resolvePath(fileName, "");
  korv::text::requireRegularFile({"sediment restart file", path});
  std::string text;
  if (!KORVtools::readWholeFile(path, text)) {
    getMessageReporter().report(1, "Sediment restart file (" + fileName +
                                       ") could not be opened.\nProgram cannot continue.");
    return false;
  }
  if (const std::string fault = KORVtools::takeOffChecksum(text, ""); !fault.empty()) {
    getMessageReporter().report(1, "Sediment restart file '" + fileName + "', " + fault);
    return false;
  }
  in.str(text);
  return true;
}

}  // namespace

SedimentRestartStamp readSedimentRestartStamp(const std::string& fileName) {
  SedimentRestartStamp stamp;
  std::istringstream in;
  if (!openRestart(fileName, in)) return stamp;
  RestartLines lines(in, fileName);
  do {
    if (!lines.next()) return stamp;
  } while (lines.key() != "end");
  if (readTime(lines, false, stamp.time) && stamp.time) readDigest(lines, stamp.geometryDigest);
  return stamp;
}

SedimentRestartState readSedimentRestart(
    const Korvella::SedParameters& sedParameters, Grid& grid, const std::string& fileName,
    const ControlVolumeSettings& controlVolumes) {
  SedimentRestartState made;
  std::istringstream in;
  if (!openRestart(fileName, in)) return made;
  getMessageReporter().report(3, "Read sediment restart data from file filename: " + fileName);
  RestartLines lines(in, fileName);
  bool layersCounted = false;
  if (readSoils(lines, sedParameters, grid, controlVolumes, made.controlVolumes, layersCounted) &&
      readTime(lines, layersCounted, made.time) && readDigest(lines, made.geometryDigest) &&
      readDeposits(lines, grid) && readTables(lines, grid))
    refuseUnknownSections(lines);
  return made;
}

}  // namespace KorvChain
