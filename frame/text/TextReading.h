// Text reading with located faults: the line, word and number reading of the readers of a
// user's text files (the `.2dm` meshes of the setup and of the plane model, series and data
// files). Every fault becomes a KorvException whose report names the file, the line and the
// word, as "<what> (<kind> <file>, line <n>)", for example
// "malformed integer 'x' (mesh file <a.2dm>, line 7)".
//
// Conversions take whole words: "12a" is no integer and "0,5" no number. Nothing here prints;
// the readers keep their own grammar and only share the reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace korv::text {

// Word separators: blanks, tabs and line ends; the second set also splits at double quotes, as
// the `.2dm` readers do.
inline constexpr std::string_view blanks = " \t\r\n";
inline constexpr std::string_view blanksAndQuotes = " \t\"\r\n";

// A place in a text file: the kind of file ("mesh file"), its name as the user gave it and the
// line, counted from 1 (0 names the file as a whole).
struct TextPlace {
  std::string kind = "file";
  std::string file;
  std::size_t line = 0;

  // "<kind> <file>, line <n>", without the line part for line 0.
  std::string describe() const;
  // Throws KorvException with "<what> (<describe()>)".
  [[noreturn]] void fail(const std::string& what) const;
};

// The words of a line: the runs of characters between separators, empty words dropped.
std::vector<std::string> splitWords(std::string_view line, std::string_view separators = blanks);

// Why a word is no number: not a number at all, beyond the type (or, for reals, below the smallest
// normal double), or an infinity or "nan" where the reader wants finite values.
enum class NumberFault { none, malformed, outOfRange, notFinite };

// The one number reading of every text reader: the whole word as a decimal number, whatever the
// process locale (a desktop program's locale may write commas). A leading '+' is allowed, blanks
// and hexadecimal are not. Sets value only when it returns NumberFault::none. "inf", "-inf" and
// "nan" are read as numbers only where `nonFinite` allows them (the data files, whose readers
// judge them).
enum class NonFinite { refused, allowed };
NumberFault readInt32(std::string_view word, std::int32_t& value);
NumberFault readReal(std::string_view word, double& value, NonFinite nonFinite = NonFinite::refused);

// The word as a whole decimal integer (a leading sign allowed) of 32 bits. Faults:
// "malformed integer '<word>'" and "integer '<word>' out of range".
std::int32_t toInt32(const std::string& word, const TextPlace& at);

// The largest magnitude of a value in a user's file. No quantity of a river model comes near
// it: a value beyond is a damaged file or a placeholder (1e308), whose square or sum in the
// models would be no number.
inline constexpr double largestMagnitude = 1e300;

// The word as a whole finite real number. Faults: "malformed number '<word>'" and
// "number '<word>' out of range" (beyond largestMagnitude, below the smallest normal double,
// or not finite such as "inf" or "nan").
double toReal(const std::string& word, const TextPlace& at);

// Refuses (KorvException naming the file) a path that exists but is no regular file: a folder,
// a device such as /dev/zero or a pipe, which would block a reader or never end. A path that
// does not exist is left to the caller's own message.
void requireRegularFile(const TextPlace& file);

// The first line of a user's file as its readers take it: a UTF-8 byte-order mark (which some
// editors write before the text) is dropped; a file in UTF-16, which such editors also save and
// whose every other byte is zero, is refused with what to do, instead of failing later on a
// word that is no number.
void takeFirstLine(std::string& line, const TextPlace& at);

// Why a word that was meant as a number is none, as a sentence to add to the fault, or empty:
// a date or a clock time ("2024-05-01T06:00:00", "06:00"), a decimal comma ("20,5" among other
// words of its line), values separated by commas or semicolons (a CSV file: "0,20" alone on its
// line), or a header of words on the file's first line of data.
std::string whyNoNumber(std::string_view word, std::size_t wordsOnLine, bool firstDataLine);

// Reads a stream line by line and keeps the place of the current line; a line's end ("\n",
// also "\r\n") is not part of it. The first line goes through takeFirstLine. A line longer than maxLineLength is refused where it
// reaches the bound, so that a reader never holds more than that of one line. Readers with
// several passes start again with restart().
class LineReader {
public:
  static constexpr std::size_t maxLineLength = std::size_t(1) << 20;

  LineReader(std::istream& in, TextPlace place);

  // Reads the next line; false at the end of the stream.
  bool next();
  const std::string& line() const { return line_; }
  // The place of the current line (line 0 before the first).
  const TextPlace& place() const { return place_; }
  // The words of the current line.
  std::vector<std::string> words(std::string_view separators = blanks) const {
    return splitWords(line_, separators);
  }
  [[noreturn]] void fail(const std::string& what) const { place_.fail(what); }
  // Back to the start of the stream, before its first line.
  void restart();

private:
  std::istream& in_;
  TextPlace place_;
  std::string line_;
};

}  // namespace korv::text
