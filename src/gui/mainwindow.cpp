/*
 * Runs the main window. It owns the workspace, the view surface inside a scroll area, the floating
 * status panel and the packings browsing bar, and it wraps each menu command in command. Searches
 * go through search, which locks the menus and shortcuts, turns Escape into Stop and undoes all of
 * this however the run ends. Loaded and saved files are kept as a name plus a content fingerprint,
 * so the title drops a file as soon as the shown data stops matching it. While a packings file is
 * browsed, a timer checks the file in steps, and a change made by anything else ends the browsing.
 */
#include "gui/mainwindow.h"

#include "app/browse_packings.h"
#include "app/checkpointed_listing.h"
#include "app/command.h"
#include "app/fill_order_commands.h"
#include "app/frequency_commands.h"
#include "app/number_text.h"
#include "app/open_file.h"
#include "app/pack.h"
#include "app/pack_constrained.h"
#include "app/search_options.h"
#include "app/solution_commands.h"
#include "app/view_commands.h"
#include "base/errors.h"
#include "base/fileio.h"
#include "base/fnv.h"
#include "gui/app_identity.h"
#include "gui/attributes_dialog.h"
#include "gui/bound_dialogs.h"
#include "gui/freepattern_window.h"
#include "gui/gui_host_qt.h"
#include "gui/help.h"
#include "gui/help_window.h"
#include "gui/packing_strip.h"
#include "gui/print_qt.h"
#include "gui/qt_dialogs.h"
#include "gui/status_panel_widget.h"
#include "gui/surface_widget.h"
#include "gui/views_paint.h"
#include "pattern/patternfile.h"
#include "set/attributes_model.h"
#include "set/generate.h"
#include "set/locks.h"
#include "set/setedit.h"
#include "set/setfile.h"
#include "solution/frequencies.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <filesystem>

namespace korvallo {

namespace {

// Filter entries of the shared file dialogs, 1-based as the dialogs count them.
constexpr int solutionFilter = 1;
constexpr int frequenciesFilter = 2;
constexpr int setFilter = 3;
constexpr int patternFilter = 4;
constexpr int svgFilter = 5;

// The progress of a command without a status panel (the generation of a set): a dialog that
// appears only when the work goes on for more than a second, so quick commands stay quiet.
class WorkProgress {
  public:
    // The dialog runs from 0 to 1000, so a fraction is shown in tenths of a percent. Without a
    // cancel button the work cannot be stopped from it, and window modality keeps the main window
    // from taking input meanwhile.
    WorkProgress(QWidget* parent, const QString& label)
        : dialog_(label, QString(), 0, 1000, parent) {
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(1000);
        dialog_.setCancelButton(nullptr);
    }
    GenerationProgress callback() {
        return [this](double fraction) {
            // Fraction 0.2504 gives 250; a following 0.2509 also gives 250 and is skipped.
            const int value = static_cast<int>(fraction * 1000);
            // The dialog lets the interface breathe on every new value: not more often.
            if (value != dialog_.value()) dialog_.setValue(value);
        };
    }

