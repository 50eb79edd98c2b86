#pragma once
// What korvallo-cli prints. Standard output goes through one buffer that remembers why a
// write failed, so that the program can tell at its end whether everything it printed
// arrived; errors go to standard error as single lines in which every byte is visible.

#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace korvallo::cli {

// "korvallo-cli: <text>" as one line on standard error.
void printError(std::string_view text);

// Standard output for the program's lifetime: std::cout writes into it. A terminal gets
// each line as it is finished; anything else gets the output in large blocks.
class StandardOutput {
  public:
    StandardOutput();
    ~StandardOutput();
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Flushes and closes standard output, and returns the program's exit code: `exitCode`,
    // or 1 in its place when a write failed and the command had succeeded; the failure is
    // then reported as "write error on standard output: <reason>". A reader that went away
    // (a closed pipe, as with `| head`) is no failure: the rest of the output is dropped
    // quietly.
    int finish(int exitCode);

  private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
    std::streambuf* previous_ = nullptr;
};

} // namespace korvallo::cli
