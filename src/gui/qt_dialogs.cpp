/*
 * Implements the application's dialogs with Qt's standard boxes, each parented to the widget given
 * at construction. Message boxes take the application name as their title. The open and save
 * dialogs share fileName, which turns the "caption|pattern|..." filter into Qt name filters. It
 * also remembers the directory of the last chosen file, so the next dialog of either kind starts
 * there. Colours cross the interface as 0xRRGGBB integers.
 */
#include "gui/qt_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>

namespace korvallo {

int promptWidth(int titleWidth, int textWidth) {
    // The title bar also holds the window buttons; the text sits between margins.
    return std::max({360, titleWidth + 160, textWidth + 60});
}

QStringList qtNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList names;
    // Only the even entries, the captions, are kept, since Qt reads the pattern inside each
    // caption's parentheses. A trailing caption with no pattern after it is dropped: three parts
    // yield one name.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        names << parts[i];
    return names;
}

void QtDialogs::message(const std::string& text) {
    QMessageBox::information(parent_, QApplication::applicationName(),
                             QString::fromStdString(text));
}

void QtDialogs::warning(const std::string& text) {
    QMessageBox::warning(parent_, QApplication::applicationName(), QString::fromStdString(text));
}

void QtDialogs::error(const std::string& text) {
    QMessageBox::critical(parent_, QApplication::applicationName(), QString::fromStdString(text));
}

bool QtDialogs::askYesNo(const std::string& text) {
    // No is the default button, so Enter declines; only an explicit Yes returns true.
    return QMessageBox::warning(parent_, QApplication::applicationName(),
                                QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::string> QtDialogs::prompt(const std::string& caption, const std::string& text,
                                             const std::string& initial) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.setLabelText(QString::fromStdString(text));
    dialog.setTextValue(QString::fromStdString(initial));
    // Wide enough for the whole title and the prompt, which a narrow box would cut off.
    const QFontMetrics fm = dialog.fontMetrics();
    dialog.setMinimumWidth(promptWidth(fm.horizontalAdvance(dialog.windowTitle()),
                                       fm.horizontalAdvance(dialog.labelText())));
    // Cancelling or closing the box gives no value, while an accepted empty text gives an empty
    // string.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

std::optional<std::string> QtDialogs::fileName(const FileDialogSetup& setup, bool save) {
    QFileDialog dialog(parent_, QString::fromStdString(setup.title), lastDirectory_);
    // A filter in the setup takes precedence; without one, the save or open filter is used
    // according to the mode.
    const QStringList filters = qtNameFilters(!setup.filter.empty() ? setup.filter
                                              : save                ? saveFilter
                                                                    : openFilter);
    dialog.setNameFilters(filters);
    // filterIndex counts from 1. A value of 0, or one past the list, leaves the selection to Qt.
    if (setup.filterIndex >= 1 && setup.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[setup.filterIndex - 1]);
    // Qt appends this suffix when the name typed has none.
    dialog.setDefaultSuffix(QString::fromStdString(setup.defaultExt));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only an open dialog with mustExist demands an existing file; saving always accepts a new
    // name.
    dialog.setFileMode(save || !setup.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().first();
    // The directory is remembered only when a file was chosen, and it is shared by opening and
    // saving.
    lastDirectory_ = QFileInfo(chosen).absolutePath();
    return chosen.toStdString();
}

std::optional<std::string> QtDialogs::openFileName(const FileDialogSetup& setup) {
    return fileName(setup, false);
}

std::optional<std::string> QtDialogs::saveFileName(const FileDialogSetup& setup) {
    return fileName(setup, true);
}

std::optional<std::uint32_t> QtDialogs::chooseColour(std::uint32_t initial) {
    // fromRgb ignores the top byte and makes the colour opaque. An invalid result means the dialog
    // was cancelled.
    const QColor c = QColorDialog::getColor(QColor::fromRgb(initial), parent_);
    if (!c.isValid()) return std::nullopt;
    // Packs the channels as 0xRRGGBB: red 255, green 128 and blue 0 give 0xFF8000.
    return (static_cast<std::uint32_t>(c.red()) << 16) |
           (static_cast<std::uint32_t>(c.green()) << 8) | static_cast<std::uint32_t>(c.blue());
}

bool QtDialogs::runModal(QDialog& form) {
    // The caller builds and owns the form; only its result is read here.
    return form.exec() == QDialog::Accepted;
}

void QtDialogs::beep() {
    QApplication::beep();
}

} // namespace korvallo

namespace korvallo {

void QtDialogs::about(const std::string& title, const std::string& text) {
    QMessageBox::about(parent_, QString::fromStdString(title), QString::fromStdString(text));
}

} // namespace korvallo
