#include "desktop_entry_exec.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
// The characters that make an argument need quotes.
bool isReserved(QChar c) {
    return QStringView(u" \t\n\"'\\><~|&;$*?#`()").contains(c);
}

// The characters escaped with a backslash inside quotes.
bool isEscapedInQuotes(QChar c) {
    return QStringView(u"\"`$\\").contains(c);
}

QString quoted(const QString& argument) {
    QString result;
    if (argument.isEmpty() || std::any_of(argument.begin(), argument.end(), isReserved)) {
        result += u'"';
        for (const QChar c : argument) {
            if (isEscapedInQuotes(c))
                result += u'\\';
            result += c;
        }
        result += u'"';
    } else {
        result = argument;
    }
    // Outside and inside quotes alike, a '%' is a field code unless doubled.
    return result.replace(u'%', QStringLiteral("%%"));
}

// A string value's own escapes that a written value uses: the character and the letter after the
// backslash that stands for it. They are undone before the quoting rule when a value is read.
constexpr std::pair<char16_t, char16_t> stringEscapes[] = {
    {u'\\', u'\\'}, {u'\n', u'n'}, {u'\t', u't'}, {u'\r', u'r'}};

QString escapedString(const QString& text) {
    QString result;
    for (const QChar c : text) {
        const auto* escape = std::find_if(std::begin(stringEscapes), std::end(stringEscapes),
                                          [c](const auto& pair) { return pair.first == c; });
        if (escape != std::end(stringEscapes))
            result += u'\\';
        result += escape != std::end(stringEscapes) ? QChar(escape->second) : c;
    }
    return result;
}

std::optional<QString> unescapedString(const QString& value) {
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            result += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        const auto* escape =
            std::find_if(std::begin(stringEscapes), std::end(stringEscapes),
                         [c = value[i]](const auto& pair) { return pair.second == c; });
        if (escape != std::end(stringEscapes)) {
            result += QChar(escape->first);
        } else if (value[i] == u's') {
            // A space, which only a value's first character needs written so.
            result += u' ';
        } else {
            // Not a string escape: left for the quoting rule ("\"" written with one backslash).
            result += u'\\';
            result += value[i];
        }
    }
    return result;
}
} // namespace

QString DesktopEntryExec::valueOf(const QStringList& arguments) {
    QStringList parts;
    for (const QString& argument : arguments)
        parts << quoted(argument);
    return escapedString(parts.join(u' '));
}

std::optional<QStringList> DesktopEntryExec::argumentsOf(const QString& value) {
    const std::optional<QString> line = unescapedString(value);
    if (!line)
        return std::nullopt;
    QStringList arguments;
    QString current;
    // Whether the argument has begun: an empty pair of quotes is an argument too.
    bool begun = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line->size(); ++i) {
        const QChar c = line->at(i);
        if (c == u'%') {
            if (++i == line->size())
                return std::nullopt;
            if (line->at(i) == u'%') {
                current += u'%';
                begun = true;
            }
            continue;
        }
        if (inQuotes) {
            if (c == u'"') {
                inQuotes = false;
            } else if (c == u'\\' && i + 1 < line->size() && isEscapedInQuotes(line->at(i + 1))) {
                current += line->at(++i);
            } else if (c == u'\\') {
                return std::nullopt;
            } else {
                current += c;
            }
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (begun)
                arguments << current;
            current.clear();
            begun = false;
        } else if (c == u'"') {
            inQuotes = true;
            begun = true;
        } else {
            current += c;
            begun = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (begun)
        arguments << current;
    return arguments;
}
