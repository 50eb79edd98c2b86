/*
 * Tests the file helpers: FileReplacement, which writes into a named or unnamed temporary and puts
 * it in the target's place on commit, as well as writeFile, writeTextFile, openInPlace,
 * GrowingFile, readFile, readTextLines and requireRegularFile. Each save test checks the contents,
 * the mode and the folder's names, so a temporary left beside the target shows up as an extra
 * name. Whatever changes process-wide state, such as the file-size limit, the signal disposition,
 * the user or a SIGKILL, runs through inChild in a child process and reports back a string. The
 * ownership cases need root and are skipped otherwise.
 */
#include "base/errors.h"
#include "base/fileio.h"
#include "support/child_process.h"
#include "support/testdata.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvallo {
namespace {

namespace fs = std::filesystem;
using testing::inChild;
using testing::TempDir;
using Temporary = FileReplacement::Temporary;

// Each save test loops over both kinds, so every expectation holds for the unnamed and the named
// temporary alike.
const Temporary bothKinds[] = {Temporary::unnamedWhenPossible, Temporary::named};

const char* nameOf(Temporary how) {
    return how == Temporary::named ? "named temporary" : "unnamed temporary";
}

Bytes bytesOfText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string contents(const std::string& path) {
    const Bytes b = readFile(path);
    return std::string(b.begin(), b.end());
}

// Only commit puts the new contents in place. The abandoned case relies on a FileReplacement that
// is dropped without it.
void save(const std::string& path, const std::string& text, Temporary how) {
    FileReplacement file(path, how);
    file.write(text.data(), text.size());
    file.commit();
}

// The names in a folder, sorted: a temporary left behind shows here.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

unsigned modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type
    // bits from st_mode.
    return st.st_mode & 07777;
}

struct UmaskGuard {
    // umask returns the mask it replaces, so the destructor can restore it even when an assertion
    // leaves the scope early.
    explicit UmaskGuard(mode_t mask) : old(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old); }
    mode_t old;
};

TEST(FileReplacement, NewFilesGetEveryPermissionTheUmaskLeaves) {
    const struct {
        mode_t mask;
        unsigned mode;
    } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}};
    for (Temporary how : bothKinds)
        for (const auto& c : cases) {
            TempDir dir;
            {
                // The inner scope restores the umask before the checks, so only the save runs
                // under the test's mask.
                UmaskGuard guard(c.mask);
                save(dir.path("new.set"), "data", how);
            }
            EXPECT_EQ(modeOf(dir.path("new.set")), c.mode) << nameOf(how) << " umask " << c.mask;
            EXPECT_EQ(contents(dir.path("new.set")), "data");
            EXPECT_EQ(namesIn(dir.dir()), std::vector<std::string>{"new.set"}) << nameOf(how);
        }
}

