#include "KORVchain1d/KCSinkFile.h"

#include "KORVcore/MessageReporter.h"

namespace KorvChain {

SinkFile::SinkFile(double startTime, double interval)
    : clock_(startTime), interval_(interval), lastOutput_(startTime) {}

void SinkFile::open(const std::string& path, const std::string& header) {
  if (!file_.open(path)) {
    Korvella::getMessageReporter().report(
        2, "The lateral source result file '" + path +
               "' cannot be opened; the source's discharges are not written.");
    return;
  }
  file_ << header << '\n';
  file_.written();
}

bool SinkFile::due() {
  if (clock_ <= lastOutput_ + interval_) return false;
  lastOutput_ += interval_;
  return true;
}

}  // namespace KorvChain