  private:
    // Held by value, so the dialog goes away with the WorkProgress at the end of the handler that
    // made it. The callback captures this and must not be used after that.
    QProgressDialog dialog_;
};

} // namespace

// With no dialogs given, the window makes Qt ones and owns them through ownDialogs_. A caller that
// passes its own keeps ownership of them. seed is passed straight to the workspace.
TForm1::TForm1(AppDialogs* dialogs, std::optional<std::uint32_t> seed, QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle("Korvallo");
    setWindowIcon(korvalloIcon());
    setAcceptDrops(true);
    if (dialogs == nullptr) {
        ownDialogs_ = std::make_unique<QtDialogs>(this);
        dialogs = ownDialogs_.get();
    }
    dialogs_ = dialogs;

    // The creation step: the workspace's constructor sets the view defaults, generates the
    // tetrahexes with their tables, seeds the generator, makes the board and the area.
    ws_ = std::make_unique<Workspace>(seed);

    // The view above, the browsing bar under it while a packings file is browsed.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    scroll_ = new QScrollArea(central);
    scroll_->setWidgetResizable(false);
    scroll_->setBackgroundRole(QPalette::Base);
    surface_ = new PaintSurface(*ws_, scroll_);
    // Presses on the surface come back as PaintBox1MouseDown, with the point in surface
    // coordinates and on screen.
    surface_->setPressHandler(
        [this](Qt::MouseButton b, QPoint at, QPoint global) { PaintBox1MouseDown(b, at, global); });
    scroll_->setWidget(surface_);
    // Both the viewport and the surface are filtered, so eventFilter sees viewport resizes and
    // Ctrl+wheel before the scroll area acts on them.
    scroll_->viewport()->installEventFilter(this);
    surface_->installEventFilter(this);
    column->addWidget(scroll_, 1);
    browseBar_ = new QWidget(central);
    auto* bar = new QVBoxLayout(browseBar_);
    bar->setContentsMargins(6, 4, 6, 0);
    bar->setSpacing(2);
    browseLabel_ = new QLabel(browseBar_);
    browseLabel_->setToolTip("Left, Right, Page Up, Page Down: the packing before or after; "
                             "Home, End: the first or the last; Ctrl+G: go to a number; a click "
                             "on a picture shows that packing");
    checkLabel_ = new QLabel(browseBar_);
    checkLabel_->setToolTip("The hash of the whole file is checked while you browse; every "
                            "packing shown is checked when it is read");
    checkStop_ = new QPushButton("Stop", browseBar_);
    checkStop_->setToolTip("Stop checking the whole file; browsing goes on");
    checkStop_->setFocusPolicy(Qt::NoFocus); // the arrows stay with the view
    connect(checkStop_, &QPushButton::clicked, this, [this] { stopPackingsCheck(); });
    // The whole-file check runs one step per timer shot; checkPackingsFile decides when the next
    // shot comes and stops the timer itself.
    checkTimer_ = new QTimer(this);
    connect(checkTimer_, &QTimer::timeout, this, [this] { checkPackingsFile(); });
    strip_ = new PackingStrip(browseBar_);
    // A click on a picture in the strip shows the packing with that number.
    strip_->setChooseHandler([this](long long n) { showPacking(n); });
    auto* line = new QHBoxLayout();
    line->addWidget(browseLabel_, 1);
    line->addWidget(checkLabel_);
    line->addWidget(checkStop_);
    bar->addLayout(line);
    bar->addWidget(strip_);
    browseBar_->hide();
    column->addWidget(browseBar_);
    setCentralWidget(central);

    // Parented to the viewport rather than added to a layout, so it floats over the view's top
    // right corner (see placeStatusPanel) instead of taking room from it.
    panel_ = new StatusPanel(scroll_->viewport());
    panel_->hide();
    // A running search reaches the window only through the host: the dialogs, the panel, and two
    // callbacks that show the panel and switch to the solution view.
    host_ = std::make_unique<GuiHost>(
        *dialogs_, *panel_, [this] { showStatusPanel(); }, [this] { showSolutionView(); });

    buildMenus();
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape is enabled only for the length of a search; Busy in search turns it on and off.
    escape_->setEnabled(false);
    // "Stop" is the box itself: the host reads it whenever a search polls.
    connect(escape_, &QShortcut::activated, this, [this] { panel_->stopBox()->setChecked(true); });
    // The browsing keys live only while a packings file is browsed: otherwise the arrows
    // scroll the view as they always have.
    const std::pair<Qt::Key, long long> steps[] = {
        {Qt::Key_Left, -1}, {Qt::Key_Right, 1}, {Qt::Key_PageUp, -1}, {Qt::Key_PageDown, 1}};
    for (const auto& [key, by] : steps) {
        auto* k = new QShortcut(QKeySequence(key), this);
        // by is copied into the lambda: Left and Page Up step one packing back, Right and Page
        // Down one forward.
        connect(k, &QShortcut::activated, this, [this, by = by] { stepPacking(by); });
        browseKeys_.push_back(k);
    }
    auto* home = new QShortcut(QKeySequence(Qt::Key_Home), this);
    connect(home, &QShortcut::activated, this, [this] { showPacking(1); });
    auto* end = new QShortcut(QKeySequence(Qt::Key_End), this);
    connect(end, &QShortcut::activated, this, [this] {
        // End is wired up at once, but it only acts while a browser exists, because the count
        // comes from the browser.
        if (browser_) showPacking(browser_->count());
    });
    browseKeys_.push_back(home);
    browseKeys_.push_back(end);
    // Hides the bar and disables the browsing keys and Go to Packing until a file is browsed.
    updateBrowsing();
    // The normal size a user gets back from the maximised start: three quarters of the
    // screen, centred.
    setGeometry(normalStartGeometry(screen()->availableGeometry()));
    setWindowState(Qt::WindowMaximized);
    // The pieces view first; then the check marks are read from the workspace, and redraw sizes
    // the surface.
    viewPieces(*ws_);
    updateActions();
    redraw();

    // The dialogs, in their order of creation.
    freepattern_ = new Tfreepattern(*ws_, *dialogs_, this);
    // Each dialog is parented to the window and made once, then reused by its menu command.
    edgingDlg_ = new TOKBottomDlg1(this);
    attributeDlg_ = new TattributeDlg(this);
    freqDlg_ = new TfreqDgl(this);
    connectionDlg_ = new TOKBottomDlg2(this);
}

TForm1::~TForm1() = default;

// ---------------------------------------------------------------------------------------
// Menus

// Every menu entry runs its handler only while no search runs; the shortcuts of a disabled
// menu bar would otherwise still reach it.
QAction* TForm1::addItem(QMenu* m, const QString& caption, std::function<void()> handler) {
    QAction* a = m->addAction(caption);
    // The handler is moved into the connection. searching_ is checked when the action fires, not
    // when it was made.
    connect(a, &QAction::triggered, this, [this, handler = std::move(handler)] {
        if (!searching_) handler();
    });
    return a;
}

QAction* TForm1::addCheck(QMenu* m, const QString& caption, std::function<void()> handler,
                          std::function<bool()> state) {
    QAction* a = addItem(m, caption, std::move(handler));
    a->setCheckable(true);
    // The state function is kept beside the action, so updateActions sets every check mark from
    // the workspace and never from the click itself.
    checkables_.push_back({a, std::move(state)});
    return a;
}

void TForm1::buildMenus() {
    createFileMenu();
    createPiecesMenu();
    createLockMenu();
    createViewMenu();
    createPackMenu();
    createPatternMenu();
    createBoundMenu();
    createHelpMenu();
    createPiecePopup();
    // Mnemonics come after every entry exists: letters set by hand, such as "&File" and "P&ack",
    // are collected first, and the automatic letters avoid them. The popup gets its own letters.
    for (QAction* title : menuBar()->actions())
        if (title->menu() != nullptr) giveMnemonics(*title->menu());
    giveMnemonics(*popup_);
}

void TForm1::createFileMenu() {
    QMenu* file = menuBar()->addMenu("&File");
    QAction* loadSet = addItem(file, "Load Set", [this] { LoadSet1Click(); });
    QAction* saveSet = addItem(file, "Save Set", [this] { SaveSet1Click(); });
    QAction* xy = addItem(file, "Load Set as xy-File", [this] { LoadSetasxyFile1Click(); });
    QAction* text = addItem(file, "Save Set as Textfile", [this] { SaveSetasTextfile1Click(); });
    addItem(file, "Add Set", [this] { AddSet1Click(); });
    file->addSeparator();
    addItem(file, "Load Frequencies", [this] { LoadFrequencies1Click(); });
    addItem(file, "Save Frequencies", [this] { SaveFrequencies1Click(); });
    file->addSeparator();
    QAction* loadPattern = addItem(file, "Load Pattern", [this] { LoadPattern1Click(); });
    addItem(file, "Open Free Pattern", [this] { OpenFreePattern1Click(); });
    QAction* savePattern = addItem(file, "Save Pattern", [this] { SavePattern1Click(); });
    file->addSeparator();
    QAction* loadSolution = addItem(file, "Load Solution", [this] { Open1Click(); });
    QAction* saveSolution = addItem(file, "Save Solution", [this] { Saveas1Click(); });
    addItem(file, "Add Solution", [this] { AddSolution1Click(); });
    addItem(file, "Save As SVG", [this] { SaveAsSVG1Click(); });
    file->addSeparator();
    QAction* print = addItem(file, "Print", [this] { Print1Click(); });
    file->addSeparator();
    QAction* quit = addItem(file, "Quit", [this] { close(); });

    // The three kinds of file a puzzle is made of share one scheme: Ctrl alone for the set,
    // with Shift for the pattern, with Alt for the solution.
    const std::pair<QAction*, const char*> keys[] = {
        {loadSet, "Ctrl+O"},           {saveSet, "Ctrl+S"},          {loadPattern, "Ctrl+Shift+O"},
        {savePattern, "Ctrl+Shift+S"}, {loadSolution, "Ctrl+Alt+O"}, {saveSolution, "Ctrl+Alt+S"}};
    for (const auto& [a, key] : keys)
        a->setShortcut(QKeySequence(key));
    // Named, not the platform's standard keys: those differ between platforms and are empty
    // on some.
    print->setShortcut(QKeySequence("Ctrl+P"));
    quit->setShortcut(QKeySequence("Ctrl+Q"));
    // Lets Qt treat Quit as the application's quit action on platforms that move such entries.
    quit->setMenuRole(QAction::QuitRole);

    // Hidden entries stay reachable through their shortcuts; a hidden action's own shortcut
    // would be dead, so the window carries them.
    xy->setShortcut(QKeySequence("Ctrl+I"));
    text->setShortcut(QKeySequence("Ctrl+T"));
    xy->setVisible(false);
    text->setVisible(false);
    for (QAction* hidden : {xy, text}) {
        auto* s = new QShortcut(hidden->shortcut(), this);
        connect(s, &QShortcut::activated, hidden, &QAction::trigger);
        // Kept in shortcuts_, so search disables these window shortcuts along with the menu bar.
        shortcuts_.push_back(s);
    }
}

void TForm1::createPiecesMenu() {
    QMenu* pieces = menuBar()->addMenu("&Pieces");
    addItem(pieces, "Attributes", [this] { Attributes1Click(); });
    pieces->addSeparator();
    const std::pair<const char*, int> families[] = {
        {"Hexagon", 1}, {"Dohex", 2}, {"Trihexes", 3}, {"Tetrahexes", 4}, {"Pentahexes", 5}};
    for (const auto& [caption, tag] : families) {
        // The tag is copied into t and also stored as the action's data; Tetrominoes1Click
        // receives it, from 1 for Hexagon up to 5 for Pentahexes.
        const int t = tag;
        addItem(pieces, caption, [this, t] { Tetrominoes1Click(t); })->setData(t);
    }
    pieces->addSeparator();
    const std::pair<const char*, int> additions[] = {
        {"Add Hexagon", 7}, {"Add Halfhex", 4}, {"Add Dohex", 11}, {"Add Pattern", 12}};
    for (const auto& [caption, tag] : additions) {
        const int t = tag;
        // The tag reaches SliceSquares1Click, which compares it with kindPattern to decide between
        // the area and the generated additions.
        addItem(pieces, caption, [this, t] { SliceSquares1Click(t); })->setData(t);
    }
    pieces->addSeparator();
    addItem(pieces, "Pattern to Set", [this] { PatterntoSet1Click(); });
    addItem(pieces, "Remove Locked Pieces", [this] { RemoveLockedPieces1Click(); });
}

void TForm1::createLockMenu() {
    QMenu* lock = menuBar()->addMenu("&Lock");
    addItem(lock, "Unlock All", [this] { UnlockAll1Click(); });
    addItem(lock, "Invert Locking", [this] { InvertLocking1Click(); });
    addItem(lock, "Lock Used Pieces", [this] { Usedpieces1Click(); });
    // Its mark follows view.lockByClick, which clickPiece reads when a piece is clicked.
    addCheck(
        lock, "Lock Unlock by Click", [this] { LockUnlockbyClick1Click(); },
        [this] { return ws_->view.lockByClick; });
    lock->addSeparator();
    addItem(lock, "Lock High Frequencies", [this] { LockHighFrequencies1Click(); });
    addItem(lock, "Lock High Connection", [this] { LockHighConnection1Click(); });
    addItem(lock, "Lock Symmetric Pieces", [this] { LockSymmetricPieces1Click(); });
}

void TForm1::createViewMenu() {
    QMenu* view = menuBar()->addMenu("&View");
    addItem(view, "Pieces", [this] { Pieces1Click(); });
    addItem(view, "Pattern", [this] { Pattern1Click(); });
    addItem(view, "Solution", [this] { Solution1Click(); });
    view->addSeparator();
    addCheck(
        view, "Grid", [this] { Grid1Click(); }, [this] { return ws_->view.gridOn; });
    addItem(view, "4 Colors", [this] { N4Colors1Click(); });
    addCheck(
        view, "Color", [this] { Color1Click(); }, [] { return false; });
    addItem(view, "Hexagon Size", [this] { SquareSize1Click(); });
    addCheck(
        view, "Status Box", [this] { StatusBox1Click(); }, [this] { return ws_->view.statusBox; });
    addCheck(
        view, "Edging  Info", [this] { EdgingInfo1Click(); },
        [this] { return ws_->view.edgingInfo; });
    addCheck(
        view, "Frequencies", [this] { Frequencies1Click(); },
        [this] { return ws_->view.frequencies; });
    addCheck(
        view, "Connection Info", [this] { ConnectionInfo1Click(); },
        [this] { return ws_->view.connectionInfo; });
    view->addSeparator();
    QAction* zoomInAction = addItem(view, "Zoom In", [this] { ZoomIn1Click(); });
    // Ctrl+= too: the unshifted key under "+" on many keyboards, which browsers take as well.
    zoomInAction->setShortcuts({QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});
    QAction* zoomOutAction = addItem(view, "Zoom Out", [this] { ZoomOut1Click(); });
    zoomOutAction->setShortcut(QKeySequence("Ctrl+-"));
    QAction* fitAction = addItem(view, "Fit to Window", [this] { FitToWindow1Click(); });
    fitAction->setShortcut(QKeySequence("Ctrl+0"));
    addCheck(
        view, "Smooth Drawing", [this] { SmoothDrawing1Click(); },
        [this] { return ws_->view.smoothDrawing; });
}

void TForm1::createPackMenu() {
    QMenu* pack = menuBar()->addMenu("P&ack");
    // F5 starts a plain pack and F6 the listing of all solutions; both are blocked by the
    // searching_ check during a run.
    addItem(pack, "Pack", [this] { Pack1Click(); })->setShortcut(QKeySequence("F5"));
    addItem(pack, "Pack Most Constrained First", [this] { PackMostConstrainedFirst1Click(); });
    addItem(pack, "Determine Frequencies", [this] { DetermineFrequencies1Click(); });
    addItem(pack, "Pack with Minimum Frequency", [this] { PackwithMinimumFrequency1Click(); });
    addItem(pack, "All Solutions", [this] {
        AllSolutions1Click();
    })->setShortcut(QKeySequence("F6"));
    addItem(pack, "Convert Solution to New Set", [this] { AdjustSolutiontoNewSet1Click(); });
    pack->addSeparator();
    addCheck(
        pack, "Show Tries", [this] { ShowTries1Click(); },
        [this] { return ws_->searchOptions.showTries; });
    addCheck(
        pack, "Void Check", [this] { VoidCheck1Click(); },
        [this] { return ws_->searchOptions.voidCheck; });
    addItem(pack, "Breadth ", [this] { Breadth1Click(); });
    addItem(pack, "Maximum Placements", [this] { MaximumPlacements1Click(); });
    QAction* keep = addCheck(
        pack, "Keep on Trying", [this] { KeeponTrying1Click(); },
        [this] { return ws_->searchOptions.keepOnTrying; });
    keep->setStatusTip("for small breadth recommended");
    keep->setToolTip("for small breadth recommended");
    QAction* complete = addCheck(
        pack, "Complete Search", [this] { CompleteSearch1Click(); },
        [this] { return ws_->board.completeSearch; });
    complete->setStatusTip("Only for small sets");
    complete->setToolTip("Only for small sets");
    addCheck(
        pack, "Partial Solution", [this] { StopbeforeFinished1Click(); },
        [this] { return partialSolutionChecked(*ws_); });
    pack->addSeparator();
    addCheck(
        pack, "Use All Cores", [this] { UseAllCores1Click(); },
        [this] { return ws_->useAllCores; });
    addCheck(
        pack, "All Solutions Most Constrained First",
        [this] { AllSolutionsMostConstrainedFirst1Click(); },
        [this] { return constrainedListing_; });
    addItem(pack, "All Distinct Solutions...", [this] { AllDistinctSolutions1Click(); });
    addItem(pack, "Count All Solutions", [this] { CountAllSolutions1Click(); });
    addItem(pack, "Resume All Solutions...", [this] { ResumeAllSolutions1Click(); });
    addCheck(
        pack, "Keep Packings for Browsing", [this] { KeepPackingsforBrowsing1Click(); },
        [this] { return keepPackings_; });
    addItem(pack, "Browse Packings...", [this] { BrowsePackings1Click(); });
    // Kept so that updateBrowsing can enable it only while a packings file is browsed.
    goToAction_ = addItem(pack, "Go to Packing...", [this] { GoToPacking1Click(); });
    goToAction_->setShortcut(QKeySequence("Ctrl+G"));
    // Without this call, QMenu does not show its actions' tool tips, and the hints on Keep on
    // Trying and Complete Search would not appear.
    pack->setToolTipsVisible(true);
}

void TForm1::createPatternMenu() {
    QMenu* pattern = menuBar()->addMenu("Pa&ttern");
    addItem(pattern, "Free Pattern", [this] { FreePattern1Click(); });
    addItem(pattern, "Remaining Area", [this] { RestArea1Click(); });
    // The check mark shows the order the area has now: another area comes as drawn.
    QMenu* fillOrder = pattern->addMenu("Fill Order");
    // An exclusive group, so only one order shows a mark; which one is decided by shownFillOrder,
    // not by the click.
    auto* fillOrders = new QActionGroup(fillOrder);
    const std::pair<const char*, FillOrderRule> orders[] = {
        {"As Drawn", FillOrderRule::asDrawn},
        {"Along the Short Side", FillOrderRule::shortSide},
        {"From the Tightest Place", FillOrderRule::tightest}};
    for (const auto& [caption, rule] : orders) {
        const FillOrderRule r = rule;
        fillOrders->addAction(addCheck(
            fillOrder, caption, [this, r] { FillOrder1Click(r); },
            [this, r] { return shownFillOrder(*ws_) == r; }));
    }
    // Other commands can change the area's order, so the marks are read again each time the
    // submenu opens.
    connect(fillOrder, &QMenu::aboutToShow, this, [this] { updateActions(); });
}

void TForm1::createBoundMenu() {
    QMenu* bound = menuBar()->addMenu("&Bound");
    addItem(bound, "Boundary ", [this] { bb1Click(); });
    addItem(bound, "Frequency", [this] { Frequency1Click(); });
    addItem(bound, "Connection", [this] { Connection1Click(); });
}

void TForm1::createHelpMenu() {
    QMenu* help = menuBar()->addMenu("&Help");
    QAction* guideAction = addItem(help, "User Guide", [this] { UserGuide1Click(); });
    guideAction->setShortcut(QKeySequence::HelpContents);
    addItem(help, "About Korvallo", [this] { AboutKorvallo1Click(); });
}

void TForm1::createPiecePopup() {
    popup_ = new QMenu(this);
    // The object name lets menu("Popup") find this menu, which has no entry in the menu bar.
    popup_->setObjectName("Popup");
    addItem(popup_, "Add Another Copy", [this] { AddAnotherCopy1Click(); });
    addItem(popup_, "Remove Piece", [this] { RemovePiece1Click(); });
}

QString captionOf(const QAction& a) {
    // Drops the mnemonic marks: "P&ack" gives "Pack" and "R&&D" gives "R&D"; a trailing '&' is
    // kept as it is.
    QString caption;
    const QString text = a.text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&x" marks the mnemonic x; "&&" is a plain "&".
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        caption += text[i];
    }
    return caption;
}

