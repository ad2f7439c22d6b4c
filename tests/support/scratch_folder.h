// A fresh folder under the temporary directory for one test, removed with
// everything in it when the object goes, and the file reads and writes that
// tests do in it.
#pragma once
#include <initializer_list>
#include <string>

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Empty when no folder could be made.
  const std::string& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string PathOf(const std::string& name) const;
  // Writes the file, making the folders on its way.
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;  // empty when missing
  bool Exists(const std::string& name) const;
  // Leaves the folder in place when the object goes, to look at it after a
  // failure.
  void Keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

// The whole contents of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Text files of the programs end their lines with CR LF.
std::string CrLfLines(std::initializer_list<std::string> lines);
