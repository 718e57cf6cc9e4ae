#include "server/posix/SensorFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/SensorFile.h"

namespace norvela::server {
namespace {

// Closes the descriptor when the reading is over, whichever way it ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool ModificationTimeFollowsContent(long fileSystem, mode_t mode) {
    return !S_ISCHR(mode) && fileSystem != SYSFS_MAGIC && fileSystem != PROC_SUPER_MAGIC;
}

std::optional<SensorFileText> ReadSensorFile(const std::filesystem::path& path, std::string& why) {
    // Non-blocking, so that neither opening a FIFO without a writer nor reading a
    // device with nothing to say holds up the server.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    struct stat status {};
    struct statfs fileSystem {};
    if (::fstat(file.get(), &status) != 0 || ::fstatfs(file.get(), &fileSystem) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode)) {
        why = "not a regular file or character device";
        return std::nullopt;
    }

    // One byte more than is looked at tells whether the file goes on.
    SensorFileText result;
    std::string& text = result.text;
    text.assign(kMaxSensorFileBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t got = ::read(file.get(), text.data() + filled, text.size() - filled);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got == 0 || (errno == EAGAIN && filled > 0)) {
            break;
        } else if (errno != EINTR) {
            why = std::strerror(errno);
            return std::nullopt;
        }
    }
    result.cut = filled > kMaxSensorFileBytes;
    text.resize(result.cut ? kMaxSensorFileBytes : filled);

    if (ModificationTimeFollowsContent(static_cast<long>(fileSystem.f_type), status.st_mode)) {
        result.written = std::chrono::time_point_cast<SystemTime::duration>(
            std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec) +
            std::chrono::nanoseconds(status.st_mtim.tv_nsec));
    }
    return result;
}

}  // namespace norvela::server
