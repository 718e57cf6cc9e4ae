#include "server/Sources.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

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

LocalTime ToLocalTime(SystemTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm fields{};
    localtime_r(&seconds, &fields);
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
            fields.tm_min};
}

std::optional<Measurement> FixedSource::Read(std::string&) {
    return Measurement{ToLocalTime(now_()), celsius_};
}

std::optional<Measurement> SimulatedSource::Read(std::string&) {
    const LocalTime at = ToLocalTime(now_());
    return Measurement{at, SimulatedCelsius(at)};
}

bool ModificationTimeFollowsContent(long fileSystem, mode_t mode) {
    return !S_ISCHR(mode) && fileSystem != SYSFS_MAGIC && fileSystem != PROC_SUPER_MAGIC;
}

std::optional<Measurement> FileSource::Read(std::string& error) {
    const std::string name = path_.string();
    const auto fail = [&](const std::string& why) {
        error = "cannot read " + name + ": " + why;
        return std::nullopt;
    };
    // Non-blocking, so that neither opening a FIFO without a writer nor reading a
    // device with nothing to say holds up the server.
    const FileDescriptor file(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return fail(std::strerror(errno));
    }
    struct stat status {};
    struct statfs fileSystem {};
    if (::fstat(file.get(), &status) != 0 || ::fstatfs(file.get(), &fileSystem) != 0) {
        return fail(std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode)) {
        return fail("not a regular file or character device");
    }

    // One byte more than is looked at tells whether the file goes on.
    std::string text(kMaxSensorFileBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t got = ::read(file.get(), text.data() + filled, text.size() - filled);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        } else if (got == 0 || (errno == EAGAIN && filled > 0)) {
            break;
        } else if (errno != EINTR) {
            return fail(std::strerror(errno));
        }
    }
    const bool cut = filled > kMaxSensorFileBytes;
    text.resize(cut ? kMaxSensorFileBytes : filled);

    std::string why;
    const auto celsius = ParseSensorText(text, why, cut);
    if (!celsius) {
        error = name + ": " + why;
        return std::nullopt;
    }
    SystemTime when = now_();
    if (ModificationTimeFollowsContent(static_cast<long>(fileSystem.f_type), status.st_mode)) {
        when = std::chrono::time_point_cast<SystemTime::duration>(
            std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec) +
            std::chrono::nanoseconds(status.st_mtim.tv_nsec));
    }
    return Measurement{ToLocalTime(when), *celsius};
}

}  // namespace norvela::server
