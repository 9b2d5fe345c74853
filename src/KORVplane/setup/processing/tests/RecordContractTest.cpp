// The boundary and source data rows that the setup composes, held against the positions at
// which the kernels read them (ModelContracts.h): for every hydraulic, tracer, temperature and
// bed-load boundary type and source type and the morphological source, the record at each named
// position is of the kind and value the kernel expects there.
#include "BoundaryTestSupport.h"
#include "MorphologyTestSupport.h"

#include "KORVcommon/setup/parser/DataRow.h"
#include "model/ModelContracts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace boundarytest;
using namespace model::hydraulics;
using model::CellModification;
using model::EdgeModification;

// What the kernel expects at one position of the data record.
struct Expected {
  // Counted in records, not in doubles: it indexes the list that recordsOf builds, so position 3
  // is the fourth record, however many entries the three before it take.
  int position;
  double kind;  // setup::record::value, ::series or ::modification
  // For a series this is a filler of 0.0 that expectRecords does not compare.
  double value;  // the value, or the modification code
  // Positions of the records that the modification takes its input from, in the order of its
  // slots. The slots left out here are expected to hold 0, so an empty list demands zeros
  // throughout.
  std::vector<std::int32_t> reads = {};  // of a modification
};

// The three kinds of helper take the position first, so that a case table reads as a list of named
// positions with what stands there.
Expected value(int position, double x) { return {position, setup::record::value, x}; }
Expected series(int position) { return {position, setup::record::series, 0.0}; }
// The code is cast to double because a row holds nothing but doubles, codes and positions
// included. The overloads for edge and cell codes keep the two enumerations apart: their numbers
// may coincide, but a table entry still names the one it means.
Expected modified(int position, EdgeModification code, std::vector<std::int32_t> reads = {}) {
  return {position, setup::record::modification, static_cast<double>(code), std::move(reads)};
}
// Unlike the edge overload this one has no default for the reads, so a source case has to state
// what its modification takes in.
Expected modified(int position, CellModification code, std::vector<std::int32_t> reads) {
  return {position, setup::record::modification, static_cast<double>(code), std::move(reads)};
}

// The records of a composed row, each by its first entry.
std::vector<const double*> recordsOf(const double* row) {
  // The records differ in length by kind, so the start of record n cannot be computed from n and
  // has to be found by walking the row from its first entry. The pointers lead into the row
  // itself, nothing is copied, and they are good only as long as the row is.
  std::vector<const double*> records;
  // The end marker is looked for only where a record starts, so a value inside a record that
  // happens to equal it does not stop the walk. The row must carry the marker, as there is no
  // other bound. A row that starts with it yields an empty list.
  for (const double* r = row; *r != setup::record::end;) {
    records.push_back(r);
    // A kind that is neither value nor series is stepped over with the length of a modification. A
    // new kind of record needs its own branch here, or the starts of the records behind it would
    // be wrong.
    if (*r == setup::record::value) r += setup::record::valueLength;
    else if (*r == setup::record::series) r += setup::record::seriesLength;
    else r += setup::record::modificationLength;
  }
  // The index in this list is the position by which the expectations and the reads of a
  // modification name a record.
  return records;
}

// Compares the listed positions only: records of the row that no expectation names are neither
// compared nor counted. An empty list therefore passes for a row of whatever content, and such a
// case rests on the checks its caller makes before.
void expectRecords(const double* row, const std::vector<Expected>& expected, const std::string& what) {
  const std::vector<const double*> records = recordsOf(row);
  for (const Expected& e : expected) {
    // Adds the case and the position to the message of a failure below, which would otherwise show
    // just two numbers from a line shared by all tests.
    SCOPED_TRACE(what + ", position " + std::to_string(e.position));
    // Guards the indexing in the next step. A fatal failure leaves this function only: the
    // remaining expectations of the row are dropped, but the caller goes on with its next case. A
    // negative position would turn into a huge number in the cast and fail here as well.
    ASSERT_LT(static_cast<std::size_t>(e.position), records.size());
    const double* record = records[static_cast<std::size_t>(e.position)];
    // Not fatal, so after a wrong kind the entries below are still compared, and their failures
    // then follow from this one.
    EXPECT_EQ(record[0], e.kind);
    // Of a series it is only checked that one stands at this position; its content is not looked
    // at.
    if (e.kind == setup::record::series) continue;
    // Entry 1 is the value or, for a modification, its code. The comparison is exact, without a
    // tolerance, so the setup must arrive at the very double that the literal in the table stands
    // for.
    EXPECT_EQ(record[1], e.value);
    if (e.kind != setup::record::modification) continue;
    std::vector<std::int32_t> reads(e.reads);
    // Fills the list up to the fixed number of slots, so the comparison covers the unused ones
    // too. The weir law, with three reads, expects its three positions and then zeros. A filler 0
    // looks the same as a read of position 0.
    reads.resize(setup::record::modificationPositions, 0);
    // The positions follow the kind and the code, hence the offset of 2: read 0 is entry 2 of the
    // record.
    for (std::size_t k = 0; k < reads.size(); ++k) EXPECT_EQ(record[2 + k], reads[k]) << "read " << k;
  }
}