TEST(FileReplacement, ReplacingKeepsWhatTheTargetWas) {
    // A name of 255 bytes fills the longest single name common Linux file systems allow.
    const std::string longName(255, 'n');
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> before; // the folder before the save
        std::string saveTo;                         // relative to the folder
        std::string written;                        // the file that gets the contents
        unsigned mode;                              // its mode afterwards
        std::vector<std::string> names;             // the folder afterwards
    };
    const auto file = [](const TempDir& d, const std::string& name, unsigned mode) {
        // The old contents are longer than "new", so reading exactly "new" afterwards shows no
        // tail of the old file is left.
        writeFile(d.path(name), bytesOfText("old contents, longer than the new ones"));
        ASSERT_EQ(::chmod(d.path(name).c_str(), mode), 0);
    };
    const Case cases[] = {
        {"an existing 0640 file keeps its mode",
         [&](const TempDir& d) { file(d, "a.sol", 0640); },
         "a.sol",
         "a.sol",
         0640,
         {"a.sol"}},
        {"an existing 0604 file keeps its mode",
         [&](const TempDir& d) { file(d, "a.sol", 0604); },
         "a.sol",
         "a.sol",
         0604,
         {"a.sol"}},
        {"a relative link stays a link",
         [&](const TempDir& d) {
             // The link is relative, so it resolves against the link's folder, and the save must
             // write real.sol beside it.
             file(d, "real.sol", 0640);
             fs::create_symlink("real.sol", d.path("link.sol"));
         },
         "link.sol",
         "real.sol",
         0640,
         {"link.sol", "real.sol"}},
        {"a chain of links ends at its file",
         [&](const TempDir& d) {
             fs::create_directory(d.path("sub"));
             file(d, "sub/real.sol", 0600);
             fs::create_symlink("sub/real.sol", d.path("one.sol"));
             // two.sol is an absolute link to one.sol, which is a relative link into sub, so both
             // links of the chain must be resolved.
             fs::create_symlink(d.path("one.sol"), d.path("two.sol"));
         },
         "two.sol",
         "sub/real.sol",
         0600,
         {"one.sol", "sub", "two.sol"}},
        {"a dangling link gets its target made",
         [&](const TempDir& d) { fs::create_symlink("made.sol", d.path("link.sol")); },
         "link.sol",
         "made.sol",
         0644,
         {"link.sol", "made.sol"}},
        {"a new name of 255 bytes", [](const TempDir&) {}, longName, longName, 0644, {longName}},
        {"an existing name of 255 bytes",
         [&](const TempDir& d) { file(d, longName, 0660); },
         longName,
         longName,
         0660,
         {longName}},
    };
    // With umask 022 a target made by the save, as for the dangling link, gets 0644.
    UmaskGuard guard(022);
    for (Temporary how : bothKinds)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + nameOf(how));
            TempDir dir;
            c.before(dir);
            save(dir.path(c.saveTo), "new", how);
            EXPECT_EQ(contents(dir.path(c.written)), "new");
            EXPECT_EQ(modeOf(dir.path(c.written)), c.mode);
            EXPECT_EQ(namesIn(dir.dir()), c.names);
            // Saving through a link writes the file at its end, and the link itself stays a link
            // instead of being replaced by a regular file.
            if (c.saveTo != c.written) {
                EXPECT_TRUE(fs::is_symlink(dir.path(c.saveTo)));
            }
        }
}

// What is left of a failed save: the message, the old contents and the folder's names.
struct Outcome {
    std::string message;
    std::string contents;
    std::vector<std::string> names;
};

// The limit on file size turns a write beyond it into the system's EFBIG, as a full disk
// gives ENOSPC: a real failed write in the middle of a save.
void limitFileSize(rlim_t bytes) {
    // By default, exceeding RLIMIT_FSIZE delivers SIGXFSZ, which ends the process. Ignoring the
    // signal turns it into a write failing with EFBIG. Both the soft and the hard limit are set,
    // and the function is only called inside inChild, so the test runner keeps its own limit.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(FileReplacement, AFailedOrAbandonedSaveLeavesTheOldFileAndNoTemporary) {
    // The 5000 bytes exceed the 1000-byte limit, so a write fails partway through the temporary.
    const std::string big(5000, 'x');
    struct Case {
        const char* what;
        std::function<void(const std::string& path, Temporary how)> attempt;
        std::string says; // in the WriteError; empty: none is raised
    };
    const Case cases[] = {
        {"a write fails",
         [&](const std::string& path, Temporary how) {
             limitFileSize(1000);
             save(path, big, how);
         },
         "File too large"},
        {"a write through the stream fails",
         [&](const std::string& path, Temporary how) {
             limitFileSize(1000);
             FileReplacement file(path, how);
             file.stream() << big;
             // The flush forces the buffered bytes out, so the stream is in a failed state and
             // failure() reports the reason before commit. Commit is then expected to raise the
             // WriteError.
             file.stream().flush();
             if (file.stream().good() || file.failure() != "File too large")
                 throw std::runtime_error("the stream did not report the failure");
             file.commit();
         },
         "File too large"},
        {"an abandoned replacement",
         [&](const std::string& path, Temporary how) {
             // The replacement goes out of scope uncommitted, so its destructor must drop the
             // temporary and keep the old file.
             FileReplacement file(path, how);
             file.write(big.data(), big.size());
         },
         ""},
        {"a discarded replacement",
         [&](const std::string& path, Temporary how) {
             FileReplacement file(path, how);
             file.stream() << big;
             file.discard();
         },
         ""},
    };
    for (Temporary how : bothKinds)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + nameOf(how));
            TempDir dir;
            const std::string path = dir.path("a.set");
            writeFile(path, bytesOfText("old"));
            // The attempt runs in a child so that the file-size limit and the ignored signal stay
            // out of this process. Only the message crosses back.
            const std::string result = inChild([&] {
                try {
                    c.attempt(path, how);
                } catch (const WriteError& e) {
                    return std::string(e.what());
                }
                return std::string();
            });
            // A WriteError's text is "Could not write ", the path, ": " and the reason. An empty
            // expectation means no error must be raised.
            const std::string expected =
                c.says.empty() ? std::string() : "Could not write " + path + ": " + c.says;
            EXPECT_EQ(result, expected);
            EXPECT_EQ(contents(path), "old");
            EXPECT_EQ(namesIn(dir.dir()), std::vector<std::string>{"a.set"});
        }
}

