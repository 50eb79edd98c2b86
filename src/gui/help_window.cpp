#include "gui/help_window.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace korvallo {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Korvallo User Guide");
    setModal(false);
    resize(900, 760); // the pictures are 760 pixels wide
    auto* layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser(this);
    // Links inside the guide move within it; nothing is handed to another program.
    browser_->setOpenExternalLinks(false);
    layout->addWidget(browser_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
}

bool HelpWindow::showGuide(const QString& path) {
    if (!QFileInfo(path).isReadable()) return false;
    browser_->setSource(QUrl::fromLocalFile(path));
    return !browser_->document()->isEmpty();
}

} // namespace korvallo