// Shared by the hydraulic and the bed-load test, which both sort their boundaries into these three
// lists.
struct BoundaryCase {
  // Names the list under BOUNDARY that the block is written to, and decides which node string it
  // lies on.
  const char* kind;  // STANDARD, INTERNAL, LINKED
  // A LINKED block has to end with a comma, since the loops append further tags to it; the others
  // must not, as the closing brace comes next. "RATING" stands for the path of the rating file and
  // is replaced in the hydraulic test.
  const char* block;  // the tags beyond name and node strings
  std::int32_t type;  // as "bc_info" stores it
  // May name just some of the positions of the row, as expectRecords passes over the rest.
  std::vector<Expected> records;
};

TEST(RecordContract, BoundaryRowsHoldWhatTheBoundaryKernelReadsByName) {
  const std::string rating = (testFolder() / "rating.txt").string();
  // Two lines are enough, because the tests check that a series is present and not what it holds.
  // The relations of all cases, both of the two-way one included, come from this one file.
  writeText(rating, "10.0 0\n11.0 5\n");
  // Appended to each LINKED block of this test. It ends with a comma because the name of the
  // second string follows it.
  const std::string linked = R"("type_downstream": "uniform", "slope": 0.002, )";
  // Must equal the slope written in the text above and in the block of the internal rating curve,
  // as the expected parameter of the depth rule is taken from here.
  const double slope = 0.002;
  // These are positions and not values, so one list serves the constant and the dynamic weir,
  // which are expected to share one layout and one modification.
  const std::vector<std::int32_t> weirLaw = {weir::crest, weir::coefficient, weir::heightFactor};
  // The order counts: expectRecords compares read k with slot k, so swapping two of these makes
  // the two-way case fail.
  const std::vector<std::int32_t> twoWayReads = {twoWayHqRelation::discharge, twoWayHqRelation::switchedDischarge,
                                                 twoWayHqRelation::switchLevel, twoWayHqRelation::switchDelay,
                                                 twoWayHqRelation::resetLevel};
  // The given numbers are expected unchanged in the value records, while what depends on the edge
  // is left to a modification that names its inputs. A constant weir with factor 0.7 becomes
  // coefficient 0.7 and height factor 0.0; a dynamic one with 0.6 and 0.08 fills the same two
  // positions. The text "true" of inflowPossible becomes 1.0.
  const std::vector<BoundaryCase> cases = {
      {"STANDARD", R"("type": "uniform_in", "discharge": 2.5, "slope": 0.001)", UniformIn,
       {value(uniformIn::discharge, 2.5), value(uniformIn::slope, 0.001),
        modified(uniformIn::dischargePerLength, EdgeModification::PerLengthA, {uniformIn::discharge})}},
      {"STANDARD", R"("type": "froude_in", "discharge": 2.5, "froude_number": 0.5)", FroudeIn,
       {value(uniformIn::discharge, 2.5), value(uniformIn::froudeNumber, 0.5),
        modified(uniformIn::dischargePerLength, EdgeModification::PerLengthA, {uniformIn::discharge})}},
      {"STANDARD", R"("type": "uniform_out", "slope": 0.001)", UniformOut, {value(uniformOut::slope, 0.001)}},
      {"STANDARD", R"("type": "weir_out_constant", "weir_elevation": 10.5, "poleni_factor": 0.7)", WeirOutConstant,
       {value(weir::crest, 10.5), value(weir::coefficient, 0.7), value(weir::heightFactor, 0.0),
        modified(weir::outflowRate, EdgeModification::WeirOutflowRate, weirLaw)}},
      {"STANDARD", R"("type": "weir_out_dynamic", "weir_elevation": 10.5, "poleni_a": 0.6, "poleni_b": 0.08)",
       WeirOutDynamic,
       {value(weir::crest, 10.5), value(weir::coefficient, 0.6), value(weir::heightFactor, 0.08),
        modified(weir::outflowRate, EdgeModification::WeirOutflowRate, weirLaw)}},
      {"STANDARD", R"("type": "hqrelation_out", "hqrelation_file": "RATING")", HqRelationOut,
       {series(hqRelation::discharge),
        modified(hqRelation::outflowRate, EdgeModification::PerFlowAreaA, {hqRelation::discharge})}},
      {"STANDARD", R"("type": "zhydrograph", "wse": 10.5, "inflowPossible": "true")", ZHydrograph,
       {value(zHydrograph::level, 10.5), value(zHydrograph::inflowPossible, 1.0)}},
      {"STANDARD", R"("type": "zqhydrograph", "wse": 10.5, "spec_discharge": 0.2)", ZqHydrograph,
       {value(zqHydrograph::dischargePerLength, 0.2), value(zqHydrograph::level, 10.5)}},
      {"INTERNAL",
       R"("type": "hqrelation_internal", "hqrelation_file": "RATING", "type_downstream": "uniform", "slope": 0.002)",
       HqRelationInternal,
       {series(hqRelation::discharge),
        modified(hqRelation::outflowRate, EdgeModification::PerFlowAreaA, {hqRelation::discharge}),
        value(hqRelation::internalDepthRuleParameter, slope)}},
      {"INTERNAL", R"("type": "dynamic_wall_internal", "collapse_time": 60)", DynamicWallInternal,
       {value(dynamicWall::collapseTime, 60.0),
        modified(dynamicWall::open, EdgeModification::TimeSwitch, {dynamicWall::collapseTime})}},
      {"INTERNAL", R"("type": "zqhydrograph_internal", "wse": 10.5, "spec_discharge": 0.2, "input_duration": 30)",
       ZqHydrographInternal,
       {value(zqHydrograph::dischargePerLength, 0.2), value(zqHydrograph::level, 10.5),
        value(zqHydrograph::inputDuration, 30.0),
        modified(zqHydrograph::open, EdgeModification::TimeSwitch, {zqHydrograph::inputDuration})}},
      {"LINKED", R"("type": "weir_linked_constant", "weir_elevation": 10.5, "poleni_factor": 0.7, )",
       WeirLinkedConstantOut,
       {value(weir::crest, 10.5), modified(weir::outflowRate, EdgeModification::WeirOutflowRate, weirLaw),
        modified(weir::flowAreaPerLength, EdgeModification::FlowAreaAPerLengthB),
        value(weir::depthRuleParameter, slope)}},
      {"LINKED", R"("type": "weir_linked_dynamic", "weir_elevation": 10.5, "poleni_a": 0.6, "poleni_b": 0.08, )",
       WeirLinkedDynamicOut,
       {value(weir::heightFactor, 0.08), modified(weir::outflowRate, EdgeModification::WeirOutflowRate, weirLaw),
        modified(weir::flowAreaPerLength, EdgeModification::FlowAreaAPerLengthB),
        value(weir::depthRuleParameter, slope)}},
      {"LINKED", R"("type": "hqrelation_linked", "hqrelation_file": "RATING", )", HqRelationLinkedOut,
       {series(hqRelation::discharge),
        modified(hqRelation::outflowRate, EdgeModification::PerFlowAreaA, {hqRelation::discharge}),
        modified(hqRelation::inflowPerLength, EdgeModification::PerLengthB, {hqRelation::discharge}),
        value(hqRelation::linkedDepthRuleParameter, slope)}},
      {"LINKED",
       R"("type": "2way_hqrelation_linked", "hqrelation_file": "RATING", "hqrelation2_file": "RATING",
          "wse_up": 10.8, "time_lag": 120, "wse_down": 10.2, )",
       TwoWayHqRelationLinkedOut,
       {series(twoWayHqRelation::discharge), series(twoWayHqRelation::switchedDischarge),
        value(twoWayHqRelation::switchLevel, 10.8), value(twoWayHqRelation::switchDelay, 120.0),
        value(twoWayHqRelation::resetLevel, 10.2),
        modified(twoWayHqRelation::outflowRate, EdgeModification::DelayedSwitchPerFlowArea, twoWayReads),
        modified(twoWayHqRelation::flowAreaPerLength, EdgeModification::FlowAreaAPerLengthB),
        value(twoWayHqRelation::depthRuleParameter, slope)}},
      {"LINKED", R"("type": "zhydrograph_linked", "wse_up": 10.5, )", ZHydrographLinkedOut,
       {value(zHydrographLinked::level, 10.5),
        modified(zHydrographLinked::inflowPerLength, EdgeModification::DischargeAPerLengthB),
        value(zHydrographLinked::depthRuleParameter, slope)}},
  };
  for (const BoundaryCase& c : cases) {
    std::string block = c.block;
    // Completes the link: the block lies on the "downstream" string and names "upstream" as its
    // partner. The weir block then ends in: 0.7, "type_downstream": "uniform", "slope": 0.002,
    // "string_name_downstream": "upstream".
    if (std::string(c.kind) == "LINKED") block += linked + R"("string_name_downstream": "upstream")";
    // Loops because the two-way relation names two files. The search starts from the front again
    // after each replacement, so it ends only if the inserted path does not contain the word
    // itself; the search is case-sensitive, and the file is named in lower case.
    for (std::size_t p = block.find("RATING"); p != std::string::npos; p = block.find("RATING")) {
      block.replace(p, 6, rating);
    }
    // An inflow enters through the string at x = 0, whose upstream side lies outside the mesh.
    const bool inflow = c.type == model::hydraulics::UniformIn || c.type == model::hydraulics::FroudeIn;
    const std::string string = std::string(c.kind) == "INTERNAL" ? "weir" : inflow ? "upstream" : "downstream";
    // Ends with a comma because the block of the case follows directly.
    const std::string strings = R"("name": "b", "string_name": ")" + string + R"(", )";
    // A new command for each case, so that no boundary of an earlier case remains and the one
    // under test is row 0.
    nlohmann::json command = gridCommand();
    at(command, std::string("/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/") + c.kind) =
        nlohmann::json::parse("[{" + strings + block + "}]");
    // Kept in a named variable while the rows are compared, since expectRecords works on pointers
    // into the row it is handed.
    const ProcessedGraph graph = processGraph(command);
    // Sits in the test body, so a failure ends the whole test and the later cases do not run.
    // Without a valid graph there would be no row to read.
    ASSERT_TRUE(graph.valid) << c.block;
    // Checked ahead of the records, because the type tells which layout the row has to follow.
    EXPECT_EQ(graph.content(model::BoundaryInfo)->getInteger(0, model::boundaryInfo::type), c.type) << c.block;
    expectRecords(graph.content(model::BoundaryData)->getRealItem(0), c.records, c.block);
  }
}

