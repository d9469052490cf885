// The names proposed for downloads.
#pragma once

#include <QString>

// A suggested file name without the characters that change how it reads but not what it
// is (direction controls such as U+202E, zero-width and other format characters, control
// characters), trimmed; "download" when nothing is left.
QString CleanSuggestedName(const QString& name);
