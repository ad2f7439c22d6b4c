// The line editor on top of libedit's own interface: one editor and one
// history for the whole run, made at the first edited line.
#include "platform/line_editor.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>

#include "platform/diagnostics.h"

std::vector<std::string> FileNameCompletions(const std::string& typed) {
  const std::size_t slash = typed.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : typed.substr(0, slash + 1);
  const std::string start = slash == std::string::npos ? typed : typed.substr(slash + 1);
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (name[0] == '.' && (start.empty() || start[0] != '.')) continue;
    if (name.compare(0, start.size(), start) != 0) continue;
    std::string path = folder + name;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat info {};
      isFolder = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    if (isFolder) path.push_back('/');
    names.push_back(std::move(path));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string CommonStart(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  std::string common = names.front();
  for (const std::string& name : names) {
    std::size_t same = 0;
    while (same < common.size() && same < name.size() && common[same] == name[same]) ++same;
    common.resize(same);
  }
  return common;
}

#ifdef PLOT_HAVE_LIBEDIT

#include <histedit.h>

namespace {

struct Editor {
  EditLine* editLine = nullptr;
  History* history = nullptr;
  std::string prompt;
  bool unusable = false;  // libedit could not be started: lines are read plainly
};

Editor& TheEditor() {
  static Editor editor;
  return editor;
}

char* CurrentPrompt(EditLine*) { return TheEditor().prompt.data(); }

// Tab: the answer up to the cursor is the start of a file name (answers are
// whole lines, so a name may hold blanks). One match is completed, a folder
// with its "/", a file with nothing after it (a blank would become part of
// the name); several are completed as far as they agree, then listed.
unsigned char CompleteFileName(EditLine* editLine, int) {
  const LineInfo* line = el_line(editLine);
  const std::string typed(line->buffer, line->cursor);
  const std::vector<std::string> names = FileNameCompletions(typed);
  if (names.empty()) return CC_REFRESH_BEEP;
  const std::string common = CommonStart(names);
  if (common.size() > typed.size()) {
    el_insertstr(editLine, common.substr(typed.size()).c_str());
    return CC_REFRESH;
  }
  if (names.size() == 1) return CC_REFRESH;
  std::string list = "\n";
  constexpr std::size_t MostListed = 200;
  for (std::size_t i = 0; i < names.size() && i < MostListed; ++i) {
    std::string shown = names[i];
    const std::size_t slash = shown.rfind('/', shown.size() >= 2 ? shown.size() - 2 : 0);
    if (slash != std::string::npos && slash + 1 < shown.size()) shown = shown.substr(slash + 1);
    list += shown;
    list += i + 1 < names.size() ? "  " : "";
  }
  if (names.size() > MostListed) list += " ...";
  list += "\n";
  std::fwrite(list.data(), 1, list.size(), stdout);
  return CC_REDISPLAY;
}

bool StartEditor() {
  Editor& editor = TheEditor();
  if (editor.editLine != nullptr) return true;
  if (editor.unusable) return false;
  // Typed names in the user's character set (UTF-8 and the like) reach
  // the answer as typed; only the character type follows the environment.
  std::setlocale(LC_CTYPE, "");
  // No ~/.editrc is read: the programs take no settings from files.
  editor.editLine = el_init(ProgramName().c_str(), stdin, stdout, stderr);
  editor.history = history_init();
  if (editor.editLine == nullptr || editor.history == nullptr) {
    editor.unusable = true;
    return false;
  }
  HistEvent event;
  history(editor.history, &event, H_SETSIZE, 200);
  history(editor.history, &event, H_SETUNIQUE, 1);
  el_set(editor.editLine, EL_EDITOR, "emacs");
  el_set(editor.editLine, EL_SIGNAL, 1);  // Ctrl-C, Ctrl-Z and resizes leave the terminal sane
  el_set(editor.editLine, EL_PROMPT_ESC, CurrentPrompt, PromptEscape);
  el_set(editor.editLine, EL_HIST, history, editor.history);
  el_set(editor.editLine, EL_ADDFN, "plot-complete", "complete a file name", CompleteFileName);
  el_set(editor.editLine, EL_BIND, "^I", "plot-complete", static_cast<char*>(nullptr));
  return true;
}

}  // namespace

bool LineEditorBuilt() { return true; }

EditedLine ReadEditedLine(std::string_view prompt, std::string& line) {
  if (!StartEditor()) {
    errno = ENOTTY;
    return EditedLine::Failed;
  }
  Editor& editor = TheEditor();
  editor.prompt.assign(prompt);
  int count = 0;
  const char* text = nullptr;
  for (;;) {
    errno = 0;
    text = el_gets(editor.editLine, &count);
    if (text != nullptr || count >= 0 || errno != EINTR) break;
  }
  if (text == nullptr || count <= 0) return count < 0 ? EditedLine::Failed : EditedLine::End;
  line.assign(text, static_cast<std::size_t>(count));
  std::string remembered = line;
  while (!remembered.empty() && (remembered.back() == '\n' || remembered.back() == '\r')) remembered.pop_back();
  if (remembered.find_first_not_of(" \t") != std::string::npos) {
    HistEvent event;
    history(editor.history, &event, H_ENTER, remembered.c_str());
  }
  return EditedLine::Line;
}

#else  // built without libedit: no editor

bool LineEditorBuilt() { return false; }

EditedLine ReadEditedLine(std::string_view, std::string&) {
  errno = ENOTTY;
  return EditedLine::Failed;
}

#endif