TEST(RecordContract, SourceRowsHoldTheRateTheSourceKernelReads) {
  struct SourceCase {
    const char* block;
    std::int32_t type;
    std::vector<Expected> records;
  };
  // The given number stays as it was written: 12 is expected as 12.0 at the value position, and
  // the conversion is named by the code MillimetresPerHour at the rate position. The total of 2.5
  // is likewise not yet divided by the area of the region.
  const std::vector<SourceCase> cases = {
      {R"("type": "total", "sink": "infinity", "data": 2.5)", TotalInfinity,
       {value(sourceRecord::value, 2.5),
        modified(sourceRecord::rate, CellModification::PerRegionArea, {sourceRecord::value})}},
      {R"("type": "distributed", "data": 12)", DistributedExact,
       {value(sourceRecord::value, 12.0),
        modified(sourceRecord::rate, CellModification::MillimetresPerHour, {sourceRecord::value})}},
  };
  for (const SourceCase& c : cases) {
    nlohmann::json command = gridCommand();
    // Assigning the whole list makes this source the single one of the block, which is why row 0
    // is read below.
    at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/SOURCE") =
        nlohmann::json::parse(std::string(R"([{"name": "s", "region_name": "west", )") + c.block + "}]");
    const ProcessedGraph graph = processGraph(command);
    ASSERT_TRUE(graph.valid) << c.block;
    EXPECT_EQ(graph.content(model::SourceInfo)->getInteger(0, model::sourceInfo::type), c.type) << c.block;
    expectRecords(graph.content(model::SourceData)->getRealItem(0), c.records, c.block);
  }
}

