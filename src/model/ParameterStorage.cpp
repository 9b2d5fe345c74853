/*
 * Fills the parameter arrays in three steps: read, check, derive. loadParameters copies the stored
 * values into their slots and notes which identifiers it has read. That list then steers both the
 * check of the real values and deriveParameters, so a slot that was never filled is not mistaken
 * for an input. Derivation works in place on the same array, and a later formula may use an
 * earlier result.
 */
#include "ParameterStorage.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "KorvException.h"
#include "h5io/Dataset.h"
#include "h5io/Exceptions.h"
#include "physics/Shields.h"

namespace model {

namespace {

// T and N follow from the array passed in, so the choice of array also fixes the element type the
// dataset must have. With N = 247, a parameter of size 2 at identifier 245 fills slots 245 and
// 246; size 3 would end at 248 and is refused before the dataset is opened.
template <typename T, std::size_t N>
void readInto(const h5io::File& file, const api::IParameter& parameter, std::array<T, N>& slots) {
  const std::string path = parameter.getPath();
  const auto first = static_cast<std::size_t>(parameter.getId());
  const auto size = static_cast<std::size_t>(parameter.getSize());
  // The dataset fills the parameter's own slots and nothing beyond them.
  if (first + size > N) throw h5io::InvalidDataSetSize(file.getName(), path);
  h5io::Dataset dataset = h5io::openDataset(file, path);
  dataset.checkDimensions(1, size);
  // The stored type is compared before setDataType selects T for the read, so a mismatch is
  // refused rather than handed on to the read.
  if (dataset.readDataType() != h5io::dataTypeOf<T>()) throw h5io::InvalidDataSetType(file.getName(), path);
  dataset.setDataType(h5io::dataTypeOf<T>());
  dataset.readInto(slots.data() + first, size);
}

// Value `offset` of parameter `id`, which must satisfy `valid`, described by `requirement`.
template <typename Valid>
double requireParameter(const std::array<double, ParameterDimension>& reals, ParameterID id, int offset,
                        Valid valid, const char* requirement, const std::string& source) {
  const double value = reals[static_cast<std::size_t>(id) + static_cast<std::size_t>(offset)];
  // The comparisons used as `valid` are false for NaN, so NaN is rejected too.
  if (!valid(value)) {
    std::ostringstream message;
    message << "The parameter '" << ParameterProps().at(id).name << "'";
    // The offset counts from 0 and is named only above 0, so a message about a single value stays
    // short.
    if (offset > 0) message << " (value " << offset << ")";
    message << " in '" << source << "' must be " << requirement << ", but is " << value << ".";
    korv::fail(message.str());
  }
  return value;
}

// A plain function, because the overloaded std::isfinite cannot be deduced as a template argument.
bool finite(double value) { return std::isfinite(value); }

// Keeps references only: writes through operator[] land directly in the caller's storage, and the
// object must not outlive the constructor's arguments.
class Derivation {
public:
  Derivation(ParameterStorage& storage, const std::vector<ParameterID>& loaded, const std::string& source)
      : reals(storage.reals), loaded(loaded), source(source) {}

  // Decides by the list of loaded identifiers, not by slot values, since an unfilled slot holds
  // 0.0 by default and looks like a stored zero.
  bool has(std::initializer_list<ParameterID> inputs) const {
    return std::all_of(inputs.begin(), inputs.end(), [this](ParameterID id) {
      return std::find(loaded.begin(), loaded.end(), id) != loaded.end();
    });
  }

  double& operator[](ParameterID id) { return reals[static_cast<std::size_t>(id)]; }

