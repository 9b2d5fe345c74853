// The blocks below DOMAIN beside the river chains: external regions, parallel execution,
// couplings with their quantity blocks, and lateral couplings with their connections file.
#include "ChainModelSupport.h"
#include "PlaneModelSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace KORVparse {
namespace {

using test::edited;
using test::Findings;
using test::model;
using ::testing::HasSubstr;
using Errors = std::vector<std::string>;

// The one-region model with further blocks in its DOMAIN.
class DomainBlocks : public test::ChainModel {
protected:
  // Splices the blocks in just before the brace that closes the outer block: the searched text is
  // an inner closing brace followed by that outer one, and both are put back around the insertion.
  // The blocks must end in a newline so that the outer brace keeps its own line; an empty string
  // gives the model back unchanged.
  static std::string withDomainBlocks(const std::string& blocks) {
    return edited(model, "   }\n}\n", "   }\n" + blocks + "}\n");
  }

  // The reference points into the object tree under root_, which the fixture keeps. The tests
  // finish with one result before they parse the next text, and a new test should do the same.
  IRdomain& domainOf(const std::string& blocks) {
    parsed(withDomainBlocks(blocks));
    return *root_.dom_ptr;
  }

  // Returns errors and warnings as two lists. The tests compare both in full, so a surplus message
  // fails a case just as a missing one does.
  Findings domainFindings(const std::string& blocks) {
    return findingsOf(withDomainBlocks(blocks));
  }
};

// The content has to end in its own newline, because the closing brace is appended directly behind
// it. Calls can be nested, since the result ends in a newline too.
std::string block(const std::string& keyword, const std::string& content) {
  return keyword + " {\n" + content + "}\n";
}

// Wraps the content in both levels, so a case states just the inside of a single COUPLING.
std::string coupling(const std::string& content) {
  return block("COUPLINGS", block("COUPLING", content));
}

// Goes from the defaults of a bare region, through a table of contents with their exact messages,
// to the removal of one boundary from a region that has three.
TEST_F(DomainBlocks, ExternalRegions) {
  // With region_name alone, the other members show their defaults. The default port 0 lies outside
  // the range that a written port must meet; the first table case shows that an omitted port still
  // raises no error.
  const IRkorvextern& bare =
      *domainOf(block("KORV_EXTERN", "region_name = rain\n")).extern_ptrV.at(0);
  EXPECT_EQ(bare.fixedTimeStep, "on");
  EXPECT_EQ(bare.ip, "");
  EXPECT_EQ(bare.port, 0);
  const std::string named = "BOUNDARY {\n type = discharge\n name = q\n}\n";
  const std::string unnamed = "BOUNDARY {\n type = discharge\n}\n";
  // Ends in an open quote so that each case can append the clashing name.
  const std::string twice = "Two boundaries share the same name '";
  struct Case {
    std::string content;
    Errors errors;
    Errors warnings;
  };
  // Clashes are expected once per pair of equal names: two boundaries give one error, three give 3
  // (1-2, 1-3, 2-3). Boundaries without a name share the default unspecified_name and so clash as
  // well, while q and Q count as different. Port 1 and 65535 pass as the ends of the range, 0 and
  // 65536 fail just beyond them.
  const Case cases[] = {
      {"region_name = rain\n",
       {},
       {"No BOUNDARY block has been defined for KORVextern subdomain!"}},
      {"region_name = rain\n" + unnamed + unnamed,
       {twice + "unspecified_name' Every BOUNDARY needs a unique name assigned."},
       {}},
      {"region_name = rain\n" + named + named + named,
       Errors(3, twice + "q' Every BOUNDARY needs a unique name assigned."),
       {}},
      {"region_name = rain\n" + named + "BOUNDARY {\n type = discharge\n name = Q\n}\n", {}, {}},
      {unnamed, {"Tag 'region_name' is mandatory but missing."}, {}},
      {"region_name = rain\nfixed_time_step = yes\n" + named,
       {"Expression 'yes' is not a valid value for tag 'fixed_time_step'. Allowed values are "
        "'off', 'on'"},
       {}},
      {"region_name = rain\nBOUNDARY {\n type = groundwater\n}\n",
       {"Expression 'groundwater' is not a valid value for tag 'type'. Allowed values are "
        "'discharge'"},
       {}},
      {"region_name = rain fall\nip = 192.168.0.1\n" + named,
       {"The string does not meet the restriction: Chars [a-zA-Z0-9_-] are allowed"},
       {}},
      {"region_name = rain\nBOUNDARY {\n type = discharge\n name = q.1\n}\n",
       {"The string does not meet the restriction: Chars [a-zA-Z0-9_-] are allowed"},
       {}},
      {"region_name = rain\nport = 65535\n" + named, {}, {}},
      {"region_name = rain\nport = 1\n" + named, {}, {}},
      // A port outside the TCP range can never be connected to.
      {"region_name = rain\nport = 0\n" + named,
       {"Value '0' is not in range 1 <= x <= 65535"},
       {}},
      {"region_name = rain\nport = 65536\n" + named,
       {"Value '65536' is not in range 1 <= x <= 65535"},
       {}},
  };
  for (const Case& c : cases) {
    const Findings found = domainFindings(block("KORV_EXTERN", c.content));
    EXPECT_EQ(found.errors, c.errors) << c.content;
    EXPECT_EQ(found.warnings, c.warnings) << c.content;
  }

  IRkorvextern& external =
      *domainOf(block("KORV_EXTERN", "region_name = rain\nport = 5001\n" + named +
                                         "BOUNDARY {\n type = discharge\n name = r\n}\n" +
                                         "BOUNDARY {\n type = discharge\n name = s\n}\n"))
           .extern_ptrV.at(0);
  EXPECT_EQ(external.port, 5001);
  // Taking out the middle one of q, r and s shows that the later entry closes the gap and the
  // order holds: "qs" is left, and s still points to its region as parent.
  external.deleteBlock(external.bndr_ptrV[1]);
  ASSERT_EQ(external.bndr_ptrV.size(), 2u);
  EXPECT_EQ(external.bndr_ptrV[0]->name + external.bndr_ptrV[1]->name, "qs");
  EXPECT_EQ(external.bndr_ptrV[1]->parent_, &external);
}

// The first time after the start of which every region writes a restart: a common multiple of
// their intervals before the earliest end; none is what the DOMAIN block warns of.
TEST(RestartIntervals, TheFirstTimeEveryRegionWritesARestartLiesBeforeTheEnd) {
  // Each region is given as name, restart interval and end time. An empty first stands for no
  // common time before the earliest end.
  struct Case {
    std::vector<RegionRestarts> regions;
    std::optional<double> first;
  };
  // Worked through: 25 and 60 first meet at 300 (12 x 25, 5 x 60), which lies before 540 but not
  // before 240. The three fractional intervals meet at 1.5, being 3 x 0.5, 1 x 1.5 and 2 x 0.75.
  // Intervals 7 and 11 meet at 77, so an end at 100 leaves a common time and an end at 70 leaves
  // none.
  const Case cases[] = {
      {{{"soil", 20, 540}, {"pond", 60, 540}}, 60.0},
      {{{"soil", 25, 540}, {"pond", 60, 540}}, 300.0},
      {{{"soil", 25, 540}, {"pond", 60, 240}}, std::nullopt},  // the earliest end counts
      {{{"a", 0.5, 10}, {"b", 1.5, 10}, {"c", 0.75, 10}}, 1.5},
      {{{"a", 0.1, 10}, {"b", 0.3, 10}}, 0.3},  // within the rounding of decimal intervals
      {{{"a", 60, 300}, {"b", 300, 300}}, std::nullopt},  // the end itself continues nothing
      {{{"a", 7, 100}, {"b", 11, 100}}, 77.0},
      {{{"a", 7, 70}, {"b", 11, 70}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> first = firstCommonRestartTime(c.regions);
    // This has to be an ASSERT: it leaves the test on a mismatch, so the comparison below never
    // reads an empty expected value. The message uses the second region, so each case needs at
    // least two.
    ASSERT_EQ(first.has_value(), c.first.has_value()) << c.regions.front().interval << ", " << c.regions[1].interval;
    if (first) EXPECT_NEAR(*first, *c.first, 1e-12) << c.regions.front().interval;
  }
  // The result is an optional message, and an empty one means there is nothing to warn of. Here
  // 300 lies before the end at 540.
  EXPECT_FALSE(noCommonRestartTime({{"soil", 25, 540}, {"pond", 60, 540}}));
  EXPECT_FALSE(noCommonRestartTime({{"pond", 60, 240}})) << "one region continues from any of its restarts";
  // The first common time, 300, comes after the end at 240. The message lists the regions in the
  // order they were passed, pond first. A missing message becomes an empty string, which fails the
  // match instead of breaking off the test.
  EXPECT_THAT(noCommonRestartTime({{"pond", 60, 240}, {"soil", 25, 240}}).value_or(""),
              HasSubstr("The restarts of the regions ('pond' every 60 s, 'soil' every 25 s) share no time before "
                        "the end of the run at 240 s"));
}

TEST_F(DomainBlocks, ParallelThreads) {
  // Without the block the pointer stays null, whereas an empty block creates the object with one
  // thread. Code that reads the count has to tell the two apart.
  EXPECT_EQ(domainOf("").parallel_ptr, nullptr);
  EXPECT_EQ(domainOf("PARALLEL {\n}\n").parallel_ptr->numberThreads, 1);
  // Zero and negative counts are kept as written and pass validation, so whoever uses
  // numberThreads must be ready for values below 1.
  for (const char* count : {"0", "-4", "8"}) {
    const IRparallel& parallel =
        *domainOf(block("PARALLEL", std::string("number_threads = ") + count + "\n")).parallel_ptr;
    EXPECT_EQ(parallel.numberThreads, std::stoi(count));
    EXPECT_TRUE(test::validated(root_).errors.empty());
  }
  // A fraction is reported as an error rather than cut down to 1.
  EXPECT_EQ(domainFindings("PARALLEL {\nnumber_threads = 1.5\n}\n").errors,
            Errors{"Value '1.5' is not an integer: the tag 'number_threads' takes a whole number"});
}

TEST_F(DomainBlocks, CouplingsKeepTheirBlocksInOrder) {
  // The region plain names this mesh file, so it is written before the model is parsed.
  test::writeFile("plain.2dm", test::uncutPlaneMesh);
  const std::string a = block("COUPLING",
                              "type = sequential\nupstream_subdomain = river\n"
                              "downstream_subdomain = plain\nHYDRAULICS {\n}\n");
  const std::string lateral = block("COUPLING_LATERAL",
                                    "korvchain = river\nkorvplane = plain\n"
                                    "connections_automatic = yes\n"
                                    "weir_from_dyke1D = no\n");
  // The two kinds are interleaved in the text: coupling, lateral, coupling, lateral. Each kind is
  // collected in its own list in the order of the text. The second coupling is the first with its
  // upstream region changed to plain, which is how the check on index 1 can tell them apart.
  IRcouplings& couplings =
      *domainOf(test::minimalPlaneRegion("plain", "plain.2dm") +
                block("COUPLINGS", a + lateral + edited(a, "= river\n", "= plain\n") + lateral))
           .couplings_ptr;
  EXPECT_TRUE(test::validated(root_).errors.empty());
  ASSERT_EQ(couplings.coupling_ptrV.size(), 2u);
  EXPECT_EQ(couplings.coupling_ptrV[1]->upstreamSubdomain, "plain");
  EXPECT_EQ(couplings.couplingLateral_ptrV.size(), 2u);
  EXPECT_EQ(couplings.coupling_param_ptr, nullptr);
  EXPECT_EQ(couplings.parent_, root_.dom_ptr);
  EXPECT_EQ(couplings.couplingLateral_ptrV[0]->domain, root_.dom_ptr);
  // The pointer is saved before the deletion, so the comparison proves that the surviving entry is
  // the same object and not a rebuilt one.
  IRcoupling* second = couplings.coupling_ptrV[1];
  couplings.deleteBlock(couplings.coupling_ptrV[0]);
  EXPECT_EQ(couplings.coupling_ptrV, std::vector<IRcoupling*>{second});
  EXPECT_TRUE(domainFindings("COUPLINGS {\n}\n").errors.empty());
  IRcouplings& withParameter = *domainOf("COUPLINGS {\nPARAMETER {\n}\n}\n").couplings_ptr;
  ASSERT_NE(withParameter.coupling_param_ptr, nullptr);
  // Deleting a block held by a single pointer must also set that pointer to null, or the parent
  // would be left pointing at a removed object.
  withParameter.deleteBlock(withParameter.coupling_param_ptr);
  EXPECT_EQ(withParameter.coupling_param_ptr, nullptr);
}

TEST_F(DomainBlocks, CouplingKindsAndTheirTags) {
  // Both sides name river, the region of the base model. Coupling a region with itself raises no
  // error here.
  const std::string sequential =
      "type = sequential\nupstream_subdomain = river\ndownstream_subdomain = river\n";
  const std::string unused = "The value for tag '";
  struct Case {
    std::string content;
    Errors errors;
    Errors warnings;
  };
  // SUBSURFACE alone satisfies the need for a coupled quantity. A wrong or missing type is
  // reported by itself: the tags that depend on the type, and the missing quantity block, add no
  // further errors. The names a, b, c and rain match no region of the model, yet those cases
  // expect just their tag error; the cases that must pass use river. A tag that does not fit the
  // chosen type gives a warning, not an error.
  const Case cases[] = {
      {sequential,
       {"At least one type of coupling must be specified in the COUPLING block. Choose "
        "hydraulic, bed load and/or suspension coupling."},
       {}},
      {sequential + "SUBSURFACE {\n}\n", {}, {}},
      {sequential + "HYDRAULICS {\ndownstream_interface1 = x\n}\nBEDLOAD {\n}\nSUSPENSION {\n}\n",
       {},
       {}},
      {"type = Sequential\nHYDRAULICS {\n}\n",
       {"Expression 'Sequential' is not a valid value for tag 'type'. Allowed values are "
        "'sequential', 'junction', 'bifurcation', 'riemann', 'confluence_wse', 'external'"},
       {}},
      {sequential + "two_way_coupling = off\nHYDRAULICS {\n}\n",
       {"Expression 'off' is not a valid value for tag 'two_way_coupling'. Allowed values are "
        "'no', 'yes'"},
       {}},
      {"type = bifurcation\nupstream_subdomain = a\ndownstream_subdomain1 = b\n"
       "downstream_subdomain2 = c\nHYDRAULICS {\n}\n",
       {"Tag 'factor_bifurcation' is mandatory but missing."},
       {}},
      {"type = bifurcation\nupstream_subdomain = a\ndownstream_subdomain1 = b\n"
       "downstream_subdomain2 = c\nfactor_bifurcation = 1.0001\nHYDRAULICS {\n}\n",
       {"Value '1.0001' is not in range 0 <= x <= 1"},
       {}},
      {"type = bifurcation\nupstream_subdomain = river\ndownstream_subdomain1 = river\n"
       "downstream_subdomain2 = river\nfactor_bifurcation = 0\ntwo_way_coupling = yes\n"
       "HYDRAULICS {\n}\n",
       {},
       {}},
      {"type = sequential\ndownstream_subdomain = b\nHYDRAULICS {\n}\n",
       {"Tag 'upstream_subdomain' is mandatory but missing."},
       {}},
      {"type = junction\ndownstream_subdomain = c\nHYDRAULICS {\n}\n",
       {"Tag 'upstream_subdomain1' is mandatory but missing.",
        "Tag 'upstream_subdomain2' is mandatory but missing."},
       {}},
      {"type = external\nkorvella_subdomain = river\nHYDRAULICS {\n}\n", {}, {}},
      {"type = external\nexternal_subdomain = rain\nHYDRAULICS {\n}\n",
       {"Tag 'korvella_subdomain' is mandatory but missing."},
       {}},
      {sequential + "momentum_factor_up = 2\nHYDRAULICS {\n}\n",
       {},
       {unused + "momentum_factor_up' will not be used as tag 'type' != 'riemann'"}},
      {"type = riemann\nupstream_subdomain = river\ndownstream_subdomain = river\n"
       "two_way_coupling = yes\nHYDRAULICS {\n}\n",
       {},
       {unused + "two_way_coupling' will not be used as tag 'type' != 'sequential' or "
                 "'junction'  or 'bifurcation' "}},
      {sequential + "two_way_coupling = no\ncheck = no\nHYDRAULICS {\n}\n",
       {},
       {unused + "check' will not be used as tag 'two_way_coupling' != 'yes'"}},
      {"HYDRAULICS {\n}\n", {"Tag 'type' is mandatory but missing."}, {}},
      {"upstream_subdomain = a\n", {"Tag 'type' is mandatory but missing."}, {}},
  };
  for (const Case& c : cases) {
    const Findings found = domainFindings(coupling(c.content));
    EXPECT_EQ(found.errors, c.errors) << c.content;
    EXPECT_EQ(found.warnings, c.warnings) << c.content;
  }

  // Joins the names in the order the block holds them, with a space after each, so the expected
  // strings end in a space too.
  const auto tagsOf = [](const InputBlock& block) {
    std::string names;
    for (std::size_t i = 0; i < block.getNumTags(); ++i) names += block.getTag(i)->getName() + " ";
    return names;
  };
  // The set of tags depends on the type: riemann brings the momentum factors and has neither
  // two_way_coupling nor check. Tags absent from the text are listed as well, with their defaults.
  const IRcoupling& riemann = *domainOf(coupling("type = riemann\nupstream_subdomain = a\n"
                                                 "downstream_subdomain = b\nHYDRAULICS {\n}\n"))
                                   .couplings_ptr->coupling_ptrV[0];
  EXPECT_EQ(tagsOf(riemann),
            "type upstream_subdomain downstream_subdomain average_steps print_series "
            "momentum_factor_up espilon momentum_factor_down ");
  EXPECT_EQ(riemann.momentumFactorUp, 1.0);
  const IRcoupling& twoWay =
      *domainOf(coupling(sequential + "two_way_coupling = yes\nHYDRAULICS {\n}\n"))
           .couplings_ptr->coupling_ptrV[0];
  // The text does not give check; it appears with its default once two_way_coupling is yes.
  EXPECT_EQ(twoWay.getTagNamed("check", 0)->getRawValue(), "yes");
  EXPECT_TRUE(twoWay.twoWayCoupling);
  const IRcoupling& confluence =
      *domainOf(coupling("type = confluence_wse\nupstream_subdomain1 = a\nupstream_subdomain2 = b\n"
                         "downstream_subdomain = c\nHYDRAULICS {\n}\n"))
           .couplings_ptr->coupling_ptrV[0];
  EXPECT_EQ(confluence.getNumTagsNamed("tau"), 1u);
  EXPECT_EQ(confluence.getNumTagsNamed("check"), 0u);
  // Without a type, the block keeps the three tags that the riemann list also contains, and its
  // HYDRAULICS block is still attached. Parsing therefore carries on after the missing type.
  const IRcoupling& untyped =
      *domainOf(coupling("HYDRAULICS {\n}\n")).couplings_ptr->coupling_ptrV[0];
  EXPECT_EQ(tagsOf(untyped), "average_steps print_series espilon ");
  EXPECT_NE(untyped.couplinghyd_ptr, nullptr);

  // A repeated quantity block breaks off the parse with an exception instead of joining the
  // collected errors. It is read into a root of its own, so the aborted parse leaves root_ alone.
  // The failure line is reached when nothing was thrown.
  KorvellaInputRoot second;
  try {
    test::parseThrowing(
        second, withDomainBlocks(coupling(sequential + "HYDRAULICS {\n}\nHYDRAULICS {\n}\n")));
    ADD_FAILURE() << "a second HYDRAULICS block";
  } catch (const InputParseError& error) {
    EXPECT_EQ(error.code, 3);
  }
}

TEST_F(DomainBlocks, LateralCouplingReadsItsConnectionsFile) {
  test::writeFile("plain.2dm", test::uncutPlaneMesh);
  // The chain is written in capitals although the region is called river, so each use also relies
  // on region names being matched without regard to case.
  const auto lateral = [](const std::string& tags) {
    return test::minimalPlaneRegion("plain", "plain.2dm") +
           block("COUPLINGS", block("COUPLING_LATERAL",
                                    "korvchain = RIVER\nkorvplane = plain\n"
                                    "weir_from_dyke1D = yes\n" +
                                        tags));
  };
  // Writes the file first and then parses a model that names it. The result lives in root_, so
  // validating root_ afterwards judges the model with this very text.
  const auto connections = [&](const std::string& text) {
    test::writeFile("conn.dat", text);
    return domainOf(lateral("connections_filename = conn.dat\n"))
        .couplings_ptr->couplingLateral_ptrV[0];
  };
  // Comment lines, the blank line and tabs between fields are all accepted, and so are the four
  // numbers after the node ids of CS2. Reading stops at end: the malformed CS9 record behind it
  // yields neither a connection nor an error.
  const IRcouplingLateral& read = *connections(
      "// cross section, side, node 1, node 2\nCS2 1 1 2 10.5 20.5 11.5 21.5\n"
      "# a comment\n\nCS4\t0\t3\t4\nend\nCS9 x\n");
  EXPECT_EQ(test::validated(root_).errors, Errors{});
  ASSERT_EQ(read.connections.size(), 2u);
  const LateralConnection& first = read.connections[0];
  EXPECT_EQ(first.crossSection, "CS2");
  // The index counts from zero, so CS2 has 1 and CS4 below has 3.
  EXPECT_EQ(first.crossSectionIndex, 1);
  EXPECT_EQ(first.dykeSide, 1);
  // Checks both ids and their order in one number: 1 x 100 + 2 = 102, while swapped ids would give
  // 201.
  EXPECT_EQ(first.nodeId1 * 100 + first.nodeId2, 102);
  EXPECT_EQ(read.connections[1].crossSectionIndex, 3);
  EXPECT_EQ(read.cM, 0.66);
  EXPECT_EQ(read.dampingFactor, 0.5);
  EXPECT_EQ(read.momentumSink, "yes");

  const std::string path = Korvella::getSettings().workingDirectory + "/conn.dat";
  // The part shared by all messages, up to the line number that each case supplies. The file
  // appears twice, once as written in the tag and once as the path in the working directory.
  const std::string start =
      "There was an error while reading the lateral connections file "
      "'conn.dat':\n\nError:\t\tfound in the COUPLING block.\nError:\t\t"
      "Error reading the file '" +
      path + "' at line ";
  const std::string end = "\n\t\tPlease correct the input file and restart the simulation.\n";
  const std::pair<const char*, std::string> broken[] = {
      {"CS2 2 17 18\n", "1.\nError:\t\tThe definition of the dyke location (0/1) is not valid: 2"},
      {"CS2 -1 17 18\n",
       "1.\nError:\t\tThe definition of the dyke location (0/1) is not valid: -1"},
      {"CS2 1 17 18\nCS3 left 5 6\n",
       "2.\nError:\t\tThe definition of the dyke location (0/1) is not valid: left"},
      // A short record takes nothing from the next line.
      {"CS2 1\nCS3 0 5 6\n", "1.\nError:\t\tThe node ids could not be read."},
      {"CS2\n", "1.\nError:\t\tThe definition of the dyke location (1/0) could not be found."},
      {"CS2 1 17 n18\n", "1.\nError:\t\tThe node id 'n18' is not an integer."},
      {"cs2 1 17 18\n", "1.\nError:\t\tThe cross section 'cs2' could not be found."},
  };
  // The parse itself does not throw on a broken file; the error comes out when the model is
  // validated.
  for (const auto& [text, message] : broken) {
    connections(text);
    EXPECT_EQ(test::validated(root_).errors, Errors{start + message + end}) << text;
  }

  // An empty file is valid and simply gives no connections. It also stays behind as conn.dat for
  // the unknown region check further down.
  EXPECT_TRUE(connections("")->connections.empty());
  EXPECT_EQ(test::validated(root_).errors, Errors{});
  // Either a file or the automatic generation must be chosen. The damping factor may be 0 but not
  // 1, as its range is open at the top.
  const struct {
    std::string tags;
    Errors errors;
  } cases[] = {
      {"connections_automatic = yes\n", {}},
      {"",
       {"A file must be given, which defines the lateral connections (you may use the "
        "automatic generation of coupling connections, to ease this process!)."}},
      {"damping_factor = 1.0\nconnections_automatic = yes\n",
       {"Value '1.0' is not in range 0 <= x < 1"}},
      {"damping_factor = 0.0\nconnections_automatic = yes\n", {}},
      {"momentum_factor = -1\nconnections_automatic = yes\n",
       {"Value '-1' is not in range x >= 0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(domainFindings(lateral(c.tags)).errors, c.errors) << c.tags;
  // Choosing the automatic generation leaves the list empty after parsing, so an empty list alone
  // does not mean that nothing is to be coupled.
  EXPECT_TRUE(domainOf(lateral("connections_automatic = yes\n"))
                  .couplings_ptr->couplingLateral_ptrV[0]
                  ->connections.empty());

  // The file named here exists and was last written empty, so the unknown region is the one thing
  // left to report. The message repeats the name as given and lists the regions that could be
  // meant.
  const Errors unknownRegion =
      domainFindings(edited(lateral("connections_filename = conn.dat\n"), "RIVER", "lake")).errors;
  EXPECT_EQ(unknownRegion,
            Errors{"The korvchain 'lake' names no KORVCHAIN_1D region of the DOMAIN (compared "
                   "without regard to case); its KORVCHAIN_1D regions are: 'river' "
                   "(KORVCHAIN_1D)."});
  const Errors noFile = domainFindings(lateral("connections_filename = none.dat\n")).errors;
  // Stops the test when the list is empty, since the next line reads its first entry. That line
  // compares just the end of the message, as the path before it depends on the working directory.
  ASSERT_EQ(noFile.size(), 1u);
  EXPECT_THAT(noFile[0], HasSubstr("/none.dat' could not be opened."));
}

}  // namespace
}  // namespace KORVparse
