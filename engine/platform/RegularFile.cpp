/*
 * Reads regular files of limited size and classifies paths, with one implementation for Windows
 * and one for POSIX systems. Reading opens the path first, then checks type and size on the open
 * handle, and fills a block of that size in a loop. Classifying works from the path alone and
 * reports anything uncertain as other, so a caller does not take it for free or replaceable.
 */
#include "engine/platform/RegularFile.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorzel
{

#if JUCE_WINDOWS

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    const auto path = file.getFullPathName();
    if (path.startsWith ("\\\\.\\") || path.startsWith ("\\\\?\\"))
        return std::nullopt; // device and pipe namespaces

    // Without FILE_FLAG_BACKUP_SEMANTICS this call fails on a folder, so folders end in the
    // nullopt below.
    const HANDLE h = CreateFileW (path.toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;

    std::optional<juce::MemoryBlock> result;
    LARGE_INTEGER size {};
    // FILE_TYPE_DISK rules out pipes and consoles. The size is compared with maxBytes before
    // memory is allocated for it.
    if (GetFileType (h) == FILE_TYPE_DISK && GetFileSizeEx (h, &size) && size.QuadPart >= 0 && size.QuadPart <= maxBytes)
    {
        juce::MemoryBlock data (static_cast<size_t> (size.QuadPart));
        size_t done = 0;
        while (done < data.getSize())
        {
            DWORD got = 0;
            // ReadFile counts in 32 bits, so pieces of at most 1 MiB keep the cast from
            // truncating: a 2.5 MiB file takes three reads.
            const auto want = static_cast<DWORD> (juce::jmin<size_t> (data.getSize() - done, 1u << 20));
            if (! ReadFile (h, static_cast<char*> (data.getData()) + done, want, &got, nullptr) || got == 0)
                break;
            done += got;
        }
        // A read that ended early leaves a shorter block, not nullopt. An empty file gives an
        // empty block.
        data.setSize (done);
        result = std::move (data);
    }
    CloseHandle (h);
    return result;
}

PathKind pathKindOf (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.startsWith ("\\\\.\\") || path.startsWith ("\\\\?\\"))
        return PathKind::other;

    const DWORD attributes = GetFileAttributesW (path.toWideCharPointer());
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        // Just these two errors mean that the name is free. Others, such as denied access, may
        // hide something that exists.
        const auto error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::nothing : PathKind::other;
    }
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0 ? PathKind::other : PathKind::regularFile;
}

#else

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;

    std::optional<juce::MemoryBlock> result;
    struct stat info
    {
    };
    // fstat looks at the opened descriptor, so the answer holds for the very file that is read
    // below.
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size >= 0 && info.st_size <= maxBytes)
    {
        juce::MemoryBlock data (static_cast<size_t> (info.st_size));
        size_t done = 0;
        while (done < data.getSize())
        {
            const auto got = ::read (fd, static_cast<char*> (data.getData()) + done, data.getSize() - done);
            // A signal interrupted the read before it delivered anything; done is unchanged, so
            // the same piece is asked for again.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break; // the file shrank meanwhile: keep what is there
            done += static_cast<size_t> (got);
        }
        data.setSize (done);
        result = std::move (data);
    }
    ::close (fd);
    return result;
}

PathKind pathKindOf (const juce::File& file)
{
    struct stat info
    {
    };
    // ENOENT alone counts as nothing; a folder that may not be searched, for instance, gives
    // other.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT ? PathKind::nothing : PathKind::other;
    return S_ISREG (info.st_mode) ? PathKind::regularFile : PathKind::other;
}

#endif

} // namespace vorzel
