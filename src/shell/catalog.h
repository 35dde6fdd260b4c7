#pragma once

#include <QString>

// Named texts of the program with their built-in English defaults. "~~" in a text
// stands for a line break.
namespace Catalog {
// The text for key with every "~~" turned into a line break; the key itself when
// the catalog has no such text.
QString Text(const char* key);
}  // namespace Catalog
