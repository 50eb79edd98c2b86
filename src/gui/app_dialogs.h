#pragma once
// The dialogs layer of the window: prompts, message boxes, the shared file dialogs, the
// colour dialog, the modal forms and the about box. The window asks through this interface
// only, so the tests answer with a script (scripted_dialogs.h) while the program shows Qt
// dialogs (qt_dialogs.h).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class QDialog;

namespace korvallo {

// Filter list of the shared open-file dialog; the save-file dialog adds "SVG(*.svg)|*.svg".
inline const std::string openFilter =
    "Solution(*.sol)|*.sol|Frequencies(*.fqs)|*.fqs|Set(*.set)|*.set|Pattern(*.pat)|*.pat";
inline const std::string saveFilter = openFilter + "|SVG(*.svg)|*.svg";

// What a file command sets on the shared dialog before showing it. The dialog keeps it, so
// a command that sets nothing gets the title and filter of the previous use.
struct FileDialogSetup {
    FileDialogSetup() = default;
    FileDialogSetup(std::string caption, int filterEntry, std::string extension,
                    bool existing = true, std::string ownFilter = {})
        : title(std::move(caption)), filterIndex(filterEntry), defaultExt(std::move(extension)),
          mustExist(existing), filter(std::move(ownFilter)) {}

    std::string title;
    int filterIndex = 1;    // 1-based entry of the filter list
    std::string defaultExt; // without the dot; empty: none
    bool mustExist = true;  // open dialog only: false lets a new name through
    // A filter list of its own ("Text(*.txt)|*.txt"); empty: the shared dialog's list.
    std::string filter;
};

class AppDialogs {
  public:
    virtual ~AppDialogs() = default;
    virtual void message(const std::string& text) = 0;  // plain message box
    virtual void warning(const std::string& text) = 0;  // warning box with OK
    virtual void error(const std::string& text) = 0;    // error box (critical icon) with OK
    virtual bool askYesNo(const std::string& text) = 0; // warning box with Yes and No
    // An input prompt; nothing when cancelled.
    virtual std::optional<std::string> prompt(const std::string& caption, const std::string& text,
                                              const std::string& initial) = 0;
    virtual std::optional<std::string> openFileName(const FileDialogSetup& setup) = 0;
    virtual std::optional<std::string> saveFileName(const FileDialogSetup& setup) = 0;
    // A colour as 0xRRGGBB; nothing when cancelled.
    virtual std::optional<std::uint32_t> chooseColour(std::uint32_t initial) = 0;
    // Shows a modal form; true when it was accepted.
    virtual bool runModal(QDialog& form) = 0;
    virtual void beep() = 0;
    // An about box: the program's title and a text of a few lines.
    virtual void about(const std::string& title, const std::string& text) = 0;

    // An input box: the answer, or the initial text when cancelled.
    std::string inputBox(const std::string& caption, const std::string& text,
                         const std::string& initial) {
        return prompt(caption, text, initial).value_or(initial);
    }
};

} // namespace korvallo
