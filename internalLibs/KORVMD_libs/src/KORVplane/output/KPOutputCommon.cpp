/*
 * Turns requested names into lists of plain and accumulated values and keeps the numbers behind
 * them. setValues fills the lists, initialize sizes the accumulators, and updateTrackData then
 * folds in one step after another. For booked rates getRecordValue compares with the volumes that
 * markRecord stored, so markRecord belongs after the record's values have been read. keptState and
 * takeUpState walk the same arrays in the same order, and takeUpState needs initialize to have run
 * first, since it checks the state against the sizes made there.
 */
#include "KORVplane/output/KPOutputCommon.h"

#include "KorvException.h"

#include <algorithm>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/output/KPOutputCommon";

}  // namespace

// For "max[wse]" the bracket is at 3 and the size is 8, so the key is the first 3 characters and
// the name the 8 - 3 - 2 = 3 characters from position 4. Without a "[" the whole entry is the
// name, even if it ends in "]".
void splitRequestedValue(const std::string& entry, std::string& key, std::string& name) {
  key.clear();
  name = entry;
  const std::size_t open = entry.find('[');
  if (open == std::string::npos) return;
  if (entry.back() != ']') korv::fail("Value '" + entry + "' lacks its closing ']'.");
  key = entry.substr(0, open);
  name = entry.substr(open + 1, entry.size() - open - 2);
}

const char* OutputCommon::keyOf(Track track) {
  switch (track) {
    case Track::Min:
      return "min";
    case Track::Max:
      return "max";
    case Track::Integrate:
      return "integrate";
  }
  return "";
}

void OutputCommon::setValues(const std::vector<std::string>& values) {
  const std::vector<std::string> names = getValueNames();
  for (const std::string& entry : values) {
    std::string key, name;
    splitRequestedValue(entry, key, name);
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) korv::fail("Value type '" + entry + "' is invalid!");
    const std::size_t index = static_cast<std::size_t>(found - names.begin());
    // An entry such as "[depth]" has an empty key as well and so counts as a plain value.
    if (key.empty()) {
      valueIdx_.push_back(index);
      continue;
    }
    Track track;
    if (key == "min")
      track = Track::Min;
    else if (key == "max")
      track = Track::Max;
    else if (key == "integrate")
      track = Track::Integrate;
    else
      korv::fail("invalid key '" + key + "' for value '" + entry + "'");
    // trackKeys_ and trackValueIdx_ grow together; one position vv addresses both, and the three
    // accumulator arrays too.
    trackKeys_.push_back(track);
    trackValueIdx_.push_back(index);
  }
}

void OutputCommon::requireEach(const std::function<void(std::size_t)>& check) const {
  for (const std::vector<std::size_t>* list : {&valueIdx_, &trackValueIdx_})
    for (const std::size_t value : *list) check(value);
}

void OutputCommon::initialize(const OutputTime& time) {
  for (const std::vector<std::size_t>* list : {&valueIdx_, &trackValueIdx_})
    for (const std::size_t value : *list) prepareValue(value);
  trackData_.clear();
  trackPrevious_.clear();
  trackTimes_.clear();
  for (const std::size_t value : trackValueIdx_) {
    const std::size_t n = getNumSubValues(value) * getNumItems();
    trackData_.emplace_back(n, 0.0);
    trackPrevious_.emplace_back(n, 0.0);
    trackTimes_.emplace_back(n, 0.0);
  }
  lastTime_ = time.time;
  nextOutputTime_ = time.time;
  recorded_ = false;
}

