// A small headless VST3 host for the Windows build, run under Wine: loads Vorzel.vst3 through its
// GetPluginFactory, creates the processor, hands it a state that names a wavetable file written here, renders
// blocks with a held note (they must sound and hold only finite samples) and round-trips the state into a second
// instance (the bytes it gives back must be the same, and that instance must sound too).
//
// Usage: vorzel_vst3_host_check <path of the module inside Vorzel.vst3>
// Prints one line per check and "N passed, N failed" at the end; exits non-zero on any failure.

#include <windows.h>
#include <shellapi.h>

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Playback runs at 48000 Hz while the WAV header says 44100 Hz. At this rate one 512-sample block
// lasts about 10.7 ms, so 40 blocks hold the note for roughly 0.43 s.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// Both the frame length written to the WAV and the cycle size named in the state come from this
// constant, so the two agree. With 8 frames the file holds 16384 samples.
constexpr int cycleSize = 2048;
constexpr int numFrames = 8;

// Tallies that only check() changes; main() turns them into the last line and the exit code.
int passed = 0;
int failed = 0;

// Returns its condition so that a caller can stop where later steps depend on it. The flush gets
// each line out before the next call into the plug-in, so a crash there still shows how far the
// run got.
bool check (bool ok, const std::string& what)
{
    std::printf ("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    std::fflush (stdout);
    (ok ? passed : failed) += 1;
    return ok;
}

// ---- host-side COM objects: they live on the stack of the check, so reference counts only track use ----------

template <typename Interface> class StackObject : public Interface
{
public:
    // These counts free nothing: the object goes when its scope ends, even if a reference is still
    // counted, so it must outlive every use the plug-in makes of it.
    uint32 PLUGIN_API addRef() override { return ++refs; }
    uint32 PLUGIN_API release() override { return --refs; }

protected:
    // Shared by the queryInterface of each host object: it answers to FUnknown and to the one
    // interface named by `own`, and sets the pointer to null for anything else.
    tresult answer (const TUID iid, void** obj, const FUID& own)
    {
        if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, own))
        {
            // An interface handed out through queryInterface carries a reference that the caller
            // releases.
            addRef();
            *obj = static_cast<Interface*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }

private:
    // Starts at one for the scope that owns the object, so balanced calls from the plug-in never
    // bring it to zero.
    uint32 refs = 1;
};

// A growable byte buffer with a single position for reading and writing. The position stays
// between 0 and the size: read stops at the end, write grows the buffer first, and seek refuses
// targets outside it.
class MemoryStream final : public StackObject<IBStream>
{
public:
    MemoryStream() = default;
    explicit MemoryStream (std::vector<char> initial) : bytes (std::move (initial)) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return answer (iid, obj, IBStream::iid); }

    // A read past the end is not an error: it gives what is left and reports the count. With 10
    // bytes and the position at 8, a request for 4 copies 2; the next one copies 0 and still
    // returns kResultOk. A negative request also copies nothing.
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto available = static_cast<int64> (bytes.size()) - position;
        const auto n = std::max<int64> (0, std::min<int64> (numBytes, available));
        if (n > 0)
            std::memcpy (buffer, bytes.data() + position, static_cast<size_t> (n));
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<int32> (n);
        return kResultOk;
    }

    // Overwrites from the position and grows the buffer only by what does not fit: with 10 bytes
    // and the position at 8, writing 4 gives 12 bytes, the first 8 unchanged.
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;
        const auto end = static_cast<size_t> (position) + static_cast<size_t> (numBytes);
        if (end > bytes.size())
            bytes.resize (end);
        std::memcpy (bytes.data() + position, buffer, static_cast<size_t> (numBytes));
        position = static_cast<int64> (end);
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // Any mode other than set or current counts from the end, so with 10 bytes an offset of -4
        // in that mode lands on 6.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : static_cast<int64> (bytes.size());
        const auto target = base + pos;
        // A refused seek leaves the position where it was. The end itself is allowed, since that
        // is where appending starts.
        if (target < 0 || target > static_cast<int64> (bytes.size()))
            return kInvalidArgument;
        position = target;
        if (result != nullptr)
            *result = position;
        return kResultTrue;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;
        *pos = position;
        return kResultOk;
    }

    // The whole buffer, wherever the position stands, so no seek back is needed after the plug-in
    // has written.
    const std::vector<char>& data() const { return bytes; }

