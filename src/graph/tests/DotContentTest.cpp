// The DOT text of the content graph: labels, fills and parent edges (needs Graphviz `dot`).
#include "graph/DotContent.h"
#include "graph/ExternalCommand.h"
#include "graph/GraphColours.h"

#include "setup/Content.h"
#include "model/Factory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(DotContent, LabelsFillsAndEdges) {
  if (graph::runExternalCommand("dot", {"-V"}) != 0) GTEST_SKIP() << "Graphviz dot is not installed";
  const fs::path dir = fs::path(KORV_TEST_TMP) / ("dot_content_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path previous = fs::current_path();
  fs::current_path(dir);

  setup::Content mesh(0, model::EntityProps{"mesh", 0, KR_MESH}, "the mesh", -1);
  setup::Content plan(7, "a plan", static_cast<std::int32_t>(model::KernelID::TimeStepCalculation));
  auto set = model::Factory::createSet(model::SetID::CellsAll);
  auto kernel = model::Factory::createKernel(model::KernelID::TimeStepCalculation, set.get());
  plan.setModelComponent(kernel.get(), model::KernelProps().at(model::KernelID::TimeStepCalculation));
  plan.setParents({{0, &mesh}});

  testing::internal::CaptureStdout();
  graph::DotContent({{0, &mesh}, {7, &plan}}).plot("contents", false);
  const std::string out = testing::internal::GetCapturedStdout();
  std::ostringstream dot;
  dot << std::ifstream("graph.dot").rdbuf();
  fs::current_path(previous);

  EXPECT_EQ(out, " -> write nodes\n -> write edges\n");
  EXPECT_EQ(dot.str(),
            "digraph contents {\n"
            "graph [pad=0, ranksep=0, nodesep=0.1];\n"
            "node [fontname=\"FreeSans\",fontsize=\"18\"];\n"
            "rankdir=TB;\nsize=\"6,4\";\nratio = fill;\n"
            "node [shape=record,style=\"filled,rounded\"];\n"
            "n0 [label=\"{ mesh | {  | 0 } }\",fillcolor=\"white\"];\n"
            "n1 [label=\"{ kernels/execution/" + kernel->getName() + " | { double | 3 } }\",fillcolor=\"grey\"];\n"
            "n0 -> n1;\n"
            "}\n");
  EXPECT_TRUE(fs::file_size(dir / "contents.pdf") > 0);
}

TEST(GraphColours, OkabeItoPaletteQuotedForDot) {
  const auto& colours = graph::graphColours();
  EXPECT_EQ(colours.size(), 9u);
  EXPECT_EQ(colours.at("white"), "\"#FFFFFF\"");
  EXPECT_EQ(colours.at("vermillion"), "\"#d55e00\"");
  EXPECT_THROW(colours.at("vermilion"), std::out_of_range);
}

}  // namespace
