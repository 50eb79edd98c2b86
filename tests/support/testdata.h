#pragma once
// Fixture files and scratch folders for tests.

#include "base/bytestream.h"

#include <string>

namespace korvallo::testing {

std::string dataPath(const std::string& name); // a file under tests/data
std::string cliPath();                         // the built korvallo-cli

// A fresh empty folder, removed when the object goes away.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    const std::string& dir() const { return dir_; }

  private:
    std::string dir_;
};

Bytes bytesOf(std::initializer_list<int> values);

} // namespace korvallo::testing
