// SedCalc's bed-load boundaries and sources: the edge strings of the bed-load grid, one
// boundary per BEDLOAD > BOUNDARY block and one external source per MORPHOLOGY > SOURCE >
// EXTERNAL_SOURCE block, by type.
#include "KORVplane/sediment/KPSedCalc.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcoupling/SubDomain.h"
#include "KORVparse/plane/IRbedbndr2d.h"
#include "KORVparse/plane/IRbedinnerbndr2d.h"
#include "KORVparse/plane/IRbedload2d.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRmorphextsrc2d.h"
#include "KORVparse/plane/IRmorphsrc2d.h"
#include "KORVparse/plane/IRstringdef2d.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/output/KPBalanceValuesIntegration.h"
#include "KORVplane/sediment/KPExternalSourceSed.h"
#include "KORVplane/sediment/KPSedInput.h"
#include "KORVplane/sediment/KPSedimentCouplings.h"
#include "KORVplane/sediment/KPSedimentInnerBoundaries.h"
#include "KORVplane/sediment/KPSedimentRimBoundaries.h"
#include "KORVplane/sediment/KPTransportCapacityBnd.h"
#include "KorvException.h"

namespace KorvPlane {

namespace {

// The callers do not count on this call to stop the run: after reporting they leave the block, or
// hand back null or false, so a faulty block makes no boundary or source.
void error(const std::string& text) { Korvella::getMessageReporter().report(1, text); }

void warn(const std::string& text) { Korvella::getMessageReporter().report(2, text); }

void inform(const std::string& text) { Korvella::getMessageReporter().report(3, text); }

// A series of a boundary or source from its file's rows, in the sub-domain's list; a fault of the
// rows names the file.
const Korvella::BoundarySerie* addSeries(const SedimentBoundaryServices& services, const Korvella::SerieTable& rows,
                                         const std::string& file) {
  // The list is needed even for a single series, as it takes over the new object. What the caller
  // gets is a borrowed pointer, which it must not delete and which is good only as long as the
  // list keeps the series.
  KORV_ASSERT(services.series != nullptr, "KORVplane/KPSedCalc", "a series of the bed load has its series list");
  try {
    return services.series->add(std::make_unique<Korvella::BoundarySerie>(rows, true, services.endTime));
  } catch (const KorvException& failure) {
    korv::fail(failure.report() + "\nIn the series file '" + file + "'.");
  }
}

// A bed-load boundary lies on the rim of the mesh (or of a cut through it): an edge string
// whose nodes do not follow it would carry no flux, or not all of it.
bool onRim(const EdgeVString& string, const std::string& where = "") {
  if (string.followsRim()) return true;
  error("The edgeV string '" + string.getName() +
        "' is not correct!\nIts nodes must follow the rim of the mesh, each two neighbours joined by a boundary edge."
        "\nPlease correct the string_def in the command file." + where);
  return false;
}

// The interface of a coupled kind, named and registered with the sub-domain under the block's
// name (a name taken already is the sub-domain's error).
void registerInterface(const SedimentBoundaryServices& services, const std::string& name,
                       Korvella::CouplingInterfaceSed& interface) {
  KORV_ASSERT(services.subDomain != nullptr, "KORVplane/KPSedCalc", "a coupled bed-load kind has its sub-domain");
  // The sub-domain receives the address of the object itself, which stays the same when the caller
  // later moves its unique_ptr into a list. Callers register before that move, so a name that is
  // refused leaves no boundary or source behind in the lists.
  interface.setInterfaceName(name);
  services.subDomain->registerCouplingInterfaceSed(name, &interface);
}

}  // namespace

// Has to run before the boundaries are created, because they look up their strings by name in
// gridV_.edgeVStrings_. It needs the node strings of the hydraulic grid, from which each edge
// string of the same name is built.
void SedCalc::createEdgeVStrings(const KORVparse::IRkorvplane& input) {
  if (input.geom_ptr == nullptr) return;
  for (const KORVparse::IRstringdef2d* definition : input.geom_ptr->stringdef_ptrV) {
    const std::string& name = definition->name_;
    if (gridV_.edgeVStrings_.count(name) > 0) continue;  // the first of a name holds
    const auto nodes = grid_.nodestrings_.find(name);
    KORV_ASSERT(nodes != grid_.nodestrings_.end(), "KORVplane/grid/KPGridBase", "Nodestring " + name + " not found.");
    gridV_.edgeVStrings_.emplace(name, std::make_unique<EdgeVString>(name, gridV_, nodes->second));
  }
}

// The input must hold a morphology block with a bed-load block. Blocks are handled in input order;
// one that is merely reported as faulty is skipped, while an exception ends the whole set-up.
void SedCalc::createBoundaries(const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services) {
  const std::vector<KORVparse::IRbedbndr2d*>& blocks = input.morph_ptr->bedload_ptr->bndr_ptrV;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    // The count before the call shows whether the block made a boundary. Without this test a
    // rejected block would make back() return the previous boundary, which would then be added to
    // the balance twice, or fail on an empty list.
    const std::size_t made = boundaries_.size();
    try {
      createBoundary(*blocks[b], services);
    } catch (const KorvException& failure) {
      // The failure is raised again with the block's place in the input, counted from 1, so that b
      // = 0 is reported as block nr. 1.
      korv::fail(failure.report() + "\nIn BEDLOAD > BOUNDARY block nr. " + std::to_string(b + 1) + " (type '" +
                 blocks[b]->type + "', string '" + blocks[b]->string_name + "') of the region '" + input.regionName +
                 "'.");
    }
    // List 0 of the balance takes the inflow boundaries and list 1 the others; the external
    // sources go to list 2.
    if (boundaries_.size() > made)
      balanceIntegration_->add(boundaries_.back()->isInflowBoundary() ? 0 : 1, *boundaries_.back());
  }
  createInnerBoundaries(input, services);
}

