// TubeProfile: the two-state profile of one flow tube (KPFlowTubes.h) over one suspension step.
// For a suspended class the tube holds the inflow state c next to its inflow edge and the
// downstream state d next to the flux edge, separated by a front across the flow placed so that
// the tube's mean is the cell's concentration b (physics/TwoStateProfile.h); during the step the
// front moves downstream with the cell's speed. The profile gives the time each state flows
// through the tube's piece of the flux edge, the volume delivered there, the state the edge
// sees at the end of the step and the state left at the end of the piece, and the areas that
// the exchange with the bed works on.
//
// Coordinates: x runs along the flow from the middle of the inflow side, whose extent along the
// flow is h = |tan(inflow angle)| W; the piece spans [xMin, xMax] = Lm -+ H/2 |sin(edge angle)|
// (a point Lm for a flux edge across the flow). The width grows from 0 to W over the inflow
// side (slope 1/|tan(inflow angle)|), stays W, and falls to 0 over the piece (slope 1/|tan(edge
// angle)|); where the two slanted parts overlap both act.
#pragma once

#include "KORVplane/mdpm/KPFlowTubes.h"

namespace KorvPlane {

class TubeProfile {
public:
  TubeProfile(const FlowTube& tube, double dt);

  struct Front {
    double x = 0.0;       // X, where the front stands
    double extent = 0.0;  // h, the extent of the inflow side along the flow
  };
  // Where the front stands when the area e lies upstream of it.
  Front frontPosition(double e) const;
  // The area the front sweeps from its start (upstream area e) to t, within the tube.
  double sweptArea(double t, double extent, double e) const;
  // The times within the step during which the inflow state (tc) and the downstream state (td)
  // flow through the piece, for a front from X to t at the speed.
  void splitTimeStep(double x, double speed, double t, double& tc, double& td) const;

  struct Transport {
    double inflowArea = 0.0;     // holding the inflow state at the start of the step
    double sweptArea = 0.0;      // swept by the front during the step
    double remainingArea = 0.0;  // still holding the downstream state at its end
    double edgeState = 0.0;      // what the flux edge sees at the end of the step
    double endState = 0.0;       // left at the end of the piece
    double volume = 0.0;         // delivered through the flux edge [m3], for the edge's discharge
    bool frontPassed = false;    // the front passed the start of the piece
  };
  // One class with the cell's concentration b, inflow state c and downstream state d, at the
  // cell's speed, through a flux edge of discharge q [m3/s]. A front that has not reached the
  // piece of a tube with no downstream area left is a level-1 error.
  Transport transport(double b, double c, double d, double speed, double q) const;

  double xMin() const { return xMin_; }
  double xMax() const { return xMax_; }
  bool isAcrossTheFlow() const { return acrossTheFlow_; }

private:
  double width_, area_, meanLength_, covered_, dt_;
  double f_, g_;  // |tan| of the edge angle and of the inflow angle
  double sine_, cosine_;
  double xMin_, xMax_;
  bool acrossTheFlow_;
};

}  // namespace KorvPlane