// The source of the strip model: 0.002 m3/s of "fine" (80 %, 20 %) with the "available" sink.
TEST(RecordContract, MorphologicalSourceRowHoldsTheRateAndTheFractions) {
  namespace record = model::morphology::sourceRecord;
  const ProcessedGraph graph = processGraph(morphologyCommand());
  ASSERT_TRUE(graph.valid);
  EXPECT_EQ(graph.content(model::SourceInfo)->getInteger(0, model::sourceInfo::type),
            model::morphology::TotalAvailable);
  // The percentages arrive as fractions, 80 and 20 as 0.8 and 0.2, one record per grain class in
  // consecutive positions from firstFraction on. The rate reads the value position alone, not the
  // fractions.
  expectRecords(graph.content(model::SourceData)->getRealItem(0),
                {value(record::value, 0.002), modified(record::rate, CellModification::PerRegionArea, {record::value}),
                 value(record::firstFraction, 0.8), value(record::firstFraction + 1, 0.2)},
                "morphological source");
}

TEST(RecordContract, ParticleInflowRowHoldsTheRateAndTheRuleOfTheEdgeCount) {
  namespace particles = model::particles;
  nlohmann::json command = gridCommand();
  // The block brings its own parameters and an empty initial state, so the one inflow is all that
  // the row can stem from.
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/LAGRANGIAN") = nlohmann::json::parse(R"({
    "PARAMETER": {"max_active_particles": 4}, "INITIAL": {"type": "empty"},
    "BOUNDARY": {"STANDARD": [{"name": "p", "string_name": "upstream", "type": "particle_in", "data": 2.5}]}})");
  const ProcessedGraph graph = processGraph(command);
  ASSERT_TRUE(graph.valid);
  EXPECT_EQ(graph.content(model::BoundaryInfo)->getInteger(0, model::boundaryInfo::type), particles::ParticleIn);
  // The rate of 2.5 is stored as given, and the second record is a modification that reads it from
  // its position.
  expectRecords(graph.content(model::BoundaryData)->getRealItem(0),
                {value(particles::particleIn::rate, 2.5),
                 modified(particles::particleIn::edgeCountRule, EdgeModification::CopyWithEdgeCount,
                          {particles::particleIn::rate})},
                "particle_in");
}

