/*
 * Defines the interface's virtual destructor out of line, with default behaviour.
 */
#include "platform/KeyValueCoding.h"

KeyValueCoding::~KeyValueCoding() = default;