void SedCalc::createInnerBoundaries(const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services) {
  inform("Bedload: Checking for inner boundary conditions for bedload transport");
  const std::vector<KORVparse::IRbedinnerbndr2d*>& blocks = input.morph_ptr->bedload_ptr->bedinnerbndr_ptrV;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const KORVparse::IRbedinnerbndr2d& block = *blocks[b];
    // Built up front because the faults below are reported, not raised, and so do not pass through
    // a handler that adds the block's place.
    const std::string where = "\nIn BEDLOAD > INNER_BOUNDARY block nr. " + std::to_string(b + 1) + " (type '" +
                              block.type + "') of the region '" + input.regionName + "'.";
    if (block.type != "weir" && block.type != "open") {
      error("The inner sediment boundary '" + block.type + "' is not supported." + where);
      continue;
    }
    // Both names are looked up before the block is given up, so faults in both strings are
    // reported in one run. An entry stays null when its string is missing or does not follow the
    // rim.
    EdgeVString* strings[2] = {nullptr, nullptr};
    const std::string* names[2] = {&block.string_name1, &block.string_name2};
    for (int k = 0; k < 2; ++k) {
      const auto found = gridV_.edgeVStrings_.find(*names[k]);
      if (found == gridV_.edgeVStrings_.end())
        error("Error while defining the bed load boundaries.\nThe edge string '" + *names[k] +
              "' could not be found.\nPlease correct the input data and restart the program." + where);
      else if (onRim(*found->second, where))
        strings[k] = found->second.get();
    }
    if (strings[0] == nullptr || strings[1] == nullptr) continue;
    // The two sides exchange bed load edge by edge. With 4 edges on one side and 5 on the other,
    // one edge would have no partner.
    if (strings[0]->size() != strings[1]->size()) {
      error("The edge strings '" + block.string_name1 + "' (" + std::to_string(strings[0]->size()) + " edges) and '" +
            block.string_name2 + "' (" + std::to_string(strings[1]->size()) +
            " edges) of an inner bed-load boundary must pair their edges: they need the same number of edges." + where);
      continue;
    }
    // An open connection needs no series. A mixture name that is not found is no error here: the
    // null pointer is handed on to the boundary.
    if (block.type == "open") {
      const Korvella::GrainMixture* mixture =
          services.input != nullptr ? services.input->getMixture(block.mixture) : nullptr;
      boundaries_.push_back(
          std::make_unique<SedimentInnerOpenBnd>(*strings[0], *strings[1], sedParameters_, mixture, block.factor));
      continue;
    }
    // Only the weir gets this far, and it cannot do without the series of its crest.
    if (block.file_serie.empty()) {
      error("No 'boundary_file' specified for sediment inner boundary condition. Boundary type 'weir' needs a "
            "boundary_file defined." + where);
      continue;
    }
    const Korvella::BoundarySerie* crest =
        addSeries(services, block.file_serie, block.file);
    boundaries_.push_back(std::make_unique<SedimentInnerWeirBnd>(*strings[0], *strings[1], sedParameters_, crest));
  }
}