// Tracer, temperature and turbulence boundaries (the temperature's with the hydraulic boundary it
// needs on the same edges): the values the tracer kernel reads at tracerBoundaryRecord::value + k,
// the temperature and its factor, k and epsilon at turbulence::boundaryRecord::value + i.
TEST(RecordContract, TransportBoundaryRowsHoldWhatTheirKernelsRead) {
  namespace transport = model::transport;
  namespace tracer = model::transport::tracerBoundaryRecord;
  namespace heat = model::transport::temperatureBoundaryRecord;
  namespace kEps = model::transport::turbulence::boundaryRecord;
  struct TransportCase {
    const char* module;  // the block under KORVPLANE_2D, and the prefix of the boundary's name
    const char* block;   // the tags beyond name and node string
    std::int32_t type;
    std::vector<Expected> records;
  };
  // Two tracers are given, but the row is expected to reserve five positions: 0.5 and 0.25 stand
  // in the first two, and the check at given + 4 shows that the last is filled with 0.0. The
  // modification names just the first position, since the values lie one behind the other from
  // there.
  const auto tracerRecords = [](EdgeModification code) {
    return std::vector<Expected>{value(tracer::given, 0.5), value(tracer::given + 1, 0.25),
                                 value(tracer::given + 4, 0.0), modified(tracer::value, code, {tracer::given})};
  };
  // The cases with an empty list check that the setup accepts the boundary and stores its type; no
  // record is compared. The temperature row has no modification among its expectations, as both
  // numbers are expected as given.
  const std::vector<TransportCase> cases = {
      {"tracers", R"("type": "discharge_in", "tracer1": 0.5, "tracer2": 0.25)", transport::DischargeIn,
       tracerRecords(EdgeModification::TracersPerLengthA)},
      {"tracers", R"("type": "discharge_in_warea", "tracer1": 0.5, "tracer2": 0.25)", transport::DischargeInWithArea,
       tracerRecords(EdgeModification::TracersPerFlowAreaA)},
      {"tracers", R"("type": "concentration_in", "tracer1": 0.5, "tracer2": 0.25)", transport::ConcentrationIn,
       tracerRecords(EdgeModification::CopyFive)},
      {"tracers", R"("type": "zero_gradient_out")", transport::ZeroGradientOut, {}},
      {"temperature", R"("type": "passive_in", "value": 15, "factor": 0.8)", transport::PassiveIn,
       {value(heat::temperature, 15.0), value(heat::factor, 0.8)}},
      {"turbulence", R"("type": "k_eps_in", "k": 0.02, "eps": 0.003)", transport::turbulence::KEpsIn,
       {value(kEps::given, 0.02), value(kEps::given + 1, 0.003),
        modified(kEps::value, EdgeModification::CopyFive, {kEps::given})}},
      {"turbulence", R"("type": "zero_gradient_out")", transport::turbulence::ZeroGradientOut, {}},
  };
  for (const TransportCase& c : cases) {
    const std::string module = c.module;
    nlohmann::json command = gridCommand();
    const nlohmann::json blocks =
        nlohmann::json::parse(std::string(R"([{"name": "b", "string_name": "downstream", )") + c.block + "}]");
    const nlohmann::json boundary = {{"STANDARD", blocks}};
    // This command holds two boundaries on the same string, so the row of the one under test
    // cannot be taken to be 0 and is looked up by name below.
    if (module == "temperature") {
      at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/STANDARD") =
          nlohmann::json::parse(R"([{"name": "out", "string_name": "downstream", "type": "zero_gradient_out"}])");
      at(command, "/SETUP/KORVHPC/KORVPLANE_2D/TEMPERATURE") = {{"INITIAL", {{"type", "zero"}}},
                                                                 {"BOUNDARY", boundary}};
    } else if (module == "turbulence") {
      // The boundary gives k and epsilon, so the closure model is set to the one that works with
      // these two.
      at(command, "/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/TURBULENCE") = {
          {"PARAMETER", {{"turbulence_start", 0}}},
          {"REYNOLDS_STRESS", {{"closure_model", "k_epsilon"}}},
          {"INITIAL", {{"type", "zero"}}},
          {"BOUNDARY", boundary}};
    } else {
      // The two tracers declared here are the tracer1 and tracer2 of the blocks.
      at(command, "/SETUP/KORVHPC/KORVPLANE_2D/TRACERS") = {
          {"PARAMETER", {{"tracers_start", 0}, {"num_tracers", 2}}},
          {"INITIAL", {{"type", "zero"}}},
          {"BOUNDARY", boundary}};
    }
    const ProcessedGraph graph = processGraph(command);
    ASSERT_TRUE(graph.valid) << c.block;
    const std::vector<std::string> names = graph.content(model::BoundaryNames)->getStrings();
    // Searching backwards from position 0 can match only at the start, so this finds the first
    // name with the prefix, "temperature/" for example. The slash keeps a longer module name with
    // the same beginning from matching.
    const auto row = std::find_if(names.begin(), names.end(),
                                  [&](const std::string& n) { return n.rfind(module + "/", 0) == 0; });
    ASSERT_NE(row, names.end()) << c.block;
    // The index among the names serves as the row in the info and data contents, so the three must
    // list the boundaries in the same order.
    const auto b = static_cast<std::uint32_t>(row - names.begin());
    EXPECT_EQ(graph.content(model::BoundaryInfo)->getInteger(b, model::boundaryInfo::type), c.type) << c.block;
    expectRecords(graph.content(model::BoundaryData)->getRealItem(b), c.records, c.block);
  }
}

