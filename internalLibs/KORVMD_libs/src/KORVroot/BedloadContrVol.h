// Bed-load control volumes (active layers) and the soil layers below them.
//
// A BedloadContrVol belongs to one soil and holds its grain mixture, its thickness hm and the
// level of its lower boundary; after every bed change the soil calls update(zNew, zOld), which
// recomputes hm by one of three rules: constant, a factor times d90, or Borah's erosion and
// deposition rule. Only the Borah rule uses the registered grain classes.
#pragma once

#include "KORVcore/GrainMixture.h"
#include "KORVroot/SedParameters.h"

#include <memory>
#include <vector>

namespace Korvella {

class SoilLayer {
public:
  explicit SoilLayer(const ISedParameters* sedParameters) : mixture_(sedParameters) {}
  virtual ~SoilLayer() = default;

  double getValue() const { return value_; }
  void setValue(double value) { value_ = value; }
  GrainMixture& getMixture() { return mixture_; }
  const GrainMixture& getMixture() const { return mixture_; }

private:
  double value_ = 0.0;
  GrainMixture mixture_;
};

class BedloadContrVol {
public:
  BedloadContrVol(const SedParameters& sedParameters, GrainMixture mixture);
  virtual ~BedloadContrVol() = default;

  // Recomputes hm after the bed surface moved from zOld to zNew; the lower boundary is then
  // zNew - hm and the thickness hm (0 when hm is negative).
  virtual void update(double zNew, double zOld) = 0;
  // Notes a grain class for the next update.
  virtual void registerGrainClass(int classIndex) = 0;
  virtual bool isConstant() const { return false; }

  // d90 of the mixture; 3 d for a single class; the fixed-bed d90 without material.
  void updateD90();

  GrainMixture& getMixture() { return mixture_; }
  const GrainMixture& getMixture() const { return mixture_; }
  double getThickness() const { return thickness_; }
  double getLowerBoundary() const { return lowerBoundary_; }
  double getD90() const { return d90_; }
  // The d90 as a continued run kept it.
  void setD90(double d90) { d90_ = d90; }
  const SedParameters& getSedParameters() const { return sedParameters_; }

  // Lower boundary zNew - hm, thickness hm (0 when hm is negative).
  void setThickness(double hm, double zNew);

  // What a bed change alters of the control volume (its mixture, thickness, lower boundary and
  // d90), taken and given back exactly by a model that computes a step again.
  struct State {
    std::vector<double> fractions;
    double thickness = 0.0;
    double lowerBoundary = 0.0;
    double d90 = 0.0;
  };
  void keepState(State& state) const;
  void takeBackState(const State& state);

protected:
  double finestDiameter() const { return sedParameters_.getGrainDiameter(0); }
  double coarsestDiameter() const;

  const SedParameters& sedParameters_;
  GrainMixture mixture_;
  double thickness_ = 0.1;
  double lowerBoundary_ = 0.0;
  double d90_ = 0.0;
};

class BedloadContrVolConst : public BedloadContrVol {
public:
  BedloadContrVolConst(const SedParameters& sedParameters, GrainMixture mixture,
                       double thickness);
  void update(double zNew, double zOld) override;
  void registerGrainClass(int) override {}
  bool isConstant() const override { return true; }

private:
  double constantThickness_;
};

// hm = factor * d90, at least the finest diameter.
class BedloadContrVolMean : public BedloadContrVol {
public:
  BedloadContrVolMean(const SedParameters& sedParameters, GrainMixture mixture, double factor);
  void update(double zNew, double zOld) override;
  void registerGrainClass(int) override {}

private:
  double thicknessFromMixture() const;
  double factor_;
};

class BedloadContrVolBorah : public BedloadContrVol {
public:
  BedloadContrVolBorah(const SedParameters& sedParameters, GrainMixture mixture);
  void update(double zNew, double zOld) override;
  void registerGrainClass(int classIndex) override;

private:
  static constexpr int noLowest = 100000;
  static constexpr int noHighest = -100000;
  double factor_ = 20.0;
  int lowestClass_ = noLowest;
  int highestClass_ = noHighest;
};

// The control volume of a soil from the MORPHOLOGY > PARAMETER values: the kind of
// control_volume_type, control_volume_thickness (constant rule) and control_volume_factor.
std::unique_ptr<BedloadContrVol> createBedloadContrVol(const SedParameters& sedParameters,
                                                       const std::string& type,
                                                       double constantThickness, double factor,
                                                       GrainMixture mixture);

// The constant thickness of a 2D soil: the smallest thickness whose material index is one of
// the soil's elements' indices, or 3 times the largest grain diameter when none matches.
double planeConstantThickness(const std::vector<int>& thicknessIndices,
                              const std::vector<double>& thicknesses,
                              const std::vector<int>& elementMaterialIndices,
                              const SedParameters& sedParameters);

// The soil that a lower boundary passed going down from the level top to the level bottom:
// each passed layer (top first, each reaching down to its own bottom level) from the level above
// it to its bottom, then the layer the boundary now lies in (none when it passed them all) from
// the last passed bottom down to bottom. weighted[i] receives the summed thickness times the
// fraction of grain class i (classes of the layers' mixtures); returns the summed thickness.
double passedSoil(double top, const std::vector<const SoilLayer*>& passed, const SoilLayer* current, double bottom,
                  std::vector<double>& weighted);

}  // namespace Korvella