void giveMnemonics(QMenu& menu) {
    // Letters the menu's entries already use, then for each entry the first letter of one of
    // its words that is still free, else any of its letters that is.
    QSet<QChar> used;
    std::vector<QAction*> entries;
    for (QAction* a : menu.actions()) {
        // Separators and hidden actions take no letter, so the hidden File entries neither get one
        // nor block one.
        if (a->isSeparator() || !a->isVisible()) continue;
        const QString text = a->text();
        const qsizetype amp = text.indexOf('&');
        // Text with an '&' that is not followed by another '&' already has its letter. Text whose
        // first '&' starts a "&&" is still given one.
        if (amp >= 0 && amp + 1 < text.size() && text[amp + 1] != '&')
            used.insert(text[amp + 1].toLower());
        else
            entries.push_back(a);
    }
    for (QAction* a : entries) {
        const QString caption = a->text();
        std::vector<qsizetype> order;
        // Candidates are first the starts of words, then every letter or digit in order; a
        // position may appear twice, which the used check makes harmless.
        for (qsizetype i = 0; i < caption.size(); ++i)
            if (caption[i].isLetterOrNumber() && (i == 0 || caption[i - 1] == ' '))
                order.push_back(i);
        for (qsizetype i = 0; i < caption.size(); ++i)
            if (caption[i].isLetterOrNumber()) order.push_back(i);
        // "Load Set" takes L, "Save Set" takes S, and "Save Pattern", whose S is used, takes P,
        // giving "Save &Pattern". An entry with no free letter is left without one.
        for (qsizetype i : order) {
            if (used.contains(caption[i].toLower())) continue;
            used.insert(caption[i].toLower());
            a->setText(caption.left(i) + '&' + caption.mid(i));
            break;
        }
    }
}

// Check marks follow the workspace: each handler changes the state, then this shows it.
void TForm1::updateActions() {
    // Every checkable entry is set from its stored state function, whether or not that state
    // changed.
    for (const Checkable& c : checkables_)
        c.action->setChecked(c.state());
}

