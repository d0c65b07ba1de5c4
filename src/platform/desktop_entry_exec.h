#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The Exec key of a desktop entry, by the Desktop Entry Specification's rules: an argument with
// a reserved character is quoted, '"', '`', '$' and '\' escaped inside the quotes, a literal '%'
// doubled; and the value then escaped as every string value is ('\' doubled, newline as "\n").
namespace DesktopEntryExec {
// The Exec value, as written in the file, that runs `arguments` (the program first).
QString valueOf(const QStringList& arguments);

// The arguments an Exec value, as written in the file, runs; field codes other than "%%" are
// dropped. Nothing when the value is no command line: an open quote, a lone escape.
std::optional<QStringList> argumentsOf(const QString& value);
} // namespace DesktopEntryExec
