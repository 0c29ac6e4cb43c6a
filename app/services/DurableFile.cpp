#include "services/DurableFile.h"

#include "services/SealedBox.h"
#include "support/Log.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
QString describeErrno(const QString& what, int error) {
    return what + u": "_s + QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor on scope exit.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool writeAll(int fd, const QByteArray& data) {
    const char* next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}
} // namespace

bool DurableFile::replace(const QString& path, const QByteArray& data, QString* error) {
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
    const std::optional<QByteArray> random = SealedBox::randomBytes(6);
    const QByteArray temporary =
        finalName + ".tmp-" + (random ? random->toHex() : QByteArray::number(::getpid()));

    Descriptor file(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        *error = describeErrno(u"cannot create "_s + QFile::decodeName(temporary), errno);
        return false;
    }
    auto abandon = [&](const QString& what) {
        *error = describeErrno(what, errno);
        ::close(file.release());
        ::unlink(temporary.constData());
        return false;
    };
    // The umask can only narrow the creation mode; this makes sure no wider mode was inherited.
    if (::fchmod(file.get(), 0600) != 0)
        return abandon(u"cannot restrict "_s + QFile::decodeName(temporary));
    if (!writeAll(file.get(), data))
        return abandon(u"cannot write "_s + QFile::decodeName(temporary));
    if (::fsync(file.get()) != 0)
        return abandon(u"cannot flush "_s + QFile::decodeName(temporary));
    if (::close(file.release()) != 0) {
        *error = describeErrno(u"cannot close "_s + QFile::decodeName(temporary), errno);
        ::unlink(temporary.constData());
        return false;
    }
    if (::rename(temporary.constData(), finalName.constData()) != 0) {
        *error = describeErrno(u"cannot replace "_s + path, errno);
        ::unlink(temporary.constData());
        return false;
    }
    // The rename itself is durable only once the folder's entry is on disk. When that flush fails the new
    // content is in place all the same (only a power loss could still bring the old one back): a success.
    Descriptor directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0) {
        const int code = errno;
        Log::write(u"folder_flush_failed",
                   {{u"reason"_s, describeErrno(u"cannot flush "_s + QFile::decodeName(folder), code)}});
    }
    return true;
}
