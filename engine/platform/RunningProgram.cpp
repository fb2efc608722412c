#include "engine/platform/RunningProgram.h"

namespace vorzel
{

juce::File runningProgramFile()
{
#if JUCE_LINUX
    // The kernel's link to the executable: an absolute path with every link resolved, however the program was started.
    // Once the file is replaced (a package upgrade while the program runs) the link names the gone file, so the check.
    const juce::File self ("/proc/self/exe");
    if (self.isSymbolicLink())
        if (const auto target = self.getLinkedTarget(); target.existsAsFile())
            return target;
#endif
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

} // namespace vorzel
