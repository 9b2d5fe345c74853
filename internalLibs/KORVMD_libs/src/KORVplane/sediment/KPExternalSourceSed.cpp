/*
 * Adds sediment to control volumes, or takes it from them, through terms that the control volumes
 * own and the sources only point to. A source resolves its control volumes on construction, and
 * initSources then attaches the terms. In each step prepareStep comes first, then calTerms sets
 * each term's rates, then addToSourceTotals passes dredged rates to their source, and
 * updateBalance sums up. A dredge with redistribution elements therefore puts down in one step
 * what it took in the step before.
 */
#include "KORVplane/sediment/KPExternalSourceSed.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/MessageReporter.h"
#include "KORVparse/plane/IRmorphextsrc2d.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KORVroot/BedloadContrVol.h"
#include "KorvException.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace KorvPlane {

namespace {

void error(const std::string& text) { Korvella::getMessageReporter().report(1, text); }

// Streams with the default six significant digits, so 410.5 reads "410.5" and not "410.500000" as
// std::to_string would give.
std::string number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// The ids the block selects its control volumes by: elem_ids, else node_ids, else the mesh
// elements of the material indices; byNodes tells which.
std::vector<int> selectedIds(const Grid& grid, const KORVparse::IRmorphextsrc2d& block, bool& byNodes) {
  byNodes = false;
  if (!block.elem_ids.empty()) return block.elem_ids;
  if (!block.node_ids.empty()) {
    byNodes = true;
    return block.node_ids;
  }
  if (block.index.empty()) {
    error("element ids, node ids or index is missing for external sediment source.");
    return {};
  }
  std::vector<int> ids;
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    const Element& cell = grid.getElementConst(c);
    for (int index : block.index) {
      // Zero is refused as well as negative numbers. The ids gathered so far are dropped, so the
      // source ends up without control volumes.
      if (index <= 0) {
        error("Negative material index is not allowed for external sediment sources in tag 'index'. Please correct "
              "your input.");
        return {};
      }
      if (cell.materialIndex_ == index) ids.push_back(cell.getExternIdx());
    }
  }
  if (ids.empty()) error("no element ids found for defined 'index' for external sediment source!");
  return ids;
}

}  // namespace

ElementVString::ElementVString(std::string name, const Grid& grid, bool byNodes, const std::vector<int>& ids)
    : name_(std::move(name)) {
  KORV_ASSERT(name_ != "", "KORVplane/KPElementVString", "name != \"\"");
  // Skips nodes without a control volume and those already listed, keeping the order of first
  // appearance. Two triangles that share an edge thus give four control volumes, not six.
  const auto add = [this](ElementV* element) {
    if (element != nullptr && std::find(begin(), end(), element) == end()) push_back(element);
  };
  if (byNodes) {
    std::size_t found = 0;
    for (int id : ids) {
      Korvella::Node* node = grid.findNode(id);
      if (node == nullptr) {
        error("Error in the definition of the elementV string '" + name_ + "'.\nThe element #" + std::to_string(id) +
              " could not be found.");
        continue;
      }
      ++found;
      add(node->getSedimentElement());
    }
    // Counts nodes found against control volumes kept: ids 4, 4, 7 find three nodes but keep two.
    // A node without a control volume also makes the numbers differ. The string keeps its entries
    // after the report.
    if (size() != found)
      error("Internal Error in the definition of the elementV string '" + name_ + ".\nDuplicate elements are found.");
    return;
  }
  const ElementString cells(name_, grid, ids);
  for (const Element* cell : cells)
    for (Korvella::Node* node : cell->corners()) add(node->getSedimentElement());
}

SedSourceSlk::SedSourceSlk(const ExternalSourceSed& parent, const Korvella::GrainMixture* mixture, std::size_t classes)
    : parentSource_(parent), mixture_(mixture), slkPerClass_(classes, 0.0) {}