void OutputCommon::updateTrackData(double t, double step) {
  // The values of the last accumulation's time were taken then. A run continued from a restart
  // meets that time again before its first step, where a value that a step computes (the
  // discharge over a boundary) is not yet that of the step that ended there.
  if (!firstTrack_ && t == lastTime_) return;
  const std::size_t items = getNumItems();
  for (std::size_t vv = 0; vv < trackValueIdx_.size(); ++vv) {
    const std::size_t value = trackValueIdx_[vv];
    const std::size_t components = getNumSubValues(value);
    const bool booked = isBookedRate(value);
    const bool stepRate = isStepRate(value);
    KORV_ASSERT(trackData_[vv].size() == components * items, unit,
                "The accumulators were not prepared for this output's items.");
    for (std::size_t item = 0; item < items; ++item)
      for (std::size_t k = 0; k < components; ++k) {
        // The components of an item lie side by side: with 2 components, component 1 of item 2 is
        // at 1 + 2 * 2 = 5.
        const std::size_t at = k + item * components;
        const double v = getValue(item, value, k);
        double& number = trackData_[vv][at];
        if (firstTrack_) {
          const bool integral = trackKeys_[vv] == Track::Integrate;
          // An extreme starts from the first value itself, so no artificial limit can survive as a
          // result; an integral starts from zero.
          number = integral ? 0.0 : v;
          // A booked integral keeps the volume it starts from.
          trackPrevious_[vv][at] = integral && booked ? getBookedVolume(item, value, k) : v;
          trackTimes_[vv][at] = integral ? 0.0 : t;
          continue;
        }
        switch (trackKeys_[vv]) {
          case Track::Integrate:
            // The result is replaced, not added to, and trackPrevious_ stays at the starting
            // volume: 12 m3 booked at the first accumulation and 15 m3 now give 3.
            if (booked) {
              number = getBookedVolume(item, value, k) - trackPrevious_[vv][at];
              break;
            }
            // The step's own length is used, not the time since the last call: a rate of 4 over a
            // step of 0.5 s adds 2.
            if (stepRate) {
              number += step * v;
              break;
            }
            // Trapezoid between the last value and this one: from 1 to 3 within 2 s adds 2 * (3 +
            // 1) / 2 = 4. The previous value may be replaced only after this line has read it.
            number += (t - lastTime_) * (v + trackPrevious_[vv][at]) / 2.0;
            trackPrevious_[vv][at] = v;
            break;
          case Track::Max:
            // The strict comparison keeps the time at which an extreme was first reached when the
            // same value comes again.
            if (v > number) number = v, trackTimes_[vv][at] = t;
            break;
          case Track::Min:
            if (v < number) number = v, trackTimes_[vv][at] = t;
            break;
        }
      }
  }
  // Cleared only after the loops, because each accumulated value has to pass through the starting
  // branch.
  if (!trackValueIdx_.empty()) firstTrack_ = false;
  // Moved on last, since the trapezoids of all values above need the same interval.
  lastTime_ = t;
}

// A booked rate becomes a mean over the record interval: 10 m3 at 5 s and 16 m3 at 8 s give 6 / 3
// = 2 m3/s. Before any record, or when no time has passed since the last, the current value is
// returned, which also avoids a division by zero. A booked value has to be among the plain ones,
// as markRecord stores volumes for those alone.
double OutputCommon::getRecordValue(std::size_t item, std::size_t value, std::size_t component, double t) const {
  if (!isBookedRate(value) || !recorded_ || !(t > recordTime_)) return getValue(item, value, component);
  const double before = recordVolumes_[value][component + item * getNumSubValues(value)];
  return (getBookedVolume(item, value, component) - before) / (t - recordTime_);
}

void OutputCommon::markRecord(double t) {
  for (const std::size_t value : valueIdx_) {
    if (!isBookedRate(value)) continue;
    // The outer list is addressed by value index, not by request order, so entries of values that
    // are not booked may stay empty.
    if (recordVolumes_.size() <= value) recordVolumes_.resize(value + 1);
    const std::size_t components = getNumSubValues(value);
    std::vector<double>& volumes = recordVolumes_[value];
    volumes.assign(components * getNumItems(), 0.0);
    for (std::size_t item = 0; item < getNumItems(); ++item)
      for (std::size_t k = 0; k < components; ++k) volumes[k + item * components] = getBookedVolume(item, value, k);
  }
  recordTime_ = t;
  recorded_ = true;
}

