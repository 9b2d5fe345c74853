#include "Alternatives.h"

#include "SchemaExceptions.h"
#include "SortedTexts.h"

namespace jsv {

namespace {

void require(bool rule)
{
  if (!rule) throw UnspecifiedSchemaException();
}

// Runs one analysis; whatever goes wrong in it becomes "The schema is invalid." at the "oneOf".
template <typename Analysis>
auto analyse(const Pointer& keywordLocation, Analysis analysis)
{
  try {
    return analysis();
  } catch (const SchemaValidationException&) {
  } catch (const Json::exception&) {
  }
  throw InvalidSchemaException(keywordLocation, "The schema is invalid.");
}

SortedNames sortedNames(const NameSet& names)
{
  return sorted(SortedNames(names.begin(), names.end()));
}

NameSet checkPresence(const ValidationContext& context, const Pointer& dataLocation,
                      const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  const PresenceAlternatives alternatives = analysePresenceAlternatives(context, keywordLocation);
  const Json& value = context.dataAt(dataLocation);
  NameSet present;
  if (!value.is_object()) return present;
  for (const auto& name : alternatives.names) {
    if (value.contains(name)) present.insert(name);
  }
  if (present.size() > 1) collection.add(dataLocation, TooManyAlternatives{sortedNames(present)});
  if (present.empty() && !alternatives.noneAllowed) {
    collection.add(dataLocation, MissingAlternative{sortedNames(alternatives.names)});
  }
  return present;
}

NameSet checkDiscriminated(const ValidationContext& context, const Pointer& dataLocation,
                           const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  const DiscriminatedAlternatives alternatives = analyseDiscriminatedAlternatives(context, keywordLocation);
  const Json& value = context.dataAt(dataLocation);
  if (!value.is_object()) return {};
  if (!alternatives.discriminator) {
    collection.add(dataLocation, InvalidItem{});
    return {};
  }
  const std::string& discriminator = *alternatives.discriminator;
  const Pointer discriminatorLocation = dataLocation / discriminator;
  SortedNames values;
  for (const auto& alternative : alternatives.alternatives) values.push_back(alternative.first);
  values = sorted(std::move(values));
  collection.add(discriminatorLocation, TypeAnnotation{JsonType::String});
  collection.add(discriminatorLocation, AllowedValuesAnnotation{values});

  const auto member = value.find(discriminator);
  if (member == value.end()) {
    if (!alternatives.discriminatorOptional) {
      collection.add(dataLocation, AbsentItemAnnotation{discriminator});
      collection.add(discriminatorLocation, MissingRequired{});
    }
    return {};
  }

  // An optional discriminator is left for the enclosing schema to account for.
  NameSet accounted;
  if (!alternatives.discriminatorOptional) accounted.insert(discriminator);
  if (!member->is_string()) {
    collection.add(discriminatorLocation, TypeMismatch{JsonType::String});
    return accounted;
  }
  const auto chosen = alternatives.alternatives.find(member->get<std::string>());
  if (chosen == alternatives.alternatives.end()) {
    collection.add(discriminatorLocation, EnumMismatch{values});
    return accounted;
  }

  const AlternativeEntry& entry = chosen->second;
  const Pointer alternativeLocation = keywordLocation / entry.index;
  const std::pair<bool, const char*> keywords[] = {{entry.hasRequired, "required"},
                                                   {entry.hasOptional, "optional"},
                                                   {entry.hasOneOf, "oneOf"},
                                                   {entry.hasAllOf, "allOf"}};
  for (const auto& [present, keyword] : keywords) {
    if (!present) continue;
    const KeywordHandler handler = makeKeywordHandler(context, alternativeLocation, keyword);
    const NameSet names = applyKeywordHandler(handler, dataLocation, alternativeLocation / keyword, collection);
    accounted.insert(names.begin(), names.end());
  }
  return accounted;
}

} // namespace

PresenceAlternatives analysePresenceAlternatives(const ValidationContext& context, const Pointer& keywordLocation)
{
  return analyse(keywordLocation, [&] {
    PresenceAlternatives result;
    bool hasNoneAlternative = false;
    NameSet noneNames;
    for (const auto& alternative : context.schemaAt(keywordLocation)) {
      require(alternative.is_object());
      const auto properties = alternative.find("properties");
      if (properties == alternative.end()) {
        // One member: {"required": ["name"]}.
        const Json& required = alternative.at("required");
        require(required.is_array() && required.size() == 1 && required[0].is_string());
        require(result.names.insert(required[0].get<std::string>()).second);
        continue;
      }
      // None of them: {"properties": {"name": false, ...}}.
      require(!hasNoneAlternative && alternative.size() == 1 && properties->is_object());
      hasNoneAlternative = true;
      for (const auto& member : properties->items()) {
        require(member.value() == Json(false));
        noneNames.insert(member.key());
      }
    }
    if (hasNoneAlternative) {
      require(noneNames == result.names);
      result.noneAllowed = true;
    }
    return result;
  });
}

DiscriminatedAlternatives analyseDiscriminatedAlternatives(const ValidationContext& context,
                                                           const Pointer& keywordLocation)
{
  return analyse(keywordLocation, [&] {
    DiscriminatedAlternatives result;
    std::optional<std::string> noneName;
    const Json& list = context.schemaAt(keywordLocation);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Json& alternative = list[i];
      require(alternative.is_object());
      const Json& properties = alternative.at("properties");
      require(properties.is_object() && properties.size() == 1);
      const std::string& name = properties.begin().key();
      const Json& selector = properties.begin().value();

      if (selector.is_boolean()) {
        // {"properties": {"type": false}}: the discriminator may be absent.
        require(!noneName && alternative.size() == 1 && !selector.get<bool>());
        noneName = name;
        continue;
      }
      // {"properties": {"type": {"const": "dry"}}, "required": [...], ...}
      require(selector.is_object() && selector.size() == 1 && selector.contains("const") &&
              selector.at("const").is_string());
      AlternativeEntry entry;
      entry.index = std::to_string(i);
      for (const auto& member : alternative.items()) {
        const std::string& key = member.key();
        require(key == "properties" || key == "required" || key == "optional" || key == "oneOf" ||
                key == "allOf");
        entry.hasRequired |= key == "required";
        entry.hasOptional |= key == "optional";
        entry.hasOneOf |= key == "oneOf";
        entry.hasAllOf |= key == "allOf";
      }
      require(!result.discriminator || *result.discriminator == name);
      require(result.alternatives.emplace(selector.at("const").get<std::string>(), entry).second);
      result.discriminator = name;
    }
    if (noneName) {
      require(result.discriminator && *result.discriminator == *noneName);
      result.discriminatorOptional = true;
    }
    return result;
  });
}

