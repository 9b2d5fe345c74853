// Small stateless helpers shared by the engine and the command-file parser: number and text
// conversions, a strict boolean reader, interval overlap tests, a row sort for integer tables,
// splitting, trimming and case conversion, sleeping, a process clock, the OpenMP thread count
// and the temporary name of a file that is replaced. None of them fails on text: unreadable numbers give 0, unknown words false.
#pragma once

#include <cstdint>
#include <functional>
#include <ios>
#include <iosfwd>
#include <system_error>
#include <string>
#include <vector>

namespace KORVtools {

// Default stream format: 6 significant digits (9.81 -> "9.81", 1e-6 -> "1e-06").
std::string toString(double value);
std::string toString(int value);
// Fixed notation with the precision truncated toward zero to a whole number of decimals.
std::string toStringFixed(double value, double precision);

// True exactly for "true", "1", "on" and "yes" (case-sensitive, no blanks).
bool parseBool(const std::string& text);
// Stream extraction after leading white space; reading stops at the first character that does
// not fit ("12ab" -> 12, "3.9" -> 3); no number gives 0.
int toInt(const std::string& text);
double toDouble(const std::string& text);
// The number the whole text spells (no blanks; a real may start with '+' and use exponent
// notation), whatever the process locale: the shared reading of frame/text. Returns std::errc()
// and sets value when it reads; std::errc::result_out_of_range beyond the type (or below the
// smallest normal double); std::errc::invalid_argument for anything else, a part of a number
// ("-", "1e+") and a real that is not finite included. value is then unchanged.
std::errc readWhole(const std::string& text, int& value);
std::errc readWhole(const std::string& text, double& value);
// A number that a run wrote into a restart file, read back: the whole text, finite, in the "C"
// notation. Unlike readWhole it keeps a value below the smallest normal double, which a run
// may write and must read back as it was. False (value unchanged) for anything else.
bool readRestartNumber(const std::string& text, double& value);

// Real intervals [a1, a2] and [b1, b2]: sharing only an end point is no overlap.
bool intervalsOverlap(double a1, double a2, double b1, double b2);
// Closed integer intervals: a shared end point is an overlap.
bool intervalsOverlap(int a1, int a2, int b1, int b2);

// Sorts n rows of five integers ascending by the key column (0 to 4), in place: the values are
// moved between the rows, the row pointers stay. Quicksort with median of three; ranges of 7
// rows or fewer by straight insertion, which keeps equal keys in their order.
void sortRowsByColumn(std::size_t n, int* const* rows, int keyColumn);

// The pieces between delimiter characters; runs of delimiters count as one, no empty piece.
std::vector<std::string> splitString(const std::string& delimiters, const std::string& text);
// Without leading and trailing blanks and tabs (other white space stays).
std::string trim(const std::string& text);
// The position of the first byte that does not belong to a well-formed UTF-8 sequence (an
// overlong form, a surrogate and a code point beyond U+10FFFF are not well formed); npos when the
// whole text is UTF-8.
std::size_t firstNonUtf8Byte(const std::string& text);
// A name that becomes part of a file name in the run folder: not empty, no '/', '\\' or "..",
// no control characters, so that the file stays in the folder the run writes to.
bool isPlainFileNamePart(const std::string& name);
// A-Z to a-z, resp. a-z to A-Z; every other byte stays.
std::string toLowerCase(const std::string& text);
std::string toUpperCase(const std::string& text);

// Sleeps max(count, 1000) / 1000 whole milliseconds: at least 1 ms, the rest truncated.
void sleepMicroseconds(std::uint32_t microseconds);
// Sleeps the whole time, however long (the real-time pacing of a run); nothing for x <= 0.
void sleepSeconds(double seconds);
// Wall-clock seconds since the process started, in whole milliseconds.
double getClockSeconds();

// The temporary file a restart is written to before it replaces path: named by the process,
// so that two runs writing into one folder never take each other's temporary file.
std::string temporaryName(const std::string& path);
// Removes what runs killed while they wrote path left beside it: the temporaries of other
// processes that no longer run (temporaryName and exchangeFiles of their pid).
void removeLeftTemporaries(const std::string& path);
// The same beside every file of a family, those whose path begins with first and ends with last
// ("river_restart_" and ".dat": the restarts of every time).
void removeLeftTemporaries(const std::string& first, const std::string& last);
// Gives the file at twin the name path and the file at path the name twin, so that path names
// a whole file at every moment (a kill or a reader meets the one or the other): through a third
// name, gone when it returns, by hard link and rename. False, with both names as they were or
// path already the twin's, when the folder cannot do so (errno says why).
bool exchangeFiles(const std::string& path, const std::string& twin);
// Writes a file that replaces path whole or not at all (a restart a later run starts from): write
// fills temporaryName(path), which then takes path's name (korv::takeName: on the disk before and
// after, a name that is a link kept one). Unless it is written, the temporary is
// removed and path stays as it was (a folder that takes no files, a full disk). While a run sets
// up (Korvella::OutputsOnHold), the move, and that of replaceKeepingPrevious, waits for the
// run's start, in the order they were asked for.
enum class Replacement { written, notOpened, notWritten };
Replacement writeThroughTemporary(const std::string& path,
                                  const std::function<void(std::ostream&)>& write,
                                  std::ios::openmode mode = std::ios::out);
// Its two halves, for files that replace theirs together: the temporary written whole (else
// removed), then moved to path (else removed, path as it was).
Replacement writeTemporary(const std::string& path, const std::function<void(std::ostream&)>& write,
                           std::ios::openmode mode = std::ios::out);
Replacement replaceByTemporary(const std::string& path);
// replaceByTemporary that keeps the file path held under the name previous (replacing what
// previous held), so that at every moment the state before is whole under one of the two names
// (a run killed among the replacements of several such files leaves their earlier set): the
// file at path takes the name previous too (korv::giveSecondName), then the temporary takes path.
Replacement replaceKeepingPrevious(const std::string& path, const std::string& previous);

// Sets the OpenMP thread count (0 or less: one per processor) and reports it at level 3.
void setupOpenMP(int requestedThreads);

}  // namespace KORVtools
