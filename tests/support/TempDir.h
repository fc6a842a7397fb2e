#pragma once
#include <QTemporaryDir>
#include <string>

// A temporary folder that is removed with everything in it when the test ends.
class TempDir {
  public:
    TempDir() { dir_.setAutoRemove(true); }
    // The folder with a trailing "/".
    std::string path() const { return dir_.path().toStdString() + "/"; }
    std::string file(const std::string& name) const { return path() + name; }

  private:
    QTemporaryDir dir_;
};
