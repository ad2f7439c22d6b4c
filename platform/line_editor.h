// Whole-line answers typed at a terminal, read with libedit: the cursor
// keys and the usual Emacs keys edit the line, Up and Down recall earlier
// answers of the run, Tab completes a file or folder name. The console uses
// it only when standard input and output are the terminal and the program
// is in the terminal's foreground; without libedit there is no editor and
// lines are read as the terminal gives them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// True when the program was built with the line editor.
bool LineEditorBuilt();

enum class EditedLine { Line, End, Failed };

// Reads one line, its line end included, into `line`. `prompt` is the text
// that stands before the cursor on the terminal's current row; the editor
// draws it again itself from the row's start (text colours may be enclosed
// in PromptEscape characters), so editing keeps it in place. End: the user
// ended the input (Ctrl-D on an empty line). Failed: errno tells why.
EditedLine ReadEditedLine(std::string_view prompt, std::string& line);

// Encloses the terminal sequences of a prompt that take no room on the row.
constexpr char PromptEscape = '\1';

// The completions of the start of a file name, `typed`, in its folder (the
// current folder when it names none): the names that begin with the typed
// last component, sorted, folders with a trailing "/". Hidden entries only
// when the typed component starts with a point.
std::vector<std::string> FileNameCompletions(const std::string& typed);
// The longest start that all `names` share.
std::string CommonStart(const std::vector<std::string>& names);
