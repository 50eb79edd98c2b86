#pragma once
// A main window driven headless: scripted dialogs, a fixed seed, a fixed size, shown on
// the offscreen platform. Helpers trigger menu entries by caption and click on the surface.

#include "gui/mainwindow.h"
#include "gui/surface_widget.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace korvallo::testing {

class GuiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(&dialogs, 12345u);
        form->setWindowState(Qt::WindowNoState);
        form->resize(1000, 700);
        form->show();
        settle();
    }
    void TearDown() override { form.reset(); }

    Workspace& ws() { return form->workspace(); }

    static void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Triggers the entry; fails the test when there is none.
    void choose(const QString& menu, const QString& caption) {
        QAction* a = form->action(menu, caption);
        ASSERT_NE(a, nullptr) << menu.toStdString() << " > " << caption.toStdString();
        a->trigger();
        settle();
    }

    bool checked(const QString& menu, const QString& caption) {
        QAction* a = form->action(menu, caption);
        EXPECT_NE(a, nullptr) << caption.toStdString();
        return a != nullptr && a->isChecked();
    }

    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(form->surface(), button, Qt::NoModifier, at);
        settle();
    }

    // The surface as painted now.
    QImage surfaceImage() { return form->surface()->grab().toImage(); }

    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

inline QRgb rgbOf(std::uint32_t c) {
    return 0xFF000000u | c;
}

} // namespace korvallo::testing
