// KRv4_KORVMD_results: the results stage of a multi-domain model. It reads the main results file
// of the run (-r) and writes one XDMF document (-o, default "results.xdmf") describing every 2D
// sub-domain's mesh and every stored result at every output time (dataio::multiDomainBuilder).
// The document points into the results file: no auxiliary file is written, nothing is derived.
// A relative -r is written relative to the document's folder (an absolute one as given), so the
// document opens from any folder and still opens when copied along with the results.
#include "KorvellaMain.h"

#include "DocumentPaths.h"
#include "KorvException.h"
#include "MultiDomainXdmf.h"
#include "ResultsSchema.h"
#include "fronts/DomainDetector.h"
#include "h5io/Exceptions.h"
#include "h5io/PlaneResultsLayout.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

const char* const unit = "main_results_md";

class KorvellaResults : public KorvellaMain {
public:
  KorvellaResults() : KorvellaMain("results", "KORVMD", "results") { schema = resultsSchema(); }

  bool isMultiDomain() const {
    try {
      return domaindetector::detectDomainFromResultsFile(resultsArg->getValue()) ==
             domaindetector::KORVMD;
    } catch (const domaindetector::Exception& failure) {
      korv::fail(std::string("Reading the domain from the results file failed.\n") + failure.what());
    }
  }

  dataio::ElementBuilder buildDomain() const {
    const std::string& results = resultsArg->getValue();
    try {
      const h5io::File file = h5io::openFile(results, h5io::ReadOnly);
      KORV_ASSERT(h5io::exists(file, h5io::plane::SubDomainsPath), unit,
                  "The results file does not contain results.");
      return dataio::multiDomainBuilder(file, resultsInDocument());
    } catch (const h5io::Exception& failure) {
      korv::fail("Reading the results from the results file '" + results + "' failed.\n" +
                 h5io::textAfterNaming(failure, results));
    }
  }

  // The results file as the data items name it.
  std::string resultsInDocument() const {
    const std::string& results = resultsArg->getValue();
    if (std::filesystem::path(results).is_absolute()) return results;
    return dataio::pathFromDocument(results, outputArg->getValue());
  }

protected:
  void addArguments() override {
    resultsArg = std::make_unique<TCLAP::ValueArg<std::string>>(
        "r", "results", "h5 file with simulation results", true, "", "string");
    add(*resultsArg);
    outputArg = std::make_unique<TCLAP::ValueArg<std::string>>(
        "o", "output", "name of file for storing results", false, "results.xdmf", "string");
    add(*outputArg);
  }

  bool validatesConfiguration() override { return true; }

  void runProgram() override {
    KORV_ASSERT(isMultiDomain(), unit, "The results file is not from a KORVMD simulation.");
    // Built before the output is opened, so a file that cannot be read leaves no empty document.
    const dataio::XmlDocument document =
        dataio::buildXdmfDocument(dataio::createXdmfDocument(), buildDomain());
    std::ofstream output(outputArg->getValue(), std::ios::trunc);
    dataio::saveXdmfDocument(output, document);
    output.flush();
    KORV_ASSERT(output.good(), unit, "Writing the XDMF file failed.");
  }

private:
  std::unique_ptr<TCLAP::ValueArg<std::string>> resultsArg;
  std::unique_ptr<TCLAP::ValueArg<std::string>> outputArg;
};

}  // namespace

int main(int argc, char** argv) {
  KorvellaResults program;
  program.parse(argc, argv);
  return program.run();
}
