// A scan spread over machines: the JSON Lines of several runs merged into one run's summary by
// velmora-meter --merge, and scripts/spread-scan over two ssh "machines" that are sshd on this
// machine's loopback address.

#include "MeterCommand.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace velmora::test;

namespace
{
/** A folder of takes of different levels, lengths and formats, and notes that are not audio. */
void writeReel (const juce::File& reel)
{
    reel.createDirectory();
    const std::pair<const char*, int> formats[] = { { "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24 },
                                                    { "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16 },
                                                    { "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS } };

    for (int i = 0; i < 6; ++i)
    {
        const auto& [extension, format] = formats[i % 3];
        const auto name = "take-" + juce::String (i + 1) + "." + extension;
        ASSERT_TRUE (writeSound (reel.getChildFile (name), tone ({ -12.0 - 2.5 * i, -15.0 - i }, 1.5 + 0.7 * i, 48000.0, 0.3), format));
    }

    reel.getChildFile ("notes.txt").replaceWithText ("not audio");
}

/** A port nobody listens on now. */
int freePort()
{
    const int s = socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);
    bind (s, reinterpret_cast<sockaddr*> (&address), length);
    getsockname (s, reinterpret_cast<sockaddr*> (&address), &length);
    close (s);
    return ntohs (address.sin_port);
}

/** An ssh server on the loopback address for the test's life, taking the test's key for this user. */
class LoopbackSshServer
{
public:
    LoopbackSshServer (const juce::File& folder, const juce::File& clientKey) : port (freePort())
    {
        const auto hostKey = folder.getChildFile ("host-key-" + juce::String (port));
        runShell ("ssh-keygen -q -t ed25519 -N '' -f " + hostKey.getFullPathName().quoted());
        const auto config = folder.getChildFile ("sshd-" + juce::String (port) + ".conf");
        config.replaceWithText ("Port " + juce::String (port) + "\nListenAddress 127.0.0.1\nHostKey " + hostKey.getFullPathName() + "\nAuthorizedKeysFile "
                                + clientKey.getFullPathName()
                                + ".pub\nPasswordAuthentication no\n"
                                  "KbdInteractiveAuthentication no\nUsePAM no\nStrictModes no\nPermitRootLogin prohibit-password\nPidFile none\n"
                                  "LogLevel INFO\n");

        // The server's privilege separation folder, which a root sshd needs.
        if (geteuid() == 0)
            juce::File ("/run/sshd").createDirectory();

        started = server.start (juce::StringArray { "/usr/sbin/sshd", "-D", "-e", "-f", config.getFullPathName() }, juce::ChildProcess::wantStdErr);
    }

    ~LoopbackSshServer() { server.kill(); }

    /** GNU parallel's login for it: one job at a time, through ssh with the test's key. */
    juce::String login (const juce::File& clientKey) const
    {
        const juce::String user = getpwuid (geteuid())->pw_name;
        return "1/ssh -p " + juce::String (port) + " -i " + clientKey.getFullPathName()
            + " -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes -o LogLevel=ERROR " + user + "@127.0.0.1";
    }

    /** Waits until it answers; false after ten seconds. */
    bool answers (const juce::File& clientKey) const
    {
        for (int i = 0; started && i < 100; ++i)
        {
            if (runShell (login (clientKey).fromFirstOccurrenceOf ("/", false, false) + " true").status == 0)
                return true;

            juce::Thread::sleep (100);
        }

        return false;
    }

    /** What it has logged so far (it is stopped to read it all). */
    juce::String stopAndReadLog()
    {
        server.kill();
        return server.readAllProcessOutput();
    }

private:
    int port;
    juce::ChildProcess server;
    bool started = false;
};
}

TEST_F (VelmoraMeterCommand, JsonLinesOfSeveralRunsMergeIntoOneRunsReports)
{
    const auto reel = folder.getChildFile ("reel");
    writeReel (reel);
    const auto files = reel.findChildFiles (juce::File::findFiles, false, "*");
    juce::String firstHalf, secondHalf;
    for (int i = 0; i < files.size(); ++i)
        (i < files.size() / 2 ? firstHalf : secondHalf) << files[i].getFullPathName().quoted() << " ";

    runShell (meterCommand ("--jsonl " + path ("a.jsonl") + " " + firstHalf));
    runShell (meterCommand ("--jsonl " + path ("b.jsonl") + " " + secondHalf));
    const auto all = firstHalf + secondHalf;

    for (const auto* format : { "--json", "", "--csv -", "--jsonl -" })
    {
        SCOPED_TRACE (format);
        const auto one = runMeter (juce::String (format) + " " + all);
        const auto merged = runMeter (juce::String ("--merge ") + format + " " + path ("a.jsonl") + " " + path ("b.jsonl"));
        EXPECT_EQ (merged.status, one.status);
        EXPECT_EQ (merged.status, 1); // the notes are not audio
        EXPECT_EQ (merged.err, one.err);

        // The text of a merge is the summary alone.
        const auto expected = juce::String (format).isEmpty() ? "\nfile " + one.out.fromFirstOccurrenceOf ("\nfile ", false, false) : one.out;
        EXPECT_EQ (merged.out, expected);
    }

    // From the standard input too; a line that is no report is named, and the rest still merged.
    // Numbers no file holds read as no value.
    file ("c.jsonl").replaceWithText (file ("a.jsonl").loadFileAsString() + "{\"album\": {\"inputs\": 3}}\nnot json\n{\"file\": \"x\"}\n"
                                      + "{\"file\": \"big.wav\", \"sampleRate\": 22222222222222222222222, \"channels\": -3, \"seconds\": 1e300, "
                                        "\"loudness\": {\"integratedLufs\": \"loud\"}, \"channelTruePeaks\": [{\"maximumTruePeakDbtp\": \"-1\"}]}\n");
    const auto damaged = runMeter ("--merge --json -", file ("c.jsonl"));
    EXPECT_EQ (damaged.status, 1);
    EXPECT_TRUE (damaged.err.contains (
        "velmora-meter: -: line " + juce::String (juce::StringArray::fromLines (file ("a.jsonl").loadFileAsString().trim()).size() + 2) + ": it is not JSON"))
        << damaged.err;
    EXPECT_TRUE (damaged.err.contains ("it is not a report of velmora-meter")) << damaged.err;
    const auto mergedFiles = juce::JSON::parse (damaged.out)["files"];
    ASSERT_EQ (mergedFiles.size(), juce::JSON::parse (runMeter ("--json " + firstHalf).out)["files"].size() + 1);
    const auto big = mergedFiles[mergedFiles.size() - 1];
    EXPECT_EQ (big["file"].toString(), "big.wav");
    EXPECT_TRUE (big["loudness"]["integratedLufs"].isVoid() && big["channelTruePeaks"][0]["maximumTruePeakDbtp"].isVoid());

    const auto missing = runMeter ("--merge " + path ("missing.jsonl"));
    EXPECT_EQ (missing.status, 1);
    EXPECT_TRUE (missing.err.contains ("missing.jsonl: no such file")) << missing.err;
}

TEST_F (VelmoraMeterCommand, ScanSpreadOverTwoSshMachinesReportsAsOneRun)
{
    const auto reel = folder.getChildFile ("reel");
    writeReel (reel);

    const auto key = folder.getChildFile ("client-key");
    ASSERT_EQ (runShell ("ssh-keygen -q -t ed25519 -N '' -f " + key.getFullPathName().quoted()).status, 0);
    LoopbackSshServer first (folder, key), second (folder, key);
    ASSERT_TRUE (first.answers (key) && second.answers (key)) << "sshd does not answer on the loopback address";

    const auto spread = runShell (juce::String (VELMORA_SPREAD_SCAN).quoted() + " -S " + first.login (key).quoted() + " -S " + second.login (key).quoted()
                                  + " --per-call 2 --meter " + juce::String (VELMORA_METER_EXECUTABLE).quoted() + " --merge-with "
                                  + juce::String (VELMORA_METER_EXECUTABLE).quoted() + " --json -- " + reel.getFullPathName().quoted() + " </dev/null");
    const auto local = runMeter ("--json " + reel.getFullPathName().quoted());

    EXPECT_EQ (spread.status, 1) << spread.err; // the notes are not audio, as in one run
    EXPECT_EQ (spread.out, local.out);
    EXPECT_TRUE (spread.err.contains ("notes.txt: is not audio")) << spread.err;

    // Both machines metered some of it.
    EXPECT_TRUE (first.stopAndReadLog().contains ("Accepted publickey"));
    EXPECT_TRUE (second.stopAndReadLog().contains ("Accepted publickey"));
}

TEST_F (VelmoraMeterCommand, ASpreadScanLosesNoFileAndMissesNoBatch)
{
    // A "machine" that sees the very files the scan lists (an ssh login to this machine, as a
    // machine sharing the home folder or the storage would): --transfer copies into a folder of its
    // own there and removes only that.
    const auto media = folder.getChildFile ("media");
    const auto reel = media.getChildFile ("reel");
    writeReel (reel);
    reel.getChildFile (".hidden.wav").replaceWithText ("not listed");
    const auto live = media.getChildFile ("-live");
    live.createDirectory();
    ASSERT_TRUE (reel.getChildFile ("take-1.wav").copyFileTo (live.getChildFile ("take.wav")));
    ASSERT_TRUE (reel.getChildFile ("take-2.flac").createSymbolicLink (live.getChildFile ("linked.flac"), true));
    ASSERT_TRUE (reel.copyDirectoryTo (media.getChildFile (".archive")));

    const auto checksums = [&media] {
        return runShell ("cd " + media.getFullPathName().quoted() + " && find . -type f -print0 | sort -z | xargs -0 md5sum").out;
    };
    const auto before = checksums();
    ASSERT_TRUE (before.contains ("reel/take-6.ogg")) << before;

    const auto key = folder.getChildFile ("client-key");
    ASSERT_EQ (runShell ("ssh-keygen -q -t ed25519 -N '' -f " + key.getFullPathName().quoted()).status, 0);
    LoopbackSshServer machine (folder, key);
    ASSERT_TRUE (machine.answers (key)) << "sshd does not answer on the loopback address";

    const auto meter = juce::String (VELMORA_METER_EXECUTABLE).quoted();
    const auto spreadScan =
        "cd " + media.getFullPathName().quoted() + " && " + juce::String (VELMORA_SPREAD_SCAN).quoted() + " --per-call 2 --merge-with " + meter;
    const auto spread = [&] (const juce::String& options, const juce::String& inputs) {
        return runShell (spreadScan + " -S " + machine.login (key).quoted() + " --meter " + meter + " " + options + " -- " + inputs + " </dev/null");
    };

    const auto transferred = spread ("--json --transfer", reel.getFullPathName().quoted() + " " + live.getFullPathName().quoted());
    EXPECT_EQ (transferred.status, 1) << transferred.err; // the notes are not audio
    EXPECT_TRUE (transferred.err.contains ("notes.txt: is not audio")) << transferred.err;
    EXPECT_EQ (checksums(), before);
    const auto files = juce::JSON::parse (transferred.out)["files"];
    ASSERT_TRUE (files.isArray()) << transferred.out << transferred.err;
    EXPECT_EQ (files.size(), 8); // six takes of the reel and two of -live, the link among them
    for (const auto& f : *files.getArray())
        EXPECT_FALSE (f["file"].toString().contains (".hidden")) << f["file"].toString();

    // Folders given by names that begin with . or - are listed; hidden files in them are not.
    const auto hidden = spread ("--json", ".archive -live");
    EXPECT_EQ (juce::JSON::parse (hidden.out)["files"].size(), 8) << hidden.out << hidden.err;

    // A batch killed by a signal is named, and the scan is not whole.
    const auto killer = folder.getChildFile ("killed-meter");
    killer.replaceWithText ("#!/bin/sh\nkill -9 $$\n", false, false, "\n");
    ASSERT_TRUE (killer.setExecutePermission (true));
    const auto killed = runShell (spreadScan + " -S : --meter " + killer.getFullPathName().quoted() + " -- reel </dev/null");
    EXPECT_EQ (killed.status, 1);
    EXPECT_TRUE (killed.err.contains ("signal 9, and its files are not in the summary")) << killed.err;

    // An album is one run's, never a batch's; nor are copies or tags written into transferred files.
    for (const auto* options : { "--album", "--tag --transfer", "--apply --target r128 --transfer" })
    {
        SCOPED_TRACE (options);
        const auto refused = spread (options, "reel");
        EXPECT_EQ (refused.status, 2);
        EXPECT_TRUE (refused.err.startsWith ("spread-scan: --")) << refused.err;
    }
    EXPECT_EQ (checksums(), before);
}
