#pragma once
// The listing of a run that keeps checkpoints: it grows in LISTING.partial beside the target,
// a file with a known name, so that a resumed run finds it, checks that its first bytes are
// what the checkpoint says, cuts off whatever came after the checkpoint (a kill between
// checkpoints leaves such bytes) and goes on writing. It takes the target's place only when
// the run is complete.

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace korvallo {

class PartialListing {
  public:
    // A fresh LISTING.partial, or (resumeBytes) the existing one cut to that many bytes after
    // their hash was checked: InputError, touching nothing, when it is missing, shorter or
    // different.
    PartialListing(const std::string& listingPath, std::optional<std::uint64_t> resumeBytes,
                   std::uint64_t resumeHash);
    std::ostream& stream() { return out_; }
    // Everything written so far is on the disk (WriteError when it cannot be).
    void sync();
    // The run is complete: LISTING.partial becomes the listing.
    void commit();
    // The run stopped: LISTING.partial keeps only what the last checkpoint covers.
    void keepUpToCheckpoint();
    // The run stopped: LISTING becomes, whole or not at all, a copy of everything written
    // (the packings found and the closing report), as a run without checkpoints leaves it.
    void copyToListing();
    void noteCheckpoint(std::uint64_t bytes) { checkpointBytes_ = bytes; }
    const std::string& path() const { return partialPath_; }

  private:
    std::string listingPath_;
    std::string partialPath_;
    std::ofstream out_;
    std::uint64_t checkpointBytes_ = 0;
};

std::string partialListingPath(const std::string& listingPath);

} // namespace korvallo
