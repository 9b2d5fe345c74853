// SourceSkGuinot: the exchange term of a plane cell with the bed under the "mdpm" scheme. It
// works on the parcels whose upstream cell it is (they register while the edge fluxes are made,
// several edges at once, one at a time under the term's lock), in the order of their flux edges
// and numbers, so that the result does not depend on the threads. For class k of a wet cell:
//
//   b_i = z_i - the bottom of the active layer at corner i, b their mean, e_i = f_i,k b_i the part
//   of it that class k fills there and e the mean of those, and the largest pickup rate the bed
//   can give R = e (1 - p) ttf_k / dt;
//   without parcels only deposition, -D_k of the cell's concentration;
//   per parcel: E = E_k times the pickup factor on both sides of its front (at most R, where
//   b > 0; none where b <= 0); D_L of the inflow edge's upper concentration, D_R of the state
//   the parcel's predecessor of the same number left at its flux edge (or that edge's upper
//   concentration); the exchange (E - D_L) dt (inflow area + half the swept area) upstream of the
//   front and (E - D_R) dt (remaining area + half the swept area) downstream of it; in a flowing
//   cell with water the parcel's end and edge states of the class change by (E - D) dt / h of
//   their side, at least 0;
//   the net rate is the sum of the exchanges / dt / the cell's area; each corner's bed-load
//   element gains A / N of it, or, of a net pickup that was limited or of which an equal share
//   would take more than a corner holds, in proportion to e_i / e.
//
// The parcel list is the step's: emptied (clearParcels) before its parcels are deleted.
#pragma once

#include "KORVplane/suspension/KPSourceSk.h"

#include <mutex>
#include <vector>

namespace KorvPlane {

class AdvectionEntity;

class SourceSkGuinot : public SourceSk {
public:
  using SourceSk::SourceSk;

  double calTerms(std::size_t k, Element& cell, double dt) override;
  // A parcel of this cell; any thread.
  void registerParcel(AdvectionEntity& parcel);
  void clearParcels() { parcels_.clear(); }
  std::size_t getNumParcels() const { return parcels_.size(); }

private:
  std::vector<AdvectionEntity*> parcels_;  // not owned
  std::mutex registration_;
  bool sorted_ = false;
};

}  // namespace KorvPlane
