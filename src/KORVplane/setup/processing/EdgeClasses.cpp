// Edge classification per module: every edge is interior (class 0), a wall (1, on the domain
// boundary without a boundary definition) or a boundary-condition edge (its boundary type,
// above 1) of each module's boundary definitions, and each module's counter counts the three
// classes. The hydraulic counter is part of the edge topology (EdgeTopology.cpp).
#include "CellFields.h"

#include "ContentCatalogue.h"
#include "KORVcommon/setup/parser/DataParser.h"
#include "KorvException.h"
#include "dataio/ICommandFileReader.h"
#include "mesh/EdgeRules.h"
#include "model/ModelContracts.h"

#include <algorithm>
#include <iostream>
#include <map>

namespace setup {

namespace {

// The boundary classification content of each module; vegetation has none.
const std::map<std::int32_t, DataParser::Family> classificationModules = {
    {89, DataParser::Hydraulics}, {90, DataParser::Morphology}, {91, DataParser::Suspended},
    {92, DataParser::Turbulence}, {93, DataParser::Tracers},    {94, DataParser::Lagrangian},
    {104, DataParser::Temperature},
};

// What to set for a node string whose upstream side is the wrong one: "<path>[i]/upstream_direction
// is "right": please set it to "left", <side>."
std::string turnUpstreamDirection(api::ICommandFileReader* reader, const std::string& string, const char* side) {
  const std::string definitions = "SETUP/KORVHPC/KORVPLANE_2D/GEOMETRY/STRINGDEF";
  for (std::int32_t i = 0; i < reader->getArraySize(definitions); ++i) {
    if (reader->getString(definitions, i, "name", std::string()) != string) continue;
    const std::string direction = reader->getString(definitions, i, "upstream_direction", std::string());
    return reader->indexedPath(definitions, i, "upstream_direction") + " is \"" + direction +
           "\": please set it to \"" + (direction == "left" ? "right" : "left") + "\", " + side + ".";
  }
  return std::string("Please set the string's \"upstream_direction\" in STRINGDEF to ") + side + ".";
}

// A hydraulic boundary of the domain (not an internal or linked one) that cannot work: its node
// string leaves the outline of the mesh, or the upstream side of the string (sign +1 on a
// boundary edge: the mesh itself) makes its water flow the wrong way. An inflow needs the
// outside upstream, or no water would enter; an outflow whose law takes the direction (a weir, a
// rating curve) needs the mesh upstream, or it lets nothing out and acts as a wall. Said on the
// error stream, naming the boundary, the string and its direction; false then.
bool boundaryStringFits(api::ICommandFileReader* reader, const std::string& boundary, const std::string& string,
                        std::int32_t type, const std::vector<std::int32_t>& topologyClasses,
                        const std::vector<std::int32_t>& signs) {
  namespace hyd = model::hydraulics;
  if (type < 100 || type >= 200) return true;
  for (std::int32_t topologyClass : topologyClasses) {
    if (topologyClass == WallEdge) continue;
    std::cerr << " -> boundary " << boundary << ": its node string <" << string
              << "> does not lie on the outline of the mesh (an edge of it joins two cells). A boundary of the "
                 "domain needs a node string along the mesh boundary."
              << std::endl;
    return false;
  }
  const bool inflow = type == hyd::UniformIn || type == hyd::FroudeIn;
  const bool directedOutflow = type == hyd::WeirOutConstant || type == hyd::WeirOutDynamic || type == hyd::HqRelationOut;
  const auto anyOf = [&](std::int32_t wrongSign) {
    return std::any_of(signs.begin(), signs.end(), [&](std::int32_t sign) { return sign == wrongSign; });
  };
  if (inflow && anyOf(1)) {
    std::cerr << " -> boundary " << boundary << ": its inflow through node string <" << string
              << "> points out of the mesh, so no water would enter. "
              << turnUpstreamDirection(reader, string, "the side outside the mesh") << std::endl;
    return false;
  }
  if (directedOutflow && anyOf(-1)) {
    std::cerr << " -> boundary " << boundary << ": its outflow through node string <" << string
              << "> points into the mesh, so no water would leave: the boundary would act as a wall, the water "
                 "rising behind it. "
              << turnUpstreamDirection(reader, string, "the side of the mesh") << std::endl;
    return false;
  }
  return true;
}

// Rows [class, boundary index, orientation sign] (hydraulics: and the linked inflow type),
// starting from the topological class; later definitions overwrite earlier ones.
void classifyBoundaryEdges(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  if (!write) return;
  const DataParser::Family module = classificationModules.at(content->getID());
  const bool hydraulic = content->getID() == model::HydraulicClasses;
  api::IContent* topology = content->getParent(model::TopologyClasses);
  api::IContent* sizes = content->getParent(model::NodeStringSizes);
  api::IContent* edges = content->getParent(model::NodeStringEdges);
  api::IContent* signs = content->getParent(model::NodeStringSigns);
  api::IContent* names = content->getParent(model::BoundaryNames);
  api::IContent* info = content->getParent(model::BoundaryInfo);

  const int count = static_cast<int>(topology->getLength());
  content->allocate(static_cast<std::uint32_t>(count));
#pragma omp parallel for schedule(static)
  for (int e = 0; e < count; ++e) {
    const auto k = static_cast<std::uint32_t>(e);
    content->setInteger(k, 0, topology->getInteger(k));
    content->setInteger(k, 1, -1);
    content->setInteger(k, 2, 1);
  }

  for (std::uint32_t i = 0; i < names->getLength(); ++i) {
    const BoundaryParser parser(reader, names->getString(i));
    if (parser.getBlockFamily() != module) continue;
    std::vector<std::int32_t> strings = {info->getInteger(i, model::boundaryInfo::nodeString)};
    if (parser.getKind() == "LINKED") {
      if (module == DataParser::Lagrangian) {
        std::cerr << " -> LINKED boundaries not implemented for LAGRANGIAN module" << std::endl;
      } else {
        strings.push_back(info->getInteger(i, model::boundaryInfo::downstreamNodeString));
      }
    }
    std::int32_t type = info->getInteger(i, model::boundaryInfo::type);
    if (hydraulic && parser.getKind() != "LINKED") {
      const auto row = static_cast<std::uint32_t>(strings.front());
      std::vector<std::int32_t> classes, orientations;
      for (std::int32_t j = 0; j < sizes->getInteger(row); ++j) {
        const auto column = static_cast<std::uint32_t>(j);
        classes.push_back(topology->getInteger(static_cast<std::uint32_t>(edges->getInteger(row, column))));
        orientations.push_back(signs->getInteger(row, column));
      }
      if (!boundaryStringFits(reader, names->getString(i), parser.getString("string_name", ""), type, classes,
                              orientations)) {
        valid = false;
        return;
      }
    }
    for (const std::int32_t s : strings) {
      const auto row = static_cast<std::uint32_t>(s);
      for (std::int32_t j = 0; j < sizes->getInteger(row); ++j) {
        const auto column = static_cast<std::uint32_t>(j);
        const auto edge = static_cast<std::uint32_t>(edges->getInteger(row, column));
        content->setInteger(edge, 0, type);
        content->setInteger(edge, 1, static_cast<std::int32_t>(i));
        content->setInteger(edge, 2, signs->getInteger(row, column));
        if (hydraulic) content->setInteger(edge, 3, info->getInteger(i, model::boundaryInfo::depthRule));
      }
      --type;
    }
  }
}

struct CounterRow {
  std::int32_t classification;  // read when it is a parent; -1: always the topology
  const char* labels[3];
  const char* message;
  const char* condition;
};

const std::map<std::int32_t, CounterRow> counterRows = {
    {95,
     {89,
      {"Number of shallow water edges: ", "Number of wall boundary edges: ", "Number of boundary edges: "},
      "there is something wrong with HYDRAULIC EDGES counter",
      "N_swe + N_wall + N_bc == Nedges"}},
    {96,
     {90,
      {"Number of exner edges: ", "Number of sediment wall boundary edges: ", "Number of boundary edges: "},
      "there is something wrong with MORPHOLOGY EDGES counter",
      "N_exn + N_swall + N_bc == Nedges"}},
    {97,
     {104,
      {"Number of internal temperature edges: ", "Number of temperature wall boundary edges: ",
       "Number of temperature boundary edges: "},
      "there is something wrong with TEMPERATURE EDGES counter",
      "N_int + N_wall + N_bc == Nedges"}},
    {98,
     {-1,
      {"Number of scalar  edges: ", "Number of scalar wall boundary edges: ", "Number of boundary edges: "},
      "there is something wrong with SCALAR EDGES counter",
      "N_scl + N_sclwall + N_sclbc == Nedges"}},
    {99,
     {91,
      {"Number of suspended load edges: ", "Number of suspended load wall edges: ",
       "Number of suspended load boundary edges: "},
      "there is something wrong with SUSPENDED EDGES counter",
      "N_sus + N_suswall + N_susbc == Nedges"}},
    {100,
     {92,
      {"Number of turbulence edges: ", "Number of turbulence wall edges: ", "Number of turbulence boundary edges: "},
      "there is something wrong with TURBULENCE EDGES counter",
      "N_trb + N_trbwall + N_trbbc == Nedges"}},
    {101,
     {93,
      {"Number of tracer  edges: ", "Number of tracer wall edges: ", "Number of tracer boundary edges: "},
      "there is something wrong with TRACER EDGES counter",
      "N_trc + N_trcwall + N_trcbc == Nedges"}},
    {102,
     {94,
      {"Number of langrangian edges: ", "Number of langrangian wall edges: ",
       "Number of langrangian boundary edges: "},
      "there is something wrong with LAGRANGIAN EDGES counter",
      "N_lag + N_lagwall + N_lagbc == Nedges"}},
};

// [N0, N1, N2]: interior, wall and boundary-condition edges of the module's class source.
void countModuleEdges(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const CounterRow& row = counterRows.at(content->getID());
  const std::uint32_t edgeCount = content->getParent(model::TopologyClasses)->getLength();
  const bool classified = row.classification >= 0 && content->getParents().count(row.classification) == 1;
  api::IContent* classes = content->getParent(classified ? row.classification : model::TopologyClasses);
  std::int32_t counts[3] = {0, 0, 0};
  for (std::uint32_t e = 0; e < classes->getLength(); ++e) {
    const std::int32_t c = classes->getInteger(e, 0);
    if (c == InteriorEdge || c == WallEdge) {
      ++counts[c];
    } else if (row.classification >= 0) {
      ++counts[2];
    }
  }
  for (int k = 0; k < 3; ++k) std::cout << " -> " << row.labels[k] << counts[k] << std::endl;
  if (static_cast<std::uint32_t>(counts[0] + counts[1] + counts[2]) != edgeCount) {
    korv::failedCondition(row.condition, row.message, "KORVplane/setup/processing/EdgesAll", __LINE__);
  }
  content->allocate(1);
  for (std::uint32_t k = 0; k < 3; ++k) content->setInteger(0, k, counts[k]);
}

ContentCatalogue edgeClassFunctions() {
  ContentCatalogue part;
  for (const auto& entry : classificationModules) part.processFunctions[entry.first] = classifyBoundaryEdges;
  for (const auto& entry : counterRows) part.processFunctions[entry.first] = countModuleEdges;
  return part;
}

const ContentRegistration registration("edge classes", edgeClassFunctions);

}  // namespace

}  // namespace setup
