#pragma once

// The error numbers a script sees when a scripting request fails. They are
// the standard Apple-event numbers, so scripts written for the catalog and
// the layout editor can test for them as they always have. Over D-Bus they
// travel at the front of the error message ("-1728: Can't get ...").
namespace ScriptErrorNumber {

// The request went through.
inline constexpr int NoError = 0;
// A value cannot be made into the type asked for: a list given as a name, a
// text that is not a number, an enumerated code outside its table, a
// specifier text that does not parse.
inline constexpr int CantCoerce = -1700;
// A command was sent without an argument it cannot do without.
inline constexpr int ParameterMissing = -1715;
// The receiver does not understand the request: an unknown command,
// property or element key.
inline constexpr int DoesNotUnderstand = -1708;
// No such object: an index out of range, no element of that name.
inline constexpr int NoSuchObject = -1728;
// The handler failed: a command that cannot be carried out with the values
// given (a rotation that is not a quarter turn), or a failure inside the
// program while answering.
inline constexpr int HandlerFailed = -10000;
// A property that scripts may read but not change.
inline constexpr int NotModifiable = -10003;
// A combination of property settings that cannot be (a rectangle that is not
// square asked to be square).
inline constexpr int PropertiesClash = -10025;

} // namespace ScriptErrorNumber