TEST(FileReplacement, AKilledSaveLeavesNoTemporary) {
    TempDir dir;
    writeFile(dir.path("a.set"), bytesOfText("old"));
    const std::string result = inChild([&] {
        // The default kind of temporary is used. With SIGKILL no destructor runs, yet the folder
        // must show only the old file afterwards.
        FileReplacement file(dir.path("a.set"));
        file.write("new", 3);
        ::kill(::getpid(), SIGKILL);
        return std::string("not killed");
    });
    // This string is what inChild returns for a child that SIGKILL ended.
    EXPECT_EQ(result, "died: signal 9");
    EXPECT_EQ(contents(dir.path("a.set")), "old");
    EXPECT_EQ(namesIn(dir.dir()), std::vector<std::string>{"a.set"});
}

TEST(FileReplacement, RefusesWhatCannotBeReplaced) {
    TempDir dir;
    ::chmod(dir.dir().c_str(), 0777); // the ordinary user of the child works here
    // The closed folder is 0555, so no name can be made or replaced in it, though old.set itself
    // is writable by anyone. The save must still be refused with Permission denied.
    fs::create_directory(dir.path("closed"));
    writeFile(dir.path("closed/old.set"), bytesOfText("old"));
    ::chmod(dir.path("closed/old.set").c_str(), 0666);
    ::chmod(dir.path("closed").c_str(), 0555);
    fs::create_directory(dir.path("folder.set"));
    const struct {
        const char* what;
        std::string path;
        std::function<void()> prepare; // in the child, as the ordinary user
        std::string says;
    } cases[] = {
        {"a read-only file of one's own", dir.path("mine.set"),
         [&] {
             // Here the folder is writable and the file is the ordinary user's own, so a rename
             // would succeed. The file's 0444 mode must still refuse the save, with its own
             // message.
             writeFile(dir.path("mine.set"), bytesOfText("old"));
             ::chmod(dir.path("mine.set").c_str(), 0444);
         },
         "the file may not be written (Permission denied)"},
        {"a file in a folder one may not write", dir.path("closed/old.set"), [] {},
         "Permission denied"},
        {"a folder", dir.path("folder.set"), [] {}, "Is a directory"},
        {"a name in a missing folder", dir.path("none/a.set"), [] {}, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string result = inChild([&] {
            // A child that cannot drop root returns a string that matches no expected message, so
            // the case fails instead of passing as root.
            if (!testing::becomeOrdinaryUser()) return std::string("cannot change the user");
            c.prepare();
            try {
                writeFile(c.path, bytesOfText("new"));
            } catch (const WriteError& e) {
                return std::string(e.what());
            }
            return std::string("replaced");
        });
        EXPECT_EQ(result, "Could not write " + c.path + ": " + c.says);
    }
    // After the refusals every original keeps its contents and mode, and no folder holds a
    // temporary.
    EXPECT_EQ(contents(dir.path("mine.set")), "old");
    EXPECT_EQ(modeOf(dir.path("mine.set")), 0444u);
    EXPECT_EQ(contents(dir.path("closed/old.set")), "old");
    EXPECT_EQ(namesIn(dir.dir()), (std::vector<std::string>{"closed", "folder.set", "mine.set"}));
    EXPECT_EQ(namesIn(dir.path("closed")), std::vector<std::string>{"old.set"});
    EXPECT_TRUE(namesIn(dir.path("folder.set")).empty());
    ::chmod(dir.path("closed").c_str(), 0755); // so that the folder can be removed
}

TEST(FileReplacement, OwnersOfReplacedFilesStay) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "files of another user can be made only by root";
    TempDir dir;
    ::chmod(dir.dir().c_str(), 0777);
    // Root's file, which the ordinary user may not write, in a folder everyone may write:
    // the rename would replace it, the file's own permission refuses it.
    writeFile(dir.path("roots.set"), bytesOfText("old"));
    ::chmod(dir.path("roots.set").c_str(), 0644);
    // The ordinary user can replace names in the 0777 folder, but the 0644 file belongs to root.
    // The expected message is the same one a read-only file of one's own gives.
    const std::string result = inChild([&] {
        if (!testing::becomeOrdinaryUser()) return std::string("cannot change the user");
        try {
            writeFile(dir.path("roots.set"), bytesOfText("new"));
        } catch (const WriteError& e) {
            return std::string(e.what());
        }
        return std::string("replaced");
    });
    EXPECT_EQ(result, "Could not write " + dir.path("roots.set") +
                          ": the file may not be written (Permission denied)");
    EXPECT_EQ(contents(dir.path("roots.set")), "old");

    // Root saving over another user's file leaves it that user's, with its group and mode.
    writeFile(dir.path("theirs.set"), bytesOfText("old"));
    // testing::ordinaryId serves as both the user and the group.
    ASSERT_EQ(::chown(dir.path("theirs.set").c_str(), testing::ordinaryId, testing::ordinaryId), 0);
    ::chmod(dir.path("theirs.set").c_str(), 0640);
    // This save runs as root, and the replaced file must keep its user, group and 0640 mode.
    writeFile(dir.path("theirs.set"), bytesOfText("new"));
    struct stat st {};
    ASSERT_EQ(::stat(dir.path("theirs.set").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, testing::ordinaryId);
    EXPECT_EQ(st.st_gid, testing::ordinaryId);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(contents(dir.path("theirs.set")), "new");
}

// Every kind of output, written through `path`.
struct Writer {
    const char* what;
    std::function<void(const std::string& path)> write;
};

// The link test below runs with each of these three writers, so each one must refuse the same
// links.
const Writer everyWriter[] = {
    {"a save", [](const std::string& path) { writeTextFile(path, "new"); }},
    {"a file written in place",
     [](const std::string& path) {
         // openInPlace returns a descriptor for the file itself, and the writer expects all three
         // bytes to go through it.
         const int fd = openInPlace(path);
         const bool written = ::write(fd, "new", 3) == 3;
         ::close(fd);
         if (!written) throw std::runtime_error("the descriptor took no bytes");
     }},
    {"a growing file",
     [](const std::string& path) {
         // GrowingFile writes into path plus ".partial" and takes the target's place on commit.
         // The folder check in the link test shows the partial file is gone afterwards.
         GrowingFile growing(path, path + ".partial", false);
         growing.stream() << "new";
         growing.commit();
     }},
};

TEST(Outputs, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "links of another user can be made only by root";
    // The test runs as root, so me is root and them is the ordinary user.
    const uid_t me = ::geteuid();
    const uid_t them = testing::ordinaryId;
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner; // of the link "theirs" to the victim; "out" is it or our link to it
        bool throughOurLink;
        bool followed;
    };
    // A link in a sticky folder that anyone may write (01777) is followed only when it belongs to
    // us or to the folder's owner. In a folder that is not sticky it is always followed. The
    // second case shows that every link in the chain is checked, not only the first.
    const Case cases[] = {
        {"another user's link in a shared folder", 01777, me, them, false, false},
        {"our link to another user's link there", 01777, me, them, true, false},
        {"our own link in another user's shared folder", 01777, them, me, false, true},
        {"the folder owner's link", 01777, them, them, false, true},
        {"another user's link in a folder that is not sticky", 0777, me, them, false, true},
    };
    for (const Writer& w : everyWriter)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.what) + ", " + c.what);
            TempDir dir;
            const std::string victim = dir.path("victim");
            writeTextFile(victim, "old");
            ASSERT_EQ(::chmod(victim.c_str(), 0640), 0);
            const std::string shared = dir.path("shared");
            fs::create_directory(shared);
            ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
            ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
            // The link is absolute, and lchown gives the link itself to its owner while the victim
            // stays ours.
            fs::create_symlink(victim, shared + "/theirs");
            ASSERT_EQ(::lchown((shared + "/theirs").c_str(), c.linkOwner, c.linkOwner), 0);
            if (c.throughOurLink) fs::create_symlink("theirs", shared + "/ours");
            const std::vector<std::string> before = namesIn(shared);
            const std::string out = shared + (c.throughOurLink ? "/ours" : "/theirs");
            std::string refused;
            try {
                w.write(out);
            } catch (const WriteError& e) {
                refused = e.what();
            }
            EXPECT_EQ(refused, c.followed ? ""
                                          : "Could not write " + out +
                                                ": a link that another user owns in a folder "
                                                "that anyone may write to; it is not followed");
            EXPECT_EQ(contents(victim), c.followed ? "new" : "old");
            // Whether the write is refused or followed, the victim keeps its 0640 mode.
            EXPECT_EQ(modeOf(victim), 0640u);
            EXPECT_EQ(namesIn(shared), before); // the links stay links, nothing is left beside
        }
}

