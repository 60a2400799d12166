// Values as JSON that keeps every value's type, for `lumenset dump`.
#pragma once

#include "common/value.h"

#include <QString>

namespace lumenset {

// {"type":"i16","value":5}, {"type":"text","value":"…"}, lists as
// {"type":"array","of":"variant","dims":[{"count":c,"lower":l},…],"values":[…]} with the first
// dimension first and the values in storage order; a list of bytes carries "base64" instead of
// "values". `indent` is the current indentation for nested lists of values.
QString ValueJson(const Value &value, int indent = 0);

// A JSON string literal.
QString JsonString(const QString &text);

} // namespace lumenset
