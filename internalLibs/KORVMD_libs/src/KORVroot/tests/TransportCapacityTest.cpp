// The formula factory, the modifier mechanism, the 1D and 2D forms of every formula, and the
// formulas' own limits and errors.
#include "FailureReport.h"
#include "FormulaTestSupport.h"
#include "KORVroot/TransportHiding.h"
#include "KORVroot/TransportMPMH.h"
#include "KORVroot/TransportParker.h"
#include "KORVroot/TransportSmartJaeggi.h"
#include "KORVroot/TransportWu.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Korvella;
using Korvella::test::CapacityFixture;
using Korvella::test::consoleOf;
using Korvella::test::CrossSectionStub;
using Korvella::test::PlaneElementStub;
using Korvella::test::quartzParameters;
using Korvella::test::referenceCases;
using Korvella::test::referenceHydraulics;

// Drives the transport formulas through their common interface: a factory picks one by exact name,
// updateModifiers computes what depends on an element's mixture, and getCapacityPlane uses those
// values to return the capacity and write the critical Shields value through its last argument.
// The prepared values belong to the caller, which lets one formula object serve several elements
// and threads. Parameters have to be complete before create, since formulas check them there. With
// continueOnError set, errors are reported and the call goes on, so tests using that flag run on
// the fixture and set it after the checks that expect a stop.
class Capacity : public Korvella::test::SettingsGuard {};

