/*
 * Forks a child process that opens many connections to a local socket and holds them while the
 * parent watches through two pipes. The constructor forks at once, and the child then blocks on
 * the control pipe. open() sends the byte that starts it and waits for the count on the report
 * pipe. release() closes the control pipe, whose end of file makes the child exit, and reaps it.
 */
#include "connection_burst.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A connection whose queue is full is tried again, for at most this many milliseconds.
constexpr int retries = 2000;

void pauseOneMillisecond() {
    const timespec millisecond{0, 1'000'000};
    nanosleep(&millisecond, nullptr);
}

// In the child: only calls that are safe after a fork of a process with threads.
int connectAll(const sockaddr_un& address, int count) {
    int connected = 0;
    for (int i = 0; i < count; ++i) {
        for (int attempt = 0; attempt < retries; ++attempt) {
            // A connected socket is deliberately neither stored nor closed: it stays open until
            // the child exits. Running out of descriptors ends the burst with the count so far.
            const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (descriptor < 0)
                return connected;
            if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
                0) {
                ++connected;
                break;
            }
            // Saved first, since close() may overwrite errno. On a non-blocking local socket
            // EAGAIN means a full queue; another error gives up this connection only.
            const int error = errno;
            close(descriptor);
            if (error != EAGAIN)
                break;
            pauseOneMillisecond();
        }
    }
    return connected;
}

[[noreturn]] void runChild(const sockaddr_un& address, int count, int control, int report,
                           int highestDescriptor) {
    // This also closes the child's copy of the control pipe's write end. If it stayed open, the
    // last read would never see end of file.
    for (int descriptor = 3; descriptor <= highestDescriptor; ++descriptor)
        if (descriptor != control && descriptor != report)
            close(descriptor);
    char go = 0;
    if (read(control, &go, 1) != 1)
        _exit(1);
    const int connected = connectAll(address, count);
    if (write(report, &connected, sizeof connected) != sizeof connected)
        _exit(1);
    // Holds them until the test closes its end.
    while (read(control, &go, 1) > 0) {
    }
    // Unlike exit(), this skips the exit handlers and stdio buffers copied from the parent.
    _exit(0);
}

} // namespace

ConnectionBurst::ConnectionBurst(const QString& channel, int count) {
    const QByteArray path = QFile::encodeName(channel);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(),
                std::min(size_t(path.size()), sizeof address.sun_path - 1));
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    int control[2];
    int report[2];
    if (pipe2(control, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0)
        return;
    const pid_t child = fork();
    if (child == 0)
        runChild(address, count, control[0], report[1], int(limit.rlim_cur));
    // With the parent's copy of the report's write end closed, a dead child shows up as a hang-up.
    close(control[0]);
    close(report[1]);
    m_child = child;
    m_control = control[1];
    m_report = report[0];
}

ConnectionBurst::~ConnectionBurst() {
    release();
    if (m_report >= 0)
        close(m_report);
}

int ConnectionBurst::open(int timeoutMs) {
    const char go = 1;
    if (m_child <= 0 || write(m_control, &go, 1) != 1)
        return -1;
    pollfd reported{m_report, POLLIN, 0};
    // A hang-up also makes poll() return 1; the read then finds no data, and open() returns -1.
    const auto hasReported = [&reported] { return poll(&reported, 1, 0) == 1; };
    if (!QTest::qWaitFor(hasReported, timeoutMs))
        return -1;
    int connected = -1;
    if (read(m_report, &connected, sizeof connected) != sizeof connected)
        return -1;
    return connected;
}

// The close must precede the wait, or the two processes would wait on each other. Resetting both
// members makes a second call, as from the destructor, do nothing.
void ConnectionBurst::release() {
    if (m_control >= 0)
        close(m_control);
    m_control = -1;
    if (m_child > 0)
        waitpid(m_child, nullptr, 0);
    m_child = -1;
}

int ConnectionBurst::openDescriptorCount() {
    DIR* listing = opendir("/proc/self/fd");
    if (!listing)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(listing))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(listing);
    // The listing's own descriptor is among the entries.
    return count - 1;
}
