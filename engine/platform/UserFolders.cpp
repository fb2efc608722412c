/*
 * Looks up the user's Documents and profile folders, through the Windows shell on Windows and
 * through JUCE's special locations elsewhere.
 */
#include "engine/platform/UserFolders.h"

#if JUCE_WINDOWS
#include <windows.h>
#include <shlobj.h>
#endif

namespace vorzel
{

#if JUCE_WINDOWS
namespace
{
juce::File shellFolder (int csidl)
{
    WCHAR path[MAX_PATH + 256] = {};
    // FALSE asks the shell not to create a missing folder; failure falls through to an empty File.
    if (SHGetSpecialFolderPathW (nullptr, path, csidl, FALSE))
        return juce::File (juce::String (path));
    return {};
}
} // namespace

juce::File getUserDocumentsFolder()
{
    return shellFolder (CSIDL_PERSONAL);
}
juce::File getUserProfileFolder()
{
    return shellFolder (CSIDL_PROFILE);
}

#else

juce::File getUserDocumentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File getUserProfileFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

#endif

} // namespace vorzel
