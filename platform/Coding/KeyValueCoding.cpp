/*
 * Defines the interface's virtual destructor out of line, in one translation unit.
 */
#include "platform/Coding/KeyValueCoding.h"

KeyValueCoding::~KeyValueCoding() = default;
