// InitialConditions: the wetted area and discharges of every element before the first step:
// dry, from a file of the hydraulic restart layout ("#time: t", a header line, rows of name, A,
// Q and optionally Qnum, closed by a line starting with '#' or a first word "end"), or a steady
// backwater curve computed upstream from a downstream level and discharge with the energy
// equation (standard step).
#pragma once

#include "KORVcoupling/KeptSeries.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace KORVparse {
class IRic1d;
}

namespace KorvChain {

class Grid;

class InitialConditions {
public:
  virtual ~InitialConditions() = default;
  virtual void apply(Grid& grid) = 0;
  double getInitialTime() const { return initialTime_; }
  void setInitialTime(double time) { initialTime_ = time; }

protected:
  std::map<std::string, std::vector<double>> valuesByName_;
  double initialTime_ = 0.0;
};

class InitialDry : public InitialConditions {
public:
  void apply(Grid& grid) override;
};

class InitialFile : public InitialConditions {
public:
  // Reads the file (INITIAL file, relative to the working directory) at once; a file that
  // cannot be opened, a row whose numbers cannot be read (or are not finite) and a second row
  // of a cross section are errors naming file and line; apply needs a row for every cross
  // section of the chain (rows of others are not used).
  // After its closing line a restart may hold what its coupled interfaces kept and the digest of
  // the cross sections it fits (KCRestart); after the "#end" of a file that holds them, a line
  // that is none of these sections is an error naming file and line (what follows the closing
  // line of a file without them is not read). A file ending with a checksum line (TextChecksum.h) must
  // match it.
  InitialFile(const KORVparse::IRic1d& block, const std::string& workingDirectory);
  void apply(Grid& grid) override;
  // By interface name; empty for a file without them. The line of each one's header.
  const std::map<std::string, Korvella::KeptSeries>& getCouplingSeries() const { return couplingSeries_; }
  const std::map<std::string, int>& getCouplingLines() const { return couplingLines_; }
  // The file as read and the time on its first line, which a start time may replace as the
  // initial time.
  const std::string& getPath() const { return path_; }
  double getFileTime() const { return fileTime_; }
  // The digest of the cross sections the state fits and, where its run's bed had moved from
  // them, that of those the run read; none for a file without a "#geometry_digest" line (of an
  // earlier version).
  const std::optional<std::string>& getGeometryDigest() const { return geometryDigest_; }
  const std::optional<std::string>& getReadGeometryDigest() const { return readGeometryDigest_; }

private:
  void read(std::istream& in, const std::string& path);
  void readCouplingSeries(std::istream& in, const std::string& path, int line);

  std::map<std::string, Korvella::KeptSeries> couplingSeries_;
  std::map<std::string, int> couplingLines_;
  std::string path_;
  double fileTime_ = 0.0;
  std::optional<std::string> geometryDigest_;
  std::optional<std::string> readGeometryDigest_;
};

class InitialDown : public InitialConditions {
public:
  InitialDown(double waterLevel, double discharge)
      : waterLevel_(waterLevel), discharge_(discharge) {}
  void apply(Grid& grid) override;

private:
  double waterLevel_;
  double discharge_;
};

}  // namespace KorvChain
