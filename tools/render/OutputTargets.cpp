#include "tools/render/OutputTargets.h"

#include "engine/platform/FileIdentity.h"
#include "engine/platform/RegularFile.h"

#include <utility>
#include <vector>

namespace vorzel::render
{

namespace
{
juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}

/** True when both paths would lead to the same file once written: the same existing file, or the same name in
    the same folder. */
bool sameTarget (const juce::File& a, const juce::File& b)
{
    if (a == b || isSameFile (a, b))
        return true;
    return a.getFileName() == b.getFileName() && isSameFile (a.getParentDirectory(), b.getParentDirectory());
}
} // namespace

juce::String outputTargetRefusal (const RenderOptions& options, const juce::File& workingFolder)
{
    const auto fileOf = [&workingFolder] (const juce::String& path)
    { return path.isEmpty() ? juce::File() : workingFolder.getChildFile (path); };

    std::vector<std::pair<const char*, juce::File>> inputs;
    for (const auto& [option, path] : { std::pair<const char*, juce::String> { "--preset", options.presetPath },
                                        { "--midi", options.midiPath },
                                        { "--wavetable-a", options.wavetables[0].path },
                                        { "--wavetable-b", options.wavetables[1].path },
                                        { "--tuning", options.tuningPath },
                                        { "--keyboard-map", options.keyboardMapPath } })
        if (path.isNotEmpty())
            inputs.emplace_back (option, fileOf (path));

    std::vector<std::pair<const char*, juce::File>> outputs;
    if (options.savePresetPath.isNotEmpty())
        outputs.emplace_back ("--save-preset", fileOf (options.savePresetPath));
    if (options.outputPath.isNotEmpty())
        outputs.emplace_back ("--out", fileOf (options.outputPath));

    for (const auto& [option, target] : outputs)
    {
        if (target.exists() && pathKindOf (target) == PathKind::other)
            return juce::String (option) + ": " + quoted (target)
                   + (target.isDirectory() ? " is a directory" : " is not a regular file") + "; it is never replaced";

        for (const auto& [inputOption, input] : inputs)
            // Saving a sound back to the preset it came from is what --save-preset is for (the preset is read whole
            // first); any other input, and the preset under --out, is never overwritten.
            if (isSameFile (target, input)
                && ! (juce::String (option) == "--save-preset" && juce::String (inputOption) == "--preset"))
                return juce::String (option) + ": " + quoted (target) + " is the file given to " + inputOption
                       + ", which this command reads; it is not overwritten";
    }

    if (outputs.size() == 2 && sameTarget (outputs[0].second, outputs[1].second))
        return "--save-preset and --out name the same file " + quoted (outputs[1].second) + "; give each its own";
    return {};
}

} // namespace vorzel::render
