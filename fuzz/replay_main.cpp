// Replays saved fuzz inputs without libFuzzer: every file under the folders named on the command
// line goes once through the target's LLVMFuzzerTestOneInput. A folder that does not exist holds
// no inputs; no input at all is a failure, as it means the folders were named wrongly.
#include <QDirIterator>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    // What the code under test prints would drown the replay's own lines.
    std::fflush(stdout);
    if (std::FILE* devNull = std::fopen("/dev/null", "w"))
        dup2(fileno(devNull), STDOUT_FILENO);

    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        QDirIterator files(QString::fromLocal8Bit(argv[i]), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray input = file.readAll();
            std::fprintf(stderr, "%s\n", qPrintable(path));
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()),
                                   size_t(input.size()));
            ++replayed;
        }
    }
    std::fprintf(stderr, "replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
