// Parameter tables of the morphology kernel tests: the hydraulic constants of KernelTestSupport.h,
// a sand of relative density 1.65 and porosity 0.4, Meyer-Peter and Müller (8, 1.5, θ_cr 0.047)
// and the grain classes set per test (`setClasses`), cleared when the test ends.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "KernelTestSupport.h"
#include "model/ModelContracts.h"

namespace kernels::test {

inline constexpr double relativeDensity = 1.65;
inline constexpr double porosity = 0.4;

template <typename Real>
class MorphologyParameters : public HydraulicParameters<Real> {
public:
  using Base = HydraulicParameters<Real>;
  using Base::setInt;
  using Base::setReal;

  MorphologyParameters() {
    using model::ParameterID;
    setReal(ParameterID::SedRelDensity, relativeDensity);
    setReal(ParameterID::BedPorosity, porosity);
    setReal(ParameterID::InvBedPorosity, 1.0 / (1.0 - porosity));
    setReal(ParameterID::BedloadFactor, 1.0);
    setReal(ParameterID::BedloadCoeff, 8.0);
    setReal(ParameterID::BedloadExpon, 1.5);
    setReal(ParameterID::ThetaCritical, 0.047);
    setReal(ParameterID::MinThetaCritical, 0.02);
    setReal(ParameterID::BedloadUpwindFactor, 0.7);
    setReal(ParameterID::MaxSublayerThickness, 1.0);
    setInt(ParameterID::BedloadType, 1);
    setInt(ParameterID::BedloadFluxType, 2);
    setInt(ParameterID::ThetaCriticalType, 2);
    setInt(ParameterID::ActiveLayerType, 1);
    setReal(ParameterID::ActiveLayerThickness, 0.1);
    setClasses({0.001});
  }

  // NGrains, ActiveFractions and the class diameters with bounds halfway (geometrically) to the
  // neighbours, as the setup stores them.
  static void setClasses(const std::vector<double>& diameters) {
    using model::ParameterID;
    const int n = static_cast<int>(diameters.size());
    setInt(ParameterID::NGrains, n);
    for (int g = 1; g <= 4; ++g) {
      G_INT[static_cast<int>(ParameterID::ActiveFractions) + g - 1] = model::morphology::usesFractionGroup(n, g) ? 1 : 0;
    }
    for (int i = 0; i < model::morphology::MaxGrainClasses; ++i) {
      const double d = i < n ? diameters[i] : 0.0;
      setSlot(ParameterID::MeanGrainSize, i, d);
      setSlot(ParameterID::LeftGrainSize, i, i < n ? (i > 0 ? std::sqrt(diameters[i - 1] * d) : d) : 0.0);
      setSlot(ParameterID::RightGrainSize, i, i < n ? (i + 1 < n ? std::sqrt(d * diameters[i + 1]) : d) : 0.0);
    }
  }

  static void setSlot(model::ParameterID id, int slot, double value) {
    G_REAL<Real>[static_cast<int>(id) + slot] = static_cast<Real>(value);
  }
  static void setIntSlot(model::ParameterID id, int slot, int value) { G_INT[static_cast<int>(id) + slot] = value; }
};

// One cell's per-class datum in its four fraction groups (widths 1 to 4, times 2 for vectors),
// with pointers that are null for the groups the class count does not use.
template <typename Real, int width = 1>
struct GroupStorage {
  std::array<Real, width * 1> g1{};
  std::array<Real, width * 2> g2{};
  std::array<Real, width * 3> g3{};
  std::array<Real, width * 4> g4{};

  Real* group(int count, int g) {
    if (!model::morphology::usesFractionGroup(count, g)) return nullptr;
    Real* groups[4] = {g1.data(), g2.data(), g3.data(), g4.data()};
    return groups[g - 1];
  }
};

}  // namespace kernels::test
