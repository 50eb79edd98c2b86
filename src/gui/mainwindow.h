#pragma once
// The main window TForm1, caption "Korvallo" (with the names of the files it shows in front):
// the menu bar File, Pieces, Lock, View, Pack, Pattern, Bound, Help, the pieces popup menu,
// the scrollable drawing surface and the status panel. Every handler is thin: it asks
// through the dialogs layer, runs the core function inside runCommand (so a failure becomes
// a message box and the program goes on), and redraws. While a search runs the menus are
// disabled; only "Stop" (also Esc) and repaints are served. Files dropped on the window are
// loaded as files named on the command line are. What a command loads or makes is fitted to
// the window until the user picks a scale of their own.

#include "app/open_file.h"
#include "app/workspace.h"
#include "enumerate/listing_run.h"
#include "gui/app_dialogs.h"
#include "gui/status_panel_widget.h"
#include "gui/views_paint.h"
#include "render/pieces_layout.h"

#include <QMainWindow>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QScrollArea;
class QShortcut;
class QTimer;
class QWheelEvent;

namespace korvallo {

class GuiHost;
class HelpWindow;
class PackingStrip;
class PackingsBrowser;
class PaintSurface;
class StatusPanel;
class TattributeDlg;
class TOKBottomDlg1;
class TOKBottomDlg2;
class TfreqDgl;
class Tfreepattern;

// The dialog that asks for the All Solutions listing: its own title, text files, and a save
// dialog's question before it replaces a file.
inline const FileDialogSetup listingSetup{"All Solutions", 1, "txt", false, "Text(*.txt)|*.txt"};
inline const FileDialogSetup distinctListingSetup{"All Distinct Solutions", 1, "txt", false,
                                                  "Text(*.txt)|*.txt"};
inline const FileDialogSetup checkpointSetup{"Resume All Solutions", 1, "checkpoint", true,
                                             "Checkpoint(*.checkpoint)|*.checkpoint"};
inline const FileDialogSetup packingsSetup{"Browse Packings", 1, "packings", true,
                                           "Packings(*.packings)|*.packings|All files(*)|*"};

// A window's normal (un-maximised) place: three quarters of the available screen, centred.
QRect normalStartGeometry(const QRect& available);

// A menu entry's caption as the user reads it: its text without the mnemonic's "&".
QString captionOf(const QAction& action);
// Gives every visible entry of the menu that has none a mnemonic no other entry uses: the
// first free first letter of one of its words, else its first free letter.
void giveMnemonics(QMenu& menu);

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    // `dialogs` answers prompts and file dialogs (the Qt dialogs when null); `seed` pins the
    // random generator (the clock when empty).
    explicit TForm1(AppDialogs* dialogs = nullptr, std::optional<std::uint32_t> seed = {},
                    QWidget* parent = nullptr);
    ~TForm1() override;

    Workspace& workspace() { return *ws_; }
    AppDialogs& dialogs() { return *dialogs_; }
    // The entry `caption` of the menu `menu` ("File", ..., "Bound", or "Popup").
    QAction* action(const QString& menu, const QString& caption) const;
    QMenu* menu(const QString& title) const;
    QMenu* popupMenu() const { return popup_; }
    int popupPiece() const { return popupPiece_; }
    StatusPanel* statusPanel() const { return panel_; }
    PaintSurface* surface() const { return surface_; }
    QScrollArea* scrollArea() const { return scroll_; }
    TattributeDlg* attributeDialog() const { return attributeDlg_; }
    TOKBottomDlg1* edgingDialog() const { return edgingDlg_; }
    TfreqDgl* frequencyDialog() const { return freqDlg_; }
    TOKBottomDlg2* connectionDialog() const { return connectionDlg_; }
    Tfreepattern* freePatternEditor() const { return freepattern_; }
    bool searching() const { return searching_; }
    // The pieces view's layout as the surface is drawn now.
    PiecesLayout piecesLayout() const;
    // The client area as the screen shows it (the visible part of the view and the panel).
    QImage clientImage() const;

    // Recomputes the scroll ranges, shows or hides the status panel, repaints.
    void redraw();
    // Loads each file as its File command does (by extension, app/open_file.h), in order; a
    // file that fails, or that is no regular file (`requireRegularFile`), is reported and the
    // next one is loaded.
    void openFiles(const std::vector<std::string>& paths);
    // The guide's window, once Help > User Guide has opened it.
    HelpWindow* helpWindow() const { return help_; }
    // Whether commands fit what they show to the window: until the user zooms, and again
    // after Fit to Window.
    bool fitsAutomatically() const { return autoFit_; }
    // The local files among a drag's URLs, in their order.
    static std::vector<std::string> droppedFiles(const QMimeData& data);
    // The packings file being browsed (none when null), the line that says which packing is
    // shown, and the strip of pictures under the view.
    PackingsBrowser* browser() const { return browser_.get(); }
    QLabel* browseLabel() const { return browseLabel_; }
    PackingStrip* packingStrip() const { return strip_; }
    // Beside that line while a file is browsed: how far the check of the whole file is, and
    // the button that stops it.
    QLabel* fileCheckLabel() const { return checkLabel_; }
    QPushButton* fileCheckStop() const { return checkStop_; }
    // Opens a packings file for browsing (Browse Packings... and files named on the command
    // line or dropped).
    void browsePackings(const std::string& path);

