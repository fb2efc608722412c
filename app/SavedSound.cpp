/*
 * Checks a saved sound and moves a refused one to another key of the same settings. refusalOf
 * decodes the text, parses the result and asks StateCodec whether it is usable, stopping at the
 * first step that fails. It changes nothing; setAsideIfRefused acts on its answer.
 */
#include "app/SavedSound.h"

#include "engine/state/Base64StateText.h"
#include "engine/state/SafeXml.h"
#include "engine/state/StateCodec.h"

namespace vorzel::savedsound
{

juce::String refusalOf (const juce::String& saved)
{
    const auto decoded = decodeBase64StateText (saved);
    if (! decoded.has_value())
        return "cannot be decoded";
    const auto xml = parseStateBlob (decoded->getData(), static_cast<int> (decoded->getSize()));
    if (xml == nullptr || ! StateCodec::isUsable (*xml))
        return "is not a sound this version can restore";
    return {};
}

juce::String setAsideIfRefused (juce::PropertySet& settings)
{
    const auto saved = settings.getValue (key);
    if (saved.isEmpty())
        return {}; // nothing saved, or emptied at an earlier start: nothing to keep
    const auto refusal = refusalOf (saved);
    if (refusal.isEmpty())
        return {};

    juce::String keptUnder;
    // If the plain key and the one ending in 2 hold other texts, n = 3 is tried next. The settings
    // hold a finite number of keys, so a free one is reached.
    for (int n = 1; keptUnder.isEmpty(); ++n)
    {
        const auto candidate = juce::String (setAsideKey) + (n == 1 ? juce::String() : juce::String (n));
        if (! settings.containsKey (candidate) || settings.getValue (candidate) == saved)
            keptUnder = candidate;
    }
    // The copy is stored before the original is emptied, so the settings hold the text at every
    // moment.
    settings.setValue (keptUnder, saved);
    // Emptied, not removed: the holder then finds nothing to restore.
    settings.setValue (key, juce::String());
    return "the saved sound in the settings file " + refusal + "; it is kept under \"" + keptUnder
           + "\" and the app starts with a new sound";
}

} // namespace vorzel::savedsound
