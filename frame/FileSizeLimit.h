// A file-size limit (ulimit -f, prlimit --fsize) ends a program as a full disk does: by default
// the system kills a process whose write goes past the limit (SIGXFSZ), without a word and with
// its temporaries left behind. Every program that writes outputs ignores the signal from its
// start, so that such a write fails (EFBIG) like one on a full disk, and the writer's failure
// names the file and ends the run with exit 1 through the program's frame.
#pragma once

namespace korv {

void letWritesFailAtTheFileSizeLimit();

// What every writer's failure asks of a file the disk did not take whole, since a full disk and
// the file-size limit fail alike: "... failed (" + unwrittenQuestion + ")".
inline constexpr const char* unwrittenQuestion = "is the disk full, or the file larger than the system allows?";

}  // namespace korv
