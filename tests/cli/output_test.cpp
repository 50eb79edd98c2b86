// End-to-end runs of the built korvallo-cli: what it prints. A write error on standard output
// is a failure, a reader that went away is not, and an error line shows every byte it
// carries, whatever bytes a file or an argument put into it.

#include "base/fileio.h"
#include "set/generate.h"
#include "set/setfile.h"
#include "support/cli_run.h"
#include "support/testdata.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

std::string quote(const std::string& path) {
    return "'" + path + "'";
}

// Runs `korvallo-cli ARGS` with standard output sent where `stdoutRedirection` says (a
// shell redirection such as ">/dev/full" or ">&-"); standard error is captured.
CliRun runWithStdout(const TempDir& dir, const std::string& args,
                     const std::string& stdoutRedirection) {
    const std::string command =
        quote(cliPath()) + " " + args + " " + stdoutRedirection + " 2>" + quote(dir.path("stderr"));
    const int status = std::system(command.c_str());
    CliRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = slurp(dir.path("stderr"));
    return r;
}

// Runs korvallo-cli with standard output on a pipe whose reading end is closed before the
// program starts, so that its first write meets a reader that is gone. SIGPIPE has its
// default action, as a shell leaves it. A program killed by a signal gets 128 + the signal.
CliRun runIntoClosedPipe(const TempDir& dir, const std::vector<std::string>& args) {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    ::close(ends[0]);
    const std::string errPath = dir.path("stderr");
    std::vector<std::string> words{cliPath()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        ::dup2(ends[1], 1);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    CliRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = slurp(errPath);
    return r;
}

// A set whose listing fills more than one write: 741 pieces.
std::string writeBigSet(const TempDir& dir) {
    PieceSet set;
    TSetAttributes a;
    generateFamily(set, a, 5);
    addToSet(set, a, kindHalfhex);
    saveSet(dir.path("big.set"), set, a);
    return dir.path("big.set");
}

TEST(CliOutput, AWriteErrorOnStandardOutputIsAFailure) {
    TempDir dir;
    const std::string big = writeBigSet(dir);
    const std::string full = "korvallo-cli: write error on standard output: No space left on "
                             "device\n";
    const std::string closed = "korvallo-cli: write error on standard output: Bad file "
                               "descriptor\n";
    const struct {
        std::string args;
        const char* redirection;
        int exitCode;
        std::string err;
    } cases[] = {
        {"list " + quote(big), ">/dev/full", 1, full},
        {"list " + quote(big), ">&-", 1, closed},
        {"pack --seed 1", ">/dev/full", 1, full},
        {"pack --seed 1", ">&-", 1, closed},
        {"--help", ">/dev/full", 1, full},
        {"svg --help", ">&-", 1, closed},
        // A command that failed keeps its own code; the write error is reported too.
        {"pack --family tetrahexes --seed 1", ">/dev/full", 3, full},
        {"generate trihexes -o " + quote(dir.path("t.set")), ">&-", 1, closed},
        {"all-solutions --family tetrahexes --parallelogram 3 2 --seed 1 --listing " +
             quote(dir.path("l.txt")),
         ">/dev/full", 1, full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args + " " + c.redirection);
        const CliRun r = runWithStdout(dir, c.args, c.redirection);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err, c.err);
    }
    // The files were written whole all the same, and nothing meant for standard output went
    // into them.
    PieceSet set;
    generateFamily(set, {}, 3);
    saveSet(dir.path("core.set"), set, {});
    EXPECT_EQ(readFile(dir.path("t.set")), readFile(dir.path("core.set")));
    const CliRun listed =
        runCli(dir, "all-solutions --family tetrahexes --parallelogram 3 2 --seed 1 --listing " +
                        quote(dir.path("l2.txt")));
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(slurp(dir.path("l.txt")), slurp(dir.path("l2.txt")));
}

TEST(CliOutput, AReaderThatGoesAwayEndsTheOutputQuietly) {
    TempDir dir;
    const std::string big = writeBigSet(dir);
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"list", big}, 0},
        {{"pack", "--seed", "1"}, 0},
        {{"pack", "--family", "tetrahexes", "--seed", "1"}, 3},
        {{"generate", "trihexes", "-o", dir.path("t.set")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CliRun r = runIntoClosedPipe(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << "141 is a death by SIGPIPE";
        EXPECT_EQ(r.err, "");
    }
    EXPECT_TRUE(readFile(dir.path("t.set")).size() > 8) << "the work is done all the same";

    // The everyday case: the first line, then the reader leaves.
    const std::string status = dir.path("status");
    const std::string command = "{ " + quote(cliPath()) + " list " + quote(big) + " 2>" +
                                quote(dir.path("stderr")) + "; echo $? >" + quote(status) +
                                "; } | head -1 >" + quote(dir.path("stdout"));
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(slurp(dir.path("stdout")), "Number of Pieces: 741\r\n");
    EXPECT_EQ(slurp(status), "0\n");
    EXPECT_EQ(slurp(dir.path("stderr")), "");
}

// No byte below 0x20 but the line ends, no DEL, no C1 control and nothing outside UTF-8.
bool everyByteVisible(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7f || c == 0xff) return false;
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0)
            return false;
    }
    return true;
}

TEST(CliOutput, ErrorLinesShowEveryByte) {
    TempDir dir;
    // CR, ESC, DEL, a byte outside UTF-8, a C1 control in UTF-8, and an e with acute accent,
    // which stays as it is.
    const std::string odd = "a\rb\x1b[2Jc\x7f"
                            "d\xff"
                            "e\xc2\x9b"
                            "f\xc3\xa9";
    const std::string shown = "a\\rb\\x1b[2Jc\\x7fd\\xffe\\xc2\\x9bf\xc3\xa9";
    {
        PieceSet set;
        generateFamily(set, {}, 3);
        saveSet(dir.path(odd + ".set"), set, {});
    }
    // A NUL and an escape inside a file's text.
    writeFile(dir.path("nul.txt"), bytesOf({'0', ',', '0', ',', '2', 0, 0x1b, 'x', '\n'}));
    const struct {
        std::string args;
        int exitCode;
        std::string says;
    } cases[] = {
        {"list " + quote(dir.path("none-" + odd)), 1, "none-" + shown},
        {"pack --set " + quote(dir.path(odd + ".set")) + " -o " + quote(dir.path(odd + ".set")), 1,
         "--output '" + dir.path(shown + ".set") + "' is the same file as --set '"},
        {"pack --family " + quote(odd + "\n"), 2, "--family: " + shown + "\\n"},
        {"pack --breadth " + quote("1\r"), 2, "--breadth: '1\\r' is not an integer"},
        {"list --xy " + quote(dir.path("nul.txt")), 1, "2\\0\\x1bx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = runCli(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(everyByteVisible(r.err)) << r.err;
        const std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_NE(first.find(c.says), std::string::npos) << first;
        // One line per error; bad usage adds the pointer to --help.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.exitCode == 2 ? 2 : 1) << r.err;
    }
}

} // namespace
