#include "engine/platform/FileIdentity.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace vorzel
{

#if JUCE_WINDOWS

std::optional<FileIdentity> identityOf (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || path.startsWith ("\\\\.\\") || path.startsWith ("\\\\?\\"))
        return std::nullopt; // device and pipe namespaces

    // No access rights asked for: the attributes and the file index can be read without them, and nothing waits.
    // FILE_FLAG_BACKUP_SEMANTICS lets the same call open a folder.
    const HANDLE h = CreateFileW (path.toWideCharPointer(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;

    std::optional<FileIdentity> identity;
    BY_HANDLE_FILE_INFORMATION info {};
    if (GetFileInformationByHandle (h, &info))
        identity = FileIdentity { info.dwVolumeSerialNumber,
                                  (static_cast<std::uint64_t> (info.nFileIndexHigh) << 32) | info.nFileIndexLow };
    CloseHandle (h);
    return identity;
}

#else

std::optional<FileIdentity> identityOf (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat info
    {
    };
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return std::nullopt;
    return FileIdentity { static_cast<std::uint64_t> (info.st_dev), static_cast<std::uint64_t> (info.st_ino) };
}

#endif

bool isSameFile (const juce::File& a, const juce::File& b)
{
    const auto first = identityOf (a);
    return first.has_value() && first == identityOf (b);
}

} // namespace vorzel