    // File
    void LoadSet1Click();
    void SaveSet1Click();
    void LoadSetasxyFile1Click();
    void SaveSetasTextfile1Click();
    void AddSet1Click();
    void LoadFrequencies1Click();
    void SaveFrequencies1Click();
    void LoadPattern1Click();
    void OpenFreePattern1Click();
    void SavePattern1Click();
    void Open1Click();
    void Saveas1Click();
    void AddSolution1Click();
    void SaveAsSVG1Click();
    void Print1Click();
    // Pieces
    void Attributes1Click();
    void Tetrominoes1Click(int tag);
    void SliceSquares1Click(int tag);
    void PatterntoSet1Click();
    void RemoveLockedPieces1Click();
    // Lock
    void UnlockAll1Click();
    void InvertLocking1Click();
    void Usedpieces1Click();
    void LockUnlockbyClick1Click();
    void LockHighFrequencies1Click();
    void LockHighConnection1Click();
    void LockSymmetricPieces1Click();
    // View
    void Pieces1Click();
    void Pattern1Click();
    void Solution1Click();
    void Grid1Click();
    void N4Colors1Click();
    void Color1Click();
    void SquareSize1Click();
    void StatusBox1Click();
    void EdgingInfo1Click();
    void Frequencies1Click();
    void ConnectionInfo1Click();
    void ZoomIn1Click();
    void ZoomOut1Click();
    void FitToWindow1Click();
    void SmoothDrawing1Click();
    // Pack
    void Pack1Click();
    void PackMostConstrainedFirst1Click();
    void DetermineFrequencies1Click();
    void PackwithMinimumFrequency1Click();
    void AllSolutions1Click();
    void AdjustSolutiontoNewSet1Click();
    void ShowTries1Click();
    void VoidCheck1Click();
    void Breadth1Click();
    void MaximumPlacements1Click();
    void KeeponTrying1Click();
    void CompleteSearch1Click();
    void StopbeforeFinished1Click();
    void UseAllCores1Click();
    void AllDistinctSolutions1Click();
    void CountAllSolutions1Click();
    void ResumeAllSolutions1Click();
    void KeepPackingsforBrowsing1Click();
    void AllSolutionsMostConstrainedFirst1Click();
    ListingEngine listingEngine() const;
    void BrowsePackings1Click();
    void GoToPacking1Click();
    // Browsing: the packing `by` on from the one shown, the first, the last, packing n.
    void stepPacking(long long by);
    void showPacking(long long n);
    // Pattern
    void FreePattern1Click();
    void RestArea1Click();
    void FillOrder1Click(FillOrderRule rule);
    // Bound
    void bb1Click();
    void Frequency1Click();
    void Connection1Click();
    // Help
    void UserGuide1Click();
    void AboutKorvallo1Click();
    // Popup
    void AddAnotherCopy1Click();
    void RemovePiece1Click();
    // Status panel "Stop"
    // Mouse on the surface.
    void PaintBox1MouseDown(Qt::MouseButton button, QPoint at, QPoint global);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QAction* addItem(QMenu* m, const QString& caption, std::function<void()> handler);
    QAction* addCheck(QMenu* m, const QString& caption, std::function<void()> handler,
                      std::function<bool()> state);
    void buildMenus();
    void createFileMenu();
    void createPiecesMenu();
    void createLockMenu();
    void createViewMenu();
    void createPackMenu();
    void createPatternMenu();
    void createBoundMenu();
    void createHelpMenu();
    void createPiecePopup();
    void updateActions();
    // The title: the names of the set, pattern and solution files the window shows, each
    // as long as what it shows is what the file holds, then "Korvallo".
    void updateTitle();
    struct NamedFile {
        QString name;
        std::uint64_t fingerprint = 0;
    };
    std::uint64_t setFingerprint() const;
    std::uint64_t patternFingerprint() const;
    std::uint64_t solutionFingerprint() const;
    // After a file of this kind was loaded from or saved to `path`.
    void nameFile(FileKind kind, const std::string& path);
    // The largest scale at which the view fits, as Fit to Window takes it; `frame` measures
    // what must fit at a size (the current view when empty).
    void fitToWindow(const std::function<ViewGeometry(int size)>& frame = {});
    // Fits the current view when commands still fit automatically.
    void autoFit();
    // Before a search: fits the area, which every packing of it lies in, so the view keeps
    // its scale while the runs are shown.
    void autoFitArea();
    // The user picked a scale: commands stop fitting.
    void zoomed();
    // Runs a command's core part; a failure is shown and the command abandoned.
    bool command(const std::function<void()>& body);
    // Runs a search command: menus and shortcuts are held off until it ends, Esc ticks
    // "Stop", and the status panel shows the rows the command fills.
    void search(const std::function<void()>& body, StatusRows rows = StatusRows::runs);
    // After All Solutions: the area when no packing is left to show.
    void showAreaAfterEnumeration();
    // The threads of an enumeration: every core with "Use All Cores", else one.
    int searchThreads() const;
    // All Solutions, or with `distinct` All Distinct Solutions, into the listing the user names.
    void listAllSolutions(const FileDialogSetup& listingDialog, bool distinct);
    // After a run that kept its packings for browsing: offers to browse them.
    void offerBrowsing(const std::string& listingPath, const std::string& packingsPath);
    // Browsing starts with this file, opened, its header and first packing checked; the check
    // of the whole file goes on in steps whenever the window is idle.
    void startBrowsing(std::unique_ptr<PackingsBrowser> browser);
    // One step of that check (the timer's); a damaged file ends browsing and is reported.
    void checkPackingsFile();
    // The browsing bar's Stop: browsing goes on unchecked as a whole.
    void stopPackingsCheck();
    void endBrowsing();
    // After the browser put a packing into the workspace.
    void packingShown();
    // Browsing starts, follows the packing shown, or ends: the line, the strip, the keys.
    void updateBrowsing();
    // Ends browsing once the set, the area or the packing is no longer the file's.
    void endBrowsingIfReplaced();
    // Every file the window opens is asked for here (the shared dialog, or one of its own) or
    // named on the command line or dropped, and goes through `openable`.
    std::optional<std::string> askOpen(const FileDialogSetup& setup);
    std::optional<std::string> askOpenFile(const FileDialogSetup& setup);
    // False, and the user told, when `path` is there but no regular file: opening a pipe would
    // freeze the window until something wrote to it.
    bool openable(const std::string& path);
    std::optional<std::string> askSave(const FileDialogSetup& setup);
    void readBound(class BoundDialog& dialog);
    void placeStatusPanel();
    void showStatusPanel();
    void showSolutionView();
    // Ctrl+wheel: one zoom step per notch; a finer wheel adds up to notches. The point of
    // the drawing under the pointer stays under it.
    bool wheelZoom(QWheelEvent& event);

