// The lateral-slope deviation of the bed load: on a bed tilted across the flow the nodal
// bed-load vectors turn downslope by atan(f (theta_c / theta)^0.5 s) (1 %); with
// scale_lateral_transport "no" the transverse part f (theta_c / theta)^0.5 s c is added instead;
// without a DIRECTION block the vectors follow the flow.
#include "BedloadTestSupport.h"

#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPCellSediment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using planetest::BedloadModel;

std::string withDirection(const std::string& scale) {
  std::string text = planetest::singleGrainMorphology();
  const std::string bedload = "         BEDLOAD {\n";
  text.insert(text.find(bedload) + bedload.size(),
              "            DIRECTION {\n               lateral_transport_type = lateral_bed_slope\n"
              "               lateral_index = ( 1 )\n               lateral_transport_factor = 1.5\n"
              "               scale_lateral_transport = " + scale + "\n            }\n");
  return text;
}

TEST(PlaneBedloadLateral, ACrossTiltedBedTurnsTheBedLoadDownslope) {
  const double s = 0.05, h = 1.0, u = 1.5, g = 9.81, d = 0.005;
  // z falls towards +y: downslope is to the left of a flow in +x.
  const auto bed = [s](double x, double y) { return -0.002 * x - s * y; };
  const double cf = 30.0 * std::pow(h, 1.0 / 6.0) / std::sqrt(g);
  const double theta = u * u / (cf * cf) / (1.65 * g * d);
  const double tanDelta = 1.5 * std::sqrt(0.047 / theta) * s;
  for (const char* scale : {"yes", "no", ""}) {
    BedloadModel model(planetest::rectangleMesh(10, 4, 5.0, 2.5, true, bed),
                       planetest::regionWithMorphology(std::string(scale).empty() ? planetest::singleGrainMorphology()
                                                                                  : withDirection(scale)));
    model.setUniformDischarge(h, u * h);
    model.start();
    model.step(1.0);
    const KorvPlane::CellSediment& cell = *model.grid->getElement(20).getSediment();
    const Korvella::Vector2 q = cell.totalVectors_.at(0);
    if (std::string(scale) == "yes") {
      EXPECT_NEAR(std::atan2(q.y, q.x), std::atan(tanDelta), 0.01 * std::atan(tanDelta));
    } else if (std::string(scale) == "no") {
      EXPECT_NEAR(q.y / q.x, tanDelta, 0.01 * tanDelta);
    } else {
      EXPECT_EQ(q.y, 0.0);
      EXPECT_GT(q.x, 0.0);
    }
  }
}

}  // namespace
