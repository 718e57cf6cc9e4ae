// Sensor files on Windows. A file's last-write time is the time of the measurement:
// Windows has no kernel file systems whose files make their content at each reading
// (as sysfs and procfs do on Linux), so the modification time follows the content.
// Devices and pipes are not read, since a reading of them may wait.
#include "server/SensorFile.h"

#include <windows.h>

#include "server/win/SystemError.h"

namespace norvela::server {
namespace {

// Closes the file when the reading is over, whichever way it ends.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// FILETIME counts 100 ns from 1601-01-01.
SystemTime FromFileTime(const FILETIME& time) {
    constexpr long long kFrom1601To1970 = 116444736000000000LL;
    const long long ticks =
        static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime) -
        kFrom1601To1970;
    return SystemTime(std::chrono::duration_cast<SystemTime::duration>(
        std::chrono::duration<long long, std::ratio<1, 10'000'000>>(ticks)));
}

}  // namespace

std::optional<SensorFileText> ReadSensorFile(const std::filesystem::path& path, std::string& why) {
    // Whoever writes the sensor file may go on writing, renaming or deleting it. A
    // folder opens too (backup semantics) and is then refused as not a file.
    const FileHandle file(::CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        why = SystemErrorText(::GetLastError());
        return std::nullopt;
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        why = "not a regular file";
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(file.get(), &information)) {
        why = SystemErrorText(::GetLastError());
        return std::nullopt;
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        why = "not a regular file";
        return std::nullopt;
    }

    // One byte more than is looked at tells whether the file goes on.
    SensorFileText result;
    std::string& text = result.text;
    text.assign(kMaxSensorFileBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), text.data() + filled, static_cast<DWORD>(text.size() - filled),
                        &got, nullptr)) {
            why = SystemErrorText(::GetLastError());
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    result.cut = filled > kMaxSensorFileBytes;
    text.resize(result.cut ? kMaxSensorFileBytes : filled);
    result.written = FromFileTime(information.ftLastWriteTime);
    return result;
}

}  // namespace norvela::server