TEST(CapacityFactory, KnowsThirteenNamesInItsOrder) {
  const std::vector<std::string> expected = {
      "mpm_multi", "ashidamichiue", "parker",  "wilcockcrowe", "mpmh",
      "power_law", "mpm",           "engelundhansen", "rickenmann", "vanrijn",
      "smartjaeggi", "smartjaeggi_multi", "wu"};
  EXPECT_EQ(TransportCapacity::formulaNames(), expected);
  // Together with the loop below this ensures that every formula has a reference case, on which
  // the loops over all formulas in this file rely. A wrong size must stop the test before the loop
  // indexes past the end.
  ASSERT_EQ(referenceCases().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(referenceCases()[i].formula, expected[i]);
}

TEST_F(Capacity, WrongCaseAndUnknownNamesAreRefused) {
  const auto parameters = quartzParameters({10.0});
  // Names are compared exactly: other case, a trailing space and an empty name are all refused.
  for (const char* name : {"MPM", "mpm ", "meyer-peter", ""})
    EXPECT_TRUE(
        korv::testing::failsWith([&] { TransportCapacity::create(name, *parameters); },
                                 std::string("Unknown transport formula: ") + name));
  getSettings().continueOnError = true;
  consoleOf([&] { EXPECT_EQ(TransportCapacity::create("Mpm", *parameters), nullptr); });
}

TEST(CapacityFactory, HidingExponentDefaults) {
  auto parameters = quartzParameters({1.0, 10.0});
  const auto exponentOf = [&](const char* name) {
    const auto capacity = TransportCapacity::create(name, *parameters);
    if (auto* parker = dynamic_cast<TransportParker*>(capacity.get())) return parker->getHidingExponent();
    if (auto* wu = dynamic_cast<TransportWu*>(capacity.get())) return wu->getHidingExponent();
    // The reference cast throws for a formula that is none of the three, so a wrong name cannot
    // slip through as a null pointer.
    return dynamic_cast<TransportMPMH&>(*capacity).getHidingExponent();
  };
  // Both numbers count as "not given"; the first is the default of SedParameters.
  for (double unset : {-1e32, -1e10}) {
    parameters->hidingExponent = unset;
    EXPECT_EQ(exponentOf("parker"), -0.0951);
    EXPECT_EQ(exponentOf("wu"), -0.6);
    // mpmh has no default exponent of its own: it brings either mark to -1e10 and keeps it as the
    // sign that none was given.
    EXPECT_EQ(exponentOf("mpmh"), -1e10);
  }
  parameters->hidingExponent = -0.5;
  for (const char* name : {"parker", "wu", "mpmh"}) EXPECT_EQ(exponentOf(name), -0.5) << name;
}

TEST(CapacityFactoryDeath, NoGrainClassAborts) {
  const auto parameters = quartzParameters({});
  EXPECT_TRUE(
      korv::testing::failsWith([&] { TransportCapacity::create("mpm", *parameters); },
                               "sedParameters_->getNumGrainClasses\\(\\) > 0"));
}

TEST_F(Capacity, SingleGrainFormulasReportSeveralClassesOncePerObject) {
  // Lets the constructors report the unsuitable number of classes and carry on, so that the
  // complete console text can be examined.
  getSettings().continueOnError = true;
  const auto two = quartzParameters({1.0, 10.0});
  // Needed so that rickenmann and smartjaeggi do not also complain about a missing d90/d30 ratio.
  two->setD90D30(20.0, 10.0);
  const std::pair<const char*, const char*> cases[] = {
      {"mpm", "The 'mpm' bed load formula cannot be used for multiple grain classes!"},
      {"engelundhansen", "The 'engelundhansen' transport formula cannot be used"},
      {"rickenmann", "The 'rickenmann' transport formula cannot be used"},
      {"smartjaeggi", "The 'smartjaeggi' transport formula cannot be used"},
      {"power_law", "The PowerLaw-formula cannot be used for multiple grain computations."},
  };
  for (const auto& [name, message] : cases) {
    const std::string err = consoleOf([&] { TransportCapacity::create(name, *two); }).err;
    const std::string text = Korvella::test::unwrapped(err);
    EXPECT_NE(text.find(message), std::string::npos) << name;
    // First and last position coincide, so the message appears exactly once.
    EXPECT_EQ(text.find(message), text.rfind(message)) << name;
  }
  const auto one = quartzParameters({10.0});
  // The opposite misuse is reported as well: a multi-grain formula given a single class.
  EXPECT_NE(consoleOf([&] { TransportCapacity::create("smartjaeggi_multi", *one); })
                .err.find("designed for multiple grain"),
            std::string::npos);
  for (const char* multi : {"vanrijn", "mpm_multi", "wu", "parker"})
    EXPECT_EQ(consoleOf([&] { TransportCapacity::create(multi, *two); }).err, "") << multi;
}

// Doubles, halves or lowers the critical value; counts its calls.
class ScalingModifier : public ThetaCriticalModificationInterface {
public:
  explicit ScalingModifier(double factor, double shift = 0.0) : factor_(factor), shift_(shift) {}
  void prepare(ChainElementInterface&) override { ++prepared; }
  void update(PlaneElementInterface&) override { ++updated; }
  void modifyThetaCritical(ChainElementInterface&, double, double& value) override {
    value = value * factor_ + shift_;
  }
  // Form for plane elements. The factor is applied before the shift, and the last argument is left
  // as it is.
  void modifyThetaCritical(PlaneElementInterface&, std::size_t, double& value, double&) override {
    value = value * factor_ + shift_;
  }
  int prepared = 0;
  int updated = 0;

private:
  double factor_;
  double shift_;
};

TEST(CapacityModifiers, AppliedInOrderAndANegativeCriticalValueBecomesZero) {
  const auto parameters = quartzParameters({10.0});
  PlaneElementStub element(ThetaCritical::createConstant({0.047}));
  const GrainMixture mixture(parameters.get(), {1.0});
  const auto plain = TransportCapacity::create("mpm", *parameters);
  const auto modified = TransportCapacity::create("mpm", *parameters);
  ScalingModifier identity(1.0);
  // The formula receives the address of a local object, so it must not delete it, and the modifier
  // has to stay alive for as long as capacities are computed.
  modified->addModifier(&identity);
  double critical = 0.0;
  // A factor of 1 and a shift of 0 leave the critical value unchanged to the last bit, so exact
  // equality is required.
  EXPECT_EQ(plain->getCapacityPlane(element, mixture, {}, {}, 0, 0.1, critical),
            modified->getCapacityPlane(element, mixture, {}, {}, 0, 0.1, critical));

  ScalingModifier doubling(2.0);
  ScalingModifier lowering(1.0, -0.2);
  modified->addModifier(&doubling);
  modified->addModifier(&lowering);  // 2 * 0.047 - 0.2 < 0
  const PlaneMixtureValues prepared = modified->updateModifiers(element, mixture, {});
  // One preparation reaches each of the three modifiers once; the capacity call made earlier with
  // the identity modifier did not add to its count.
  EXPECT_EQ(identity.updated + doubling.updated + lowering.updated, 3);
  // A start value that is neither 0 nor a valid result shows that the call writes the clamped
  // critical value.
  critical = -1.0;
  const double q = modified->getCapacityPlane(element, mixture, {}, prepared, 0, 0.1, critical);
  EXPECT_EQ(critical, 0.0);
  // With a critical value of 0 the whole theta = 0.1 counts as excess; 1e-6 is the cube of the
  // 0.01 m diameter. Without the clamp the excess would be 0.206.
  EXPECT_NEAR(q, modified->getFactor() * std::pow(0.1, 1.5) * std::sqrt(1e-6), 1e-18);
}

TEST_F(Capacity, InterfaceBodiesReportTheirMisuse) {
  // The interface can be instantiated because its functions have bodies; calling one that was not
  // overridden is reported as an error.
  ThetaCriticalModificationInterface bare;
  PlaneElementStub element(ThetaCritical::createConstant({0.047}));
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { bare.update(element); },
      Korvella::test::anyWrap(
          "The interface function 'modifyThetaCritical' may never be called!")));
}