std::size_t OutputCommon::bookedRecordSize() const {
  std::size_t size = 0;
  for (const std::size_t value : valueIdx_)
    if (isBookedRate(value)) size += getNumSubValues(value) * getNumItems();
  return size;
}

// Writing and reading the state both ask this, so the numbers left out by one are skipped by the
// other.
bool OutputCommon::keepsPrevious(std::size_t vv) const {
  return !(trackKeys_[vv] == Track::Integrate && isStepRate(trackValueIdx_[vv]));
}

// next output time, last accumulation time, first-accumulation flag, recorded flag, record time;
// per accumulated value its numbers, previous values (none for the integral of a step rate) and
// times; per booked plain value the volumes of the last record (0 before any). A state written
// before the step rates were booked, which kept previous values for their integrals too, does
// not fit.
std::vector<double> OutputCommon::keptState() {
  std::vector<double> state{nextOutputTime_, lastTime_, firstTrack_ ? 1.0 : 0.0, recorded_ ? 1.0 : 0.0, recordTime_};
  for (std::size_t vv = 0; vv < trackData_.size(); ++vv)
    for (const std::vector<double>* part : {&trackData_[vv], &trackPrevious_[vv], &trackTimes_[vv]})
      if (part != &trackPrevious_[vv] || keepsPrevious(vv)) state.insert(state.end(), part->begin(), part->end());
  for (const std::size_t value : valueIdx_) {
    if (!isBookedRate(value)) continue;
    const std::size_t n = getNumSubValues(value) * getNumItems();
    // Zeros stand in when no volumes are stored yet, so that the state has the same length before
    // and after the first record.
    if (recorded_ && value < recordVolumes_.size() && recordVolumes_[value].size() == n)
      state.insert(state.end(), recordVolumes_[value].begin(), recordVolumes_[value].end());
    else
      state.insert(state.end(), n, 0.0);
  }
  return state;
}

bool OutputCommon::takeUpState(const std::vector<double>& state) {
  // Each accumulator counts its numbers three times, or twice without previous values: a maximum
  // over 2 items of one component adds 6 to the 5 leading numbers, the integral of a step rate
  // adds 4.
  std::size_t tracked = 0;
  for (std::size_t vv = 0; vv < trackData_.size(); ++vv) tracked += (keepsPrevious(vv) ? 3 : 2) * trackData_[vv].size();
  // Checked before anything is assigned, so a state that does not fit leaves the output as it was.
  // Only the length is compared, not which values were requested.
  if (state.size() != 5 + tracked + bookedRecordSize()) return false;
  auto at = state.begin();
  nextOutputTime_ = *at++;
  lastTime_ = *at++;
  firstTrack_ = *at++ != 0.0;
  recorded_ = *at++ != 0.0;
  recordTime_ = *at++;
  for (std::size_t vv = 0; vv < trackData_.size(); ++vv)
    for (std::vector<double>* part : {&trackData_[vv], &trackPrevious_[vv], &trackTimes_[vv]}) {
      // The iterator must not advance here, because keptState wrote nothing for this part.
      if (part == &trackPrevious_[vv] && !keepsPrevious(vv)) continue;
      std::copy(at, at + static_cast<std::ptrdiff_t>(part->size()), part->begin());
      at += static_cast<std::ptrdiff_t>(part->size());
    }
  for (const std::size_t value : valueIdx_) {
    if (!isBookedRate(value)) continue;
    const std::size_t n = getNumSubValues(value) * getNumItems();
    // initialize does not size recordVolumes_, so room is made here before the volumes are
    // assigned.
    if (recordVolumes_.size() <= value) recordVolumes_.resize(value + 1);
    recordVolumes_[value].assign(at, at + static_cast<std::ptrdiff_t>(n));
    at += static_cast<std::ptrdiff_t>(n);
  }
  return true;
}

}  // namespace KorvPlane