TEST(GrowingFile, TakingTheTargetsPlaceKeepsItsOwnerAndMode) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "files of another user can be made only by root";
    TempDir dir;
    const std::string target = dir.path("theirs.txt");
    writeTextFile(target, "old");
    ASSERT_EQ(::chown(target.c_str(), testing::ordinaryId, testing::ordinaryId), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    {
        // Here the target itself belongs to the ordinary user with 0640. Root's GrowingFile must
        // keep both the owner and the mode, and leave no partial file.
        GrowingFile growing(target, target + ".partial", false);
        growing.stream() << "new";
        growing.commit();
    }
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, testing::ordinaryId);
    EXPECT_EQ(st.st_gid, testing::ordinaryId);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(namesIn(dir.dir()), std::vector<std::string>{"theirs.txt"});
}

TEST(FileReplacement, AnOrdinaryUserSavesAndReplaces) {
    // Without root the unnamed temporary is named through /proc, not by its descriptor.
    TempDir dir;
    ::chmod(dir.dir().c_str(), 0777);
    const std::string result = inChild([&] {
        if (!testing::becomeOrdinaryUser()) return std::string("cannot change the user");
        // Four saves alternate between the two kinds, and the last one, "second", must be what
        // remains under a single name.
        for (const char* text : {"first", "second"})
            for (Temporary how : bothKinds)
                save(dir.path("a.set"), text, how);
        return contents(dir.path("a.set"));
    });
    EXPECT_EQ(result, "second");
    EXPECT_EQ(namesIn(dir.dir()), std::vector<std::string>{"a.set"});
}

