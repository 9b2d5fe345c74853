// Fuzz target: the readers of series and data files (key-value series with their row checks,
// all numbers of a file, one value per line). Any input ends in values or in KorvException.
#include "FuzzInput.h"

#include "KORVcommon/setup/parser/DataReader.h"
#include "KORVcommon/setup/parser/SeriesFile.h"
#include "KorvException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = korv::fuzz::writeInputFile("series.txt", data, size);
  const korv::fuzz::QuietStreams quiet;
  try {
    setup::readSeriesFile(path);
  } catch (const KorvException&) {
  }
  try {
    setup::DataReader::readNumbers(path);
  } catch (const KorvException&) {
  }
  try {
    setup::DataReader::readLineValues(path);
  } catch (const KorvException&) {
  }
  return 0;
}