// Every formula gives the same capacity through its 1D and its 2D form on the same state.
TEST(CapacityForms, ChainAndPlaneFormsAgree) {
  for (const auto& c : referenceCases()) {
    auto parameters = quartzParameters(c.diametersMm);
    PlaneElementStub element(ThetaCritical::createConstant(c.thetaCritical));
    // Must run before the formulas are created, because some of them check parameters such as
    // d90/d30 in create.
    if (c.configure) c.configure(*parameters, element);
    const GrainMixture mixture(parameters.get(), c.fractions);
    const auto plane = TransportCapacity::create(c.formula, *parameters);
    const auto chain = TransportCapacity::create(c.formula, *parameters);
    CrossSectionStub crossSection(ThetaCritical::createConstant(c.thetaCritical));
    crossSection.soils.emplace_back(mixture, 1.0);
    const PlaneMixtureValues prepared = plane->updateModifiers(element, mixture, c.hydraulics);
    chain->prepareModifiers(crossSection.getElement(), crossSection.soils[0], {c.theta});
    // The plane form finds the bed slope from the element, whereas the chain form takes it as an
    // argument; handing over the same value puts both on one state.
    const double slope = planeSlopeAlongFlow(element);
    double planeCritical = 0.0;
    double chainCritical = 0.0;
    const double q2 = plane->getCapacityPlane(element, mixture, c.hydraulics, prepared, c.classIndex,
                                              c.theta, planeCritical);
    const double q1 = chain->getCapacityChain(crossSection, mixture, c.hydraulics, c.classIndex,
                                              c.theta, chainCritical, slope, slope);
    // Guards the comparison below: two zero capacities would agree without showing anything.
    EXPECT_GT(q2, 0.0) << c.formula;
    EXPECT_NEAR(q1, q2, 1e-12 * q2) << c.formula;
    EXPECT_EQ(chainCritical, planeCritical) << c.formula;
  }
}