private:
    std::vector<char> bytes;
    int64 position = 0;
};

// The note events of one block. renderNote() keeps one list for all its blocks and empties it
// before each.
class EventList final : public StackObject<IEventList>
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return answer (iid, obj, IEventList::iid); }
    int32 PLUGIN_API getEventCount() override { return static_cast<int32> (events.size()); }

    tresult PLUGIN_API getEvent (int32 index, Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return kInvalidArgument;
        e = events[static_cast<size_t> (index)];
        return kResultOk;
    }

    tresult PLUGIN_API addEvent (Event& e) override
    {
        events.push_back (e);
        return kResultOk;
    }

    void clear() { events.clear(); }

private:
    std::vector<Event> events;
};

// Tells the plug-in that no parameter moves during a block, through a valid empty list instead of
// a null pointer. It takes no changes either: adding one gives back no queue.
class NoParameterChanges final : public StackObject<IParameterChanges>
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return answer (iid, obj, IParameterChanges::iid); }
    int32 PLUGIN_API getParameterCount() override { return 0; }
    IParamValueQueue* PLUGIN_API getParameterData (int32) override { return nullptr; }
    IParamValueQueue* PLUGIN_API addParameterData (const ParamID&, int32& index) override
    {
        index = 0;
        return nullptr;
    }
};

// The host context passed to IComponent::initialize. It gives a name and creates no objects for
// the plug-in.
class HostApplication final : public StackObject<IHostApplication>
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override { return answer (iid, obj, IHostApplication::iid); }

    tresult PLUGIN_API getName (String128 name) override
    {
        const char16_t text[] = u"Vorzel check host";
        // The size of the array includes its terminator: 17 characters and the zero make 18 units,
        // well within the 128 of String128.
        std::memcpy (name, text, sizeof (text));
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }
};

// ---- the wavetable and the state --------------------------------------------------------------------------

