#pragma once

#include <QString>

// Copies a file, or a folder with everything in it (hidden files included), to `target`; false
// when any part could not be copied.
bool copyFileTree(const QString& source, const QString& target);
