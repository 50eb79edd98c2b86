#pragma once
// The dialogs layer with Qt: QInputDialog, QMessageBox, QFileDialog, QColorDialog,
// QDesktopServices.

#include "gui/app_dialogs.h"

#include <QString>

class QWidget;

namespace korvallo {

// "Solution(*.sol)|*.sol|..." as Qt name filters: "Solution(*.sol)", ...
QStringList qtNameFilters(const std::string& filter);
// The least width of a prompt box whose title and text are this wide, so neither is cut off.
int promptWidth(int titleWidth, int textWidth);

class QtDialogs : public AppDialogs {
  public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}
    void message(const std::string& text) override;
    void warning(const std::string& text) override;
    void error(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    std::optional<std::string> prompt(const std::string& caption, const std::string& text,
                                      const std::string& initial) override;
    std::optional<std::string> openFileName(const FileDialogSetup& setup) override;
    std::optional<std::string> saveFileName(const FileDialogSetup& setup) override;
    std::optional<std::uint32_t> chooseColour(std::uint32_t initial) override;
    bool runModal(QDialog& form) override;
    void beep() override;
    void about(const std::string& title, const std::string& text) override;

  private:
    std::optional<std::string> fileName(const FileDialogSetup& setup, bool save);
    QWidget* parent_;
    QString lastDirectory_;
};

} // namespace korvallo