TEST(FileReplacement, DevicesAreWrittenDirectly) {
    // A device is written directly: /dev/null takes anything, and /dev/full gives ENOSPC in the
    // WriteError's text.
    EXPECT_NO_THROW(writeFile("/dev/null", bytesOfText("gone")));
    try {
        writeFile("/dev/full", bytesOfText("x"));
        ADD_FAILURE() << "a full device took the data";
    } catch (const WriteError& e) {
        EXPECT_STREQ(e.what(), "Could not write /dev/full: No space left on device");
    }
    TempDir dir;
    fs::create_symlink("/dev/null", dir.path("null"));
    // A save through a link to a device must leave the link in place.
    writeFile(dir.path("null"), bytesOfText("gone"));
    EXPECT_TRUE(fs::is_symlink(dir.path("null")));

    // A descriptor's name (as /dev/stdout is for a redirected output) writes into the file
    // the descriptor holds; renaming over it would leave the descriptor a deleted file.
    writeFile(dir.path("out.txt"), bytesOfText("old"));
    // The descriptor is opened read-only and held across the save. Through /dev/fd/N the new bytes
    // must land in the file it holds, which pread then reads from offset 0.
    const int fd = ::open(dir.path("out.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    writeFile("/dev/fd/" + std::to_string(fd), bytesOfText("new"));
    char held[8] = {};
    EXPECT_EQ(::pread(fd, held, sizeof held, 0), 3);
    EXPECT_STREQ(held, "new");
    ::close(fd);
    EXPECT_EQ(namesIn(dir.dir()), (std::vector<std::string>{"null", "out.txt"}));
}

// /dev/shm is a folder in memory on many systems: a file there is made and replaced like
// any other, not opened as a device that must exist.
TEST(FileReplacement, FilesUnderDevAreFilesLikeAnyOther) {
    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm on this system";
    // The process id keeps the name apart from other runs of the test, and the file is removed at
    // the end.
    const std::string path = "/dev/shm/korvallo-fileio-test-" + std::to_string(::getpid());
    writeFile(path, bytesOfText("first"));
    writeFile(path, bytesOfText("second"));
    EXPECT_EQ(contents(path), "second");
    fs::remove(path);
}

TEST(ReadFile, RefusesMoreThanTheLargestFileOfItsKind) {
    TempDir dir;
    const std::string exact = dir.path("exact"), over = dir.path("over"), huge = dir.path("huge");
    // With a limit of 100, a file of exactly 100 bytes is read, while 101 is refused.
    writeFile(exact, Bytes(100, 7));
    writeFile(over, Bytes(101, 7));
    { // 3 GiB that take no room on the disk
        // An empty file extended by truncate to 3 GiB (3221225472 bytes) takes no room on the disk
        // but reports its full size.
        writeFile(huge, {});
        ASSERT_EQ(::truncate(huge.c_str(), off_t{3} << 30), 0);
    }
    EXPECT_EQ(readFile(exact, 100, "a test file"), Bytes(100, 7));
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {over, "Read error in " + over +
                   " at byte 100: a test file has at most 100 bytes, this one has 101"},
        {huge, "Read error in " + huge +
                   " at byte 100: a test file has at most 100 bytes, this one has 3221225472"},
        {"/dev/zero",
         "Read error in /dev/zero at byte 100: a test file has at most 100 bytes, this one "
         "has more"},
        {dir.path("missing"), "Read error in " + dir.path("missing") +
                                  " at byte 0: cannot open the file: No such file or directory"},
        {dir.dir(),
         "Read error in " + dir.dir() + " at byte 0: cannot read the file: Is a directory"},
    };
    for (const auto& c : cases) {
        try {
            (void)readFile(c.path, 100, "a test file");
            ADD_FAILURE() << c.path << " was read";
        } catch (const ReadError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        try {
            (void)readTextLines(c.path, 100, "a test file");
            ADD_FAILURE() << c.path << " was read as lines";
        } catch (const ReadError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// The window opens only regular files: a pipe, a device or a folder is refused by name before
// anything opens it (opening the pipe would wait for a writer); a link counts as what it
// points to, and a missing file is left to its reader.
TEST(RequireRegularFile, RefusesWhatIsNoRegularFile) {
    TempDir dir;
    const std::string file = dir.path("puzzle.set"), fifo = dir.path("pipe.set");
    writeFile(file, bytesOfText("x"));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string toFile = dir.path("to-file"), toFifo = dir.path("to-pipe");
    fs::create_symlink(file, toFile);
    fs::create_symlink(fifo, toFifo);
    const struct {
        std::string path;
        bool refused;
    } cases[] = {{file, false},    {toFile, false}, {dir.path("missing"), false},
                 {fifo, true},     {toFifo, true},  {"/dev/null", true},
                 {dir.dir(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.refused) {
            EXPECT_NO_THROW(requireRegularFile(c.path));
            continue;
        }
        try {
            requireRegularFile(c.path);
            ADD_FAILURE() << "accepted";
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()), c.path + ": not a regular file");
        }
    }
}

} // namespace
} // namespace korvallo
