/*
 * Keeps a run's listing in a side file whose path is the target's with ".partial" appended,
 * writing through one ofstream. The constructor either starts that file empty or, on resume,
 * checks its first resumeBytes against an FNV-1a hash and cuts off everything after them before
 * appending. sync flushes and forces the bytes to disk; commit syncs and renames the side file
 * over the target; copyToListing copies it into the target instead; keepUpToCheckpoint closes the
 * stream and cuts the file back to the last checkpoint noted.
 */
#include "app/partial_listing.h"

#include "base/errors.h"
#include "base/fileio.h"
#include "base/fnv.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace korvallo {

std::string partialListingPath(const std::string& listingPath) {
    return listingPath + ".partial";
}

PartialListing::PartialListing(const std::string& listingPath,
                               std::optional<std::uint64_t> resumeBytes, std::uint64_t resumeHash)
    : listingPath_(listingPath), partialPath_(partialListingPath(listingPath)) {
    namespace fs = std::filesystem;
    if (resumeBytes) {
        std::error_code ec;
        // The error_code overload turns a missing file into the InputError below instead of a
        // filesystem exception.
        const auto size = fs::file_size(partialPath_, ec);
        if (ec) throw InputError(partialPath_ + ": the listing of the interrupted run is missing");
        if (size < *resumeBytes)
            throw InputError(partialPath_ + ": shorter than the checkpoint says; it was changed");
        std::ifstream in(partialPath_, std::ios::binary);
        std::vector<char> block(1 << 16);
        std::uint64_t h = fnvStart;
        std::uint64_t left = *resumeBytes;
        // Hashes the prefix in 64 KiB blocks: resumeBytes 100000 reads 65536 then 34464 bytes. A
        // file that ends early leaves `left` above zero, which the next check rejects.
        while (left > 0 && in) {
            const auto n =
                static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size()));
            in.read(block.data(), n);
            h = fnv1a(h, block.data(), static_cast<std::size_t>(in.gcount()));
            left -= static_cast<std::uint64_t>(in.gcount());
        }
        if (left != 0 || h != resumeHash)
            throw InputError(partialPath_ +
                             ": not what the checkpoint says; it was changed since the run "
                             "stopped");
        // The cut happens only after both checks passed, so a rejected file keeps every byte it
        // had.
        fs::resize_file(partialPath_, *resumeBytes, ec);
        if (ec) throw WriteError(partialPath_, ec.message());
        out_.open(partialPath_, std::ios::binary | std::ios::app);
        // Until noteCheckpoint is called again, stopping cuts back to the resume point.
        checkpointBytes_ = *resumeBytes;
    } else {
        out_.open(partialPath_, std::ios::binary | std::ios::trunc);
    }
    if (!out_) throw WriteError(partialPath_, "cannot be opened for writing");
}

void PartialListing::sync() {
    out_.flush();
    if (!out_) throw WriteError(partialPath_, "the listing could not be written");
    // The ofstream gives no descriptor, so the file is opened again just for fsync, which flushes
    // the file's data whichever descriptor names it.
    const int fd = ::open(partialPath_.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) throw WriteError(partialPath_, "could not be written to the disk");
}

void PartialListing::commit() {
    // Syncing first means the renamed file already holds every byte written.
    sync();
    out_.close();
    if (std::rename(partialPath_.c_str(), listingPath_.c_str()) != 0)
        throw WriteError(listingPath_, "LISTING.partial could not take its place");
}

void PartialListing::copyToListing() {
    out_.flush();
    if (!out_) throw WriteError(partialPath_, "the listing could not be written");
    std::ifstream in(partialPath_, std::ios::binary);
    if (!in) throw WriteError(listingPath_, partialPath_ + " cannot be read back");
    FileReplacement listing(listingPath_);
    std::vector<char> block(1 << 16);
    // Each pass writes gcount bytes, so the last short block is copied too; the loop ends when a
    // read fails.
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        listing.write(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Only reaching end of file counts as a full copy; any other read failure throws before the
    // listing is replaced.
    if (!in.eof()) throw WriteError(listingPath_, partialPath_ + " cannot be read back");
    listing.commit();
}

void PartialListing::keepUpToCheckpoint() {
    out_.close();
    std::error_code ec;
    // Errors are ignored here, so cutting the file back never throws.
    std::filesystem::resize_file(partialPath_, checkpointBytes_, ec);
}

} // namespace korvallo
