// A device mirror without a device: it records what the runtime asks it to copy. Its
// "device copy" of a data array is the host array itself.
#pragma once

#include "parloop/parloop.h"

#include <string>
#include <vector>

namespace parloop::testing {

class RecordingMirror : public DeviceMirror {
public:
  void download(Dat& dat) override { downloaded.push_back(dat.name()); }
  void upload(Dat& dat) override {
    uploaded.push_back(dat.name());
    dat.setDeviceData(dat.rawData());
  }
  void uploadConstant(const Constant& constant) override { constants.push_back(constant.name); }
  void release() override { ++releases; }

  std::vector<std::string> downloaded;
  std::vector<std::string> uploaded;
  std::vector<std::string> constants;
  int releases = 0;
};

}  // namespace parloop::testing
