#pragma once

#include <QStringList>

// The statements of a text as the server divides it: at each ";" outside quoted texts,
// quoted names and comments. Each is trimmed; empty ones (";;", a trailing ";") are left
// out. Used to name a statement in the journal; a compound statement (BEGIN ... END with
// ";" inside) comes back in pieces, so a caller checks the count before trusting it. A
// piece holding only comments (one after the last ";") is not a statement.
QStringList SplitStatements(const QString& text);
