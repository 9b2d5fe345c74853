// OutputSingleElements: the history of cell quantities (OutputElementData) at chosen cells,
// labelled by their mesh-file numbers: "<prefix>_el_<number>_th.dat" or
// "<prefix>_el_combined_th.dat". The integrals of the step's rates (a source's discharge, the
// balance record's fluxes and sources, the suspended load's exchange) book each step's value
// times its length (step rates).
#pragma once

#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/output/KPOutputElementData.h"
#include "KORVplane/output/KPOutputSingleHistory.h"

#include <memory>

namespace KorvPlane {

class OutputSingleElements : public OutputSingleHistory {
public:
  // Takes the cells over; the values are parsed here (OutputCommon::setValues), and a quantity
  // whose state a cell lacks is an error (OutputElementData::require).
  OutputSingleElements(Grid* grid, GridV* bedloadGrid, double startTime, double interval,
                       std::string prefix, bool combined, int flushInterval,
                       std::unique_ptr<ElementString> elements,
                       const std::vector<std::string>& values, bool withBalanceTerms);

  std::size_t getNumItems() const override { return elementString_->size(); }
  void prepareValue(std::size_t) override {}
  double getValue(std::size_t item, std::size_t value, std::size_t component) const override;
  std::size_t getNumSubValues(std::size_t value) const override { return data_.getNumComponents(value); }
  std::string getValueLabel(std::size_t value, std::size_t component) const override {
    return data_.getValueLabel(value, component);
  }
  std::vector<std::string> getValueNames() const override { return data_.getValueNames(); }
  bool isStepRate(std::size_t value) const override { return OutputElementData::isStepRate(value); }
  std::string getItemLabel(std::size_t item) const override;
  std::string getTypeLabel() const override { return "el"; }

private:
  std::unique_ptr<ElementString> elementString_;
  OutputElementData data_;
};

}  // namespace KorvPlane
