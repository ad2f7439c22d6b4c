// The pen dialog: a colour list, then one console line per used pen that is
// overwritten by the next (it ends in a carriage return only).
#include "deskjet/pen_dialog.h"

#include <string>
#include <string_view>

#include "deskjet/pen_table.h"
#include "frontend/command_line_run.h"
#include "frontend/run_log.h"
#include "platform/console.h"
#include "platform/format.h"

namespace {

constexpr int ColourPrompt = 15;     // white: prompts and plain text
constexpr int ColourValue = 14;      // yellow: names, pen numbers, the count
constexpr int ColourHighlight = 10;  // light green: selection letters and answers
constexpr int EnterKey = 13;
constexpr std::size_t ColourListColumn = 20;

// The name with its selection letter upper-cased and highlighted.
void WriteColourName(const ColourListItem& item) {
  const std::string_view name = LookupColour(item.code).name;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char letter = name[i];
    if (i + 1 != static_cast<std::size_t>(item.highlight)) {
      ConsoleWrite(std::string_view(&letter, 1));
      continue;
    }
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    ConsoleSetTextColour(ColourHighlight);
    ConsoleWrite(std::string_view(&letter, 1));
    ConsoleSetTextColour(ColourValue);
  }
}

// Three names a line, in columns of 20; the used pens are counted on the
// way and reported below the list.
void ListColours() {
  ConsoleWriteLine("Available colors are:");
  ConsoleSetTextColour(ColourValue);
  int used = 0;
  for (int item = 1; item <= ColourCount; ++item) {
    if (PenTable[item - 1].used) ++used;
    const ColourListItem& shown = ColourList[item - 1];
    WriteColourName(shown);
    if (item % 3 == 0) {
      ConsoleWriteLine();
    } else {
      const std::size_t length = std::string_view(LookupColour(shown.code).name).size();
      if (length < ColourListColumn) ConsoleWrite(std::string(ColourListColumn - length, ' '));
    }
  }
  ConsoleWriteLine();
  ConsoleSetTextColour(ColourPrompt);
  ConsoleWriteLine();
  ConsoleSetTextColour(ColourValue);
  ConsoleWrite(FormatInteger(used));
  ConsoleSetTextColour(ColourPrompt);
  ConsoleWriteLine(" pens used.");
  ConsoleWriteLine();
}

int AskThickness(int pen) {
  ConsoleWrite("For pen ");
  ConsoleSetTextColour(ColourValue);
  ConsoleWrite(FormatInteger(pen, 2));
  ConsoleSetTextColour(ColourPrompt);
  ConsoleWrite(": Thickness? (1.." + std::to_string(MaxThickness) + ")  ");
  ConsoleSetTextColour(ColourHighlight);
  ConsoleWrite(std::to_string(DefaultThickness));
  for (;;) {
    const int key = ConsoleReadKey();
    if (key == EnterKey) return DefaultThickness;
    if (key >= '1' && key <= '0' + MaxThickness) {
      ConsoleBackspace();
      ConsoleWrite(std::string(1, static_cast<char>(key)));
      return key - '0';
    }
    ConsoleBell();
  }
}

int AskColour() {
  ConsoleWrite(";  Color? ");
  ConsoleSetTextColour(ColourHighlight);
  ConsoleWrite(std::string(1, LookupColour(DefaultColour).letter));
  for (;;) {
    int key = ConsoleReadKey();
    if (key == EnterKey) return DefaultColour;
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
    const int code = ColourCodeForLetter(key);
    if (code != 0) {
      ConsoleBackspace();
      ConsoleWrite(std::string(1, static_cast<char>(key)) + ".");
      return code;
    }
    ConsoleBell();
  }
}

}  // namespace

void RunPenDialog(RunLog& log) {
  ListColours();
  for (int pen = 1; pen <= PenCount; ++pen) {
    PenEntry& entry = PenTable[pen - 1];
    if (!entry.used) continue;
    entry.thickness = static_cast<std::uint8_t>(AskThickness(pen));
    ConsoleSetTextColour(ColourPrompt);
    WriteText(log.file, "Pen #" + FormatInteger(pen, 2) + " ==> " + FormatInteger(entry.thickness, 2));
    entry.colour = static_cast<std::uint8_t>(AskColour());
    ConsoleCarriageReturn();
    ConsoleSetTextColour(ColourPrompt);
    WriteLogLine(log, std::string(1, LookupColour(entry.colour).letter));
  }
  ConsoleWriteLine();
}

void SetPensFromCommandLine(RunLog& log) {
  for (int pen = 1; pen <= PenCount; ++pen) {
    PenEntry& entry = PenTable[pen - 1];
    if (!entry.used) continue;
    const PenArgument& given = TheCommandLine.pens[static_cast<std::size_t>(pen - 1)];
    entry.thickness = static_cast<std::uint8_t>(given.given ? static_cast<int>(given.thickness) : DefaultThickness);
    entry.colour = static_cast<std::uint8_t>(given.colour != 0 ? given.colour : DefaultColour);
    WriteLogLine(log, "Pen #" + FormatInteger(pen, 2) + " ==> " + FormatInteger(entry.thickness, 2) +
                          std::string(1, LookupColour(entry.colour).letter));
  }
}