// Capacities keep their intermediate values local: many threads on one object agree.
TEST(CapacityForms, OneObjectServesManyThreads) {
  for (const auto& c : referenceCases()) {
    const CapacityFixture fixture(c);
    // Evaluated before the threads start, as the value every parallel result must match exactly.
    const double serial = fixture.evaluate();
    int mismatches = 0;
#pragma omp parallel for num_threads(8) reduction(+ : mismatches)
    // Each thread adds up its own mismatches and the reduction sums them, which leaves the single
    // check outside the parallel region.
    for (int i = 0; i < 4000; ++i) mismatches += fixture.evaluate() != serial;
    EXPECT_EQ(mismatches, 0) << c.formula;
  }
}

TEST(CapacityLimits, SmartJaeggiOnFlatRisingAndVerySteepBeds) {
  auto parameters = quartzParameters({10.0});
  parameters->setD90D30(20.0, 10.0);
  parameters->setAngleOfRepose(30.0);
  PlaneElementStub element(ThetaCritical::createConstant({0.047}));
  const GrainMixture mixture(parameters.get(), {1.0});
  const auto sj = TransportCapacity::create("smartjaeggi", *parameters);
  double critical = 0.0;
  // Without a bed falling in the flow direction the capacity is 0, although theta = 0.1 is above
  // the critical 0.047.
  for (double dzdx : {0.0, 0.02}) {
    element.dzdx = dzdx;
    EXPECT_EQ(sj->getCapacityPlane(element, mixture, referenceHydraulics(), {}, 0, 0.1, critical), 0.0);
  }
  element.dzdx = -std::tan(30.0 * 3.141592654 / 180.0);  // as steep as the angle of repose
  EXPECT_GT(sj->getCapacityPlane(element, mixture, referenceHydraulics(), {}, 0, 0.1, critical), 0.0);
  // The slope correction would bring the critical value down to 0 at this slope; it is held at
  // 1e-15 instead, so it stays positive.
  EXPECT_EQ(critical, 1e-15);

  // The multi-grain form takes the same bound instead of failing, steeper still.
  auto two = quartzParameters({1.0, 10.0});
  two->setAngleOfRepose(30.0);
  // Multi-grain hiding needs a reference diameter; here it is the mixture mean, 0.5 * 1 + 0.5 * 10
  // = 5.5 mm.
  two->setHidingReference("mean");
  PlaneElementStub twoElement(ThetaCritical::createConstant({0.047, 0.047}));
  twoElement.dzdx = -1.0;
  const auto sjm = TransportCapacity::create("smartjaeggi_multi", *two);
  const double q = sjm->getCapacityPlane(twoElement, GrainMixture(two.get(), {0.5, 0.5}),
                                         referenceHydraulics(), {}, 1, 0.1, critical);
  EXPECT_GT(q, 0.0);
  // The lower bound is applied before the hiding factor, so the result is 1e-15 times that factor.
  // For the 10 mm class the diameter ratio is 10 / 5.5 = 1.82 and the factor about 0.69.
  EXPECT_NEAR(critical, egiazaroffHidingFactor(0.01 / 0.0055) * 1e-15, 1e-25);
}

TEST(CapacityLimits, GravelFormulasWithoutAMixtureGiveNoTransport) {
  for (const char* name : {"parker", "wilcockcrowe"}) {
    const auto parameters = quartzParameters({1.0, 10.0});
    PlaneElementStub element(ThetaCritical::createConstant({0.0386, 0.0386}));
    const auto capacity = TransportCapacity::create(name, *parameters);
    const GrainMixture mixture(parameters.get(), {0.5, 0.5});
    double critical = 0.0;
    // Default-constructed mixture values stand for "nothing prepared" and must give 0, not a
    // division by a zero mean.
    EXPECT_EQ(capacity->getCapacityPlane(element, mixture, referenceHydraulics(), {}, 1, 0.1, critical), 0.0)
        << name << " before any preparation";
    const PlaneMixtureValues empty =
        capacity->updateModifiers(element, GrainMixture(parameters.get(), {0.0, 0.0}), referenceHydraulics());
    EXPECT_EQ(capacity->getCapacityPlane(element, mixture, referenceHydraulics(), empty, 1, 0.1, critical), 0.0)
        << name << " on an empty mixture";
    const PlaneMixtureValues prepared = capacity->updateModifiers(element, mixture, referenceHydraulics());
    // Same state with proper values: the zeros above were due to the missing mixture and not to
    // the flow.
    EXPECT_GT(capacity->getCapacityPlane(element, mixture, referenceHydraulics(), prepared, 1, 0.1, critical), 0.0);
  }
}

