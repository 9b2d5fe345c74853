// Sources: the checks of every source block of the command file, the list of the accepted
// sources ("src_names", whose positions number the sources everywhere), their type ids and
// regions ("src_info ") and one composed data row per source ("src_data").
#include "DataComposition.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KORVcommon/setup/parser/DataParser.h"
#include "KorvException.h"
#include "Utilities.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"

#include <iostream>
#include <map>

namespace setup {

namespace {

// Passed to the region assertions in sourceNames, so that a failed one says where it was raised.
const char* const source = "KORVplane/setup/processing/SrcData";

using model::CellModification;

// Records of the data row of every source type id, in the order of the positions that
// ModelContracts.h names for the kernels.
const std::map<std::int32_t, std::vector<CompositionStep>>& sourceCompositions() {
  using namespace model::hydraulics;
  // The steps of a composition are kept in this order: the given value or series comes first, and
  // the modification that names its slot follows it.
  static const std::vector<CompositionStep> total = {
      valueOrSeries("data"), modification(CellModification::PerRegionArea, {sourceRecord::value})};
  static const std::vector<CompositionStep> distributed = {
      valueOrSeries("data"), modification(CellModification::MillimetresPerHour, {sourceRecord::value})};
  static const std::vector<CompositionStep> bedload = {
      valueOrSeries("data"), modification(CellModification::PerRegionArea, {model::morphology::sourceRecord::value}),
      fractions()};
  // The modification names slot 0 literally, so the value or series it refers to has to stay the
  // first step of the row.
  static const std::vector<CompositionStep> suspendedTotal = {valueOrSeries("data1"),
                                                              modification(CellModification::TracersPerRegionArea, {0})};
  static const std::vector<CompositionStep> kEpsilon = {valueOrSeries("k"), valueOrSeries("eps")};
  static const std::vector<CompositionStep> tracerTotal = {valueOrSeries("data1"), columns("data"),
                                                           modification(CellModification::TracersPerRegionArea, {0})};
  static const std::vector<CompositionStep> tracerConcentration = {valueOrSeries("data1"), columns("data"),
                                                                   modification(CellModification::CopyFive, {0})};
  // Several type ids share one composition, for instance 100, 101 and 102. A type id the parser
  // can return needs an entry here, otherwise sourceData stops the setup. The table is a
  // function-local static, built on the first call, so the iterators sourceData takes from it stay
  // valid.
  static const std::map<std::int32_t, std::vector<CompositionStep>> table = {
      {TotalExact, total},
      {TotalAvailable, total},
      {TotalInfinity, total},
      {DistributedExact, distributed},
      {DistributedAvailable, distributed},
      {DistributedInfinity, distributed},
      {model::morphology::TotalExact, bedload},
      {model::morphology::TotalAvailable, bedload},
      {model::morphology::TotalInfinity, bedload},
      {60,
       {valueOrSeries("air_temp"), valueOrSeries("wind_speed"), valueOrSeries("total_incoming_rad"),
        valueOrSeries("shade_factor"), valueOrSeries("relative_humidity"), valueOrSeries("bed_temp"),
        modification(CellModification::SaturationVapourPressure, {0})}},
      {100, suspendedTotal},
      {101, suspendedTotal},
      {102, suspendedTotal},
      {110, {valueOrSeries("data1"), modification(CellModification::CopyFive, {0})}},
      {120, kEpsilon},
      {121, kEpsilon},
      {122, kEpsilon},
      {140, tracerTotal},
      {141, tracerTotal},
      {142, tracerTotal},
      {150, tracerConcentration},
  };
  return table;
}

bool contains(const std::vector<std::string>& list, const std::string& text) { return elementInVector(list, text) >= 0; }

// Checks every source block (both passes); in the writing pass checks their regions and stores
// their identifiers.
void sourceNames(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  // These lists span all modules while moduleRegions starts empty for each one. A source name must
  // therefore be unique in the whole command file, whereas a region may carry one source per
  // module: one of the hydraulics and one of the morphology may share a region, two of the same
  // module may not.
  std::vector<std::string> accepted, acceptedNames, regions, bedloadRegions;
  for (const ModuleVocabulary& module : moduleVocabulary()) {
    if (module.sourcePath.empty()) continue;
    std::vector<std::string> moduleRegions;
    const std::int32_t count = reader->getArraySize(module.sourcePath);
    for (std::int32_t i = 0; i < count; ++i) {
      std::vector<std::string> errors;
      std::string identifier, region;
      bool bedload = false;
      const std::string name = reader->getString(module.sourcePath, i, "name", std::string());
      if (name.empty()) {
        errors.push_back("mandatory tag <name> not defined");
      } else {
        // This string is what gets stored as the source's name. sourceInfo and sourceData later
        // build their SourceParser from it alone, so its form must stay one that SourceParser can
        // resolve.
        identifier = module.name + "/" + reader->indexedPath("", i, name);
        const SourceParser parser(reader, identifier);
        region = parser.getString("region_name", "");
        const std::string type = parser.getString("type", "");
        // The default makes a block without a sink tag count as "exact", unlike region_name and
        // type, which have to be given.
        const std::string sink = parser.getString("sink", "exact");
        if (region.empty()) errors.push_back("mandatory tag <region_name> not defined");
        if (type.empty()) errors.push_back("mandatory tag <type> not defined");
        if (sink.empty()) errors.push_back("mandatory tag <sink> not defined");
        if (contains(acceptedNames, name)) errors.push_back("not unique name");
        if (contains(moduleRegions, region)) errors.push_back("multiple SRC defined on region <" + region + ">");
        if (!parser.isValidSourceType(type)) errors.push_back("non valid source type <" + type + ">");
        if (!parser.isValidSink(sink)) errors.push_back("non valid source sink <" + sink + ">");
        // The type id is judged only when the single tags passed, so a bad tag is not reported a
        // second time as a bad combination. A negative id means that the tags are valid one by one
        // but not together.
        if (errors.empty() && parser.getType() < 0) errors.push_back("non valid combination of tags");
        bedload = DataParser::isBedloadType(parser.getType());
      }
      // All faults of one block are printed together, but the first faulty block ends the check,
      // so later blocks stay unexamined and nothing is allocated.
      if (!errors.empty()) {
        std::cerr << " -> non-valid source definition:" << std::endl << " -> " << identifier << std::endl;
        for (const std::string& error : errors) std::cerr << " -> " << error << std::endl;
        valid = false;
        return;
      }
      // The position in this list becomes the source's number, in module order and then block
      // order: two sources in the first module and one in the next get 0, 1 and 2. Reordering the
      // loops would renumber the sources.
      accepted.push_back(identifier);
      acceptedNames.push_back(name);
      // A region shared by several modules is kept once and so is looked up once below.
      if (!contains(regions, region)) regions.push_back(region);
      if (bedload && !contains(bedloadRegions, region)) bedloadRegions.push_back(region);
      moduleRegions.push_back(region);
    }
  }
  // The checking pass ends here, before any parent content is touched; the region lists are read
  // in the writing pass only.
  if (!write) return;

  const std::vector<std::string> regionsValid = content->getParent(model::RegionNames)->getStrings();
  // The fixed-bed regions are a parent only in a model with morphology.
  const std::vector<std::string> fixedRegions = content->getParents().count(model::FixedBedRegions) == 1
                                                    ? content->getParent(model::FixedBedRegions)->getStrings()
                                                    : std::vector<std::string>();
  for (const std::string& region : regions) {
    KORV_ASSERT(elementInVector(regionsValid, region) >= 0, source, "region <" + region + "> not defined");
    // Without morphology fixedRegions is empty, so a bedload source then fails this assertion
    // whatever its region is.
    if (contains(bedloadRegions, region)) {
      KORV_ASSERT(elementInVector(fixedRegions, region) >= 0, source,
                  "region <" + region + "> is not defined as fixed bed region");
    }
  }
  content->allocate(static_cast<std::uint32_t>(accepted.size()));
  for (std::uint32_t s = 0; s < accepted.size(); ++s) {
    content->setString(s, accepted[s]);
    std::cout << " -> found a source: " << content->getString(s) << std::endl;
  }
}

// [type id, region index].
void sourceInfo(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  // Works only in the writing pass, since it reads the finished source names and region names from
  // its parents.
  if (!write) return;
  api::IContent* names = content->getParent(model::SourceNames);
  const std::vector<std::string> regions = content->getParent(model::RegionNames)->getStrings();
  content->allocate(names->getLength());
  for (std::uint32_t s = 0; s < names->getLength(); ++s) {
    const SourceParser parser(reader, names->getString(s));
    content->setInteger(s, model::sourceInfo::type, parser.getType());
    // The index is the position in the region names: with regions "inflow" and "bed", a source on
    // "bed" stores 1. It cannot be negative here, because sourceNames has asserted each region
    // against the same list.
    content->setInteger(s, model::sourceInfo::region, elementInVector(regions, parser.getString("region_name", "")));
  }
}

// Fills one row per source: the type id that sourceInfo stored selects the composition, and the
// composer runs its steps on the tags of that source. Row s belongs to name s and info s, so the
// three contents must keep the same order.
void sourceData(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  api::IContent* names = content->getParent(model::SourceNames);
  api::IContent* info = content->getParent(model::SourceInfo);
  // One context serves all rows; the series files and the grain count are the same for every
  // source, so they are fetched once before the loop.
  CompositionContext context;
  context.seriesFiles = content->getParent(model::SeriesFiles)->getStrings();
  context.grainCount = content->getParent(model::GrainCount)->getInteger();
  content->allocate(names->getLength());
  for (std::uint32_t s = 0; s < names->getLength(); ++s) {
    const std::int32_t type = info->getInteger(s, model::sourceInfo::type);
    const auto composition = sourceCompositions().find(type);
    if (composition == sourceCompositions().end()) {
      korv::fail("no implementation of source type <" + std::to_string(type) + ">");
    }
    // Mixtures are loaded only for a composition that asks for them, and before composeRow, which
    // takes them from the context.
    if (needsMixtures(composition->second)) readMixtures(content, context);
    const SourceParser parser(reader, names->getString(s));
    DataComposer composer(parser);
    // The composer writes straight into the content's storage for item s; the size passed along is
    // the room that one row has.
    composer.setRow(content->editRealItem(s), content->getSize());
    composeRow(composer, composition->second, context);
  }
}

ContentCatalogue sourceFunctions() {
  ContentCatalogue part;
  // The parents read above set the order of the work: names first, then info, then data.
  part.processFunctions = {{model::SourceNames, sourceNames}, {model::SourceInfo, sourceInfo}, {model::SourceData, sourceData}};
  return part;
}

// Constructing this object at program start is what registers the three functions. Nothing else
// refers to it, so a static library holding this object file needs care that the linker does not
// drop it.
const ContentRegistration registration("sources", sourceFunctions);

}  // namespace

}  // namespace setup
