/*
 * Starts an Xvfb server and inspects its windows by parsing the text of command-line tools. The
 * constructor blocks until the server reports its display number, and only then sets the name, so
 * an empty name means the start failed and the error text says why. Window queries go through
 * run(), which points each tool at this display.
 */
#include "own_x_display.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

namespace {
// "program specified minimum size: 500 by 600" and its kind in xprop's WM_NORMAL_HINTS.
QSize sizeHint(const QString& hints, const QString& kind) {
    const QRegularExpression line(QStringLiteral("program specified %1 size: (\\d+) by (\\d+)")
                                      .arg(QRegularExpression::escape(kind)));
    const QRegularExpressionMatch match = line.match(hints);
    // An invalid size tells "no hint" apart from a hint of 0 by 0.
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
}

// Gives 0 when the field is missing, since an empty capture converts to 0. The minus sign is
// allowed because a window can lie left of or above the screen.
int fieldOf(const QString& info, const QString& field) {
    const QRegularExpression line(QRegularExpression::escape(field) +
                                  QStringLiteral(":\\s+(-?\\d+)"));
    return line.match(info).captured(1).toInt();
}
} // namespace

OwnXDisplay::OwnXDisplay() {
    // Xvfb writes the number of the display it chose to the descriptor it is given, once it
    // accepts connections: here the write end of a pipe that becomes its descriptor 3.
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipe for Xvfb");
        return;
    }
    // Runs in the child between fork and exec. The copy made by dup2() does not carry O_CLOEXEC,
    // so it survives into Xvfb while the pipe's original ends close.
    m_server.setChildProcessModifier([write = pipe[1]] { ::dup2(write, 3); });
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                    QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(screenSize.width()).arg(screenSize.height()),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ::close(pipe[1]);
    if (!m_server.waitForStarted()) {
        ::close(pipe[0]);
        m_error = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        return;
    }
    QByteArray number;
    char byte = 0;
    // Blocks until the number's line is complete: "99" and a newline become ":99". Because this
    // process has closed its write end, a server that exits early ends the loop instead of hanging
    // it.
    while (::read(pipe[0], &byte, 1) == 1 && byte != '\n')
        number += byte;
    ::close(pipe[0]);
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb named no display");
        return;
    }
    m_name = QStringLiteral(":") + QString::fromLatin1(number);
}

OwnXDisplay::~OwnXDisplay() {
    // Asks the server to end and gives it five seconds before killing it. The second wait reaps it
    // before the QProcess member is destroyed.
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

// DISPLAY is changed for the tool alone, not for the test process. A tool that cannot start gives
// empty text, and one still running after ten seconds is killed and gives what it had printed.
QString OwnXDisplay::run(const QString& program, const QStringList& arguments) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        process.kill();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<XTopLevelWindow> OwnXDisplay::topLevelWindowsNamed(const QString& name) const {
    // "     0x200006 "velmora": ("velmora" "velmora")  500x600+550+200  +550+200"
    const QRegularExpression child(
        QStringLiteral("^\\s+(0x[0-9a-f]+) \"%1\":").arg(QRegularExpression::escape(name)),
        QRegularExpression::MultilineOption);
    QList<XTopLevelWindow> found;
    const QString tree =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    // Each match costs two more tool runs. A window that disappears in between is still listed,
    // but as not viewable, with zero geometry and invalid size limits.
    for (auto match = child.globalMatch(tree); match.hasNext();) {
        const QString id = match.next().captured(1);
        const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        const QString hints = run(QStringLiteral("xprop"),
                                  {QStringLiteral("-id"), id, QStringLiteral("WM_NORMAL_HINTS")});
        XTopLevelWindow window;
        window.name = name;
        // X reports IsViewable only when the window and all its ancestors are mapped.
        window.viewable = info.contains(QStringLiteral("Map State: IsViewable"));
        window.geometry =
            QRect(fieldOf(info, QStringLiteral("Absolute upper-left X")),
                  fieldOf(info, QStringLiteral("Absolute upper-left Y")),
                  fieldOf(info, QStringLiteral("Width")), fieldOf(info, QStringLiteral("Height")));
        window.minimumSize = sizeHint(hints, QStringLiteral("minimum"));
        window.maximumSize = sizeHint(hints, QStringLiteral("maximum"));
        found.append(window);
    }
    return found;
}