// Tracer, meteo and turbulence sources: the tracer kernel reads tracer k at
// tracerSourceRecord::value + k, the heat exchange the weather and the saturation vapour pressure
// by meteoRecord, the turbulence kernel the rates of k and epsilon from turbulence::sourceRecord.
TEST(RecordContract, TransportSourceRowsHoldWhatTheirKernelsRead) {
  namespace transport = model::transport;
  namespace tracer = model::transport::tracerSourceRecord;
  namespace meteo = model::transport::meteoRecord;
  namespace kEps = model::transport::turbulence::sourceRecord;
  struct TransportCase {
    // Here the path of the block under KORVPLANE_2D, in capitals and possibly of two levels, and
    // not a prefix of names as in the boundary test.
    const char* module;
    const char* block;
    std::int32_t type;
    std::vector<Expected> records;
  };
  // The second tracer is left out of the concentration case, which checks the first alone. In the
  // meteo row the six given numbers stay in their units, the humidity as 65 and not 0.65, and the
  // saturation pressure is a modification that reads the air temperature. The k and epsilon rates
  // are expected directly at the value positions, without a modification between.
  const std::vector<TransportCase> cases = {
      {"TRACERS", R"("type": "total", "sink": "available", "data1": 3.0, "data2": 1.5)", transport::TotalAvailable,
       {value(tracer::given, 3.0), value(tracer::given + 1, 1.5),
        value(tracer::given + 4, 0.0),
        modified(tracer::value, CellModification::TracersPerRegionArea, {tracer::given})}},
      {"TRACERS", R"("type": "concentration", "sink": "exact", "data1": 0.2)", transport::Concentration,
       {value(tracer::given, 0.2),
        modified(tracer::value, CellModification::CopyFive, {tracer::given})}},
      {"TEMPERATURE",
       R"("type": "meteo", "air_temp": 18, "wind_speed": 2, "total_incoming_rad": 250, "shade_factor": 0.1,
          "relative_humidity": 65, "bed_temp": 11)",
       transport::Meteo,
       {value(meteo::airTemperature, 18.0), value(meteo::windSpeed, 2.0), value(meteo::radiation, 250.0),
        value(meteo::shadeFactor, 0.1), value(meteo::relativeHumidity, 65.0), value(meteo::bedTemperature, 11.0),
        modified(meteo::saturationPressure, CellModification::SaturationVapourPressure,
                 {meteo::airTemperature})}},
      {"HYDRAULICS/TURBULENCE", R"("type": "k_eps", "sink": "available", "k": 0.01, "eps": 0.002)",
       transport::turbulence::Available, {value(kEps::value, 0.01), value(kEps::value + 1, 0.002)}},
  };
  for (const TransportCase& c : cases) {
    nlohmann::json command = gridCommand();
    // A reference into the command, so the assignments below fill in the tree that is processed
    // afterwards.
    nlohmann::json& module = at(command, std::string("/SETUP/KORVHPC/KORVPLANE_2D/") + c.module);
    module["INITIAL"] = {{"type", "zero"}};
    if (std::string(c.module) == "TRACERS") module["PARAMETER"] = {{"tracers_start", 0}, {"num_tracers", 2}};
    if (std::string(c.module) == "HYDRAULICS/TURBULENCE") {
      module["PARAMETER"] = {{"turbulence_start", 0}};
      module["REYNOLDS_STRESS"] = {{"closure_model", "k_epsilon"}};
    }
    // Common to the three modules, since their sources all sit in a SOURCE list directly under the
    // module and apply to a region.
    module["SOURCE"] = nlohmann::json::parse(std::string(R"([{"name": "s", "region_name": "west", )") + c.block + "}]");
    const ProcessedGraph graph = processGraph(command);
    ASSERT_TRUE(graph.valid) << c.block;
    EXPECT_EQ(graph.content(model::SourceInfo)->getInteger(0, model::sourceInfo::type), c.type) << c.block;
    expectRecords(graph.content(model::SourceData)->getRealItem(0), c.records, c.block);
  }
}