    std::unique_ptr<Workspace> ws_;
    std::unique_ptr<AppDialogs> ownDialogs_;
    AppDialogs* dialogs_ = nullptr;
    std::unique_ptr<GuiHost> host_;
    QScrollArea* scroll_ = nullptr;
    PaintSurface* surface_ = nullptr;
    StatusPanel* panel_ = nullptr;
    QMenu* popup_ = nullptr;
    int popupPiece_ = 0;
    std::vector<QShortcut*> shortcuts_;
    QShortcut* escape_ = nullptr; // ticks "Stop" while a search runs
    bool searching_ = false;
    int wheelAngle_ = 0; // Ctrl+wheel turned, in eighths of a degree, not yet zoomed
    bool autoFit_ = true;
    NamedFile setFile_, patternFile_, solutionFile_;
    HelpWindow* help_ = nullptr;
    FileDialogSetup openSetup_;
    FileDialogSetup saveSetup_;

    // Browsing a packings file: what the workspace held when the browser last put a packing
    // into it; a command that changes any of them ends browsing.
    std::unique_ptr<PackingsBrowser> browser_;
    std::uint64_t browsedSet_ = 0, browsedArea_ = 0, browsedSolution_ = 0;
    QWidget* browseBar_ = nullptr;
    QLabel* browseLabel_ = nullptr;
    PackingStrip* strip_ = nullptr;
    QLabel* checkLabel_ = nullptr;
    QPushButton* checkStop_ = nullptr;
    QTimer* checkTimer_ = nullptr; // a step of the whole-file check whenever the window is idle
    std::vector<QShortcut*> browseKeys_;
    QAction* goToAction_ = nullptr;
    // Pack > "Keep Packings for Browsing": All Solutions writes LISTING.packings too.
    bool keepPackings_ = true;
    // Pack > "All Solutions Most Constrained First": the window's listings take the
    // exact-cover engine (the same lines in its own order).
    bool constrainedListing_ = false;
    std::uint64_t stripStyle_ = 0; // of the strip's pictures: colour, grid, smoothing

    Tfreepattern* freepattern_ = nullptr;
    TOKBottomDlg1* edgingDlg_ = nullptr;
    TattributeDlg* attributeDlg_ = nullptr;
    TfreqDgl* freqDlg_ = nullptr;
    TOKBottomDlg2* connectionDlg_ = nullptr;

    struct Checkable {
        QAction* action;
        std::function<bool()> state;
    };
    std::vector<Checkable> checkables_;
};

} // namespace korvallo
