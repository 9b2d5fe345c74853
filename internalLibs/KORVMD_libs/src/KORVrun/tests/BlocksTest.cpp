// The top blocks of the command tree built from JSON: PROJECT, DOMAIN with its region checks
// and banner, the KORVCHAIN_1D and KORVPLANE_2D regions, PHYSICAL_PROPERTIES and the
// PARAMETER block of COUPLINGS.
#include "KORVrun/ModelBridge.h"

#include "DomainTestSupport.h"

#include "KORVparse/KORVparse.h"
#include "KORVcore/Settings.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace Korvella {
namespace {

using json = nlohmann::json;
using KORVparse::InputParseError;
using KORVparse::KorvellaInputRoot;

// What validating a tree built from JSON gave.
struct Validated {
  // Stays true when there are only warnings, so tests that care about them also look at summary or
  // details.
  bool passed = false;
  std::string summary;  // "Input file has ..."
  std::string details;  // the per-block warnings and errors on the error stream
  std::string out;      // the standard output (banners)
};

// Each test gets a new fixture and with it an empty root. Tests that loop over cases build a fresh
// tree per case instead, since blocks added to root stay there for the rest of the test.
class Blocks : public Korvella::test::SettingsGuard {
protected:
  // Builds the members of `top` (keys PROJECT and DOMAIN) below the root, fills the defaults
  // and validates.
  Validated validate(const json& top) {
    // A json object iterates in the order of its sorted keys, so DOMAIN is built before PROJECT
    // here, while the tests that build their own trees mostly add PROJECT first.
    for (const auto& member : top.items()) addJsonItem(member.key(), member.value(), root);
    // Defaults have to be in place before validating, because the tests read them afterwards, such
    // as the title "unnamed_project".
    root.addDefaultTags();
    Validated result;
    std::ostringstream summary;
    // The summary goes to a stream of its own, so the captured console holds just the messages per
    // block and the banner.
    const Korvella::test::Console console =
        Korvella::test::consoleOf([&] { result.passed = root.validateSummary(summary); });
    result.summary = summary.str();
    // Tests search for whole phrases, which a line break in the middle of a message would hide.
    result.details = Korvella::test::unwrapped(console.err);
    result.out = console.out;
    return result;
  }

  // The code of the error that building `top` in a tree of its own raises; -1 when it builds.
  static int buildError(const json& top) {
    // A build that throws can leave a half-filled tree, which is dropped here without touching the
    // fixture's root.
    KorvellaInputRoot fresh;
    try {
      for (const auto& member : top.items()) addJsonItem(member.key(), member.value(), fresh);
    } catch (const InputParseError& error) {
      return error.code;
    }
    // -1 stands for success in the case tables too. Exceptions of other types are not caught and
    // fail the test.
    return -1;
  }