QMenu* TForm1::menu(const QString& title) const {
    // Menus are matched by caption without '&', so "Pack" finds "P&ack"; "Popup" is answered
    // first.
    if (title == "Popup") return popup_;
    for (QAction* a : menuBar()->actions())
        if (a->menu() != nullptr && captionOf(*a) == title) return a->menu();
    return nullptr;
}

QAction* TForm1::action(const QString& menuTitle, const QString& caption) const {
    // nullptr when either the menu or the caption is not found; separators are skipped.
    QMenu* m = menu(menuTitle);
    if (m == nullptr) return nullptr;
    for (QAction* a : m->actions())
        if (!a->isSeparator() && captionOf(*a) == caption) return a;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Plumbing

QRect normalStartGeometry(const QRect& available) {
    // An available area of 1920 by 1080 gives 1440 by 810, moved so that its centre is the
    // available area's centre.
    QRect r(0, 0, available.width() * 3 / 4, available.height() * 3 / 4);
    r.moveCenter(available.center());
    return r;
}

bool TForm1::command(const std::function<void()>& body) {
    // Returns runCommand's result, which every caller here treats as whether body succeeded.
    return runCommand(*host_, body);
}

void TForm1::search(const std::function<void()>& body, StatusRows rows) {
    // Undone however the search ends, also by an exception that runCommand lets through.
    struct Busy {
        TForm1& form;
        explicit Busy(TForm1& f) : form(f) {
            // While a run lasts: menu entries refuse to run (searching_), the menu bar and the
            // extra shortcuts are disabled, Escape is live, and the view shows a busy cursor.
            form.searching_ = true;
            form.menuBar()->setEnabled(false);
            for (QShortcut* s : form.shortcuts_)
                s->setEnabled(false);
            form.escape_->setEnabled(true);
            form.scroll_->viewport()->setCursor(Qt::BusyCursor);
            form.surface_->setCursor(Qt::BusyCursor);
        }
        ~Busy() {
            // The same steps undone; searching_ is false again before redraw below reads it.
            form.surface_->unsetCursor();
            form.scroll_->viewport()->unsetCursor();
            form.searching_ = false;
            form.escape_->setEnabled(false);
            form.menuBar()->setEnabled(true);
            for (QShortcut* s : form.shortcuts_)
                s->setEnabled(true);
        }
    };
    {
        // Figures of an earlier command's progress would belong to no run of this one.
        panel_->showRows(rows);
        // The inner scope ends Busy before updateActions and redraw, so redraw sees searching_
        // false and updates the title.
        Busy busy(*this);
        command(body);
    }
    updateActions();
    redraw();
}

std::optional<std::string> TForm1::askOpen(const FileDialogSetup& setup) {
    // The setup is stored before the dialog opens, so a later dialog can be opened as this one
    // left it; SaveSetasTextfile1Click does this with saveSetup_.
    openSetup_ = setup;
    return askOpenFile(openSetup_);
}

std::optional<std::string> TForm1::askOpenFile(const FileDialogSetup& setup) {
    const auto path = dialogs_->openFileName(setup);
    // A chosen path that fails requireRegularFile is reported through command and then treated
    // like a cancelled dialog.
    if (path && !openable(*path)) return std::nullopt;
    return path;
}

bool TForm1::openable(const std::string& path) {
    // The file is only checked here, not opened; command reports the problem and gives false.
    return command([&] { requireRegularFile(path); });
}

std::optional<std::string> TForm1::askSave(const FileDialogSetup& setup) {
    saveSetup_ = setup;
    return dialogs_->saveFileName(saveSetup_);
}

void TForm1::redraw() {
    QWidget* viewport = scroll_->viewport();
    const ViewGeometry g = measureView(*ws_, surface_->font(), viewport->width());
    // The surface is at least as large as the viewport and grows when the content needs more. A
    // viewport 800 wide with a horizontalRange of 1200 gives 1200; a range of 0 keeps 800.
    const int width =
        g.horizontalRange > 0 ? std::max(viewport->width(), g.horizontalRange) : viewport->width();
    surface_->setLayoutWidth(viewport->width());
    surface_->resize(width, std::max(viewport->height(), g.verticalRange));
    // The panel's visibility follows view.statusPanelVisible on every redraw.
    panel_->setVisible(ws_->view.statusPanelVisible);
    placeStatusPanel();
    surface_->update();
    // The strip draws its pictures in the view's colours.
    const std::uint32_t style[] = {ws_->view.pieceColour, ws_->view.gridOn ? 1u : 0u,
                                   ws_->view.smoothDrawing ? 1u : 0u};
    // A hash of the colour, grid and smoothing settings. The strip's cached pictures are dropped
    // only when one of the three changes.
    const std::uint64_t stripStyle = fnv1a(fnvStart, style, sizeof style);
    if (stripStyle != stripStyle_) {
        stripStyle_ = stripStyle;
        strip_->forgetPictures();
    }
    // During a search the title waits for its end: the runs change only the packing.
    if (!searching_) {
        endBrowsingIfReplaced();
        updateTitle();
    }
}

// ---------------------------------------------------------------------------------------
// Title and fitting

std::uint64_t TForm1::setFingerprint() const {
    // A hash of setBytes' output for the set and its attributes; two states with the same bytes
    // give the same fingerprint.
    const Bytes bytes = setBytes(ws_->set, ws_->setAttributes);
    return fnv1a(fnvStart, bytes.data(), bytes.size());
}

std::uint64_t TForm1::patternFingerprint() const {
    const Bytes bytes = patternBytes(ws_->area);
    return fnv1a(fnvStart, bytes.data(), bytes.size());
}

std::uint64_t TForm1::solutionFingerprint() const {
    const TSolution& s = ws_->solution;
    // Hashes the count, then each piece's number and each cell's x, y and mask as three int32
    // values; slots and cells are counted from 1.
    std::uint64_t h = fnv1a(fnvStart, &s.count, sizeof s.count);
    for (int i = 1; i <= s.count; ++i) {
        const TStein& piece = s.slots[i];
        h = fnv1a(h, &piece.number, sizeof piece.number);
        for (int c = 1; c <= piece.count; ++c) {
            const TCell& cell = piece.cells[c];
            const std::int32_t fields[] = {cell.x, cell.y, cell.mask};
            h = fnv1a(h, fields, sizeof fields);
        }
    }
    return h;
}

void TForm1::nameFile(FileKind kind, const std::string& path) {
    // Only the file name goes into the title, not its folder.
    const QString name = QFileInfo(QFile::decodeName(path.c_str())).fileName();
    switch (kind) {
    case FileKind::set:
        // The fingerprint is taken from the workspace as it is now, just after the load or save
        // succeeded.
        setFile_ = {name, setFingerprint()};
        break;
    case FileKind::pattern:
        patternFile_ = {name, patternFingerprint()};
        break;
    case FileKind::solution:
        solutionFile_ = {name, solutionFingerprint()};
        break;
    case FileKind::frequencies:
        // Frequency files are not named in the title.
        break;
    }
    updateTitle();
}

void TForm1::updateTitle() {
    QStringList names;
    const std::pair<NamedFile*, std::uint64_t (TForm1::*)() const> files[] = {
        {&setFile_, &TForm1::setFingerprint},
        {&patternFile_, &TForm1::patternFingerprint},
        {&solutionFile_, &TForm1::solutionFingerprint}};
    for (const auto& [file, fingerprint] : files) {
        if (file->name.isEmpty()) continue;
        // Changed since it was loaded or saved: the file no longer holds what is shown.
        if ((this->*fingerprint)() != file->fingerprint) {
            // The name is dropped for good: it does not come back if the data is later changed
            // back to match.
            file->name.clear();
            continue;
        }
        names << file->name;
    }
    // The browsed packings file is named last, with no fingerprint check.
    if (browser_) names << QFileInfo(QFile::decodeName(browser_->path().c_str())).fileName();
    // A set and a pattern that still match give "a.set, b.pat - Korvallo"; with nothing named the
    // title is just "Korvallo".
    setWindowTitle(names.isEmpty() ? QString("Korvallo") : names.join(", ") + " - Korvallo");
}

void TForm1::fitToWindow(const std::function<ViewGeometry(int size)>& frame) {
    // The area the view has without scroll bars, which a fitting view does not need.
    const QSize visible = scroll_->maximumViewportSize();
    const QFont font = surface_->font();
    // fitHexSize gets a test for a candidate size: the content fits when its width and height are
    // within the visible area. A frame, when given, replaces the measure of the whole view.
    fitHexSize(*ws_, [&](int size) {
        const ViewGeometry g = frame ? frame(size) : measureView(*ws_, font, visible.width(), size);
        return g.contentWidth <= visible.width() && g.verticalRange <= visible.height();
    });
    redraw();
}

void TForm1::autoFit() {
    // With auto fit on, fitToWindow redraws and redraw runs once more; with it off, only redraw
    // runs.
    if (autoFit_) fitToWindow();
    redraw();
}

void TForm1::autoFitArea() {
    if (!autoFit_) return;
    // Measures only the area, which is what a search will draw; with auto fit off nothing is done,
    // not even a redraw.
    fitToWindow([this](int size) { return measureArea(ws_->area, size); });
}

void TForm1::zoomed() {
    // Any manual size change ends fitting until Fit to Window turns it on again.
    autoFit_ = false;
}

void TForm1::placeStatusPanel() {
    QWidget* viewport = scroll_->viewport();
    panel_->adjustSize();
    // Ten pixels from the top and from the right edge, but never left of x = 0 in a narrow
    // viewport; raise keeps it above the surface.
    panel_->move(std::max(0, viewport->width() - panel_->width() - 10), 10);
    panel_->raise();
}

void TForm1::showStatusPanel() {
    // Also sets the flag that redraw reads, so the panel stays shown after later redraws.
    ws_->view.statusPanelVisible = true;
    panel_->show();
    placeStatusPanel();
}

void TForm1::showSolutionView() {
    viewSolution(*ws_);
    redraw();
}

PiecesLayout TForm1::piecesLayout() const {
    // Computed again on each call from the current font and layout width, so a zoom between two
    // calls gives two different layouts.
    return piecesLayoutFor(*ws_, surface_->font(), surface_->layoutWidth());
}

QImage TForm1::clientImage() const {
    // A picture of the scroll area as it is on screen, the visible part only.
    return scroll_->grab().toImage();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // A resize of the viewport changes the layout width, so the view is measured again.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) redraw();
    // Taken at the surface, before the scroll area would scroll with it.
    if ((watched == surface_ || watched == scroll_->viewport()) && event->type() == QEvent::Wheel &&
        wheelZoom(static_cast<QWheelEvent&>(*event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool TForm1::wheelZoom(QWheelEvent& event) {
    // Without Ctrl the event goes on, and the scroll area scrolls as usual.
    if (!event.modifiers().testFlag(Qt::ControlModifier)) return false;
    // Held off like the menus while a search runs; the wheel does not scroll instead.
    if (searching_) return true;
    constexpr int notch = 120;
    wheelAngle_ += event.angleDelta().y();
    // Notches add up across events: 240 gives 2 steps and leaves 0, while -60 gives 0 steps and
    // keeps -60, so a second -60 gives -1 step.
    const int steps = wheelAngle_ / notch;
    wheelAngle_ %= notch;
    if (steps == 0) return true;
    QWidget* viewport = scroll_->viewport();
    const QPoint pointer = viewport->mapFromGlobal(event.globalPosition().toPoint());
    const QPoint scrolled(scroll_->horizontalScrollBar()->value(),
                          scroll_->verticalScrollBar()->value());
    // The view point under the pointer is taken before zooming; afterwards the scroll bars are set
    // so that the same point lies under the pointer again.
    const ViewPoint under = viewPointAt(*ws_, piecesLayout(), pointer + scrolled);
    for (int i = 0; i < steps; ++i)
        zoomIn(*ws_);
    for (int i = 0; i > steps; --i)
        zoomOut(*ws_);
    zoomed();
    redraw();
    const QPoint now = surfacePointOf(*ws_, piecesLayout(), under) - pointer;
    scroll_->horizontalScrollBar()->setValue(now.x());
    scroll_->verticalScrollBar()->setValue(now.y());
    return true;
}

std::vector<std::string> TForm1::droppedFiles(const QMimeData& data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return paths;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // The drag is accepted only when no search runs and it carries at least one local file.
    if (!searching_ && event->mimeData() != nullptr && !droppedFiles(*event->mimeData()).empty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    if (searching_ || event->mimeData() == nullptr) return;
    const std::vector<std::string> paths = droppedFiles(*event->mimeData());
    if (paths.empty()) return;
    event->acceptProposedAction();
    openFiles(paths);
    // Check marks may have changed with the loaded files.
    updateActions();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Nothing is saved and nothing asked. A search still running ends at its next poll.
    if (searching_) host_->requestStop();
    // Accepted even mid-search: the host's stop flag makes the search end, and the window closes.
    event->accept();
}

void TForm1::openFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // A path that is not a regular file is reported and skipped; the rest of the list is still
        // opened.
        if (!openable(path)) continue;
        const QFileInfo info(QFile::decodeName(path.c_str()));
        if (info.suffix().compare("packings", Qt::CaseInsensitive) == 0) {
            browsePackings(path);
            continue;
        }
        // The file kind comes from fileKindOf; a file of no known kind is loaded but not named in
        // the title.
        if (command([&] { openFileCommand(*ws_, path); }))
            if (const auto kind = fileKindOf(path)) nameFile(*kind, path);
    }
    // One fit after all the files, not one per file.
    autoFit();
}

// ---------------------------------------------------------------------------------------
// File

void TForm1::LoadSet1Click() {
    const auto path = askOpen({"Load Set", setFilter, "set"});
    if (!path) return;
    // The title names the file only when both the load and the switch to the pieces view
    // succeeded.
    if (command([&] {
            loadSet(*path, ws_->set, ws_->setAttributes);
            viewPieces(*ws_);
        }))
        nameFile(FileKind::set, *path);
    // Runs whether or not the load worked, so a view changed part way still fits.
    autoFit();
}

void TForm1::SaveSet1Click() {
    const auto path = askSave({"Save Set", setFilter, "set"});
    if (!path) return;
    if (command([&] { saveSet(*path, ws_->set, ws_->setAttributes); }))
        nameFile(FileKind::set, *path);
}

void TForm1::LoadSetasxyFile1Click() {
    const auto path = askOpen({"Load XY Set File", 1, ""});
    if (!path) return;
    command([&] {
        loadSetAsXyFile(*path, ws_->set, ws_->setAttributes);
        viewPieces(*ws_);
    });
    autoFit();
}

void TForm1::SaveSetasTextfile1Click() {
    // The save dialog as its previous use left it.
    const auto path = dialogs_->saveFileName(saveSetup_);
    if (!path) return;
    command([&] { saveSetAsTextfile(*path, ws_->set); });
}

void TForm1::AddSet1Click() {
    const auto path = askOpen({"Add Set", setFilter, "set"});
    if (!path) return;
    command([&] {
        addSet(*path, ws_->set, ws_->setAttributes);
        viewPieces(*ws_);
    });
    autoFit();
}

void TForm1::LoadFrequencies1Click() {
    const auto path = askOpen({"Load Frequencies", frequenciesFilter, "fqs"});
    if (!path) return;
    command([&] {
        // Frequencies change no sizes, so a redraw is enough.
        loadFrequenciesCommand(*ws_, *path);
        viewPieces(*ws_);
    });
    redraw();
}

void TForm1::SaveFrequencies1Click() {
    const auto path = askSave({"Save Frequencies", frequenciesFilter, "fqs"});
    if (!path) return;
    command([&] { saveFrequenciesCommand(*ws_, *path); });
}

void TForm1::LoadPattern1Click() {
    const auto path = askOpen({"Load Pattern", patternFilter, "pat"});
    if (!path) return;
    if (command([&] {
            loadPattern(*path, ws_->area);
            viewPattern(*ws_);
        }))
        nameFile(FileKind::pattern, *path);
    autoFit();
}

void TForm1::OpenFreePattern1Click() {
    const auto path = askOpen({"Open Free Pattern", patternFilter, "pat"});
    if (!path) return;
    // If the file cannot be loaded, nothing else happens: no name, no view change, no editor.
    if (!command([&] { loadPattern(*path, ws_->area); })) return;
    nameFile(FileKind::pattern, *path);
    // The area is the file's from here on, even when it does not fit into the editor.
    viewPattern(*ws_);
    // Copies the loaded area into the editor's grid through the editor's change; if that fails the
    // editor is not opened, and the view still shows the loaded area.
    if (!command([&] {
            ws_->freePattern.change([&](FreePatternGrid& g) { ws_->area.setfreepattern(g); });
        })) {
        autoFit();
        return;
    }
    // The size label is refreshed by hand, since the transfer did not come from the editor's own
    // callbacks.
    freepattern_->showSize();
    FreePattern1Click();
}

void TForm1::SavePattern1Click() {
    const auto path = askSave({"Save Pattern", patternFilter, "pat"});
    if (!path) return;
    if (command([&] { savePattern(*path, ws_->area); })) nameFile(FileKind::pattern, *path);
}

void TForm1::Open1Click() {
    const auto path = askOpen({"Load Solution", solutionFilter, "sol"});
    if (!path) return;
    if (command([&] { loadSolutionCommand(*ws_, *path); })) nameFile(FileKind::solution, *path);
    autoFit();
}

void TForm1::Saveas1Click() {
    const auto path = askSave({"Save Solution", solutionFilter, "sol"});
    if (!path) return;
    if (command([&] { saveSolutionCommand(*ws_, *path); })) nameFile(FileKind::solution, *path);
}

void TForm1::AddSolution1Click() {
    const auto path = askOpen({"Load Solution", solutionFilter, "sol"});
    if (!path) return;
    command([&] {
        // Both shifts are asked inside the command, so a problem reading either answer is reported
        // by command like any other failure of the addition.
        const int dx = toInteger(dialogs_->inputBox("Shift", "x: ", "0"));
        const int dy = toInteger(dialogs_->inputBox("Shift", "y: ", "0"));
        addSolutionCommand(*ws_, *path, dx, dy);
    });
    autoFit();
}

void TForm1::SaveAsSVG1Click() {
    const auto path = askSave({"Save SVG-File", svgFilter, "svg"});
    if (!path) return;
    command([&] { saveAsSvgCommand(*ws_, *path); });
}

void TForm1::Print1Click() {
    // The picture is taken before the command, so it shows the view as it was when Print was
    // chosen.
    const QImage image = clientImage();
    command([&] {
        if (auto problem = printOnDefaultPrinter(image, logicalDpiX(), logicalDpiY()))
            dialogs_->error(*problem);
    });
}

// ---------------------------------------------------------------------------------------
// Pieces

void TForm1::Attributes1Click() {
    // The dialog is filled from the workspace; on cancel nothing changes.
    attributeDlg_->getattributes(ws_->setAttributes);
    if (!dialogs_->runModal(*attributeDlg_)) return;
    // chosen starts as a copy of the current attributes, so what setattributes does not set keeps
    // its old value; applyAttributes gets both old and new.
    TSetAttributes chosen = ws_->setAttributes;
    attributeDlg_->setattributes(chosen);
    command([&] {
        applyAttributes(ws_->set, ws_->setAttributes, chosen, attributeDlg_->model().expand());
        viewPieces(*ws_);
    });
    redraw();
}

void TForm1::Tetrominoes1Click(int tag) {
    // Lives for the whole handler, so its callback stays valid through generateFamily.
    WorkProgress progress(this, "Generating the pieces...");
    command([&] {
        generateFamily(ws_->set, ws_->setAttributes, tag, progress.callback());
        viewPieces(*ws_);
    });
    redraw();
}

void TForm1::SliceSquares1Click(int tag) {
    WorkProgress progress(this, "Generating the pieces...");
    command([&] {
        if (tag == kindPattern) {
            auto piece = ws_->area.toPiece();
            if (!piece) return; // a pattern of more than 16 places makes no addition
            addPatternToSet(ws_->set, ws_->setAttributes, std::move(piece), progress.callback());
        } else {
            addToSet(ws_->set, ws_->setAttributes, tag, progress.callback());
        }
        viewPieces(*ws_);
    });
    redraw();
}

void TForm1::PatterntoSet1Click() {
    command([&] {
        auto piece = ws_->area.toPiece();
        const bool made = piece != nullptr;
        // patternToSet is called even when the area gave no piece; the view switches to the pieces
        // only when one was made.
        patternToSet(ws_->set, ws_->setAttributes, std::move(piece));
        if (made) viewPieces(*ws_);
    });
    redraw();
}

void TForm1::RemoveLockedPieces1Click() {
    command([&] { removeLockedPieces(ws_->set); });
    redraw();
}

// ---------------------------------------------------------------------------------------
// Lock

void TForm1::UnlockAll1Click() {
    command([&] { unlockAll(ws_->set); });
    redraw();
}

void TForm1::InvertLocking1Click() {
    command([&] { invertLocking(ws_->set); });
    redraw();
}

void TForm1::Usedpieces1Click() {
    command([&] {
        std::vector<int> numbers;
        // The numbers of the pieces placed in the current solution, from slots 1 to count.
        for (int i = 1; i <= ws_->solution.count; ++i)
            numbers.push_back(ws_->solution.slots[i].number);
        lockUsedPieces(ws_->set, numbers);
    });
    redraw();
}

void TForm1::LockUnlockbyClick1Click() {
    // Only the mode and its check mark change; nothing drawn depends on it until a piece is
    // clicked.
    toggleLockByClick(*ws_);
    updateActions();
}

void TForm1::LockHighFrequencies1Click() {
    command([&] {
        // "Freqeuncies" and "Frequecy" are spelt so on purpose: users know the prompt by
        // these words, and scripts that drive the window look for them. Do not correct them.
        const int limit = toInteger(
            dialogs_->inputBox("Lock High Freqeuncies", "Highest Allowed Frequecy: ", "100"));
        lockHighFrequencies(ws_->set, limit);
    });
    redraw();
}

void TForm1::LockHighConnection1Click() {
    command([&] {
        // The suggested limit comes from defaultConnectionLimit for the current set.
        const int limit = toInteger(
            dialogs_->inputBox("Lock High Connection", "Highest Allowed Number of Connections: ",
                               std::to_string(defaultConnectionLimit(ws_->set))));
        lockHighConnection(ws_->set, limit);
    });
    redraw();
}

void TForm1::LockSymmetricPieces1Click() {
    command([&] { lockSymmetricPieces(ws_->set, ws_->setAttributes); });
    redraw();
}

// ---------------------------------------------------------------------------------------
// View

void TForm1::Pieces1Click() {
    viewPieces(*ws_);
    redraw();
}

void TForm1::Pattern1Click() {
    viewPattern(*ws_);
    redraw();
}

void TForm1::Solution1Click() {
    viewSolution(*ws_);
    redraw();
}

void TForm1::Grid1Click() {
    toggleGrid(*ws_);
    updateActions();
    redraw();
}

void TForm1::N4Colors1Click() {
    // Run as a search: the menus wait, and "Stop" can end a colouring that takes long.
    search([&] { fourColorsCommand(*ws_, host_.get()); });
}

void TForm1::Color1Click() {
    const auto colour = dialogs_->chooseColour(ws_->view.pieceColour);
    // A cancelled colour dialog gives no value, and the colour stays.
    if (colour) setPieceColour(*ws_, *colour);
    updateActions();
    redraw();
}

void TForm1::SquareSize1Click() {
    const std::string initial = std::to_string(ws_->view.hexSize);
    const auto answer = dialogs_->prompt("Size of Triangles", "Edge Length: ", initial);
    // A cancelled prompt leaves everything as it was, with no redraw.
    if (!answer) return;
    // Auto fit stops only when the new size was accepted.
    if (command([&] { setHexSize(*ws_, *answer); })) zoomed();
    redraw();
}

void TForm1::StatusBox1Click() {
    toggleStatusBox(*ws_);
    updateActions();
    redraw();
}

void TForm1::EdgingInfo1Click() {
    toggleInfo(*ws_, InfoItem::edging);
    updateActions();
    redraw();
}

void TForm1::Frequencies1Click() {
    toggleInfo(*ws_, InfoItem::frequencies);
    updateActions();
    redraw();
}

void TForm1::ConnectionInfo1Click() {
    toggleInfo(*ws_, InfoItem::connection);
    updateActions();
    redraw();
}

void TForm1::ZoomIn1Click() {
    // Auto fit ends even when the size is already at its limit and zoomIn changes nothing.
    zoomed();
    if (zoomIn(*ws_)) redraw();
}

void TForm1::ZoomOut1Click() {
    zoomed();
    if (zoomOut(*ws_)) redraw();
}

void TForm1::FitToWindow1Click() {
    autoFit_ = true;
    fitToWindow();
}

void TForm1::SmoothDrawing1Click() {
    toggleSmoothDrawing(*ws_);
    updateActions();
    redraw();
}

// ---------------------------------------------------------------------------------------
// Pack options

void TForm1::ShowTries1Click() {
    // Only the option and its check mark change here.
    ws_->searchOptions.showTries = !ws_->searchOptions.showTries;
    updateActions();
}

void TForm1::VoidCheck1Click() {
    ws_->searchOptions.voidCheck = !ws_->searchOptions.voidCheck;
    updateActions();
}

void TForm1::Breadth1Click() {
    const std::string answer = dialogs_->inputBox(
        "Breadth", "Number of pieces tried at each stage: ", std::to_string(ws_->board.breadth));
    // The answer is read inside the command, so a bad one is reported there.
    command([&] { setBreadth(*ws_, answer); });
}

void TForm1::MaximumPlacements1Click() {
    const std::string answer = dialogs_->inputBox(
        "Maximum Placements", "Maximum number of placements to fill half the area: ",
        std::to_string(ws_->board.maxPlacements));
    command([&] { setMaxPlacements(*ws_, answer); });
}

void TForm1::KeeponTrying1Click() {
    ws_->searchOptions.keepOnTrying = !ws_->searchOptions.keepOnTrying;
    updateActions();
}

void TForm1::CompleteSearch1Click() {
    toggleCompleteSearch(*ws_);
    updateActions();
}

void TForm1::StopbeforeFinished1Click() {
    std::string answer;
    // The size is asked only when turning the option on; when it is already checked, an empty
    // answer goes to partialSolution.
    if (!partialSolutionChecked(*ws_))
        answer = dialogs_->inputBox("Partial Solution", "Stop after covering an area with size: ",
                                    std::to_string(ws_->board.partialArea));
    command([&] { partialSolution(*ws_, answer); });
    updateActions();
}

void TForm1::UseAllCores1Click() {
    ws_->useAllCores = !ws_->useAllCores;
    updateActions();
}

// ---------------------------------------------------------------------------------------
// Pattern

void TForm1::FreePattern1Click() {
    // The editor opens showing the model's current tool and boxes.
    freepattern_->syncFromModel();
    dialogs_->runModal(*freepattern_);
    // However the editor closed, the area is taken from its grid.
    command([&] {
        ws_->area.getfreepattern(ws_->freePattern.grid);
        viewPattern(*ws_);
    });
    autoFit();
}

void TForm1::RestArea1Click() {
    command([&] {
        ws_->area.restflaeche(ws_->solution);
        viewPattern(*ws_);
    });
    autoFit();
}

void TForm1::FillOrder1Click(FillOrderRule rule) {
    command([&] {
        chooseFillOrder(*ws_, rule);
        viewPattern(*ws_);
    });
    updateActions();
    redraw();
}

// ---------------------------------------------------------------------------------------
// Bound

void TForm1::readBound(BoundDialog& dialog) {
    // The dialog's return value is not used; readInto runs for every way of closing it.
    dialogs_->runModal(dialog);
    // Whichever button closed the dialog, its fields are read.
    command([&] { dialog.readInto(ws_->searchOptions); });
}

void TForm1::bb1Click() {
    readBound(*edgingDlg_);
}
void TForm1::Frequency1Click() {
    readBound(*freqDlg_);
}
void TForm1::Connection1Click() {
    readBound(*connectionDlg_);
}

// ---------------------------------------------------------------------------------------
// Help

void TForm1::UserGuide1Click() {
    const auto path = userGuidePath(QCoreApplication::applicationDirPath());
    if (!path) {
        dialogs_->message("The user guide is not installed: " +
                          installedGuidePath(QCoreApplication::applicationDirPath()).toStdString());
        return;
    }
    // Made on first use and kept, so the guide window keeps its size and place between openings.
    if (help_ == nullptr) help_ = new HelpWindow(this);
    if (!help_->showGuide(*path)) {
        dialogs_->error(path->toStdString() + ": the user guide cannot be read");
        return;
    }
    help_->show();
    help_->raise();
    // Raised and activated in case it was already open behind the main window.
    help_->activateWindow();
}

void TForm1::AboutKorvallo1Click() {
    dialogs_->about("About Korvallo", aboutText().toStdString());
}

// ---------------------------------------------------------------------------------------
// Popup and mouse

void TForm1::AddAnotherCopy1Click() {
    command([&] { addcopy(ws_->set, popupPiece_); });
    redraw();
}

void TForm1::RemovePiece1Click() {
    command([&] { removepiece(ws_->set, popupPiece_); });
    redraw();
}

void TForm1::PaintBox1MouseDown(Qt::MouseButton button, QPoint at, QPoint global) {
    // Clicks do nothing during a search or outside the pieces view.
    if (searching_ || ws_->view.viewMode != piecesView) return;
    const int slot = slotAt(piecesLayout(), at.x(), at.y(), ws_->set.piececount);
    if (slot < 0) return;
    if (button == Qt::RightButton) {
        // slotAt counts from 0 while the set's pieces count from 1, so slot 0 is piece 1.
        popupPiece_ = slot + 1;
        popup_->popup(global);
        return;
    }
    // Redraws only when the click was handled without error.
    if (command([&] { clickPiece(*ws_, slot); })) redraw();
}

} // namespace korvallo

namespace korvallo {

// ---------------------------------------------------------------------------------------
// Pack

void TForm1::AdjustSolutiontoNewSet1Click() {
    // A command rather than a search: the menus are not locked and Escape is not live while it
    // runs.
    command([&] { convertSolutionToNewSet(*ws_, *host_); });
    redraw();
}

void TForm1::Pack1Click() {
    // The view fits to the area before the run, so the packing shown during the search fits on
    // screen.
    autoFitArea();
    search([&] { pack(*ws_, *host_); });
}

void TForm1::PackMostConstrainedFirst1Click() {
    search([&] { packConstrained(*ws_, *host_); });
}

void TForm1::DetermineFrequencies1Click() {
    // The answer is checked before the frequencies are reset, so a typing error does not
    // wipe the counts of an earlier run.
    const std::string answer = dialogs_->inputBox("Multiple Pack", "Number of solutions: ", "100");
    std::int32_t n = 0;
    if (!command([&] { n = toInteger(answer); })) return;
    autoFitArea();
    search([&] { determineFrequencies(*ws_, *host_, n); });
}

void TForm1::PackwithMinimumFrequency1Click() {
    // Unlike DetermineFrequencies1Click, this uses prompt, so a cancel ends the command before
    // anything else.
    const auto answer =
        dialogs_->prompt("Minimum Frequency Solution", "Out of how many solutions: ", "100");
    if (!answer) return;
    std::int32_t n = 0;
    if (!command([&] { n = toInteger(*answer); })) return;
    autoFitArea();
    search([&] { packWithMinimumFrequency(*ws_, *host_, n); });
}

int TForm1::searchThreads() const {
    // One thread unless Use All Cores is checked.
    return ws_->useAllCores ? coreCount() : 1;
}

void TForm1::listAllSolutions(const FileDialogSetup& listingDialog, bool distinct) {
    // The panel is shown before the file dialog, so the run's figures have a place once it starts.
    showStatusPanel();
    // A save dialog of its own: the shared open dialog would offer the last file type used
    // (a pattern, say) and let a listing overwrite it.
    const auto path = dialogs_->saveFileName(listingDialog);
    ListingRequest request;
    // A cancelled dialog gives an empty listing path; the request still goes to
    // allSolutionsWithCheckpoint.
    request.listingPath = path.value_or("");
    request.jobs = searchThreads();
    request.progress = true;
    request.distinct = distinct;
    request.engine = listingEngine();
    PackingsBeside packings;
    // With Keep Packings unchecked, packings stays empty, so no packings file is requested and no
    // browsing is offered.
    if (keepPackings_) packings = packingsBeside(*ws_, request.listingPath, distinct);
    request.packingsPath = packings.path;
    // The packings file calls the set and the area by the files they came from, while the
    // workspace still holds what those files hold.
    const auto nameOf = [](const NamedFile& file, std::uint64_t now, bool browsed,
                           const std::string& browsedName, const char* fallback) {
        // The loaded or saved file's name while it still matches; failing that, the name the
        // browsed packings file gave when its data is still in place; failing that, the fallback.
        if (!file.name.isEmpty() && file.fingerprint == now) return file.name.toStdString();
        if (browsed && !browsedName.empty()) return browsedName;
        return std::string(fallback);
    };
    const std::uint64_t set = setFingerprint(), area = patternFingerprint();
    request.setName = nameOf(setFile_, set, browser_ && browsedSet_ == set,
                             browser_ ? browser_->header().setName : "", "generated set");
    request.areaName = nameOf(patternFile_, area, browser_ && browsedArea_ == area,
                              browser_ ? browser_->header().areaName : "", "drawn area");
    // Stays notStarted unless the run reports an outcome, and then the messages below are skipped.
    ListingOutcome outcome = ListingOutcome::notStarted;
    autoFitArea();
    search([&] { outcome = allSolutionsWithCheckpoint(*ws_, *host_, request); },
           StatusRows::enumeration);
    // Without a listing nothing was searched: the solution view stays, as it always has.
    if (path) showAreaAfterEnumeration();
    if (outcome == ListingOutcome::notStarted) return;
    if (!packings.refusal.empty()) dialogs_->message(packings.refusal);
    // Browsing is offered only after a run that produced a packings file, and only with a listing
    // path.
    if (!packings.path.empty()) offerBrowsing(*path, packings.path);
}

void TForm1::AllSolutions1Click() {
    listAllSolutions(listingSetup, false);
}

void TForm1::AllDistinctSolutions1Click() {
    listAllSolutions(distinctListingSetup, true);
}

void TForm1::CountAllSolutions1Click() {
    showStatusPanel();
    ListingRequest request;
    request.countOnly = true;
    request.engine = listingEngine();
    request.jobs = searchThreads();
    request.progress = true;
    ListingRequest::Totals totals;
    request.totals = &totals;
    ListingOutcome outcome = ListingOutcome::notStarted;
    autoFitArea();
    search([&] { outcome = allSolutions(*ws_, *host_, request); }, StatusRows::enumeration);
    showAreaAfterEnumeration();
    // The count is reported even for an interrupted run, with complete false.
    if (outcome != ListingOutcome::notStarted)
        dialogs_->message(countReport(totals, outcome == ListingOutcome::complete));
}

void TForm1::ResumeAllSolutions1Click() {
    // A dialog of its own, like the listing's: the shared one keeps the last file type used.
    const auto path = askOpenFile(checkpointSetup);
    if (!path) return;
    // Where the run keeps its packings, read before the run removes the checkpoint. A
    // checkpoint that cannot be read is reported by the resume itself.
    CheckpointFile checkpoint;
    try {
        // On a read error checkpoint stays default-constructed, with no packings path, so no
        // browsing is offered afterwards.
        checkpoint = loadCheckpointFile(*path);
    } catch (const KorvalloError&) {
    }
    showStatusPanel();
    ListingOutcome outcome = ListingOutcome::notStarted;
    search([&] { outcome = resumeAllSolutions(*ws_, *host_, *path, searchThreads()); },
           StatusRows::enumeration);
    // A resumed run may have loaded a new set and area, so the view is fitted again.
    autoFit();
    showAreaAfterEnumeration();
    if (outcome != ListingOutcome::notStarted && !checkpoint.packings.empty())
        offerBrowsing(checkpoint.listing, checkpoint.packings);
}

void TForm1::offerBrowsing(const std::string& listingPath, const std::string& packingsPath) {
    std::error_code ec;
    // error_code keeps exists from throwing; a missing file or one that is not openable ends the
    // offer quietly.
    if (!std::filesystem::exists(packingsPath, ec) || !openable(packingsPath)) return;
    std::unique_ptr<PackingsBrowser> opened;
    if (!command([&] { opened = std::make_unique<PackingsBrowser>(packingsPath); })) return;
    // An empty packings file is not offered for browsing.
    if (opened->count() == 0) return;
    if (dialogs_->askYesNo(browseQuestion(listingPath, *opened))) startBrowsing(std::move(opened));
}

void TForm1::KeepPackingsforBrowsing1Click() {
    keepPackings_ = !keepPackings_;
    updateActions();
}

void TForm1::AllSolutionsMostConstrainedFirst1Click() {
    constrainedListing_ = !constrainedListing_;
    updateActions();
}

// Unchecked, the choice the command line makes: the fill-order search lists, the exact-cover
// engine counts and lists distinct packings.
ListingEngine TForm1::listingEngine() const {
    return constrainedListing_ ? ListingEngine::constrained : ListingEngine::automatic;
}

void TForm1::BrowsePackings1Click() {
    // A dialog of its own, like the listing's: the shared one keeps the last file type used.
    const auto path = askOpenFile(packingsSetup);
    // A cancelled dialog or an unopenable path gives no path, and nothing happens.
    if (path) browsePackings(*path);
}

void TForm1::browsePackings(const std::string& path) {
    std::unique_ptr<PackingsBrowser> opened;
    if (command([&] { opened = std::make_unique<PackingsBrowser>(path); }))
        startBrowsing(std::move(opened));
}

void TForm1::startBrowsing(std::unique_ptr<PackingsBrowser> browser) {
    // The workspace changes only when the file's set, area and first packing are read.
    if (!command([&] { browser->open(*ws_); })) return;
    browser_ = std::move(browser);
    // An interval of 0 fires as soon as the event loop is idle, so the file check runs while the
    // user browses.
    checkTimer_->start(0);
    // Fingerprints taken after open, so endBrowsingIfReplaced sees the file's own set and area as
    // unchanged.
    browsedSet_ = setFingerprint();
    browsedArea_ = patternFingerprint();
    // The pictures keep the area's shape, about as tall as a line of large text.
    constexpr int pictureHeight = 84;
    const QSize extent = areaExtent(browser_->puzzle().area, 5);
    // An area 10 wide and 5 high gives 84 × 10 / 5 = 168; a very tall area gives 42, the lower
    // clamp, and a very wide one 252.
    const int width = std::clamp(pictureHeight * extent.width() / std::max(1, extent.height()),
                                 pictureHeight / 2, 3 * pictureHeight);
    strip_->setPackings(
        browser_->count(), QSize(width, pictureHeight), [this](long long n, QSize size) {
            // The strip may ask for a picture after browsing has ended; it gets an empty image
            // then.
            if (!browser_) return QImage();
            return packingPicture(browser_->packing(n), browser_->puzzle().area, *ws_, size);
        });
    packingShown();
    // The view is smaller by the bar from here on.
    centralWidget()->layout()->activate();
    autoFit();
}

void TForm1::checkPackingsFile() {
    // When browsing has ended or the check is no longer running, the timer stops, and only
    // startBrowsing starts it again.
    if (!browser_ || browser_->fileCheck() != FileCheck::running) {
        checkTimer_->stop();
        return;
    }
    // While a search or a dialog holds the window the check waits: ending browsing under them
    // would take the file from a command that reads it.
    if (searching_ || QApplication::activeModalWidget() != nullptr) {
        // Tries again after 100 milliseconds instead of at once.
        checkTimer_->start(100);
        return;
    }
    // Back to the immediate pace once nothing is holding the window.
    checkTimer_->setInterval(0);
    try {
        browser_->checkStep();
    } catch (const KorvalloError& e) {
        // Browsing ends before the user is told, so that no later step tells it again.
        const std::string failure = e.what();
        endBrowsing();
        dialogs_->error(failure);
        return;
    }
    // The check caption and the Stop button follow the check's progress.
    updateBrowsing();
}

void TForm1::stopPackingsCheck() {
    if (browser_) browser_->stopCheck();
    checkTimer_->stop();
    updateBrowsing();
}

void TForm1::endBrowsing() {
    // The timer stops first, so no check step can run without a browser.
    checkTimer_->stop();
    browser_.reset();
    updateBrowsing();
    redraw();
}

void TForm1::packingShown() {
    // The new packing's fingerprint is stored before redraw, so endBrowsingIfReplaced takes this
    // change as the browser's own.
    browsedSolution_ = solutionFingerprint();
    updateBrowsing();
    redraw();
}

void TForm1::stepPacking(long long by) {
    if (searching_ || !browser_) return;
    bool moved = false;
    // A failed step is reported by command and leaves the shown packing as it was.
    if (!command([&] { moved = browser_->step(*ws_, by); })) return;
    if (moved)
        packingShown();
    else
        dialogs_->beep(); // at the first or the last packing
}

void TForm1::showPacking(long long n) {
    if (searching_ || !browser_) return;
    if (command([&] { browser_->show(*ws_, n); })) packingShown();
}

void TForm1::GoToPacking1Click() {
    if (!browser_) return;
    const auto answer = dialogs_->prompt(
        "Go to Packing", "Packing (1 to " + std::to_string(browser_->count()) + "): ",
        std::to_string(browser_->current()));
    // The browser is checked again once the prompt has closed, and a cancelled prompt ends here.
    if (!answer || !browser_) return;
    if (command([&] { browser_->goTo(*ws_, *answer); })) packingShown();
}

void TForm1::updateBrowsing() {
    const bool on = browser_ != nullptr;
    if (on) {
        browseLabel_->setText(QString::fromStdString(browser_->caption()));
        strip_->setCurrent(browser_->current());
        checkLabel_->setText(QString::fromStdString(browser_->checkCaption()));
        // Stop shows only while the check is running.
        checkStop_->setVisible(browser_->fileCheck() == FileCheck::running);
    }
    browseBar_->setVisible(on);
    for (QShortcut* k : browseKeys_)
        k->setEnabled(on);
    // Go to Packing is disabled, not hidden, when nothing is browsed.
    goToAction_->setEnabled(on);
}

void TForm1::endBrowsingIfReplaced() {
    if (!browser_) return;
    // Only when the set, the area and the shown packing all still match what browsing put there
    // does browsing go on.
    if (setFingerprint() == browsedSet_ && patternFingerprint() == browsedArea_ &&
        solutionFingerprint() == browsedSolution_)
        return;
    // Unlike endBrowsing, this does not redraw, because it is called from redraw itself.
    checkTimer_->stop();
    browser_.reset();
    updateBrowsing();
}

void TForm1::showAreaAfterEnumeration() {
    // A finished enumeration leaves no packing on the board; an empty view would tell the
    // user nothing, so the view shows the area that was searched.
    if (ws_->solution.count != 0 || ws_->view.viewMode != solutionView) return;
    viewPattern(*ws_);
    autoFit();
}

} // namespace korvallo