// One formula object serves every element of a plane region, also from several threads: what
// it takes from an element's mixture is the caller's, so preparing a second element in between
// changes nothing of the first one's capacity (exactly the value of an object of its own).
TEST(CapacityLimits, OneObjectServesElementsOfDifferentMixturesInTurn) {
  const auto parameters = quartzParameters({1.0, 10.0});
  parameters->setAngleOfRepose(30.0);
  parameters->setHidingReference("mean");
  const GrainMixture fine(parameters.get(), {0.9, 0.1});
  const GrainMixture coarse(parameters.get(), {0.1, 0.9});
  // The names are copied into std::string so that the comparisons further down compare text; with
  // plain character pointers they would compare addresses.
  for (const std::string name :
       {"mpm_multi", "ashidamichiue", "parker", "wilcockcrowe", "mpmh", "smartjaeggi_multi", "vanrijn", "wu"}) {
    PlaneElementStub first(ThetaCritical::createConstant({0.0386, 0.0386}));
    PlaneElementStub second(ThetaCritical::createConstant({0.0386, 0.0386}));
    const auto shared = TransportCapacity::create(name, *parameters);
    const auto own = TransportCapacity::create(name, *parameters);
    const PlaneMixtureValues firstValues = shared->updateModifiers(first, fine, referenceHydraulics());
    // Prepared between the first element's preparation and its capacity: anything the formula kept
    // in itself would now belong to the coarse mixture.
    const PlaneMixtureValues secondValues = shared->updateModifiers(second, coarse, referenceHydraulics());
    const PlaneMixtureValues ownValues = own->updateModifiers(first, fine, referenceHydraulics());
    for (std::size_t i = 0; i < 2; ++i) {
      double critical = 0.0, ownCritical = 0.0;
      // Exact equality is possible because both objects run the same arithmetic on the same input.
      EXPECT_EQ(shared->getCapacityPlane(first, fine, referenceHydraulics(), firstValues, i, 0.3, critical),
                own->getCapacityPlane(first, fine, referenceHydraulics(), ownValues, i, 0.3, ownCritical))
          << name << " class " << i;
      EXPECT_EQ(critical, ownCritical) << name;
    }
    // For these two formulas the mean must differ between the mixtures, which proves that the
    // second preparation had different values to leave behind.
    if (name == "parker" || name == "wilcockcrowe") {
      EXPECT_NE(firstValues.geometricMean, secondValues.geometricMean) << name;
    }
  }
}

TEST(CapacityLimits, ThresholdsAndZeroStates) {
  struct Case {
    const char* formula;
    double theta;
    Korvella::HydraulicData hydraulics;
  };
  const Case zeros[] = {
      {"mpm", 0.047, referenceHydraulics()},
      {"engelundhansen", 0.0, referenceHydraulics()},
      {"rickenmann", 0.08, referenceHydraulics(1.5, 1e-15)},
      {"vanrijn", 0.3, referenceHydraulics(0.05, 2.0)},
      {"power_law", 0.1, referenceHydraulics(0.0)},
  };
  for (const Case& z : zeros) {
    // Takes a copy, so the changed theta and hydraulics do not reach the shared reference cases.
    for (auto c : referenceCases()) {
      if (c.formula != z.formula) continue;
      c.theta = z.theta;
      c.hydraulics = z.hydraulics;
      EXPECT_EQ(CapacityFixture(c).evaluate(), 0.0) << z.formula;
    }
  }
  for (auto c : referenceCases()) {
    if (c.formula != "power_law") continue;
    // Replaces the configuration of the reference case. With an exponent of 0 the power is 1, and
    // the capacity equals the coefficient 3e-4.
    c.configure = [](SedParameters& p, PlaneElementStub&) {
      p.powerLawA = 3e-4;
      p.powerLawB = 0.0;
    };
    EXPECT_DOUBLE_EQ(CapacityFixture(c).evaluate(), 3e-4);
  }
}

