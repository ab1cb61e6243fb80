/*
 * Runs preferences and the data folder's lock against real temporary folders. A restart or a
 * second copy of the game is played inside one process by opening the same folder again with a new
 * TestEngine or DataFolder. The checks then read values back through the global prefs(), or look
 * at the log and at the files left on disk. Scope matters throughout: an inner block ends an
 * engine or lets go of a lock before the next step opens the folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "engine/AtomicFile.h"
#include "engine/DataFolder.h"
#include "platform/Preferences.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

namespace fs = std::filesystem;

TEST(Preferences, SurviveASecondProcess) {
    // Declared before the engines, so the folder is destroyed after them.
    TempDir dir;
    {
        TestEngine first(dir.path);
        EXPECT_EQ(prefs().getInt("npa", -1), -1) << "absent keys read as the caller's default";
        prefs().setInt("npa", 1);
        prefs().setInt("TimesLaunched", 7);
    }
    TestEngine second(dir.path);
    EXPECT_EQ(prefs().getInt("npa", -1), 1);
    EXPECT_EQ(prefs().getInt("TimesLaunched"), 7);
    for (auto& e : fs::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename(), "prefs.json") << "no temporary file is left behind";
}

TEST(Preferences, ADeletedKeyStaysDeletedAfterARestart) {
    TempDir dir;
    {
        TestEngine first(dir.path);
        prefs().setInt("npa", 1);
        // The second key shows that the delete takes out one entry and not the whole file.
        prefs().setInt("kept", 2);
        prefs().deleteKey("npa");
    }
    TestEngine second(dir.path);
    EXPECT_EQ(prefs().getInt("npa", -1), -1);
    EXPECT_EQ(prefs().getInt("kept", -1), 2);
}

TEST(Preferences, AKeyThatIsNotUtf8IsACountedFailedSaveAndLaterSavesGoOn) {
    TempDir dir;
    TestEngine te(dir.path);
    // The count is shared by the process, so the checks compare against this baseline and not
    // against zero.
    const std::size_t before = writeFailures();
    // In UTF-8 the byte E9 opens a three-byte sequence; here the string ends right after it, so
    // the key is not valid text.
    prefs().setInt("caf\xe9", 1);
    EXPECT_EQ(writeFailures(), before + 1);
    EXPECT_NE(lastWriteFailure().find("is not UTF-8 text"), std::string::npos) << lastWriteFailure();
    prefs().setInt("after", 3);
    EXPECT_EQ(writeFailures(), before + 1);
    TestEngine again(dir.path);
    EXPECT_EQ(prefs().getInt("after", -1), 3);
}

class DamagedPreferences : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedPreferences, AreKeptAsideLoggedAndReadAsEmpty) {
    TempDir dir;
    const std::string damaged = GetParam();
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // engine reads them.
    std::ofstream(dir.path / "prefs.json") << damaged;
    TestEngine te(dir.path);
    EXPECT_EQ(prefs().getInt("npa", -1), -1);
    bool warned = false;
    for (auto& l : te.capture->lines)
        warned = warned || (l.level == LogLevel::Warning && l.text.find("is damaged") != std::string::npos);
    EXPECT_TRUE(warned);
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path)) {
        // rfind with position 0 can match only at the start, which makes this a test for the
        // prefix.
        if (e.path().filename().string().rfind("prefs.json.damaged-", 0) != 0) continue;
        ++aside;
        std::ifstream in(e.path());
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, damaged) << "the damaged file is kept as it was";
    }
    EXPECT_EQ(aside, 1);
    // 0 differs from the default of -1 used below, so reading it back proves that it was saved.
    prefs().setInt("npa", 0);  // a new, sound file
    TestEngine again(dir.path);
    EXPECT_EQ(prefs().getInt("npa", -1), 0);
}

// The first cases are cut-off JSON, plain text, an array where an object belongs and a string
// where a number belongs. Of the numbers, 4294967296 is 2^32, -2147483649 is one below the
// smallest 32-bit int, and 1e400 is more than a double can hold.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedPreferences,
                         ::testing::Values("{\"npa\": 1", "not json at all", "[1, 2]", "{\"npa\": \"yes\"}", "",
                                           // would wrap to 0 and flip the consent answer
                                           "{\"npa\": 4294967296}", "{\"npa\": -2147483649}", "{\"npa\": 1.5}",
                                           "{\"npa\": 1e400}"));

TEST(Preferences, EachWriteHasItsOwnTemporaryFile) {
    // Two copies writing at once: each renames only its own temporary file into place, so the
    // result is always one whole file, never an emptied one.
    TempDir dir;
    const fs::path file = dir.path / "prefs.json";
    std::vector<std::thread> writers;
    // w is captured by value because the loop goes on changing it; file can be captured by
    // reference because the threads are joined before it goes.
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 50; ++i) writeFileAtomically(file, "{\n  \"npa\": " + std::to_string(w) + "\n}\n");
        });
    for (auto& t : writers) t.join();
    // Which writer comes last is left open, so the check asks for one parsed entry and not for a
    // certain number.
    EXPECT_EQ(Preferences::parse([&] {
                  std::ifstream in(file);
                  return std::string((std::istreambuf_iterator<char>(in)), {});
              }()).size(),
              1u);
    for (auto& e : fs::directory_iterator(dir.path)) EXPECT_EQ(e.path().filename(), "prefs.json");
}

TEST(DataFolderLock, ASecondCopyIsToldAndSavesNothing) {
    TempDir dir;
    DataFolder first = DataFolder::open(dir.path);
    EXPECT_TRUE(first.owned());
    DataFolder second = DataFolder::open(dir.path);
    EXPECT_FALSE(second.owned());
    // The holder is this test's own process, since the lock also keeps out a second open within
    // one process.
    EXPECT_EQ(second.holder(), std::to_string(::getpid()));
    {
        // This engine saves while first still holds the lock: the lock by itself does not stop a
        // write, saveData below does.
        TestEngine a(dir.path);
        prefs().setInt("npa", 1);
    }
    EngineConfig c;
    c.dataDir = dir.path;
    c.saveData = false;
    {
        Engine readOnly(c);
        EXPECT_EQ(prefs().getInt("npa", -1), 1) << "the second copy still reads the player's answer";
        prefs().setInt("npa", 0);
        // The new value lives in memory only; the engine opened afterwards reads 1 again.
        EXPECT_EQ(prefs().getInt("npa", -1), 0);
    }
    TestEngine after(dir.path);
    EXPECT_EQ(prefs().getInt("npa", -1), 1) << "and writes nothing";
    // Assigning an empty DataFolder gives up the lock. second is still alive here but never owned
    // it, so it does not stand in the way.
    first = DataFolder();
    EXPECT_TRUE(DataFolder::open(dir.path).owned()) << "the lock goes with its holder";
}

TEST(DataFolderLock, AFolderThatTakesNoLocksIsSavedToAndSaysSoAndAGoneHolderIsNotNamed) {
    TempDir dir;
    std::ofstream(dir.path / "goldroad.lock") << "999999999\n";  // left by a copy long gone
    // Replaces the locking call with one that fails the way a file system without locks does: -1,
    // with the reason in errno.
    DataFolder unlockable = DataFolder::open(dir.path, [](int, int) {
        errno = ENOLCK;
        return -1;
    });
    EXPECT_TRUE(unlockable.owned()) << "one copy is the common case";
    EXPECT_NE(unlockable.note().find("cannot be locked (No locks available); saving anyway"), std::string::npos)
        << unlockable.note();
    // Let go of the folder before it is opened with the real lock.
    unlockable = DataFolder();

    DataFolder first = DataFolder::open(dir.path);
    EXPECT_TRUE(first.owned());
    EXPECT_EQ(first.note(), "");
    // The child gives a process id that was real and is now gone. _exit leaves without running the
    // test program's exit handlers a second time, and waitpid reaps the child so that not even a
    // zombie keeps the id.
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // Rewrites the text of the same file, so first keeps its lock while the id written there
    // belongs to nobody.
    std::ofstream(dir.path / "goldroad.lock") << child << "\n";
    DataFolder second = DataFolder::open(dir.path);
    EXPECT_FALSE(second.owned());
    EXPECT_EQ(second.holder(), "") << "a process that has ended holds nothing";
}

TEST(DataFolderLock, TheOwnerRemovesTheTemporaryFilesOfKilledSaves) {
    TempDir dir;
    for (const char* name : {"prefs.json.tmp-a1B2c3", "reminders.json.tmp-ZZZZZZ"}) std::ofstream(dir.path / name) << "{";
    // These must survive: "short" has five characters where the cleared names have six, and
    // notes.tmp-abcdef has six but another stem.
    for (const char* name : {"prefs.json", "prefs.json.tmp-short", "notes.tmp-abcdef"}) std::ofstream(dir.path / name) << "{}";
    // Declared outside the block so that it outlives the owner; its end must not clear anything
    // either.
    DataFolder second;
    {
        DataFolder owner = DataFolder::open(dir.path);
        // Made after the owner's own clearing, so its survival shows that neither the second open
        // nor the owner's end removes it.
        std::ofstream(dir.path / "prefs.json.tmp-q9q9q9") << "{";  // a save in flight in the owner
        second = DataFolder::open(dir.path);
        EXPECT_FALSE(second.owned());
    }
    std::set<std::string> left;
    for (auto& e : fs::directory_iterator(dir.path)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"goldroad.lock", "prefs.json", "prefs.json.tmp-short", "notes.tmp-abcdef",
                                           "prefs.json.tmp-q9q9q9"}))
        << "only the owner clears, only what it left";
}

TEST(DataFolderLock, AFileOrAnUnwritableFolderIsRefusedWithItsName) {
    TempDir dir;
    std::ofstream(dir.path / "file") << "x";
    // Caught by hand because the message is checked too; FAIL is reached only if open does not
    // throw.
    try {
        DataFolder::open(dir.path / "file");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("file is not a folder"), std::string::npos) << e.what();
    }
    if (::geteuid() == 0) return;  // root writes into read-only folders
    fs::create_directory(dir.path / "ro");
    // Without the write bit the folder can be listed and entered, but no file can be made in it.
    fs::permissions(dir.path / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(DataFolder::open(dir.path / "ro"), std::runtime_error);
    fs::permissions(dir.path / "ro", fs::perms::owner_all);
}

}  // namespace gold::test