  // The value of `id`, which must satisfy `valid`, described by `requirement`.
  template <typename Valid>
  double require(ParameterID id, Valid valid, const char* requirement) {
    return requireParameter(reals, id, 0, valid, requirement, source);
  }

private:
  std::array<double, ParameterDimension>& reals;
  const std::vector<ParameterID>& loaded;
  const std::string& source;
};

// Accepts positive infinity; for loaded values checkStoredReals has ruled that out beforehand.
bool positive(double value) { return value > 0.0; }

// Every stored real parameter is a finite number; the largest time step is above 0, or the
// explicit update would stall or run backwards.
void checkStoredReals(const api::IModel& model, const std::vector<ParameterID>& loaded,
                      const std::array<double, ParameterDimension>& reals, const std::string& source) {
  for (ParameterID id : loaded) {
    const api::IParameter& parameter = *model.getParameter(id);
    if (parameter.getDataType() == "int") continue;
    // Covers each value of an array parameter, not just the first.
    for (int k = 0; k < parameter.getSize(); ++k) requireParameter(reals, id, k, finite, "a finite number", source);
  }
  if (std::find(loaded.begin(), loaded.end(), ParameterID::DTmax) != loaded.end()) {
    requireParameter(reals, ParameterID::DTmax, 0, positive, "greater than 0", source);
  }
}

}  // namespace

void loadParameters(const h5io::File& file, const api::IModel& model, ParameterStorage& storage) {
  const std::vector<ParameterID> ids = model.getPars();
  KORV_ASSERT(ids.size() <= static_cast<std::size_t>(ParameterDimension), "model/Dimensions",
               "number of parameters not updated...see 'model/Dimensions'");
  std::vector<ParameterID> loaded;
  for (ParameterID id : ids) {
    const api::IParameter& parameter = *model.getParameter(id);
    // Derived parameters are not read from the file; deriveParameters computes them below.
    if (parameter.isDerived()) continue;
    if (parameter.getDataType() == "int") {
      readInto(file, parameter, storage.integers);
    } else {
      readInto(file, parameter, storage.reals);
    }
    loaded.push_back(id);
  }
  // Must precede the derivation, whose own conditions would let an infinite gravity or density
  // through.
  checkStoredReals(model, loaded, storage.reals, file.getName());
  deriveParameters(storage, loaded, file.getName());
}

// A derived slot keeps its previous value when one of its inputs is not loaded.
void deriveParameters(ParameterStorage& storage, const std::vector<ParameterID>& loaded, const std::string& source) {
  using P = ParameterID;
  Derivation d(storage, loaded, source);
  if (d.has({P::Gravity})) {
    d[P::InvGravity] = 1.0 / d.require(P::Gravity, positive, "greater than 0");
  }
  const bool densities = d.has({P::SedimentDensity, P::FluidDensity});
  if (densities) {
    const double fluid = d.require(P::FluidDensity, positive, "greater than 0");
    const double sediment = d.require(P::SedimentDensity, positive, "greater than 0");
    // With densities 2650 and 1000 this gives 1.65. A sediment of 800 gives -0.2, which is
    // accepted here and refused only for the Yalin factor.
    d[P::SedRelDensity] = (sediment - fluid) / fluid;
  }
  if (d.has({P::BedPorosity})) {
    const double porosity = d.require(P::BedPorosity, [](double p) { return p < 1.0; }, "below 1");
    // A porosity of 0.4 gives 1 / 0.6, about 1.67; the check above keeps the divisor above 0.
    d[P::InvBedPorosity] = 1.0 / (1.0 - porosity);
  }
  // Has to follow the densities block, because the factor uses the SedRelDensity computed there.
  if (densities && d.has({P::Gravity, P::FluidViscosity})) {
    const double viscosity = d.require(P::FluidViscosity, positive, "greater than 0");
    // A sediment lighter than the fluid has no real Yalin factor.
    d.require(P::SedimentDensity, [&d](double s) { return s > d[P::FluidDensity]; }, "greater than FluidDensity");
    d[P::YalinFactor] = physics::dimensionlessDiameterFactor(d[P::SedRelDensity] * d[P::Gravity], viscosity);
  }
}

}  // namespace model
