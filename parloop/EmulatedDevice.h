// The emulated device: a LoopDevice without a GPU, for proving device runs on any machine.
//
// Its device copies are host buffers of their own, apart from the data's host arrays, so a
// device run on it keeps two copies of every data array exactly as a CUDA run does: a copy the
// runtime misses, or a write it does not mark, shows as wrong numbers. Loops compiled by the
// host compiler run on it with the CUDA device's launch description (LoopDevice.h,
// detail/EmulatedLoop.h). It counts what it does: every copy of data and constants and every
// launch, in order, so that tests can check the device protocol.
//
//   parloop::registerDeviceStart(&parloop::startEmulatedDevice);
//   parloop::setBackend(parloop::Backend::Device);
//   parloop::init(0);   // installs the emulated device
#pragma once

#include "parloop/LoopDevice.h"
#include "parloop/Runtime.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace parloop {

class EmulatedDevice final : public LoopDevice {
public:
  // The launches of one loop name.
  struct LoopLaunches {
    long long calls = 0;     // device calls that launched at least once
    long long launches = 0;  // launches (passes) over all calls
    int widestCall = 0;      // most launches of one call
    bool throughMaps = false;  // launched colour by colour from a plan
  };

  bool runsHostCompiledLoops() const override { return true; }
  void download(Dat& dat) override;
  void upload(Dat& dat) override;
  void uploadConstant(const Constant& constant) override;
  void release() override;
  const int* table(const Map& map) override { return map.table(); }
  const int* order(const Plan& plan) override { return plan.blockOrder.data(); }
  void beginLoop() override;
  void* loopMemory(std::size_t bytes) override;
  void copyToDevice(void* device, const void* host, std::size_t bytes) override;
  void copyToHost(void* host, const void* device, std::size_t bytes) override;
  void launched(std::string_view loop, const DeviceLaunch& launch, const LaunchPass& pass) override;
  void synchronise(std::string_view loop) override;

  // Makes every later launch fail as a device that refuses it would (empty: accept again).
  void refuseLaunches(std::string reason) { refusal_ = std::move(reason); }

  // What happened since the last take, in order: "upload <data>", "download <data>",
  // "constant <name>", "launch <loop>" (one per launch).
  std::vector<std::string> takeEvents();
  const std::map<std::string, LoopLaunches, std::less<>>& launches() const { return launches_; }
  // The device copy of a declared constant; null before its upload.
  const void* constant(std::string_view name) const override;

private:
  std::vector<std::string> events_;
  std::map<std::string, LoopLaunches, std::less<>> launches_;
  std::map<const Dat*, std::unique_ptr<unsigned char[]>> copies_;
  std::map<std::string, std::vector<unsigned char>, std::less<>> constants_;
  std::vector<std::unique_ptr<unsigned char[]>> scratch_;
  std::string refusal_;
  int passesOfCall_ = 0;
  bool throughMaps_ = false;
};

// The DeviceStart of the emulated device: a fresh device each time the runtime starts.
DeviceMirror& startEmulatedDevice();
// The device that startEmulatedDevice returned last.
EmulatedDevice& emulatedDevice();

}  // namespace parloop