NameSet checkOneOf(const ValidationContext& context, const Pointer& dataLocation,
                   const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  const Json& list = context.requireSchemaType(keywordLocation, JsonType::Array);
  bool discriminated = true;
  for (std::size_t i = 0; i < list.size(); ++i) {
    discriminated &= context.requireSchemaType(keywordLocation / i, JsonType::Object).contains("properties");
  }
  return discriminated ? checkDiscriminated(context, dataLocation, keywordLocation, collection)
                       : checkPresence(context, dataLocation, keywordLocation, collection);
}

NameSet checkAllOf(const ValidationContext& context, const Pointer& dataLocation,
                   const Pointer& keywordLocation, AbstractAnnotationCollection& collection)
{
  const Json& groups = context.requireSchemaType(keywordLocation, JsonType::Array);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const Pointer groupLocation = keywordLocation / i;
    context.requireSchemaType(groupLocation, JsonType::Object);
    if (!context.requireSingleMember(groupLocation).contains("oneOf")) {
      throw InvalidSchemaException(groupLocation, "Only a single 'oneOf' item is supported here.");
    }
  }
  NameSet accounted;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const NameSet names = checkOneOf(context, dataLocation, keywordLocation / i / "oneOf", collection);
    accounted.insert(names.begin(), names.end());
  }
  return accounted;
}

} // namespace jsv
