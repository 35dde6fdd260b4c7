#pragma once

#include <QString>

// A statement as page markup, coloured by the SQL editor's own highlighter with the
// colours the settings give it: a "<pre>" of spans, every piece of text escaped.
QString SqlMarkup(const QString& sql);
