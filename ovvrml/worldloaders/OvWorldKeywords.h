/*
 * Maps each keyword of world definition files to a token enumeration, with one table per kind of
 * record body. The record loop looks the current token up in worldBlockKeywords to pick the parser
 * for the record it opens. That parser then looks each following keyword up in its own table and
 * switches on the result, until END closes the body. Value words such as fog and light types have
 * tables too, which the parsers consult for the word after a field keyword. The record loop and
 * the type parsers treat a word absent from its table as a parsing error.
 */
#pragma once
// The keyword tables of world definition files, with their token
// enumerations. The token values are the file format's own; the tables are
// looked up in the order given.

#include "componentloaders/OvKeywordTable.h"

namespace ovvrml {

// One value per kind of top-level record. readRecords dispatches each value to its own parse
// method, so a new value needs both a table entry and a case in that switch.
enum class WorldBlockToken_t {
  AttachLight = 0, AttributeValue = 1, BehaviorActivation = 2, BehaviorLocale = 3, Component = 4,
  Database = 5, Environment = 6, Light = 7, NavigationPath = 8, World = 9
};
inline constexpr auto worldBlockKeywords = makeKeywordTable<WorldBlockToken_t>({
    {"ATTACH_LIGHT", WorldBlockToken_t::AttachLight},
    {"ATTRIBUTE_VALUE", WorldBlockToken_t::AttributeValue},
    {"BEHAVIOR_ACTIVATION", WorldBlockToken_t::BehaviorActivation},
    {"BEHAVIOR_LOCALE", WorldBlockToken_t::BehaviorLocale},
    {"COMPONENT", WorldBlockToken_t::Component},
    {"DATABASE", WorldBlockToken_t::Database},
    {"ENVIRONMENT", WorldBlockToken_t::Environment},
    {"LIGHT", WorldBlockToken_t::Light},
    {"NAVIGATION_PATH", WorldBlockToken_t::NavigationPath},
    {"WORLD", WorldBlockToken_t::World},
});

// Fields of the WORLD record. parseWorldDef reads them and drops the values, while extractWorldDef
// uses this table to pull out a name and version without loading the file.
enum class WorldDefToken_t { End = 0, Name = 1, Signature = 2, Version = 3 };
inline constexpr auto worldDefKeywords = makeKeywordTable<WorldDefToken_t>({
    {"END", WorldDefToken_t::End},
    {"NAME", WorldDefToken_t::Name},
    {"SIGNATURE", WorldDefToken_t::Signature},
    {"VERSION", WorldDefToken_t::Version},
});

// Fields of a DATABASE record. parseDatabase requires FILE and NAME each exactly once and abandons
// the load otherwise.
enum class DatabaseToken_t { End = 0, File = 1, Name = 2 };
inline constexpr auto databaseKeywords = makeKeywordTable<DatabaseToken_t>({
    {"END", DatabaseToken_t::End},
    {"FILE", DatabaseToken_t::File},
    {"NAME", DatabaseToken_t::Name},
});

// LIGHT_ATTENUATION stands between the AMBIENT keywords and
// BACKGROUND_COLOR: the token values are the format's.
enum class EnvironmentToken_t {
  AmbientColor = 0, AmbientIntensity = 1, LightAttenuation = 2, BackgroundColor = 3, End = 4,
  FogColor = 5, FogType = 6, FogVisibility = 7, WorldMax = 8, WorldMin = 9
};
// parseEnvironment writes most of these fields straight into the database's environment node.
// BACKGROUND_COLOR, WORLD_MIN and WORLD_MAX are instead collected and handed to the database after
// the body ends.
inline constexpr auto environmentKeywords = makeKeywordTable<EnvironmentToken_t>({
    {"AMBIENT_COLOR", EnvironmentToken_t::AmbientColor},
    {"AMBIENT_INTENSITY", EnvironmentToken_t::AmbientIntensity},
    {"LIGHT_ATTENUATION", EnvironmentToken_t::LightAttenuation},
    {"BACKGROUND_COLOR", EnvironmentToken_t::BackgroundColor},
    {"END", EnvironmentToken_t::End},
    {"FOG_COLOR", EnvironmentToken_t::FogColor},
    {"FOG_TYPE", EnvironmentToken_t::FogType},
    {"FOG_VISIBILITY", EnvironmentToken_t::FogVisibility},
    {"WORLD_MAX", EnvironmentToken_t::WorldMax},
    {"WORLD_MIN", EnvironmentToken_t::WorldMin},
});

// Fog kinds, which parseFogType turns into the matching SoEnvironment fog type.
enum class FogTypeToken_t { Fog = 0, Haze = 1, None = 2, Smoke = 3 };
inline constexpr auto fogTypeKeywords = makeKeywordTable<FogTypeToken_t>({
    {"Fog", FogTypeToken_t::Fog},
    {"Haze", FogTypeToken_t::Haze},
    {"None", FogTypeToken_t::None},
    {"Smoke", FogTypeToken_t::Smoke},
});

// Fields of a LIGHT record. parseLight gives every field a default, and only NAME is required.
enum class LightToken_t {
  Color = 0, CutoffAngle = 1, Direction = 2, DropoffRate = 3, End = 4, Intensity = 5, Location = 6,
  Name = 7, On = 8, Type = 9
};
inline constexpr auto lightKeywords = makeKeywordTable<LightToken_t>({
    {"COLOR", LightToken_t::Color},
    {"CUTOFF_ANGLE", LightToken_t::CutoffAngle},
    {"DIRECTION", LightToken_t::Direction},
    {"DROPOFF_RATE", LightToken_t::DropoffRate},
    {"END", LightToken_t::End},
    {"INTENSITY", LightToken_t::Intensity},
    {"LOCATION", LightToken_t::Location},
    {"NAME", LightToken_t::Name},
    {"ON", LightToken_t::On},
    {"TYPE", LightToken_t::Type},
});

// TYPE picks the Inventor light node that parseLight builds: Directional keeps only DIRECTION,
// Point only LOCATION, and Spot keeps location, direction, drop-off rate and cutoff angle.
enum class LightTypeToken_t { Directional = 0, Point = 1, Spot = 2 };
inline constexpr auto lightTypeKeywords = makeKeywordTable<LightTypeToken_t>({
    {"Directional", LightTypeToken_t::Directional},
    {"Point", LightTypeToken_t::Point},
    {"Spot", LightTypeToken_t::Spot},
});

// Fields of a COMPONENT record body.
enum class ComponentToken_t {
  Active = 0, Center = 1, ComponentName = 2, Database = 3, End = 4, ObjectName = 5, Position = 6,
  Rotation = 7, Scale = 8, ScaleOrientation = 9, Signature = 10, Version = 11
};
inline constexpr auto componentKeywords = makeKeywordTable<ComponentToken_t>({
    {"ACTIVE", ComponentToken_t::Active},
    {"CENTER", ComponentToken_t::Center},
    {"COMPONENT_NAME", ComponentToken_t::ComponentName},
    {"DATABASE", ComponentToken_t::Database},
    {"END", ComponentToken_t::End},
    {"OBJECT_NAME", ComponentToken_t::ObjectName},
    {"POSITION", ComponentToken_t::Position},
    {"ROTATION", ComponentToken_t::Rotation},
    {"SCALE", ComponentToken_t::Scale},
    {"SCALE_ORIENTATION", ComponentToken_t::ScaleOrientation},
    {"SIGNATURE", ComponentToken_t::Signature},
    {"VERSION", ComponentToken_t::Version},
});

// Fields of an ATTACH_LIGHT record. loadWorldFile runs checkAttachedLights only after the record
// loop, so the check sees every record of the file.
enum class AttachedLightToken_t { Component = 0, End = 1, Light = 2, Part = 3 };
inline constexpr auto attachedLightKeywords = makeKeywordTable<AttachedLightToken_t>({
    {"COMPONENT", AttachedLightToken_t::Component},
    {"END", AttachedLightToken_t::End},
    {"LIGHT", AttachedLightToken_t::Light},
    {"PART", AttachedLightToken_t::Part},
});

// Fields of an ATTRIBUTE_VALUE record body.
enum class AttributeValueToken_t { Attribute = 0, Component = 1, End = 2, Value = 3 };
inline constexpr auto attributeValueKeywords = makeKeywordTable<AttributeValueToken_t>({
    {"ATTRIBUTE", AttributeValueToken_t::Attribute},
    {"COMPONENT", AttributeValueToken_t::Component},
    {"END", AttributeValueToken_t::End},
    {"VALUE", AttributeValueToken_t::Value},
});

// Fields of a BEHAVIOR_ACTIVATION record body.
enum class BehaviorActivationToken_t { Behavior = 0, Component = 1, End = 2 };
inline constexpr auto behaviorActivationKeywords = makeKeywordTable<BehaviorActivationToken_t>({
    {"BEHAVIOR", BehaviorActivationToken_t::Behavior},
    {"COMPONENT", BehaviorActivationToken_t::Component},
    {"END", BehaviorActivationToken_t::End},
});

// Unlike its neighbours, END comes last here and takes the value 3: these values follow the
// format, not the alphabet.
enum class BehaviorLocaleToken_t { Behavior = 0, Component = 1, Locale = 2, End = 3 };
inline constexpr auto behaviorLocaleKeywords = makeKeywordTable<BehaviorLocaleToken_t>({
    {"BEHAVIOR", BehaviorLocaleToken_t::Behavior},
    {"COMPONENT", BehaviorLocaleToken_t::Component},
    {"LOCALE", BehaviorLocaleToken_t::Locale},
    {"END", BehaviorLocaleToken_t::End},
});

// Fields of a NAVIGATION_PATH record body.
enum class NavigationPathToken_t { End = 0, Name = 1, Orientation = 2, Point = 3 };
inline constexpr auto navigationPathKeywords = makeKeywordTable<NavigationPathToken_t>({
    {"END", NavigationPathToken_t::End},
    {"NAME", NavigationPathToken_t::Name},
    {"ORIENTATION", NavigationPathToken_t::Orientation},
    {"POINT", NavigationPathToken_t::Point},
});

}  // namespace ovvrml
