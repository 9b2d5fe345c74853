// The constants of the turbulence closure and of the suspended load, each several command-file
// entries composed into the slots the kernels read (ModelContracts.h, transport::turbulence and
// transport::suspended).
//
// TurbulParameters by "REYNOLDS_STRESS/closure_model", from "REYNOLDS_STRESS/constants":
//   "k_epsilon"   c_mu, c_eps1, c_eps2, c_eps3, c_k1, sigma_k, sigma_eps, max_prod in slots 0..7
//   "mix_length"  karman_const, and len_scale or -1 (the length 0.267 karman h) when absent
//   "constant"    turb_visc
//   every closure turb_visc_max in slot 9. "asm" has no closure in this build and is refused.
//
// The suspended load (MORPHOLOGY/SUSLOAD): SusloadClosures holds the settling, erosion,
// deposition and adaptation closures (0 for an absent block; the deposition is 3 whenever
// DEPOSITION_RATE is given, its closure_model the adaptation), SusloadSediParams the beta factor
// and the first grain class's diameter, SusloadSetVParams the shape factor, SusloadSuspParams the
// erosion constants with the defaults of their closure and SusloadDepoParams the deposition's.
#include "ParameterStore.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KorvException.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace setup {

namespace {

namespace turbulence = model::transport::turbulence;
namespace suspended = model::transport::suspended;

const std::string planePath = "SETUP/KORVHPC/KORVPLANE_2D/";
const std::string stressPath = planePath + "HYDRAULICS/TURBULENCE/REYNOLDS_STRESS/";
const std::string susloadPath = planePath + "MORPHOLOGY/SUSLOAD/";
const std::string diametersPath = planePath + "MORPHOLOGY/BEDMATERIAL/GRAIN_CLASS/diameters/";

struct Constant {
  int slot;
  const char* key;
  double defaultValue;
};

void fill(std::vector<double>& slots, api::ICommandFileReader* reader, const std::string& block,
          const std::vector<Constant>& constants) {
  for (const Constant& c : constants) slots.at(c.slot) = reader->getDouble(block + c.key, c.defaultValue);
}

void composeTurbulenceParameters(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                                 const bool& write) {
  namespace tp = turbulence::parameter;
  const std::string closure = reader->getString(stressPath + "closure_model", std::string("constant"));
  if (closure == "asm") {
    korv::fail(stressPath + "closure_model: 'asm' (the algebraic stress model) is not available in this build; "
               "choose k_epsilon, mix_length or constant.");
  }
  const std::string constants = stressPath + "constants/";
  std::vector<double> slots(content->getSize(), 0.0);
  if (closure == "k_epsilon") {
    fill(slots, reader, constants,
         {{tp::cMu, "c_mu", 0.09}, {tp::cEps1, "c_eps1", 1.44}, {tp::cEps2, "c_eps2", 1.92},
          {tp::cEps3, "c_eps3", 3.6}, {tp::cK, "c_k1", 1.0}, {tp::sigmaK, "sigma_k", 1.0},
          {tp::sigmaEps, "sigma_eps", 1.31}, {tp::maxProduction, "max_prod", 10.0}});
  } else if (closure == "mix_length") {
    fill(slots, reader, constants, {{tp::karman, "karman_const", 0.41}, {tp::lengthScale, "len_scale", -1.0}});
  } else {
    fill(slots, reader, constants, {{tp::viscosity, "turb_visc", 0.001}});
  }
  fill(slots, reader, constants, {{tp::maxViscosity, "turb_visc_max", 0.05}});
  if (write) storeSlots(content, slots);
}

// The code of the block's "closure_model" among names, 0 when the block is absent.
double closureOf(api::ICommandFileReader* reader, const std::string& block,
                 const std::map<std::string, int>& names, const std::string& defaultName = "") {
  if (!reader->existAll({susloadPath + block})) return 0;
  const std::string name = reader->getString(susloadPath + block + "/closure_model", defaultName);
  const auto code = names.find(name);
  if (code == names.end()) korv::fail(susloadPath + block + "/closure_model: '" + name + "' is no closure.");
  return code->second;
}

void composeSuspendedClosures(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                              const bool& write) {
  namespace slot = suspended::closureSlot;
  std::vector<double> slots(content->getSize(), 0.0);
  slots.at(slot::settling) = closureOf(reader, "SETTLING_VELOCITY", {{"van_rijn", 1}, {"wu_wang", 2}, {"zhang", 3}});
  slots.at(slot::entrainment) = closureOf(reader, "EROSION_RATE", {{"van_rijn", 1}, {"zyserman_fredsoe", 2}});
  const double adaptation = closureOf(reader, "DEPOSITION_RATE", {{"lin", 1}, {"xu", 2}}, "lin");
  slots.at(slot::deposition) =
      adaptation != 0 ? static_cast<double>(suspended::DepositionClosure::AdaptedSettling) : 0.0;
  slots.at(slot::adaptation) = adaptation;
  if (write) storeSlots(content, slots);
}

void composeSuspendedSediment(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                              const bool& write) {
  namespace slot = suspended::sedimentParameter;
  std::vector<double> slots(content->getSize(), 0.0);
  slots.at(slot::betaFactor) = reader->getDouble(susloadPath + "PARAMETER/suspended_beta_factor", 1.0);
  const std::vector<double> diameters = reader->getDoubleVector(diametersPath, std::vector<double>{});
  slots.at(slot::diameter) = diameters.empty() ? 0.0 : diameters.front();
  if (write) storeSlots(content, slots);
}

void composeSuspendedSettling(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                              const bool& write) {
  std::vector<double> slots(content->getSize(), 0.0);
  fill(slots, reader, susloadPath + "SETTLING_VELOCITY/constants/",
       {{suspended::settlingParameter::shapeFactor, "shape_factor", 0.7}});
  if (write) storeSlots(content, slots);
}

// The erosion constants; a, b, c, d default by closure (van Rijn 1984, Zyserman and Fredsoe 1994).
void composeSuspendedEntrainment(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                                 const bool& write) {
  namespace slot = suspended::entrainmentParameter;
  const bool zyserman = reader->getString(susloadPath + "EROSION_RATE/closure_model", std::string()) ==
                        "zyserman_fredsoe";
  const std::vector<double> defaults = zyserman ? std::vector<double>{0.331, 0.72, 1.75, 1.75}
                                                : std::vector<double>{0.015, 0.05, 1.5, 0.3};
  std::vector<double> slots(content->getSize(), 0.0);
  fill(slots, reader, susloadPath + "EROSION_RATE/constants/",
       {{slot::criticalShields, "critical_shields", 0.047}, {slot::a, "param_a", defaults[0]},
        {slot::b, "param_b", defaults[1]}, {slot::c, "param_c", defaults[2]}, {slot::d, "param_d", defaults[3]}});
  if (write) storeSlots(content, slots);
}

void composeSuspendedDeposition(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                                const bool& write) {
  namespace slot = suspended::depositionParameter;
  std::vector<double> slots(content->getSize(), 0.0);
  fill(slots, reader, susloadPath + "DEPOSITION_RATE/constants/",
       {{slot::criticalShields, "critical_shields", 0.047}, {slot::n, "param_n", 1.0}, {slot::o, "param_o", 1.0},
        {slot::p, "param_p", 1.0}, {slot::m, "param_m", 0.0}});
  if (write) storeSlots(content, slots);
}

ContentCatalogue transportParameterPart() {
  ContentCatalogue part;
  part.processFunctions = {{model::TurbulenceParameters, composeTurbulenceParameters},
                           {model::SuspendedClosures, composeSuspendedClosures},
                           {model::SuspendedSediment, composeSuspendedSediment},
                           {model::SuspendedSettling, composeSuspendedSettling},
                           {model::SuspendedEntrainment, composeSuspendedEntrainment},
                           {model::SuspendedDeposition, composeSuspendedDeposition}};
  return part;
}

const ContentRegistration registration("turbulence and suspended-load constants", transportParameterPart);

}  // namespace

}  // namespace setup