// A rate of 0.3 over a total area of 100 gives an element of area 20 a share of 0.06, which the
// mixture then splits among the classes. The rate and area come from virtual calls, so the same
// term also serves a dredge's redistribution. Only the term's own members are written, as the
// parallel loop requires.
double SedSourceSlk::calTerms(ElementV& element, const SedParameters&, double f, double) {
  const double area = parentSource_.getArea();
  slkTotal_ = area > 0.0 ? parentSource_.getSerieValue() * element.area_ / (area + 1e-15) : 0.0;
  for (std::size_t i = 0; i < slkPerClass_.size(); ++i) slkPerClass_[i] = (*mixture_)[i] * slkTotal_;
  if (slkTotal_ < 0.0) {
    // No removal below the fixed bed.
    const double x = (element.getSoil().zFix_ - (element.getCenter().z + slkTotal_ * f)) / f;
    if (x > 0.0) {
      const double r = std::min(1.0, std::max(0.0, x / -slkTotal_));
      for (double& q : slkPerClass_) {
        q *= 1.0 - r;
        if (q > 0.0) q = 0.0;
      }
      slkTotal_ = std::min(0.0, slkTotal_ + x);
    }
  }
  return slkTotal_;
}

SedSourceSlkDredge::SedSourceSlkDredge(ExternalSourceSedDredge& parent, const SedParameters& parameters, double level,
                                       const ElementV& element)
    : SedSourceSlk(parent, nullptr, parameters.getNumGrainClasses()), dredge_(parent),
      ownMixture_(&parameters, std::vector<double>(parameters.getNumGrainClasses(),
                                                   1.0 / static_cast<double>(parameters.getNumGrainClasses()))),
      dredgeLevel_(level) {
  // The base class is constructed before ownMixture_ exists, so it gets a null mixture first and
  // the pointer is set here.
  mixture_ = &ownMixture_;
  const double fixedBed = element.getSoil().zFix_;
  if (fixedBed > dredgeLevel_) {
    Korvella::getMessageReporter().report(2, "The dredge level " + number(dredgeLevel_) +
                                                 " lies below the fix bed level " + number(fixedBed) +
                                                 ". It is set to fixed bed level. ");
    // calTerms does not look at the fixed bed itself; raising the level here is what ends the
    // dredging there.
    dredgeLevel_ = fixedBed;
  }
}

// With level 5.0 and trigger height 0.2, nothing happens below 5.2. For one class, a bed at 5.3,
// area 10 and dt 2 give a bulk rate of 1.5; a maximum rate of 1 cuts it to 1, and a solid share of
// 0.6 makes the result -0.6.
double SedSourceSlkDredge::calTerms(ElementV& element, const SedParameters& parameters, double, double dt) {
  const double z = element.getCenter().z;
  std::fill(slkPerClass_.begin(), slkPerClass_.end(), 0.0);
  slkTotal_ = 0.0;
  dredged_ = false;
  if (z < dredgeLevel_ + dredge_.getTriggerHeight()) return 0.0;
  if (parameters.getNumGrainClasses() == 1) {
    slkTotal_ = (z - dredgeLevel_) * element.area_ / dt;
    KORV_ASSERT(slkTotal_ >= 0.0, "KORVplane/KPSedSourceSlkDredge", "Dredged volume (slkTotal_) must NOT be negative.");
    ownMixture_[0] = 1.0;
  } else {
    const Korvella::BedloadContrVol& volume = element.getControlVolume();
    // The composition is copied because addToSourceTotals needs it after the bed update's loop.
    for (std::size_t i = 0; i < ownMixture_.size(); ++i) ownMixture_[i] = volume.getMixture()[i];
    // The active layer is the limit here: a thickness of 0.1 on area 10 allows 0.5 m3 per step,
    // even if 3 m3 lie above the dredge level.
    slkTotal_ = std::min(0.5 * element.area_ * volume.getThickness(), (z - dredgeLevel_) * element.area_) / dt;
  }
  // The maximum applies to the bulk rate of this control volume, pores included; the factor then
  // leaves the solid volume. The sign marks a removal.
  slkTotal_ = -parameters.getOneMinusPorosity() * std::min(dredge_.getMaxDredgeRate(), slkTotal_);
  for (std::size_t i = 0; i < slkPerClass_.size(); ++i) slkPerClass_[i] = ownMixture_[i] * slkTotal_;
  dredged_ = true;
  return slkTotal_;
}