// Every bed-load boundary type of two grain classes on the grid, its row against the positions
// the bed-load boundary kernel reads.
TEST(RecordContract, BedloadBoundaryRowsHoldWhatTheBoundaryKernelReadsByName) {
  namespace mor = model::morphology;
  // Takes a copy of the block. It has to be a value and not a reference, because the command it
  // comes from is a temporary that is gone at the end of this statement.
  const nlohmann::json morphology = morphologyCommand().at("SETUP").at("KORVHPC").at("KORVPLANE_2D").at("MORPHOLOGY");
  // The position depends on the number of grain classes, 2 in this model, so it is computed and
  // not a constant like the others.
  const int rate = mor::sedimentograph::dischargePerWeight(2);
  // The three sedimentographs differ in the code at the rate position, and so do the three
  // transport capacities at theirs; the variants by flow area and conveyance therefore list that
  // record alone. "coarse" gives the fractions 0.3 and 0.7, "fine" starts with 0.8. The capacity
  // codes carry no reads, so all their slots must be 0.
  const std::vector<BoundaryCase> cases = {
      {"STANDARD", R"("type": "equilibrium_in", "reference_bed_elevation": 9.5, "mixture_name": "coarse")",
       mor::EquilibriumIn,
       {value(mor::equilibrium::referenceLevel, 9.5), value(mor::equilibrium::firstFraction, 0.3),
        value(mor::equilibrium::firstFraction + 1, 0.7)}},
      {"STANDARD", R"("type": "equilibrium_out", "reference_bed_elevation": 9.5)", mor::EquilibriumOut,
       {value(mor::equilibrium::referenceLevel, 9.5)}},
      {"STANDARD", R"("type": "sedimentograph", "sediment_discharge": 0.01, "mixture_name": "fine")",
       mor::Sedimentograph,
       {value(mor::sedimentograph::discharge, 0.01), value(mor::sedimentograph::firstFraction, 0.8),
        modified(rate, EdgeModification::SedimentPerLengthA, {mor::sedimentograph::discharge})}},
      {"STANDARD", R"("type": "sedimentograph_warea", "sediment_discharge": 0.01, "mixture_name": "fine")",
       mor::SedimentographWettedArea,
       {modified(rate, EdgeModification::SedimentPerFlowAreaA, {mor::sedimentograph::discharge})}},
      {"STANDARD", R"("type": "sedimentograph_conveyance", "sediment_discharge": 0.01, "mixture_name": "fine")",
       mor::SedimentographConveyance,
       {modified(rate, EdgeModification::SedimentPerConveyanceA, {mor::sedimentograph::discharge})}},
      {"STANDARD", R"("type": "transport_capacity", "boundary_factor": 0.9)", mor::TransportCapacity,
       {value(mor::transportCapacity::factor, 0.9),
        modified(mor::transportCapacity::firstClassCapacity, EdgeModification::CapacityClassesPerLengthA)}},
      {"STANDARD", R"("type": "transport_capacity_warea", "boundary_factor": 0.9)", mor::TransportCapacityWettedArea,
       {modified(mor::transportCapacity::firstClassCapacity, EdgeModification::CapacityClassesPerFlowAreaA)}},
      {"STANDARD", R"("type": "transport_capacity_conveyance", "boundary_factor": 0.9)",
       mor::TransportCapacityConveyance,
       {modified(mor::transportCapacity::firstClassCapacity, EdgeModification::CapacityClassesPerConveyanceA)}},
      {"INTERNAL", R"("type": "equilibrium_internal", "reference_bed_elevation": 9.5)", mor::EquilibriumInternal,
       {value(mor::equilibrium::referenceLevel, 9.5)}},
      {"INTERNAL", R"("type": "dynamic_wall_internal", "collapse_time": 60)", mor::DynamicWallInternal,
       {value(mor::dynamicWall::collapseTime, 60.0),
        modified(mor::dynamicWall::open, EdgeModification::TimeSwitch, {mor::dynamicWall::collapseTime})}},
      {"LINKED", R"("type": "equilibrium_linked", "reference_bed_elevation": 9.5, )", mor::EquilibriumLinkedUpstream,
       {value(mor::equilibriumLinked::referenceLevel, 9.5),
        modified(mor::equilibriumLinked::firstClassDischarge, EdgeModification::SedimentClassesPerLengthA)}},
  };
  for (const BoundaryCase& c : cases) {
    std::string block = c.block;
    // Just the partner string is added here; the linked bed-load block takes no rule for the
    // downstream side, unlike the hydraulic one.
    if (std::string(c.kind) == "LINKED") block += R"("string_name_downstream": "upstream")";
    // An inflow enters through the string at x = 0, whose upstream side lies outside the mesh.
    const bool inflow = c.type == model::hydraulics::UniformIn || c.type == model::hydraulics::FroudeIn;
    const std::string string = std::string(c.kind) == "INTERNAL" ? "weir" : inflow ? "upstream" : "downstream";
    nlohmann::json command = gridCommand();
    // Has to come before the boundary is set: assigned afterwards, the block would replace the
    // list written below.
    at(command, "/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY") = morphology;
    at(command, std::string("/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDLOAD/BOUNDARY/") + c.kind) =
        nlohmann::json::parse(R"([{"name": "b", "string_name": ")" + string + R"(", )" + block + "}]");
    const ProcessedGraph graph = processGraph(command);
    ASSERT_TRUE(graph.valid) << c.block;
    EXPECT_EQ(graph.content(model::BoundaryInfo)->getInteger(0, model::boundaryInfo::type), c.type) << c.block;
    expectRecords(graph.content(model::BoundaryData)->getRealItem(0), c.records, c.block);
  }
}

