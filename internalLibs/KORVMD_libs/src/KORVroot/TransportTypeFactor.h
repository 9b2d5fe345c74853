// The transport-type factor of the suspended-load exchange: how much of a grain class travels
// in suspension, from x = u* / w (shear velocity over settling velocity).
//
//   van Rijn:  0 up to x = 0.463, max(0, 0.325 ln x + 0.25) up to 10.05, 1 above
//   Bagnold:   0 up to x = 1, (0.325 ln x + 0.25) m below 10, m from 10 on
// (physics/Suspension.h).
#pragma once

#include <memory>
#include <string>

namespace Korvella {

class TransportTypeFactor {
public:
  virtual ~TransportTypeFactor() = default;
  virtual double computeFactor(double shearVelocity, double settlingVelocity) const = 0;
};

class TransportTypeFactorVanRijn : public TransportTypeFactor {
public:
  double computeFactor(double shearVelocity, double settlingVelocity) const override;
};

class TransportTypeFactorBagnold : public TransportTypeFactor {
public:
  explicit TransportTypeFactorBagnold(double multiplier) : multiplier_(multiplier) {}
  double computeFactor(double shearVelocity, double settlingVelocity) const override;

private:
  double multiplier_;
};

// "vanrijn" or "bagnold" (multiplier 1); none for any other keyword.
std::unique_ptr<TransportTypeFactor> createTransportTypeFactor(const std::string& keyword);

}  // namespace Korvella
