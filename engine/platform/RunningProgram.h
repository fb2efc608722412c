#pragma once

#include <juce_core/juce_core.h>

namespace vorzel
{

/** The executable file of the running program, with links resolved. The framework derives its own answer from the name
    the program was started by, which for a program found through PATH (a bare "vorzel") is only a name in whatever
    folder it was started from; on Linux the kernel's record of the executable is taken instead, and elsewhere (and
    should that record be unreadable) the framework's answer. */
juce::File runningProgramFile();

} // namespace vorzel
