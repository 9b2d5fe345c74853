// External bed-load sources of a plane region (MORPHOLOGY > SOURCE > EXTERNAL_SOURCE): sediment
// added to or taken from a set of control volumes at a rate that does not come from the bed
// load, through an element source term in each control volume's entry 2.
//
//   ExternalSourceSed       "sediment_discharge": the series' solid volume rate [m3/s] shared by
//                           area, with the composition of a mixture; a removal stops on the
//                           fixed bed (SedSourceSlk)
//   ExternalSourceSedDredge "dredge": material above the dredge level (absolute, or relative to
//                           the initial bed) is taken once the bed is a trigger height above it,
//                           with several classes at most half the active layer per step, never
//                           faster than dredge_rate_max (SedSourceSlkDredge); with redistribution
//                           elements the next step puts it down there
//
// The control volumes are chosen by elem_ids (their corner nodes), else node_ids, else the
// material indices of index (ElementVString). A control volume that a second source claims is
// an error naming its node. The balance (BalanceValuesInterface) is the volume of the last step,
// positive when added. Made once by the bed-load calculus; prepareStep and updateBalance run on
// one thread; the terms are asked for their rates in the bed update's parallel loop.
#pragma once

#include "KORVcore/GrainMixture.h"
#include "KORVplane/sediment/KPSedimentBoundary.h"
#include "KORVplane/sediment/KPSedimentSource.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvella {
class BoundarySerie;
}

namespace KORVparse {
class IRmorphextsrc2d;
}

namespace KorvPlane {

class ElementV;
class ExternalSourceSed;
class ExternalSourceSedDredge;
class Grid;

// The control volumes of a source: those at the corner nodes of the mesh elements of the
// numbers, or at the mesh nodes of the numbers, each once, in that order.
class ElementVString : public std::vector<ElementV*> {
public:
  ElementVString(std::string name, const Grid& grid, bool byNodes, const std::vector<int>& ids);
  const std::string& getName() const { return name_; }

private:
  std::string name_;
};

class SedSourceSlk : public SedimentSource {
public:
  SedSourceSlk(const ExternalSourceSed& parent, const Korvella::GrainMixture* mixture, std::size_t classes);
  // The element's share of the source's rate by area; a removal ends on the fixed bed.
  double calTerms(ElementV& element, const SedParameters& parameters, double f, double dt) override;
  double getClassRate(std::size_t classIndex) const override { return slkPerClass_.at(classIndex); }
  double getTotalRate() const { return slkTotal_; }

protected:
  const ExternalSourceSed& parentSource_;
  const Korvella::GrainMixture* mixture_;
  std::vector<double> slkPerClass_;
  double slkTotal_ = 0.0;
};

class SedSourceSlkDredge : public SedSourceSlk {
public:
  SedSourceSlkDredge(ExternalSourceSedDredge& parent, const SedParameters& parameters, double level,
                     const ElementV& element);
  double calTerms(ElementV& element, const SedParameters& parameters, double f, double dt) override;
  void addToSourceTotals() override;

private:
  ExternalSourceSedDredge& dredge_;
  bool dredged_ = false;  // by the last calTerms
  Korvella::GrainMixture ownMixture_;
  double dredgeLevel_;
};

class ExternalSourceSed : public BalanceValuesInterface {
public:
  // mixture: the input's (not owned); serie: the sub-domain's, none for a dredge.
  ExternalSourceSed(const SedParameters& parameters, const Grid& grid, const KORVparse::IRmorphextsrc2d& block,
                    const Korvella::GrainMixture* mixture, const Korvella::BoundarySerie* serie);
  ~ExternalSourceSed() override;

  // Gives every control volume of the source its term.
  virtual void initSources(const KORVparse::IRmorphextsrc2d& block);
  virtual void prepareStep() {}
  virtual void updateBalance(double dt);
  // The rate to share [m3/s] and the area it is shared over [m2].
  virtual double getSerieValue() const;
  virtual double getArea() const { return area_; }

  double getValue(std::size_t classIndex) const override { return balanceValues_.at(classIndex); }
  double getTotal() const override { return balanceTotal_; }
  const ElementVString* getElements() const { return elementString_.get(); }
  // What the source keeps for its next step, for a continued run; empty for one that keeps
  // nothing. takeUpState gets what keptState gave.
  virtual std::vector<double> keptState() const { return {}; }
  virtual void takeUpState(const std::vector<double>&) {}

protected:
  // Moves the term into the control volume's entry 2; a second claim is an error.
  void attach(ElementV& element, std::unique_ptr<SedSourceSlk> term, std::vector<SedSourceSlk*>& terms);
  static double areaOf(const ElementVString* elements);

  const SedParameters& sedParameters_;
  const Korvella::BoundarySerie* serie_;
  const Korvella::GrainMixture* mixture_;
  std::unique_ptr<ElementVString> elementString_;
  double area_ = 0.0;
  double balanceTotal_ = 0.0;
  std::vector<double> balanceValues_;
  std::vector<SedSourceSlk*> sources_;  // owned by their control volumes
};

class ExternalSourceSedDredge : public ExternalSourceSed {
public:
  ExternalSourceSedDredge(const SedParameters& parameters, const Grid& grid, const KORVparse::IRmorphextsrc2d& block);

  void initSources(const KORVparse::IRmorphextsrc2d& block) override;
  // The composition of what the last step dredged (1/n without any); its rate becomes what the
  // redistribution puts down.
  void prepareStep() override;
  void updateBalance(double dt) override;
  double getSerieValue() const override { return -dredgedVolumeLast_; }
  double getArea() const override { return redistArea_; }

  double getTriggerHeight() const { return triggerHeight_; }
  double getMaxDredgeRate() const { return maxDredgeRate_; }
  // A term's removal (negative) and its composition, after the bed update's loop.
  void addDredgedVolume(double rate, const Korvella::GrainMixture& mixture);
  // What the last step dredged, in total and per class, which the next step puts down.
  std::vector<double> keptState() const override;
  void takeUpState(const std::vector<double>& state) override;

private:
  Korvella::GrainMixture ownMixture_;
  std::unique_ptr<ElementVString> redistElementString_;
  double redistArea_ = 0.0;
  std::vector<SedSourceSlk*> redistSources_;
  double dredgedVolumeLast_ = 0.0;
  double dredgedVolume_ = 0.0;
  std::vector<double> dredgedVolumePerClass_;
  double triggerHeight_;
  double maxDredgeRate_;
};

}  // namespace KorvPlane