TEST_F(Capacity, MissingHidingReferenceIsAnErrorAndCountsAsZero) {
  const auto parameters = quartzParameters({1.0, 10.0});
  PlaneElementStub element(ThetaCritical::createForGrainClasses({1.0, 10.0}, 1.0, 1.65,
                                                                 ThetaCritical::vanRijnMethod));
  const GrainMixture mixture(parameters.get(), {0.5, 0.5});
  const auto mpmMulti = TransportCapacity::create("mpm_multi", *parameters);
  double critical = 0.0;
  EXPECT_TRUE(korv::testing::failsWith(
      [&] { mpmMulti->getCapacityPlane(element, mixture, {}, {}, 1, 0.1, critical); },
      "No reference theta_critical_hiding defined!"));
  getSettings().continueOnError = true;
  consoleOf([&] {
    // With no reference the critical value counts as 0, so the result is the factor times
    // theta^1.5 times the root of d^3. The class fraction 0.5 does not appear: the capacity is
    // that of the class on its own, not its share of the mixture.
    EXPECT_NEAR(mpmMulti->getCapacityPlane(element, mixture, {}, {}, 1, 0.1, critical),
                mpmMulti->getFactor() * std::pow(0.1, 1.5) * std::sqrt(1e-6), 1e-18);
  });
}

TEST_F(Capacity, SteepFormulasNeedTheGrainRatio) {
  const auto parameters = quartzParameters({10.0});
  // A negative d30 leaves the ratio at -1, which these two formulas refuse when they are created.
  parameters->setD90D30(40.0, -1.0);
  EXPECT_EQ(parameters->getD90D30Ratio(), -1.0);
  for (const char* name : {"rickenmann", "smartjaeggi"})
    EXPECT_TRUE(
        korv::testing::failsWith([&] { TransportCapacity::create(name, *parameters); },
                                 "d90/d30 <= 0, there is something wrong."));
}

TEST(CapacityLimits, MpmhCapsTheHidingFactorAtFive) {
  const auto parameters = quartzParameters({0.1, 50.0});
  PlaneElementStub element(ThetaCritical::createConstant({0.03, 0.03}));
  const GrainMixture mixture(parameters.get(), {0.01, 0.99});
  // The exponent goes directly to the constructor instead of through the parameters.
  TransportMPMH mpmh(*parameters, -2.0);  // (0.1 / 49.5)^-2 far above 5
  double critical = 0.0;
  // So large because theta refers to the 0.1 mm class: scaled to the mean diameter of about 49.5
  // mm it is only 20 * 0.1 / 49.5 = 0.0404, just above the critical 0.03. Below about 14.9 there
  // would be no excess and the cap could not be seen.
  const double theta = 20.0;
  const double q = mpmh.getCapacityPlane(element, mixture, {}, {}, 0, theta, critical);
  const double dms = mixture.getMeanDiameter();
  const double thetaMean = theta * 0.0001 / dms;
  // The 5.0 is the cap in place of the uncapped factor of roughly 245000.
  EXPECT_NEAR(q, mpmh.getFactor() * std::pow((thetaMean - critical) * 5.0 * dms, 1.5), 1e-15);
}

}  // namespace