void SedCalc::createBoundary(const KORVparse::IRbedbndr2d& block, const SedimentBoundaryServices& services) {
  const std::string& type = block.type;
  // The coupled kinds are told apart early because they take their input through the sub-domain's
  // interface and return before the mixture and series of the block are looked at.
  const bool coupled = type == "coupling_sediment_discharge" || type == "coupling_IODown";
  // Unknown types are turned away before anything else. The last branch of the chain at the end
  // relies on this: what is left there can only be "sediment_discharge".
  if (type != "sediment_discharge" && type != "IOUp" && type != "IODown" && type != "transport_capacity" &&
      !coupled) {
    error("The sediment boundary '" + type + "' is not supported.");
    return;
  }
  const auto found = gridV_.edgeVStrings_.find(block.string_name);
  if (found == gridV_.edgeVStrings_.end()) {
    error("Error while defining the bed load boundaries.\nThe edge string '" + block.string_name +
          "' could not be found.\n" +
          (type == "IOUp" ? "Please complete the required input data and restart the program."
                          : "Please correct the input data and restart the program."));
    return;
  }
  EdgeVString& string = *found->second;
  // The string was found by name, but it must also follow the rim. onRim has already reported the
  // fault when it answers false, so nothing more is said here.
  if (!onRim(string)) return;
  // This kind uses only the block's string, fraction and name, the last being the one under which
  // the other sub-domain's side finds the interface.
  if (type == "coupling_IODown") {
    auto boundary = std::make_unique<SedimentIODownBndCoupling>(string, sedParameters_, block.fraction_boundary);
    registerInterface(services, block.name, *boundary);
    boundaries_.push_back(std::move(boundary));
    return;
  }
  if (type == "coupling_sediment_discharge") {
    // The compared text is the value that stands for a file not given. A file that is given is
    // only warned about and then ignored, and the same holds for the mixture below.
    if (block.file != "NoBoundaryFile.txt")
      warn("boundary_file has  been defined for sediment discharge upstream boundary condition. But no input file can "
           "be used because input is taken from upstream subdomain.");
    if (block.mixture != "NoMixtureDefined")
      warn("a mixture has  been defined for sediment discharge upstream boundary condition. But no mixture definition "
           "can be used because input is taken from upstream subdomain.");
    // Checked before the constructor call, which dereferences the pointer to pass the list on by
    // reference.
    KORV_ASSERT(services.series != nullptr, "KORVplane/KPSedCalc", "a coupled sediment discharge has its series list");
    auto boundary =
        std::make_unique<SedimentDischargeBndCoupling>(string, sedParameters_, *services.series, minWaterDepth_);
    registerInterface(services, block.name, *boundary);
    boundaries_.push_back(std::move(boundary));
    return;
  }
  // Called only by the kinds that need a mixture, so an "IODown" block with an unknown mixture
  // name raises no complaint. Without sediment input every name counts as unknown. The caller must
  // test for null, since the error is reported here but the boundary is skipped there.
  const auto mixture = [&]() -> const Korvella::GrainMixture* {
    const Korvella::GrainMixture* named = services.input != nullptr ? services.input->getMixture(block.mixture) : nullptr;
    if (named == nullptr)
      error("Unknown mixture name.\nThe mixture '" + block.mixture + "' could not be found.\nProgram cannot continue.");
    return named;
  };
  if (type == "transport_capacity") {
    // The name that stands for no mixture is tested before the lookup, so the user is told that
    // the entry is missing and not that a mixture of that odd name is unknown.
    if (block.mixture == "NoMixtureDefined") {
      error("No 'boundary_mixture' specified for upstream 'sediment_discharge' boundary condition. Boundary type "
            "'sediment_discharge' needs a boundary_mixture assigned - also in case of a single grain size "
            "simulation where only one mixture exists.");
      return;
    }
    const Korvella::GrainMixture* inflow = mixture();
    if (inflow == nullptr) return;
    // The series is optional for this kind. Without rows, or without a list to hold it, the
    // boundary gets null, whereas "sediment_discharge" insists on a file.
    const Korvella::BoundarySerie* serie =
        block.file_serie.empty() || services.series == nullptr
            ? nullptr
            : addSeries(services, block.file_serie, block.file);
    // The empty list is static so that it outlives this call, as the boundary is given it by
    // reference and may keep that reference.
    static const std::vector<std::unique_ptr<Boundary>> none;
    boundaries_.push_back(std::make_unique<SedimentTransportCapacityBnd>(
        string, sedParameters_, *inflow, block.factor, serie, minWaterDepth_,
        services.hydraulicBoundaries != nullptr ? *services.hydraulicBoundaries : none));
  } else if (type == "IODown") {
    // Bed load leaves here with what the region itself delivers, so neither a mixture nor a series
    // is asked for.
    boundaries_.push_back(std::make_unique<SedimentIODownBnd>(string, sedParameters_, block.fraction_boundary));
  } else if (type == "IOUp") {
    // If the name is unknown, the helper has reported it and the block ends without a boundary,
    // which createBoundaries sees from the unchanged count.
    if (const Korvella::GrainMixture* inflow = mixture())
      boundaries_.push_back(
          std::make_unique<SedimentIOUpBnd>(string, sedParameters_, block.fraction_boundary, *inflow));
  } else {
    if (block.file == "NoBoundaryFile.txt") {
      error("No 'boundary_file' specified for upstream 'sediment_discharge' boundary condition. Boundary type "
            "'sediment_discharge' needs a boundary_file defined.");
      return;
    }
    if (block.mixture == "NoMixtureDefined") {
      error("No 'boundary_mixture' specified for upstream 'sediment_discharge' boundary condition. Boundary type "
            "'sediment_discharge' needs a boundary_mixture assigned - also in case of a single grain size "
            "simulation where only one mixture exists.");
      return;
    }
    // Both entries are known to be given at this point, but addSeries still asserts that there is
    // a series list and raises a failure when the rows are faulty.
    const Korvella::BoundarySerie* serie =
        addSeries(services, block.file_serie, block.file);
    if (const Korvella::GrainMixture* inflow = mixture())
      boundaries_.push_back(
          std::make_unique<SedimentDischargeBnd>(string, sedParameters_, serie, inflow, minWaterDepth_));
  }
}