  KorvellaInputRoot root;
};

// Adds the region "soil" when the content has no region of the three kinds, because a domain
// without one is an error by itself and would blur what a test looks at. KORV_EXTERN does not
// count as such a region. The content is taken by value, so the caller's JSON stays as it was.
json domainWith(json content) {
  if (!content.contains("KORVSUB") && !content.contains("KORVCHAIN_1D") &&
      !content.contains("KORVPLANE_2D"))
    content["KORVSUB"] = json::array({test::subsurfaceRegion("soil")});
  return json{{"PROJECT", json::object()}, {"DOMAIN", content}};
}

// --- PROJECT --------------------------------------------------------------------------------

TEST_F(Blocks, AnEmptyProjectGetsItsDefaults) {
  const Validated result = validate(domainWith(json::object()));
  EXPECT_TRUE(result.passed) << result.details;
  EXPECT_EQ(result.details, "");
  EXPECT_EQ(root.proj_ptr->title, "unnamed_project");
  EXPECT_EQ(root.proj_ptr->author, "anonymous_author");
  // Unlike title and author, the date gets no default tag.
  EXPECT_EQ(root.proj_ptr->getNumTagsNamed("date"), 0u);
  // -1 means not set. It cannot be mistaken for an input, since 0 and negative factors are refused
  // when the tree is built.
  EXPECT_EQ(root.proj_ptr->realTimeFactor, -1.0);
}

TEST_F(Blocks, ASetRealTimeFactorWarnsOnce) {
  json top = domainWith(json::object());
  top["PROJECT"] = {{"real_time_factor", 1.0}};
  const Validated result = validate(top);
  EXPECT_TRUE(result.passed);
  EXPECT_EQ(result.summary, "Input file has 1 warning and 0 errors");
  EXPECT_NE(result.details.find("if the real_time_factor is set, the simulation can extremely"),
            std::string::npos);
  EXPECT_EQ(root.proj_ptr->realTimeFactor, 1.0);
}

// Code 10 goes with a value that is refused and code 1 with a block that PROJECT does not take. In
// names a space or a dot is refused and an underscore accepted. Building alone raises these
// errors, so the cases need neither defaults nor validation.
TEST_F(Blocks, ProjectValuesItRefuses) {
  const struct {
    json project;
    int code;
  } cases[] = {
      {{{"real_time_factor", 0}}, 10}, {{{"real_time_factor", -1.0}}, 10},
      {{{"title", "two words"}}, 10},  {{{"title", "two_words"}}, -1},
      {{{"author", "a.b"}}, 10},       {{{"PARAMETER", json::object()}}, 1},
  };
  for (const auto& c : cases) {
    KorvellaInputRoot fresh;
    int code = -1;
    try {
      addJsonItem("PROJECT", c.project, fresh);
    } catch (const InputParseError& error) {
      code = error.code;
    }
    EXPECT_EQ(code, c.code) << c.project;
  }
}

// --- DOMAIN ---------------------------------------------------------------------------------

TEST_F(Blocks, ADomainGetsItsNameAndPhysicalProperties) {
  const Validated result = validate(domainWith(json::object()));
  EXPECT_TRUE(result.passed);
  EXPECT_EQ(root.dom_ptr->areaName, "unnamed_multiregion");
  // The JSON names no PHYSICAL_PROPERTIES, yet the block must exist by now. ASSERT ends the test
  // here if it does not, as the next line dereferences it.
  ASSERT_NE(root.dom_ptr->pp_ptr, nullptr);
  EXPECT_EQ(root.dom_ptr->pp_ptr->getNumTagsNamed("gravity"), 1u);
  EXPECT_EQ(buildError({{"DOMAIN", {{"multiregion", "two words"}}}}), 10);
}

// Names must be unique across all region kinds, and case counts: "A" and "a" may stand together.
// The later block gets the error, numbered from 0 within its own keyword, so the third chain
// region is nr. 2 and a plane region that repeats a chain's name is nr. 0.
TEST_F(Blocks, RegionChecksOfTheDomain) {
  const struct {
    json domain;
    std::vector<std::string> errors;
  } cases[] = {
      {{{"KORV_EXTERN", {{{"region_name", "ext"}}}}},
       {"There is no KORVCHAIN_1D, KORVPLANE_2D or KORVSUB block defined."}},
      {{{"KORVCHAIN_1D", {test::chainRegion("A"), test::chainRegion("B"), test::chainRegion("A")}}},
       {"Region name 'A' of KORVCHAIN_1D block nr. 2 is already used."}},
      {{{"KORVCHAIN_1D", {test::chainRegion("A")}}, {"KORVPLANE_2D", {test::planeRegion("A")}}},
       {"Region name 'A' of KORVPLANE_2D block nr. 0 is already used."}},
      {{{"KORVCHAIN_1D", {test::chainRegion("A")}}, {"KORVPLANE_2D", {test::planeRegion("a")}}},
       {}},
      {{{"KORVSUB", {test::subsurfaceRegion("s"), test::subsurfaceRegion("s")}},
        {"KORV_EXTERN", {{{"region_name", "s"}}}}},
       {"Region name 's' of KORVSUB block nr. 1 is already used.",
        "Region name 's' of KORV_EXTERN block nr. 0 is already used."}},
  };
  for (const auto& c : cases) {
    KorvellaInputRoot fresh;
    addJsonItem("PROJECT", json::object(), fresh);
    addJsonItem("DOMAIN", c.domain, fresh);
    fresh.addDefaultTags();
    // validate counts the errors of the whole tree. Comparing it with the domain's expected list
    // also shows that no region block below reported one.
    EXPECT_EQ(fresh.validate(), static_cast<int>(c.errors.size())) << c.domain;
    EXPECT_EQ(fresh.dom_ptr->getErrors(), c.errors) << c.domain;
  }
}

// The links are plain pointers to the blocks in the tree, compared by identity. A lookup searches
// one kind of region, so the plane region "delta" is not found as a chain.
TEST_F(Blocks, RegionLinksOfTheDomain) {
  validate(domainWith({{"KORVCHAIN_1D", {test::chainRegion("up"), test::chainRegion("down")}},
                       {"KORVPLANE_2D", {test::planeRegion("delta")}}}));
  const KORVparse::IRdomain& domain = *root.dom_ptr;
  ASSERT_EQ(domain.cr1d_ptrV.size(), 2u);
  EXPECT_EQ(domain.cr1d_ptrV[1]->regionName, "down");
  EXPECT_EQ(domain.findChainBlock("up"), domain.cr1d_ptrV[0]);
  EXPECT_EQ(domain.findChainBlock("delta"), nullptr);
  EXPECT_EQ(domain.findPlaneBlock("delta"), domain.cr2d_ptrV[0]);
  EXPECT_EQ(domain.cr2d_ptrV[0]->domain_ptr, &domain);
}

// The reserved names are matched with their case, so "WHY" shows nothing. Neither an error of the
// domain itself (the first case repeats the name "s") nor a warning of a sub-block (gravity 0.5 in
// the last) holds the banner back.
TEST_F(Blocks, ReservedAreaNamesShowTheirBanner) {
  const struct {
    json domain;
    const char* shows;  // a line of the banner's artwork; empty: no banner
  } cases[] = {
      {{{"multiregion", "why"},
        {"KORVSUB", {test::subsurfaceRegion("s"), test::subsurfaceRegion("s")}}},
       "  #  "},
      {{{"multiregion", "kr"}}, "#   #   ###   #### "},
      {{{"multiregion", "we"}}, "#### "},
      {{{"multiregion", "WHY"}}, ""},
      {{{"multiregion", "why"},
        {"KORVSUB", {test::subsurfaceRegion("s")}},
        {"PHYSICAL_PROPERTIES", {{"gravity", 0.5}}}},
       "  #  "},
  };
  for (const auto& c : cases) {
    KorvellaInputRoot fresh;
    addJsonItem("PROJECT", json::object(), fresh);
    // Copied because the table is const and some cases still need a region added.
    json domain = c.domain;
    if (!domain.contains("KORVSUB")) domain["KORVSUB"] = {test::subsurfaceRegion("s")};
    addJsonItem("DOMAIN", domain, fresh);
    fresh.addDefaultTags();
    std::ostringstream summary;
    const std::string out = Korvella::test::consoleOf([&] { fresh.validateSummary(summary); }).out;
    if (*c.shows == '\0') {
      EXPECT_EQ(out, "") << c.domain;
      continue;
    }
    EXPECT_NE(out.find(c.shows), std::string::npos) << c.domain << out;
    // rfind from position 0 tests for a prefix: the output must open with the frame line, which is
    // 1 + 78 + 1 = 80 characters wide, the width checked for every line below.
    EXPECT_EQ(out.rfind("+" + std::string(78, '-') + "+\n", 0), 0u) << out;
    std::istringstream lines(out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_EQ(line.size(), 80u) << line;
    EXPECT_GT(count, 10);
  }
}

// The counterpart of the first banner case: here the error lies in a block below the domain, a
// plane region with nothing but its name, and that does suppress the banner.
TEST_F(Blocks, NoBannerWhenASubBlockHasAnError) {
  json top = domainWith({{"multiregion", "why"}, {"KORVPLANE_2D", {{{"region_name", "p"}}}}});
  const Validated result = validate(top);
  EXPECT_FALSE(result.passed);
  EXPECT_EQ(result.out, "");
}

// --- KORVCHAIN_1D and KORVPLANE_2D ----------------------------------------------------------

TEST_F(Blocks, MandatoryAndOptionalBlocksOfTheRegions) {
  // Each faulty region is a validating one with a single item erased, so exactly one error can be
  // expected and traced to that item.
  json withoutOutput = test::chainRegion("r");
  withoutOutput.erase("OUTPUT");
  json withoutTimestep = test::planeRegion("r");
  withoutTimestep.erase("TIMESTEP");
  json withoutName = test::planeRegion("r");
  withoutName.erase("region_name");
  const struct {
    const char* keyword;
    json block;
    const char* error;  // empty: validates
  } cases[] = {
      {"KORVCHAIN_1D", test::chainRegion("r"), ""},
      {"KORVPLANE_2D", test::planeRegion("r"), ""},
      {"KORVCHAIN_1D", withoutOutput, "Block 'OUTPUT' is mandatory but missing."},
      {"KORVPLANE_2D", withoutTimestep, "Block 'TIMESTEP' is mandatory but missing."},
      {"KORVPLANE_2D", withoutName, "Tag 'region_name' is mandatory but missing."},
  };
  for (const auto& c : cases) {
    KorvellaInputRoot fresh;
    addJsonItem("PROJECT", json::object(), fresh);
    addJsonItem("DOMAIN", {{c.keyword, {c.block}}}, fresh);
    fresh.addDefaultTags();
    const int errors = fresh.validate();
    KORVparse::InputBlock* block = fresh.dom_ptr->getBlockNamed(c.keyword, 0);
    if (*c.error == '\0') {
      EXPECT_EQ(errors, 0) << c.keyword;
    } else {
      EXPECT_EQ(errors, 1) << c.keyword;
      // The message is kept by the region block that lacks the item, not by the domain, hence the
      // lookup by keyword above.
      EXPECT_EQ(block->getErrors(), std::vector<std::string>{c.error});
    }
  }
  // A malformed name is refused while building, whereas a missing one is found only by validating.
  EXPECT_EQ(buildError({{"DOMAIN", {{"KORVCHAIN_1D", {{{"region_name", "a b"}}}}}}}), 10);
}

TEST_F(Blocks, RegionsLinkTheirSubBlocks) {
  json plane = test::planeRegion("delta");
  // Replaces the whole HYDRAULICS block of the region, not just its friction. The result of
  // validate is not checked here, since the test is about the pointers between blocks.
  plane["HYDRAULICS"] = {{"FRICTION", {{"type", "manning"}}}};
  validate(domainWith({{"KORVCHAIN_1D", {test::chainRegion("reach")}}, {"KORVPLANE_2D", {plane}}}));
  KORVparse::IRcalc1d& chain = *root.dom_ptr->cr1d_ptrV[0];
  const KORVparse::IRkorvplane& delta = *root.dom_ptr->cr2d_ptrV[0];
  EXPECT_NE(chain.geom_ptr, nullptr);
  EXPECT_EQ(chain.hydr_ptr->parent_, &chain);
  // An optional block that is absent leaves a null pointer, so code that follows these links has
  // to test them.
  EXPECT_EQ(chain.morph_ptr, nullptr);
  EXPECT_EQ(delta.morph_ptr, nullptr);
  EXPECT_EQ(delta.veg_ptr, nullptr);
  EXPECT_EQ(delta.hydr_ptr->friction_ptr->type_, "manning");
  EXPECT_EQ(delta.getParent(), root.dom_ptr);
  // Deleting a block must also clear the typed pointer to it, otherwise geom_ptr would dangle. The
  // chain reference is not const for this call.
  chain.deleteBlock(chain.geom_ptr);
  EXPECT_EQ(chain.geom_ptr, nullptr);
  EXPECT_EQ(chain.getNumBlocksNamed("GEOMETRY"), 0u);
}

// --- PHYSICAL_PROPERTIES --------------------------------------------------------------------

// The block holds its constants; a run takes them when it starts (DomainRun), so validating a
// tree (an editor's) leaves the settings of a running model alone.
TEST_F(Blocks, PhysicalPropertiesHoldTheirValuesInTheBlock) {
  // All three values differ from the defaults 9.81, 1e-6 and 1000, so a tree that wrote its
  // constants into the settings would show in the checks at the end.
  getSettings().setConstants(3.0, 2e-6, 900.0);  // those of a run going on
  const Validated result = validate(domainWith(json::object()));
  EXPECT_TRUE(result.passed);
  EXPECT_EQ(result.details, "");
  const KORVparse::IRphysprop& block = *root.dom_ptr->pp_ptr;
  EXPECT_EQ(block.gravity_, 9.81);
  EXPECT_EQ(block.viscosity_, 1e-6);
  EXPECT_EQ(block.density_, 1000.0);
  // A second tree with a gravity set by hand covers the other path: given values, like defaults,
  // must stay in the block.
  KorvellaInputRoot edited;
  addJsonItem("PROJECT", json::object(), edited);
  addJsonItem("DOMAIN", {{"PHYSICAL_PROPERTIES", {{"gravity", 9.80665}}}, {"KORVSUB", {test::subsurfaceRegion("s")}}},
              edited);
  edited.addDefaultTags();
  EXPECT_EQ(edited.validate(), 0);
  EXPECT_EQ(edited.dom_ptr->pp_ptr->gravity_, 9.80665);
  EXPECT_EQ(getSettings().gravity, 3.0);
  // The root is derived from gravity and stored beside it, so it has to remain that of 3.0 as
  // well.
  EXPECT_EQ(getSettings().sqrtGravity, std::sqrt(3.0));
  EXPECT_EQ(getSettings().viscosity, 2e-6);
  EXPECT_EQ(getSettings().density, 900.0);
}

// The limits are inclusive: gravity 1 and 100, viscosity 0.001 and density 10 and 5000 pass
// silently, while 0.5, 100.5, 0.002 and 5001 warn. The message prints the value without trailing
// zeros, so 5001.0 reads 5001.
TEST_F(Blocks, PhysicalPropertiesWarnOutsideCommonValues) {
  const struct {
    const char* tag;
    double value;
    const char* warning;  // empty: none
  } cases[] = {
      {"gravity", 1.0, ""},
      {"gravity", 100.0, ""},
      {"gravity", 0.5, "Your defined gravitational acceleration constant = 0.5 seems"},
      {"gravity", 100.5, "Your defined gravitational acceleration constant = 100.5 seems"},
      {"viscosity", 0.001, ""},
      {"viscosity", 1e-8, ""},
      {"viscosity", 0.002, "Your defined viscosity = 0.002 seems"},
      {"rho_fluid", 10.0, ""},
      {"rho_fluid", 5000.0, ""},
      {"rho_fluid", 5001.0, "Your defined density = 5001 seems"},
  };
  for (const auto& c : cases) {
    KorvellaInputRoot fresh;
    addJsonItem("PROJECT", json::object(), fresh);
    addJsonItem(
        "DOMAIN",
        {{"PHYSICAL_PROPERTIES", {{c.tag, c.value}}}, {"KORVSUB", {test::subsurfaceRegion("s")}}},
        fresh);
    fresh.addDefaultTags();
    // An unusual value is a warning and does not count as an error.
    EXPECT_EQ(fresh.validate(), 0) << c.tag;
    const std::vector<std::string>& warnings = fresh.dom_ptr->pp_ptr->getWarnings();
    if (*c.warning == '\0') {
      EXPECT_TRUE(warnings.empty()) << c.tag << " " << c.value;
    } else {
      ASSERT_EQ(warnings.size(), 1u) << c.tag << " " << c.value;
      EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
    }
  }
}

// Zero and negative constants are stopped while building with code 10, before any default or
// validation, whereas unusual positive values get no further than a warning.
TEST_F(Blocks, PhysicalPropertiesRefuseValuesThatDivideByZero) {
  for (const char* tag : {"gravity", "viscosity", "rho_fluid"})
    for (double value : {0.0, -1.0}) {
      KorvellaInputRoot fresh;
      int code = -1;
      try {
        addJsonItem("DOMAIN", {{"PHYSICAL_PROPERTIES", {{tag, value}}}}, fresh);
      } catch (const InputParseError& error) {
        code = error.code;
      }
      EXPECT_EQ(code, 10) << tag << " " << value;
    }
}

// --- COUPLINGS > PARAMETER ------------------------------------------------------------------

const KORVparse::IRcouplingparam& parametersOf(const KorvellaInputRoot& root) {
  // Follows three pointers without checks, so the tree must already hold COUPLINGS with a
  // PARAMETER block. The reference is valid as long as the root lives.
  return *root.dom_ptr->couplings_ptr->coupling_param_ptr;
}

TEST_F(Blocks, CouplingParameterDefaults) {
  // The empty PARAMETER object is enough to make the block; its values then come from the
  // defaults.
  validate(domainWith({{"COUPLINGS", {{"PARAMETER", json::object()}}}}));
  const KORVparse::IRcouplingparam& p = parametersOf(root);
  EXPECT_EQ(p.getMaxTimeLevel(), 32);
  EXPECT_EQ(p.timeStepReduction, 1.0);
  EXPECT_EQ(p.server, "yes");
  EXPECT_EQ(p.ipAddress, "localhost");
  EXPECT_EQ(p.port, 5000);
  EXPECT_EQ(p.maxBuffer, 2000);
  EXPECT_EQ(p.packetSize, 1000);
  EXPECT_EQ(p.logNetwork, "off");
  EXPECT_EQ(p.domain_ptr, root.dom_ptr);
}

// Which defaults are added depends on the server tag: "yes" brings localhost and port 5000, "no"
// leaves both tags out.
TEST_F(Blocks, AClientHasNoOwnAddressOrPort) {
  validate(domainWith({{"COUPLINGS", {{"PARAMETER", {{"server", "no"}}}}}}));
  const KORVparse::IRcouplingparam& p = parametersOf(root);
  EXPECT_EQ(p.getNumTagsNamed("port"), 0u);
  EXPECT_EQ(p.getNumTagsNamed("ip_address"), 0u);
}

// Limits of a single value are checked while building, the relation between two values only when
// validating. So packet_size 2001 builds and then fails against the default max_buffer of 2000.
// The case with max_buffer 500 sets packet_size too, because its default of 1000 would be larger.
// The largest buffer accepted is 67108864, which is 64 * 1024 * 1024.
TEST_F(Blocks, CouplingParameterValues) {
  const struct {
    json parameters;
    int code;           // of building; -1: builds
    const char* error;  // of validating; empty: validates
  } cases[] = {
      {{{"packet_size", 2000}}, -1, ""},
      {{{"packet_size", 2001}}, -1, "packet_size: 2001 must not be larger than max_buffer: 2000"},
      {{{"max_buffer", 500}, {"packet_size", 500}}, -1, ""},
      {{{"max_time_level", "3"}}, 10, ""},
      {{{"max_time_level", "4"}}, -1, ""},
      {{{"factor_time_step_reduction", 0}}, -1, ""},
      {{{"factor_time_step_reduction", 1}}, -1, ""},
      {{{"factor_time_step_reduction", 1.01}}, 10, ""},
      {{{"port", 65535}}, -1, ""},
      {{{"port", 0}}, 10, ""},
      {{{"port", 65536}}, 10, ""},
      {{{"max_buffer", 0}}, 10, ""},
      {{{"max_buffer", 67108864}, {"packet_size", 67108864}}, -1, ""},
      {{{"max_buffer", 67108865}}, 10, ""},
      {{{"packet_size", 0}}, 10, ""},
      {{{"log_network", "yes"}}, 10, ""},
  };
  for (const auto& c : cases) {
    KorvellaInputRoot fresh;
    int code = -1;
    try {
      addJsonItem("DOMAIN",
                  {{"KORVSUB", {test::subsurfaceRegion("s")}},
                   {"COUPLINGS", {{"PARAMETER", c.parameters}}}},
                  fresh);
    } catch (const InputParseError& error) {
      code = error.code;
    }
    EXPECT_EQ(code, c.code) << c.parameters;
    // A tree whose building was broken off is not validated; its case ends with the code.
    if (code != -1) continue;
    addJsonItem("PROJECT", json::object(), fresh);
    fresh.addDefaultTags();
    const std::vector<std::string> expected =
        *c.error == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.error};
    // The count covers the whole tree and the next check the parameter block alone, so together
    // they show that the expected error is the only one and sits in that block.
    EXPECT_EQ(fresh.validate(), static_cast<int>(expected.size())) << c.parameters;
    EXPECT_EQ(parametersOf(fresh).getErrors(), expected) << c.parameters;
  }
}

}  // namespace
}  // namespace Korvella
