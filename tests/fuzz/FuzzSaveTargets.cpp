// Where vorzel-render may write: the input picks the files the command reads (preset, MIDI, tables, a tuning) and
// the two files it writes (--out, --save-preset) among existing files, links and hard links to them, folders, a FIFO,
// a dangling link and new names. A plain model says which choices are refused; a refused command changes nothing on
// disk, an accepted one changes nothing but its own targets (a sound may be saved back to its own preset).
#include "FuzzSupport.h"

#include "tools/render/RenderCommand.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

using namespace vorzel;
namespace fs = std::filesystem;

namespace
{
/** Every entry of a folder tree (links not followed): its kind, a link's target and a file's bytes. */
std::map<std::string, std::string> snapshot (const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator (folder))
    {
        const auto& path = entry.path();
        std::string what;
        if (fs::is_symlink (path))
            what = "link:" + fs::read_symlink (path).string();
        else if (fs::is_regular_file (path))
        {
            std::ifstream in (path, std::ios::binary);
            what = "file:" + std::string (std::istreambuf_iterator<char> (in), {});
        }
        else
            what = fs::is_directory (path) ? "folder" : "other";
        entries[path.string()] = what;
    }
    return entries;
}

/** Where a write to this path lands: the canonical folder and the name. */
fs::path landing (const fs::path& path)
{
    std::error_code error;
    const auto parent = fs::canonical (path.parent_path(), error);
    return error ? path : parent / path.filename();
}

bool same (const fs::path& a, const fs::path& b)
{
    std::error_code error;
    if (fs::exists (a, error) && fs::exists (b, error))
        return fs::equivalent (a, b, error);
    return landing (a) == landing (b);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& env = fuzz::FuzzEnvironment::get();
    const auto work = env.file ("targets");
    work.deleteRecursively();
    FUZZ_CHECK (work.createDirectory());
    const fs::path w (work.getFullPathName().toStdString());

    // The inputs, and things that are not files.
    const auto table = work.getChildFile ("table.wav");
    FUZZ_CHECK (test::writeWav (table, { test::sineTable (256, 2) }));
    TesselAudioProcessor source;
    FUZZ_CHECK (source.loadWavetable (table, 256, 0));
    FUZZ_CHECK (source.savePresetFile (work.getChildFile ("preset.vorsl")));
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 96.0);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (96);
    midi.addTrack (track);
    {
        juce::FileOutputStream out (work.getChildFile ("song.mid"));
        FUZZ_CHECK (out.openedOk() && midi.writeTo (out));
    }
    FUZZ_CHECK (work.getChildFile ("tune.scl").replaceWithText ("! tune.scl\n5 steps\n5\n!\n240.0\n480.0\n720.0\n960.0\n2/1\n"));
    FUZZ_CHECK (work.getChildFile ("other.txt").replaceWithText ("someone else's file"));
    FUZZ_CHECK (work.getChildFile ("folder").createDirectory() && work.getChildFile ("full").createDirectory()
                && work.getChildFile ("full/inside.txt").replaceWithText ("x"));
    FUZZ_CHECK (mkfifo ((w / "pipe").c_str(), 0600) == 0);
    fs::create_symlink (w / "preset.vorsl", w / "link-preset");
    fs::create_symlink (w / "song.mid", w / "link-song");
    fs::create_symlink (w / "table.wav", w / "link-table");
    fs::create_symlink (w / "gone", w / "dangling");
    fs::create_symlink (w, w / "here");
    fs::create_hard_link (w / "song.mid", w / "hard-song");

    const char* const places[] = { "new-a",    "new-b",       "other.txt", "preset.vorsl", "song.mid",  "table.wav",
                                   "tune.scl", "link-preset", "link-song", "link-table",   "hard-song", "folder",
                                   "full",     "pipe",        "dangling",  "here/new-a" };
    fuzz::ByteReader in (data, size);
    const auto place = [&in, &places, &w] { return w / places[in.byte() % std::size (places)]; };
    const int flags = in.byte();
    const bool render = (flags & 1) != 0, save = (flags & 2) != 0, tableA = (flags & 4) != 0, tableB = (flags & 8) != 0,
               tuning = (flags & 16) != 0;
    const auto out = place(), saved = place();
    if (! render && ! save)
        return 0;

    render::RenderOptions options;
    options.presetPath = (w / "preset.vorsl").string();
    options.quiet = true;
    options.tailSeconds = 0.01;
    std::vector<std::pair<bool, fs::path>> inputs { { false, w / "preset.vorsl" } }; // (may a save replace it, path)
    if (render)
    {
        options.midiPath = (w / "song.mid").string();
        options.outputPath = out.string();
        inputs.push_back ({ false, w / "song.mid" });
    }
    if (save)
        options.savePresetPath = saved.string();
    if (tableA || tableB)
    {
        options.wavetables[tableA ? 0 : 1] = { (w / "table.wav").string(), 256 };
        inputs.push_back ({ false, w / "table.wav" });
    }
    if (tuning)
    {
        options.tuningPath = (w / "tune.scl").string();
        inputs.push_back ({ false, w / "tune.scl" });
    }

    // The model: a target that is there but is not a regular file, or is one of the inputs (the preset may take the
    // sound saved back into it), or both targets the same file.
    std::error_code error;
    const auto refusedTarget = [&] (const fs::path& target, bool isSave)
    {
        if (fs::exists (target, error) && ! fs::is_regular_file (target, error))
            return true;
        for (size_t i = 0; i < inputs.size(); ++i)
            if (fs::exists (target, error) && fs::equivalent (target, inputs[i].second, error) && ! (isSave && i == 0))
                return true;
        return false;
    };
    const bool refused =
        (render && refusedTarget (out, false)) || (save && refusedTarget (saved, true)) || (render && save && same (out, saved));

    const auto before = snapshot (w);
    const int status = render::runRender (options);
    const auto after = snapshot (w);

    if (refused)
    {
        FUZZ_CHECK (status == render::exitOutputFailed);
        FUZZ_CHECK (after == before);
        return 0;
    }
    FUZZ_CHECK (status == render::exitSuccess);
    for (const auto& [path, what] : before)
    {
        const auto now = after.find (path);
        const bool target = (render && landing (out) == landing (path)) || (save && landing (saved) == landing (path));
        if (! target)
            FUZZ_CHECK (now != after.end() && now->second == what);
    }
    if (save)
    {
        TesselAudioProcessor reader;
        FUZZ_CHECK (reader.loadPresetFile (juce::File (saved.string())));
    }
    return 0;
}
