/*
 * Compares the times and geometry digests of the restart files a river chain starts from, and
 * reports sets that do not belong together. checkContinuedBeds walks the chain regions of an input
 * tree, turns the files they name into stamps and hands these to the other two checks: the times
 * first, then the digests. Those two work on stamps alone and open no file, so a caller that
 * already has the data can use them directly. Nothing is kept between calls; the outcome is a
 * message or silence.
 */
#include "KORVchain/outputs/KCContinuedBed.h"

#include "KORVchain/hydraulics/KCInitialConditions.h"
#include "KORVchain/outputs/KCSedRestart.h"
#include "KORVchain/outputs/KCTopoRestart.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/RestartGeometry.h"
#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRbedic1d.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/IRic1d.h"
#include "KORVparse/chain/IRmorph1d.h"
#include "KORVparse/top/IRdomain.h"
#include "KORVparse/top/KorvellaInputRoot.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KorvChain {

namespace {

std::string describe(const RestartStamp& stamp) {
  return "the " + stamp.kind + " '" + stamp.file + "' (" +
         (stamp.time ? KORVtools::toString(*stamp.time) + " s" : "no time: an earlier version wrote it") + ")";
}

// Topography restarts of earlier versions print their time with 6 significant digits.
bool sameTime(double a, double b) {
  // The tolerance is relative, because rounding to 6 significant digits shifts a number by at most
  // 5e-6 of its size. A time of 123456.7 s printed as 123457 is off by 0.3, within the 0.617
  // allowed here. Two zero times agree because the comparison includes equality.
  return std::fabs(a - b) <= 5e-6 * std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

void checkContinuedBed(const std::string& region, const RestartStamp& sediment,
                       const RestartStamp& topography,
                       const std::optional<RestartStamp>& hydraulic) {
  const std::string which = "The region '" + region + "' ";
  // This case has to be settled before the comparison below, which passes over stamps without a
  // time and would let such a geometry through unnoticed.
  if (!topography.time) {
    Korvella::getMessageReporter().report(
        1, which + "continues its bed from " + describe(sediment) + ", but its GEOMETRY file '" +
               topography.file + "' is no topography restart (its first line "
               "does not say \"// topology at <t> s\"): its cross sections would start from "
               "another bed. Give as GEOMETRY file the topography restart written with the "
               "sediment restart, \"<region>_topo_restart.krg\".");
    return;
  }
  // The order decides both the wording of the message and the reference: the first stamp that has
  // a time, the hydraulic one if it has any, is what the others are measured against.
  std::vector<RestartStamp> stamps;
  if (hydraulic) stamps.push_back(*hydraulic);
  stamps.push_back(sediment);
  stamps.push_back(topography);
  std::optional<double> first;
  bool agree = true;
  std::string list;
  for (const RestartStamp& stamp : stamps) {
    list += (list.empty() ? "" : ", ") + describe(stamp);
    // A stamp without a time is still listed in the message, but it neither becomes the reference
    // nor counts as a disagreement.
    if (!stamp.time) continue;
    if (!first) first = stamp.time;
    // Comparing with the first time, not with the neighbour, keeps small deviations from adding
    // up. With 3600, 3600 and 7200 s the last differs by 3600 against a tolerance of 0.036, so
    // agree turns false; the loop still runs on so that the list names all the files.
    agree = agree && sameTime(*first, *stamp.time);
  }
  if (agree) return;
  Korvella::getMessageReporter().report(
      1, which + "continues from restarts of different times: " + list +
             ". Continue from the restarts of one time: the sediment and the topography restart "
             "hold the last time written (\"<region>_sedrestart.dat\", \"<region>_topo_restart.krg\"), "
             "their previous ones the time before (\"<region>_sedrestart_previous.dat\", "
             "\"<region>_topo_restart_previous.krg\"), the hydraulic restart of a time is "
             "\"<region>_restart_<t>.dat\".");
}

void checkRestartGeometry(const std::string& region, const ChainGeometry& geometry,
                          const RestartStamp& restart) {
  // An empty refusal means there is nothing to report; otherwise the text becomes the start of the
  // error below.
  const std::string refusal = Korvella::otherGeometryRefusal(
      region, "the " + restart.kind + " '" + restart.file + "'", restart.geometryDigest,
      "the cross sections of its GEOMETRY file '" + geometry.file + "'", geometry.digest);
  if (refusal.empty()) return;
  // An absent digest never equals a string, so a restart that names no read geometry goes on to
  // the error. If the state fits digest B and its run read A, a chain reading A gets this warning,
  // while one reading C gets the error.
  if (restart.readGeometryDigest == geometry.digest) {
    Korvella::getMessageReporter().report(
        2, "The region '" + region + "' continues the water of the " + restart.kind + " '" + restart.file +
               "' on the cross sections of its GEOMETRY file '" + geometry.file +
               "', which its run read, but from which its bed had moved: the water starts on the bed of the file. "
               "To continue the bed too, continue MORPHOLOGY from the sediment restart of that time and take the "
               "topography restart written with it as GEOMETRY file.");
    return;
  }
  Korvella::getMessageReporter().report(
      1, refusal + " The restarts of a moving bed fit the topography restart written with them, "
                   "\"<region>_topo_restart.krg\", which the continued run takes as its GEOMETRY file.");
}

void checkContinuedBeds(const KORVparse::KorvellaInputRoot& root) {
  if (root.dom_ptr == nullptr) return;
  const std::string& workingDirectory = Korvella::getSettings().workingDirectory;
  for (const KORVparse::IRcalc1d* region : root.dom_ptr->cr1d_ptrV) {
    // The rest of the loop body dereferences geom_ptr, so a region without geometry is passed
    // over.
    if (region->geom_ptr == nullptr) continue;
    std::optional<RestartStamp> hydraulic;
    const KORVparse::IRic1d* initial = region->hydr_ptr != nullptr ? region->hydr_ptr->ic_ptr : nullptr;
    // Without an initial block the kind stays empty and matches neither keyword below, which
    // leaves the hydraulic stamp absent.
    const std::string kind = initial != nullptr ? KORVtools::toUpperCase(initial->initialType_) : "";
    if (kind == "FILEINPUT" || kind == "CONTINUE") {
      const InitialFile file(*initial, workingDirectory);
      hydraulic = RestartStamp{"hydraulic restart", file.getPath(), file.getFileTime(), file.getGeometryDigest(),
                               file.getReadGeometryDigest()};
    }
    std::optional<RestartStamp> sediment;
    const KORVparse::IRmorph1d* morphology = region->morph_ptr;
    // Holds the resolved path of the geometry file, not its content; it serves both the topography
    // stamp and the messages.
    const std::string geometry = Korvella::resolvePath(region->geom_ptr->file_, "");
    if (morphology != nullptr && morphology->initial_ptr != nullptr && morphology->initial_ptr->type == "continue") {
      const std::string& sedimentFile = morphology->initial_ptr->file;
      const SedimentRestartStamp stamp = readSedimentRestartStamp(sedimentFile);
      sediment = RestartStamp{"sediment restart", Korvella::resolvePath(sedimentFile, ""), stamp.time,
                              stamp.geometryDigest};
      // Times are compared just for a region whose bed continues; a hydraulic restart on its own
      // goes through the digest check alone.
      checkContinuedBed(region->regionName, *sediment,
                        {"topography restart", geometry, readTopographyStamp(geometry).time}, hydraulic);
    }
    const KORVparse::GeometryFile* file = region->geom_ptr->geometryFile();
    const std::optional<std::string> digest =
        file != nullptr ? file->chainDigest(region->geom_ptr->cross_section_order_) : std::nullopt;
    // Without a geometry file object or a digest there is nothing to hold the restarts against.
    if (!digest) continue;
    // Sediment and hydraulic restarts are checked separately, so one region can draw a message for
    // both.
    for (const std::optional<RestartStamp>& restart : {sediment, hydraulic})
      if (restart) checkRestartGeometry(region->regionName, {geometry, *digest}, *restart);
  }
}

}  // namespace KorvChain