// Works like createBoundaries: the count tells whether a block made a source, and a raised failure
// gets the block's number and type. The input must hold a morphology block with a source block.
void SedCalc::createExternalSources(const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services) {
  const std::vector<KORVparse::IRmorphextsrc2d*>& blocks = input.morph_ptr->src_ptr->extsrc_ptrV;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const std::size_t made = externalSources_.size();
    try {
      createExternalSource(*blocks[b], services);
      // A source is complete only after initSources. The call stands inside the try block, so that
      // a failure in it also names the block, and ahead of the entry in the balance.
      if (externalSources_.size() > made) externalSources_.back()->initSources(*blocks[b]);
    } catch (const KorvException& failure) {
      korv::fail(failure.report() + "\nIn MORPHOLOGY > SOURCE > EXTERNAL_SOURCE block nr. " + std::to_string(b + 1) +
                 " (type '" + blocks[b]->type + "') of the region '" + input.regionName + "'.");
    }
    if (externalSources_.size() > made) balanceIntegration_->add(2, *externalSources_.back());
  }
}

void SedCalc::createExternalSource(const KORVparse::IRmorphextsrc2d& block, const SedimentBoundaryServices& services) {
  const std::string& type = block.type;
  // A coupled source gets its input from the other sub-domain. A file or mixture in the block is
  // therefore warned about and not used, and the checks further down are never reached.
  if (type == "coupling_sediment_discharge") {
    if (block.file != "UnspecifiedSedimentSourceFile")
      warn("'source_file' for EXTERNAL_SOURCE in MORPHOLOGY has been defined. A source file is NOT needed when using "
           "an EXTERNAL_SOURCE for coupling.");
    if (block.mixture != "undefinedMixture")
      warn("'source_mixture' for EXTERNAL_SOURCE in MORPHOLOGY has been defined. A source mixture is NOT needed when "
           "using an EXTERNAL_SOURCE for coupling.");
    KORV_ASSERT(services.series != nullptr, "KORVplane/KPSedCalc", "a coupled sediment source has its series list");
    auto source = std::make_unique<ExternalSourceSedCoupling>(sedParameters_, grid_, block, *services.series);
    registerInterface(services, block.name, *source);
    externalSources_.push_back(std::move(source));
    return;
  }
  // Dredging returns before the checks for file and mixture, so a block of this type may leave out
  // both.
  if (type == "dredge") {
    inform("External sediment dredge source created...");
    externalSources_.push_back(std::make_unique<ExternalSourceSedDredge>(sedParameters_, grid_, block));
    return;
  }
  // From here on only a plain discharge remains, which needs both a file and a mixture.
  if (type != "sediment_discharge") {
    error("Error initializing external sediment source. Source '" + type + "' is unknown.");
    return;
  }
  if (block.file == "UnspecifiedSedimentSourceFile") {
    error("'source_file' for EXTERNAL_SOURCE in MORPHOLOGY has not been defined. A source file is needed in any case "
          "when defining an EXTERNAL_SOURCE.");
    return;
  }
  // The mixture is required whatever the sign of the discharge, so a block that only removes
  // sediment must name one too.
  if (block.mixture == "undefinedMixture") {
    error("'source_mixture' for EXTERNAL_SOURCE in MORPHOLOGY has not been defined. A source mixture is needed in any "
          "case (also when using a sink) when defining an EXTERNAL_SOURCE.");
    return;
  }
  // Looked up before the series is made, so an unknown mixture leaves no series behind in the
  // sub-domain's list.
  const Korvella::GrainMixture* mixture = services.input != nullptr ? services.input->getMixture(block.mixture) : nullptr;
  if (mixture == nullptr) {
    error("Unkown mixture name.\nThe mixture '" + block.mixture + "' could not be found.");
    return;
  }
  const Korvella::BoundarySerie* serie =
      addSeries(services, block.file_serie, block.file);
  externalSources_.push_back(std::make_unique<ExternalSourceSed>(sedParameters_, grid_, block, mixture, serie));
}

}  // namespace KorvPlane