// Suspended-load boundaries and sources on the grid with one sand: the value the boundary kernel
// reads at suspended::boundaryRecord::value (per length, per flow area, or the concentration) and
// the rate or concentration the source kernel reads at suspended::sourceRecord::value.
TEST(RecordContract, SuspendedLoadRowsHoldWhatItsKernelsRead) {
  namespace sus = model::transport::suspended;
  struct SuspendedCase {
    // Chooses between the source and the boundary contents, and with them whether the block is
    // tied to a region or to a node string.
    bool source;
    const char* block;
    std::int32_t type;
    std::vector<Expected> records;
  };
  // The three inflow types share this layout, with 0.5 at the given position, and differ only in
  // the code of the modification that reads it.
  const auto boundaryRecords = [](EdgeModification code) {
    return std::vector<Expected>{value(sus::boundaryRecord::given, 0.5),
                                 modified(sus::boundaryRecord::value, code, {sus::boundaryRecord::given})};
  };
  // With a single grain class data1 is the one number of each block. The total is turned into a
  // rate by the area of the region, 0.3 being stored as given, while a concentration is merely
  // copied.
  const std::vector<SuspendedCase> cases = {
      {false, R"("type": "discharge_in", "data1": 0.5)", sus::DischargeIn,
       boundaryRecords(EdgeModification::TracersPerLengthA)},
      {false, R"("type": "discharge_in_warea", "data1": 0.5)", sus::DischargeInWithArea,
       boundaryRecords(EdgeModification::TracersPerFlowAreaA)},
      {false, R"("type": "concentration_in", "data1": 0.5)", sus::ConcentrationIn,
       boundaryRecords(EdgeModification::CopyFive)},
      {false, R"("type": "zero_gradient_out")", sus::ZeroGradientOut, {}},
      {true, R"("type": "total", "sink": "available", "data1": 0.3)", sus::TotalAvailable,
       {value(sus::sourceRecord::given, 0.3),
        modified(sus::sourceRecord::value, CellModification::TracersPerRegionArea, {sus::sourceRecord::given})}},
      {true, R"("type": "concentration", "sink": "concentration", "data1": 0.2)", sus::Concentration,
       {value(sus::sourceRecord::given, 0.2),
        modified(sus::sourceRecord::value, CellModification::CopyFive, {sus::sourceRecord::given})}},
  };
  for (const SuspendedCase& c : cases) {
    nlohmann::json command = gridCommand();
    nlohmann::json& morphology = at(command, "/SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY");
    // Replaces the whole block through the reference, so the SUSLOAD list of the case has to be
    // added afterwards. One class with one mixture at 100 % keeps the model to the single sand
    // that the blocks give a number for.
    morphology = nlohmann::json::parse(R"({
      "PARAMETER": {"morphodynamic_start": 0, "sediment_porosity": 0.4, "sediment_density": 2650},
      "INITIAL": {"type": "mesh"},
      "BEDLOAD": {"FORMULA": {"type": "MPM"}},
      "BEDMATERIAL": {
        "GRAIN_CLASS": {"diameters": [0.0002]},
        "MIXTURE": [{"name": "sand", "volume_fraction": [100]}],
        "SOILDEF": [{"name": "alluvium", "LAYER": [{"z_rel": -999, "mixture_name": "sand"}]}],
        "SOIL_ASSIGNMENT": {"default_soil": "alluvium"}
      },
      "SUSLOAD": {"PARAMETER": {}, "INITIAL": {"type": "zero"}}
    })");
    const std::string names = c.source ? R"("name": "s", "region_name": "west", )"
                                       : R"("name": "b", "string_name": "downstream", )";
    const nlohmann::json blocks = nlohmann::json::parse("[{" + names + c.block + "}]");
    // One of the two lists is written per case, so the row under test is row 0 of its own content.
    // The index operator creates the levels that the text above does not have, such as BOUNDARY.
    if (c.source) morphology["SUSLOAD"]["SOURCE"] = blocks;
    else morphology["SUSLOAD"]["BOUNDARY"]["STANDARD"] = blocks;
    const ProcessedGraph graph = processGraph(command);
    ASSERT_TRUE(graph.valid) << c.block;
    // From here on the source and the boundary cases run through the same checks; only the indices
    // of the contents and of the type column differ.
    const std::int32_t info = c.source ? model::SourceInfo : model::BoundaryInfo;
    const std::int32_t type = c.source ? model::sourceInfo::type : model::boundaryInfo::type;
    EXPECT_EQ(graph.content(info)->getInteger(0, type), c.type) << c.block;
    const std::int32_t data = c.source ? model::SourceData : model::BoundaryData;
    expectRecords(graph.content(data)->getRealItem(0), c.records, c.block);
  }
}

}  // namespace
