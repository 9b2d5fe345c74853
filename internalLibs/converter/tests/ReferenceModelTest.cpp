// A model written from the users' reference alone: a short river chain (a hydrograph upstream,
// normal flow downstream) whose every block and tag, of the command file and of the geometry
// file, is looked up in the pages of docs/reference, then run through the converter, the
// multi-domain setup and the multi-domain program.
#include "TestFolder.h"
#include "ToolChainRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using korv::testing::readTextFile;

const char* const model = R"(PROJECT {
   title = from_the_reference
}
DOMAIN {
   KORVCHAIN_1D {
      region_name = river
      GEOMETRY {
         file = river.krg
         cross_section_order = ( CS1 CS2 CS3 CS4 )
      }
      HYDRAULICS {
         PARAMETER {
            minimum_water_depth = 0.01
            SECTION_COMPUTATION {
               type = table
               min_interval = 0.05
               max_interval = 0.2
            }
         }
         FRICTION {
            default_friction = 30
         }
         BOUNDARY {
            name = inflow
            type = hydrograph
            string = upstream
            file = inflow.txt
            slope = 1.0
         }
         BOUNDARY {
            name = outlet
            type = hqrelation
            string = downstream
            slope = 1.0
         }
         INITIAL {
            type = dry
         }
      }
      TIMESTEP {
         CFL = 0.9
         total_run_time = 300
      }
      OUTPUT {
         output_time_step = 60
      }
   }
}
)";

// Trapezoids 10 m wide at the bed, 3 m deep, every 100 m, the bed falling 1 per mille.
std::string geometry() {
  std::ostringstream krg;
  for (int i = 0; i < 4; ++i) {
    const double bed = 100.0 - 0.1 * i;
    krg << "CROSS_SECTION {\n   name = CS" << i + 1 << "\n   distance_coord = " << 0.1 * i << "\n   node_coords = ( (0,"
        << bed + 3 << "),(5," << bed << "),(15," << bed << "),(20," << bed + 3 << ") )\n}\n";
  }
  return krg.str();
}

// The blocks of a reference page by their path below the page's root ("DOMAIN/KORVCHAIN_1D"),
// with the tags that their tables list. A block's section starts at its anchor "block_<number>"
// (the number "1.2" of the second block inside the first), its name the first bold text there;
// a tag is the bold text of a table cell of its own.
std::map<std::string, std::set<std::string>> blocksOf(const std::string& page) {
  const std::string text = readTextFile(std::string(KORV_SOURCE_DIR) + "/docs/reference/" + page);
  const std::regex anchor(R"re(<a name="block_([0-9.]*)"></a>)re"), bold(R"re(<b>([^<]+)</b>)re"),
      tag(R"re(<td><b>([^<]+)</b></td>)re");
  std::vector<std::pair<std::string, std::size_t>> starts;  // number, position
  for (auto it = std::sregex_iterator(text.begin(), text.end(), anchor); it != std::sregex_iterator(); ++it)
    starts.emplace_back((*it)[1].str(), static_cast<std::size_t>(it->position()));
  std::map<std::string, std::string> pathOfNumber = {{"", ""}};
  std::map<std::string, std::set<std::string>> blocks;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::string& number = starts[k].first;
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1].second : text.size();
    const std::string section = text.substr(starts[k].second, end - starts[k].second);
    std::smatch name;
    if (number.empty() || !std::regex_search(section, name, bold)) continue;
    const std::size_t dot = number.rfind('.');
    const std::string parent = pathOfNumber[dot == std::string::npos ? "" : number.substr(0, dot)];
    const std::string path = parent.empty() ? name[1].str() : parent + "/" + name[1].str();
    pathOfNumber[number] = path;
    std::set<std::string>& tags = blocks[path];
    for (auto it = std::sregex_iterator(section.begin(), section.end(), tag); it != std::sregex_iterator(); ++it)
      tags.insert((*it)[1].str());
  }
  return blocks;
}

// Every block and tag of the KRC or KRG text that the page does not list, each named with its
// line and path.
std::vector<std::string> notInThePage(const std::string& input, const std::string& page) {
  const std::map<std::string, std::set<std::string>> blocks = blocksOf(page);
  std::vector<std::string> missing, path;
  std::istringstream lines(input);
  int number = 0;
  const auto joined = [&] {
    std::string text;
    for (const std::string& name : path) text += (text.empty() ? "" : "/") + name;
    return text;
  };
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::istringstream words(line);
    std::string word, next;
    if (!(words >> word)) continue;
    words >> next;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (word == "}") {
      path.pop_back();
    } else if (next == "{") {
      path.push_back(word);
      if (blocks.count(joined()) == 0) missing.push_back(where + "block " + joined() + " is not in " + page);
    } else if (next == "=") {
      const auto block = blocks.find(joined());
      if (block != blocks.end() && block->second.count(word) == 0)
        missing.push_back(where + "tag " + word + " of " + joined() + " is not in " + page);
    }
  }
  return missing;
}

TEST(ReferencePage, AModelWrittenFromTheReferenceAloneRuns) {
  const std::string folder = korv::testing::testFolder();
  const std::pair<std::string, std::string> files[] = {{"model.krc", model}, {"river.krg", geometry()}};
  for (const auto& [name, text] : files) {
    const std::string page = name == "river.krg" ? "doc_KORVCHAIN_GEOMETRY.html" : "doc_KORVELLA.html";
    for (const std::string& fault : notInThePage(text, page)) ADD_FAILURE() << name << ", " << fault;
    std::ofstream(folder + "/" + name) << text;
  }
  std::ofstream(folder + "/inflow.txt") << "0 5\n300 20\n";
  const korv::testing::ProcessResult result = korv::testing::runKrcToolChain(folder, "model.krc");
  EXPECT_EQ(result.exitCode, 0) << result.out.substr(result.out.size() > 3000 ? result.out.size() - 3000 : 0)
                                << result.err;
}

// The lookup itself: a block or a tag the reference does not know is named.
TEST(ReferencePage, ABlockOrTagMissingFromTheReferenceIsNamed) {
  const std::vector<std::string> missing =
      notInThePage("DOMAIN {\n   KORVCHAIN_1D {\n      river_name = a\n      RIVER {\n      }\n   }\n}\n",
                   "doc_KORVELLA.html");
  EXPECT_EQ(missing, (std::vector<std::string>{
                         "line 3: tag river_name of DOMAIN/KORVCHAIN_1D is not in doc_KORVELLA.html",
                         "line 4: block DOMAIN/KORVCHAIN_1D/RIVER is not in doc_KORVELLA.html"}));
}

}  // namespace
