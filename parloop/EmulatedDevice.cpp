/*
 * Plays the device's part in host memory. Uploads fill a separate buffer per data array, and a
 * loop call goes from beginLoop through loopMemory and the copies to launched after each pass,
 * then synchronise at the end. Passes counted on the way reach the per-loop record only in
 * synchronise.
 */
#include "parloop/EmulatedDevice.h"

#include "KorvException.h"

#include <cstring>
#include <utility>

namespace parloop {

namespace {

std::size_t bytesOf(const Dat& dat) {
  return static_cast<std::size_t>(dat.set().size()) * dat.dim() * dat.elementSize();
}

}  // namespace

void EmulatedDevice::download(Dat& dat) {
  events_.push_back("download " + dat.name());
  std::memcpy(dat.rawData(), dat.deviceData(), bytesOf(dat));
}

void EmulatedDevice::upload(Dat& dat) {
  events_.push_back("upload " + dat.name());
  const std::size_t bytes = bytesOf(dat);
  if (bytes == 0) return;
  // The first upload finds a null entry and allocates; later ones reuse the buffer, so the device
  // address stays the same until release.
  std::unique_ptr<unsigned char[]>& copy = copies_[&dat];
  if (!copy) {
    copy = std::make_unique<unsigned char[]>(bytes);
    dat.setDeviceData(copy.get());
  }
  std::memcpy(copy.get(), dat.rawData(), bytes);
}

void EmulatedDevice::uploadConstant(const Constant& constant) {
  events_.push_back("constant " + constant.name);
  const auto* values = static_cast<const unsigned char*>(constant.data);
  constants_[constant.name].assign(values, values + static_cast<std::size_t>(constant.count) * constant.elementSize);
}

void EmulatedDevice::release() {
  // This dereferences the data, so they must still be alive here. Clearing their pointers first
  // leaves none aimed at a freed buffer.
  for (auto& copy : copies_) const_cast<Dat*>(copy.first)->setDeviceData(nullptr);
  copies_.clear();
  constants_.clear();
  scratch_.clear();
}

void EmulatedDevice::beginLoop() {
  scratch_.clear();
  passesOfCall_ = 0;
}

void* EmulatedDevice::loopMemory(std::size_t bytes) {
  // Growing the vector moves the owning pointers, not the areas, so addresses handed out earlier
  // in the call stay valid.
  return scratch_.emplace_back(std::make_unique<unsigned char[]>(bytes > 0 ? bytes : 1)).get();
}

void EmulatedDevice::copyToDevice(void* device, const void* host, std::size_t bytes) { std::memcpy(device, host, bytes); }

void EmulatedDevice::copyToHost(void* host, const void* device, std::size_t bytes) { std::memcpy(host, device, bytes); }

void EmulatedDevice::launched(std::string_view loop, const DeviceLaunch& launch, const LaunchPass&) {
  // Checked before anything is recorded, so a refused launch adds no event and no pass.
  if (!refusal_.empty()) korv::fail("Loop '" + std::string(loop) + "' could not be launched on the device: " + refusal_ + ".");
  events_.push_back("launch " + std::string(loop));
  ++passesOfCall_;
  throughMaps_ = launch.plan != nullptr;
}

void EmulatedDevice::synchronise(std::string_view loop) {
  if (passesOfCall_ == 0) return;
  // Calls of 3 and 5 passes under one name give calls 2, launches 8 and widestCall 5.
  LoopLaunches& record = launches_.try_emplace(std::string(loop)).first->second;
  ++record.calls;
  record.throughMaps = throughMaps_;
  record.launches += passesOfCall_;
  if (passesOfCall_ > record.widestCall) record.widestCall = passesOfCall_;
  passesOfCall_ = 0;
}

std::vector<std::string> EmulatedDevice::takeEvents() { return std::exchange(events_, {}); }

const void* EmulatedDevice::constant(std::string_view name) const {
  const auto found = constants_.find(name);
  return found == constants_.end() ? nullptr : found->second.data();
}

namespace {
std::unique_ptr<EmulatedDevice>& current() {
  static std::unique_ptr<EmulatedDevice> device;
  return device;
}
}  // namespace

DeviceMirror& startEmulatedDevice() {
  // Destroys the device of an earlier start, so references to that one become invalid.
  current() = std::make_unique<EmulatedDevice>();
  return *current();
}

EmulatedDevice& emulatedDevice() {
  KORV_ASSERT(current(), "parloop/EmulatedDevice", "the emulated device has not been started");
  return *current();
}

}  // namespace parloop