// Kept apart from calTerms, because the terms run in parallel and the totals of the dredge are
// shared between them. Clearing the flag keeps a second call from adding the same removal again.
void SedSourceSlkDredge::addToSourceTotals() {
  if (dredged_) dredge_.addDredgedVolume(slkTotal_, ownMixture_);
  dredged_ = false;
}

ExternalSourceSed::ExternalSourceSed(const SedParameters& parameters, const Grid& grid,
                                     const KORVparse::IRmorphextsrc2d& block, const Korvella::GrainMixture* mixture,
                                     const Korvella::BoundarySerie* serie)
    : sedParameters_(parameters), serie_(serie), mixture_(mixture),
      balanceValues_(parameters.getNumGrainClasses(), 0.0) {
  bool byNodes = false;
  const std::vector<int> ids = selectedIds(grid, block, byNodes);
  // Without ids the string stays null, the area is 0 and initSources attaches nothing.
  if (!ids.empty()) elementString_ = std::make_unique<ElementVString>("extern_source", grid, byNodes, ids);
  area_ = areaOf(elementString_.get());
}

ExternalSourceSed::~ExternalSourceSed() = default;

double ExternalSourceSed::areaOf(const ElementVString* elements) {
  double area = 0.0;
  if (elements != nullptr)
    for (const ElementV* element : *elements) area += element->area_;
  return area;
}

double ExternalSourceSed::getSerieValue() const { return serie_ != nullptr ? serie_->getNewValue() : 0.0; }

// Entry 2 must exist and be free, so a control volume also cannot be both dredged and used for
// redistribution. The raw pointer is stored before the move hands ownership to the control volume,
// and it is valid only as long as that entry keeps the term.
void ExternalSourceSed::attach(ElementV& element, std::unique_ptr<SedSourceSlk> term, std::vector<SedSourceSlk*>& terms) {
  KORV_ASSERT(element.sourcePtrCont_.size() == 3, "KORVplane/KPExternalSourceSed",
              "Internal error during initialization of external source sed!\nThis should never happen.");
  if (element.sourcePtrCont_[2] != nullptr) {
    const Korvella::Node& node = element.getCenter();
    korv::fail("The control volume of node #" + std::to_string(node.number) +
               " belongs to two external sediment sources of MORPHOLOGY > SOURCE. A node may take one source only.");
  }
  terms.push_back(term.get());
  element.sourcePtrCont_[2] = std::move(term);
}

void ExternalSourceSed::initSources(const KORVparse::IRmorphextsrc2d&) {
  if (elementString_ == nullptr) return;
  for (ElementV* element : *elementString_)
    attach(*element, std::make_unique<SedSourceSlk>(*this, mixture_, sedParameters_.getNumGrainClasses()), sources_);
}

// Uses the rates left by the last calTerms, so it has to follow the bed update. Terms of 0.06 and
// 0.14 with dt 5 give a total of 1.0 m3.
void ExternalSourceSed::updateBalance(double dt) {
  balanceTotal_ = 0.0;
  std::fill(balanceValues_.begin(), balanceValues_.end(), 0.0);
  for (const SedSourceSlk* term : sources_) {
    balanceTotal_ += term->getTotalRate();
    for (std::size_t i = 0; i < balanceValues_.size(); ++i) balanceValues_[i] += term->getClassRate(i);
  }
  balanceTotal_ *= dt;
  for (double& value : balanceValues_) value *= dt;
}

ExternalSourceSedDredge::ExternalSourceSedDredge(const SedParameters& parameters, const Grid& grid,
                                                 const KORVparse::IRmorphextsrc2d& block)
    : ExternalSourceSed(parameters, grid, block, nullptr, nullptr),
      ownMixture_(&parameters, std::vector<double>(parameters.getNumGrainClasses(),
                                                   1.0 / static_cast<double>(parameters.getNumGrainClasses()))),
      dredgedVolumePerClass_(parameters.getNumGrainClasses(), 0.0), triggerHeight_(block.dredge_trigger_height),
      maxDredgeRate_(block.dredge_rate_max) {
  mixture_ = &ownMixture_;
  // Element ids take precedence; node ids for the redistribution are used only when no element ids
  // are given.
  const bool byElements = !block.dredge_elem_ids_redist.empty();
  if (byElements || !block.dredge_node_ids_redist.empty())
    redistElementString_ = std::make_unique<ElementVString>(
        "extern_source", grid, !byElements, byElements ? block.dredge_elem_ids_redist : block.dredge_node_ids_redist);
  redistArea_ = areaOf(redistElementString_.get());
}

