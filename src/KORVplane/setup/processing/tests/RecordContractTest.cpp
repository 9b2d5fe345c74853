// The boundary and source data rows that the setup composes, held against the positions at
// which the kernels read them (ModelContracts.h): for every hydraulic boundary type and source
// type and the morphological source, the record at each named position is of the kind and
// value the kernel expects there.
#include "BoundaryTestSupport.h"
#include "MorphologyTestSupport.h"

#include "KORVcommon/setup/parser/DataRow.h"
#include "model/ModelContracts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace boundarytest;
using namespace model::hydraulics;
using model::CellModification;
using model::EdgeModification;

// What the kernel expects at one position of the data record.
struct Expected {
  int position;
  double kind;  // setup::record::value, ::series or ::modification
  double value;  // the value, or the modification code
  std::vector<std::int32_t> reads = {};  // of a modification
};

Expected value(int position, double x) { return {position, setup::record::value, x}; }
Expected series(int position) { return {position, setup::record::series, 0.0}; }
Expected modified(int position, EdgeModification code, std::vector<std::int32_t> reads = {}) {
  return {position, setup::record::modification, static_cast<double>(code), std::move(reads)};
}
Expected modified(int position, CellModification code, std::vector<std::int32_t> reads) {
  return {position, setup::record::modification, static_cast<double>(code), std::move(reads)};
}

// The records of a composed row, each by its first entry.
std::vector<const double*> recordsOf(const double* row) {
  std::vector<const double*> records;
  for (const double* r = row; *r != setup::record::end;) {
    records.push_back(r);
    if (*r == setup::record::value) r += setup::record::valueLength;
    else if (*r == setup::record::series) r += setup::record::seriesLength;
    else r += setup::record::modificationLength;
  }
  return records;
}

void expectRecords(const double* row, const std::vector<Expected>& expected, const std::string& what) {
  const std::vector<const double*> records = recordsOf(row);
  for (const Expected& e : expected) {
    SCOPED_TRACE(what + ", position " + std::to_string(e.position));
    ASSERT_LT(static_cast<std::size_t>(e.position), records.size());
    const double* record = records[static_cast<std::size_t>(e.position)];
    EXPECT_EQ(record[0], e.kind);
    if (e.kind == setup::record::series) continue;
    EXPECT_EQ(record[1], e.value);
    if (e.kind != setup::record::modification) continue;
    std::vector<std::int32_t> reads(e.reads);
    reads.resize(setup::record::modificationPositions, 0);
    for (std::size_t k = 0; k < reads.size(); ++k) EXPECT_EQ(record[2 + k], reads[k]) << "read " << k;
  }
}

struct BoundaryCase {
  const char* kind;  // STANDARD, INTERNAL, LINKED
  const char* block;  // the tags beyond name and node strings
  std::int32_t type;  // as "bc_info" stores it
  std::vector<Expected> records;
};

TEST(RecordContract, BoundaryRowsHoldWhatTheBoundaryKernelReadsByName) {
  const std::string rating = (testFolder() / "rating.txt").string();
  writeText(rating, "10.0 0\n11.0 5\n");
  const std::string linked = R"("type_downstream": "uniform", "slope": 0.002, )";
  const double slope = 0.002;
  const std::vector<std::int32_t> weirLaw = {weir::crest, weir::coefficient, weir::heightFactor};
  const std::vector<std::int32_t> twoWayReads = {twoWayHqRelation::discharge, twoWayHqRelation::switchedDischarge,
                                                 twoWayHqRelation::switchLevel, twoWayHqRelation::switchDelay,
                                                 twoWayHqRelation::resetLevel};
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
    if (std::string(c.kind) == "LINKED") block += linked + R"("string_name_downstream": "upstream")";
    for (std::size_t p = block.find("RATING"); p != std::string::npos; p = block.find("RATING")) {
      block.replace(p, 6, rating);
    }
    const std::string string = std::string(c.kind) == "INTERNAL" ? "weir" : "downstream";
    const std::string strings = R"("name": "b", "string_name": ")" + string + R"(", )";
    nlohmann::json command = gridCommand();
    at(command, std::string("/SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/") + c.kind) =
        nlohmann::json::parse("[{" + strings + block + "}]");
    const ProcessedGraph graph = processGraph(command);
    ASSERT_TRUE(graph.valid) << c.block;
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
  expectRecords(graph.content(model::SourceData)->getRealItem(0),
                {value(record::value, 0.002), modified(record::rate, CellModification::PerRegionArea, {record::value}),
                 value(record::firstFraction, 0.8), value(record::firstFraction + 1, 0.2)},
                "morphological source");
}

TEST(RecordContract, ParticleInflowRowHoldsTheRateAndTheRuleOfTheEdgeCount) {
  namespace particles = model::particles;
  nlohmann::json command = gridCommand();
  at(command, "/SETUP/KORVHPC/KORVPLANE_2D/LAGRANGIAN") = nlohmann::json::parse(R"({
    "PARAMETER": {"max_active_particles": 4}, "INITIAL": {"type": "empty"},
    "BOUNDARY": {"STANDARD": [{"name": "p", "string_name": "upstream", "type": "particle_in", "data": 2.5}]}})");
  const ProcessedGraph graph = processGraph(command);
  ASSERT_TRUE(graph.valid);
  EXPECT_EQ(graph.content(model::BoundaryInfo)->getInteger(0, model::boundaryInfo::type), particles::ParticleIn);
  expectRecords(graph.content(model::BoundaryData)->getRealItem(0),
                {value(particles::particleIn::rate, 2.5),
                 modified(particles::particleIn::edgeCountRule, EdgeModification::CopyWithEdgeCount,
                          {particles::particleIn::rate})},
                "particle_in");
}

}  // namespace
