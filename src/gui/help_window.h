#pragma once
// The user guide's window: the guide's HTML with its pictures in a text browser of the
// program's own, so that the guide opens on any machine, with or without a desktop viewer.
// Not modal: it stays open beside the main window while the user follows it.

#include <QDialog>

class QTextBrowser;

namespace korvallo {

class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Loads the guide at `path` (its pictures relative to it); false when it cannot be read.
    bool showGuide(const QString& path);
    QTextBrowser* browser() const { return browser_; }

  private:
    QTextBrowser* browser_;
};

} // namespace korvallo