void ExternalSourceSedDredge::initSources(const KORVparse::IRmorphextsrc2d& block) {
  if (elementString_ != nullptr)
    for (ElementV* element : *elementString_) {
      // A relative height of 0.5 over an initial bed at 10.0 gives the level 10.5. The check below
      // demands a relative height that puts the level above the initial bed.
      const double level =
          block.dredge_level_is_absolute ? block.dredge_level_absolute : block.dredge_height_relative + element->getInitZ();
      KORV_ASSERT(block.dredge_level_is_absolute || level > element->getInitZ(), "KORVplane/KPExternalSourceSed",
                  "absDredgeLevel > elementV->getInitZ()");
      attach(*element, std::make_unique<SedSourceSlkDredge>(*this, sedParameters_, level, *element), sources_);
    }
  // These terms take their rate and area from this object's overrides and their composition from
  // ownMixture_. They are kept out of sources_, so the balance does not count them.
  if (redistElementString_ != nullptr)
    for (ElementV* element : *redistElementString_)
      attach(*element, std::make_unique<SedSourceSlk>(*this, mixture_, sedParameters_.getNumGrainClasses()),
             redistSources_);
}

// Must run once per step before the terms are evaluated; a second run would replace the rate to
// put down with 0. Removals are negative in both total and classes, so the quotients are positive:
// -0.5 and -1.5 of -2 give 0.25 and 0.75. The even split avoids dividing by 0 when nothing was
// dredged.
void ExternalSourceSedDredge::prepareStep() {
  dredgedVolumeLast_ = dredgedVolume_;
  const double n = static_cast<double>(ownMixture_.size());
  for (std::size_t i = 0; i < ownMixture_.size(); ++i)
    ownMixture_[i] = dredgedVolume_ != 0.0 ? dredgedVolumePerClass_[i] / dredgedVolume_ : 1.0 / n;
  dredgedVolume_ = 0.0;
  std::fill(dredgedVolumePerClass_.begin(), dredgedVolumePerClass_.end(), 0.0);
}

// With redistribution the material stays in the region, so the balance keeps its initial zeros.
void ExternalSourceSedDredge::updateBalance(double dt) {
  if (redistElementString_ == nullptr) ExternalSourceSed::updateBalance(dt);
}

// Holds the values collected in the step just done, before the next prepareStep moves them on; a
// restored state must likewise be taken up before that call.
std::vector<double> ExternalSourceSedDredge::keptState() const {
  std::vector<double> state = {dredgedVolume_};
  state.insert(state.end(), dredgedVolumePerClass_.begin(), dredgedVolumePerClass_.end());
  return state;
}

void ExternalSourceSedDredge::takeUpState(const std::vector<double>& state) {
  // The total comes first, then one value per class, so three classes need four values.
  if (state.size() != 1 + dredgedVolumePerClass_.size())
    korv::fail("The restart file keeps " + std::to_string(state.size()) + " values of what a dredge took in its last "
               "step, not its total and one per grain class (" + std::to_string(dredgedVolumePerClass_.size()) + ").");
  dredgedVolume_ = state.front();
  std::copy(state.begin() + 1, state.end(), dredgedVolumePerClass_.begin());
}

// Despite the member names, these are sums of solid rates, negative for removals; getSerieValue
// turns the sign for the redistribution.
void ExternalSourceSedDredge::addDredgedVolume(double rate, const Korvella::GrainMixture& mixture) {
  dredgedVolume_ += rate;
  for (std::size_t i = 0; i < dredgedVolumePerClass_.size(); ++i) dredgedVolumePerClass_[i] += mixture[i] * rate;
}

}  // namespace KorvPlane
