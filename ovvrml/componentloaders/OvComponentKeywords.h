/*
 * Maps each keyword of the component definition and behavior library formats to a scoped
 * enumeration, with one table per kind of block. A loader looks the current token up in the table
 * of the block it is in. The top-level tables, componentFileKeywords and behaviorLibraryKeywords,
 * choose which block parser runs. Each block table gives that parser its value keywords, and END
 * closes the block. Two tables, compAttributeTypeKeywords and ruleTypeKeywords, are looked up with
 * the value of a TYPE line rather than with a keyword.
 */
#pragma once
// The keyword tables of component definition files (".cmp") and behavior
// libraries (".beh"), with their token enumerations. The token values are
// the file formats' own; the tables are looked up in the order given.

#include "componentloaders/OvKeywordTable.h"

namespace ovvrml {

// Component definition files.

enum class ComponentFileToken_t {
  // The numbers are fixed explicitly and do not follow the table's order: END is 5 but is listed
  // after SUBCOMPONENT.
  Attribute = 0, Behavior = 1, CollisionPoints = 2, Component = 3, SubComponent = 4, End = 5, Rule = 6
};
inline constexpr auto componentFileKeywords = makeKeywordTable<ComponentFileToken_t>({
    {"ATTRIBUTE", ComponentFileToken_t::Attribute},
    {"BEHAVIOR", ComponentFileToken_t::Behavior},
    {"COLLISION_PTS", ComponentFileToken_t::CollisionPoints},
    {"COMPONENT", ComponentFileToken_t::Component},
    {"SUBCOMPONENT", ComponentFileToken_t::SubComponent},
    {"END", ComponentFileToken_t::End},
    {"RULE", ComponentFileToken_t::Rule},
});

// parseDefinition needs GEOMETRY and NAME, defaults SPECIES to "none", and accepts SIGNATURE and
// VERSION but drops their values.
enum class CompDefToken_t { End = 0, Geometry = 1, Name = 2, Signature = 3, Species = 4, Version = 5 };
inline constexpr auto compDefKeywords = makeKeywordTable<CompDefToken_t>({
    {"END", CompDefToken_t::End},
    {"GEOMETRY", CompDefToken_t::Geometry},
    {"NAME", CompDefToken_t::Name},
    {"SIGNATURE", CompDefToken_t::Signature},
    {"SPECIES", CompDefToken_t::Species},
    {"VERSION", CompDefToken_t::Version},
});

enum class CompAttributeToken_t { End = 0, Name = 1, Type = 2, Value = 3 };
inline constexpr auto compAttributeKeywords = makeKeywordTable<CompAttributeToken_t>({
    {"END", CompAttributeToken_t::End},
    {"NAME", CompAttributeToken_t::Name},
    {"TYPE", CompAttributeToken_t::Type},
    {"VALUE", CompAttributeToken_t::Value},
});

// The type names are lowercase, unlike the uppercase keywords, and are matched against the value
// of a TYPE line.
enum class CompAttributeTypeToken_t {
  Boolean = 0, Float = 1, Vec3f = 2, Rotation = 3, String = 4, Time = 5, VoidPtr = 6
};
inline constexpr auto compAttributeTypeKeywords = makeKeywordTable<CompAttributeTypeToken_t>({
    {"boolean", CompAttributeTypeToken_t::Boolean},
    {"float", CompAttributeTypeToken_t::Float},
    {"vec3f", CompAttributeTypeToken_t::Vec3f},
    {"rotation", CompAttributeTypeToken_t::Rotation},
    {"string", CompAttributeTypeToken_t::String},
    {"time", CompAttributeTypeToken_t::Time},
    {"voidptr", CompAttributeTypeToken_t::VoidPtr},
});

// The table accepts NAME, but parseBehavior treats it as an error. A behavior block needs
// LOCALNAME, GLOBALNAME and LIBRARY, or it is skipped.
enum class CompBehaviorToken_t {
  End = 0, GlobalName = 1, LocalName = 2, Library = 3, Name = 4, Signature = 5, Version = 6
};
inline constexpr auto compBehaviorKeywords = makeKeywordTable<CompBehaviorToken_t>({
    {"END", CompBehaviorToken_t::End},
    {"GLOBALNAME", CompBehaviorToken_t::GlobalName},
    {"LOCALNAME", CompBehaviorToken_t::LocalName},
    {"LIBRARY", CompBehaviorToken_t::Library},
    {"NAME", CompBehaviorToken_t::Name},
    {"SIGNATURE", CompBehaviorToken_t::Signature},
    {"VERSION", CompBehaviorToken_t::Version},
});

enum class CompRuleToken_t { End = 0, Source = 1, Target = 2, Type = 3 };
inline constexpr auto compRuleKeywords = makeKeywordTable<CompRuleToken_t>({
    {"END", CompRuleToken_t::End},
    {"SOURCE", CompRuleToken_t::Source},
    {"TARGET", CompRuleToken_t::Target},
    {"TYPE", CompRuleToken_t::Type},
});

// parseRule adds 3 to these values to get OvComponent::Rule_t, so this order has to stay as it is:
// Overrides 0 becomes 3 and Triggers 3 becomes 6.
enum class RuleTypeToken_t { Overrides = 0, Suppresses = 1, Toggles = 2, Triggers = 3 };
inline constexpr auto ruleTypeKeywords = makeKeywordTable<RuleTypeToken_t>({
    {"overrides", RuleTypeToken_t::Overrides},
    {"suppresses", RuleTypeToken_t::Suppresses},
    {"toggles", RuleTypeToken_t::Toggles},
    {"triggers", RuleTypeToken_t::Triggers},
});

// A POINT is added to the part named by the most recent PART line, and a POINT that comes before
// any PART is an error.
enum class CollisionPointsToken_t { Part = 0, Point = 1, End = 2 };
inline constexpr auto collisionPointsKeywords = makeKeywordTable<CollisionPointsToken_t>({
    {"PART", CollisionPointsToken_t::Part},
    {"POINT", CollisionPointsToken_t::Point},
    {"END", CollisionPointsToken_t::End},
});

// If a line is missing, parseSubComponent uses COUNT 1, the instance name as FILE and "none" as
// NAME_SEED.
enum class SubComponentToken_t { Count = 0, File = 1, NameSeed = 2, End = 3 };
inline constexpr auto subComponentKeywords = makeKeywordTable<SubComponentToken_t>({
    {"COUNT", SubComponentToken_t::Count},
    {"FILE", SubComponentToken_t::File},
    {"NAME_SEED", SubComponentToken_t::NameSeed},
    {"END", SubComponentToken_t::End},
});

// Behavior libraries.

enum class BehaviorLibraryToken_t { Name = 0, Library = 1 };
// At the top level of a library, NAME is followed by a behavior's name and starts its definition
// block, and LIBRARY opens the library header block.
inline constexpr auto behaviorLibraryKeywords = makeKeywordTable<BehaviorLibraryToken_t>({
    {"NAME", BehaviorLibraryToken_t::Name},
    {"LIBRARY", BehaviorLibraryToken_t::Library},
});

// validateBehaviorLibrary compares NAME and VERSION. SIGNATURE is read but not kept.
enum class BehaviorLibDefToken_t { End = 0, Name = 1, Signature = 2, Version = 3 };
inline constexpr auto behaviorLibDefKeywords = makeKeywordTable<BehaviorLibDefToken_t>({
    {"END", BehaviorLibDefToken_t::End},
    {"NAME", BehaviorLibDefToken_t::Name},
    {"SIGNATURE", BehaviorLibDefToken_t::Signature},
    {"VERSION", BehaviorLibDefToken_t::Version},
});

// EVENT may occur more than once and each value is kept. DEPENDENCIES opens a nested block with
// its own END.
enum class BehaviorDefToken_t {
  End = 0, Callback = 1, Dependencies = 2, Event = 3, InitCallback = 4, FiniCallback = 5, Module = 6
};
inline constexpr auto behaviorDefKeywords = makeKeywordTable<BehaviorDefToken_t>({
    {"END", BehaviorDefToken_t::End},
    {"CALLBACK", BehaviorDefToken_t::Callback},
    {"DEPENDENCIES", BehaviorDefToken_t::Dependencies},
    {"EVENT", BehaviorDefToken_t::Event},
    {"INIT_CALLBACK", BehaviorDefToken_t::InitCallback},
    {"FINI_CALLBACK", BehaviorDefToken_t::FiniCallback},
    {"MODULE", BehaviorDefToken_t::Module},
});

enum class BehaviorDependToken_t { End = 0, Part = 1, Attribute = 2 };
inline constexpr auto behaviorDependKeywords = makeKeywordTable<BehaviorDependToken_t>({
    {"END", BehaviorDependToken_t::End},
    {"PART", BehaviorDependToken_t::Part},
    {"ATTRIBUTE", BehaviorDependToken_t::Attribute},
});

}  // namespace ovvrml
