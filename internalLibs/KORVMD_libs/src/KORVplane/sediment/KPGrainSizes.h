// The grain size that the hydraulics and the bed forms read from the bed: the d90 of every
// control volume's active layer (BedloadContrVol::updateD90: 3 d with one grain class, the
// mixture's d90 with several, the FRICTION block's fixed_bed_d90 where no material is left) and,
// per cell, the mean over its corners. prepareControlVolumeD90 runs once before the first step,
// so that the first step's grain roughness and bed forms see the bed as it starts; the bed
// update refreshes the d90 after every bed change where it is read (SedCalc::updatesD90).
#pragma once

namespace Korvella {
class RegionFailure;
}

namespace KorvPlane {

class Element;
class GridV;

// A parallel loop over the control volumes. A failed condition is kept in the failure.
void prepareControlVolumeD90(GridV& gridV, Korvella::RegionFailure& failure);
// The mean d90 of the control volumes at the cell's corners [m].
double cornerD90(const Element& cell);
// The cell's friction value from that d90 through its friction law (grain_size_friction).
void takeGrainRoughness(Element& cell);

}  // namespace KorvPlane
