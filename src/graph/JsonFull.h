// graph::JsonBase and graph::JsonFull: "KRv4Data.json", one JSON document that lists every
// model component and every content of the setup under one key each.
//
// An entry is {"component": part or null, "content": part or null, "properties": {"datatype",
// "dimension", "h5path"}}; a part is {"children", "description", "label", "name", "parents"}.
// Components are keyed by their path (aggregates by their name), contents by their name, so a
// content named after its component's dataset path shares the component's entry. Keys are
// written in byte order, pretty-printed with four blanks.
#pragma once

#include "IModel.h"
#include "setup/IContent.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace api {

class IJson {
public:
  virtual ~IJson() = default;
  virtual void write(const std::string& name) = 0;
};

}  // namespace api

namespace graph {

class JsonBase : public api::IJson {
public:
  // Builds the document and writes it to "<name>.json"; nothing is written when the file
  // cannot be opened.
  void write(const std::string& name) override;

protected:
  virtual void writeBody() = 0;

  nlohmann::json root;
};

class JsonFull : public JsonBase {
public:
  JsonFull(api::IModel& model, const std::map<std::int32_t, api::IContent*>& contents);

  void initEntry(const std::string& key);
  void setEntity(const std::string& part, const std::string& key, const std::string& name,
                 const std::string& label, const std::string& description);
  void setProperties(const std::string& key, const std::string& h5path, const std::string& datatype,
                     std::int64_t dimension);
  void link(const std::string& part, const std::string& from, const std::string& to);

protected:
  void writeBody() override;

private:
  void writeComponents();
  void writeContents();

  api::IModel& model;
  const std::map<std::int32_t, api::IContent*>& contents;
};

}  // namespace graph
