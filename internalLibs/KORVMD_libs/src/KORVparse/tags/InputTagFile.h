// The file tags, both of type "string":
//   InputTagFile        a file name written into a text member; the file is not opened. Its
//                       filter ("Data files (*.dat *.txt)") is what an editor offers when the
//                       user picks a file.
//   InputTagSeriesFile  a series file: it must open, and applying the value reads its x/y rows
//                       (StandardSerie) into a table member. A relative name is resolved
//                       against the settings' working directory when one is set. A file of
//                       fewer than two rows is refused where it is read (no series between
//                       two times can be made of it), so that the setup names it, not the
//                       run that builds its series.
#pragma once

#include "KORVparse/tags/InputTagString.h"

#include "KORVcore/StandardSerie.h"

namespace KORVparse {

class InputTagFile : public Visitable<InputTagFile, InputTagString, InputTagVisitor> {
public:
  InputTagFile(std::string name, std::string description, std::string defaultValue,
               std::string initialValue, InputBlock* parent, bool mandatory, bool repeatable,
               const RestrictedValues& restrictedValues, std::string* result, std::string filter,
               std::unique_ptr<InputTagStringValidator> validator);

  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override;
  const std::string& getFilter() const { return filter_; }

protected:
  InputTagFile(const InputTagFile& definition, InputBlock* actualParent);

private:
  std::string filter_;
};

class InputTagSeriesFile : public Visitable<InputTagSeriesFile, InputTagFile, InputTagVisitor> {
public:
  InputTagSeriesFile(std::string name, std::string description, std::string defaultValue,
                     std::string initialValue, InputBlock* parent, bool mandatory, bool repeatable,
                     const RestrictedValues& restrictedValues, std::string* result,
                     Korvella::SerieTable* series,
                     std::unique_ptr<InputTagStringValidator> validator);

  bool validate() override;
  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override;
  void resetValue() override;
  void applyValue() override;
  // The table the series file is read into.
  Korvella::SerieTable* getSeries() const { return series_; }

private:
  InputTagSeriesFile(const InputTagSeriesFile& definition, InputBlock* actualParent);
  // The path the value names: under the working directory when one is set.
  std::string path() const;
  // The error of the table read from path: the reader's refusal of the file, or fewer than two
  // rows; empty when it has them.
  std::string readFault(const std::string& path) const;

  Korvella::SerieTable* series_;
  std::string readFrom_;  // the path the table was last read from
  std::string refused_;   // why the reader refused that file, or empty
};

}  // namespace KORVparse
