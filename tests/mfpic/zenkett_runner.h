// Runs the real zenkett binary in a scratch folder with scripted answers on
// standard input and no display, and reads back what it wrote.
#pragma once
#include <string>

struct ZenkettResult {
  int exitCode = -1;  // -1: killed by a signal or not started
  std::string console;
};

// A fresh folder, removed with everything in it when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;  // empty when missing
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// The answers are fed as typed, one line per "\n". Without a display named
// the program runs with DISPLAY and WAYLAND_DISPLAY unset.
ZenkettResult RunZenkettIn(const ScratchFolder& folder, const std::string& answers, const char* display = nullptr);

// Text files of the program end their lines with CR LF.
std::string CrLfLines(std::initializer_list<std::string> lines);