/** A mono 16-bit WAV of `numFrames` single-cycle frames, each adding one more harmonic. */
bool writeWavetable (const std::wstring& path)
{
    std::vector<int16_t> samples;
    for (int frame = 0; frame < numFrames; ++frame)
        for (int i = 0; i < cycleSize; ++i)
        {
            double v = 0.0;
            // Frame 0 is a plain sine and frame 7 sums harmonics 1 to 8, each at 1/h of the level.
            // Every harmonic makes whole turns within cycleSize samples, so a frame repeats
            // without a jump.
            for (int h = 1; h <= frame + 1; ++h)
                v += std::sin (6.283185307179586 * h * i / cycleSize) / h;
            // The sum can exceed 1 (its peak stays below about 1.86), so it is halved before
            // scaling to 16 bits; the clamp guards the conversion should the harmonics change.
            samples.push_back (static_cast<int16_t> (std::lround (std::clamp (v * 0.5, -1.0, 1.0) * 32767.0)));
        }

    const auto dataBytes = static_cast<uint32_t> (samples.size() * sizeof (int16_t));
    // Both helpers write the integer's bytes as they lie in memory, which on Windows is the
    // little-endian order RIFF asks for.
    auto put32 = [] (std::ofstream& out, uint32_t v) { out.write (reinterpret_cast<const char*> (&v), 4); };
    auto put16 = [] (std::ofstream& out, uint16_t v) { out.write (reinterpret_cast<const char*> (&v), 2); };

    std::ofstream out (path.c_str(), std::ios::binary);
    out.write ("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36, plus 16384
    // samples of 2 bytes, gives 32804.
    put32 (out, 36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    put32 (out, 16);
    put16 (out, 1); // PCM
    put16 (out, 1); // mono
    put32 (out, 44100);
    // Bytes per second, then bytes per sample frame and bits per sample: one channel of 2 bytes.
    // These must change together with the sample type.
    put32 (out, 44100 * 2);
    put16 (out, 2);
    put16 (out, 16);
    out.write ("data", 4);
    put32 (out, dataBytes);
    out.write (reinterpret_cast<const char*> (samples.data()), dataBytes);
    // A file that could not be opened makes the writes above do nothing and comes back as false
    // here.
    return static_cast<bool> (out);
}

std::string toUtf8 (const std::wstring& text)
{
    // With a length of -1 the count includes the terminator, so "é" gives 3: two bytes and the
    // zero. The string is made that long for the second call, then cut at the zero. A failed
    // conversion gives an empty string.
    const int n = WideCharToMultiByte (CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result (static_cast<size_t> (std::max (n, 1)), '\0');
    WideCharToMultiByte (CP_UTF8, 0, text.c_str(), -1, result.data(), n, nullptr, nullptr);
    result.resize (std::strlen (result.c_str()));
    return result;
}

// Goes through the text once, so the ampersand of an entity just added is not escaped again. Bytes
// of multi-byte UTF-8 characters pass unchanged, as does the apostrophe, which needs no escaping
// inside double-quoted attributes.
std::string xmlEscape (const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        switch (c)
        {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

/** The host-state blob the framework reads: "VC2!", the text's byte count (little-endian), the text, a zero. */
std::vector<char> stateBlobNaming (const std::string& wavetablePath)
{
    const auto path = xmlEscape (wavetablePath);
    // Both slots name the same file and cycle size, and no parameter values are given.
    const auto xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VorzelState activeSlot=\"0\" pathA=\"" + path
                     + "\" cycleSizeA=\"" + std::to_string (cycleSize) + "\" pathB=\"" + path + "\" cycleSizeB=\""
                     + std::to_string (cycleSize) + "\"/>";
    std::vector<char> blob = { 'V', 'C', '2', '!' };
    // The count includes the closing zero appended below. It goes out lowest byte first: 300 would
    // be stored as 2C 01 00 00.
    const auto size = static_cast<uint32_t> (xml.size() + 1);
    for (int b = 0; b < 4; ++b)
        blob.push_back (static_cast<char> ((size >> (8 * b)) & 0xff));
    blob.insert (blob.end(), xml.begin(), xml.end());
    blob.push_back ('\0');
    return blob;
}

bool contains (const std::vector<char>& haystack, const std::string& needle)
{
    // Searches by length, not as a C string, because a state may hold zero bytes, as the size
    // field of the blob built above does.
    return std::search (haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// ---- one plug-in instance ------------------------------------------------------------------------------------

struct Level
{
    // Taken over both channels together, leaving out the first block.
    double rms = 0.0;
    bool finite = true;
};

// Owns one plug-in instance from creation to release. After construction the caller checks
// valid(), may set a state, then calls activate() before renderNote(); the destructor undoes only
// the steps that were reached.
class Instance
{
public:
    // Any failure returns early with the later members still null or false; valid() then says no
    // and the destructor knows what to undo. The host must outlive the instance.
    Instance (IPluginFactory& factory, const TUID classId, HostApplication& host)
    {
        void* obj = nullptr;
        if (factory.createInstance (classId, IComponent::iid, &obj) != kResultOk || obj == nullptr)
            return;
        component = static_cast<IComponent*> (obj);
        if (component->initialize (&host) != kResultOk)
            return;
        initialised = true;
        // A successful query adds a reference of its own, so the processor is released separately
        // from the component.
        if (component->queryInterface (IAudioProcessor::iid, &obj) == kResultOk)
            processor = static_cast<IAudioProcessor*> (obj);
    }

    // Takes things down in the reverse order of setting up: processing stops before the component
    // is deactivated, the processor interface goes before its component, and terminate() comes
    // before the last release.
    ~Instance()
    {
        if (processor != nullptr)
        {
            if (active)
            {
                processor->setProcessing (false);
                component->setActive (false);
            }
            processor->release();
        }
        if (component != nullptr)
        {
            if (initialised)
                component->terminate();
            component->release();
        }
    }

    // A copy would release the same two interfaces a second time.
    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    // The other methods use the pointers without checking them, so this must hold before any of
    // them is called.
    bool valid() const { return component != nullptr && initialised && processor != nullptr; }

    bool setState (std::vector<char> bytes)
    {
        MemoryStream stream (std::move (bytes));
        return component->setState (&stream) == kResultOk;
    }

    // A refused getState gives an empty vector, in which the searches of runChecks() find nothing.
    std::vector<char> getState()
    {
        MemoryStream stream;
        return component->getState (&stream) == kResultOk ? stream.data() : std::vector<char>();
    }

    bool activate()
    {
        // VST3 takes the processing setup and the bus choice while the component is inactive, so
        // both come before setActive, and setProcessing follows it. The block size given here is
        // the maximum that process() may later be handed.
        ProcessSetup setup { kRealtime, kSample32, blockSize, sampleRate };
        if (processor->setupProcessing (setup) != kResultOk)
            return false;
        component->activateBus (kAudio, kOutput, 0, true);
        component->activateBus (kEvent, kInput, 0, true);
        if (component->setActive (true) != kResultOk)
            return false;
        processor->setProcessing (true);
        // Set only once everything is running, since the destructor stops processing on the
        // strength of it.
        active = true;
        return true;
    }

    /** Renders `numBlocks` blocks, a note-on of `note` at the start of the first; the level after the first block. */
    Level renderNote (int note, int numBlocks)
    {
        std::vector<float> left (blockSize), right (blockSize);
        // One pointer per channel, as VST3 passes audio unmixed; the vectors must not be resized
        // while these are in use.
        float* channels[] = { left.data(), right.data() };
        AudioBusBuffers out {};
        out.numChannels = 2;
        out.channelBuffers32 = channels;

        EventList events;
        NoParameterChanges noChanges;
        ProcessContext context {};
        context.sampleRate = sampleRate;
        context.tempo = 120.0;

        Level level;
        double sumSquares = 0.0;
        long counted = 0;
        for (int block = 0; block < numBlocks; ++block)
        {
            events.clear();
            // Only the first block carries the note-on and no note-off ever follows, so the note
            // is held to the end.
            if (block == 0)
            {
                // Zeroing the event puts it on bus 0, channel 0, at sample offset 0.
                Event e {};
                e.type = Event::kNoteOnEvent;
                e.noteOn.pitch = static_cast<int16> (note);
                e.noteOn.velocity = 0.8f;
                // -1 says that the host gives the note no identifier.
                e.noteOn.noteId = -1;
                events.addEvent (e);
            }
            ProcessData data {};
            data.processMode = kRealtime;
            data.symbolicSampleSize = kSample32;
            data.numSamples = blockSize;
            data.numOutputs = 1;
            data.outputs = &out;
            data.inputEvents = &events;
            data.inputParameterChanges = &noChanges;
            data.processContext = &context;
            // A failed process call is counted as a non-finite result, so checkSound() reports it
            // without a check of its own.
            if (processor->process (data) != kResultOk)
                level.finite = false;
            // Moves the song position on for the next block: the fourth starts at sample 1536.
            context.projectTimeSamples += blockSize;

            for (int i = 0; i < blockSize; ++i)
                for (const float s : { left[static_cast<size_t> (i)], right[static_cast<size_t> (i)] })
                {
                    level.finite = level.finite && std::isfinite (s);
                    // The first block is still checked for finite samples but kept out of the
                    // level. For 40 blocks the level covers 39 × 512 × 2 = 39936 values.
                    if (block > 0)
                    {
                        sumSquares += static_cast<double> (s) * s;
                        ++counted;
                    }
                }
        }
        // With a single block nothing is counted, and the level is zero instead of a division by
        // zero.
        level.rms = counted > 0 ? std::sqrt (sumSquares / static_cast<double> (counted)) : 0.0;
        return level;
    }

private:
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    bool initialised = false;
    bool active = false;
};

void checkSound (const Level& level, const std::string& who)
{
    check (level.finite, who + ": every rendered sample is finite");
    // The threshold is about -60 dB relative to full scale, enough to tell a note from silence.
    check (level.rms > 1.0e-3, who + ": the held note sounds (rms " + std::to_string (level.rms) + ")");
}

/** Finds the plug-in's audio processor class in the factory. */
bool findProcessorClass (IPluginFactory& factory, TUID classId)
{
    // The first class of the audio effect category wins; without one, classId stays as it was.
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info {};
        if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            std::printf ("class: %s (%s)\n", info.name, info.category);
            // The size is that of the type: classId is an array parameter, so sizeof on it would
            // give the size of a pointer.
            std::memcpy (classId, info.cid, sizeof (TUID));
            return true;
        }
    }
    return false;
}

// Stops at the first failure that leaves nothing to test, and otherwise goes on, so one run
// reports as much as it can.
void runChecks (IPluginFactory& factory, const std::wstring& wavetablePath)
{
    TUID classId {};
    if (! check (findProcessorClass (factory, classId), "the factory lists an audio processor class"))
        return;

    // Declared before both instances, so it is destroyed after them.
    HostApplication host;
    std::vector<char> firstState;
    {
        // This scope ends the first instance before the second is created, so only the bytes in
        // firstState pass between them.
        Instance plugin (factory, classId, host);
        if (! check (plugin.valid(), "the processor is created and initialised"))
            return;

        const auto path = toUtf8 (wavetablePath);
        check (plugin.setState (stateBlobNaming (path)), "a state naming " + path + " is accepted");
        if (! check (plugin.activate(), "processing is set up and activated"))
            return;
        checkSound (plugin.renderNote (60, 40), "first instance");

        firstState = plugin.getState();
        // The path is looked for in its escaped form, because the state holds it as XML text.
        check (contains (firstState, "VorzelState") && contains (firstState, xmlEscape (path)),
               "its state holds VorzelState and the wavetable path");
        // The blob handed in had no PARAM elements, so these can only come from the plug-in
        // itself.
        check (contains (firstState, "<PARAM"), "its state holds the parameter values");
    }

    Instance copy (factory, classId, host);
    if (! check (copy.valid(), "a second instance is created"))
        return;
    check (copy.setState (firstState), "the second instance accepts the first one's state");
    // Compared before activation and rendering, so the bytes show what loading alone leaves in the
    // instance.
    check (copy.getState() == firstState, "the second instance gives the same state back, byte for byte");
    if (check (copy.activate(), "the second instance is activated"))
        checkSound (copy.renderNote (67, 20), "second instance");
}
} // namespace

int main()
{
    int argc = 0;
    // Read as wide characters, so a module path outside the ANSI code page arrives whole.
    wchar_t** argv = CommandLineToArgvW (GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 2)
    {
        std::fprintf (stderr, "usage: vorzel_vst3_host_check <module path inside Vorzel.vst3>\n");
        return 2;
    }
    // Copied first, because LocalFree releases the block that holds the argument strings.
    const std::wstring modulePath = argv[1];
    LocalFree (argv);

    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW (MAX_PATH, temp);
    // GetTempPathW ends its result with a backslash, so the folder name follows directly.
    const std::wstring folder = std::wstring (temp) + L"vorzel-vst3-check";
    // The result is not looked at: a folder left by an earlier run serves as well, and without a
    // folder the write below fails its check.
    CreateDirectoryW (folder.c_str(), nullptr);
    // The space and the ampersand are deliberate test material: the path survives only if it is
    // escaped in the state and read back correctly.
    const std::wstring wavetablePath = folder + L"\\table & frames.wav";
    if (! check (writeWavetable (wavetablePath), "the wavetable file is written"))
        return 1;

    HMODULE module = LoadLibraryW (modulePath.c_str());
    if (check (module != nullptr, "the VST3 module loads"))
    {
        using InitModule = bool (*)();
        // InitDll is optional here: it is called if the module exports it, and before the factory
        // is asked for.
        if (auto init = reinterpret_cast<InitModule> (reinterpret_cast<void*> (GetProcAddress (module, "InitDll"))))
            check (init(), "InitDll succeeds");

        using GetFactory = IPluginFactory*(PLUGIN_API*)();
        auto getFactory = reinterpret_cast<GetFactory> (reinterpret_cast<void*> (GetProcAddress (module, "GetPluginFactory")));
        if (check (getFactory != nullptr, "the module exports GetPluginFactory"))
        {
            IPluginFactory* factory = getFactory();
            if (check (factory != nullptr, "GetPluginFactory gives a factory"))
            {
                runChecks (*factory, wavetablePath);
                // By now runChecks() has destroyed its instances. The factory must go before
                // ExitDll and FreeLibrary, since its code lives in the module.
                factory->release();
            }
        }

        if (auto exit = reinterpret_cast<InitModule> (reinterpret_cast<void*> (GetProcAddress (module, "ExitDll"))))
            exit();
        FreeLibrary (module);
    }

    // Deleted only after the plug-in is gone. RemoveDirectoryW removes the folder only if it is
    // empty, so anything else in it stays.
    DeleteFileW (wavetablePath.c_str());
    RemoveDirectoryW (folder.c_str());
    std::printf ("%d passed, %d failed\n", passed, failed);
    // Success needs at least one passed check as well as no failed one.
    return failed == 0 && passed > 0 ? 0 : 1;
}
